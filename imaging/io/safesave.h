// Saving to a file name so that a failed save never costs what the name held.
#pragma once

#include <functional>
#include <string>

#include "ieabortflag.h"

class TStream;

// Writes the file FileName through Write. The content goes to a new file
// beside the target (in its folder, so on its volume), which takes the
// target's place in one step, and only when Write has returned with Aborting
// clear: when a codec set Aborting, or anything raised, the target stays as
// it was and the file beside it is removed. The caller clears Aborting
// before the call (a set flag stops the save before the target is touched).
// A file that cannot be made beside the target, or a target that cannot be
// replaced, raises EFCreateError naming the target, with Aborting set.
// Writes are gathered in a buffer on their way to the file, so a write that
// the system refuses may surface after Write has returned: it raises
// EWriteError, with Aborting set and the target as it was.
void SaveFileSafely(const std::wstring& FileName, TIEAbortFlag& Aborting, const std::function<void(TStream&)>& Write);
