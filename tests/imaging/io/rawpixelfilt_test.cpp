#include "rawpixelfilt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "ioparams.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

struct TRawPixelRead {
  std::vector<std::int32_t> Progress;
  std::int64_t EndPosition = 0;
};

// Reads Data into Bitmap with the options of Params, noting the progress.
TRawPixelRead ReadRaw(const TBytes& Data, TIEBitmap& Bitmap, TIOParamsVals& Params) {
  TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
  TRawPixelRead Result;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  Progress.OnProgress = [&](TObject*, std::int32_t Percent) { Result.Progress.push_back(Percent); };
  ReadRawPixelStream(Stream, Bitmap, Params, Progress);
  EXPECT_FALSE(Aborting);
  Result.EndPosition = Stream.Position();
  return Result;
}

TBytes LeadingRowBytes(TIEBitmap& Bitmap, std::int32_t Row, std::size_t Count) {
  const std::uint8_t* Data = Bitmap.GetRow(Row);
  return {Data, Data + Count};
}

// A bitmap whose every byte is 0x55, to see what a read leaves alone.
void Prefill(TIEBitmap& Bitmap) {
  for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) {
    std::memset(Bitmap.GetRow(Row), 0x55, static_cast<std::size_t>(Bitmap.GetRowLength()));
  }
}

}  // namespace

TEST(RawPixelRead, InterleavedRgbSamplesBecomeTheirColours) {
  // 3 x 2 pixels, red, green and blue samples.
  const TBytes Samples = {10, 20, 30, 40, 50, 60, 70, 80, 90, 11, 21, 31, 41, 51, 61, 71, 81, 91};
  for (const bool Bgr : {false, true}) {
    TIEBitmap Bitmap(3, 2, ie24RGB);
    TIOParamsVals Params(nullptr);
    Params.RawPixelBgr = Bgr;
    const TRawPixelRead Read = ReadRaw(Samples, Bitmap, Params);
    EXPECT_EQ(Read.EndPosition, 18);
    for (std::int32_t Y = 0; Y < 2; ++Y) {
      for (std::int32_t X = 0; X < 3; ++X) {
        const std::uint8_t* Sample = &Samples[static_cast<std::size_t>(Y * 9 + X * 3)];
        const TIEColorBGR Colour = Bitmap.GetPixelBGR(X, Y);
        // Stored blue first, the samples land as they are.
        EXPECT_EQ(Colour.r, Bgr ? Sample[2] : Sample[0]) << X << "," << Y;
        EXPECT_EQ(Colour.g, Sample[1]);
        EXPECT_EQ(Colour.b, Bgr ? Sample[0] : Sample[2]);
      }
    }
    EXPECT_EQ(Read.Progress, (std::vector<std::int32_t>{0, 50}));
  }
}

TEST(RawPixelRead, RowsFollowTheAlignmentAfterTheHeader) {
  // A 5-byte header, then rows of 3 pixels padded to 32 bits: 12 bytes, 9 used.
  TBytes Data(5, 0xEE);
  for (std::uint8_t Row = 0; Row < 3; ++Row) {
    for (std::uint8_t Byte = 0; Byte < 9; ++Byte) Data.push_back(static_cast<std::uint8_t>(Row * 16 + Byte));
    Data.insert(Data.end(), 3, 0xEE);
  }
  TIEBitmap Bitmap(3, 3, ie24RGB);
  TIOParamsVals Params(nullptr);
  Params.RawPixelHeaderSize = 5;
  Params.RawPixelRowAlign = 32;
  Params.RawPixelBgr = true;
  const TRawPixelRead Read = ReadRaw(Data, Bitmap, Params);
  for (std::uint8_t Row = 0; Row < 3; ++Row) {
    TBytes Expected;
    for (std::uint8_t Byte = 0; Byte < 9; ++Byte) Expected.push_back(static_cast<std::uint8_t>(Row * 16 + Byte));
    EXPECT_EQ(LeadingRowBytes(Bitmap, Row, 9), Expected) << "row " << int{Row};
  }
  EXPECT_EQ(Read.EndPosition, 5 + 3 * 12);
  EXPECT_EQ(Read.Progress, (std::vector<std::int32_t>{0, 33, 66}));
}

