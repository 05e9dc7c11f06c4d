// The message that stops the batch when a stamped copy cannot be written:
// which copy, why, and what the user can do about it.
#pragma once

#include <string>

#include "safesave.h"

// Names the copy CopyName (a full path) and says why it could not be
// written; for a cause the user cannot act on, SystemMessage (the save's own
// message) says what the system said.
std::wstring CopyNotWrittenMessage(const std::wstring& CopyName, TSaveFailure Cause, const std::wstring& SystemMessage);
