/*
 * Builds TGA files byte by byte, hands them to the reader and checks pixels, mask and parameters,
 * then examines files made by the writer. Tga puts a header before a body, and WithExtension
 * appends the version 2.0 trailer to its result. Read tests follow known bytes to known pixels;
 * write tests look at fixed offsets or read the file back. A TIOParamsVals is input to the writer
 * and output of the reader, so a test that reuses one carries values from step to step.
 */
#include "ietgafil.h"

#include <gtest/gtest.h>

#include <random>

#include "imaging/limitsscope.h"
#include "tgapcxfixtures.h"

using namespace tgapcxfixtures;

namespace {

// Defaults describe a 1 x 1 raw 24-bit picture stored top row first (0x20 in Descriptor), so a
// test names just the fields it is about. Designated initialisers must follow declaration order,
// so moving a member can break the calls.
struct TTgaFields {
  std::uint8_t ImageType = 2;
  std::uint8_t Depth = 24;
  std::uint16_t Width = 1;
  std::uint16_t Height = 1;
  std::uint8_t Descriptor = 0x20;
  std::uint8_t MapType = 0;
  std::uint16_t MapFirst = 0;
  std::uint16_t MapLength = 0;
  std::uint8_t MapEntrySize = 0;
};

// An 18-byte header, then Body (colour map and pixels).
TBytes Tga(const TTgaFields& F, const TBytes& Body) {
  // The leading 0 says that no image id follows the header, so Body starts at offset 18. Body is
  // not compared with the fields, which lets tests declare a map or image larger than the bytes
  // supplied.
  TBytes File = {0, F.MapType, F.ImageType};
  AppendLE16(File, F.MapFirst);
  AppendLE16(File, F.MapLength);
  File.push_back(F.MapEntrySize);
  AppendLE32(File, 0);
  AppendLE16(File, F.Width);
  AppendLE16(File, F.Height);
  File.push_back(F.Depth);
  File.push_back(F.Descriptor);
  File.insert(File.end(), Body.begin(), Body.end());
  return File;
}

// A version 2.0 footer and extension area after File, with the date fields
// month, day, year, hour, minute, second.
TBytes WithExtension(TBytes File, const std::array<std::uint16_t, 6>& Date) {
  // Taken before anything is appended, since the footer must hold the offset at which the area
  // starts.
  const auto At = static_cast<std::uint32_t>(File.size());
  TBytes Area(495, 0);
  // The area opens with its own length, low byte first: 0x01EF is 495.
  Area[0] = 0xEF;
  Area[1] = 0x01;
  for (std::size_t K = 0; K < 6; ++K) {
    // Six 16-bit values fill bytes 367 to 378. Year 2021 is 0x07E5, so K = 2 puts 0xE5 at 371 and
    // 0x07 at 372.
    Area[367 + 2 * K] = static_cast<std::uint8_t>(Date[K]);
    Area[368 + 2 * K] = static_cast<std::uint8_t>(Date[K] >> 8);
  }
  const std::string Author = "Ann";
  std::copy(Author.begin(), Author.end(), Area.begin() + 2);
  Area[471] = 10, Area[472] = 20, Area[473] = 30;
  // Low bytes suffice, the high ones being 0 already. The gamma pair at 478 and 480 stays 0 / 0,
  // which the ExtensionArea test relies on.
  Area[474] = 3, Area[476] = 2;  // aspect 3 / 2
  File.insert(File.end(), Area.begin(), Area.end());
  // The footer takes 26 bytes: the area's offset, a zero developer directory offset, 17 signature
  // characters and a closing 0. It has to come last, because it is found by its distance from the
  // end.
  AppendLE32(File, At);
  AppendLE32(File, 0);
  const std::string Signature = "TRUEVISION-XFILE.";
  File.insert(File.end(), Signature.begin(), Signature.end());
  File.push_back(0);
  return File;
}

TIEColorBGR PixelOf(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y) { return Bitmap.GetPixelBGR(X, Y); }

}  // namespace

