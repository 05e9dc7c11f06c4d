/*
 * Checks filling, canvas resizing, clipped copying and the raw dump format of TIEBitmap. Several
 * tests run once in memory and once with FileThreshold set to 0, which moves the pixels to a
 * temporary file. Copies and dumps are compared through FillRandom and SameRows, while the smaller
 * cases use pixel values worked out by hand. Dumps make the round trip through WriteRawDump and
 * ReadRawDump, after which ReadRawDump is given damaged ones, some of them built by DumpHeader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "exceptions.h"
#include "iebitmap.h"
#include "iebitmap_testing.h"
#include "iestreams.h"
#include "memorystream.h"

namespace {

// The fixed seed repeats the same bytes on every run. The whole row length is filled, padding
// included, so SameRows compares the padding as well.
void FillRandom(TIEBitmap& Bitmap, std::uint32_t Seed) {
  std::mt19937 Random(Seed);
  for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) {
    std::uint8_t* P = Bitmap.GetRow(Row);
    for (std::int32_t I = 0; I < Bitmap.GetRowLength(); ++I) P[I] = static_cast<std::uint8_t>(Random());
  }
}

// Equal row lengths are checked first because the memcmp below uses one length for both bitmaps.
// Format, palette and alpha are not looked at, so a test that cares about them has to check them
// itself.
bool SameRows(TIEBitmap& A, TIEBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight() || A.GetRowLength() != B.GetRowLength()) {
    return false;
  }
  for (std::int32_t Row = 0; Row < A.GetHeight(); ++Row) {
    const std::uint8_t* Row0 = A.GetRow(Row);  // a file-backed row lives until the next GetRow
    std::vector<std::uint8_t> Left(Row0, Row0 + A.GetRowLength());
    if (std::memcmp(Left.data(), B.GetRow(Row), Left.size()) != 0) return false;
  }
  return true;
}

TEST(IEBitmapFill, FillAllSetsSolidExactly) {
  TIEBitmap Grey(3, 3, ie8g);
  Grey.FillAll(255);
  EXPECT_TRUE(Grey.Solid);
  // One step below full white must already clear Solid.
  Grey.FillAll(254);
  EXPECT_FALSE(Grey.Solid);
  EXPECT_EQ(Grey.GetPixel8(2, 2), 254);
  TIEBitmap Colour(3, 3, ie24RGB);
  Colour.FillAll(0xFFFFFF);
  EXPECT_TRUE(Colour.Solid);
  EXPECT_EQ(Colour.GetPixelBGR(1, 1), MakeColorBGR(255, 255, 255));
  Colour.FillAll(0x0000FF);  // red in the low byte of a framework colour
  EXPECT_FALSE(Colour.Solid);
  EXPECT_EQ(Colour.GetPixelBGR(2, 0), MakeColorBGR(255, 0, 0));
  TIEBitmap Float(2, 2, ie32f);
  Float.FillAll(0.5);
  EXPECT_EQ(Float.GetPixelFloat(1, 1), 0.5f);
  // The box fill turns the 0.5 already there into 0.0, so a fractional value does not survive
  // FillBox as it does FillAll.
  Float.FillBox(0, 0, 0, 0, 0.5);
  EXPECT_EQ(Float.GetPixelFloat(0, 0), 0.0f);
}

// In memory and in a temporary file, whose rows are handed out from the file
// only when they are to be read.
TEST(IEBitmapFill, FillAllOfRGB32KeepsTheFourthByteOnEveryRow) {
  TEnoughDiskSpace Disk;
  for (const TIEBitmapLocation Location : {ieInMemory, ieTempFile}) {
    TIEBitmap Bitmap;
    // Has to come before AllocatePixels, which picks the location.
    if (Location == ieTempFile) Bitmap.FileThreshold = 0;
    ASSERT_TRUE(Bitmap.AllocatePixels(2, 3, ieRGB32));
    ASSERT_EQ(Bitmap.Location(), Location);
    // A fourth byte of its own on every row, so that one row's cannot pass for another's.
    for (std::int32_t Row = 0; Row < 3; ++Row) std::memset(Bitmap.GetRow(Row), 0x70 + Row, 8);
    Bitmap.FillAll(0xFFFFFF);
    for (std::int32_t Row = 0; Row < 3; ++Row) {
      // A row is two pixels of 4 bytes, so bytes 3 and 7 are the fourth bytes. Row 2 must still
      // hold 0x72 in both.
      const std::uint8_t* P = Bitmap.GetRow(Row);
      EXPECT_EQ(P[0], 255) << Location;
      EXPECT_EQ(P[2], 255) << Location;
      EXPECT_EQ(P[3], 0x70 + Row) << Location << " row " << Row;
      EXPECT_EQ(P[7], 0x70 + Row) << Location << " row " << Row;
    }
  }
}

TEST(IEBitmapFill, FillBoxIsClippedAndInclusive) {
  TIEBitmap Bitmap(5, 4, ie8g);
  Bitmap.FillAll(0);
  // The right edge of 99 is cut to 4, so columns 3 and 4 of rows 1 and 2 receive 9.
  Bitmap.FillBox(3, 1, 99, 2, 9);
  EXPECT_EQ(Bitmap.GetPixel8(4, 2), 9);
  EXPECT_EQ(Bitmap.GetPixel8(2, 2), 0);
  EXPECT_EQ(Bitmap.GetPixel8(4, 3), 0);
  Bitmap.FillBox(0, 3, 4, 1, 7);  // Y2 < Y1: nothing
  EXPECT_EQ(Bitmap.GetPixel8(0, 3), 0);
  TIEBitmap Bits(10, 1, ie1g);
  Bits.FillAll(0);
  // Columns 2 to 8 inclusive: pixels 2 to 7 make 0x3F in the first byte, and pixel 8 is the top
  // bit of the second, 0x80.
  Bits.FillBox(2, 0, 8, 0, 1);
  EXPECT_EQ(Bits.GetRow(0)[0], 0x3F);
  EXPECT_EQ(Bits.GetRow(0)[1], 0x80);
}

// Columns of a 1-row grey bitmap whose pixel X holds X.
TIEBitmap* Ramp(TIEBitmap& Bitmap, std::int32_t Width) {
  // Both rows get the same values. The tests use a width of 100, so the values end at 99: they do
  // not wrap, and they differ from the 255 used as background.
  Bitmap.AllocatePixels(Width, 2, ie8g);
  for (std::int32_t Y = 0; Y < 2; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) Bitmap.SetPixel8(X, Y, static_cast<std::uint8_t>(X));
  }
  return &Bitmap;
}

TEST(IEBitmapCanvas, ResizeCanvasPlacesTheOldImageByAlignment) {
  const struct {
    // FirstOld is the first column of the result that shows the old image, and FirstOldValue is
    // the source column found there. Align 0 keeps the left edge, 1 centres and 2 keeps the right
    // edge; centring 100 columns in 50 drops (100 - 50) / 2 = 25 on the left.
    std::int32_t From, To, Align, FirstOld, FirstOldValue;
  } Cases[] = {
      {100, 200, 1, 50, 0},                                             // centred: old columns land at 50 .. 149
      {100, 200, 2, 100, 0}, {100, 200, 0, 0, 0}, {100, 50, 1, 0, 25},  // shrinking keeps columns 25 .. 74
      {100, 50, 2, 0, 50},
  };
  for (const auto& C : Cases) {
    TIEBitmap Bitmap;
    Ramp(Bitmap, C.From);
    Bitmap.ResizeCanvas(C.To, 2, 255, 255, C.Align, 0);
    ASSERT_EQ(Bitmap.GetWidth(), C.To);
    const std::int32_t Kept = std::min(C.From, C.To);
    for (std::int32_t X = 0; X < C.To; ++X) {
      // For 100 to 200 centred, X = 50 expects 0, X = 149 expects 99 and X = 150 is background
      // again.
      const bool Old = X >= C.FirstOld && X < C.FirstOld + Kept;
      const int Expected = Old ? C.FirstOldValue + X - C.FirstOld : 255;
      ASSERT_EQ(Bitmap.GetPixel8(X, 1), Expected) << C.From << "->" << C.To << " align " << C.Align << " x " << X;
    }
  }
}

TEST(IEBitmapCanvas, BlitRectToClipsToBothBitmaps) {
  TIEBitmap Source(4, 4, ie8g), Dest(3, 3, ie8g);
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    // The value names its position: 13 is row 1, column 3.
    for (std::int32_t X = 0; X < 4; ++X) Source.SetPixel8(X, Y, static_cast<std::uint8_t>(10 * Y + X));
  }
  Dest.FillAll(0);
  // Dest (X, Y) receives Source (X + 1, Y - 1), so (0, 1) gets 1 and (2, 2) gets 13, while row 0
  // is not reached.
  Source.BlitRectTo(Dest, 0, 0, -1, 1, 4, 4);  // the first column falls left of Dest
  EXPECT_EQ(Dest.GetPixel8(0, 1), 1);
  EXPECT_EQ(Dest.GetPixel8(2, 2), 13);
  EXPECT_EQ(Dest.GetPixel8(0, 0), 0);
  TIEBitmap Colour(3, 3, ie24RGB), Bits(3, 1, ie1g);
  Colour.FillAll(0x123456);
  // 0xA0 sets pixels 0 and 2. Set bits become white and clear bits black in the colour target.
  Bits.GetRow(0)[0] = 0xA0;
  Bits.BlitRectTo(Colour, 0, 0, 0, 0, 3, 1);
  EXPECT_EQ(Colour.GetPixelBGR(0, 0), MakeColorBGR(255, 255, 255));
  EXPECT_EQ(Colour.GetPixelBGR(1, 0), MakeColorBGR(0, 0, 0));
  TIEBitmap Other(3, 3, ie8g);
  Other.FillAll(9);
  Colour.BlitRectTo(Other, 0, 0, 0, 0, 3, 3);  // no rule for this pair
  EXPECT_EQ(Other.GetPixel8(0, 0), 9);
}

TEST(IEBitmapCanvas, RectanglesThatMissEitherBitmapCopyNothing) {
  struct TCase {
    std::int32_t SrcX, SrcY, DstX, DstY;
  };
  // Past the right or bottom edge of the target, or of the source.
  const TCase Cases[] = {{0, 0, 3, 0}, {0, 0, 0, 3}, {0, 0, 7, 9}, {4, 0, 0, 0}, {0, 4, 0, 0}, {3, 0, -1, 0}};
  for (const TCase& C : Cases) {
    TIEBitmap Source(4, 4, ie8g), Dest(3, 3, ie8g);
    Source.FillAll(200);
    // Source is bright in both planes and Dest is zero in both, so a single stray write would
    // show.
    Source.GetAlphaBitmap()->FillAll(255);
    Dest.FillAll(0);
    Dest.GetAlphaBitmap()->FillAll(0);
    // The last case misses only once both clips are applied: source column 3 lands on -1, and
    // column 4, which would land on 0, is outside the source.
    Source.BlitRectTo(Dest, C.SrcX, C.SrcY, C.DstX, C.DstY, 2, 2);
    Source.MaxAlphaRectInto(Dest, C.SrcX, C.SrcY, C.DstX, C.DstY, 2, 2);
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      for (std::int32_t X = 0; X < 3; ++X) {
        ASSERT_EQ(Dest.GetPixel8(X, Y), 0) << C.SrcX << "," << C.SrcY << " to " << C.DstX << "," << C.DstY;
        ASSERT_EQ(Dest.GetAlphaBitmap()->GetPixel8(X, Y), 0)
            << C.SrcX << "," << C.SrcY << " to " << C.DstX << "," << C.DstY;
      }
    }
  }
}

TEST(IEBitmapCopy, AssignCopiesPixelsPaletteAndAlphaInEveryFormat) {
  TEnoughDiskSpace Disk;
  for (TIEBitmapPixelFormat Format : AllFormats) {
    for (bool ToFile : {false, true}) {
      TIEBitmap Source(13, 7, Format);
      FillRandom(Source, Format);
      if (Format == ie8p) Source.SetPaletteColor(200, MakeColorBGR(1, 2, 3));
      Source.SetAlphaAt(3, 4, 99);
      TIEBitmap Copy;
      // Set before Assign, so that the copy allocates its pixels in a file while the source keeps
      // its own place.
      if (ToFile) Copy.FileThreshold = 0;
      Copy.Assign(&Source);
      EXPECT_EQ(Copy.GetPixelFormat(), Format);
      EXPECT_TRUE(SameRows(Copy, Source)) << int(Format) << " " << ToFile;
      EXPECT_EQ(Copy.GetAlphaAt(3, 4), 99);
      EXPECT_EQ(Copy.GetPaletteCount(), Source.GetPaletteCount());
      if (Format == ie8p) {
        EXPECT_EQ(Copy.GetPaletteColor(200), MakeColorBGR(1, 2, 3));
      }
      TIEBitmap Plain(13, 7, Format);
      // Called for its effect: Plain gets an alpha channel of its own, whose value at (3, 4) must
      // stay 255 and not become the source's 99.
      Plain.GetAlphaBitmap();
      Plain.CopyImageKeepAlpha(Source);
      EXPECT_EQ(Plain.GetAlphaAt(3, 4), 255);  // keeps its own channel
    }
  }
}

TEST(IEBitmapCopy, PlaneTests) {
  TIEBitmap Grey(5, 2, ie8g);
  Grey.FillAll(0);
  EXPECT_TRUE(Grey.IsAllZero());
  // The very last pixel, which a scan that stopped early would miss.
  Grey.SetPixel8(4, 1, 1);
  EXPECT_FALSE(Grey.IsAllZero());
  Grey.FillAll(255);
  // FillAll has already set the flag, so it is cleared to prove that UpdateSolid derives it from
  // the pixels.
  Grey.Solid = false;
  Grey.UpdateSolid();
  EXPECT_TRUE(Grey.Solid);
  EXPECT_TRUE(Grey.HasEqualChannels());
  TIEBitmap Colour(2, 2, ie24RGB);
  Colour.FillAll(0x808080);
  EXPECT_TRUE(Colour.HasEqualChannels());
  // Red and blue agree and only green differs, so comparing those two alone would not be enough.
  Colour.SetPixelBGR(1, 1, MakeColorBGR(1, 2, 1));
  EXPECT_FALSE(Colour.HasEqualChannels());
}

// The parameter is the pixel format; the instantiation below runs the suite over AllFormats.
class IEBitmapRawDump : public testing::TestWithParam<TIEBitmapPixelFormat> {};

TEST_P(IEBitmapRawDump, RoundTripsThroughStreamsAndMemory) {
  TEnoughDiskSpace Disk;
  const TIEBitmapPixelFormat Format = GetParam();
  TIEBitmap Source(19, 6, Format);
  FillRandom(Source, 5);
  if (Format == ie8p) {
    // Three different ramps expose swapped channels: entry 77 is red 77, green 255 - 77 = 178,
    // blue 77 / 2 = 38.
    for (int I = 0; I < 256; ++I) Source.SetPaletteColor(I, MakeColorBGR(I, 255 - I, I / 2));
  }
  // The header fields cover a negative number, a double and an array element. 0.75 is exact in
  // binary, so it can be compared with EXPECT_EQ.
  Source.UsedColors = 33;
  Source.Contrast = -4;
  Source.DisplayWhite = 0.75;
  Source.ChannelOffsets[2] = 7;
  Source.SetAlphaAt(5, 5, 17);
  TMemoryStream Stream;
  Source.WriteRawDump(nullptr, &Stream);
  // The predicted size must be exact, because the memory buffer further down is allocated from it.
  EXPECT_EQ(Stream.Size(), Source.RawDumpSize());
  for (bool ToFile : {false, true}) {
    // Both the write and the previous read leave the position behind the dump, so each pass has to
    // rewind.
    Stream.SetPosition(0);
    TIEBitmap Read;
    if (ToFile) Read.FileThreshold = 0;
    ASSERT_TRUE(Read.ReadRawDump(nullptr, 0, &Stream));
    EXPECT_EQ(Read.Location(), ToFile ? ieTempFile : ieInMemory);
    EXPECT_TRUE(SameRows(Read, Source));
    EXPECT_EQ(Read.UsedColors, 33);
    EXPECT_EQ(Read.Contrast, -4);
    EXPECT_EQ(Read.DisplayWhite, 0.75);
    EXPECT_EQ(Read.ChannelOffsets[2], 7);
    EXPECT_EQ(Read.GetAlphaAt(5, 5), 17);
    if (Format == ie8p) {
      EXPECT_EQ(Read.GetPaletteColor(77), MakeColorBGR(77, 178, 38));
    }
  }
  std::vector<std::uint8_t> Memory(static_cast<std::size_t>(Source.RawDumpSize()));
  // Only a pointer is passed, without a length, so the buffer must already hold RawDumpSize bytes.
  // The result must match the stream version byte for byte.
  Source.WriteRawDump(Memory.data(), nullptr);
  EXPECT_EQ(std::memcmp(Memory.data(), Stream.Memory(), Memory.size()), 0);
  TIEBitmap FromMemory;
  ASSERT_TRUE(FromMemory.ReadRawDump(Memory.data(), static_cast<std::int64_t>(Memory.size()), nullptr));
  EXPECT_TRUE(SameRows(FromMemory, Source));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, IEBitmapRawDump, testing::ValuesIn(AllFormats),
                         [](const testing::TestParamInfo<TIEBitmapPixelFormat>& Info) {
                           // Test names in gtest may hold only letters and digits besides
                           // underscores and must be unique, hence the number of the format.
                           return "Format" + std::to_string(static_cast<int>(Info.param));
                         });

TEST(IEBitmapRawDumpHostile, RowAlignmentEightReadsIntoAFile) {
  TEnoughDiskSpace Disk;
  TIEBitmap Source(5, 3, ie24RGB);
  // Done before filling, since the alignment decides the row length.
  Source.SetRowAlignment(8);
  FillRandom(Source, 9);
  TMemoryStream Stream;
  Source.WriteRawDump(nullptr, &Stream);
  Stream.SetPosition(0);
  TIEBitmap Read;
  Read.FileThreshold = 0;
  ASSERT_TRUE(Read.ReadRawDump(nullptr, 0, &Stream));
  EXPECT_EQ(Read.Location(), ieTempFile);
  // The alignment counts bits: 5 pixels of 24 bits are 120, already a multiple of 8, so the row
  // stays at 15 bytes. An alignment of 32 would make it 16.
  EXPECT_EQ(Read.GetRowLength(), 15);
  EXPECT_TRUE(SameRows(Read, Source));
}

// Writes a header-only dump with the given fields.
std::vector<std::uint8_t> DumpHeader(std::int32_t PaletteCount, std::int32_t Width, std::int32_t Height,
                                     std::uint8_t Format, std::int32_t RowAlignment) {
  TMemoryStream Stream;
  // Twelve characters, without the terminating zero of the literal.
  Stream.WriteBuffer("TIEBITMAPRAW", 12);
  const std::int32_t Head[2] = {0, PaletteCount};
  Stream.WriteBuffer(Head, 8);
  // A count outside 1 to 256 gets no palette bytes, so -1 or 100000 can stand in the header
  // without a buffer to match.
  std::vector<std::uint8_t> Palette(
      static_cast<std::size_t>(PaletteCount > 0 && PaletteCount <= 256 ? 3 * PaletteCount : 0));
  if (!Palette.empty()) Stream.WriteBuffer(Palette.data(), static_cast<std::int32_t>(Palette.size()));
  const std::int32_t Size[2] = {Width, Height};
  Stream.WriteBuffer(Size, 8);
  const std::uint8_t FormatAndSolid[2] = {Format, 0};
  Stream.WriteBuffer(FormatAndSolid, 2);
  // 41 zero bytes fill the fields between the solid flag and the row alignment. Without a palette
  // the header comes to 12 + 8 + 8 + 2 + 41 + 4 = 75 bytes.
  const std::uint8_t Rest[4 + 8 + 8 + 16 + 1 + 4] = {};
  Stream.WriteBuffer(Rest, sizeof Rest);
  Stream.WriteBuffer(&RowAlignment, 4);
  // The bytes belong to the stream, so they are copied into a vector before it goes out of scope.
  const auto* Bytes = static_cast<const std::uint8_t*>(Stream.Memory());
  return std::vector<std::uint8_t>(Bytes, Bytes + Stream.Size());
}

TEST(IEBitmapRawDumpHostile, DamagedDumpsFailCleanly) {
  TIEBitmap Good(4, 4, ie8g);
  TMemoryStream Valid;
  Good.WriteRawDump(nullptr, &Valid);
  const auto* ValidBytes = static_cast<const std::uint8_t*>(Valid.Memory());
  // Any changed byte of the magic is refused, leaving the bitmap as it was.
  for (int I = 0; I < 12; ++I) {
    std::vector<std::uint8_t> Bytes(ValidBytes, ValidBytes + Valid.Size());
    // Flipping this bit turns a capital into its small letter, so a comparison that ignored case
    // would be caught too.
    Bytes[static_cast<std::size_t>(I)] ^= 0x20;
    TIEBitmap Target(2, 2, ie24RGB);
    EXPECT_FALSE(Target.ReadRawDump(Bytes.data(), static_cast<std::int64_t>(Bytes.size()), nullptr));
    EXPECT_EQ(Target.GetWidth(), 2);
  }
  const struct {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  } Refused[] = {
      {"negative palette count", DumpHeader(-1, 4, 4, ie8g, 32)},
      {"palette count beyond 256", DumpHeader(100000, 4, 4, ie8g, 32)},
      {"unknown format", DumpHeader(0, 4, 4, 200, 32)},
      {"zero row alignment", DumpHeader(0, 4, 4, ie8g, 0)},
      {"negative width", DumpHeader(0, -4, 4, ie8g, 32)},
  };
  for (const auto& C : Refused) {
    TIEBitmap Target;
    // Bad header fields are reported by returning false, unlike the two cases below, which throw.
    EXPECT_FALSE(Target.ReadRawDump(C.Bytes.data(), static_cast<std::int64_t>(C.Bytes.size()), nullptr)) << C.Name;
  }
  // Sizes the data cannot hold are refused before anything is allocated;
  // truncated rows raise the stream's read error.
  const std::vector<std::uint8_t> Huge = DumpHeader(0, 1000000, 1000000, ie24RGB, 32);
  TIEBitmap Target;
  EXPECT_THROW(Target.ReadRawDump(Huge.data(), static_cast<std::int64_t>(Huge.size()), nullptr), EReadError);
  // The header is intact and only the last five bytes are gone, so the failure comes while the
  // data behind it is read.
  std::vector<std::uint8_t> Truncated(ValidBytes, ValidBytes + Valid.Size() - 5);
  EXPECT_THROW(Target.ReadRawDump(Truncated.data(), static_cast<std::int64_t>(Truncated.size()), nullptr), EReadError);
}

}  // namespace
