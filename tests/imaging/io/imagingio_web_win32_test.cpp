// Loading from web addresses through WinINet, against a server of the test's
// own on 127.0.0.1.
#include "loopbackserver_win32.h"
// The server's header brings winsock2.h before windows.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "formatregistry.h"
#include "iebitmap.h"
#include "imaging/bitmappixels.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t ImageSide = 160;

// A BMP file of distinct pixels, and the bitmap it was written from.
struct TServedImage {
  TImagingIO Source{nullptr};
  std::string Bytes;
  TServedImage() {
    Source.WorkingBitmap()->AllocatePixels(ImageSide, ImageSide, ie24RGB);
    FillDistinctPixels(*Source.WorkingBitmap(), 11);
    TMemoryStream Stream;
    Source.SaveImageStreamAs(Stream, ioBMP);
    Bytes.assign(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size()));
  }
};

std::string Head(const std::string& Status, const std::string& Fields) {
  return "HTTP/1.1 " + Status + "\r\nContent-Type: image/bmp\r\n" + Fields + "Connection: close\r\n\r\n";
}

std::string Announced(std::size_t Length) { return "Content-Length: " + std::to_string(Length) + "\r\n"; }

// An HTTP server's conversation: the request's head, then Reply.
TLoopbackServer::TAnswer AfterRequest(TLoopbackServer::TAnswer Reply) {
  return [Reply](TLoopbackServer& Server, SOCKET Client) {
    Server.ReadHead(Client);
    Reply(Server, Client);
  };
}

// A component that holds a small picture of its own, which a failed load must leave alone.
struct TLoader {
  TImagingIO IO{nullptr};
  std::vector<std::int32_t> Progress;
  TLoader() {
    IO.WorkingBitmap()->AllocatePixels(5, 4, ie24RGB);
    FillDistinctPixels(*IO.WorkingBitmap(), 3);
    // Room for WinINet's start-up on a busy machine, which the first
    // download of a process pays for.
    IO.DownloadSettings().Timeout = 10000;
    IO.DownloadSettings().Deadline = 30000;
    IO.OnProgress = [this](TObject*, std::int32_t Percent) { Progress.push_back(Percent); };
  }
  // Bounds short enough that a server that stalls keeps a test quick.
  void CutOffSoon() {
    IO.DownloadSettings().Timeout = 500;
    IO.DownloadSettings().Deadline = 2000;
  }
  // Loads Url, answering how long that took.
  std::chrono::milliseconds Load(const std::wstring& Url) {
    const auto Start = std::chrono::steady_clock::now();
    IO.LoadImageFile(Url);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start);
  }
  void ExpectUnchanged() {
    TIEBitmap Before;
    Before.AllocatePixels(5, 4, ie24RGB);
    FillDistinctPixels(Before, 3);
    ExpectPixelsFrom(
        *IO.WorkingBitmap(), Before, 5, 4, [](std::int32_t X, std::int32_t Y) { return std::pair(X, Y); },
        "the picture held before");
  }
};

void ExpectImageLoaded(TLoader& Loader, TServedImage& Image, const std::string& What) {
  EXPECT_FALSE(Loader.IO.Aborting()) << What;
  EXPECT_EQ(Loader.IO.Params().FileType, ioBMP) << What;
  EXPECT_TRUE(Loader.IO.Params().FileName.empty()) << What;
  ExpectPixelsFrom(
      *Loader.IO.WorkingBitmap(), *Image.Source.WorkingBitmap(), ImageSide, ImageSide,
      [](std::int32_t X, std::int32_t Y) { return std::pair(X, Y); }, What);
}

