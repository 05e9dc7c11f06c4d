// A directory of the running test's own for the files it reads and writes,
// removed with everything in it when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform.h"

class TTestTempDir {
 public:
  TTestTempDir() {
    const auto* Info = testing::UnitTest::GetInstance()->current_test_info();
    FPath = std::filesystem::path(platform::TempDirectory()) /
            ("stampora-" + std::string(Info->test_suite_name()) + "-" + Info->name());
    // A parameterised test's name holds "/".
    FPath = FPath.parent_path() / SafeName(FPath.filename().string());
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TTestTempDir() {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  TTestTempDir(const TTestTempDir&) = delete;
  TTestTempDir& operator=(const TTestTempDir&) = delete;

  // The path of Name in the directory; with Content, the file is written first.
  std::wstring File(const std::string& Name, const std::string& Content = {}) const {
    const auto Path = FPath / Name;
    if (!Content.empty()) std::ofstream(Path, std::ios::binary) << Content;
    return Path.wstring();
  }

 private:
  static std::string SafeName(std::string Name) {
    for (char& C : Name) {
      if (C == '/' || C == '\\') C = '_';
    }
    return Name;
  }

  std::filesystem::path FPath;
};
