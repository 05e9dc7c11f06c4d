#include "color.h"

#include <gtest/gtest.h>

#include "platform.h"

namespace {

TEST(Color, PlainValuesPassAndSystemColoursResolveByTheirLowByte) {
  for (const TColor Plain : {clBlack, clRed, clWhite, clNone, clDefault, TColor{0x123456}}) {
    EXPECT_EQ(ColorToRGB(Plain), Plain);
  }
  EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<TColor>(platform::SystemColorRGB(15)));
  EXPECT_EQ(ColorToRGB(clWindow), static_cast<TColor>(platform::SystemColorRGB(5)));
  // Only the index byte counts; an index the system does not know is black.
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x8000FF0Fu)), ColorToRGB(clBtnFace));
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);
}

}  // namespace
