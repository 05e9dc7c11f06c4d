// Where the tests find the public test images that scripts/fetch-test-data
// puts into the cache: TestDataPath("pngsuite", "basn2c08.png").
#pragma once

#include <string>

#include "platform.h"

inline std::wstring TestDataPath(const std::string& Set, const std::string& File) {
  std::string Path = std::string(STAMPORA_TESTDATA) + "/" + Set + (File.empty() ? "" : "/" + File);
#ifdef _WIN32
  // Under Wine the Linux root is drive Z:.
  for (char& C : Path) {
    if (C == '/') C = '\\';
  }
  Path = "Z:" + Path;
#endif
  return platform::AnsiToWide(Path);
}
