// Trace logs that a host program can switch on by naming a file: one line
// per call, behind the local date and time.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

class TIELogFile {
 public:
  TIELogFile() = default;
  ~TIELogFile() { Close(); }
  TIELogFile(const TIELogFile&) = delete;
  TIELogFile& operator=(const TIELogFile&) = delete;

  // Nothing for an empty FileName. Otherwise closes the file, opens FileName
  // for appending (made when missing), adds "<date> <time> : Text" and a line
  // break, and keeps the file open until the next line, so that the name may
  // change between lines. Raises EInOutError when the file cannot be opened
  // or written.
  void WriteLine(const std::wstring& FileName, std::string_view Text);
  void Close();
  bool IsOpen() const { return FHandle != platform::InvalidHandle; }

 private:
  platform::THandle FHandle = platform::InvalidHandle;
};

// The current local date and time in the locale's short formats, joined by a
// blank.
std::string LocalDateTimeText();
