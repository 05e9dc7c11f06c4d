// Without the Windows user interface views have no windows: workers deliver
// their news directly.
#include "ieiothread.h"

bool TIEIOThread::PostToView(std::uint32_t /*Message*/, std::uintptr_t /*WParam*/) { return false; }
