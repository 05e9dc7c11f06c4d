// Running the reference tools (djpeg, cjpeg, exiftool, tiffinfo, tiff2rgba,
// identify, ...) from the native tests, on the public test images and on
// files that our code wrote. Only the native build can start Linux programs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The standard output of Command (run by the shell); a failing command fails
// the test that called it.
inline std::string RunReferenceTool(const std::string& Command) {
  std::string Output;
  FILE* Pipe = ::popen((Command + " 2>/dev/null").c_str(), "r");
  if (Pipe == nullptr) {
    ADD_FAILURE() << "cannot start: " << Command;
    return Output;
  }
  char Chunk[65536];
  std::size_t Got;
  while ((Got = std::fread(Chunk, 1, sizeof(Chunk), Pipe)) > 0) Output.append(Chunk, Got);
  const int Status = ::pclose(Pipe);
  EXPECT_EQ(Status, 0) << "failed: " << Command;
  return Output;
}

// A scratch directory of the running test, emptied when the object goes.
class TScratchDirectory {
 public:
  TScratchDirectory() {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    FPath = std::filesystem::temp_directory_path() /
            ("stampora-" + std::to_string(::getpid()) + "-" + Info->test_suite_name() + "-" + Info->name());
    std::filesystem::create_directories(FPath);
  }
  ~TScratchDirectory() {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  TScratchDirectory(const TScratchDirectory&) = delete;
  TScratchDirectory& operator=(const TScratchDirectory&) = delete;

  std::string File(const std::string& Name) const { return (FPath / Name).string(); }

 private:
  std::filesystem::path FPath;
};

inline std::vector<std::uint8_t> ReadWholeFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Quotes a path for the shell.
inline std::string ShellQuoted(const std::string& Text) {
  std::string Quoted = "'";
  for (char C : Text) Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Quoted + "'";
}

// Whether the reference tool Name is installed, for tests that run it on
// many files and leave out those it refuses: a missing tool would refuse
// them all. The failure says how to get it.
inline testing::AssertionResult ReferenceToolPresent(const std::string& Name) {
  if (std::system(("command -v " + ShellQuoted(Name) + " >/dev/null 2>&1").c_str()) == 0) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "missing reference tool " << Name << ": run scripts/fetch-test-data";
}
