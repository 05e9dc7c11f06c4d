// The PNG codec: pixel formats of the reader, the writer's choice of colour
// type, the parameters both carry, and damaged or hostile files.
#include "pngfilt.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "graphicserrors.h"
#include "iebitmap.h"
#include "ielimits.h"
#include "iemask.h"
#include "iestreams.h"
#include "ioparams.h"
#include "memorystream.h"
#include "testdata.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// The outcome of one decode. Params is set before the read where a test wants to steer it
// (NativePixelFormat, PngBackground); Bitmap, Params and Aborting are examined afterwards. Nothing
// here resets them between reads, so each file gets a fresh object.
struct TPngDecode {
  TIEBitmap Bitmap;
  TIOParamsVals Params{nullptr};
  TIEAbortFlag Aborting = false;

  void Read(TStream& Stream, bool ParamsOnly = false) {
    TCodecProgress Progress;
    // Progress ends with this call, but the flag it points to is the member, so the result can
    // still be checked later.
    Progress.Aborting = &Aborting;
    ReadPngStream(Stream, Bitmap, Params, Progress, ParamsOnly);
  }
  // A temporary such as WritePng's result may be passed, because it lives until the whole call is
  // over.
  void Read(const TBytes& Bytes) {
    TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    Read(Stream);
  }
  void ReadSuite(const std::string& Name) {
    TIEWideFileStream File(TestDataPath("pngsuite", Name), fmOpenRead | fmShareDenyWrite);
    Read(File);
  }
};

// Writes Bitmap (with its alpha channel) with Params; the file's bytes.
TBytes WritePng(TIEBitmap& Bitmap, TIOParamsVals& Params) {
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WritePngStreamWithAlpha(Stream, Bitmap, Params, Progress);
  // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which a function
  // returning TBytes can't do.
  EXPECT_FALSE(Aborting);
  const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
  // The bytes are copied out because the stream is destroyed on return.
  return TBytes(Data, Data + Stream.Size());
}

// Appends the highest byte first, the order PNG uses for its numbers: 100000 is 0x000186A0 and
// becomes 00 01 86 A0.
void PutBE32(TBytes& Bytes, std::uint32_t Value) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) Bytes.push_back(static_cast<std::uint8_t>(Value >> Shift));
}

// Builds a chunk with a correct length and CRC, so that a test can make a file whose only oddity
// is its content. The length counts the data alone, while the CRC covers the type as well, hence
// the + 4; an empty chunk still has a CRC over its four type letters.
void AppendChunk(TBytes& Png, const char* Type, const TBytes& Data) {
  PutBE32(Png, static_cast<std::uint32_t>(Data.size()));
  // Kept as an index, not a pointer, because the inserts below may move the vector's storage.
  const std::size_t TypeAt = Png.size();
  Png.insert(Png.end(), Type, Type + 4);
  Png.insert(Png.end(), Data.begin(), Data.end());
  PutBE32(Png, static_cast<std::uint32_t>(crc32(0, Png.data() + TypeAt, static_cast<uInt>(Data.size() + 4))));
}

// The offset of the first chunk of Type (its length field), or 0.
std::size_t ChunkOffset(const TBytes& Png, const char* Type) {
  // Starts after the 8-byte signature, which is also why 0 can mean "not found". The bound makes
  // sure that the length and type fields can be read.
  for (std::size_t At = 8; At + 8 <= Png.size();) {
    if (std::memcmp(&Png[At + 4], Type, 4) == 0) return At;
    const std::size_t Length = std::size_t{Png[At]} << 24 | Png[At + 1] << 16 | Png[At + 2] << 8 | Png[At + 3];
    // The 12 bytes besides the data are length, type and CRC. From IHDR at 8 with 13 bytes of
    // data, the next chunk is at 8 + 13 + 12 = 33.
    At += Length + 12;
  }
  return 0;
}

// Colours are given blue first. Each product is cut to a byte, so larger pictures wrap: X = 37
// gives blue 259 - 256 = 3.
void PaintColorPicture(TIEBitmap& Picture, std::int32_t Width, std::int32_t Height) {
  Picture.AllocatePixels(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      Picture.SetPixelBGR(X, Y,
                          TIEColorBGR{static_cast<std::uint8_t>(X * 7), static_cast<std::uint8_t>(Y * 11),
                                      static_cast<std::uint8_t>(X * Y)});
    }
  }
}

