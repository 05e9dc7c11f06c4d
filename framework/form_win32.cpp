/*
 * Carries a form's window through creation, showing, modal use, closing and deletion. CreateParams
 * turns the border, icon and MDI settings into window styles, InitializeWindow adds what needs a
 * handle, and VisibleChanged places, shows and focuses the window. ShowModal runs a message loop
 * of its own until FModalResult is set and CloseModal lets it stand, with the thread's other
 * windows disabled meanwhile. Release posts a message, and Dispatch deletes the form when that
 * arrives. FActiveControl and FMenu point to components that can go first, so Notification clears
 * them.
 */
#include <algorithm>
#include <vector>

#include "application.h"
#include "forms.h"
#include "menus.h"
#include "screen.h"

TDisabledTaskWindows::TDisabledTaskWindows(HWND Except) : FExcept(Except) {
  EnumThreadWindows(GetCurrentThreadId(), Disable, reinterpret_cast<LPARAM>(this));
}

BOOL CALLBACK TDisabledTaskWindows::Disable(HWND Window, LPARAM Data) {
  auto* Disabled = reinterpret_cast<TDisabledTaskWindows*>(Data);
  // Windows that are already disabled are not recorded, so Enable leaves them alone. With one
  // modal form opened from another, ending the inner one keeps the windows the outer one disabled
  // as they were.
  if (Window != Disabled->FExcept && IsWindowVisible(Window) && IsWindowEnabled(Window)) {
    EnableWindow(Window, FALSE);
    Disabled->FWindows.push_back(Window);
  }
  return TRUE;
}

void TDisabledTaskWindows::Enable() {
  for (HWND Window : FWindows) {
    // A recorded window may have been destroyed during the modal loop. Clearing the list
    // afterwards makes a second call do nothing.
    if (IsWindow(Window)) EnableWindow(Window, TRUE);
  }
  FWindows.clear();
}