// The image arrives in pieces with pauses between them, so that the reader
// also meets moments when nothing has arrived yet.
TEST(ImagingIOWeb, AnHttpAddressLoadsTheServedImageWithProgressOfAnAnnouncedLength) {
  TServedImage Image;
  TLoopbackServer Server(AfterRequest([&](TLoopbackServer&, SOCKET Client) {
    if (!TLoopbackServer::SendAll(Client, Head("200 OK", Announced(Image.Bytes.size())))) return;
    const std::size_t Piece = Image.Bytes.size() / 4 + 1;
    for (std::size_t At = 0; At < Image.Bytes.size(); At += Piece) {
      if (!TLoopbackServer::SendAll(Client, Image.Bytes.substr(At, Piece))) return;
      std::this_thread::sleep_for(50ms);
    }
  }));
  TLoader Loader;
  Loader.Load(Server.Url(L"/pictures/x.bmp"));
  ExpectImageLoaded(Loader, Image, "announced");
  // The download's own percentages come first, rising to 100 as the
  // pieces arrive; the decoder's follow.
  const auto Downloaded = std::find(Loader.Progress.begin(), Loader.Progress.end(), 100);
  ASSERT_NE(Downloaded, Loader.Progress.end());
  EXPECT_GE(Downloaded - Loader.Progress.begin(), 1);
  EXPECT_TRUE(std::is_sorted(Loader.Progress.begin(), Downloaded + 1));
  EXPECT_EQ(Loader.Progress.back(), 100);

  const std::vector<std::string> Heads = Server.Heads();
  ASSERT_EQ(Heads.size(), 1u);
  EXPECT_EQ(Heads[0].rfind("GET /pictures/x.bmp HTTP/1.1\r\n", 0), 0u) << Heads[0];
  EXPECT_NE(Heads[0].find("User-Agent: Mozilla/4.*\r\n"), std::string::npos) << Heads[0];
}

TEST(ImagingIOWeb, AServerThatAnnouncesNoLengthIsReadToTheEndOfTheConnection) {
  TServedImage Image;
  TLoopbackServer Server(AfterRequest(
      [&](TLoopbackServer&, SOCKET Client) { TLoopbackServer::SendAll(Client, Head("200 OK", "") + Image.Bytes); }));
  TLoader Loader;
  Loader.Load(Server.Url(L"/x.bmp"));
  ExpectImageLoaded(Loader, Image, "unannounced");
}

// A failed download loads nothing, keeps the picture that was there and
// says so through Aborting, within a bounded time however the server behaves.
TEST(ImagingIOWeb, AFailedDownloadLoadsNothingAndSetsAborting) {
  TServedImage Image;
  const std::string Html = "<html><body>Not here</body></html>";
  struct TCase {
    const char* What;
    TLoopbackServer::TAnswer Answer;
  };
  const TCase Cases[] = {
      {"an error page",
       [&](TLoopbackServer&, SOCKET Client) {
         TLoopbackServer::SendAll(Client, "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n" +
                                              Announced(Html.size()) + "Connection: close\r\n\r\n" + Html);
       }},
      // An error status is a failure even when the body happens to be an image.
      {"an image sent with an error status",
       [&](TLoopbackServer&, SOCKET Client) {
         TLoopbackServer::SendAll(Client, Head("404 Not Found", Announced(Image.Bytes.size())) + Image.Bytes);
       }},
      {"headers, then silence",
       [&](TLoopbackServer& Server, SOCKET Client) {
         TLoopbackServer::SendAll(Client, Head("200 OK", Announced(Image.Bytes.size())));
         Server.WaitForClose(Client, 10s);
       }},
      {"half the image, then silence",
       [&](TLoopbackServer& Server, SOCKET Client) {
         TLoopbackServer::SendAll(Client, Head("200 OK", Announced(Image.Bytes.size())) + Image.Bytes.substr(0, 5000));
         Server.WaitForClose(Client, 10s);
       }},
      {"half the image of no announced length, then silence",
       [&](TLoopbackServer& Server, SOCKET Client) {
         TLoopbackServer::SendAll(Client, Head("200 OK", "") + Image.Bytes.substr(0, 5000));
         Server.WaitForClose(Client, 10s);
       }},
      // What did arrive is a whole image, but the response is not.
      {"a connection closed short of the announced length",
       [&](TLoopbackServer&, SOCKET Client) {
         TLoopbackServer::SendAll(Client, Head("200 OK", Announced(Image.Bytes.size() + 100)) + Image.Bytes);
       }},
      // Each byte comes within the receive time-out; only the deadline ends it.
      {"a byte every tenth of a second",
       [&](TLoopbackServer& Server, SOCKET Client) {
         TLoopbackServer::SendAll(Client, Head("200 OK", ""));
         for (char Byte : Image.Bytes) {
           if (Server.Stopping() || !TLoopbackServer::SendAll(Client, std::string(1, Byte))) return;
           std::this_thread::sleep_for(100ms);
         }
       }},
  };
  for (const TCase& Case : Cases) {
    TLoopbackServer Server(AfterRequest(Case.Answer));
    TLoader Loader;
    Loader.CutOffSoon();
    const std::chrono::milliseconds Took = Loader.Load(Server.Url(L"/x.bmp"));
    EXPECT_TRUE(Loader.IO.Aborting()) << Case.What;
    Loader.ExpectUnchanged();
    // The deadline and one receive time-out, with room for a busy machine.
    EXPECT_LT(Took, 6s) << Case.What;
  }
}