// One-bit grey keeps its bilevel format, but a one-bit palette image is expanded to 24-bit
// colours, with the palette still handed over in ColorMap.
TEST(PngRead, PixelFormatsFollowColourTypeDepthAndNativePixelFormat) {
  TPngDecode Grey1;
  Grey1.ReadSuite("basn0g01.png");
  ASSERT_FALSE(Grey1.Aborting);
  EXPECT_EQ(Grey1.Bitmap.GetPixelFormat(), ie1g);

  TPngDecode Palette1;
  Palette1.ReadSuite("basn3p01.png");
  ASSERT_FALSE(Palette1.Aborting);
  EXPECT_EQ(Palette1.Bitmap.GetPixelFormat(), ie24RGB);
  ASSERT_EQ(Palette1.Params.ColorMap.size(), 2u);
  for (std::int32_t Y = 0; Y < 32; ++Y) {
    for (std::int32_t X = 0; X < 32; ++X) {
      const TIEColorBGR Color = Palette1.Bitmap.GetPixelBGR(X, Y);
      ASSERT_TRUE(Color == Palette1.Params.ColorMap[0] || Color == Palette1.Params.ColorMap[1]);
    }
  }
  // The loop above would also pass if every pixel took the same palette entry; two corners of
  // different colours rule that out.
  EXPECT_NE(Palette1.Bitmap.GetPixelBGR(0, 0), Palette1.Bitmap.GetPixelBGR(31, 0));

  // 16-bit grey: its own format with little-endian samples, else 24-bit grey
  // of the high bytes.
  TPngDecode Native;
  // The reader takes this as an input, so it has to be set before the read.
  Native.Params.NativePixelFormat = true;
  Native.ReadSuite("basn0g16.png");
  TPngDecode Cut;
  Cut.ReadSuite("basn0g16.png");
  ASSERT_FALSE(Native.Aborting);
  ASSERT_FALSE(Cut.Aborting);
  ASSERT_EQ(Native.Bitmap.GetPixelFormat(), ieGray16);
  ASSERT_EQ(Cut.Bitmap.GetPixelFormat(), ie24RGB);
  for (std::int32_t Y = 0; Y < 32; ++Y) {
    const std::uint8_t* Row = Native.Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < 32; ++X) {
      const TIEColorBGR Color = Cut.Bitmap.GetPixelBGR(X, Y);
      // The second byte of a little-endian sample is its high byte: 0x1234 lies in the row as 34
      // 12, and the 24-bit read must give 0x12.
      ASSERT_EQ(Row[X * 2 + 1], Color.r);
      ASSERT_TRUE(Color.r == Color.g && Color.g == Color.b);
    }
  }

  // 8-bit palette with NativePixelFormat: its indexes and palette.
  TPngDecode Indexed;
  Indexed.Params.NativePixelFormat = true;
  Indexed.ReadSuite("basn3p08.png");
  TPngDecode Expanded;
  Expanded.ReadSuite("basn3p08.png");
  ASSERT_EQ(Indexed.Bitmap.GetPixelFormat(), ie8p);
  // The palette index, looked up as a colour, must match what the expanding read stored directly.
  EXPECT_EQ(Indexed.Bitmap.GetPixelAsBGR(13, 17), Expanded.Bitmap.GetPixelBGR(13, 17));
}

// The two suite files hold the same picture, one with its rows in order and one in interlaced
// passes, so any difference comes from how the passes are put together.
TEST(PngRead, InterlacedAndPlainRgbaGiveTheSamePixelsAndAlpha) {
  TPngDecode Plain;
  Plain.ReadSuite("basn6a08.png");
  TPngDecode Interlaced;
  Interlaced.ReadSuite("ibasn6a08.png");
  ASSERT_FALSE(Plain.Aborting);
  ASSERT_FALSE(Interlaced.Aborting);
  EXPECT_FALSE(Plain.Params.PngInterlaced);
  EXPECT_TRUE(Interlaced.Params.PngInterlaced);
  EXPECT_EQ(Plain.Params.SamplesPerPixel, 4);
  ASSERT_TRUE(Plain.Bitmap.HasAlpha());
  ASSERT_TRUE(Interlaced.Bitmap.HasAlpha());
  EXPECT_FALSE(Plain.Bitmap.GetAlphaBitmap()->Solid);
  std::int32_t Transparent = 0;
  for (std::int32_t Y = 0; Y < 32; ++Y) {
    for (std::int32_t X = 0; X < 32; ++X) {
      ASSERT_EQ(Plain.Bitmap.GetPixelBGR(X, Y), Interlaced.Bitmap.GetPixelBGR(X, Y));
      ASSERT_EQ(Plain.Bitmap.GetAlphaAt(X, Y), Interlaced.Bitmap.GetAlphaAt(X, Y));
      if (Plain.Bitmap.GetAlphaAt(X, Y) == 0) ++Transparent;
    }
  }
  // Without a transparent pixel the alpha comparison could pass on two fully opaque channels and
  // prove nothing.
  EXPECT_GT(Transparent, 0);
}

