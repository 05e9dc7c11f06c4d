#include "pcxfilter.h"

#include <gtest/gtest.h>

#include <random>

#include "iedefs.h"
#include "tgapcxfixtures.h"

using namespace tgapcxfixtures;

namespace {

struct TPcxFields {
  std::uint8_t Bits = 8;
  std::uint8_t Planes = 1;
  std::uint16_t Width = 1;
  std::uint16_t Height = 1;
  std::uint16_t LineLength = 2;
  std::uint8_t Encoding = 1;
  std::uint16_t DpiX = 72;
  std::uint16_t DpiY = 72;
};

// A 128-byte header (header palette entry i = (i, 2i, 3i)), then Body.
TBytes Pcx(const TPcxFields& F, const TBytes& Body) {
  TBytes File = {10, 5, F.Encoding, F.Bits};
  AppendLE16(File, 0);
  AppendLE16(File, 0);
  AppendLE16(File, F.Width - 1U);
  AppendLE16(File, F.Height - 1U);
  AppendLE16(File, F.DpiX);
  AppendLE16(File, F.DpiY);
  for (std::uint8_t Entry = 0; Entry < 16; ++Entry)
    File.insert(File.end(), {Entry, std::uint8_t(2 * Entry), std::uint8_t(3 * Entry)});
  File.push_back(0);
  File.push_back(F.Planes);
  AppendLE16(File, F.LineLength);
  AppendLE16(File, 1);
  File.resize(128, 0);
  File.insert(File.end(), Body.begin(), Body.end());
  return File;
}

// The 769 trailing bytes of an 8-bit file: Marker, then entry i = (255 - i, i, 7).
TBytes TrailingPalette(std::uint8_t Marker) {
  TBytes Bytes = {Marker};
  for (std::int32_t Entry = 0; Entry < 256; ++Entry) {
    Bytes.insert(Bytes.end(), {static_cast<std::uint8_t>(255 - Entry), static_cast<std::uint8_t>(Entry), 7});
  }
  return Bytes;
}

TBytes Joined(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// A DCX file of Pages pages, each a 1 x 1 24-bit PCX of grey level 10 x page.
TBytes Dcx(std::int32_t Pages) {
  std::vector<TBytes> Images;
  for (std::int32_t Page = 0; Page < Pages; ++Page) {
    const auto Level = static_cast<std::uint8_t>(10 * (Page + 1));
    Images.push_back(Pcx({.Planes = 3}, {0xC1, Level, 0, 0xC1, Level, 0, 0xC1, Level, 0}));
  }
  TBytes File;
  AppendLE32(File, 0x3ADE68B1);
  auto Offset = static_cast<std::uint32_t>(4 + 4 * (Pages + 1));
  for (const TBytes& Image : Images) {
    AppendLE32(File, Offset);
    Offset += static_cast<std::uint32_t>(Image.size());
  }
  AppendLE32(File, 0);
  for (const TBytes& Image : Images) File = Joined(File, Image);
  return File;
}

// The grey levels of every page of a DCX file, in order.
std::vector<std::int32_t> DcxPageLevels(const TBytes& File) {
  std::vector<std::int32_t> Levels;
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  const std::int32_t Count = GetDcxImageCount(Stream);
  for (std::int32_t Page = 0; Page < Count; ++Page) {
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    Params.SetImageIndex(Page);
    if (!ReadDcx(File, Bitmap, Params)) return {};
    Levels.push_back(Bitmap.GetPixelAsBGR(0, 0).r);
  }
  return Levels;
}

}  // namespace

TEST(PcxRead, EightBitPaletteIsTheLast768BytesWhateverTheMarker) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  for (const std::uint8_t Marker : {std::uint8_t{12}, std::uint8_t{0}}) {
    ASSERT_TRUE(ReadPcx(Pcx({.Width = 2}, Joined({0xC2, 5}, TrailingPalette(Marker))), Bitmap, Params));
    EXPECT_TRUE(SameColorBGR(Bitmap.GetPixelBGR(1, 0), MakeColorBGR(250, 5, 7))) << int(Marker);
    ASSERT_EQ(Params.ColorMap.size(), 256U);
  }
  // A file too short to hold the palette has none to take.
  EXPECT_FALSE(ReadPcx(Pcx({.Width = 2}, {0xC2, 5}), Bitmap, Params));
}

