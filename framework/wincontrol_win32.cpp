/*
 * Ties controls to platform windows and carries messages between them. CreateHandle makes a
 * control's window and then its children's; Bind stores the control as a window property, through
 * which StandardWndProc finds it for later messages. WndProc sorts out mouse and key input,
 * Dispatch handles the other messages, and DefaultHandler passes on what is left to the procedure
 * behind the window class. Painted children have no window, so their parent forwards mouse
 * messages to them and draws them. Bounds live in the control's fields, are kept in step with the
 * window both ways, and drive the layout in AlignChildren.
 */
#include <windowsx.h>

#include <algorithm>
#include <map>

#include "application.h"
#include "controls.h"
#include "forms.h"
#include "menus.h"
#include "screen.h"
#include "windowpaint.h"

namespace {

// The window property that ties a window to its control.
constexpr const wchar_t* ControlProperty = L"Stampora.Control";

// The control whose window CreateWindowEx is making on this thread: its first
// message binds the window to it.
thread_local TWinControl* CreatingControl = nullptr;
// Goes up in Bind and down in WMNCDestroy, so it counts windows bound to a control and not the
// controls themselves.
int WindowCount = 0;

// The platform's procedure behind each class the framework registered.
std::map<std::wstring, WNDPROC>& RegisteredClasses() {
  static std::map<std::wstring, WNDPROC> Classes;
  return Classes;
}

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

bool IsMouseMessage(UINT Msg) { return Msg >= WM_MOUSEFIRST && Msg <= WM_MBUTTONDBLCLK && Msg != WM_MOUSEWHEEL; }

bool IsButtonDown(UINT Msg) {
  return Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN || Msg == WM_LBUTTONDBLCLK ||
         Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK;
}

bool IsButtonUp(UINT Msg) { return Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP || Msg == WM_MBUTTONUP; }

bool Contains(const TRect& Rect, TPoint Point) {
  // The right and bottom edges lie outside, so neighbours never share a point: of 0..10 and
  // 10..20, X 10 belongs to the second.
  return Point.X >= Rect.Left && Point.X < Rect.Right && Point.Y >= Rect.Top && Point.Y < Rect.Bottom;
}

}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  MarkDestroying();
  // Left here, while this is still a window control: by the time the base
  // destructor runs, the parent could no longer tell it from a painted
  // control and would keep it in its tab list.
  if (Parent() != nullptr) Parent()->RemoveControl(this);
  DestroyHandle();
  // The children are not deleted here, only cut loose, so that none keeps a pointer to a parent
  // that is gone.
  for (TControl* Child : FControls) Child->FParent = nullptr;
  FControls.clear();
  FTabList.clear();
}

int TWinControl::AllocatedWindowCount() { return WindowCount; }

TWinControl* TWinControl::FindControl(HWND Window) {
  if (Window == nullptr) return nullptr;
  // Null for a window that no control is bound to, so callers have to allow for that.
  return static_cast<TWinControl*>(GetPropW(Window, ControlProperty));
}

void TWinControl::InsertControl(TControl* AControl) {
  FControls.push_back(AControl);
  AControl->FParent = this;
  auto* Window = dynamic_cast<TWinControl*>(AControl);
  if (Window != nullptr) FTabList.push_back(Window);
  // Laid out before the window is made, so that CreateParams reads the bounds the new window
  // should have.
  Realign();
  if (Window != nullptr && HandleAllocated()) Window->CreateHandle();
  AControl->Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl) {
  // Asked for while the control still has its parent and place, so that the area it leaves is
  // redrawn.
  AControl->Invalidate();
  if (auto* Window = dynamic_cast<TWinControl*>(AControl)) {
    // DestroyWnd saves the window's text on the way, so a control moved to another parent brings
    // its text along.
    Window->DestroyHandle();
    std::erase(FTabList, Window);
  }
  std::erase(FControls, AControl);
  AControl->FParent = nullptr;
  // Later mouse messages go to whatever these two point at, so neither may keep a control that has
  // left.
  if (FMouseControl == AControl) FMouseControl = nullptr;
  if (FCaptureControl == AControl) FCaptureControl = nullptr;
  Realign();
}

TControl* TWinControl::ControlAtPos(TPoint Point, bool AllowHidden) const {
  // The topmost first: later children lie above earlier ones.
  for (auto Child = FControls.rbegin(); Child != FControls.rend(); ++Child) {
    if ((AllowHidden || (*Child)->Visible()) && Contains((*Child)->BoundsRect(), Point)) return *Child;
  }
  return nullptr;
}