TEST(RawPixelRead, SingleChannelFormatsReadWholeRows) {
  // 10 one-bit pixels a row: two bytes; 16-bit grey: samples as stored.
  TIEBitmap Bilevel(10, 2, ie1g);
  TIOParamsVals Params(nullptr);
  ReadRaw({0xA5, 0xC0, 0x3C, 0x40}, Bilevel, Params);
  EXPECT_EQ(LeadingRowBytes(Bilevel, 0, 2), (TBytes{0xA5, 0xC0}));
  EXPECT_EQ(LeadingRowBytes(Bilevel, 1, 2), (TBytes{0x3C, 0x40}));

  TIEBitmap Grey(2, 1, ieGray16);
  ReadRaw({1, 2, 3, 4}, Grey, Params);
  EXPECT_EQ(LeadingRowBytes(Grey, 0, 4), (TBytes{1, 2, 3, 4}));
}

TEST(RawPixelRead, PlanesSpreadIntoTheirChannels) {
  // Three planes of 2 x 2 samples, each plane row padded to 32 bits.
  TBytes Data;
  for (std::uint8_t Plane = 0; Plane < 3; ++Plane) {
    for (std::uint8_t Row = 0; Row < 2; ++Row) {
      Data.push_back(static_cast<std::uint8_t>(100 * Plane + 10 * Row));
      Data.push_back(static_cast<std::uint8_t>(100 * Plane + 10 * Row + 1));
      Data.insert(Data.end(), 2, 0xEE);
    }
  }
  TIEBitmap Bitmap(2, 2, ie24RGB);
  TIOParamsVals Params(nullptr);
  Params.RawPixelPlanar = 1;
  Params.RawPixelRowAlign = 32;
  const TRawPixelRead Read = ReadRaw(Data, Bitmap, Params);
  EXPECT_EQ(Read.Progress, (std::vector<std::int32_t>{0, 33, 66, 100}));
  // Plane 0 is red: it ends in byte 2 once red and blue are exchanged.
  EXPECT_EQ(LeadingRowBytes(Bitmap, 0, 6), (TBytes{200, 100, 0, 201, 101, 1}));
  EXPECT_EQ(LeadingRowBytes(Bitmap, 1, 6), (TBytes{210, 110, 10, 211, 111, 11}));

  TIEBitmap Cmyk(2, 1, ieCMYK);
  Params.RawPixelRowAlign = 8;
  const TRawPixelRead CmykRead = ReadRaw({1, 2, 3, 4, 5, 6, 7, 8}, Cmyk, Params);
  EXPECT_EQ(CmykRead.Progress, (std::vector<std::int32_t>{0, 25, 50, 75, 100}));
  EXPECT_EQ(LeadingRowBytes(Cmyk, 0, 8), (TBytes{1, 3, 5, 7, 2, 4, 6, 8}));
}