TCustomForm::TCustomForm(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle |= csAcceptsControls;
  FControlStyle &= ~static_cast<TControlStyle>(csCaptureMouse);
  SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  if (Screen != nullptr) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // Marked first, so that code run from here on can see csDestroying; VisibleChanged, for one,
  // then skips OnHide.
  MarkDestroying();
  if (OnDestroy) OnDestroy(this);
  if (Screen != nullptr) Screen->RemoveForm(this);
  if (Application != nullptr && Application->MainForm() == this) Application->SetMainForm(nullptr);
  DestroyHandle();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // CreateParams reads the border only when a window is made, so a new one is needed.
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (Value == FBorderIcons) return;
  FBorderIcons = Value;
  RecreateWnd();
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.WinClassName = L"TForm";
  // Assigned, not added: the styles the base class chose are dropped, which is why WS_DISABLED has
  // to be put back below.
  Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  Params.ExStyle = 0;
  // Forms other than the main form stay above it.
  Params.WndParent = nullptr;
  // For a window that is not a child, WndParent names its owner, and the platform keeps an owned
  // window above its owner. The main form itself gets none, nor does a form made before the main
  // form has a window.
  if (Application != nullptr && Application->MainForm() != nullptr && Application->MainForm() != this &&
      Application->MainForm()->HandleAllocated()) {
    Params.WndParent = Application->MainForm()->Handle();
  }
  bool Boxes = true;
  switch (FBorderStyle) {
    case bsNone:
      Params.Style |= WS_POPUP;
      Boxes = false;
      break;
    case bsSingle: Params.Style |= WS_CAPTION; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      Boxes = false;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      Boxes = false;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      Boxes = false;
      break;
  }
  // The title bar's buttons need WS_SYSMENU to show, so leaving out biSystemMenu hides the
  // minimize and maximize boxes as well.
  if (FBorderStyle != bsNone && (FBorderIcons & BorderIconBit(biSystemMenu)) != 0) Params.Style |= WS_SYSMENU;
  if (Boxes && (FBorderIcons & BorderIconBit(biMinimize)) != 0) Params.Style |= WS_MINIMIZEBOX;
  if (Boxes && (FBorderIcons & BorderIconBit(biMaximize)) != 0) Params.Style |= WS_MAXIMIZEBOX;
  if (FFormStyle == fsMDIChild) {
    // Made inside the frame's client window, visible from the start: the
    // client window activates a child as it makes it.
    Params.Style = (Params.Style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD;
    if (Visible()) Params.Style |= WS_VISIBLE;
    const TCustomForm* Frame = ApplicationMainForm();
    Params.WndParent = Frame != nullptr ? Frame->ClientHandle() : nullptr;
  }
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (Value == FMenu) return;
  // The old menu is taken off the window before FMenu changes. FreeNotification then asks for the
  // opRemove notice with which Notification clears the pointer.
  if (HandleAllocated()) ::SetMenu(Handle(), nullptr);
  FMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  if (HandleAllocated()) UpdateMenu();
}

void TCustomForm::UpdateMenu() {
  // A child window cannot have a menu bar.
  if (!HandleAllocated() || FFormStyle == fsMDIChild) return;
  ::SetMenu(Handle(), FMenu != nullptr ? FMenu->Handle() : nullptr);
  DrawMenuBar(Handle());
}

bool TCustomForm::IsShortCut(WORD Key, TShiftState Shift) { return FMenu != nullptr && FMenu->IsShortCut(Key, Shift); }

void TCustomForm::SetConstraints(const TSizeConstraints& Value) {
  FConstraints = Value;
  // Only a side that is too small grows: a 320 by 240 form given a minimum of 400 by 200 becomes
  // 400 by 240.
  if (Width() < Value.MinWidth || Height() < Value.MinHeight) {
    SetBounds(Left(), Top(), std::max(Width(), Value.MinWidth), std::max(Height(), Value.MinHeight));
  }
}

void TCustomForm::WMGetMinMaxInfo(TMessage& Message) {
  // The default handling runs first, so that its values stay wherever a constraint is 0. Calling
  // the base class's Dispatch directly also keeps the message from coming back here.
  TCustomControl::Dispatch(Message);
  auto& Info = *reinterpret_cast<MINMAXINFO*>(Message.LParam);
  if (FConstraints.MinWidth > 0) Info.ptMinTrackSize.x = FConstraints.MinWidth;
  if (FConstraints.MinHeight > 0) Info.ptMinTrackSize.y = FConstraints.MinHeight;
  Message.Result = 0;
}

void TCustomForm::InitializeWindow() {
  TCustomControl::InitializeWindow();
  if (HasMenuBar()) ::SetMenu(Handle(), FMenu->Handle());
  if (FFormStyle == fsMDIForm) CreateClientWindow();
  ShowIcon();
}

void TCustomForm::SetIcon(HICON Value) {
  FIcon = Value;
  if (HandleAllocated()) ShowIcon();
}

void TCustomForm::ShowIcon() {
  // Every form shows the program's icon unless it has its own.
  const HICON Shown = FIcon != nullptr ? FIcon : Application != nullptr ? Application->Icon() : nullptr;
  if (Shown == nullptr) return;
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Shown));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Shown));
}

// The menu is the menu component's: the window must not destroy it with itself.
void TCustomForm::DestroyWnd() {
  if (HandleAllocated()) ::SetMenu(Handle(), nullptr);
  TCustomControl::DestroyWnd();
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control == FActiveControl) return;
  if (Control != nullptr && Control->ParentForm() != this) {
    throw Exception("Invalid property value");
  }
  FActiveControl = Control;
  if (Control != nullptr) Control->FreeNotification(this);
  // While the form is hidden the control is only remembered, and VisibleChanged gives it the focus
  // when the form is shown.
  if (Control != nullptr && HandleAllocated() && IsWindowVisible(Handle()) && !Control->Focused() &&
      Control->CanFocus()) {
    ::SetFocus(Control->Handle());
  }
}