// Asking for the handle makes the window, and those of the parents, if there is none yet. Code
// that must not cause this tests HandleAllocated or reads FHandle.
HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle != nullptr) return;
  // A parent makes its children's windows with its own.
  if (Parent() != nullptr && !Parent()->HandleAllocated()) Parent()->HandleNeeded();
  // Tested again because CreateHandle on the parent has usually made this window as well, through
  // its FTabList.
  if (FHandle == nullptr) CreateHandle();
}

// For settings the platform takes only when a window is made. The children's windows go and come
// back with this one. Text survives through DestroyWnd; any other state held only by the window is
// lost unless an InitializeWindow override sends it again.
void TWinControl::RecreateWnd() {
  if (!HandleAllocated()) return;
  DestroyHandle();
  HandleNeeded();
}

// Overrides call this first and then add to the result. It must only fill in Params, because
// ClientRect also calls it just to learn the styles, with no window being made.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if ((FControlStyle & csAcceptsControls) != 0) Params.Style |= WS_CLIPCHILDREN;
  if (Visible()) Params.Style |= WS_VISIBLE;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.ExStyle = UseRightToLeftReading() ? WS_EX_RTLREADING : 0;
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  // HandleNeeded makes the parent's window first; asking here would make it
  // whenever the parameters are only looked at.
  Params.WndParent = Parent() != nullptr ? Parent()->FHandle : nullptr;
  Params.WinClassName = L"TWinControl";
  Params.SubClassOf.clear();
  Params.ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

// Registers the class the first time its name is used, then makes the window. The map remembers
// the procedure behind the class, which becomes FDefWndProc: the platform's own for a copied class
// such as TTrackBar, DefWindowProcW for a plain one. Other methods compare FDefWndProc with
// DefWindowProcW to tell the two kinds apart. The first control to use a name settles the class
// style for later ones.
void TWinControl::CreateWnd() {
  TCreateParams Params{};
  CreateParams(Params);
  auto Registered = RegisteredClasses().find(Params.WinClassName);
  if (Registered == RegisteredClasses().end()) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    WNDPROC Default = DefWindowProcW;
    if (!Params.SubClassOf.empty()) {
      // A copy of the standard class under the control's own name, so that
      // the framework sees the window's first messages too.
      if (!GetClassInfoExW(nullptr, Params.SubClassOf.c_str(), &Class) &&
          !GetClassInfoExW(Instance(), Params.SubClassOf.c_str(), &Class)) {
        throw Exception("Error creating window class");
      }
      Default = Class.lpfnWndProc;
      // The standard class is visible to the whole process; the copy is registered for this
      // module's instance.
      Class.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    } else {
      Class.style = Params.ClassStyle;
      Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    }
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = InitialWndProc;
    Class.hInstance = Instance();
    Class.lpszClassName = Params.WinClassName.c_str();
    if (RegisterClassExW(&Class) == 0) throw Exception("Error creating window class");
    Registered = RegisteredClasses().emplace(Params.WinClassName, Default).first;
  }
  FDefWndProc = Registered->second;
  // InitialWndProc takes this at the window's first message and clears it. It is cleared again
  // after the call because creation can fail before any message arrives, and the next window made
  // on this thread would then be bound to the wrong control.
  CreatingControl = this;
  const HWND Window = CreateWindowHandle(Params);
  CreatingControl = nullptr;
  if (Window == nullptr) throw Exception("Error creating window");
}

HWND TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  return CreateWindowExW(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                         Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, Instance(), nullptr);
}

void TWinControl::DestroyWnd() {
  if (FHandle == nullptr) return;
  // The text the user may have edited outlives the window.
  FText = GetText();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() { DestroyWindow(FHandle); }

void TWinControl::CreateHandle() {
  if (FHandle != nullptr) return;
  // The parent's window comes first, since each child's CreateParams hands the parent's FHandle to
  // the platform.
  CreateWnd();
  InitializeWindow();
  for (TWinControl* Child : FTabList) Child->CreateHandle();
  // The children's windows follow their order among the controls.
  for (TControl* Child : FControls) {
    if (auto* Window = dynamic_cast<TWinControl*>(Child)) {
      // Each window is raised to the top in turn, so the last control ends up highest, as
      // ControlAtPos expects. FTabList, in whose order the windows were made, can differ from
      // FControls after SetTabOrder.
      SetWindowPos(Window->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  if (!Loading()) Realign();
}

void TWinControl::DestroyHandle() {
  if (FHandle == nullptr) return;
  // Children go first, so that each runs its own DestroyWnd and saves its text. Destroying the
  // parent window alone would take the child windows with it and skip that step.
  for (TWinControl* Child : FTabList) Child->DestroyHandle();
  DestroyWnd();
}

// Runs after the window is bound and before the children's windows are made. Overrides call this
// first and then send their own settings.
void TWinControl::InitializeWindow() {
  SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), 0);
}

// The procedure in the registered classes, in use only until a window's first message. It binds
// the window to the waiting control and passes that same message on, so that the control misses
// nothing.
LRESULT CALLBACK TWinControl::InitialWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* Control = CreatingControl;
  if (Control == nullptr) return DefWindowProcW(Window, Msg, WParam, LParam);
  CreatingControl = nullptr;
  Control->Bind(Window);
  return StandardWndProc(Window, Msg, WParam, LParam);
}

void TWinControl::Bind(HWND Window) {
  FHandle = Window;
  SetPropW(Window, ControlProperty, this);
  // Changes this one window; the class keeps InitialWndProc for the next window made from it.
  SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StandardWndProc));
  ++WindowCount;
}

