// Downloads through WinINet, bound by name at library start-up: a session,
// a connection to the host, then an HTTP GET request or an FTP binary
// retrieval, read into memory.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "iedownload.h"
#include "iewininet_win32.h"
#include "memorystream.h"
#include "numtext.h"
#include "platform.h"

namespace {

const char* const UserAgent = "Mozilla/4.*";
// Always from the server, never written to the cache, on a kept connection.
constexpr DWORD HttpRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;
// Certificate name and date errors and redirects between HTTP and HTTPS are
// not reasons to refuse an image.
constexpr DWORD HttpsRequestFlags = HttpRequestFlags | INTERNET_FLAG_SECURE | INTERNET_FLAG_IGNORE_CERT_CN_INVALID |
                                    INTERNET_FLAG_IGNORE_CERT_DATE_INVALID | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP |
                                    INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
// Nor are an unknown authority, revocation or wrong usage of a certificate.
constexpr DWORD IgnoredCertificateErrors =
    SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_REVOCATION | SECURITY_FLAG_IGNORE_WRONG_USAGE;
constexpr DWORD BufferSize = 65536;
// Without an announced length the data is read in smaller pieces.
constexpr DWORD UnannouncedPieceSize = 1024;
constexpr DWORD FirstHttpErrorStatus = 400;
constexpr std::size_t ContentTypeCapacity = 256;
constexpr std::size_t MaxFtpContentTypeLength = 10;

// Closes a WinINet handle when it goes out of scope.
class TInternetHandle {
 public:
  explicit TInternetHandle(HINTERNET Handle) : FHandle(Handle) {}
  ~TInternetHandle() {
    if (FHandle != nullptr) WinInet().InternetCloseHandle(FHandle);
  }
  TInternetHandle(const TInternetHandle&) = delete;
  TInternetHandle& operator=(const TInternetHandle&) = delete;
  HINTERNET Get() const { return FHandle; }
  explicit operator bool() const { return FHandle != nullptr; }

 private:
  HINTERNET FHandle;
};

bool HasEntryPoints(const TIEWinInet& Net, TIEDownloadService Service) {
  const bool Common = Net.InternetOpenA != nullptr && Net.InternetCloseHandle != nullptr &&
                      Net.InternetConnectA != nullptr && Net.InternetReadFile != nullptr &&
                      Net.InternetReadFileExA != nullptr && Net.InternetSetOptionA != nullptr;
  if (Service == iedsFtp) return Common && Net.FtpOpenFileA != nullptr;
  return Common && Net.HttpOpenRequestA != nullptr && Net.HttpSendRequestA != nullptr &&
         Net.HttpQueryInfoA != nullptr && Net.InternetQueryOptionA != nullptr;
}

// Every wait of the internet library on Handle and the handles made from it.
void SetTimeouts(HINTERNET Handle, DWORD Timeout) {
  for (DWORD Option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                       INTERNET_OPTION_DATA_SEND_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT}) {
    WinInet().InternetSetOptionA(Handle, Option, &Timeout, sizeof(Timeout));
  }
}

const char* NilWhenEmpty(const std::string& Text) { return Text.empty() ? nullptr : Text.c_str(); }

// Where the bytes go, and the bounds they must keep.
class TDownloadSink {
 public:
  TDownloadSink(TMemoryStream& Target, const TIEDownloadSettings& Settings)
      : FTarget(Target),
        FSizeLimit(Settings.SizeLimit),
        FEnd(std::chrono::steady_clock::now() + std::chrono::milliseconds(Settings.Deadline)) {}
  // False, appending nothing, when Count bytes more would pass the size limit.
  bool Append(const void* Bytes, DWORD Count) {
    if (Count > FSizeLimit - FReceived) return false;
    FTarget.WriteBuffer(Bytes, static_cast<std::int32_t>(Count));
    FReceived += Count;
    return true;
  }
  bool Fits(std::int64_t Announced) const { return Announced <= FSizeLimit; }
  bool TimeIsUp() const { return std::chrono::steady_clock::now() >= FEnd; }
  std::int64_t Received() const { return FReceived; }

