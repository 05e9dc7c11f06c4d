/*
 * A button painted on its parent without a window of its own. Mouse messages and setters change
 * the state and call Invalidate, and Paint derives the whole look from it. FPressed lasts while
 * the mouse button is held, whereas FDown is the lasting state of a button in a group. A group
 * consists of the speed buttons of one parent that share a nonzero FGroupIndex, and SetDown keeps
 * at most one of them down when one is pressed.
 */
#include <utility>

#include "buttons.h"

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
  SetParentColor(true);
  SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetDown(bool Value) {
  // Without a group a button cannot stay down.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  FDown = Value;
  if (Value && Parent() != nullptr) {
    for (int Index = 0; Index < Parent()->ControlCount(); ++Index) {
      auto* Other = dynamic_cast<TSpeedButton*>(Parent()->Controls(Index));
      // The nested call passes false and so never enters this loop; the recursion ends after one
      // level.
      if (Other != nullptr && Other != this && Other->FGroupIndex == FGroupIndex) Other->SetDown(false);
    }
  }
  Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(std::int32_t Value) {
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(std::int32_t Value) {
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::Click() {
  if (FGroupIndex != 0) {
    // The state changes before the inherited Click, so code run from there sees the new one.
    // Clicking a button that is down releases it only with FAllowAllUp.
    if (!FDown) {
      SetDown(true);
    } else if (FAllowAllUp) {
      SetDown(false);
    }
  }
  TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (Button == mbLeft && Enabled()) {
    FPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  // FPressed is tested rather than Enabled(), so a button disabled while held still comes up.
  if (Button == mbLeft && FPressed) {
    FPressed = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
    FMouseInControl = Message.Msg == CM_MOUSEENTER;
    // Only a flat button's frame depends on the pointer being over it.
    if (FFlat) Invalidate();
  }
  TGraphicControl::Dispatch(Message);
}

void TSpeedButton::DrawGlyph(TCanvas& Target, std::int32_t X, std::int32_t Y) {
  const std::int32_t W = FGlyph.Width(), H = FGlyph.Height();
  // The bottom left pixel names the transparent colour.
  const TColor Key = FGlyph.Canvas().Pixels(0, H - 1);
  if (Enabled()) {
    TransparentBlt(Target.Handle(), X, Y, W, H, FGlyph.Canvas().Handle(), 0, 0, W, H, static_cast<UINT>(Key));
    return;
  }
  // Disabled: the glyph's shape embossed in the system's light and dark shades.
  TBitmap Shape;
  Shape.SetPixelFormat(pf24bit);
  Shape.SetSize(W, H);
  for (std::int32_t Row = 0; Row < H; ++Row) {
    for (std::int32_t Column = 0; Column < W; ++Column) {
      const TColor Pixel = FGlyph.Canvas().Pixels(Column, Row);
      // Black marks the glyph, white its background.
      Shape.Canvas().SetPixels(Column, Row, Pixel == Key ? clWhite : clBlack);
    }
  }
  // The light copy, one pixel down and right, comes first. Where both fall on a pixel the dark one
  // must win, leaving light only along the lower right edges.
  for (const auto& [Offset, Shade] : {std::pair{1, clBtnHighlight}, std::pair{0, clBtnShadow}}) {
    for (std::int32_t Row = 0; Row < H; ++Row) {
      for (std::int32_t Column = 0; Column < W; ++Column) {
        if (Shape.Canvas().Pixels(Column, Row) == clBlack) {
          Target.SetPixels(X + Column + Offset, Y + Row + Offset, ColorToRGB(Shade));
        }
      }
    }
  }
}

void TSpeedButton::Paint() {
  TCanvas& Target = Canvas();
  const TRect Whole{0, 0, Width(), Height()};
  Target.Brush().SetColor(Color());
  Target.FillRect(Whole);
  const bool Sunken = FDown || FPressed;
  if (!FFlat || FMouseInControl || Sunken) {
    RECT Frame{0, 0, Width(), Height()};
    DrawEdge(Target.Handle(), &Frame, Sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  // Glyph and text move one pixel with the sunken frame.
  const std::int32_t Shift = Sunken ? 1 : 0;
  const std::wstring Text = Caption();
  Target.Font().Assign(&Font());
  if (!Enabled()) Target.Font().SetColor(clGrayText);
  // Measured after the font is assigned, since the extent depends on it.
  const TSize TextSize = Text.empty() ? TSize{0, 0} : Target.TextExtent(Text);
  const TGlyphPlacement Place = CalcGlyphLayout(Whole, {FGlyph.Width(), FGlyph.Height()}, TextSize, FLayout, FMargin,
                                                FSpacing, UseRightToLeftReading());
  if (FGlyph.Width() > 0) DrawGlyph(Target, Place.Glyph.X + Shift, Place.Glyph.Y + Shift);
  if (!Text.empty()) {
    // A clear brush keeps the text from painting a box over the face.
    Target.Brush().SetStyle(bsClear);
    Target.TextOut(Place.Text.Left + Shift, Place.Text.Top + Shift, Text);
    Target.Brush().SetStyle(bsSolid);
  }
}