LRESULT CALLBACK TWinControl::StandardWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* Control = FindControl(Window);
  if (Control == nullptr) return DefWindowProcW(Window, Msg, WParam, LParam);
  TMessage Message{Msg, WParam, LParam, 0};
  // No exception may pass through the platform's frames: what a handler
  // raises is reported here and the message loop goes on.
  try {
    Control->DeliverMessage(Message);
  } catch (...) {
    HandleApplicationException(Control);
  }
  // After an exception this is whatever Result held when it was thrown, or 0 if nothing had set
  // it.
  return Message.Result;
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // A message can reach a control with no window, for instance through Perform, and there is then
  // no procedure to call.
  if (FHandle == nullptr) {
    Message.Result = 0;
    return;
  }
  Message.Result = CallWindowProcW(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::WndProc(TMessage& Message) {
  if (IsMouseMessage(Message.Msg)) {
    ForwardMouse(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
      // True means the key is used up, so neither Dispatch nor the platform's procedure sees it.
      if (HandleKey(Message)) return;
      break;
    default: break;
  }
  Dispatch(Message);
}

// Finds who a mouse message is for: the child holding the capture, or else the enabled painted
// child under the point. With neither, it belongs to this control and goes to Dispatch. Children
// with windows get theirs straight from the platform, so they are passed over here.
void TWinControl::ForwardMouse(TMessage& Message) {
  // One WM_MOUSELEAVE uses up the tracking request and also sets FMouseControl to null, so the
  // next move asks again.
  if (Message.Msg == WM_MOUSEMOVE && FMouseControl == nullptr && GetCapture() != FHandle) {
    // The mouse comes in: ask to hear when it leaves.
    TRACKMOUSEEVENT Track{sizeof Track, TME_LEAVE, FHandle, 0};
    TrackMouseEvent(&Track);
  }
  const TPoint Point{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  TControl* Target = FCaptureControl;
  if (Target == nullptr) {
    TControl* Child = ControlAtPos(Point);
    if (Child != nullptr && dynamic_cast<TWinControl*>(Child) == nullptr && Child->Enabled()) Target = Child;
  }
  TControl* Over = Target != nullptr ? Target : this;
  // While a child holds the capture, enter and leave notices wait, so dragging over its neighbours
  // does not stir them.
  if (Message.Msg == WM_MOUSEMOVE && Over != FMouseControl && FCaptureControl == nullptr) {
    TControl* Left = FMouseControl;
    // Stored before the notices, so that a mouse move arriving while they run does not send them
    // again.
    FMouseControl = Over;
    if (Left != nullptr) Left->Perform(CM_MOUSELEAVE);
    Over->Perform(CM_MOUSEENTER);
  }
  if (Target == nullptr) {
    // Only plain windows are captured here. A copied platform class, such as the trackbar, manages
    // the capture in its own procedure.
    if (IsButtonDown(Message.Msg) && (FControlStyle & csCaptureMouse) != 0 && FDefWndProc == DefWindowProcW) {
      SetCapture(FHandle);
    }
    Dispatch(Message);
    if (IsButtonUp(Message.Msg) && GetCapture() == FHandle && FDefWndProc == DefWindowProcW) ReleaseCapture();
    return;
  }
  if (IsButtonDown(Message.Msg)) {
    // From press to release this child gets the mouse messages even when the pointer leaves it;
    // the window's capture keeps them coming from outside the window too.
    FCaptureControl = Target;
    SetCapture(FHandle);
  }
  TMessage Forwarded = Message;
  // The point becomes relative to the child: (30, 12) for a child at 20, 10 arrives as (10, 2).
  // During a drag it can be negative.
  Forwarded.LParam = MAKELPARAM(Point.X - Target->Left(), Point.Y - Target->Top());
  Target->DeliverMessage(Forwarded);
  Message.Result = Forwarded.Result;
  if (IsButtonUp(Message.Msg) && FCaptureControl != nullptr) {
    FCaptureControl = nullptr;
    if (GetCapture() == FHandle) ReleaseCapture();
  }
}

// Returns true when a key is used up. A key press goes to the previewing form, then the menu
// shortcuts, then the form's dialog keys, then this control's own event. Handlers take the key by
// reference: 0 swallows it, and another value replaces it in WParam for the platform's procedure.
bool TWinControl::HandleKey(TMessage& Message) {
  TCustomForm* Form = ParentForm();
  TWinControl* Preview = Form != nullptr && Form != this && Form->KeyPreview() ? Form : nullptr;
  if (Message.Msg == WM_CHAR) {
    auto Key = static_cast<wchar_t>(Message.WParam);
    if (Preview != nullptr) Preview->KeyPress(Key);
    if (Key != 0) KeyPress(Key);
    if (Key == 0) return true;
    Message.WParam = Key;
    return false;
  }
  auto Key = static_cast<WORD>(Message.WParam);
  const TShiftState Shift = KeyboardShiftState();
  const bool Down = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
  if (Preview != nullptr) {
    if (Down) {
      Preview->KeyDown(Key, Shift);
    } else {
      Preview->KeyUp(Key, Shift);
    }
    if (Key == 0) return true;
  }
  // The menu bar's shortcuts come before the focused control's keys.
  if (Down && Form != nullptr && Form->IsShortCut(Key, Shift)) return true;
  if (Down && (Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE) && Form != nullptr) {
    // Keys of the form (next control, default and cancel buttons) unless the
    // control takes them itself.
    const LRESULT Code = SendMessageW(FHandle, WM_GETDLGCODE, Key, 0);
    // Any one of three answers keeps the key with the control: it wants all keys, it wants Tab and
    // this is Tab, or CM_WANTSPECIALKEY returns nonzero. Otherwise the form is offered the key,
    // and a nonzero result from it ends the matter.
    const bool Wanted = (Code & DLGC_WANTALLKEYS) != 0 || (Key == VK_TAB && (Code & DLGC_WANTTAB) != 0) ||
                        Perform(CM_WANTSPECIALKEY, Key) != 0;
    if (!Wanted && Form->Perform(CM_DIALOGKEY, Key, static_cast<LPARAM>(Shift)) != 0) return true;
  }
  if (Down) {
    KeyDown(Key, Shift);
  } else {
    KeyUp(Key, Shift);
  }
  if (Key == 0) return true;
  Message.WParam = Key;
  return false;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(wchar_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_NCDESTROY: WMNCDestroy(Message); return;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_MOVE: WMMove(Message); return;
    case WM_MOUSELEAVE:
      if (FMouseControl != nullptr) {
        TControl* Left = FMouseControl;
        // Cleared before the notice, so the next mouse move counts as a fresh entry whatever the
        // handler does.
        FMouseControl = nullptr;
        Left->Perform(CM_MOUSELEAVE);
      }
      return;
    case WM_SETFOCUS:
      // The platform's procedure goes first, so that the form and the event handlers find its part
      // of the focus change done.
      DefaultHandler(Message);
      if (TCustomForm* Form = ParentForm(); Form != nullptr && Form != this) Form->FocusChanged(this);
      if ((ComponentState() & csDestroying) == 0) DoEnter();
      return;
    case WM_KILLFOCUS:
      DefaultHandler(Message);
      if ((ComponentState() & csDestroying) == 0) DoExit();
      return;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    // Standard controls report to their parent window. Handing the report back lets each control
    // deal with its own, as TTrackBar does with its scrolling.
    case WM_CTLCOLORLISTBOX: ReflectToChild(Message, reinterpret_cast<HWND>(Message.LParam)); return;
    case WM_NOTIFY: ReflectToChild(Message, reinterpret_cast<NMHDR*>(Message.LParam)->hwndFrom); return;
    case WM_MEASUREITEM:
      if (TMenuItem::MeasureOwnerDrawn(*reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam))) {
        Message.Result = TRUE;
        return;
      }
      TControl::Dispatch(Message);
      return;
    case WM_DRAWITEM:
      // Menus are asked first, because for a menu item hwndItem holds a menu handle and not a
      // window.
      if (TMenuItem::DrawOwnerDrawn(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam))) {
        Message.Result = TRUE;
        return;
      }
      ReflectToChild(Message, reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)->hwndItem);
      return;
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORLISTBOX: {
      const auto DC = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(Font().Color())));
      SetBkColor(DC, static_cast<COLORREF>(ColorToRGB(Color())));
      // The colours set on the DC serve the text; this brush fills the rest. The platform uses it
      // after the message returns, so it has to be the kept brush and not a temporary one.
      Message.Result = reinterpret_cast<LRESULT>(BackgroundBrush());
      return;
    }
    case CM_DIALOGKEY:
      // Offered to every child until one uses it.
      for (TControl* Child : std::vector<TControl*>(FControls)) {
        if (Child->Visible() && Child->Enabled() && Child->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) {
          Message.Result = 1;
          return;
        }
      }
      Message.Result = 0;
      return;
    default: TControl::Dispatch(Message);
  }
}

