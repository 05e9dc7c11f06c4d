#include "zizizarcontrolwnd.h"
#include "zizizarforms.h"

namespace {

// The window property that leads the replaced procedure to its skin control.
constexpr const wchar_t* SkinControlProperty = L"Stampora.SkinControl";
// The window's own procedure, to which the dispatcher passes every message
// once its skin control is gone while a procedure put over the dispatcher
// later still leads to it.
constexpr const wchar_t* OwnProcedureProperty = L"Stampora.OwnProcedure";

}  // namespace

TzizIzarControlWnd::TzizIzarControlWnd(HWND Child, TzizIzarWindow& Window) : TzizIzarControl(Window), FChild(Child) {
  if (const HANDLE Own = RemovePropW(Child, OwnProcedureProperty)) {
    // The dispatcher is still in the window's chain: it serves this object.
    FPrevious = reinterpret_cast<WNDPROC>(Own);
    SetPropW(Child, SkinControlProperty, this);
    return;
  }
  SetPropW(Child, SkinControlProperty, this);
  FPrevious =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowDispatcher)));
}

TzizIzarControlWnd::~TzizIzarControlWnd() { Release(); }

void TzizIzarControlWnd::Release() {
  if (FChild == nullptr) return;
  if (IsWindow(FChild)) {
    RemovePropW(FChild, SkinControlProperty);
    if (GetWindowLongPtrW(FChild, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowDispatcher)) {
      SetWindowLongPtrW(FChild, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPrevious));
    } else {
      // Putting the own procedure back would cut out the procedure put over
      // the dispatcher later, and that one's end would put the dispatcher
      // back: the dispatcher stays in the chain and passes everything on.
      SetPropW(FChild, OwnProcedureProperty, reinterpret_cast<HANDLE>(FPrevious));
    }
  }
  FChild = nullptr;
}

LRESULT CALLBACK TzizIzarControlWnd::WindowDispatcher(HWND Child, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* Skin = static_cast<TzizIzarControlWnd*>(GetPropW(Child, SkinControlProperty));
  if (Skin == nullptr) {
    const auto Own = reinterpret_cast<WNDPROC>(GetPropW(Child, OwnProcedureProperty));
    if (Own == nullptr) return DefWindowProcW(Child, Msg, WParam, LParam);
    if (Msg == WM_NCDESTROY) RemovePropW(Child, OwnProcedureProperty);
    return CallWindowProcW(Own, Child, Msg, WParam, LParam);
  }
  if (Msg == WM_DESTROY) {
    // The window's end reaches its own procedure alone.
    const WNDPROC Own = Skin->FPrevious;
    Skin->Release();
    return CallWindowProcW(Own, Child, Msg, WParam, LParam);
  }
  TMessage Message{Msg, WParam, LParam, 0};
  Skin->HandleMessage(Message);
  return Message.Result;
}

void TzizIzarControlWnd::CallPrevious(TMessage& Message) {
  Message.Result = CallWindowProcW(FPrevious, FChild, Message.Msg, Message.WParam, Message.LParam);
}

std::int32_t TzizIzarControlWnd::WindowWidth() const {
  RECT Bounds{};
  GetWindowRect(FChild, &Bounds);
  return Bounds.right - Bounds.left;
}

std::int32_t TzizIzarControlWnd::WindowHeight() const {
  RECT Bounds{};
  GetWindowRect(FChild, &Bounds);
  return Bounds.bottom - Bounds.top;
}

TRect TzizIzarControlWnd::GetBounds() const { return {0, 0, WindowWidth(), WindowHeight()}; }

bool TzizIzarControlWnd::GetEnabled() const { return IsWindowEnabled(FChild) != FALSE; }

std::wstring TzizIzarControlWnd::WindowText() const { return WindowTextOf(FChild); }