 private:
  TMemoryStream& FTarget;
  std::int64_t FSizeLimit;
  std::chrono::steady_clock::time_point FEnd;
  std::int64_t FReceived = 0;
};

// The size of the next read. A read can wait until it has all it asked for
// (WinINet without asynchronous mode under Wine does), so the size follows
// the server: it doubles after each read that came at once and falls back to
// one byte after a slow one. A fast server is read in large pieces, and the
// deadline is checked between the bytes of one that sends slowly.
class TPieceSize {
 public:
  explicit TPieceSize(DWORD Capacity) : FCapacity(Capacity) {}
  DWORD Next() const { return FSize; }
  void After(std::chrono::steady_clock::duration Took) {
    if (Took > SlowRead) {
      FSize = 1;
    } else if (Took < FastRead) {
      FSize = std::min(FSize * 2, FCapacity);
    }
  }

 private:
  static constexpr std::chrono::milliseconds FastRead{20};
  static constexpr std::chrono::milliseconds SlowRead{100};
  DWORD FCapacity;
  DWORD FSize = 1;
};

// One piece of the data, at most Size bytes: what has arrived, or when
// nothing has yet, the next byte (one receive time-out at most). Read 0 is
// the end of the data; false a broken connection.
bool ReadPiece(HINTERNET Request, std::vector<char>& Buffer, DWORD Size, DWORD& Read) {
  INTERNET_BUFFERSA Record{};
  Record.dwStructSize = sizeof(Record);
  Record.lpvBuffer = Buffer.data();
  Record.dwBufferLength = Size;
  if (!WinInet().InternetReadFileExA(Request, &Record, IRF_NO_WAIT, 0)) return false;
  Read = Record.dwBufferLength;
  if (Read > 0) return true;
  return WinInet().InternetReadFile(Request, Buffer.data(), 1, &Read) != FALSE;
}

// Reads to the end of the data, or to Total bytes when that is positive
// (with progress), or until the caller sets Aborting.
bool ReadBody(HINTERNET Request, std::int64_t Total, TDownloadSink& Sink, const TIEProgressEvent& OnProgress,
              TObject* Sender, const TIEAbortFlag& Aborting) {
  const DWORD Capacity = Total > 0 ? BufferSize : UnannouncedPieceSize;
  std::vector<char> Buffer(Capacity);
  TPieceSize Piece(Capacity);
  for (;;) {
    DWORD Read = 0;
    const auto Start = std::chrono::steady_clock::now();
    if (!ReadPiece(Request, Buffer, Piece.Next(), Read)) return false;
    Piece.After(std::chrono::steady_clock::now() - Start);
    if (Read == 0) break;
    if (!Sink.Append(Buffer.data(), Read)) return false;
    if (Total > 0 && OnProgress) {
      OnProgress(Sender, static_cast<std::int32_t>(std::nearbyint(Sink.Received() * 100.0L / Total)));
    }
    if ((Total > 0 && Sink.Received() >= Total) || Aborting) return true;
    if (Sink.TimeIsUp()) return false;
  }
  // A response that ends short of its announced length is broken.
  return Sink.Received() >= Total;
}

std::string QueryText(HINTERNET Request, DWORD Info, bool& Found) {
  char Text[ContentTypeCapacity] = {};
  DWORD Length = sizeof(Text) - 1;
  Found = WinInet().HttpQueryInfoA(Request, Info, Text, &Length, nullptr) != FALSE;
  return Found ? std::string(Text, Length) : std::string();
}

