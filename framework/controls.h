// The control tree: controls placed in a parent window, real windows that
// hold other controls, controls painted on their parent, and windows that
// paint themselves. Each window's messages reach its control's Dispatch by
// message number; what a control does not handle goes to the window class's
// own procedure.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "component.h"
#include "graphics.h"
#include "types.h"

// A window message as a control sees it; Result is what the window answers.
struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

// A procedure that handles a control's messages.
using TWndMethod = std::function<void(TMessage& Message)>;

// The framework's own notifications, in a range the platform leaves to
// applications. CN_ messages are notifications a parent passes back to the
// child window they concern (CN_BASE + the platform's message).
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_MOUSEENTER = CM_BASE + 1;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 2;
// Asks a control whether it takes a key that its form would otherwise use
// (Tab, Enter, Escape, arrows); WParam is the key. A result of 1 keeps it.
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 3;
// Sent to a form for a key its focused control left; a result of 1 means used.
constexpr UINT CM_DIALOGKEY = CM_BASE + 4;
// Posted by Release: the form frees itself once its own messages are handled.
constexpr UINT CM_RELEASE = CM_BASE + 5;
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : std::uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = std::uint8_t;
constexpr TAnchors AnchorBit(TAnchorKind Kind) { return static_cast<TAnchors>(1u << Kind); }
constexpr TAnchors DefaultAnchors = AnchorBit(akLeft) | AnchorBit(akTop);

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// The reading order of a control's text.
enum TBiDiMode : std::uint8_t { bdLeftToRight, bdRightToLeft };

enum TShiftStateFlag : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = std::uint8_t;
constexpr TShiftState ShiftBit(TShiftStateFlag Flag) { return static_cast<TShiftState>(1u << Flag); }
constexpr bool HasShift(TShiftState Shift, TShiftStateFlag Flag) { return (Shift & ShiftBit(Flag)) != 0; }
// The keys and buttons held, from the flags of a mouse message.
TShiftState MouseShiftState(WPARAM Keys);
// The keys held now, from the keyboard's state.
TShiftState KeyboardShiftState();

// What a control class is and does, as a set (bit mask).
enum TControlStyleFlag : std::uint32_t {
  csAcceptsControls = 1u << 0,
  csCaptureMouse = 1u << 1,
  csClickEvents = 1u << 2,
  csDoubleClicks = 1u << 3,
  csOpaque = 1u << 4,
  csReplicatable = 1u << 5,
  csNeedsBorderPaint = 1u << 6,
  csFramed = 1u << 7,
  csSetCaption = 1u << 8,
};
using TControlStyle = std::uint32_t;

// Mouse pointers: the platform's, at the framework's fixed negative numbers,
// and those an application loads into the screen's table at positive ones.
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// How a modal form ended: the platform's dialog command numbers.
using TModalResult = std::int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, std::int32_t X, std::int32_t Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, wchar_t& Key)>;