TEST(PngRead, ParametersOnlyLeaveTheBitmapAlone) {
  TPngDecode Read;
  TIEWideFileStream File(TestDataPath("pngsuite", "basn3p04.png"), fmOpenRead | fmShareDenyWrite);
  Read.Read(File, true);
  ASSERT_FALSE(Read.Aborting);
  EXPECT_TRUE(Read.Bitmap.IsVoid());
  EXPECT_EQ(Read.Params.Width, 32);
  EXPECT_EQ(Read.Params.BitsPerSample, 4);
  EXPECT_EQ(Read.Params.SamplesPerPixel, 1);
  // The map has the size of the file's own palette; the depth of 4 bits would allow 16 entries.
  EXPECT_EQ(Read.Params.ColorMap.size(), 15u);
  // No pHYs chunk: the default resolution.
  EXPECT_EQ(Read.Params.DpiX(), 300);
}

TEST(PngRead, BackgroundIsTakenAtTheImagesDepth) {
  struct TCase {
    const char* File;
    TIEColorBGR Background;
  };
  // As pngcheck -v lists them: 16-bit grey 0xffff, 8-bit RGB (0xff, 0, 0),
  // 16-bit RGB (0, 0xffff, 0), palette entry 245 (255, 255, 0).
  const TCase Cases[] = {
      {"ftbwn0g16.png", TIEColorBGR{255, 255, 255}},
      {"ftbrn2c08.png", TIEColorBGR{0, 0, 255}},
      {"ftbgn2c16.png", TIEColorBGR{0, 255, 0}},
      {"ftbyn3p08.png", TIEColorBGR{0, 255, 255}},
  };
  for (const TCase& Case : Cases) {
    TPngDecode Read;
    // A preset that none of the files contains, so a reader that leaves the background untouched
    // can't pass. The expected colours are blue first: red is {0, 0, 255}. Samples of 16 bits come
    // down to 8, 0xffff to 255.
    Read.Params.PngBackground = TIEColorBGR{1, 2, 3};
    Read.ReadSuite(Case.File);
    ASSERT_FALSE(Read.Aborting) << Case.File;
    EXPECT_EQ(Read.Params.PngBackground, Case.Background) << Case.File;
  }
  TPngDecode None;
  // A file without a background must leave the caller's value as it was.
  None.Params.PngBackground = TIEColorBGR{1, 2, 3};
  None.ReadSuite("basn2c08.png");
  EXPECT_EQ(None.Params.PngBackground, (TIEColorBGR{1, 2, 3}));
}