TEST(TgaRead, RunLengthPacketsStayInsideTheirRowsAndCarryOver) {
  // 3 x 2 pixels: a raw packet of 2, then a run of 128 that crosses into the
  // second row and reaches far past the image, where it must write nothing.
  const TBytes File = Tga({.ImageType = 10, .Width = 3, .Height = 2}, {0x01, 1, 2, 3, 4, 5, 6, 0xFF, 7, 8, 9});
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  std::unique_ptr<TIEMask> Mask;
  ASSERT_TRUE(ReadTga(File, Bitmap, Params, Mask));
  EXPECT_TRUE(Params.TgaCompressed);
  // Pixel bytes come blue, green, red, while MakeColorBGR takes red first, so 1, 2, 3 becomes (3,
  // 2, 1).
  EXPECT_TRUE(SameColorBGR(PixelOf(Bitmap, 0, 0), MakeColorBGR(3, 2, 1)));
  EXPECT_TRUE(SameColorBGR(PixelOf(Bitmap, 1, 0), MakeColorBGR(6, 5, 4)));
  EXPECT_TRUE(SameColorBGR(PixelOf(Bitmap, 2, 0), MakeColorBGR(9, 8, 7)));
  // Of the run's 128 pixels one ends row 0, three fill row 1 and the other 124 are dropped.
  for (std::int32_t X = 0; X < 3; ++X) EXPECT_TRUE(SameColorBGR(PixelOf(Bitmap, X, 1), MakeColorBGR(9, 8, 7)));

  // A raw packet of 5 over a 2 x 2 image of 1 byte a pixel: cut at each row's end.
  const TBytes Grey = Tga({.ImageType = 11, .Depth = 8, .Width = 2, .Height = 2}, {0x04, 10, 20, 30, 40, 50});
  ASSERT_TRUE(ReadTga(Grey, Bitmap, Params, Mask));
  // Row 0 takes 10 and 20, row 1 takes 30 and 40; the fifth value, 50, has no place.
  EXPECT_EQ(Bitmap.GetPixelBGR(1, 1).r, 40);
}

TEST(TgaRead, ColourMapAlphaIndexesBeyondTheMapAndMapsTheFileCannotHold) {
  // Two 32-bit entries; index 7 lies beyond the map and reads as its last entry.
  const TBytes Map = {1, 2, 3, 0, 4, 5, 6, 200};
  TBytes Body = Map;
  Body.insert(Body.end(), {0, 1, 7});
  const TTgaFields Fields{.ImageType = 1, .Depth = 8, .Width = 3, .MapType = 1, .MapLength = 2, .MapEntrySize = 32};
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  std::unique_ptr<TIEMask> Mask;
  ASSERT_TRUE(ReadTga(Tga(Fields, Body), Bitmap, Params, Mask));
  ASSERT_EQ(Params.ColorMap.size(), 2U);
  EXPECT_FALSE(Params.TgaGrayscale);
  EXPECT_TRUE(SameColorBGR(PixelOf(Bitmap, 2, 0), MakeColorBGR(6, 5, 4)));
  ASSERT_NE(Mask, nullptr);
  // The mask takes its alpha from the map entry of each pixel: entry 0 gives 0, entry 1 gives 200,
  // and index 7 again ends at entry 1.
  EXPECT_EQ(Mask->ReadValue(0, 0), 0);
  EXPECT_EQ(Mask->ReadValue(1, 0), 200);
  EXPECT_EQ(Mask->ReadValue(2, 0), 200);

  // Entries past the table's 256 are passed over, and the pixels after the map still found.
  TBytes Long(300 * 3, 0);
  Long[3 * 55] = 77;  // entry 55 sits at index 255
  Long.push_back(255);
  // Entries 200 to 499 are declared; 56 of them fit below 256 and 244 do not. The reader must
  // still step over all 900 map bytes to reach the single index, 255.
  const TTgaFields LongMap{
      .ImageType = 1, .Depth = 8, .MapType = 1, .MapFirst = 200, .MapLength = 300, .MapEntrySize = 24};
  ASSERT_TRUE(ReadTga(Tga(LongMap, Long), Bitmap, Params, Mask));
  EXPECT_EQ(PixelOf(Bitmap, 0, 0).b, 77);
  // A map longer than the file is refused.
  const TTgaFields Cut{.ImageType = 1, .Depth = 8, .MapType = 1, .MapLength = 256, .MapEntrySize = 24};
  // The map claims 256 x 3 = 768 bytes, but 4 follow the header.
  EXPECT_FALSE(ReadTga(Tga(Cut, {0, 0, 0, 0}), Bitmap, Params, Mask));
}

