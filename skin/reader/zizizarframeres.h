// The bitmaps of skinned window frames, decoded once per skin: the title
// bar's ends, middle and minimized picture, the title buttons' strip, the
// left and bottom borders and the right border (the left one turned round).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics.h"
#include "zizizarscrollbtnres.h"

enum TzizIzarFramePart : std::uint8_t {
  fpTitleLeft,
  fpTitleClient,
  fpTitleRight,
  fpTitleMinimized,
  fpTitleButtons,
  fpLeftBorder,
  fpRightBorder,
  fpBottomBorder
};

class TzizIzarFrameRes : public TzizIzarRes {
 public:
  static constexpr std::size_t PartCount = fpBottomBorder + 1;

  // nullptr when the skin has no such bitmap, or no skin is loaded.
  TBitmap* Image(TzizIzarFramePart Part) const { return FImages[Part].get(); }

 protected:
  void Reload() override;

 private:
  std::array<std::unique_ptr<TBitmap>, PartCount> FImages;
};
