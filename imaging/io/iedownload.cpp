/*
 * Splits a web or FTP address into the parts a connection needs. The scheme is recognised first,
 * since its kind fixes the service, the prefix to strip and the default port; then the path, the
 * credentials and the port are cut off in turn, leaving the host.
 */
#include "iedownload.h"

#include "iesystem.h"
#include "numtext.h"
#include "platform.h"

namespace {

constexpr std::uint16_t DefaultHttpPort = 80;

std::uint16_t SchemePort(int Kind) {
  switch (Kind) {
    case 2: return 443;
    case 3: return 21;
    default: return DefaultHttpPort;
  }
}

std::size_t SchemeLength(int Kind) {
  switch (Kind) {
    case 1: return 7;   // "http://"
    case 2: return 8;   // "https://"
    // Only kind 3 should arrive here, as the parser turns kind 0 away first.
    default: return 6;  // "ftp://"
  }
}

}  // namespace

std::optional<TIEDownloadAddress> ParseDownloadAddress(const std::wstring& Address) {
  TIEDownloadAddress Result;
  Result.Kind = GetURLKindW(Address);
  if (Result.Kind == 0) return std::nullopt;
  Result.Service = Result.Kind == 3 ? iedsFtp : iedsHttp;
  const std::string Rest = platform::WideToAnsi(Address).substr(SchemeLength(Result.Kind));
  const std::size_t Slash = Rest.find('/');
  if (Slash == std::string::npos) return std::nullopt;
  std::string HostPart = Rest.substr(0, Slash);
  Result.Path = Rest.substr(Slash);
  const std::size_t At = HostPart.find('@');
  if (At != std::string::npos) {
    const std::size_t Colon = HostPart.find(':');
    if (Colon == std::string::npos || Colon > At) return std::nullopt;
    Result.User = HostPart.substr(0, Colon);
    // For "ann:pw@host:8080" the colon is at 3 and the "@" at 6, so the password is the 2
    // characters from 4.
    Result.Password = HostPart.substr(Colon + 1, At - Colon - 1);
    HostPart = HostPart.substr(At + 1);
  }
  // Searched only once the credentials are gone, or the colon between user and password would be
  // taken for the port's.
  const std::size_t PortColon = HostPart.find(':');
  if (PortColon != std::string::npos) {
    std::int32_t Port = 0;
    const bool Parsed = TryStrToInt(HostPart.substr(PortColon + 1), Port);
    Result.Port = Parsed && Port > 0 && Port <= 65535 ? static_cast<std::uint16_t>(Port) : DefaultHttpPort;
    Result.Host = HostPart.substr(0, PortColon);
  } else {
    Result.Port = SchemePort(Result.Kind);
    Result.Host = HostPart;
  }
  return Result;
}