TEST(PngWrite, ResolutionTextsAndBackgroundComeBack) {
  TIEBitmap Picture;
  PaintColorPicture(Picture, 9, 5);
  TIOParamsVals Params(nullptr);
  Params.SetDpiX(96);
  Params.SetDpiY(72);
  Params.PngTextKeys.Add("Title");
  Params.PngTextValues.Add("A test picture");
  Params.PngTextKeys.Add("Author");
  Params.PngTextValues.Add("Stampora");
  // This key has no value to go with it, so it is left out of the file and only two pairs are
  // expected back.
  Params.PngTextKeys.Add("Unpaired");
  Params.PngBackground = TIEColorBGR{10, 20, 30};
  // Filter and compression level change only how the rows are packed, so the pixels must still
  // come back exactly.
  Params.PngFilter = 2;
  Params.PngCompression = 9;
  const TBytes Png = WritePng(Picture, Params);
  // 96 dpi is 3,780 pixels a metre.
  const std::size_t Phys = ChunkOffset(Png, "pHYs");
  ASSERT_NE(Phys, 0u);
  // The chunk's data starts 8 bytes in, after length and type, with the horizontal resolution: 96
  // / 0.0254 = 3779.5, rounded to 3780.
  EXPECT_EQ(Png[Phys + 8] << 24 | Png[Phys + 9] << 16 | Png[Phys + 10] << 8 | Png[Phys + 11], 3780);
  TPngDecode Read;
  Read.Read(Png);
  ASSERT_FALSE(Read.Aborting);
  // The rounding to whole pixels a metre must not show after the way back: 3780 * 0.0254 = 96.01
  // gives 96, and 2835 * 0.0254 = 72.01 gives 72.
  EXPECT_EQ(Read.Params.DpiX(), 96);
  EXPECT_EQ(Read.Params.DpiY(), 72);
  ASSERT_EQ(Read.Params.PngTextKeys.Count(), 2);
  EXPECT_EQ(Read.Params.PngTextKeys.Strings(1), "Author");
  EXPECT_EQ(Read.Params.PngTextValues.Strings(1), "Stampora");
  EXPECT_EQ(Read.Params.PngBackground, (TIEColorBGR{10, 20, 30}));
  for (std::int32_t Y = 0; Y < 5; ++Y) {
    for (std::int32_t X = 0; X < 9; ++X) ASSERT_EQ(Read.Bitmap.GetPixelBGR(X, Y), Picture.GetPixelBGR(X, Y));
  }
}

// Both pictures are 24-bit and are written with the same Params, so only their colours decide
// between grey and a palette.
TEST(PngWrite, OneSampleWritesGreyForGreyPicturesAndAPaletteForColouredOnes) {
  TIEBitmap Grey(16, 3, ie24RGB);
  for (std::int32_t X = 0; X < 16; ++X) {
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      // At most 15 * 16 + 2 = 242, so no level wraps and all 48 pixels differ.
      const auto Level = static_cast<std::uint8_t>(X * 16 + Y);
      Grey.SetPixelBGR(X, Y, TIEColorBGR{Level, Level, Level});
    }
  }
  TIOParamsVals Params(nullptr);
  Params.SamplesPerPixel = 1;
  Params.BitsPerSample = 8;
  TPngDecode GreyRead;
  GreyRead.Read(WritePng(Grey, Params));
  ASSERT_FALSE(GreyRead.Aborting);
  EXPECT_EQ(GreyRead.Params.SamplesPerPixel, 1);
  // One sample a pixel could also mean a palette; the empty map tells that the file is grey.
  EXPECT_TRUE(GreyRead.Params.ColorMap.empty());
  EXPECT_EQ(GreyRead.Bitmap.GetPixelBGR(15, 2), Grey.GetPixelBGR(15, 2));

  TIEBitmap Colored;
  PaintColorPicture(Colored, 16, 3);
  TPngDecode PaletteRead;
  PaletteRead.Read(WritePng(Colored, Params));
  ASSERT_FALSE(PaletteRead.Aborting);
  // The picture has only 48 pixels, so the map comes back at its full 256 entries whatever number
  // of colours is used.
  EXPECT_EQ(PaletteRead.Params.ColorMap.size(), 256u);
  EXPECT_EQ(PaletteRead.Bitmap.GetPixelBGR(11, 2), Colored.GetPixelBGR(11, 2));

  // A depth the writer does not take counts as 8; a palette of 16 bits is
  // refused by the library.
  Params.BitsPerSample = 4;
  TPngDecode Depth4;
  Depth4.Read(WritePng(Colored, Params));
  EXPECT_EQ(Depth4.Params.BitsPerSample, 8);
  Params.BitsPerSample = 16;
  TMemoryStream Stream;
  TCodecProgress Progress;
  // This refusal arrives as an exception, unlike the damaged files and short writes below, which
  // are reported through Aborting.
  EXPECT_THROW(WritePngStream(Stream, Colored, Params, Progress, nullptr), EInvalidGraphic);
}

