#include "safesave.h"

#include "bufferedwritestream.h"
#include "exceptions.h"
#include "filenamenumbers.h"
#include "numtext.h"
#include "platform.h"
#include "stream.h"

namespace {

// Tries at fresh names before giving up; a random name is seldom taken.
constexpr int NameAttempts = 16;

// Reason is the system's text, taken right after the failure.
[[noreturn]] void RaiseCannotCreate(const std::wstring& FileName, const std::string& Reason) {
  throw EFCreateError("Cannot create file \"" + platform::WideToAnsi(platform::ExpandFileName(FileName)) + "\". " +
                      Reason);
}

// A new file beside a target, named after it, removed again unless it takes
// the target's place.
class TFileBeside {
 public:
  explicit TFileBeside(const std::wstring& Target) {
    for (int Attempt = 0; Attempt < NameAttempts; ++Attempt) {
      FName = Target + L".~" + platform::AnsiToWide(IntToHex(NextFileNameNumber(), 8)) + L".tmp";
      FHandle = platform::FileCreateNew(FName);
      if (FHandle != platform::InvalidHandle) return;
      const std::string Reason = platform::LastErrorMessage();
      // Only a name that is taken is worth another try.
      if (!platform::FileExists(FName) || Attempt + 1 == NameAttempts) RaiseCannotCreate(Target, Reason);
    }
  }
  ~TFileBeside() {
    Close();
    if (!FPlaced) platform::RemoveFile(FName);
  }
  TFileBeside(const TFileBeside&) = delete;
  TFileBeside& operator=(const TFileBeside&) = delete;

  platform::THandle Handle() const { return FHandle; }
  // Closes the file and moves it over Target; false when the system refused.
  bool TakePlaceOf(const std::wstring& Target) {
    Close();
    FPlaced = platform::MoveFileReplacing(FName, Target);
    return FPlaced;
  }

 private:
  void Close() {
    if (FHandle != platform::InvalidHandle) platform::FileClose(FHandle);
    FHandle = platform::InvalidHandle;
  }

  std::wstring FName;
  platform::THandle FHandle = platform::InvalidHandle;
  bool FPlaced = false;
};

// The file beside FileName; when it cannot be made, Aborting is set as the error is raised.
TFileBeside MakeFileBeside(const std::wstring& FileName, TIEAbortFlag& Aborting) {
  try {
    return TFileBeside(FileName);
  } catch (...) {
    Aborting = true;
    throw;
  }
}

}  // namespace

void SaveFileSafely(const std::wstring& FileName, TIEAbortFlag& Aborting, const std::function<void(TStream&)>& Write) {
  TFileBeside File = MakeFileBeside(FileName, Aborting);
  {
    // Codecs write in small pieces; gathered, they cost few system calls.
    THandleStream Handle(File.Handle());
    TBufferedWriteStream Stream(Handle);
    Write(Stream);
    if (Aborting) return;
    try {
      Stream.Flush();
    } catch (...) {
      Aborting = true;
      throw;
    }
  }
  if (!File.TakePlaceOf(FileName)) {
    const std::string Reason = platform::LastErrorMessage();
    Aborting = true;
    RaiseCannotCreate(FileName, Reason);
  }
}
