// Downloading an image from a web or FTP address into memory, through the
// platform's internet library (iewininet.h); without that library every
// download fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "codecprogress.h"

class TObject;
class TMemoryStream;

// How a download goes: the proxy it goes through (none when the address is
// empty) and the bounds that keep a hostile or broken server from filling
// the memory or holding the load forever.
struct TIEDownloadSettings {
  std::wstring ProxyAddress;
  std::wstring ProxyUser;
  std::wstring ProxyPassword;
  // Bytes a download may bring; a server that announces or sends more fails it.
  std::int64_t SizeLimit = 128 * 1024 * 1024;
  // Milliseconds the internet library waits to connect, to send and for
  // each piece received.
  std::uint32_t Timeout = 30000;
  // Milliseconds the whole download may take; a server that still sends
  // after that (however slowly) fails it. It is checked between reads, and
  // a read can wait for its whole piece: a server that slows down sharply
  // after sending fast may outlast it by one piece (a few bytes for each
  // receive time-out).
  std::uint32_t Deadline = 300000;
};

// The internet library's services.
enum TIEDownloadService : std::uint8_t { iedsHttp, iedsFtp };

// What a web or FTP address names.
struct TIEDownloadAddress {
  // 1 http, 2 https, 3 ftp (GetURLKindW).
  int Kind = 0;
  TIEDownloadService Service = iedsHttp;
  std::string Host;
  std::uint16_t Port = 0;
  // From the first "/" after the host on.
  std::string Path;
  // Given before the host as "user:password@"; empty otherwise.
  std::string User;
  std::string Password;
};

// The parts of Address; nothing for another kind of address, one without a
// "/" after the host, or one with "@" but no ":" before the host. A port
// that is not a number from 1 to 65535 becomes 80; without a port, the
// scheme's (80, 443, 21).
std::optional<TIEDownloadAddress> ParseDownloadAddress(const std::wstring& Address);

// Appends what Address holds to Target. True when the download ran to its
// end, or to the point where the caller set Aborting; false when the address
// does not parse, the internet library or one of its entry points is
// missing, the server cannot be reached, answers an HTTP error status (400
// and above), sends less than it announced, breaks off, or crosses a bound
// of Settings. OnProgress (when assigned) gets percentages of an announced
// length. ContentType becomes the part of the HTTP content type after its
// "/" (the file's extension for FTP), or empty.
bool DownloadURL(const std::wstring& Address, TMemoryStream& Target, const TIEDownloadSettings& Settings,
                 const TIEProgressEvent& OnProgress, TObject* Sender, TIEAbortFlag& Aborting, std::string& ContentType);
