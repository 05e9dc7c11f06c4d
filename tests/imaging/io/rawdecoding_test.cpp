/*
 * Checks two parts of the camera raw decoder on small in-memory inputs. The first test runs a list
 * of bit reads on a fresh context per case and compares each value returned. The second fills two
 * identically set up contexts, one by whole row and one sample by sample, and requires the same
 * end state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ieraw_decoding.h"
#include "iestreams.h"

namespace {

struct TBitReading {
  std::vector<std::uint8_t> Data;
  bool ZeroAfterFF;
  // Runs in parallel with Expected, one result per take. Each case starts with -1, which returns 0
  // and comes before any bits are read.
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
      // Holds after -1, after a take of 0 and past the end of the data too, so a following take of
      // up to 25 bits finds its bits already buffered.
      EXPECT_GE(Context.BitCount, 25);
    }
  }
}

}  // namespace

TEST(CameraRawSampleStore, ARowStoredAtOnceLandsAsItsSamplesOneByOne) {
  const struct {
    const char* Name;
    std::int32_t Shrink;
    std::int32_t Row;
    std::int32_t Columns;
  } Cases[] = {
      {"whole row", 0, 2, 5},     {"half size, odd row", 1, 3, 5}, {"half size, even row", 1, 4, 5},
      {"fewer columns", 0, 1, 3}, {"more columns", 1, 0, 9},       {"no columns", 0, 1, 0},
      {"row above", 0, -1, 5},    {"row below", 0, 5, 5},
  };
  for (const auto& Case : Cases) {
    const auto Sensor = [&Case](TCameraRawContext& Context) {
      Context.Height = 5;
      Context.Width = 5;
      Context.Filters = 0x1E4E1E4E;
      Context.Shrink = Case.Shrink;
      Context.AllocateImage();
    };
    TCameraRawContext ByRow;
    TCameraRawContext BySample;
    Sensor(ByRow);
    Sensor(BySample);
    // Gives 1000, 1007, 1014 and so on, different for each column, so a sample stored under the
    // wrong column shows up in the comparison.
    const auto SampleOf = [](std::int32_t Column) { return static_cast<std::uint16_t>(1000 + 7 * Column); };
    ByRow.StoreRowSamples(Case.Row, Case.Columns, SampleOf);
    for (std::int32_t Column = 0; Column < Case.Columns; ++Column) {
      BySample.StoreSample(Case.Row, Column, SampleOf(Column));
    }
    EXPECT_EQ(ByRow.Image, BySample.Image) << Case.Name;
    EXPECT_EQ(ByRow.PictureReached, BySample.PictureReached) << Case.Name;
  }
}