TEST(ImagingIOWeb, ADownloadLargerThanTheSizeLimitIsCutOffAndLoadsNothing) {
  TServedImage Image;
  for (const bool Announce : {true, false}) {
    TLoopbackServer Server(AfterRequest([&](TLoopbackServer&, SOCKET Client) {
      TLoopbackServer::SendAll(Client, Head("200 OK", Announce ? Announced(Image.Bytes.size()) : "") + Image.Bytes);
    }));
    TLoader Loader;
    Loader.IO.DownloadSettings().SizeLimit = static_cast<std::int64_t>(Image.Bytes.size()) - 1;
    Loader.Load(Server.Url(L"/x.bmp"));
    EXPECT_TRUE(Loader.IO.Aborting()) << Announce;
    Loader.ExpectUnchanged();

    // Exactly the limit is allowed.
    Loader.IO.DownloadSettings().SizeLimit = static_cast<std::int64_t>(Image.Bytes.size());
    Loader.Load(Server.Url(L"/x.bmp"));
    ExpectImageLoaded(Loader, Image, Announce ? "announced at the limit" : "unannounced at the limit");
  }
}

TEST(ImagingIOWeb, AnAddressThatCannotBeReachedOrParsedLoadsNothing) {
  std::uint16_t Closed = 0;
  {
    // A port that was free a moment ago: nothing listens there any more.
    TLoopbackServer Gone([](TLoopbackServer&, SOCKET) {});
    Closed = Gone.Port();
  }
  for (const std::wstring& Url : {L"http://127.0.0.1:" + std::to_wstring(Closed) + L"/x.bmp",
                                  std::wstring(L"http://127.0.0.1"), std::wstring(L"http://a@127.0.0.1/x.bmp")}) {
    TLoader Loader;
    Loader.CutOffSoon();
    const std::chrono::milliseconds Took = Loader.Load(Url);
    EXPECT_TRUE(Loader.IO.Aborting());
    Loader.ExpectUnchanged();
    EXPECT_LT(Took, 6s);
  }
}

// Behind a proxy the request goes to the proxy, naming the whole address.
TEST(ImagingIOWeb, WithAProxyTheRequestGoesToTheProxy) {
  TServedImage Image;
  TLoopbackServer Proxy(AfterRequest([&](TLoopbackServer&, SOCKET Client) {
    TLoopbackServer::SendAll(Client, Head("200 OK", Announced(Image.Bytes.size())) + Image.Bytes);
  }));
  std::uint16_t Closed = 0;
  {
    TLoopbackServer Gone([](TLoopbackServer&, SOCKET) {});
    Closed = Gone.Port();
  }
  TLoader Loader;
  Loader.IO.DownloadSettings().ProxyAddress = L"127.0.0.1:" + std::to_wstring(Proxy.Port());
  const std::string Target = "http://127.0.0.1:" + std::to_string(Closed) + "/x.bmp";
  Loader.Load(std::wstring(Target.begin(), Target.end()));
  ExpectImageLoaded(Loader, Image, "through the proxy");
  const std::vector<std::string> Heads = Proxy.Heads();
  ASSERT_EQ(Heads.size(), 1u);
  EXPECT_EQ(Heads[0].rfind("GET " + Target + " HTTP/1.1\r\n", 0), 0u) << Heads[0];
}