// Sends a report back to the control it came from, with CN_BASE added so that the control can tell
// it from a message of its own: WM_HSCROLL arrives as CN_HSCROLL. Child is null for menu commands
// and for a window's own scroll bars; those, and windows without a control, get default handling.
void TWinControl::ReflectToChild(TMessage& Message, HWND Child) {
  TWinControl* Control = Child != nullptr && Child != FHandle ? FindControl(Child) : nullptr;
  if (Control == nullptr) {
    DefaultHandler(Message);
    return;
  }
  Message.Result = Control->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::WMPaint(TMessage& Message) {
  const bool HasPainted = std::any_of(FControls.begin(), FControls.end(), [](TControl* Child) {
    return Child->Visible() && dynamic_cast<TGraphicControl*>(Child) != nullptr;
  });
  // Without painted children the platform's procedure can do the whole job. A DC in WParam means
  // the caller chose where to draw, so no paint session is opened.
  if (!HasPainted || Message.WParam != 0) {
    DefaultHandler(Message);
    if (HasPainted) PaintControls(reinterpret_cast<HDC>(Message.WParam));
    return;
  }
  const TWindowPaint Painting(FHandle);
  // The window's own content and the painted children share one DC, content first, so that the
  // children end up on top.
  TMessage PaintMessage{WM_PAINT, reinterpret_cast<WPARAM>(Painting.DC()), 0, 0};
  DefaultHandler(PaintMessage);
  PaintControls(Painting.DC());
}

void TWinControl::PaintControls(HDC DC) {
  RECT Clip;
  if (GetClipBox(DC, &Clip) == ERROR) return;
  for (TControl* Child : FControls) {
    auto* Painted = dynamic_cast<TGraphicControl*>(Child);
    if (Painted == nullptr || !Painted->Visible()) continue;
    const TRect Bounds = Painted->BoundsRect();
    RECT Area{Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom};
    RECT Overlap;
    if (!IntersectRect(&Overlap, &Area, &Clip)) continue;
    const int Saved = SaveDC(DC);
    // The clip comes before the origin, because Area is in the parent's coordinates. Once the
    // origin has moved, the child draws from 0, 0 at its own corner.
    IntersectClipRect(DC, Area.left, Area.top, Area.right, Area.bottom);
    SetViewportOrgEx(DC, Area.left, Area.top, nullptr);
    Painted->FCanvas.SetHandle(DC);
    // Through the control's window procedure, so that whoever took it over
    // can paint the control in its place.
    TMessage Painting{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
    // Canvas and DC are put back on failure too; otherwise the canvas would keep a DC it no longer
    // may use, and the DC this child's clip and origin.
    try {
      Painted->DeliverMessage(Painting);
    } catch (...) {
      Painted->FCanvas.SetHandle(nullptr);
      RestoreDC(DC, Saved);
      throw;
    }
    Painted->FCanvas.SetHandle(nullptr);
    RestoreDC(DC, Saved);
  }
}

// Made on first use and kept until ColorChanged drops it. FBrush keeps ownership, so callers must
// not delete the result.
HBRUSH TWinControl::BackgroundBrush() {
  if (FBrush == nullptr) FBrush.reset(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color()))));
  return static_cast<HBRUSH>(FBrush.get());
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  // A copied platform class erases its own background. Only plain windows are filled here, and the
  // result 1 says that it is done.
  if (FDefWndProc != DefWindowProcW) {
    DefaultHandler(Message);
    return;
  }
  RECT Client;
  GetClientRect(FHandle, &Client);
  FillRect(reinterpret_cast<HDC>(Message.WParam), &Client, BackgroundBrush());
  Message.Result = 1;
}

