// The stamp frame on the preview: the layout that fits the picture and sizes
// and places the frame, the standard positions, dragging, and the stamp font.
#include <windows.h>

#include "aframek.h"
#include "application.h"
#include "autosizelabel.h"
#include "dialogs.h"
#include "extctrls.h"
#include "imagingview.h"
#include "mainform.h"
#include "previewlayout.h"
#include "stampfont.h"
#include "stdctrls.h"

namespace {

// The standard positions: top left, top right, centre, bottom left, bottom right.
constexpr std::int32_t PositionCount = 5;
// The placeholder's label sits this far left of and below the frame's
// corner; its height, and the frame's room around it: the frame reaches 8
// pixels right of the label and 10 below it.
constexpr std::int32_t PlaceholderLeft = -2;
constexpr std::int32_t PlaceholderTop = 6;
constexpr std::int32_t PlaceholderHeight = 49;
constexpr std::int32_t PlaceholderFrameRight = 8;
constexpr std::int32_t PlaceholderFrameBottom = 10;

void SetBevels(TPanel* Panel, TBevelCut Cut) {
  Panel->SetBevelInner(Cut);
  Panel->SetBevelOuter(Cut);
}

}  // namespace

void TForm1::LayoutPreview() {
  ApplyStampFont(StampFontValues(Label2->Font()), AutoSizeLabel2->Font());
  PreviewLayout.ViewWidth = ImagingView1->Width();
  PreviewLayout.ViewHeight = ImagingView1->Height();
  FitPictureInView(PreviewLayout, PictureWidth, PictureHeight, SafetyAreaOn);

  const TPreviewLayout& L = PreviewLayout;
  Panel11->SetBounds(L.SafeLeft, L.SafeTop, L.SafeWidth, Panel11->Height());
  Panel12->SetBounds(L.SafeLeft, L.SafeTop, Panel12->Width(), L.SafeHeight);
  Panel13->SetBounds(L.SafeLeft, L.SafeTop + L.SafeHeight, L.SafeWidth, Panel13->Height());
  Panel14->SetBounds(L.SafeLeft + L.SafeWidth, L.SafeTop, Panel14->Width(), L.SafeHeight);

  // The stamp label takes its new text's size first.
  Application->ProcessMessages();
  if (const auto Size = StampFrameSize(L, Label2->Width(), Label2->Height(), PictureWidth, PictureHeight)) {
    // The stamp label fills the frame from its corner: the batch puts the
    // text's corner where the frame's maps to on the photo, so the preview
    // shows the text where the copy gets it, its first letter and its
    // descenders whole.
    Aframe1->SetBounds(Aframe1->Left(), Aframe1->Top(), Size->X, Size->Y);
    AutoSizeLabel2->SetBounds(0, 0, Size->X, Size->Y);
  }

  if (RadioButton3->Checked()) {
    PlaceFrameAtStandardPosition(0);
  } else {
    ClampFrame();
  }
}

void TForm1::ShowStampPlaceholder(std::int32_t LabelWidth) {
  AutoSizeLabel2->SetText(L"Time Here");
  TFont& Font = AutoSizeLabel2->Font();
  Font.SetCharset(ANSI_CHARSET);
  Font.SetColor(clRed);
  Font.SetHeight(-11);
  Font.SetName(L"@BatangChe");
  Font.SetStyle(0);
  AutoSizeLabel2->SetBounds(PlaceholderLeft, PlaceholderTop, LabelWidth, PlaceholderHeight);
  Aframe1->SetBounds(Aframe1->Left(), Aframe1->Top(), PlaceholderLeft + LabelWidth + PlaceholderFrameRight,
                     PlaceholderTop + PlaceholderHeight + PlaceholderFrameBottom);
}

void TForm1::PlaceFrameAtStandardPosition(std::int32_t Position) {
  const auto TopLeft = StandardFramePosition(PreviewLayout, Position, Aframe1->Width(), Aframe1->Height(),
                                             ImagingView1->Width(), ImagingView1->Height());
  if (TopLeft) {
    MoveFrame(*TopLeft);
    MarkPositionPanel(Position);
  }
  RadioButton3->SetChecked(true);
}

TPanel* TForm1::PositionPanel(std::int32_t Position) const {
  TPanel* const Panels[] = {Panel4, Panel6, Panel5, Panel7, Panel8};
  return Panels[Position];
}

void TForm1::MarkPositionPanel(std::int32_t Position) {
  const bool Marked = Position >= 0 && Position < PositionCount;
  for (std::int32_t I = 0; I < PositionCount; ++I) {
    SetBevels(PositionPanel(I), I == Position ? bvLowered : bvRaised);
    // The Tab key reaches the group at its marked square, as a group of
    // radio buttons; at the first one when none is marked.
    PositionPanel(I)->SetTabStop(I == (Marked ? Position : 0));
  }
}

void TForm1::PositionKey(std::int32_t Position, WORD& Key) {
  std::int32_t Chosen = Position;
  switch (Key) {
    case VK_SPACE: break;
    case VK_LEFT:
    case VK_UP: Chosen = (Position + PositionCount - 1) % PositionCount; break;
    case VK_RIGHT:
    case VK_DOWN: Chosen = (Position + 1) % PositionCount; break;
    default: return;
  }
  Key = 0;
  PositionPanel(Chosen)->SetFocus();
  PlaceFrameAtStandardPosition(Chosen);
}

void TForm1::ClampFrame() {
  const TPoint TopLeft = ClampFrameIntoSafeArea(PreviewLayout, TPoint{Aframe1->Left(), Aframe1->Top()},
                                                Aframe1->Width(), Aframe1->Height());
  MoveFrame(TopLeft);
}

void TForm1::MoveFrame(TPoint TopLeft) {
  // A press that dragged nothing leaves the frame waiting for its drag's
  // move: the program's own move must not be taken for the user's drop.
  FMovingFrame = true;
  Aframe1->SetBounds(TopLeft.X, TopLeft.Y, Aframe1->Width(), Aframe1->Height());
  FMovingFrame = false;
}

void TForm1::FrameMouseMove() {
  // A small photo's stamp, scaled up with the photo, can be wider or taller
  // than the safe area, and then lies across the pointer's paths: its pass
  // there is no drag, and the frame keeps its position. Made custom, the
  // frame would be pulled back in past the picture's left or top edge, and
  // the next photo's frame, clamped from there, would sit flush in its
  // corner, without the standard margin.
  if (Aframe1->Width() > PreviewLayout.SafeWidth || Aframe1->Height() > PreviewLayout.SafeHeight) return;
  MakeFrameCustom();
}

void TForm1::MakeFrameCustom() {
  MarkPositionPanel(-1);
  RadioButton4->SetChecked(true);
  ClampFrame();
}

void TForm1::ChooseStampFont(bool WithFaceName) {
  // The dialog opens on the stamp font as it is, its face too; the height
  // goes in pixels, as a size in points would round. Without the face, the
  // dialog shows it but offers no other.
  ApplyStampFont(StampFontValues(Label2->Font()), FontDialog1->Font());
  FontDialog1->SetFixedFace(!WithFaceName);
  if (!FontDialog1->Execute()) return;
  ApplyStampFont(StampFontValues(FontDialog1->Font()), Label2->Font());
  LayoutPreview();
}
