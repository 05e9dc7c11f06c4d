/*
 * Wraps the Windows toolbar control and its buttons, which are plain components without windows of
 * their own. The bar's FButtons list is the lasting record: UpdateButtons empties the native bar
 * and fills it again from that list, after most property changes and each time the window is
 * created. Messages travel the other way, with Dispatch matching the native command number to a
 * button and then clicking it, opening its menu, showing its hint or letting a handler draw it.
 * Bar and buttons point at each other, so each clears the other's pointer when destroyed.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>

#include "application.h"
#include "comctrls.h"
#include "menus.h"

namespace {

// Numbers start at 1 and are shared by all bars, so a button keeps its command when it moves to
// another one.
int NextButtonCommand() {
  static int Last = 0;
  return ++Last;
}

}  // namespace

TToolButton::TToolButton(TComponent* AOwner) : TComponent(AOwner), FCommand(NextButtonCommand()) {}

TToolButton::~TToolButton() {
  // The button leaves its menu item and its bar here, so that neither keeps a pointer to it;
  // leaving the bar also rebuilds the native buttons without it.
  MarkDestroying();
  SetMenuItem(nullptr);
  SetToolBar(nullptr);
}

void TToolButton::SetToolBar(TToolBar* Value) {
  if (Value == FToolBar) return;
  if (FToolBar != nullptr) {
    // The old bar is left before the new one is joined, so a button is in one list at most. It
    // joins at the end, which makes the order of these calls the order on screen.
    std::erase(FToolBar->FButtons, this);
    FToolBar->UpdateButtons();
  }
  FToolBar = Value;
  if (Value != nullptr) {
    Value->FButtons.push_back(this);
    Value->UpdateButtons();
  }
}

// Rebuilds the whole native bar, as style, picture and caption are handed over when a button is
// added. SetEnabled and SetDown send a single message instead.
void TToolButton::Changed() {
  if (FToolBar != nullptr) FToolBar->UpdateButtons();
}

void TToolButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  Changed();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  FStyle = Value;
  Changed();
}

void TToolButton::SetCaption(const std::wstring& Value) {
  FCaption = Value;
  Changed();
}

void TToolButton::SetGrouped(bool Value) {
  FGrouped = Value;
  Changed();
}

void TToolButton::SetAutoSize(bool Value) {
  FAutoSize = Value;
  Changed();
}

// Caption and enabled state are copied once, at this call. Clearing the item leaves both as they
// were and only ends the notification.
void TToolButton::SetMenuItem(TMenuItem* Value) {
  if (Value == FMenuItem) return;
  if (FMenuItem != nullptr) FMenuItem->RemoveFreeNotification(this);
  FMenuItem = Value;
  if (Value == nullptr) return;
  Value->FreeNotification(this);
  FCaption = Value->Caption();
  FEnabled = Value->Enabled();
  Changed();
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The item is being freed, so the pointer is dropped directly, without calling back into it.
  if (Operation == opRemove && AComponent == FMenuItem) FMenuItem = nullptr;
}

void TToolButton::SetEnabled(bool Value) {
  FEnabled = Value;
  // Without a window the stored value is enough, since UpdateButtons passes it on when the window
  // is made.
  if (FToolBar != nullptr && FToolBar->HandleAllocated()) {
    SendMessageW(FToolBar->Handle(), TB_ENABLEBUTTON, static_cast<WPARAM>(FCommand), Value);
  }
}

void TToolButton::SetDown(bool Value) {
  FDown = Value;
  if (FToolBar != nullptr && FToolBar->HandleAllocated()) {
    SendMessageW(FToolBar->Handle(), TB_CHECKBUTTON, static_cast<WPARAM>(FCommand), Value);
  }
}

TRect TToolButton::BoundsRect() const {
  RECT Item{0, 0, 0, 0};
  if (FToolBar != nullptr && FToolBar->HandleAllocated()) {
    // TB_GETRECT looks the button up by command, unlike TB_GETITEMRECT, which takes an index. The
    // rectangle stays all zero when there is no window.
    SendMessageW(FToolBar->Handle(), TB_GETRECT, static_cast<WPARAM>(FCommand), reinterpret_cast<LPARAM>(&Item));
  }
  return {Item.left, Item.top, Item.right, Item.bottom};
}

// A menu item with entries below it opens as a menu, and one without is clicked itself. OnClick
// follows in both cases, and also when there is no menu item.
void TToolButton::Click() {
  if (!FEnabled) return;
  if (FMenuItem != nullptr) {
    if (FMenuItem->Count() > 0 && FToolBar != nullptr) {
      FToolBar->DropDownMenuItem(*this);
    } else {
      FMenuItem->Click();
    }
  }
  if (OnClick) OnClick(this);
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csAcceptsControls | csDoubleClicks;
  SetParentColor(true);
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

TToolBar::~TToolBar() {
  MarkDestroying();
  // Buttons may outlive the bar. With the pointer cleared, their own destructors do not touch its
  // list.
  for (TToolButton* Button : FButtons) Button->FToolBar = nullptr;
}

void TToolBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TToolBar";
  Params.SubClassOf = TOOLBARCLASSNAMEW;
  // The CCS flags stop the control from placing and sizing itself, which is left to the alignment
  // code and AdjustHeight. The optional styles are read only here, so changing one needs a new
  // window.
  Params.Style |= TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | (FFlat ? TBSTYLE_FLAT : 0) |
                  (FList ? TBSTYLE_LIST : 0) | (FTransparent ? TBSTYLE_TRANSPARENT : 0) |
                  (FWrapable ? TBSTYLE_WRAPABLE : 0);
}

void TToolBar::InitializeWindow() {
  TWinControl::InitializeWindow();
  // The control must know the structure's size before any button is added, so this precedes
  // UpdateButtons.
  SendMessageW(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(Handle(), TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  UpdateButtons();
}

void TToolBar::SetImages(TImageList* Value) {
  FImages = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  UpdateButtons();
}

void TToolBar::SetHotImages(TImageList* Value) {
  FHotImages = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  UpdateButtons();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // One list may serve as both normal and hot images, so both fields are tested and cleared
  // separately. The update then takes the freed list's handle out of the window.
  if (Operation != opRemove || (AComponent != FImages && AComponent != FHotImages)) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FHotImages) FHotImages = nullptr;
  UpdateButtons();
}

void TToolBar::SetButtonSize(std::int32_t AWidth, std::int32_t AHeight) {
  FButtonWidth = AWidth;
  FButtonHeight = AHeight;
  UpdateButtons();
}

void TToolBar::SetWindowStyleFlag(bool& Flag, bool Value) {
  if (Value == Flag) return;
  // The flag is stored first because recreating the window reads it in CreateParams.
  Flag = Value;
  RecreateWnd();
}

void TToolBar::SetFlat(bool Value) { SetWindowStyleFlag(FFlat, Value); }
void TToolBar::SetList(bool Value) { SetWindowStyleFlag(FList, Value); }
void TToolBar::SetTransparent(bool Value) { SetWindowStyleFlag(FTransparent, Value); }
void TToolBar::SetWrapable(bool Value) { SetWindowStyleFlag(FWrapable, Value); }

void TToolBar::SetShowCaptions(bool Value) {
  FShowCaptions = Value;
  UpdateButtons();
}

void TToolBar::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustHeight();
}

void TToolBar::SetImageLists() {
  const HWND Window = Handle();
  // A null handle removes a list set earlier.
  SendMessageW(Window, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(FImages != nullptr ? FImages->Handle() : nullptr));
  SendMessageW(Window, TB_SETHOTIMAGELIST, 0,
               reinterpret_cast<LPARAM>(FHotImages != nullptr ? FHotImages->Handle() : nullptr));
  if (FImages != nullptr) {
    SendMessageW(Window, TB_SETBITMAPSIZE, 0, MAKELPARAM(FImages->Width(), FImages->Height()));
  } else if (FShowCaptions) {
    // Captions alone: no room kept for pictures.
    SendMessageW(Window, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  }
}

// Does nothing before the window exists or during destruction. Pictures are set before the buttons
// are added; height and child positions come last because they depend on where the buttons end up.
void TToolBar::UpdateButtons() {
  if (!HandleAllocated() || (ComponentState() & csDestroying) != 0) return;
  const HWND Window = Handle();
  while (SendMessageW(Window, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(Window, TB_DELETEBUTTON, 0, 0);
  SetImageLists();
  std::vector<TBBUTTON> Buttons;
  for (const TToolButton* Button : FButtons) {
    TBBUTTON Item{};
    // For a separator this field is a width, not a picture index.
    Item.iBitmap = Button->FStyle == tbsSeparator ? 0 : Button->FImageIndex;
    Item.idCommand = Button->FCommand;
    Item.fsState = static_cast<BYTE>((Button->FEnabled ? TBSTATE_ENABLED : 0) | (Button->FDown ? TBSTATE_CHECKED : 0));
    BYTE Style = Button->FStyle == tbsSeparator  ? BTNS_SEP
                 : Button->FStyle == tbsCheck    ? BTNS_CHECK
                 : Button->FStyle == tbsDropDown ? BTNS_DROPDOWN
                                                 : BTNS_BUTTON;
    // Group is added to the base style: a grouped check button gets BTNS_CHECK with BTNS_GROUP,
    // and the control then keeps one button of the group down.
    if (Button->FGrouped) Style |= BTNS_GROUP;
    if (Button->FAutoSize) Style |= BTNS_AUTOSIZE;
    Item.fsStyle = Style;
    // The bar copies the caption.
    Item.iString =
        FShowCaptions && Button->FStyle != tbsSeparator ? reinterpret_cast<INT_PTR>(Button->FCaption.c_str()) : -1;
    Buttons.push_back(Item);
  }
  if (!Buttons.empty()) {
    SendMessageW(Window, TB_ADDBUTTONSW, Buttons.size(), reinterpret_cast<LPARAM>(Buttons.data()));
  }
  SendMessageW(Window, TB_SETBUTTONSIZE, 0, MAKELPARAM(FButtonWidth, FButtonHeight));
  AdjustHeight();
  // The controls after the buttons move with the buttons' end.
  Realign();
}

// Measures the last button only, so on a wrapped bar this is the right end of the last row.
// Returns 0 with no window or no buttons.
std::int32_t TToolBar::ButtonsRight() {
  if (!HandleAllocated()) return 0;
  const auto Count = static_cast<WPARAM>(SendMessageW(Handle(), TB_BUTTONCOUNT, 0, 0));
  RECT Item{0, 0, 0, 0};
  if (Count == 0 || SendMessageW(Handle(), TB_GETITEMRECT, Count - 1, reinterpret_cast<LPARAM>(&Item)) == 0) return 0;
  return Item.right;
}

std::int32_t TToolBar::ButtonsBottom() {
  std::int32_t Bottom = 0;
  // Takes the largest bottom, so rows ending at 24 and 48 give 48.
  for (const TToolButton* Button : FButtons) Bottom = std::max(Bottom, Button->BoundsRect().Bottom);
  return Bottom;
}

void TToolBar::AdjustHeight() {
  if (!FAutoSize || !HandleAllocated() || FButtons.empty()) return;
  const std::int32_t Bottom = ButtonsBottom();
  // An unchanged height leaves the bounds alone, so repeated layout passes settle.
  if (Bottom > 0 && Bottom != Height()) SetBounds(Left(), Top(), Width(), Bottom);
}

void TToolBar::AlignControls(TRect Rect) {
  TWinControl::AlignControls(Rect);
  // Resizing the bar or moving a child can lead back here; such a nested call stops after the
  // inherited alignment.
  if (FPlacingControls) return;
  FPlacingControls = true;
  // A new width may wrap the buttons into another number of rows, which
  // the platform lays out anew when asked to.
  if (FWrapable && HandleAllocated()) SendMessageW(Handle(), TB_AUTOSIZE, 0, 0);
  AdjustHeight();
  std::int32_t X = ButtonsRight();
  for (int Index = 0; Index < ControlCount(); ++Index) {
    TControl* Child = Controls(Index);
    // Aligned children were placed by the inherited call, and hidden ones take no room.
    if (Child->Align() != alNone || !Child->Visible()) continue;
    // Children follow the buttons from left to right, centred in height: with Rect from 0 to 29, a
    // child 21 high is placed at 4.
    Child->SetBounds(X, Rect.Top + (Rect.Bottom - Rect.Top - Child->Height()) / 2, Child->Width(), Child->Height());
    X += Child->Width();
  }
  FPlacingControls = false;
}

TToolButton* TToolBar::FindButton(int Command) const {
  const auto Found = std::find_if(FButtons.begin(), FButtons.end(),
                                  [Command](const TToolButton* Button) { return Button->FCommand == Command; });
  return Found != FButtons.end() ? *Found : nullptr;
}

// The button must have a menu item, which both callers check. Press holds the command by value, so
// releasing does not read the button again after the menu, whose handlers may have freed it.
void TToolBar::DropDownMenuItem(TToolButton& Button) {
  const TRect Bounds = Button.BoundsRect();
  const TPoint Below = ClientToScreen({Bounds.Left, Bounds.Bottom});
  // The button stays pressed while its menu is down, as on a menu bar.
  const auto Press = [this, Command = static_cast<WPARAM>(Button.FCommand)](BOOL Down) {
    if (HandleAllocated()) SendMessageW(Handle(), TB_PRESSBUTTON, Command, Down);
  };
  Press(TRUE);
  try {
    // The menu opens at the button's lower left corner, in screen coordinates.
    Button.FMenuItem->PopupItems(Handle(), Below.X, Below.Y);
  } catch (...) {
    Press(FALSE);
    throw;
  }
  Press(FALSE);
}

void TToolBar::CustomDraw(TMessage& Message) {
  auto& Draw = *reinterpret_cast<NMTBCUSTOMDRAW*>(Message.LParam);
  if (Draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
    // Asking for item notifications only when a handler is assigned spares the control one message
    // per button otherwise.
    Message.Result = OnCustomDrawButton ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    return;
  }
  Message.Result = CDRF_DODEFAULT;
  if (Draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT || !OnCustomDrawButton) return;
  TToolButton* Button = FindButton(static_cast<int>(Draw.nmcd.dwItemSpec));
  if (Button == nullptr) return;
  const UINT Item = Draw.nmcd.uItemState;
  TCustomDrawState State = 0;
  // Translates the platform's state bits one by one: CDIS_SELECTED with CDIS_HOT yields
  // cdsSelected and cdsHot together.
  const std::pair<UINT, TCustomDrawStateFlag> Flags[] = {
      {CDIS_SELECTED, cdsSelected}, {CDIS_GRAYED, cdsGrayed}, {CDIS_DISABLED, cdsDisabled},
      {CDIS_CHECKED, cdsChecked},   {CDIS_FOCUS, cdsFocused}, {CDIS_DEFAULT, cdsDefault},
      {CDIS_HOT, cdsHot},           {CDIS_MARKED, cdsMarked}, {CDIS_INDETERMINATE, cdsIndeterminate}};
  for (const auto& [Bit, Flag] : Flags) {
    if ((Item & Bit) != 0) State |= CustomDrawBit(Flag);
  }
  bool DefaultDraw = true;
  // The canvas borrows the control's device context for the handler. On both ways out it lets go
  // of the handle first, and then the saved state is restored, so the handler's pens, fonts and
  // colours do not leak into the control's own drawing.
  const int Saved = SaveDC(Draw.nmcd.hdc);
  FCanvas.SetHandle(Draw.nmcd.hdc);
  try {
    OnCustomDrawButton(this, Button, State, DefaultDraw);
  } catch (...) {
    FCanvas.SetHandle(nullptr);
    RestoreDC(Draw.nmcd.hdc, Saved);
    throw;
  }
  FCanvas.SetHandle(nullptr);
  RestoreDC(Draw.nmcd.hdc, Saved);
  if (!DefaultDraw) Message.Result = CDRF_SKIPDEFAULT;
}

void TToolBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (TToolButton* Button = FindButton(static_cast<int>(LOWORD(Message.WParam)))) {
      if (Button->FStyle == tbsCheck) {
        // The control has already toggled the button, so its state is read back before Click and
        // OnClick sees the new FDown.
        Button->FDown = SendMessageW(Handle(), TB_ISBUTTONCHECKED, static_cast<WPARAM>(Button->FCommand), 0) != 0;
      }
      Button->Click();
    }
    return;
  }
  if (Message.Msg == CN_NOTIFY) {
    const auto& Header = *reinterpret_cast<NMHDR*>(Message.LParam);
    if (Header.code == NM_CUSTOMDRAW) {
      CustomDraw(Message);
    } else if (Header.code == TBN_GETINFOTIPW) {
      auto* Tip = reinterpret_cast<NMTBGETINFOTIPW*>(Message.LParam);
      if (TToolButton* Button = FindButton(Tip->iItem); Button != nullptr && Tip->cchTextMax > 0) {
        const std::wstring Hint = GetShortHint(Button->FHint);
        // Cuts the hint to the tip's buffer and always ends it with a null: a cchTextMax of 80
        // leaves room for 79 characters.
        lstrcpynW(Tip->pszText, Hint.c_str(), Tip->cchTextMax);
      }
    } else if (Header.code == TBN_DROPDOWN) {
      // The arrow of a drop-down button: the button's menu item, when it has one.
      const auto& Down = *reinterpret_cast<NMTOOLBARW*>(Message.LParam);
      if (TToolButton* Button = FindButton(Down.iItem);
          Button != nullptr && Button->FMenuItem != nullptr && Button->FMenuItem->Count() > 0) {
        DropDownMenuItem(*Button);
      }
      Message.Result = TBDDRET_DEFAULT;
    }
    return;
  }
  if (Message.Msg == WM_ERASEBKGND && !FTransparent) {
    // The bar's own colour around its buttons; a transparent bar leaves the
    // platform to show its parent there.
    RECT Client;
    GetClientRect(Handle(), &Client);
    FillRect(reinterpret_cast<HDC>(Message.WParam), &Client, BackgroundBrush());
    // Tells Windows that the background has been erased.
    Message.Result = 1;
    return;
  }
  TWinControl::Dispatch(Message);
}
