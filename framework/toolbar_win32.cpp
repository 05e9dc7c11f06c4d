#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>

#include "application.h"
#include "comctrls.h"

namespace {

int NextButtonCommand() {
  static int Last = 0;
  return ++Last;
}

}  // namespace

TToolButton::TToolButton(TComponent* AOwner) : TComponent(AOwner), FCommand(NextButtonCommand()) {}

TToolButton::~TToolButton() {
  MarkDestroying();
  SetToolBar(nullptr);
}

void TToolButton::SetToolBar(TToolBar* Value) {
  if (Value == FToolBar) return;
  if (FToolBar != nullptr) {
    std::erase(FToolBar->FButtons, this);
    FToolBar->UpdateButtons();
  }
  FToolBar = Value;
  if (Value != nullptr) {
    Value->FButtons.push_back(this);
    Value->UpdateButtons();
  }
}

void TToolButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  if (FToolBar != nullptr) FToolBar->UpdateButtons();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  FStyle = Value;
  if (FToolBar != nullptr) FToolBar->UpdateButtons();
}

void TToolButton::SetEnabled(bool Value) {
  FEnabled = Value;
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

void TToolButton::Click() {
  if (FEnabled && OnClick) OnClick(this);
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csAcceptsControls | csDoubleClicks;
  SetParentColor(true);
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

TToolBar::~TToolBar() {
  MarkDestroying();
  for (TToolButton* Button : FButtons) Button->FToolBar = nullptr;
}

void TToolBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TToolBar";
  Params.SubClassOf = TOOLBARCLASSNAMEW;
  Params.Style |= TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | (FFlat ? TBSTYLE_FLAT : 0);
}

void TToolBar::InitializeWindow() {
  TWinControl::InitializeWindow();
  SendMessageW(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  UpdateButtons();
}

void TToolBar::SetImages(TImageList* Value) {
  FImages = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  UpdateButtons();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    UpdateButtons();
  }
}

void TToolBar::SetButtonSize(std::int32_t AWidth, std::int32_t AHeight) {
  FButtonWidth = AWidth;
  FButtonHeight = AHeight;
  UpdateButtons();
}

void TToolBar::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  RecreateWnd();
}

void TToolBar::UpdateButtons() {
  if (!HandleAllocated() || (ComponentState() & csDestroying) != 0) return;
  const HWND Window = Handle();
  while (SendMessageW(Window, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(Window, TB_DELETEBUTTON, 0, 0);
  SendMessageW(Window, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(FImages != nullptr ? FImages->Handle() : nullptr));
  if (FImages != nullptr) {
    SendMessageW(Window, TB_SETBITMAPSIZE, 0, MAKELPARAM(FImages->Width(), FImages->Height()));
  }
  std::vector<TBBUTTON> Buttons;
  for (const TToolButton* Button : FButtons) {
    TBBUTTON Item{};
    Item.iBitmap = Button->FStyle == tbsSeparator ? 0 : Button->FImageIndex;
    Item.idCommand = Button->FCommand;
    Item.fsState = static_cast<BYTE>((Button->FEnabled ? TBSTATE_ENABLED : 0) | (Button->FDown ? TBSTATE_CHECKED : 0));
    Item.fsStyle = static_cast<BYTE>(Button->FStyle == tbsSeparator ? BTNS_SEP
                                     : Button->FStyle == tbsCheck   ? BTNS_CHECK
                                                                    : BTNS_BUTTON);
    Buttons.push_back(Item);
  }
  if (!Buttons.empty()) {
    SendMessageW(Window, TB_ADDBUTTONSW, Buttons.size(), reinterpret_cast<LPARAM>(Buttons.data()));
  }
  SendMessageW(Window, TB_SETBUTTONSIZE, 0, MAKELPARAM(FButtonWidth, FButtonHeight));
  // The controls after the buttons move with the buttons' end.
  Realign();
}

std::int32_t TToolBar::ButtonsRight() {
  if (!HandleAllocated()) return 0;
  const auto Count = static_cast<WPARAM>(SendMessageW(Handle(), TB_BUTTONCOUNT, 0, 0));
  RECT Item{0, 0, 0, 0};
  if (Count == 0 || SendMessageW(Handle(), TB_GETITEMRECT, Count - 1, reinterpret_cast<LPARAM>(&Item)) == 0) return 0;
  return Item.right;
}

void TToolBar::AlignControls(TRect Rect) {
  TWinControl::AlignControls(Rect);
  if (FPlacingControls) return;
  FPlacingControls = true;
  std::int32_t X = ButtonsRight();
  for (int Index = 0; Index < ControlCount(); ++Index) {
    TControl* Child = Controls(Index);
    if (Child->Align() != alNone || !Child->Visible()) continue;
    Child->SetBounds(X, Rect.Top + (Rect.Bottom - Rect.Top - Child->Height()) / 2, Child->Width(), Child->Height());
    X += Child->Width();
  }
  FPlacingControls = false;
}

void TToolBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    const auto Command = static_cast<int>(LOWORD(Message.WParam));
    const auto Found = std::find_if(FButtons.begin(), FButtons.end(),
                                    [Command](const TToolButton* Button) { return Button->FCommand == Command; });
    if (Found != FButtons.end()) {
      if ((*Found)->FStyle == tbsCheck) {
        (*Found)->FDown = SendMessageW(Handle(), TB_ISBUTTONCHECKED, static_cast<WPARAM>(Command), 0) != 0;
      }
      (*Found)->Click();
    }
    return;
  }
  if (Message.Msg == CN_NOTIFY) {
    auto* Tip = reinterpret_cast<NMTBGETINFOTIPW*>(Message.LParam);
    if (Tip->hdr.code == TBN_GETINFOTIPW) {
      const auto Found = std::find_if(FButtons.begin(), FButtons.end(),
                                      [Tip](const TToolButton* Button) { return Button->FCommand == Tip->iItem; });
      if (Found != FButtons.end() && Tip->cchTextMax > 0) {
        const std::wstring Hint = GetShortHint((*Found)->FHint);
        lstrcpynW(Tip->pszText, Hint.c_str(), Tip->cchTextMax);
      }
    }
    return;
  }
  TWinControl::Dispatch(Message);
}
