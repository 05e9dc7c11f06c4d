#include <windows.h>

#include "ieattachableview.h"
#include "ieiothread.h"
#include "imagingio.h"

bool PostToAttachedView(TImagingIO& Owner, std::uint32_t Message, std::uintptr_t WParam) {
  TIEAttachableView* View = Owner.AttachedImaging();
  if (View == nullptr || !View->HasParentWindow()) return false;
  // Windows belong to the thread that creates them: the view's is made on the GUI thread.
  if (!View->HandleAllocated()) TThread::Synchronize([&Owner] { Owner.AllocateViewHandle(); });
  HWND Window = static_cast<HWND>(View->Handle());
  return Window != nullptr && PostMessageW(Window, Message, WParam, 0) != 0;
}
