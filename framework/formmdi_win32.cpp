/*
 * Gives forms their MDI behaviour: creation, destruction, default message handling and state
 * changes branch on FFormStyle or on whether FClientHandle is set. Creating a child first brings
 * up the main form's window, then has the MDI client window make the child. No list of children is
 * stored; counting, indexing and finding the active one ask the client window each time, so the
 * platform's order is the one that counts.
 */
#include <vector>

#include "application.h"
#include "forms.h"

namespace {

// The application's main form when it is an MDI frame.
TCustomForm* MDIFrame() {
  TCustomForm* Main = ApplicationMainForm();
  return Main != nullptr && Main->FormStyle() == fsMDIForm ? Main : nullptr;
}

// The framework's MDI children in the client window, topmost first.
std::vector<TCustomForm*> MDIChildList(HWND Client) {
  std::vector<TCustomForm*> Children;
  if (Client == nullptr) return Children;
  for (HWND Window = GetWindow(Client, GW_CHILD); Window != nullptr; Window = GetWindow(Window, GW_HWNDNEXT)) {
    // Windows that map to no form, or to a form of another style, are skipped, so counts and
    // indexes cover framework children only.
    auto* Form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(Window));
    if (Form != nullptr && Form->FormStyle() == fsMDIChild) Children.push_back(Form);
  }
  return Children;
}

}  // namespace

void TCustomForm::SetFormStyle(TFormStyle Value) {
  // Comes before the window check, so setting the current style again is accepted even once the
  // window exists.
  if (Value == FFormStyle) return;
  if (HandleAllocated()) throw Exception("A form's style cannot change once its window exists");
  FFormStyle = Value;
}

void TCustomForm::CreateWnd() {
  if (FFormStyle == fsMDIChild) {
    TCustomForm* Frame = MDIFrame();
    if (Frame == nullptr) throw Exception("Cannot create form. No MDI forms are currently active");
    // Before this form's window is on its way: the frame's would bind to it.
    Frame->HandleNeeded();
  }
  TCustomControl::CreateWnd();
}

HWND TCustomForm::CreateWindowHandle(const TCreateParams& Params) {
  if (FFormStyle != fsMDIChild) return TCustomControl::CreateWindowHandle(Params);
  // WM_MDICREATE goes to Params.WndParent, which must therefore be the MDI client window. Create
  // and the strings it points to need to last only for the call, as SendMessageW returns after the
  // child is made.
  MDICREATESTRUCTW Create{Params.WinClassName.c_str(),
                          Params.Caption.c_str(),
                          GetModuleHandleW(nullptr),
                          Params.X,
                          Params.Y,
                          Params.Width,
                          Params.Height,
                          Params.Style,
                          0};
  return reinterpret_cast<HWND>(SendMessageW(Params.WndParent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&Create)));
}

void TCustomForm::DestroyWindowHandle() {
  // The client window takes the child off its list and activates the next.
  if (FFormStyle == fsMDIChild) {
    const HWND Window = Handle();
    SendMessageW(GetParent(Window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(Window), 0);
  }
  // WM_MDIDESTROY may already have cleared the handle, so the base destruction runs only if one is
  // left.
  if (HandleAllocated()) TCustomControl::DestroyWindowHandle();
}

void TCustomForm::CreateClientWindow() {
  // No menu lists the children. Their identifiers count up from 0xFF00, so the frame's command
  // identifiers must stay clear of that range.
  CLIENTCREATESTRUCT Client{nullptr, 0xFF00};
  // Created with no size; AlignControls gives it one. MDIS_ALLCHILDSTYLES lets children use their
  // own window styles instead of the platform's defaults.
  FClientHandle = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL | MDIS_ALLCHILDSTYLES, 0, 0,
      0, 0, Handle(), nullptr, GetModuleHandleW(nullptr), &Client);
  if (FClientHandle == nullptr) throw Exception("Error creating window");
}

void TCustomForm::AlignControls(TRect Rect) {
  // Aligned controls are placed first, and the client window gets the remainder: a Rest of (0, 30,
  // 800, 600) makes it 800 by 570 at (0, 30).
  const TRect Rest = AlignChildren(Rect);
  if (FClientHandle != nullptr) {
    SetWindowPos(FClientHandle, nullptr, Rest.Left, Rest.Top, Rest.Right - Rest.Left, Rest.Bottom - Rest.Top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TCustomForm::DefaultHandler(TMessage& Message) {
  if (FFormStyle == fsMDIChild && HandleAllocated()) {
    Message.Result = DefMDIChildProcW(Handle(), Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // The frame's own alignment sizes the client window, to what the aligned
  // controls leave; the platform's frame procedure would fill the whole area.
  if (FClientHandle != nullptr && Message.Msg != WM_SIZE) {
    Message.Result = DefFrameProcW(Handle(), FClientHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TCustomControl::DefaultHandler(Message);
}

int TCustomForm::MDIChildCount() const { return static_cast<int>(MDIChildList(FClientHandle).size()); }

// An index out of range, negative ones included, throws std::out_of_range. The list is rebuilt on
// each call, so activating a child inside an index loop shifts the positions.
TCustomForm* TCustomForm::MDIChildren(int Index) const { return MDIChildList(FClientHandle).at(Index); }

TCustomForm* TCustomForm::ActiveMDIChild() const {
  if (FClientHandle == nullptr) return nullptr;
  const auto Active = reinterpret_cast<HWND>(SendMessageW(FClientHandle, WM_MDIGETACTIVE, 0, 0));
  return dynamic_cast<TCustomForm*>(FindControl(Active));
}

void TCustomForm::Cascade() {
  if (FClientHandle != nullptr) SendMessageW(FClientHandle, WM_MDICASCADE, 0, 0);
}

void TCustomForm::Tile() {
  if (FClientHandle == nullptr) return;
  SendMessageW(FClientHandle, WM_MDITILE, FTileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}

TWindowState TCustomForm::WindowState() const {
  if (!HandleAllocated()) return FWindowState;
  const HWND Window = const_cast<TCustomForm*>(this)->Handle();
  // Asked of the window, because minimizing or maximizing by the user does not pass through
  // SetWindowState.
  if (IsIconic(Window)) return wsMinimized;
  return IsZoomed(Window) ? wsMaximized : wsNormal;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  // A hidden window only has the value stored, since ShowWindow with these commands would make it
  // visible.
  if (HandleAllocated() && IsWindowVisible(Handle())) ApplyWindowState();
}

void TCustomForm::ApplyWindowState() {
  const HWND Window = Handle();
  if (FFormStyle == fsMDIChild) {
    const HWND Client = GetParent(Window);
    switch (FWindowState) {
      case wsMaximized: SendMessageW(Client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(Window), 0); return;
      case wsMinimized: ShowWindow(Window, SW_MINIMIZE); return;
      default:
        // A child already at its normal size is sent nothing.
        if (IsIconic(Window) || IsZoomed(Window)) {
          SendMessageW(Client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(Window), 0);
        }
        return;
    }
  }
  switch (FWindowState) {
    case wsMaximized: ShowWindow(Window, SW_SHOWMAXIMIZED); return;
    case wsMinimized: ShowWindow(Window, SW_SHOWMINIMIZED); return;
    default: ShowWindow(Window, SW_RESTORE); return;
  }
}