// Sends the GET request; false when it cannot be sent or the server answers
// with an error status. Total becomes the announced length, 0 when none.
bool SendHttpRequest(HINTERNET Request, std::string& ContentType, std::int64_t& Total) {
  const TIEWinInet& Net = WinInet();
  DWORD Security = 0;
  DWORD Length = sizeof(Security);
  Net.InternetQueryOptionA(Request, INTERNET_OPTION_SECURITY_FLAGS, &Security, &Length);
  Security |= IgnoredCertificateErrors;
  Net.InternetSetOptionA(Request, INTERNET_OPTION_SECURITY_FLAGS, &Security, sizeof(Security));
  if (!Net.HttpSendRequestA(Request, nullptr, 0, nullptr, 0)) return false;
  DWORD Status = 0;
  Length = sizeof(Status);
  if (Net.HttpQueryInfoA(Request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &Status, &Length, nullptr) &&
      Status >= FirstHttpErrorStatus) {
    return false;
  }
  bool Found = false;
  const std::string Type = QueryText(Request, HTTP_QUERY_CONTENT_TYPE, Found);
  if (Found) ContentType = Type.substr(Type.find('/') == std::string::npos ? 0 : Type.find('/') + 1);
  const std::string Announced = QueryText(Request, HTTP_QUERY_CONTENT_LENGTH, Found);
  Total = Found ? StrToIntDef(Announced, 0) : 0;
  return true;
}

// The extension of an FTP path without its dot, at most 10 characters.
std::string FtpContentType(const std::string& Path) {
  const std::size_t Dot = Path.rfind('.');
  if (Dot == std::string::npos || Path.find('/', Dot) != std::string::npos) return std::string();
  return Path.substr(Dot + 1, MaxFtpContentTypeLength);
}

}  // namespace

bool DownloadURL(const std::wstring& Address, TMemoryStream& Target, const TIEDownloadSettings& Settings,
                 const TIEProgressEvent& OnProgress, TObject* Sender, TIEAbortFlag& Aborting,
                 std::string& ContentType) {
  ContentType.clear();
  const std::optional<TIEDownloadAddress> Parts = ParseDownloadAddress(Address);
  const TIEWinInet& Net = WinInet();
  if (!Parts || !HasEntryPoints(Net, Parts->Service)) return false;
  TDownloadSink Sink(Target, Settings);
  const bool ThroughProxy = !Settings.ProxyAddress.empty();
  const std::string Proxy = platform::WideToAnsi(Settings.ProxyAddress);
  const TInternetHandle Session(ThroughProxy
                                    ? Net.InternetOpenA(UserAgent, INTERNET_OPEN_TYPE_PROXY, Proxy.c_str(), nullptr, 0)
                                    : Net.InternetOpenA(UserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!Session) return false;
  SetTimeouts(Session.Get(), Settings.Timeout);
  // Behind a proxy the proxy's credentials are sent, never those of the address.
  const std::string User = ThroughProxy ? platform::WideToAnsi(Settings.ProxyUser) : Parts->User;
  const std::string Password = ThroughProxy ? platform::WideToAnsi(Settings.ProxyPassword) : Parts->Password;
  const DWORD Service = Parts->Service == iedsFtp ? INTERNET_SERVICE_FTP : INTERNET_SERVICE_HTTP;
  const TInternetHandle Connection(Net.InternetConnectA(Session.Get(), Parts->Host.c_str(), Parts->Port,
                                                        NilWhenEmpty(User), NilWhenEmpty(Password), Service, 0, 0));
  if (!Connection) return false;
  if (Parts->Service == iedsFtp) {
    const std::string Path = Parts->Path.substr(1);
    const TInternetHandle Request(
        Net.FtpOpenFileA(Connection.Get(), Path.c_str(), GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 0));
    if (!Request) return false;
    ContentType = FtpContentType(Path);
    return ReadBody(Request.Get(), 0, Sink, OnProgress, Sender, Aborting);
  }
  const bool Secure = Parts->Kind == 2;
  const TInternetHandle Request(Net.HttpOpenRequestA(Connection.Get(), "GET", Parts->Path.c_str(), "HTTP/1.1", nullptr,
                                                     nullptr, Secure ? HttpsRequestFlags : HttpRequestFlags, 0));
  if (!Request) return false;
  SetTimeouts(Request.Get(), Settings.Timeout);
  std::int64_t Total = 0;
  if (!SendHttpRequest(Request.Get(), ContentType, Total) || !Sink.Fits(Total)) return false;
  return ReadBody(Request.Get(), Total, Sink, OnProgress, Sender, Aborting);
}