TEST(TgaRead, AlphaMasks) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  struct TCase {
    std::uint8_t Alpha;
    bool MaskExpected;
  };
  // Alpha that is 0 throughout counts as no alpha and gives no mask, while 255 throughout still
  // gives one.
  for (const TCase& C : {TCase{0, false}, TCase{255, true}, TCase{77, true}}) {
    std::unique_ptr<TIEMask> Mask;
    const TBytes File = Tga({.Depth = 32, .Width = 2}, {1, 2, 3, C.Alpha, 4, 5, 6, C.Alpha});
    ASSERT_TRUE(ReadTga(File, Bitmap, Params, Mask));
    EXPECT_EQ(Mask != nullptr, C.MaskExpected) << int(C.Alpha);
    if (Mask) EXPECT_EQ(Mask->ReadValue(1, 0), C.Alpha);
  }
  // The parameters-only read ignores alpha.
  std::unique_ptr<TIEMask> Mask;
  const TBytes File = Tga({.Depth = 32, .Width = 1}, {1, 2, 3, 9});
  TIEMemStream FileStream(File.data(), static_cast<std::int64_t>(File.size()));
  TCodecRun Run;
  // The final true asks for parameters only; the alpha of 9 is there so that a mask could have
  // been made.
  ReadTgaStream(FileStream, Bitmap, Params, Run.Progress, false, Mask, true);
  EXPECT_EQ(Mask, nullptr);
}

