/*
 * Lays a drop button drawn from the skin over a control's right edge and hands its presses on. The
 * control's skin makes the button in Init, shows it along with the skin and repaints it after the
 * border. The two point at each other, and whichever goes first has to leave the other without a
 * dangling pointer.
 */
#include <memory>
#include <utility>

#include "zizizarcomboboxlike.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"

namespace {

constexpr std::int32_t ButtonSize = 16;

}  // namespace

TzizIzarInternalComboButton::TzizIzarInternalComboButton(TComponent* AOwner, TzizIzarExtComboboxLikeControl& Skin)
    : TzizIzarOverlayPanel(AOwner), FSkin(&Skin) {
  SetBounds(0, 0, ButtonSize, ButtonSize);
}

TzizIzarInternalComboButton::~TzizIzarInternalComboButton() {
  // The engine owns the button and may destroy it before the skin goes; clearing the pointer then
  // keeps FreeButton from deleting it twice.
  if (!FSkin->IsDetached()) FSkin->FComboButton = nullptr;
}

void TzizIzarInternalComboButton::Paint() {
  const TzizIzarEngine& Engine = FSkin->Engine();
  DrawComboDropButton(Canvas(), ClientRect(), Engine.GetFormBackgroundColor(),
                      Engine.GetSkinInteger("ControlBorderColor"), FSkin->GetEnabled());
}

void TzizIzarInternalComboButton::PassPress(UINT Msg) {
  const HWND Control = FSkin->GetHandle();
  if (Control == nullptr) return;
  POINT Cursor;
  GetCursorPos(&Cursor);
  ::ScreenToClient(Control, &Cursor);
  ReleaseCapture();
  // A client-area mouse message carries coordinates relative to the receiving window, hence the
  // conversion above.
  SendMessageW(Control, Msg, MK_LBUTTON, MAKELPARAM(Cursor.x, Cursor.y));
}

TzizIzarExtComboboxLikeControl::~TzizIzarExtComboboxLikeControl() { FreeButton(); }

void TzizIzarExtComboboxLikeControl::Init() {
  auto* Parent = dynamic_cast<TWinControl*>(Control());
  if (Parent == nullptr) return;
  // Until release() the button belongs to the unique_ptr, so an exception during the setup frees
  // it.
  auto Button = std::make_unique<TzizIzarInternalComboButton>(&Engine(), *this);
  Button->SetParent(Parent);
  Button->SetAlign(alRight);
  Button->BringToFront();
  FComboButton = Button.release();
}

// The pointer is emptied first, so a second call, as from the destructor after Detached, deletes
// nothing.
void TzizIzarExtComboboxLikeControl::FreeButton() { delete std::exchange(FComboButton, nullptr); }

void TzizIzarExtComboboxLikeControl::Detached() {
  TzizIzarBorderWinControl::Detached();
  FreeButton();
}

void TzizIzarExtComboboxLikeControl::SkinStateChanged() {
  if (FComboButton != nullptr) FComboButton->SetVisible(Engine().IsSkinning());
}

void TzizIzarExtComboboxLikeControl::PostHandler(TMessage& Message) {
  TzizIzarBorderWinControl::PostHandler(Message);
  if (Message.Msg == WM_SHOWWINDOW && FComboButton != nullptr) FComboButton->SetVisible(Message.WParam != 0);
}

void TzizIzarExtComboboxLikeControl::Paint() {
  TzizIzarBorderWinControl::Paint();
  if (GetHandle() != nullptr && FComboButton != nullptr) FComboButton->Repaint();
}