TEST(PngWrite, ThreeSamplesWriteEveryPixelFormatAsRgb) {
  TIEBitmap Colored;
  PaintColorPicture(Colored, 12, 7);
  TIEBitmap Bilevel(12, 7, ie1g);
  Bilevel.CopyConverted(Colored);
  TIEBitmap Grey(12, 7, ie8g);
  Grey.CopyConverted(Colored);
  for (TIEBitmap* Source : {&Bilevel, &Grey}) {
    TIOParamsVals Params(nullptr);
    Params.SamplesPerPixel = 3;
    // A depth of 1 asks for a bilevel file only with one sample a pixel.
    Params.BitsPerSample = 1;
    TPngDecode Read;
    Read.Read(WritePng(*Source, Params));
    ASSERT_FALSE(Read.Aborting);
    EXPECT_EQ(Read.Params.SamplesPerPixel, 3);
    for (std::int32_t Y = 0; Y < 7; ++Y) {
      // The expected colour is taken from the converted source, not from Colored, so what the
      // conversion to 1 or 8 bits lost doesn't count against the writer.
      for (std::int32_t X = 0; X < 12; ++X) ASSERT_EQ(Read.Bitmap.GetPixelBGR(X, Y), Source->GetPixelAsBGR(X, Y));
    }
  }
}

TEST(PngWrite, AHalfTransparentMaskWithThreeSamplesWritesRgbWithAlpha) {
  TIEBitmap Picture;
  PaintColorPicture(Picture, 6, 4);
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(6, 4, 8));
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    // Values run from 0 to 5 * 50 + 3 = 253, so they fit a byte and differ at every pixel; a
    // swapped row or column would show.
    for (std::int32_t X = 0; X < 6; ++X) Mask.WriteValue(X, Y, static_cast<std::uint8_t>(X * 50 + Y));
  }
  TIOParamsVals Params(nullptr);
  Params.SamplesPerPixel = 3;
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  // The mask is passed on its own here, whereas the WritePng helper relies on the bitmap's alpha
  // channel.
  WritePngStream(Stream, Picture, Params, Progress, &Mask);
  ASSERT_FALSE(Aborting);
  // The write leaves the stream at its end, and the read starts from the current position.
  Stream.SetPosition(0);
  TPngDecode Read;
  Read.Read(Stream);
  ASSERT_FALSE(Read.Aborting);
  // Params asked for three samples; the mask adds the fourth.
  EXPECT_EQ(Read.Params.SamplesPerPixel, 4);
  ASSERT_TRUE(Read.Bitmap.HasAlpha());
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    for (std::int32_t X = 0; X < 6; ++X) {
      ASSERT_EQ(Read.Bitmap.GetAlphaAt(X, Y), X * 50 + Y);
      ASSERT_EQ(Read.Bitmap.GetPixelBGR(X, Y), Picture.GetPixelBGR(X, Y));
    }
  }
}

TEST(PngWrite, AShortWriteSetsAborting) {
  TIEBitmap Picture;
  PaintColorPicture(Picture, 40, 40);
  TIOParamsVals Params(nullptr);
  TBytes Room(100);
  // A real buffer but a stated size of 0: the pointer is valid, yet there is no room for even the
  // signature.
  TIEMemStream Full(Room.data(), 0);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WritePngStream(Full, Picture, Params, Progress, nullptr);
  EXPECT_TRUE(Aborting);
}

// Damaged files: every one sets Aborting, whatever rows were decoded first.
TEST(PngRead, DamagedFilesSetAborting) {
  TIEBitmap Picture;
  PaintColorPicture(Picture, 64, 48);
  TIOParamsVals Params(nullptr);
  const TBytes Good = WritePng(Picture, Params);
  const std::size_t Idat = ChunkOffset(Good, "IDAT");
  const std::size_t End = ChunkOffset(Good, "IEND");
  ASSERT_NE(Idat, 0u);
  ASSERT_NE(End, 0u);
  struct TCase {
    const char* What;
    TBytes File;
  };
  std::vector<TCase> Cases;
  // The cuts fall inside the signature, inside IHDR, right after the type of IDAT, 32 bytes
  // further, halfway to IEND, one byte before the end of the chunk ahead of IEND, and between the
  // length and type of IEND.
  for (const std::size_t Length :
       {std::size_t{4}, std::size_t{20}, Idat + 8, Idat + 40, (Idat + End) / 2, End - 1, End + 4}) {
    Cases.push_back({"truncated", TBytes(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Length))});
  }
  TBytes CrcError = Good;
  // Changes a byte of the compressed data and leaves the stored CRC as it was.
  CrcError[Idat + 20] ^= 0x55;
  Cases.push_back({"IDAT CRC error", CrcError});
  TBytes HeaderCrc = Good;
  // Past the signature (8) and the length and type (8), byte 3 is the low byte of the width: 64
  // becomes 65, a plausible size that only the CRC gives away.
  HeaderCrc[8 + 8 + 3] ^= 1;
  Cases.push_back({"IHDR CRC error", HeaderCrc});
  TBytes NotPng = Good;
  NotPng[1] = 'Q';
  Cases.push_back({"no signature", NotPng});
  // The image data of a smaller picture under this header runs out.
  TBytes ShortData(Good.begin(), Good.begin() + 33);
  // The first 33 bytes are the signature and the whole IHDR chunk. They announce 64 x 48 pixels,
  // but the data appended below holds only 8 x 8. Each chunk has a correct CRC, so the damage
  // shows only when the rows run out.
  TIEBitmap Small;
  PaintColorPicture(Small, 8, 8);
  const TBytes SmallPng = WritePng(Small, Params);
  const std::size_t SmallIdat = ChunkOffset(SmallPng, "IDAT");
  ShortData.insert(ShortData.end(), SmallPng.begin() + static_cast<std::ptrdiff_t>(SmallIdat), SmallPng.end());
  Cases.push_back({"too little image data", ShortData});
  for (const TCase& Case : Cases) {
    TPngDecode Read;
    Read.Read(Case.File);
    EXPECT_TRUE(Read.Aborting) << Case.What << " " << Case.File.size();
  }
  // The control: the undamaged file must read, or the aborts above would say nothing about the
  // damage.
  TPngDecode Whole;
  Whole.Read(Good);
  EXPECT_FALSE(Whole.Aborting);
}

