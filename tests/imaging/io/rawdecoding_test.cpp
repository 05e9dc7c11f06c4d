#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ieraw_decoding.h"
#include "iestreams.h"

namespace {

struct TBitReading {
  std::vector<std::uint8_t> Data;
  bool ZeroAfterFF;
  std::vector<std::int32_t> Takes;
  std::vector<std::uint32_t> Expected;
};

TEST(CameraRawBitReader, TakesBitsMostSignificantFirstAndDropsStuffedZeros) {
  const TBitReading Cases[] = {
      // 25 bits at once, then what remains of the fourth byte and the fifth.
      {{0xAB, 0xCD, 0xEF, 0x12, 0x34}, false, {-1, 25, 7, 8}, {0, 0xAB << 17 | 0xCD << 9 | 0xEF << 1, 0x12, 0x34}},
      {{0xFF, 0x00, 0x80}, true, {-1, 8, 1}, {0, 0xFF, 1}},
      {{0xFF, 0x00, 0x80}, false, {-1, 8, 8, 1}, {0, 0xFF, 0x00, 1}},
      // Past the end the data reads as zeros.
      {{0xF0}, false, {-1, 4, 4, 16}, {0, 0xF, 0, 0}},
      {{0x80}, false, {-1, 0, 1}, {0, 0, 1}},
  };
  for (const TBitReading& Case : Cases) {
    TIEMemStream Stream(Case.Data.data(), static_cast<std::int64_t>(Case.Data.size()));
    TCameraRawContext Context;
    Context.Stream = &Stream;
    Context.File = TIEByteReader(Stream, 0, -1);
    Context.FileSize = Context.File.Size();
    Context.SeekTo(0);
    Context.ZeroAfterFF = Case.ZeroAfterFF;
    for (std::size_t I = 0; I < Case.Takes.size(); ++I) {
      EXPECT_EQ(take_bits(Context, Case.Takes[I]), Case.Expected[I]) << "take " << I;
      EXPECT_GE(Context.BitCount, 25);
    }
  }
}

}  // namespace