void TWinControl::WMSetCursor(TMessage& Message) {
  // Borders are left to the platform, and so are requests passed up from a child window, for which
  // WParam names that child.
  if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
    TCursor Cursor = Screen != nullptr ? Screen->Cursor() : crDefault;
    // A cursor set for the whole screen wins. Next comes the painted child under the pointer, then
    // this control; crDefault from them leaves the choice to the platform's procedure.
    if (Cursor == crDefault) {
      POINT P;
      GetCursorPos(&P);
      ::ScreenToClient(FHandle, &P);
      TControl* Child = ControlAtPos(TPoint{P.x, P.y});
      Cursor = Child != nullptr && dynamic_cast<TWinControl*>(Child) == nullptr ? Child->Cursor() : this->Cursor();
    }
    if (Cursor != crDefault && Screen != nullptr) {
      ::SetCursor(Screen->Cursors(Cursor));
      Message.Result = TRUE;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMContextMenu(TMessage& Message) {
  POINT Screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  TControl* Target = this;
  // The platform sends -1 in place of a position when the menu is asked for by key.
  if (Message.LParam == -1) {
    // From the keyboard: at the control's centre.
    Screen = POINT{Width() / 2, Height() / 2};
    ::ClientToScreen(FHandle, &Screen);
  } else {
    POINT Client = Screen;
    ::ScreenToClient(FHandle, &Client);
    TControl* Child = ControlAtPos(TPoint{Client.x, Client.y});
    // A painted child without a menu leaves Target at this control, whose own menu then opens.
    if (Child != nullptr && dynamic_cast<TWinControl*>(Child) == nullptr && Child->PopupMenu() != nullptr) {
      Target = Child;
    }
  }
  if (Target->PopupMenu() == nullptr) {
    // The platform passes the request on to the parent window.
    DefaultHandler(Message);
    return;
  }
  Target->PopupMenu()->SetPopupComponent(Target);
  Target->PopupMenu()->Popup(Screen.x, Screen.y);
  Message.Result = 0;
}

void TWinControl::WMNCDestroy(TMessage& Message) {
  // First, because DefaultHandler needs FHandle. This is the last message a window gets, also when
  // the platform destroys it along with its parent; after it the control has no window and can
  // make another.
  DefaultHandler(Message);
  RemovePropW(FHandle, ControlProperty);
  SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc));
  FHandle = nullptr;
  FMouseControl = nullptr;
  FCaptureControl = nullptr;
  --WindowCount;
}

