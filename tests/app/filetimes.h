// Dating a test's file by the system's own local-time rules, the same rules
// that reading a file's date applies.
#pragma once

#include <string>

#include "platform.h"

// Sets the file's last-write time to Time, a local time.
void SetFileLastWriteTime(const std::wstring& FileName, const platform::TLocalDateTime& Time);
