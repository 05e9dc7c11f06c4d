// Saving to a file name so that a failed save never costs what the name held.
#pragma once

#include <functional>
#include <string>

#include "exceptions.h"
#include "ieabortflag.h"

class TStream;

// Why a save by file name failed, where the user can do something about it:
// the disk is full, the folder may not be written to, a folder has the file's
// name, or the file of that name may not be replaced (it is read-only, or
// another program holds it open).
enum TSaveFailure : std::uint8_t { sfOther, sfDiskFull, sfAccessDenied, sfFolderHasTheName, sfFileNotReplaceable };

// A file that could not be made beside its target, written whole or put in
// the target's place. The message names the target and says why.
class EFileSaveError : public EFCreateError {
 public:
  EFileSaveError(const std::string& Message, TSaveFailure Cause) : EFCreateError(Message), FCause(Cause) {}
  TSaveFailure Cause() const { return FCause; }

 private:
  TSaveFailure FCause;
};

// Writes the file FileName through Write. The content goes to a new file
// beside the target (in its folder, so on its volume), which takes the
// target's place in one step, and only when Write has returned with Aborting
// clear: when a codec set Aborting, or anything raised, the target stays as
// it was and the file beside it is removed. The caller clears Aborting
// before the call (a set flag stops the save before the target is touched).
// A file that cannot be made beside the target, a write that the system
// refuses (whether Write raised, set Aborting or returned, as writes are
// gathered on their way to the file) and a target that cannot be replaced
// raise EFileSaveError naming the target, with Aborting set and the target
// as it was.
void SaveFileSafely(const std::wstring& FileName, TIEAbortFlag& Aborting, const std::function<void(TStream&)>& Write);
