/*
 * Keeps the scroll bar pictures ready in both orientations and draws a bar's background and arrows
 * from them. SetReader runs Reload, which drops the old pictures and, with a skin loaded, cuts,
 * copies and turns the new ones. DrawScrollBarWithoutThumb fetches its arrows by kind and skips
 * one that comes back null.
 */
#include "zizizarbitmaps.h"
#include "zizizarreader.h"
#include "zizizarscrollbtnres.h"

namespace {

TBitmap* Kind(const std::array<std::unique_ptr<TBitmap>, TzizIzarScrollBtnRes::ButtonKinds>& Images,
              std::int32_t Kind) {
  if (Kind < 1 || Kind > TzizIzarScrollBtnRes::ButtonKinds) return nullptr;
  return Images[static_cast<std::size_t>(Kind - 1)].get();
}

}  // namespace

void TzizIzarRes::SetReader(const TzizIzarReader* Reader) {
  FReader = Reader;
  // Comes after the store, since the Reload of a set takes its skin from Reader().
  Reload();
}

// The parameter hides the helper of the same name, hence the leading ::.
TBitmap* TzizIzarScrollBtnRes::ButtonImage(std::int32_t Kind) const { return ::Kind(FButtonImages, Kind); }

TBitmap* TzizIzarScrollBtnRes::TurnedButtonImage(std::int32_t Kind) const { return ::Kind(FTurnedButtonImages, Kind); }

void TzizIzarScrollBtnRes::Reload() {
  for (auto& Image : FButtonImages) Image.reset();
  for (auto& Image : FTurnedButtonImages) Image.reset();
  FSliderImage.reset();
  FTurnedSliderImage.reset();
  if (Reader() == nullptr || !Reader()->Loaded()) return;
  TBitmap Strip;
  // The answer is not needed: without the bitmap Strip stays empty, and its six frames come out
  // empty but not null.
  Reader()->GetBitmap("ScrollBarButtonImage", Strip);
  for (std::int32_t Kind = 1; Kind <= ButtonKinds; ++Kind) {
    auto Button = std::make_unique<TBitmap>();
    ExtractFrame(Strip, *Button, ButtonKinds, Kind);
    auto Turned = std::make_unique<TBitmap>();
    Turned->Assign(Button.get());
    RotateCounterClockwise(*Turned);
    FButtonImages[static_cast<std::size_t>(Kind - 1)] = std::move(Button);
    FTurnedButtonImages[static_cast<std::size_t>(Kind - 1)] = std::move(Turned);
  }
  FSliderImage = std::make_unique<TBitmap>();
  Reader()->GetBitmap("ScrollBarSliderImage", *FSliderImage);
  FTurnedSliderImage = std::make_unique<TBitmap>();
  FTurnedSliderImage->Assign(FSliderImage.get());
  RotateClockwise(*FTurnedSliderImage);
}

void DrawScrollBarWithoutThumb(const TzizIzarScrollBtnRes& Images, TColor Background, TBitmap& Picture, std::int32_t W,
                               std::int32_t H, bool Vertical) {
  Picture.SetSize(W, H);
  TCanvas& Canvas = Picture.Canvas();
  Canvas.Brush().SetColor(Background);
  Canvas.FillRect({0, 0, W, H});
  if (Vertical) {
    if (TBitmap* Up = Images.ButtonImage(1)) Canvas.StretchDraw({0, 0, W, ScrollArrowLength}, *Up);
    // With H = 100 the arrow fills rows 84 to 99; on a bar shorter than 32 it is drawn over part
    // of the first arrow.
    if (TBitmap* Down = Images.ButtonImage(4)) Canvas.StretchDraw({0, H - ScrollArrowLength, W, H}, *Down);
  } else {
    if (TBitmap* Left = Images.TurnedButtonImage(1)) Canvas.StretchDraw({0, 0, ScrollArrowLength, H}, *Left);
    if (TBitmap* Right = Images.TurnedButtonImage(4)) Canvas.StretchDraw({W - ScrollArrowLength, 0, W, H}, *Right);
  }
}