TEST(PcxRead, RunsThatSpanLinesAndPlanesDecodeAsSplitRuns) {
  // 3 x 2 pixels of three planes, 4 bytes a line, every byte 9: one run of
  // 24, or one run per line.
  const TBytes Spanning = {0xD8, 9};
  TBytes Split;
  for (std::int32_t Line = 0; Line < 6; ++Line) Split.insert(Split.end(), {0xC4, 9});
  TIEBitmap A;
  TIEBitmap B;
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadPcx(Pcx({.Planes = 3, .Width = 3, .Height = 2, .LineLength = 4}, Spanning), A, Params));
  ASSERT_TRUE(ReadPcx(Pcx({.Planes = 3, .Width = 3, .Height = 2, .LineLength = 4}, Split), B, Params));
  EXPECT_TRUE(SamePixels(A, B));
  EXPECT_TRUE(SameColorBGR(A.GetPixelBGR(2, 1), MakeColorBGR(9, 9, 9)));
}

TEST(PcxRead, FourBitLayoutsAndResolution) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  // One 4-bit plane of odd width: 3 pixels from 2 bytes, high nibble first.
  ASSERT_TRUE(ReadPcx(Pcx({.Bits = 4, .Width = 3, .Encoding = 0}, {0x12, 0x3F}), Bitmap, Params));
  EXPECT_EQ(Bitmap.GetWidth(), 3);
  EXPECT_TRUE(SameColorBGR(Bitmap.GetPixelBGR(2, 0), MakeColorBGR(3, 6, 9)));
  EXPECT_EQ(Params.ColorMap.size(), 16U);
  // Four 1-bit planes give bit 0 to 3 of the index: pixel 0 = 0b1010 = 10.
  ASSERT_TRUE(ReadPcx(Pcx({.Bits = 1, .Planes = 4, .Width = 2, .Encoding = 0}, {0, 0, 0x80, 0, 0, 0, 0x80, 0}), Bitmap,
                      Params));
  EXPECT_TRUE(SameColorBGR(Bitmap.GetPixelBGR(0, 0), MakeColorBGR(10, 20, 30)));
  EXPECT_EQ(Params.BitsPerSample, 4);
  EXPECT_EQ(Params.SamplesPerPixel, 1);
  // A resolution of 300 x 0 is none at all.
  ASSERT_TRUE(ReadPcx(Pcx({.Bits = 1, .Width = 2, .Encoding = 0, .DpiX = 300, .DpiY = 0}, {0x80, 0}), Bitmap, Params));
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie1g);
  EXPECT_EQ(Params.DpiX(), IEDefaultDpiX);
  EXPECT_EQ(Params.DpiY(), IEDefaultDpiY);
}

TEST(PcxWrite, LinesAreCodedToAnEvenLength) {
  TIEBitmap Bitmap;
  PaintColors(Bitmap, 3, 1, {MakeColorBGR(200, 1, 1)});
  TIOParamsVals Params(nullptr);
  const TBytes File = WritePcx(Bitmap, Params);
  ASSERT_EQ(File.size(), 128U + 3 * 3);
  EXPECT_EQ(GetLE16(&File[66]), 4);
  EXPECT_EQ(File[65], 3);
  EXPECT_EQ(GetLE16(&File[68]), 0);
  // Red 200 is a code on its own, so it becomes a run of one; each line ends with a 0 pad.
  const TBytes Lines(File.begin() + 128, File.end());
  EXPECT_EQ(Lines, (TBytes{0xC3, 200, 0, 0xC3, 1, 0, 0xC3, 1, 0}));
  PaintColors(Bitmap, 2, 1, {MakeColorBGR(200, 1, 1), MakeColorBGR(5, 1, 1)});
  const TBytes Single = WritePcx(Bitmap, Params);
  EXPECT_EQ(TBytes(Single.begin() + 128, Single.begin() + 131), (TBytes{0xC1, 200, 5}));
}

TEST(PcxWrite, RoundTrips) {
  struct TCase {
    const char* What;
    std::int32_t Bits;
    std::int32_t Samples;
    bool Compressed;
    std::int32_t Colors;
  };
  const TCase Cases[] = {
      {"24-bit run-length", 8, 3, true, 300},
      {"24-bit raw", 8, 3, false, 300},
      {"8-bit", 8, 1, true, 200},
      {"8-bit raw", 8, 1, false, 200},
      {"4-bit", 4, 1, true, 16},
      {"4-bit raw", 4, 1, false, 16},
      {"1-bit", 1, 1, true, 2},
      {"1-bit raw", 1, 1, false, 2},
  };
  for (const TCase& C : Cases) {
    TIEBitmap Source;
    PaintColors(Source, 133, 5, DistinctColors(C.Colors));
    TIOParamsVals Params(nullptr);
    Params.BitsPerSample = C.Bits;
    Params.SamplesPerPixel = C.Samples;
    Params.PcxCompression = C.Compressed;
    TIEBitmap Read;
    TIOParamsVals Back(nullptr);
    ASSERT_TRUE(ReadPcx(WritePcx(Source, Params), Read, Back)) << C.What;
    // Two colours keep their palette: the darker is entry 0.
    EXPECT_TRUE(C.Bits == 1 ? Read.GetPixelFormat() == ie1g : SamePixels(Source, Read)) << C.What;
  }
}

