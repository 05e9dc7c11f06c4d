#include <windows.h>

#include "ieiothread.h"
#include "imagingio.h"

bool TIEIOThread::PostToView(std::uint32_t Message, std::uintptr_t WParam) {
  bool MakeWindow;
  {
    TIELockScope Guard(FList.FLock);
    if (FJob.View == nullptr || !FJob.ViewWindowed) return false;
    MakeWindow = FJob.Window == nullptr;
  }
  if (MakeWindow) {
    // Windows belong to the thread that creates them: the view's is made on
    // the GUI thread, unless the component has let go of the view meanwhile.
    // The lock is not held across the wait, as the GUI thread takes it too.
    TThread::Synchronize([this] {
      if (JobView() == nullptr) return;
      FOwner.AllocateViewHandle();
      TIELockScope Guard(FList.FLock);
      if (FJob.View != nullptr) FJob.Window = FJob.View->Handle();
    });
  }
  // Posted under the lock, so that nothing reaches a view once the
  // component has let go of it.
  TIELockScope Guard(FList.FLock);
  return FJob.Window != nullptr && PostMessageW(static_cast<HWND>(FJob.Window), Message, WParam, 0) != 0;
}
