/*
 * Creates three buttons on an MDI frame, keeps them in the order close, restore, minimize, and
 * lets each act on whichever child is active when it is clicked. The constructor leaves them
 * hidden; Place sets their position, while ShowForActiveChild and Hide govern whether they are
 * seen. Tags, visibility flags and positions are all matched by array index, so that order must
 * agree everywhere.
 */
#include "application.h"
#include "resourcepictures.h"
#include "zizizarbitmaps.h"
#include "zizizarmdibuttons.h"

namespace {

// Equal to the button's width, so the buttons touch without overlapping.
constexpr std::int32_t ButtonStep = 18;
constexpr int Tags[] = {MDICloseTag, MDIRestoreTag, MDIMinimizeTag};

bool HasIcon(TBorderIcons Icons, TBorderIcon Icon) { return (Icons & BorderIconBit(Icon)) != 0; }

}  // namespace

TzizIzarMDIButtonsShown MDIButtonsShown(TBorderIcons ChildIcons) {
  return {HasIcon(ChildIcons, biSystemMenu), HasIcon(ChildIcons, biMaximize), HasIcon(ChildIcons, biMinimize)};
}

TzizIzarMDIButtons::TzizIzarMDIButtons(TCustomForm& Frame, TColor Color) : FFrame(Frame) {
  // Three glyphs side by side: minimize, restore, close.
  TBitmap Strip;
  LoadResourcePicture(Strip, L"ZIZIZAR_MDI_CONTROLER");
  for (int Index = 0; Index < 3; ++Index) {
    // Made without an owner, so that the unique_ptr alone deletes it; the frame is only its
    // parent.
    auto Button = std::make_unique<TzizIzarMenuBarControlButton>(nullptr);
    Button->SetVisible(false);
    Button->SetParent(&Frame);
    Button->SetAnchors(AnchorBit(akTop) | AnchorBit(akRight));
    TBitmap Glyph;
    // The strip runs the other way round from the array: index 0, close, takes frame 3 and index
    // 2, minimize, takes frame 1.
    ExtractFrame(Strip, Glyph, 3, 3 - Index);
    Button->SetGlyph(Glyph);
    Button->SetBounds(Frame.Width() - 25 - ButtonStep * Index, 1, Button->Width(), Button->Height());
    Button->SetTag(Tags[Index]);
    Button->OnClick = [this](TObject* Sender) { Click(Sender); };
    Button->SetColor(Color);
    Button->BringToFront();
    FButtons[Index] = std::move(Button);
  }
}

TzizIzarMDIButtons::~TzizIzarMDIButtons() = default;

void TzizIzarMDIButtons::Place(std::int32_t MenuBarHeight) {
  for (int Index = 0; Index < 3; ++Index) {
    TzizIzarMenuBarControlButton& Button = *FButtons[Index];
    // The negative top lifts the buttons out of the client area into the menu bar row above it. In
    // a frame 400 wide they stand at 374, 356 and 338.
    Button.SetBounds(FFrame.Width() - 26 - ButtonStep * Index, -MenuBarHeight, Button.Width(), Button.Height());
    Button.BringToFront();
    Button.SetColor(FFrame.Color());
  }
}

void TzizIzarMDIButtons::ShowForActiveChild(TColor Color) {
  const TCustomForm* Child = FFrame.ActiveMDIChild();
  if (Child == nullptr) return;
  const TzizIzarMDIButtonsShown Shown = MDIButtonsShown(Child->BorderIcons());
  // Must keep the order of TKind, since the loop pairs these flags with FButtons by index.
  const bool Show[] = {Shown.Close, Shown.Restore, Shown.Minimize};
  for (int Index = 0; Index < 3; ++Index) {
    TzizIzarMenuBarControlButton& Button = *FButtons[Index];
    Button.SetVisible(Show[Index]);
    Button.SetColor(Color);
    Button.BringToFront();
  }
}

void TzizIzarMDIButtons::Hide() {
  for (const auto& Button : FButtons) Button->Hide();
}

void TzizIzarMDIButtons::Click(TObject* Sender) {
  TCustomForm* Child = FFrame.ActiveMDIChild();
  const auto* Button = dynamic_cast<const TzizIzarMenuBarControlButton*>(Sender);
  if (Child == nullptr || Button == nullptr) return;
  switch (Button->Tag()) {
    case MDIMinimizeTag: Child->SetWindowState(wsMinimized); break;
    case MDIRestoreTag: Child->SetWindowState(wsNormal); break;
    case MDICloseTag: Child->Close(); break;
    default: return;
  }
  // Messages handled here may change or destroy the child, so nothing after this call may rely on
  // it.
  if (Application != nullptr) Application->ProcessMessages();
}