class TWinControl;
class TCustomForm;
class TPopupMenu;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  // Leaves the parent.
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  // Moves the control into another parent (nullptr: none), whose font it
  // takes while ParentFont is on.
  virtual void SetParent(TWinControl* AParent);

  std::int32_t Left() const { return FLeft; }
  std::int32_t Top() const { return FTop; }
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  void SetLeft(std::int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(std::int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(std::int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(std::int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Position in the parent's client area and size, in pixels. Moves the
  // window at once and lets the parent re-align its children, except while
  // loading, when only the values are kept (applied when the window is made).
  virtual void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);
  TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  virtual TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
  std::int32_t ClientWidth() const { return ClientRect().Right; }
  std::int32_t ClientHeight() const { return ClientRect().Bottom; }
  // Sizes the control so that its client area has the given size.
  void SetClientWidth(std::int32_t Value);
  void SetClientHeight(std::int32_t Value);
  TPoint ClientToScreen(TPoint Point) const;
  TPoint ScreenToClient(TPoint Point) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  // The parent's edges the control keeps its distance to when the parent is
  // resized; with both of an axis it stretches.
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value) { FAnchors = Value; }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible together with every parent up to a shown form.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  // On: the font follows the parent's. Changing the font turns it off.
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  // The parent's colour while ParentColor is on; setting one turns it off.
  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  // Shown when the user asks for the control's context menu.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  const std::wstring& Hint() const { return FHint; }
  void SetHint(const std::wstring& Value) { FHint = Value; }
  // Whether the hint shows; ParentShowHint makes it follow the parent's.
  bool ShowHint() const;
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value) { FParentShowHint = Value; }
  // Caption and Text are the same text: the window's for a window control.
  std::wstring Text() const { return GetText(); }
  void SetText(const std::wstring& Value) { SetTextValue(Value); }
  std::wstring Caption() const { return GetText(); }
  void SetCaption(const std::wstring& Value) { SetTextValue(Value); }

  // Right to left: the text reads from the right, and the parts of the
  // control placed by the reading order (a glyph before its caption, say)
  // change sides.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool UseRightToLeftReading() const { return FBiDiMode == bdRightToLeft; }
  // The text-drawing flag of the reading order: DT_RTLREADING or none.
  UINT DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }

  // Sends a message straight to the control's handling.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  // Where every message of the control goes first: WndProc until another
  // procedure takes its place, which then passes on what it leaves (to the
  // procedure it replaced). The procedure is called through a copy, so a
  // procedure may put back the one it replaced while it runs.
  const TWndMethod& WindowProc() const { return FWindowProc; }
  void SetWindowProc(TWndMethod Value) { FWindowProc = std::move(Value); }
  // Calls WindowProc with the message.
  void DeliverMessage(TMessage& Message) const;
  // The control's own handling; the default hands it to Dispatch.
  virtual void WndProc(TMessage& Message);
  // Calls the handler of the message's number, or DefaultHandler.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // Marks the control's area for painting, or paints it now (Repaint).
  virtual void Invalidate();
  void Repaint();
  void Update();
  // Raises the control above or below its siblings of the same kind.
  void BringToFront();
  void SendToBack();

  // The form the control is on (itself for a form), nullptr when none.
  TCustomForm* ParentForm() const;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  virtual void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y);
  // Called with the new font, colour or enabled state in place.
  virtual void FontChanged();
  virtual void ColorChanged() { Invalidate(); }
  virtual void EnabledChanged() { Invalidate(); }
  virtual void BiDiModeChanged() { Invalidate(); }
  virtual void VisibleChanged();
  virtual std::wstring GetText() const { return FText; }
  virtual void SetTextValue(const std::wstring& Value);
  // Where a window control's own window goes after a bounds change.
  virtual void BoundsChanged() { Invalidate(); }
  bool Loading() const { return (ComponentState() & csLoading) != 0; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;

 private:
  friend class TWinControl;
  void HandleMouse(TMessage& Message);
  void ParentFontChanged();

  TWinControl* FParent = nullptr;
  std::int32_t FLeft = 0;
  std::int32_t FTop = 0;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = DefaultAnchors;
  bool FVisible = true;
  bool FEnabled = true;
  bool FParentFont = true;
  bool FParentColor = false;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TBiDiMode FBiDiMode = bdLeftToRight;
  // Set while the font copies the parent's, so the copy keeps ParentFont on.
  bool FTakingParentFont = false;
  // The left button went down on this control; its release there is a click.
  bool FClicking = false;
  TFont FFont;
  TColor FColor = clWindow;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  std::wstring FHint;
  std::wstring FText;
  TWndMethod FWindowProc;
};

// Parameters of the window a control makes: the window class (standard or
// the framework's own), styles, text, bounds and parent window.
struct TCreateParams {
  std::wstring Caption;
  DWORD Style;
  DWORD ExStyle;
  std::int32_t X;
  std::int32_t Y;
  std::int32_t Width;
  std::int32_t Height;
  HWND WndParent;
  // The class registered for the control; a control that is a standard
  // window names that class in SubClassOf and its own class copies it.
  std::wstring WinClassName;
  std::wstring SubClassOf;
  UINT ClassStyle;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  // Destroys the window and its children's; the children leave it.
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const { return FControls.at(Index); }
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // The child (window or painted) at a client point, nullptr when none;
  // hidden ones count only with AllowHidden.
  TControl* ControlAtPos(TPoint Point, bool AllowHidden = false) const;

  // The window, made (with the parents' windows) on first use.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  // Destroys the window; it is made again when next needed.
  void RecreateWnd();