// An FTP server's conversation: anyone logs in; the data connection goes to
// the address a PORT command names, when that is 127.0.0.1; every file
// retrieved is Bytes.
void ServeFtp(TLoopbackServer& Server, SOCKET Client, const std::string& Bytes) {
  if (!TLoopbackServer::SendAll(Client, "220 Ready\r\n")) return;
  sockaddr_in DataAddress{};
  for (;;) {
    const std::string Line = Server.ReadLine(Client);
    if (Line.empty()) return;
    const std::string Command = Line.substr(0, Line.find_first_of(" \r"));
    std::string Reply = "200 OK\r\n";
    if (Command == "USER") {
      Reply = "331 Password please\r\n";
    } else if (Command == "PASS") {
      Reply = "230 Logged in\r\n";
    } else if (Command == "PORT") {
      unsigned A = 0, B = 0, C = 0, D = 0, High = 0, Low = 0;
      const bool Loopback = std::sscanf(Line.c_str(), "PORT %u,%u,%u,%u,%u,%u", &A, &B, &C, &D, &High, &Low) == 6 &&
                            A == 127 && B == 0 && C == 0 && D == 1;
      DataAddress.sin_family = AF_INET;
      DataAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      DataAddress.sin_port = htons(static_cast<u_short>(High * 256 + Low));
      if (!Loopback) Reply = "501 Only 127.0.0.1\r\n";
    } else if (Command == "PASV" || Command == "EPSV") {
      Reply = "502 Active mode only\r\n";
    } else if (Command == "RETR") {
      if (!TLoopbackServer::SendAll(Client, "150 Sending\r\n")) return;
      const SOCKET Data = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
      const bool Connected = connect(Data, reinterpret_cast<const sockaddr*>(&DataAddress), sizeof(DataAddress)) == 0;
      const bool Sent = Connected && TLoopbackServer::SendAll(Data, Bytes);
      shutdown(Data, SD_SEND);
      closesocket(Data);
      Reply = Sent ? "226 Done\r\n" : "425 No data connection\r\n";
    } else if (Command == "QUIT") {
      TLoopbackServer::SendAll(Client, "221 Bye\r\n");
      return;
    }
    if (!TLoopbackServer::SendAll(Client, Reply)) return;
  }
}

TEST(ImagingIOWeb, AnFtpAddressLogsInWithItsCredentialsAndRetrievesThePathInBinary) {
  TServedImage Image;
  TLoopbackServer Server([&](TLoopbackServer& Self, SOCKET Client) { ServeFtp(Self, Client, Image.Bytes); });
  TLoader Loader;
  Loader.Load(L"ftp://me:secret@127.0.0.1:" + std::to_wstring(Server.Port()) + L"/pub/x.bmp");
  ExpectImageLoaded(Loader, Image, "over FTP");
  const std::vector<std::string> Lines = Server.Heads();
  for (const char* Expected : {"USER me\r\n", "PASS secret\r\n", "TYPE I\r\n", "RETR pub/x.bmp\r\n"}) {
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), Expected), Lines.end()) << Expected;
  }
}

// With AsyncMode on a view's bitmap, the download runs on a worker.
TEST(ImagingIOWeb, AnAsynchronousLoadDownloadsOnAWorker) {
  TServedImage Image;
  TLoopbackServer Server(AfterRequest([&](TLoopbackServer&, SOCKET Client) {
    TLoopbackServer::SendAll(Client, Head("200 OK", Announced(Image.Bytes.size())) + Image.Bytes);
  }));
  TIEBitmap Bound;
  TLoader Loader;
  Loader.IO.BindBitmap(&Bound);
  Loader.IO.SetAsyncMode(true);
  Loader.IO.LoadImageFile(Server.Url(L"/x.bmp"));
  Loader.IO.WaitWorkerThreads(false);
  EXPECT_FALSE(Loader.IO.Aborting());
  ExpectPixelsFrom(
      Bound, *Image.Source.WorkingBitmap(), ImageSide, ImageSide,
      [](std::int32_t X, std::int32_t Y) { return std::pair(X, Y); }, "on a worker");
}

}  // namespace