TEST(TgaRead, BottomUpAndRightToLeft) {
  // Descriptor bit 4 set, bit 5 clear: the first pixel read is the bottom right one.
  const TBytes File =
      Tga({.Depth = 24, .Width = 2, .Height = 2, .Descriptor = 0x10}, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  std::unique_ptr<TIEMask> Mask;
  ASSERT_TRUE(ReadTga(File, Bitmap, Params, Mask));
  // Values 1 to 4 follow file order: leftwards along the bottom row, then leftwards along the top
  // row.
  EXPECT_EQ(PixelOf(Bitmap, 1, 1).r, 1);
  EXPECT_EQ(PixelOf(Bitmap, 0, 1).r, 2);
  EXPECT_EQ(PixelOf(Bitmap, 1, 0).r, 3);
  EXPECT_EQ(PixelOf(Bitmap, 0, 0).r, 4);
}

TEST(TgaRead, ExtensionArea) {
  const TBytes Image = Tga({.Depth = 24}, {0, 0, 0});
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  std::unique_ptr<TIEMask> Mask;
  ASSERT_TRUE(ReadTga(WithExtension(Image, {7, 14, 2021, 13, 45, 30}), Bitmap, Params, Mask));
  // The file stores month, day, year, whereas TIEDateTime starts with the year.
  EXPECT_EQ(Params.TgaDate, (TIEDateTime{2021, 7, 14, 13, 45, 30}));
  EXPECT_EQ(Params.TgaAuthor, "Ann");
  EXPECT_TRUE(SameColorBGR(Params.TgaKeyColor, MakeColorBGR(10, 20, 30)));
  EXPECT_DOUBLE_EQ(Params.TgaAspectRatio, 1.5);
  EXPECT_DOUBLE_EQ(Params.TgaGamma, 2.2);  // 0 / 0 keeps the default
  // Dates that are not there, or do not exist, keep today.
  const std::array<std::uint16_t, 6> NoDates[] = {{0, 0, 0, 0, 0, 0}, {13, 1, 2020, 0, 0, 0}, {2, 30, 2021, 0, 0, 0}};
  for (const auto& Date : NoDates) {
    // A marker year: finding it afterwards would mean that the reader had left the field alone.
    Params.TgaDate = {1900, 1, 1, 0, 0, 0};
    ASSERT_TRUE(ReadTga(WithExtension(Image, Date), Bitmap, Params, Mask));
    EXPECT_NE(Params.TgaDate.Year, 1900) << Date[0] << "/" << Date[1];
  }
}

TEST(TgaWrite, DefaultsGiveRunLength24BitsAndAnExtensionArea) {
  TIEBitmap Bitmap;
  PaintColors(Bitmap, 5, 3, DistinctColors(3));
  TIOParamsVals Params(nullptr);
  const TBytes File = WriteTga(Bitmap, Params);
  // Header, area and footer alone make 539 bytes. Anything more is image data, and the offsets
  // counted from the end stay inside the file.
  ASSERT_GT(File.size(), 18U + 495 + 26);
  EXPECT_EQ(File[2], 10);
  EXPECT_EQ(File[16], 24);
  EXPECT_EQ(File[17], 0x20);
  // The footer's first four bytes point at the area, which must end exactly where the footer
  // begins.
  const std::size_t Extension = GetLE32(&File[File.size() - 26]);
  ASSERT_EQ(Extension, File.size() - 26 - 495);
  // Gamma is stored as a fraction: 22000 / 10000 = 2.2.
  EXPECT_EQ(GetLE16(&File[Extension + 478]), 22000);
  EXPECT_EQ(GetLE16(&File[Extension + 480]), 10000);
  EXPECT_EQ(std::string(File.end() - 18, File.end() - 1), "TRUEVISION-XFILE.");

  // 8-bit grey: no colour map, but the map fields still say 256 entries of 24 bits.
  Params.SamplesPerPixel = 1;
  Params.BitsPerSample = 8;
  Params.TgaGrayscale = true;
  const TBytes Grey = WriteTga(Bitmap, Params);
  EXPECT_EQ(Grey[1], 0);
  EXPECT_EQ(Grey[2], 11);
  EXPECT_EQ(GetLE16(&Grey[5]), 256);
  EXPECT_EQ(Grey[7], 24);
}

TEST(TgaWrite, RoundTrips) {
  struct TCase {
    const char* What;
    std::int32_t Bits;
    std::int32_t Samples;
    bool Compressed;
    bool Grey;
    std::int32_t Colors;
  };
  const TCase Cases[] = {
      {"24-bit run-length", 8, 3, true, false, 40},
      {"24-bit raw", 8, 3, false, false, 40},
      {"8-bit mapped run-length", 8, 1, true, false, 200},
      {"8-bit mapped raw", 8, 1, false, false, 200},
      {"4-bit mapped", 4, 1, true, false, 16},
      {"1-bit", 1, 1, true, false, 2},
  };
  for (const TCase& C : Cases) {
    TIEBitmap Source;
    // Odd widths exercise the packing of 1-bit and 4-bit rows.
    PaintColors(Source, 131, 7, DistinctColors(C.Colors));
    TIOParamsVals Params(nullptr);
    Params.BitsPerSample = C.Bits;
    Params.SamplesPerPixel = C.Samples;
    Params.TgaCompressed = C.Compressed;
    // The id lies between the header and whatever follows, so each case also checks that the
    // reader steps over it.
    Params.TgaImageId = "id";
    const TBytes File = WriteTga(Source, Params);
    TIEBitmap Read;
    // Separate from Params, so that the id compared below can come only from the file.
    TIOParamsVals Back(nullptr);
    std::unique_ptr<TIEMask> Mask;
    ASSERT_TRUE(ReadTga(File, Read, Back, Mask)) << C.What;
    EXPECT_EQ(Back.TgaImageId, "id") << C.What;
    if (C.Bits == 1) {
      // Two colours become black and white.
      ASSERT_EQ(Read.GetPixelFormat(), ie1g) << C.What;
      // Only a difference is asked for, so either colour may become the black one.
      EXPECT_NE(Read.GetPixelAsBGR(0, 0).r, Read.GetPixelAsBGR(1, 0).r) << C.What;
    } else {
      EXPECT_TRUE(SamePixels(Source, Read)) << C.What;
    }
  }
}

TEST(TgaWrite, GreyLevelsAndAlphaRoundTrip) {
  TIEBitmap Source;
  Source.AllocatePixels(9, 4, ie24RGB);
  TIEMask Alpha;
  Alpha.AllocatePlane(9, 4, 8);
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    for (std::int32_t X = 0; X < 9; ++X) {
      // At most 8 x 25 + 3 = 203, so no level wraps, and each of the 36 pixels has a level of its
      // own.
      const auto Level = static_cast<std::uint8_t>(X * 25 + Y);
      Source.SetPixelBGR(X, Y, MakeColorBGR(Level, Level, Level));
      Alpha.WriteValue(X, Y, static_cast<std::uint8_t>(X * 30));
    }
  }
  TIOParamsVals Params(nullptr);
  const TBytes File = WriteTga(Source, Params, &Alpha);
  EXPECT_EQ(File[2], 2);  // 32 bits are written raw
  // 0x20 for top row first, plus 8 in the low bits for the number of alpha bits.
  EXPECT_EQ(File[17], 0x28);
  TIEBitmap Read;
  std::unique_ptr<TIEMask> Mask;
  ASSERT_TRUE(ReadTga(File, Read, Params, Mask));
  EXPECT_TRUE(SamePixels(Source, Read));
  ASSERT_NE(Mask, nullptr);
  for (std::int32_t X = 0; X < 9; ++X) EXPECT_EQ(Mask->ReadValue(X, 3), X * 30);

  Params.SamplesPerPixel = 1;
  Params.BitsPerSample = 8;
  Params.TgaGrayscale = true;
  // WriteTga finishes before ReadTga starts, so Params first supplies the settings and then
  // receives what was read.
  ASSERT_TRUE(ReadTga(WriteTga(Source, Params), Read, Params, Mask));
  EXPECT_TRUE(Params.TgaGrayscale);
  EXPECT_TRUE(SamePixels(Source, Read));
}

