// Forms: top-level windows that hold controls, shown modelessly or modally.
#pragma once

#include "controls.h"

class TMainMenu;

// The frame of a form; a control's border (bsNone, bsSingle) uses the first two.
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

enum TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = std::uint8_t;
constexpr TBorderIcons BorderIconBit(TBorderIcon Icon) { return static_cast<TBorderIcons>(1u << Icon); }

// Where a form appears when first shown: as placed, centred on the primary
// screen, on the whole desktop, or on the main form.
enum TPosition : std::uint8_t { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };

// What closing does: nothing, hide, free the form, or minimise it.
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

// The smallest size the user can give a form; 0 leaves a side unbounded.
struct TSizeConstraints {
  std::int32_t MinWidth = 0;
  std::int32_t MinHeight = 0;
};

// A form's part in the platform's multiple-document interface: an ordinary
// form, a child shown inside the main form's client window, or that main
// form, a frame whose client window holds the children.
enum TFormStyle : std::uint8_t { fsNormal, fsMDIChild, fsMDIForm };

enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };

// How Tile lays out an MDI frame's children: one above the other, or side by side.
enum TTileMode : std::uint8_t { tbHorizontal, tbVertical };

// While a modal window runs the rest of the program takes no input: from
// construction the visible, enabled top-level windows of the calling thread
// but Except are disabled, until Enable (or destruction) enables those that
// still exist.
class TDisabledTaskWindows {
 public:
  explicit TDisabledTaskWindows(HWND Except);
  ~TDisabledTaskWindows() { Enable(); }
  TDisabledTaskWindows(const TDisabledTaskWindows&) = delete;
  TDisabledTaskWindows& operator=(const TDisabledTaskWindows&) = delete;
  void Enable();

 private:
  static BOOL CALLBACK Disable(HWND Window, LPARAM Data);

  HWND FExcept;
  std::vector<HWND> FWindows;
};

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TCustomControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  // The form sees keys before its focused control does.
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  // The control that has (or gets, when the form is shown) the focus.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  TModalResult ModalResult() const { return FModalResult; }
  // A modal form's loop ends once this is not mrNone.
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Modal() const { return FModal; }
  // The help file that help requests use, in place of the application's,
  // while this form is active.
  const std::wstring& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const std::wstring& Value) { FHelpFile = Value; }
  // The menu bar; its menu's choices reach their items through the form.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  // Shows the menu's current items in the bar.
  void UpdateMenu();
  // Whether the key is a shortcut of the menu bar's items; that item is clicked.
  bool IsShortCut(WORD Key, TShiftState Shift);
  // The form's own icon, in place of the program's; the caller keeps it
  // alive while the form shows it. nullptr: the program's.
  HICON Icon() const { return FIcon; }
  void SetIcon(HICON Value);
  const TSizeConstraints& Constraints() const { return FConstraints; }
  // A form smaller than the new minimum grows to it.
  void SetConstraints(const TSizeConstraints& Value);

  TFormStyle FormStyle() const { return FFormStyle; }
  // Set before the form's window exists; raises once it does. An MDI child
  // is made inside the client window of the application's main form, which
  // must be an MDI frame by then.
  void SetFormStyle(TFormStyle Value);
  // An MDI frame's client window, which holds its children and fills the
  // client area that its aligned controls leave; nullptr for other forms
  // and while the frame has no window.
  HWND ClientHandle() const { return FClientHandle; }
  // The children in the client window, in the platform's order: the active
  // (topmost) one first.
  int MDIChildCount() const;
  TCustomForm* MDIChildren(int Index) const;
  TCustomForm* ActiveMDIChild() const;
  // The platform's arrangements of the children.
  void Cascade();
  void Tile();
  TTileMode TileMode() const { return FTileMode; }
  void SetTileMode(TTileMode Value) { FTileMode = Value; }
  // The window's state while it has one (an MDI child is maximized and
  // restored by its client window); kept for the first showing before.
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);

  // Shows the form and brings it to the front (an MDI child: makes it the
  // active child).
  void Show();
  // Shows the form with every other window of the program disabled, runs
  // the message loop until ModalResult is set (Close sets mrCancel) and
  // hides the form again; answers ModalResult.
  TModalResult ShowModal();
  // Asks OnCloseQuery, then does what OnClose decides: a modal form ends
  // with mrCancel, a main form ends the program. OnClose is offered caHide,
  // and caFree for the main form and MDI children.
  void Close();
  bool CloseQuery();
  // Frees the form once the messages already queued for it are handled.
  void Release();

  // The focused control moves.
  void FocusChanged(TWinControl* Control);
  void Dispatch(TMessage& Message) override;
  // MDI frames and children leave what they do not handle to the platform's
  // frame and child procedures.
  void DefaultHandler(TMessage& Message) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnDestroy;

 protected:
  void CreateParams(TCreateParams& Params) override;
  // A child window carries no menu bar.
  bool HasMenuBar() const override { return FMenu != nullptr && FFormStyle != fsMDIChild; }
  void InitializeWindow() override;
  void CreateWnd() override;
  void DestroyWnd() override;
  HWND CreateWindowHandle(const TCreateParams& Params) override;
  void DestroyWindowHandle() override;
  void AlignControls(TRect Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void VisibleChanged() override;
  // Fires OnCreate once the form's layout is complete.
  void Loaded() override;

 private:
  void PlaceOnFirstShow();
  // Ends a modal showing unless OnCloseQuery or OnClose keep the form open.
  void CloseModal();
  void WMClose(TMessage& Message);
  void CMDialogKey(TMessage& Message);
  void WMGetMinMaxInfo(TMessage& Message);
  // Gives the window the form's icon, else the program's.
  void ShowIcon();

  void CreateClientWindow();
  // Puts the window into WindowState.
  void ApplyWindowState();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = BorderIconBit(biSystemMenu) | BorderIconBit(biMinimize) | BorderIconBit(biMaximize);
  TPosition FPosition = poDesigned;
  bool FKeyPreview = false;
  bool FModal = false;
  bool FPlaced = false;
  TWinControl* FActiveControl = nullptr;
  TMainMenu* FMenu = nullptr;
  TSizeConstraints FConstraints;
  HICON FIcon = nullptr;

  TFormStyle FFormStyle = fsNormal;
  TTileMode FTileMode = tbHorizontal;
  TWindowState FWindowState = wsNormal;
  HWND FClientHandle = nullptr;
  TModalResult FModalResult = mrNone;
  std::wstring FHelpFile;
};

// A form whose layout is built by code in its constructor, between
// BeginLoading and EndLoading (EndLoading then fires OnCreate).
class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// A container placed on a form as one piece: the components made on it have
// it as their owner and go with it, as a form's go with the form.
class TFrame : public TWinControl {
 public:
  explicit TFrame(TComponent* AOwner);

 protected:
  void CreateParams(TCreateParams& Params) override;
};