void TWinControl::WMSize(TMessage& Message) {
  DefaultHandler(Message);
  // During BoundsChanged the fields are the source and the window follows, so nothing is read
  // back. At other times, as when the user drags the border, the window has changed first.
  if (!FSettingBounds) UpdateBoundsFromWindow();
  if (!Loading()) Realign();
}

void TWinControl::WMMove(TMessage& Message) {
  DefaultHandler(Message);
  if (!FSettingBounds) UpdateBoundsFromWindow();
}

void TWinControl::UpdateBoundsFromWindow() {
  RECT Window;
  GetWindowRect(FHandle, &Window);
  if ((GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD) != 0) {
    // GetWindowRect answers in screen coordinates, while Left and Top of a child count from its
    // parent's client area. Top-level windows keep the screen values.
    MapWindowPoints(nullptr, GetParent(FHandle), reinterpret_cast<POINT*>(&Window), 2);
  }
  // Written straight to the fields; SetBounds would try to move the window again.
  TControl::FLeft = Window.left;
  TControl::FTop = Window.top;
  TControl::FWidth = Window.right - Window.left;
  TControl::FHeight = Window.bottom - Window.top;
}

void TWinControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) {
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  TControl::FLeft = ALeft;
  TControl::FTop = ATop;
  TControl::FWidth = AWidth;
  TControl::FHeight = AHeight;
  // While loading, only the fields change; Loaded then applies them to the window and lays out the
  // children.
  if (Loading()) return;
  BoundsChanged();
  if (Parent() != nullptr) Parent()->Realign();
}