TEST(TgaRead, HostileSizesAndTruncatedOrMutatedFilesFailCleanly) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  std::unique_ptr<TIEMask> Mask;
  // Sizes the data cannot hold are refused before any allocation.
  EXPECT_FALSE(ReadTga(Tga({.Width = 65535, .Height = 65535}, {1, 2, 3}), Bitmap, Params, Mask));
  // A four-byte run packet yields at most 128 pixels, so these 262,140,000 would need over 8 MB
  // even when packed as tightly as possible.
  EXPECT_FALSE(ReadTga(Tga({.ImageType = 10, .Width = 65535, .Height = 4000}, {0xFF, 1, 2, 3}), Bitmap, Params, Mask));
  {
    TLimitsScope Small({64, 64 * 64, 64 * 64 * 4});
    // The body is complete and 65 pixels are well below 64 x 64, so it is the width, one above 64,
    // that gets the file refused.
    EXPECT_FALSE(ReadTga(Tga({.Width = 65, .Height = 1}, TBytes(65 * 3, 0)), Bitmap, Params, Mask));
  }

  TIEBitmap Source;
  PaintColors(Source, 20, 6, DistinctColors(5));
  TIEMask Alpha;
  Alpha.AllocatePlane(20, 6, 8);
  Alpha.FillPlane(90);
  TIOParamsVals WriteParams(nullptr);
  const TBytes Good = WriteTga(Source, WriteParams, &Alpha);
  WriteParams.SamplesPerPixel = 1;
  const TBytes Mapped = WriteTga(Source, WriteParams);
  for (const TBytes* File : {&Good, &Mapped}) {
    // Cut inside the pixels: no image.
    for (std::size_t Length = 0; Length < 18 + 20 * 6; Length += 7) {
      const TBytes Cut(File->begin(), File->begin() + static_cast<std::ptrdiff_t>(Length));
      EXPECT_FALSE(ReadTga(Cut, Bitmap, Params, Mask)) << Length;
    }
    // A fixed seed repeats the same mutations on each run, so a failure can be reproduced.
    std::mt19937 Random(7);
    for (std::int32_t Round = 0; Round < 300; ++Round) {
      TBytes Mutated = *File;
      for (std::int32_t Change = 0; Change < 4; ++Change) {
        // Changes stay in the first 64 bytes, where the header's types, sizes and descriptor lie.
        Mutated[Random() % std::min<std::size_t>(Mutated.size(), 64)] = static_cast<std::uint8_t>(Random());
      }
      // The result is ignored, since a changed file may still be readable; the reader just has to
      // return.
      ReadTga(Mutated, Bitmap, Params, Mask);
    }
  }
}
