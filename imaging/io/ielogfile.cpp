/*
 * Appends time-stamped lines to a log file, reopening it by name for each line and leaving it open
 * afterwards.
 */
#include "ielogfile.h"

#include "exceptions.h"

namespace {

// Write access; others may read the log while it is open.
constexpr std::uint16_t LogOpenMode = 0x21;

}  // namespace

void TIELogFile::WriteLine(const std::wstring& FileName, std::string_view Text) {
  if (FileName.empty()) return;
  Close();
  if (!platform::FileExists(FileName)) {
    const platform::THandle Created = platform::FileCreate(FileName);
    // Closed at once, so that the open below applies LogOpenMode; a failed creation is left for
    // that open to report.
    if (Created != platform::InvalidHandle) platform::FileClose(Created);
  }
  FHandle = platform::FileOpen(FileName, LogOpenMode);
  if (FHandle == platform::InvalidHandle || platform::FileSeek(FHandle, 0, platform::TFileSeekOrigin::End) < 0) {
    Close();
    throw EInOutError("Cannot open log file " + platform::WideToAnsi(FileName));
  }
  std::string Line = LocalDateTimeText();
  Line.append(" : ").append(Text).append("\r\n");
  const auto Length = static_cast<std::int32_t>(Line.size());
  // A short write raises too; the handle then stays open until the next WriteLine or Close.
  if (platform::FileWrite(FHandle, Line.data(), Length) != Length) {
    throw EInOutError("Cannot write log file " + platform::WideToAnsi(FileName));
  }
}

void TIELogFile::Close() {
  if (FHandle == platform::InvalidHandle) return;
  platform::FileClose(FHandle);
  FHandle = platform::InvalidHandle;
}
