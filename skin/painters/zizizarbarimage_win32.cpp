/*
 * Holds a bar's skin picture while the engine is skinning, and makes backgrounds filled with the
 * skin's form colour.
 */
#include <utility>

#include "zizizarbars.h"
#include "zizizarbitmaps.h"
#include "zizizarengine.h"

TzizIzarBarImageControl::TzizIzarBarImageControl(TControl& Control, TzizIzarWindow& Window, std::string BarImageName)
    : TzizIzarSelfPaintedControl(Control, Window), FBarImageName(std::move(BarImageName)) {}

void TzizIzarBarImageControl::SkinStateChanged() {
  if (!Engine().IsSkinning()) {
    FBarImage.reset();
    return;
  }
  // Each change starts from a new bitmap, so a vertical bar's picture is turned once from the
  // skin's own, never again from one already turned.
  FBarImage = std::make_unique<TBitmap>();
  Engine().GetSkinBitmap(FBarImageName, *FBarImage);
  if (Vertical()) RotateCounterClockwise(*FBarImage);
}

std::unique_ptr<TBitmap> TzizIzarBarImageControl::Background() const {
  auto Picture = std::make_unique<TBitmap>();
  Picture->SetPixelFormat(pf24bit);
  Picture->SetSize(Control()->Width(), Control()->Height());
  Picture->Canvas().Brush().SetColor(Engine().GetFormBackgroundColor());
  Picture->Canvas().FillRect(GetBounds());
  return Picture;
}
