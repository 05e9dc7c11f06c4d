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

  // Shows the form and brings it to the front.
  void Show();
  // Shows the form with every other window of the program disabled, runs
  // the message loop until ModalResult is set (Close sets mrCancel) and
  // hides the form again; answers ModalResult.
  TModalResult ShowModal();
  // Asks OnCloseQuery, then does what OnClose decides: a modal form ends
  // with mrCancel, a main form ends the program.
  void Close();
  bool CloseQuery();
  // Frees the form once the messages already queued for it are handled.
  void Release();

  // The focused control moves.
  void FocusChanged(TWinControl* Control);
  void Dispatch(TMessage& Message) override;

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
  bool HasMenuBar() const override { return FMenu != nullptr; }
  void InitializeWindow() override;
  void DestroyWnd() override;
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
  TModalResult FModalResult = mrNone;
  std::wstring FHelpFile;
};

// A form whose layout is built by code in its constructor, between
// BeginLoading and EndLoading (EndLoading then fires OnCreate).
class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};