TEST(Dcx, PagesInsertedCountedAndRead) {
  TIEBitmap Page;
  PaintColors(Page, 1, 1, {MakeColorBGR(99, 99, 99)});
  struct TCase {
    std::int32_t Index;
    std::vector<std::int32_t> Levels;
  };
  const TCase Cases[] = {{1, {10, 99, 20, 30}}, {3, {10, 20, 30, 99}}, {7, {10, 20, 30}}, {0, {99, 10, 20, 30}}};
  for (const TCase& C : Cases) {
    TMemoryStream Stream;
    const TBytes Three = Dcx(3);
    Stream.WriteBuffer(Three.data(), static_cast<std::int32_t>(Three.size()));
    TIOParamsVals Params(nullptr);
    Params.SetImageIndex(C.Index);
    TCodecRun Run;
    WriteDcxStream(Stream, Page, Params, Run.Progress);
    ASSERT_FALSE(Run.Aborting) << C.Index;
    EXPECT_EQ(DcxPageLevels(StreamBytes(Stream)), C.Levels) << C.Index;
  }
  // An index past the pages reads the last one and is stored back.
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  Params.SetImageIndex(9);
  ASSERT_TRUE(ReadDcx(Dcx(2), Bitmap, Params));
  EXPECT_EQ(Params.ImageIndex(), 1);
  EXPECT_EQ(Bitmap.GetPixelAsBGR(0, 0).r, 20);
  // No pages, or no DCX at all, is no image.
  EXPECT_FALSE(ReadDcx(Dcx(0), Bitmap, Params));
  EXPECT_FALSE(ReadDcx(Pcx({}, {}), Bitmap, Params));
}

TEST(Dcx, AFailedInsertLeavesTheStreamAsItWas) {
  TMemoryStream Stream;
  const TBytes Two = Dcx(2);
  Stream.WriteBuffer(Two.data(), static_cast<std::int32_t>(Two.size()));
  // Wider than a PCX header can say: the page cannot be written.
  TIEBitmap TooWide(70000, 1, ie1g);
  TIOParamsVals Params(nullptr);
  TCodecRun Run;
  WriteDcxStream(Stream, TooWide, Params, Run.Progress);
  EXPECT_TRUE(Run.Aborting);
  EXPECT_EQ(StreamBytes(Stream), Two);
}

TEST(PcxRead, HostileSizesAndTruncatedOrMutatedFilesFailCleanly) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  // Lines too short for the width, and sizes the data cannot hold, are refused.
  EXPECT_FALSE(ReadPcx(Pcx({.Planes = 3, .Width = 8, .LineLength = 2}, TBytes(64, 0xC1)), Bitmap, Params));
  EXPECT_FALSE(
      ReadPcx(Pcx({.Planes = 3, .Width = 60000, .Height = 4000, .LineLength = 60000}, {0xFF, 0}), Bitmap, Params));
  EXPECT_FALSE(ReadPcx(Pcx({.Bits = 9}, {0, 0}), Bitmap, Params));

  TIEBitmap Source;
  PaintColors(Source, 21, 6, DistinctColors(7));
  TIOParamsVals WriteParams(nullptr);
  const TBytes Rgb = WritePcx(Source, WriteParams);
  WriteParams.SamplesPerPixel = 1;
  const TBytes Mapped = WritePcx(Source, WriteParams);
  for (const TBytes* File : {&Rgb, &Mapped}) {
    for (std::size_t Length = 0; Length < File->size(); Length += 5) {
      ReadPcx(TBytes(File->begin(), File->begin() + static_cast<std::ptrdiff_t>(Length)), Bitmap, Params);
    }
    std::mt19937 Random(11);
    for (std::int32_t Round = 0; Round < 300; ++Round) {
      TBytes Mutated = *File;
      for (std::int32_t Change = 0; Change < 4; ++Change) {
        Mutated[Random() % Mutated.size()] = static_cast<std::uint8_t>(Random());
      }
      ReadPcx(Mutated, Bitmap, Params);
      ReadDcx(Joined(Dcx(1), Mutated), Bitmap, Params);
    }
  }
}
