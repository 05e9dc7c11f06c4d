#include "zizizarengine.h"
#include "zizizarregistry.h"
#include "zizizarwindowwnd.h"

namespace {

// The window property that leads the replaced procedure to its object.
constexpr const wchar_t* SkinnedWindowProperty = L"Stampora.SkinnedWindow";

}  // namespace

TzizIzarWindowWnd::TzizIzarWindowWnd(HWND Window, bool IsDialog, TzizIzarEngine& Engine)
    : TzizIzarWindow(IsDialog, Engine) {
  Start(Window);
}

TzizIzarWindowWnd::~TzizIzarWindowWnd() { Finish(); }

LRESULT CALLBACK TzizIzarWindowWnd::SkinnedWindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* Skinned = static_cast<TzizIzarWindowWnd*>(GetPropW(Window, SkinnedWindowProperty));
  if (Skinned == nullptr) return DefWindowProcW(Window, Msg, WParam, LParam);
  TMessage Message{Msg, WParam, LParam, 0};
  Deliver(*Skinned, Message);
  return Message.Result;
}

void TzizIzarWindowWnd::Attach(HWND Window) {
  FWindow = Window;
  SetPropW(Window, SkinnedWindowProperty, this);
  FPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinnedWindowProc)));
}

void TzizIzarWindowWnd::Detach() {
  if (!IsWindow(FWindow)) return;
  SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPrevious));
  RemovePropW(FWindow, SkinnedWindowProperty);
  RecomputeFrame();
}

void TzizIzarWindowWnd::CallPrevious(TMessage& Message) {
  Message.Result = CallWindowProcW(FPrevious, FWindow, Message.Msg, Message.WParam, Message.LParam);
}

void TzizIzarWindowWnd::Measure() {
  FMeasuredStyle = GetWindowLongPtrW(FWindow, GWL_STYLE);
  RECT Window, Client;
  GetWindowRect(FWindow, &Window);
  GetClientRect(FWindow, &Client);
  FSavedClientWidth = Client.right;
  FSavedClientHeight = Client.bottom;
  SetCaptionHeight((Window.bottom - Window.top) - Client.bottom);
}

std::int32_t TzizIzarWindowWnd::SkinHeightChange() const {
  return TitleBarHeight() + MenuBarHeight() + Engine().BottomBorderHeight() - CaptionHeight();
}

// The frame is computed anew as the window is resized.
void TzizIzarWindowWnd::ApplySkin() {
  if (!Finishing()) TellControlsSkinChanged();
  RECT Window;
  GetWindowRect(FWindow, &Window);
  const std::int32_t Width = Window.right - Window.left, Height = Window.bottom - Window.top;
  const std::int32_t Border = Engine().FrameBorderWidth();
  const UINT Moving = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  const LONG_PTR Style = GetWindowLongPtrW(FWindow, GWL_STYLE);
  if (Skinned() && !SkinApplied()) {
    // The platform draws no buttons of its own and answers the whole title
    // bar as caption; the skin shows no menu bar.
    SetWindowLongPtrW(FWindow, GWL_STYLE, Style & ~static_cast<LONG_PTR>(WS_SYSMENU));
    FMenu = GetMenu(FWindow);
    SetMenu(FWindow, nullptr);
    SetSkinApplied(true);
    SetWindowPos(FWindow, nullptr, 0, 0, Width + 2 * Border, Height + SkinHeightChange(), Moving | SWP_FRAMECHANGED);
  } else if (!Skinned() && SkinApplied()) {
    // What the skin took, and nothing else: the window's style may have
    // changed meanwhile (disabled under a modal loop, shown, hidden).
    SetWindowLongPtrW(FWindow, GWL_STYLE, Style | (FMeasuredStyle & WS_SYSMENU));
    SetMenu(FWindow, FMenu);
    SetSkinApplied(false);
    SetWindowPos(FWindow, nullptr, 0, 0, Width - 2 * Border, Height - SkinHeightChange(), Moving | SWP_FRAMECHANGED);
    SetWindowRgn(FWindow, nullptr, TRUE);
  }
}

void TzizIzarWindowWnd::AttachChildren() {
  for (HWND Child = GetWindow(FWindow, GW_CHILD); Child != nullptr; Child = GetWindow(Child, GW_HWNDNEXT)) {
    if ((GetWindowLongPtrW(Child, GWL_STYLE) & WS_CHILD) == 0 || SendMessageW(Child, SKM_QUERYSKINNED, 0, 0) == 1) {
      continue;
    }
    if (auto Control = CreateWindowSkinControl(Child, *this)) Controls().push_back(std::move(Control));
  }
}

void TzizIzarWindowWnd::DetachChildren() {
  for (const auto& Control : Controls()) Control->Detached();
  Controls().clear();
}

bool TzizIzarWindowWnd::BeforeMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SYSCOMMAND:
      if ((Message.WParam & 0xFFF0) != SC_CLOSE) return true;
      // A dialog closes as its cancel button closes it.
      PostMessageW(FWindow, WM_COMMAND, IDCANCEL, 0);
      return false;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(Message.WParam), TRANSPARENT);
      Message.Result = reinterpret_cast<LRESULT>(Engine().BackgroundBrush());
      return false;
    default: return true;
  }
}

void TzizIzarWindowWnd::AfterMessage(TMessage& Message) {
  if (Message.Msg != WM_SIZE) return;
  RECT Client;
  GetClientRect(FWindow, &Client);
  if (!IsZoomed(FWindow) && Client.bottom < FSavedClientHeight && Client.right * 2 > FSavedClientWidth * 3 &&
      !FHeightCorrected) {
    // A dialog laid out for a narrower frame got too low: once, it grows by
    // what the skin takes of its height.
    FHeightCorrected = true;
    RECT Window;
    GetWindowRect(FWindow, &Window);
    SetWindowPos(FWindow, nullptr, 0, 0, Window.right - Window.left, Window.bottom - Window.top + SkinHeightChange(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateRegion();
}