TEST(RawPixelRead, RgbOf48BitsKeepsStoredByteOrder) {
  // One pixel of words 0x0102, 0x0304, 0x0506 in stored order.
  const TBytes Pixel = {1, 2, 3, 4, 5, 6};
  const TBytes Planes = {1, 2, 3, 4, 5, 6};  // one sample per plane
  const struct {
    std::uint8_t Planar;
    bool Bgr;
    const TBytes& Data;
    TBytes Expected;
    std::vector<std::int32_t> Progress;
  } Cases[] = {
      {0, false, Pixel, {1, 2, 3, 4, 5, 6}, {0}},
      {0, true, Pixel, {5, 6, 3, 4, 1, 2}, {0}},
      {1, false, Planes, {1, 2, 3, 4, 5, 6}, {0, 33, 66, 100}},
      {1, true, Planes, {5, 6, 3, 4, 1, 2}, {0, 33, 66, 100}},
  };
  for (const auto& Case : Cases) {
    TIEBitmap Bitmap(1, 1, ieRGB48);
    TIOParamsVals Params(nullptr);
    Params.RawPixelPlanar = Case.Planar;
    Params.RawPixelBgr = Case.Bgr;
    const TRawPixelRead Read = ReadRaw(Case.Data, Bitmap, Params);
    EXPECT_EQ(LeadingRowBytes(Bitmap, 0, 6), Case.Expected) << int{Case.Planar} << Case.Bgr;
    EXPECT_EQ(Read.Progress, Case.Progress);
  }
}

// Data that ends early fills what it reaches and leaves the rest as it was;
// an order or a format that the reader does not know reads nothing.
TEST(RawPixelRead, ShortOrUnknownInputLeavesTheRestAlone) {
  TIOParamsVals Params(nullptr);
  Params.RawPixelBgr = true;
  TIEBitmap Interleaved(2, 3, ie24RGB);
  Prefill(Interleaved);
  ReadRaw({1, 2, 3, 4, 5, 6, 7, 8}, Interleaved, Params);
  EXPECT_EQ(LeadingRowBytes(Interleaved, 0, 6), (TBytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(LeadingRowBytes(Interleaved, 1, 6), (TBytes{7, 8, 0x55, 0x55, 0x55, 0x55}));
  EXPECT_EQ(LeadingRowBytes(Interleaved, 2, 6), TBytes(6, 0x55));

  // Planes: plane 0 whole, plane 1 cut after one sample of its first row.
  TIEBitmap Planar(2, 2, ie24RGB);
  Prefill(Planar);
  Params.RawPixelPlanar = 1;
  ReadRaw({1, 2, 3, 4, 5}, Planar, Params);
  EXPECT_EQ(LeadingRowBytes(Planar, 0, 6), (TBytes{1, 5, 0x55, 2, 0x55, 0x55}));
  EXPECT_EQ(LeadingRowBytes(Planar, 1, 6), (TBytes{3, 0x55, 0x55, 4, 0x55, 0x55}));

  // A huge row alignment costs no buffer of that size: one plane row is read
  // and the rest of it stepped over.
  TIEBitmap Wide(2, 2, ieCMYK);
  Prefill(Wide);
  Params.RawPixelRowAlign = 1 << 30;
  ReadRaw({9, 8, 7}, Wide, Params);
  EXPECT_EQ(LeadingRowBytes(Wide, 0, 8), (TBytes{9, 0x55, 0x55, 0x55, 8, 0x55, 0x55, 0x55}));
  EXPECT_EQ(LeadingRowBytes(Wide, 1, 8), TBytes(8, 0x55));

  Params.RawPixelRowAlign = 8;
  for (const auto& [Format, Planar] : {std::pair{ieCMYK, std::uint8_t{2}}, std::pair{ie24RGB, std::uint8_t{2}},
                                       std::pair{ieRGB32, std::uint8_t{0}}, std::pair{ieCIELab, std::uint8_t{0}}}) {
    TIEBitmap Bitmap(2, 1, Format);
    Prefill(Bitmap);
    Params.RawPixelPlanar = Planar;
    Params.RawPixelBgr = false;
    const TRawPixelRead Read = ReadRaw(TBytes(16, 1), Bitmap, Params);
    EXPECT_EQ(LeadingRowBytes(Bitmap, 0, static_cast<std::size_t>(Bitmap.GetRowLength())),
              TBytes(static_cast<std::size_t>(Bitmap.GetRowLength()), 0x55))
        << int{Format} << "," << int{Planar};
    EXPECT_TRUE(Read.Progress.empty());
  }
}