// Records where the focus has gone without moving it, unlike SetActiveControl.
void TCustomForm::FocusChanged(TWinControl* Control) {
  if (Control == FActiveControl) return;
  FActiveControl = Control;
  if (Control != nullptr) Control->FreeNotification(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Without this, the next WM_SETFOCUS or showing would use a control that no longer exists.
  if (Operation == opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
  if (Operation == opRemove && AComponent == FMenu) {
    if (HandleAllocated()) ::SetMenu(Handle(), nullptr);
    FMenu = nullptr;
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  if (!HandleAllocated()) return;
  if (FFormStyle == fsMDIChild) {
    // MDI children are activated by their client window, which is their parent;
    // SetForegroundWindow is for top-level windows.
    SendMessageW(GetParent(Handle()), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Handle()), 0);
  } else {
    SetForegroundWindow(Handle());
  }
}

void TCustomForm::VisibleChanged() {
  if (!Visible()) {
    if (OnHide && (ComponentState() & csDestroying) == 0) OnHide(this);
    if (HandleAllocated()) {
      // The state the user left it in comes back with the next showing.
      FWindowState = WindowState();
      ShowWindow(Handle(), SW_HIDE);
    }
    return;
  }
  // The order matters: the window must exist and be placed before OnShow, and OnShow runs before
  // ShowWindow so that its changes are there when the form appears. The focus comes last because a
  // hidden window's controls can't take it.
  HandleNeeded();
  if (!FPlaced) PlaceOnFirstShow();
  if (OnShow) OnShow(this);
  ShowWindow(Handle(), SW_SHOW);
  if (FWindowState != wsNormal) ApplyWindowState();
  if (FActiveControl != nullptr && FActiveControl->CanFocus()) {
    ::SetFocus(FActiveControl->Handle());
  } else {
    SelectNext(nullptr, true, true);
  }
}

void TCustomForm::PlaceOnFirstShow() {
  // Set before anything can return, so a later showing keeps the position the user or the program
  // gave the form.
  FPlaced = true;
  if (Screen == nullptr) return;
  TRect Area{0, 0, Screen->Width(), Screen->Height()};
  switch (FPosition) {
    case poScreenCenter: break;
    case poDesktopCenter:
      Area = TRect{Screen->DesktopLeft(), Screen->DesktopTop(), Screen->DesktopLeft() + Screen->DesktopWidth(),
                   Screen->DesktopTop() + Screen->DesktopHeight()};
      break;
    case poMainFormCenter:
      if (Application != nullptr && Application->MainForm() != nullptr && Application->MainForm() != this) {
        Area = Application->MainForm()->BoundsRect();
      }
      break;
    default: return;
  }
  // Half the space left over goes on each side: a 320 by 240 form in a 1920 by 1080 area lands at
  // (1600 / 2, 840 / 2), that is (800, 420).
  SetBounds(Area.Left + (Area.Right - Area.Left - Width()) / 2, Area.Top + (Area.Bottom - Area.Top - Height()) / 2,
            Width(), Height());
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FModal) throw Exception("Cannot make a visible window modal");
  if (Application == nullptr) throw Exception("A modal form needs the application's message loop");
  // A capture held by another window would keep mouse input away from the modal form.
  if (GetCapture() != nullptr) ReleaseCapture();
  const HWND Previous = GetActiveWindow();
  FModal = true;
  FModalResult = mrNone;
  TDisabledTaskWindows Disabled(Handle());
  auto Finish = [&] {
    // The other windows are enabled before the form hides. With all of them still disabled, the
    // platform would find none of this thread's to activate and could bring another program to the
    // front.
    Disabled.Enable();
    if ((ComponentState() & csDestroying) == 0) Hide();
    FModal = false;
    if (Previous != nullptr && IsWindow(Previous)) SetActiveWindow(Previous);
  };
  try {
    Show();
    // A result only proposes to close: CloseModal may set it back to mrNone, and then the loop
    // goes on.
    while (FModalResult == mrNone) {
      Application->HandleMessage();
      if (Application->Terminated()) FModalResult = mrCancel;
      if (FModalResult != mrNone) CloseModal();
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
  return FModalResult;
}

// Settles a modal result. A refusal from OnCloseQuery, or caNone from OnClose, cancels it. For
// caHide nothing is done here, as ShowModal hides the form when its loop ends.
void TCustomForm::CloseModal() {
  TCloseAction Action = caNone;
  if (CloseQuery()) {
    Action = caHide;
    if (OnClose) OnClose(this, Action);
  }
  if (Action == caNone) {
    FModalResult = mrNone;
  } else if (Action == caFree) {
    Release();
  }
}

bool TCustomForm::CloseQuery() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  return CanClose;
}

void TCustomForm::Close() {
  // In a modal form only the result is set; the loop in ShowModal then calls CloseModal, so the
  // close handlers are asked once, not twice.
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  const bool Main = Application != nullptr && Application->MainForm() == this;
  // An MDI child cannot be hidden in its frame as a form can: closing frees it.
  TCloseAction Action = Main || FFormStyle == fsMDIChild ? caFree : caHide;
  if (OnClose) OnClose(this, Action);
  if (Action == caNone) return;
  // For the main form any action other than caNone, even caHide, ends the application.
  if (Main) {
    Application->Terminate();
  } else if (Action == caHide) {
    Hide();
  } else if (Action == caMinimize) {
    ShowWindow(Handle(), SW_MINIMIZE);
  } else {
    Release();
  }
}

// Posted, not deleted at once, because callers such as CloseModal and event handlers still use the
// form after this returns.
void TCustomForm::Release() { PostMessageW(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::Loaded() {
  TCustomControl::Loaded();
  if (OnCreate) OnCreate(this);
}

void TCustomForm::WMClose(TMessage& Message) {
  Close();
  Message.Result = 0;
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  if (Message.WParam == VK_TAB) {
    // Shift+Tab walks backwards. The result of 1 reports the key as handled.
    const bool Back = (static_cast<TShiftState>(Message.LParam) & ShiftBit(ssShift)) != 0;
    SelectNext(FActiveControl, !Back, true);
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE: WMClose(Message); return;
    // A control's notification carries its window in LParam, and an accelerator has 1 in the high
    // word of WParam; neither is taken here. A command the menu doesn't know goes on to the base
    // class.
    case WM_COMMAND:
      // A choice from the menu bar.
      if (Message.LParam == 0 && HIWORD(Message.WParam) == 0 && FMenu != nullptr &&
          FMenu->DispatchCommand(LOWORD(Message.WParam))) {
        return;
      }
      break;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); return;
    // The object is gone after this, so it must return without touching a member.
    case CM_RELEASE: delete this; return;
    case WM_SETFOCUS:
      // An MDI child taking the focus becomes the active child.
      if (FFormStyle == fsMDIChild) DefaultHandler(Message);
      // The form passes the focus on to its active control.
      if (FActiveControl != nullptr && FActiveControl->HandleAllocated() && FActiveControl->CanFocus()) {
        ::SetFocus(FActiveControl->Handle());
        return;
      }
      if (FFormStyle == fsMDIChild) return;
      break;
    case WM_NCDESTROY:
      // The client window went with the frame's other children.
      FClientHandle = nullptr;
      break;
    case WM_ACTIVATE:
      // The default handling, which may set the focus, is done before OnActivate, so the handler
      // can still change the outcome.
      TCustomControl::Dispatch(Message);
      if (LOWORD(Message.WParam) != WA_INACTIVE && OnActivate) OnActivate(this);
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}
