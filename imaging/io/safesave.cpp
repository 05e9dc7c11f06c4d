#include "safesave.h"

#include "bufferedwritestream.h"
#include "filenamenumbers.h"
#include "numtext.h"
#include "platform.h"
#include "stream.h"

namespace {

// Tries at fresh names before giving up; a random name is seldom taken.
constexpr int NameAttempts = 16;

// Why the system refused a file operation, taken right after the failure.
struct TRefusal {
  std::string Reason;
  TSaveFailure Cause = sfOther;
};

TRefusal LastRefusal() {
  TRefusal Refusal;
  Refusal.Reason = platform::LastErrorMessage();
  switch (platform::LastFileFailure()) {
    case platform::TFileFailure::DiskFull: Refusal.Cause = sfDiskFull; break;
    case platform::TFileFailure::AccessDenied: Refusal.Cause = sfAccessDenied; break;
    case platform::TFileFailure::Other: break;
  }
  return Refusal;
}

// Action is "create" or "write".
[[noreturn]] void RaiseSaveError(const char* Action, const std::wstring& FileName, const TRefusal& Refusal) {
  throw EFileSaveError("Cannot " + std::string(Action) + " file \"" +
                           platform::WideToAnsi(platform::ExpandFileName(FileName)) + "\". " + Refusal.Reason,
                       Refusal.Cause);
}

// The file beside the target as a stream that keeps why the system refused
// the first write that it refused.
class TRefusalKeepingStream : public THandleStream {
 public:
  using THandleStream::THandleStream;
  // A write cut short goes on with the rest: a system that writes part of it
  // (a disk filling up) says why only when it writes nothing.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
    std::int32_t Done = 0;
    while (Done < Count) {
      const std::int32_t Piece = THandleStream::Write(Bytes + Done, Count - Done);
      if (Piece <= 0) {
        if (!FRefused) FRefusal = LastRefusal();
        FRefused = true;
        break;
      }
      Done += Piece;
    }
    return Done;
  }
  bool Refused() const { return FRefused; }
  const TRefusal& Refusal() const { return FRefusal; }

 private:
  bool FRefused = false;
  TRefusal FRefusal;
};

// A new file beside a target, named after it, removed again unless it takes
// the target's place.
class TFileBeside {
 public:
  explicit TFileBeside(const std::wstring& Target) {
    for (int Attempt = 0; Attempt < NameAttempts; ++Attempt) {
      FName = Target + L".~" + platform::AnsiToWide(IntToHex(NextFileNameNumber(), 8)) + L".tmp";
      FHandle = platform::FileCreateNew(FName);
      if (FHandle != platform::InvalidHandle) return;
      const TRefusal Refusal = LastRefusal();
      // Only a name that is taken is worth another try.
      if (!platform::FileExists(FName) || Attempt + 1 == NameAttempts) RaiseSaveError("create", Target, Refusal);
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

// Writes the whole file through Write; false when Write set Aborting. A
// refused write raises, whatever Write made of it.
bool WriteWhole(TRefusalKeepingStream& File, const std::wstring& FileName, TIEAbortFlag& Aborting,
                const std::function<void(TStream&)>& Write) {
  try {
    // Codecs write in small pieces; gathered, they cost few system calls.
    TBufferedWriteStream Stream(File);
    Write(Stream);
    if (!Aborting) Stream.Flush();
  } catch (...) {
    if (!File.Refused()) throw;
  }
  if (!File.Refused()) return !Aborting;
  Aborting = true;
  RaiseSaveError("write", FileName, File.Refusal());
}

}  // namespace

void SaveFileSafely(const std::wstring& FileName, TIEAbortFlag& Aborting, const std::function<void(TStream&)>& Write) {
  TFileBeside File = MakeFileBeside(FileName, Aborting);
  TRefusalKeepingStream Handle(File.Handle());
  if (!WriteWhole(Handle, FileName, Aborting, Write)) return;
  if (!File.TakePlaceOf(FileName)) {
    TRefusal Refusal = LastRefusal();
    // The folder took a new file, so the name's present holder is what
    // refuses; the system tells which only as a refusal.
    Refusal.Cause = sfFileNotReplaceable;
    if (platform::DirectoryExists(FileName)) Refusal = {"A folder has that name.", sfFolderHasTheName};
    Aborting = true;
    RaiseSaveError("create", FileName, Refusal);
  }
}