// The sides make 10,000,000,000 pixels. AppendChunk gives every chunk a valid CRC, so the refusal
// can't be put down to a damaged header.
TEST(PngRead, AHeaderBeyondTheLimitsIsRefusedBeforeAnyAllocation) {
  TBytes Png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TBytes Header;
  PutBE32(Header, 100000);
  PutBE32(Header, 100000);
  Header.insert(Header.end(), {8, 2, 0, 0, 0});
  AppendChunk(Png, "IHDR", Header);
  AppendChunk(Png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  AppendChunk(Png, "IEND", {});
  TPngDecode Read;
  Read.Read(Png);
  EXPECT_TRUE(Read.Aborting);
  EXPECT_TRUE(Read.Bitmap.IsVoid());
  // Its parameters can still be read.
  TPngDecode Params;
  TIEMemStream Stream(Png.data(), static_cast<std::int64_t>(Png.size()));
  // With parameters only, no pixel memory is needed, so the limits don't stand in the way.
  Params.Read(Stream, true);
  EXPECT_FALSE(Params.Aborting);
  EXPECT_EQ(Params.Params.Width, 100000);
}

// The whole-image buffer that an interlaced file with alpha is decoded into
// (4 bytes a pixel) passes the limits like the bitmap (3 bytes a pixel).
TEST(PngRead, TheBufferOfAnInterlacedImageWithAlphaPassesTheLimits) {
  struct TLimitsScope {
    // The last limit is in bytes: 32 * 32 * 3 + 100 = 3172. The bitmap's 3072 fit, the 32 * 32 * 4
    // = 4096 of the interlaced buffer don't.
    TLimitsScope() { SetIELimits({IEDefaultLimits.MaxSide, IEDefaultLimits.MaxPixels, 32 * 32 * 3 + 100}); }
    // Restores the limits however the test is left, so that later tests in the same process run
    // under the defaults.
    ~TLimitsScope() { ResetIELimits(); }
  } Limits;
  TPngDecode Plain;
  Plain.ReadSuite("basn6a08.png");
  // The plain file has the same size and alpha but must pass, which pins the failure below on the
  // interlaced buffer.
  EXPECT_FALSE(Plain.Aborting);
  TPngDecode Interlaced;
  Interlaced.ReadSuite("ibasn6a08.png");
  EXPECT_TRUE(Interlaced.Aborting);
}

TEST(PngRead, PublicDamagedFilesSetAborting) {
  for (const char* Name : {"broken.png", "broken_data_stream.png", "truncated_image.png"}) {
    // Everything is made anew in each round, so an abort from one file can't make the next one
    // pass.
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    TIEWideFileStream File(TestDataPath("pillow-images", Name), fmOpenRead | fmShareDenyWrite);
    ReadPngStream(File, Bitmap, Params, Progress, false);
    EXPECT_TRUE(Aborting) << Name;
  }
}

}  // namespace