void TWinControl::BoundsChanged() {
  if (FHandle != nullptr) {
    FSettingBounds = true;
    SetWindowPos(FHandle, nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    FSettingBounds = false;
  }
  Realign();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  if (FHandle != nullptr) BoundsChanged();
  Realign();
}

TRect TWinControl::ClientRect() const {
  if (FHandle != nullptr) {
    RECT Client;
    GetClientRect(FHandle, &Client);
    return TRect{0, 0, Client.right, Client.bottom};
  }
  // Without a window: the bounds less the frame the window would have.
  TCreateParams Params{};
  const_cast<TWinControl*>(this)->CreateParams(Params);
  RECT Frame{0, 0, 0, 0};
  // An empty rectangle grows into the frame itself: with borders of 8 it runs from -8 to 8, so
  // FrameWidth is 16. A menu bar adds to the height.
  AdjustWindowRectEx(&Frame, Params.Style, HasMenuBar() ? TRUE : FALSE, Params.ExStyle);
  const auto FrameWidth = static_cast<std::int32_t>(Frame.right - Frame.left);
  const auto FrameHeight = static_cast<std::int32_t>(Frame.bottom - Frame.top);
  return TRect{0, 0, std::max(0, Width() - FrameWidth), std::max(0, Height() - FrameHeight)};
}

void TWinControl::Realign() {
  if (Loading() || (ComponentState() & csDestroying) != 0) return;
  AlignControls(ClientRect());
}

void TWinControl::AlignControls(TRect Rect) { AlignChildren(Rect); }

// Works in two passes: children without Align follow their anchors when the client size has
// changed, then aligned children take their edges. Returns the space left over. In a client area
// of 200 by 100, an alTop child 20 high and an alLeft child 50 wide leave {50, 20, 200, 100}.
TRect TWinControl::AlignChildren(TRect Rect) {
  const TSize Client{Rect.Right - Rect.Left, Rect.Bottom - Rect.Top};
  const TSize Old = FAlignedClient;
  // Stored before any child moves. SetBounds on a window child asks this parent to realign, and
  // that inner run must find no difference, or it would shift the children a second time.
  FAlignedClient = Client;
  // Before the first layout the old size is 0 by 0, and there is nothing to measure a change
  // against, so anchored children stay where they are.
  const std::int32_t DeltaX = Old.cx == 0 && Old.cy == 0 ? 0 : Client.cx - Old.cx;
  const std::int32_t DeltaY = Old.cx == 0 && Old.cy == 0 ? 0 : Client.cy - Old.cy;
  for (TControl* Child : std::vector<TControl*>(FControls)) {
    if (Child->Align() != alNone || (DeltaX == 0 && DeltaY == 0)) continue;
    const TAnchors Anchors = Child->Anchors();
    std::int32_t X = Child->Left(), Y = Child->Top(), W = Child->Width(), H = Child->Height();
    // Anchored on both sides a child stretches, on the right alone it moves. When the client grows
    // from 200 to 230, a child at 150 and 40 wide moves to 180 with akRight only, or becomes 70
    // wide with akLeft as well.
    if ((Anchors & AnchorBit(akRight)) != 0) {
      if ((Anchors & AnchorBit(akLeft)) != 0) {
        W += DeltaX;
      } else {
        X += DeltaX;
      }
    }
    if ((Anchors & AnchorBit(akBottom)) != 0) {
      if ((Anchors & AnchorBit(akTop)) != 0) {
        H += DeltaY;
      } else {
        Y += DeltaY;
      }
    }
    Child->SetBounds(X, Y, std::max(0, W), std::max(0, H));
  }
  // Aligned children take the edges in this order, each from what is left.
  for (const TAlign Side : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* Child : std::vector<TControl*>(FControls)) {
      if (Child->Align() != Side || !Child->Visible()) continue;
      const std::int32_t W = Child->Width(), H = Child->Height();
      TRect Place = Rect;
      // A child keeps its own height (or width) where the space left is too
      // small, as a parent that is not yet laid out is: it may reach past
      // the edge, and is placed right when the parent grows.
      switch (Side) {
        case alTop:
          Place.Bottom = Rect.Top + H;
          // With 30 left and a child 50 high, the child reaches to 50 but Rect.Top stops at 30, so
          // the space left is empty and not negative.
          Rect.Top = std::min(Rect.Bottom, Place.Bottom);
          break;
        case alBottom:
          Place.Top = Rect.Bottom - H;
          Rect.Bottom = std::max(Rect.Top, Place.Top);
          break;
        case alLeft:
          Place.Right = Rect.Left + W;
          Rect.Left = std::min(Rect.Right, Place.Right);
          break;
        case alRight:
          Place.Left = Rect.Right - W;
          Rect.Right = std::max(Rect.Left, Place.Left);
          break;
        // alClient children take nothing away from Rect, so several of them get the same place.
        default:
          Place.Right = std::max(Place.Left, Place.Right);
          Place.Bottom = std::max(Place.Top, Place.Bottom);
          break;
      }
      // Placed directly: the child's own SetBounds would ask for this alignment again.
      if (Child->BoundsRect() == Place) continue;
      // Before the fields change, so that the old area is redrawn; BoundsChanged then deals with
      // the new one.
      Child->Invalidate();
      Child->FLeft = Place.Left;
      Child->FTop = Place.Top;
      Child->FWidth = Place.Right - Place.Left;
      Child->FHeight = Place.Bottom - Place.Top;
      Child->BoundsChanged();
    }
  }
  return Rect;
}

void TWinControl::Invalidate() {
  // A csOpaque control covers its whole area itself, so erasing the background first would only
  // add flicker.
  if (FHandle != nullptr) InvalidateRect(FHandle, nullptr, (FControlStyle & csOpaque) == 0);
}

