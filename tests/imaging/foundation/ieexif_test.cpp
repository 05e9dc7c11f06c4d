#include "ieexif.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(IsEXIFBlock, NeedsExifAndItsZeroByteWithinTheSize) {
  const char Block[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M'};
  const char Unterminated[] = {'E', 'x', 'i', 'f', 'X', 0};
  const char Xmp[] = "http://ns.adobe.com/xap/1.0/";
  EXPECT_TRUE(IsEXIFBlock(Block, sizeof(Block)));
  EXPECT_TRUE(IsEXIFBlock(Block, 5));
  // The zero byte lies beyond the payload: reading it would leave the payload.
  EXPECT_FALSE(IsEXIFBlock(Block, 4));
  EXPECT_FALSE(IsEXIFBlock(Block, 0));
  EXPECT_FALSE(IsEXIFBlock(nullptr, 6));
  EXPECT_FALSE(IsEXIFBlock(Unterminated, sizeof(Unterminated)));
  EXPECT_FALSE(IsEXIFBlock(Xmp, sizeof(Xmp)));
}

}  // namespace