  // Position in the parent's tab order; -1 when there is no parent.
  int TabOrder() const;
  void SetTabOrder(int Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  // The window controls of this one in tab order, children before theirs.
  std::vector<TWinControl*> GetTabOrderList() const;
  // The next (or previous) control after CurControl that can take the focus,
  // wrapping round; nullptr when none.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const;
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  bool Focused() const;
  bool CanFocus() const;
  virtual void SetFocus();

  void Invalidate() override;
  // Re-applies Align and Anchors to the children, as after a resize.
  void Realign();
  TRect ClientRect() const override;

  void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) override;
  void DefaultHandler(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Windows of the framework alive now, for leak checks.
  static int AllocatedWindowCount();
  // The control whose window is Window, nullptr when it is none of ours.
  static TWinControl* FindControl(HWND Window);

 protected:
  virtual void CreateParams(TCreateParams& Params);
  // Whether the window carries a menu bar, which its frame then holds too.
  virtual bool HasMenuBar() const { return false; }
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // Makes the window of the registered class that Params name, answering
  // it; the window binds itself to the control with its first message.
  virtual HWND CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWindowHandle();
  // The window is made and its children's are.
  virtual void CreateHandle();
  void DestroyHandle();
  // Gives the window the control's font and text once it exists.
  virtual void InitializeWindow();
  // Places the aligned children in Rect, each in what those before it left;
  // the others follow their anchors when the client area changed size.
  virtual void AlignControls(TRect Rect);
  // AlignControls' work; answers the part of Rect the aligned children left.
  TRect AlignChildren(TRect Rect);
  virtual void KeyDown(WORD& Key, TShiftState Shift);
  virtual void KeyUp(WORD& Key, TShiftState Shift);
  virtual void KeyPress(wchar_t& Key);
  virtual void DoEnter();
  virtual void DoExit();
  void FontChanged() override;
  void ColorChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  // The window is made again in the new reading order.
  void BiDiModeChanged() override;
  void SetTextValue(const std::wstring& Value) override;
  std::wstring GetText() const override;
  void BoundsChanged() override;
  void Loaded() override;
  // Paints the painted children that meet the update region, each with its
  // origin at its top-left corner.
  void PaintControls(HDC DC);
  // The brush the window's background is erased with (the control's colour).
  HBRUSH BackgroundBrush();

 private:
  friend class TControl;
  static LRESULT CALLBACK InitialWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
  static LRESULT CALLBACK StandardWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
  void Bind(HWND Window);
  void UpdateBoundsFromWindow();
  bool HandleKey(TMessage& Message);
  void ForwardMouse(TMessage& Message);
  void WMPaint(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  void WMNCDestroy(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMMove(TMessage& Message);
  void ReflectToChild(TMessage& Message, HWND Child);

  HWND FHandle = nullptr;
  WNDPROC FDefWndProc = nullptr;
  std::vector<TControl*> FControls;
  // The window controls among the children, in tab order.
  std::vector<TWinControl*> FTabList;
  bool FTabStop = false;
  // Set while the framework itself moves the window, so WM_MOVE and WM_SIZE
  // do not write back the bounds it is setting.
  bool FSettingBounds = false;
  // The client size the children were last aligned to.
  TSize FAlignedClient{0, 0};
  // The painted child the mouse is over, for enter and leave.
  TControl* FMouseControl = nullptr;
  TControl* FCaptureControl = nullptr;
  std::unique_ptr<std::remove_pointer_t<HBRUSH>, decltype(&DeleteObject)> FBrush{nullptr, &DeleteObject};
};

// A control without a window, painted on its parent's through Canvas.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);

  // Valid while the parent paints the control: drawn on the parent's
  // painting context with the origin at the control's top-left corner.
  TCanvas& Canvas() { return FCanvas; }
  // WM_PAINT, which the parent sends with its painting context in WParam
  // while Canvas draws on it, paints the control.
  void Dispatch(TMessage& Message) override;

 protected:
  friend class TWinControl;
  virtual void Paint() {}

 private:
  TCanvas FCanvas{nullptr};
};

// A window that paints itself in Paint with its Canvas. Its window keeps
// one device context of its own, so that the canvas can draw on the window
// at any time, within painting or outside it.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;

  TCanvas& Canvas();
  void Dispatch(TMessage& Message) override;

 protected:
  virtual void Paint() {}
  void CreateParams(TCreateParams& Params) override;
  void DestroyWnd() override;

 private:
  void WMPaint(TMessage& Message);

  TCanvas FCanvas{nullptr};
};