int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto& List = Parent()->FTabList;
  return static_cast<int>(std::find(List.begin(), List.end(), this) - List.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (Parent() == nullptr) return;
  auto& List = Parent()->FTabList;
  // Taken out first, so Value is the place in the finished list: in A, B, C, moving A to 1 gives
  // B, A, C. A value past the end puts it last.
  std::erase(List, this);
  const int Position = std::clamp(Value, 0, static_cast<int>(List.size()));
  List.insert(List.begin() + Position, this);
}

// Each child is followed at once by its own descendants, so tabbing goes through a container
// before it moves on to the next sibling.
std::vector<TWinControl*> TWinControl::GetTabOrderList() const {
  std::vector<TWinControl*> List;
  for (TWinControl* Child : FTabList) {
    List.push_back(Child);
    const std::vector<TWinControl*> Inner = Child->GetTabOrderList();
    List.insert(List.end(), Inner.begin(), Inner.end());
  }
  return List;
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const {
  const std::vector<TWinControl*> List = GetTabOrderList();
  const auto Count = static_cast<int>(List.size());
  if (Count == 0) return nullptr;
  int Index = static_cast<int>(std::find(List.begin(), List.end(), CurControl) - List.begin());
  // A control not in the list starts just outside it: the first step forward lands on index 0, the
  // first step back on the last one.
  if (Index == Count) Index = GoForward ? Count - 1 : 0;
  for (int Step = 0; Step < Count; ++Step) {
    Index = GoForward ? (Index + 1) % Count : (Index + Count - 1) % Count;
    TWinControl* Candidate = List[Index];
    // Back at the start after a full turn: nothing else can take the focus, and the result is
    // null.
    if (Candidate == CurControl) break;
    if ((!CheckTabStop || Candidate->TabStop()) && Candidate->CanFocus()) return Candidate;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* Next = FindNextControl(CurControl, GoForward, CheckTabStop)) Next->SetFocus();
}

bool TWinControl::Focused() const { return FHandle != nullptr && GetFocus() == FHandle; }

bool TWinControl::CanFocus() const {
  // A hidden or disabled parent rules out the controls inside it, so the whole chain is checked.
  for (const TControl* Control = this; Control != nullptr; Control = Control->Parent()) {
    if (!Control->Visible() || !Control->Enabled()) return false;
  }
  return ParentForm() != nullptr;
}

void TWinControl::SetFocus() {
  if (TCustomForm* Form = ParentForm(); Form != nullptr && Form != this) {
    Form->SetActiveControl(this);
    // A form that is not showing only remembers its active control; the platform focus is left
    // alone.
    if (!Form->HandleAllocated() || !IsWindowVisible(Form->Handle())) return;
  }
  ::SetFocus(Handle());
}

void TWinControl::FontChanged() {
  if (FHandle != nullptr) {
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
  }
  // Each child is told and decides for itself whether the parent's font concerns it.
  for (TControl* Child : std::vector<TControl*>(FControls)) Child->ParentFontChanged();
  Invalidate();
}

void TWinControl::ColorChanged() {
  // The kept brush still has the old colour; BackgroundBrush makes a new one when next asked.
  FBrush.reset();
  Invalidate();
  // Children showing this colour change with it.
  for (TControl* Child : FControls) {
    if (Child->ParentColor()) Child->ColorChanged();
  }
}

void TWinControl::VisibleChanged() {
  // SW_SHOWNA shows the window without activating it, so making a control visible does not take
  // the focus.
  if (FHandle != nullptr) ShowWindow(FHandle, Visible() ? SW_SHOWNA : SW_HIDE);
  TControl::VisibleChanged();
}

void TWinControl::EnabledChanged() {
  if (FHandle != nullptr) EnableWindow(FHandle, Enabled());
}

// Reading direction is an extended style that CreateParams sets, so the window is made anew to
// show it.
void TWinControl::BiDiModeChanged() { RecreateWnd(); }

void TWinControl::SetTextValue(const std::wstring& Value) {
  FText = Value;
  if (FHandle != nullptr) SetWindowTextW(FHandle, Value.c_str());
}

std::wstring TWinControl::GetText() const {
  if (FHandle == nullptr) return TControl::GetText();
  // One more than the length, for the closing null: a text of 5 needs 6. GetWindowTextW returns
  // the count without the null, and the resize cuts the string to that.
  std::wstring Text(static_cast<std::size_t>(GetWindowTextLengthW(FHandle)) + 1, L'\0');
  Text.resize(static_cast<std::size_t>(GetWindowTextW(FHandle, Text.data(), static_cast<int>(Text.size()))));
  return Text;
}
