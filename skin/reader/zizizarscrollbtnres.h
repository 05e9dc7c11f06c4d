// Bitmap sets made from a skin once per load, so that painters do not cut
// and turn skin bitmaps at every paint.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics.h"

class TzizIzarReader;

class TzizIzarRes {
 public:
  virtual ~TzizIzarRes() = default;
  // Stores the reader, which must outlive the set, and remakes the set from it.
  void SetReader(const TzizIzarReader* Reader);

 protected:
  // Remakes the set from the reader; nothing in the base.
  virtual void Reload() {}
  const TzizIzarReader* Reader() const { return FReader; }

 private:
  const TzizIzarReader* FReader = nullptr;
};

// The scroll bars' arrows and thumbs: frames 1 to 6 of "ScrollBarButtonImage"
// as stored (vertical bars) and turned counter-clockwise (horizontal bars),
// and "ScrollBarSliderImage" as stored (horizontal bars) and turned clockwise
// (vertical bars). Frame 1 is the arrow at a bar's start, 4 the one at its end.
// Empty, every accessor answering nullptr, until the reader has a skin; a skin
// without one of the bitmaps gives empty bitmaps for it.
class TzizIzarScrollBtnRes : public TzizIzarRes {
 public:
  static constexpr std::int32_t ButtonKinds = 6;

  // Kind 1 to 6; nullptr for any other.
  TBitmap* ButtonImage(std::int32_t Kind) const;
  TBitmap* TurnedButtonImage(std::int32_t Kind) const;
  TBitmap* SliderImage() const { return FSliderImage.get(); }
  TBitmap* TurnedSliderImage() const { return FTurnedSliderImage.get(); }

 protected:
  void Reload() override;

 private:
  std::array<std::unique_ptr<TBitmap>, ButtonKinds> FButtonImages;
  std::array<std::unique_ptr<TBitmap>, ButtonKinds> FTurnedButtonImages;
  std::unique_ptr<TBitmap> FSliderImage;
  std::unique_ptr<TBitmap> FTurnedSliderImage;
};

// The arrow images are this long along a bar.
constexpr std::int32_t ScrollArrowLength = 16;

// Picture becomes a W x H bar in the Background colour with its arrows
// stretched across it at its ends: frames 1 and 4 of the set, turned for a
// horizontal bar (no arrows while the set is empty).
void DrawScrollBarWithoutThumb(const TzizIzarScrollBtnRes& Images, TColor Background, TBitmap& Picture, std::int32_t W,
                               std::int32_t H, bool Vertical);
