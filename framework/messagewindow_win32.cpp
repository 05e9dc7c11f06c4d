/*
 * Binds a TWndMethod to an HWND by keeping a heap copy in the window's user data, which
 * MessageWindowProc looks up for each message. DestroyWindow works only on the creating thread, so
 * DeallocateHWnd must be called there too.
 */
#include "application.h"
#include "messagewindow.h"

namespace {

constexpr const wchar_t* ClassName = L"Stampora.MessageWindow";

LRESULT CALLBACK MessageWindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  const auto* Stored = reinterpret_cast<const TWndMethod*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  // The slot is empty while CreateWindowExW and DestroyWindow send their own messages.
  if (Stored == nullptr) return DefWindowProcW(Window, Msg, WParam, LParam);
  // A copy: the method may free the window's owner, and the window with it.
  const TWndMethod Method = *Stored;
  TMessage Message{Msg, WParam, LParam, 0};
  try {
    Method(Message);
  } catch (...) {
    HandleApplicationException(nullptr);
  }
  return Message.Result;
}

}  // namespace

HWND AllocateHWnd(TWndMethod Method) {
  const HINSTANCE Instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW Class{};
  // The class is registered once per process; later calls find it.
  if (!GetClassInfoExW(Instance, ClassName, &Class)) {
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = MessageWindowProc;
    Class.hInstance = Instance;
    Class.lpszClassName = ClassName;
    if (RegisterClassExW(&Class) == 0) throw Exception("Error creating window class");
  }
  const HWND Window = CreateWindowExW(0, ClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance, nullptr);
  if (Window == nullptr) throw Exception("Error creating window");
  SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWndMethod(std::move(Method))));
  return Window;
}

void DeallocateHWnd(HWND Window) {
  if (Window == nullptr) return;
  auto* Method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  // Emptied before the delete, so that the messages DestroyWindow sends cannot reach the freed
  // method.
  SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
  delete Method;
  DestroyWindow(Window);
}
