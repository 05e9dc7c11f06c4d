// Names a TWAIN log file in a test's own directory for the span of a test,
// and reads back the texts of its lines (each behind "<date> <time> : ").
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "iosettings.h"
#include "testtempdir.h"

class TTwainLogScope {
 public:
  TTwainLogScope() : FFile(FDir.File("twain.log")) { TwainLogFileName = FFile; }
  ~TTwainLogScope() {
    TwainLogFileName.clear();
    IETwainLog.Close();
  }
  TTwainLogScope(const TTwainLogScope&) = delete;
  TTwainLogScope& operator=(const TTwainLogScope&) = delete;

  bool Exists() const { return std::filesystem::exists(FFile); }
  // A name in a folder that does not exist: every line fails to open it.
  void NameUnwritableFile() { TwainLogFileName = FDir.File("missing/twain.log"); }

  std::vector<std::string> Texts() {
    IETwainLog.Close();
    std::ifstream Stream(std::filesystem::path(FFile), std::ios::binary);
    const std::string Content{std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()};
    std::vector<std::string> Result;
    std::size_t Start = 0;
    for (std::size_t End; (End = Content.find("\r\n", Start)) != std::string::npos; Start = End + 2) {
      const std::string Line = Content.substr(Start, End - Start);
      const std::size_t Stamp = Line.find(" : ");
      Result.push_back(Stamp == std::string::npos ? Line : Line.substr(Stamp + 3));
    }
    return Result;
  }

 private:
  TTestTempDir FDir;
  std::wstring FFile;
};
