#include "iedownload.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TAddressCase {
  const wchar_t* Address;
  int Kind;
  TIEDownloadService Service;
  const char* Host;
  std::uint16_t Port;
  const char* Path;
  const char* User;
  const char* Password;
};

TEST(DownloadAddress, SplitsSchemeCredentialsHostPortAndPath) {
  const TAddressCase Cases[] = {
      {L"http://example.com/dir/file.jpg", 1, iedsHttp, "example.com", 80, "/dir/file.jpg", "", ""},
      {L"HTTPS://Example.com:8443/a.png", 2, iedsHttp, "Example.com", 8443, "/a.png", "", ""},
      {L"https://example.com/a.png", 2, iedsHttp, "example.com", 443, "/a.png", "", ""},
      {L"ftp://me:secret@files.example.com/pub/x.tif", 3, iedsFtp, "files.example.com", 21, "/pub/x.tif", "me",
       "secret"},
      {L"ftp://me:@host:2121/x", 3, iedsFtp, "host", 2121, "/x", "me", ""},
      {L"http://host/", 1, iedsHttp, "host", 80, "/", "", ""},
      // A port that is no number, or none a socket can have, falls back to 80
      // whatever the scheme.
      {L"https://host:abc/x", 2, iedsHttp, "host", 80, "/x", "", ""},
      {L"ftp://host:70000/x", 3, iedsFtp, "host", 80, "/x", "", ""},
      // Only the host part counts: "@" and ":" in the path are the path's.
      {L"http://host/a:b@c", 1, iedsHttp, "host", 80, "/a:b@c", "", ""},
  };
  for (const TAddressCase& Case : Cases) {
    const std::optional<TIEDownloadAddress> Parts = ParseDownloadAddress(Case.Address);
    ASSERT_TRUE(Parts.has_value()) << Case.Path;
    EXPECT_EQ(Parts->Kind, Case.Kind) << Case.Path;
    EXPECT_EQ(Parts->Service, Case.Service) << Case.Path;
    EXPECT_EQ(Parts->Host, Case.Host) << Case.Path;
    EXPECT_EQ(Parts->Port, Case.Port) << Case.Path;
    EXPECT_EQ(Parts->Path, Case.Path) << Case.Path;
    EXPECT_EQ(Parts->User, Case.User) << Case.Path;
    EXPECT_EQ(Parts->Password, Case.Password) << Case.Path;
  }
}

TEST(DownloadAddress, RefusesOtherSchemesAHostWithoutPathAndCredentialsWithoutColon) {
  for (const wchar_t* Address : {L"file://host/x.jpg", L"c:\\pictures\\x.jpg", L"", L"http://host",
                                 L"ftp://user@host/x.jpg", L"http://user@host:80/x.jpg"}) {
    EXPECT_FALSE(ParseDownloadAddress(Address).has_value()) << std::wstring(Address).size();
  }
}

}  // namespace
