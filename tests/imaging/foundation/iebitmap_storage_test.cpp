/*
 * Checks where a bitmap keeps its pixels: in one memory block, in memory fragments, in a temporary
 * file, or in memory that the caller owns. AllocatePixels picks memory or file by comparing the
 * size with FileThreshold, and the row accessors hide the difference from callers. Rows of a
 * file-backed bitmap pass through buffers, so a row pointer is good only until another row is
 * requested, unless the row is pinned. Tests that need a file hold a TEnoughDiskSpace for their
 * whole scope, so the free space of the machine does not affect the choice.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "iebitmap.h"
#include "iebitmap_testing.h"
#include "iefilebuffer.h"
#include "ielimits.h"
#include "platform.h"

namespace {

using testing::Combine;
using testing::Values;

// Every pixel format that a bitmap in memory or in a file can hold.
TEST(IEBitmapStorage, EmptySizesGiveAnEmptyBitmap) {
  // A zero width makes the whole bitmap empty, so the height of 10 is not kept either.
  TIEBitmap Bitmap(0, 10, ie24RGB);
  EXPECT_EQ(Bitmap.GetWidth(), 0);
  EXPECT_EQ(Bitmap.GetHeight(), 0);
  EXPECT_TRUE(Bitmap.IsVoid());
  EXPECT_FALSE(Bitmap.AllocatePixels(10, 10, ieNoFormat));
  EXPECT_FALSE(Bitmap.AllocatePixels(-5, 10, ie8g));
  EXPECT_FALSE(Bitmap.AllocatePixels(IEMaxImageSide + 1, 1, ie8g));
  // Neither side exceeds IEMaxImageSide, unlike in the line before; the two together at 48 bits
  // per pixel must still be refused.
  EXPECT_FALSE(Bitmap.AllocatePixels(IEMaxImageSide, IEMaxImageSide, ieRGB48));
}

// A new palette is black, not what its memory held before (a palette that
// was just freed would otherwise come back in the next bitmap).
TEST(IEBitmapStorage, ANewPaletteIsBlack) {
  // The first round leaves 171 in every entry and frees the palette. The second may be given the
  // same memory, so a palette that is not cleared would show up there.
  for (int Round = 0; Round < 2; ++Round) {
    TIEBitmap Palette(4, 4, ie8p);
    for (int Index = 0; Index < 256; ++Index) {
      EXPECT_TRUE(SameColorBGR(Palette.GetPaletteColor(Index), MakeColorBGR(0, 0, 0))) << Index;
      Palette.SetPaletteColor(Index, MakeColorBGR(171, 171, 171));
    }
  }
}

TEST(IEBitmapStorage, TheSizeDecidesBetweenMemoryAndFile) {
  TEnoughDiskSpace Disk;
  const struct {
    std::int32_t Width, Height;
    TIEBitmapPixelFormat Format;
    TIEBitmapLocation Start, Expected;
  } Cases[] = {
      {20, 20, ie24RGB, ieInMemory, ieTempFile},  // 1200 bytes > 1000
      {10, 10, ie24RGB, ieTempFile, ieInMemory},  // 400 bytes < 1000
      {100, 10, ie8g, ieInMemory, ieInMemory},    // exactly 1000: the kind in force stays
      {100, 10, ie8g, ieTempFile, ieTempFile},
  };
  for (const auto& C : Cases) {
    TIEBitmap Bitmap;
    // The threshold and the starting location are both set before AllocatePixels, which decides
    // from them. Only a size strictly above or below the threshold changes the kind of storage.
    Bitmap.FileThreshold = 1000;
    TIEBitmapTestAccess::SetLocationField(Bitmap, C.Start);
    ASSERT_TRUE(Bitmap.AllocatePixels(C.Width, C.Height, C.Format));
    EXPECT_EQ(Bitmap.Location(), C.Expected) << C.Width << "x" << C.Height;
  }
}

TEST(IEBitmapStorage, SingleBlockRowsAreStoredBottomUpAndAligned) {
  TIEBitmap Bitmap(7, 5, ie24RGB);
  ASSERT_EQ(Bitmap.Location(), ieInMemory);
  // Seven 24-bit pixels take 21 bytes, padded to 24. Row 4 is the bottom row and starts the block,
  // so row 0 lies 4 * 24 = 96 bytes further on.
  EXPECT_EQ(Bitmap.GetRowLength(), 24);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Bitmap.Memory()) % 64, 0u);
  EXPECT_EQ(Bitmap.GetRow(4), Bitmap.Memory());
  EXPECT_EQ(Bitmap.GetRow(0), Bitmap.Memory() + 4 * 24);
}

// Fills rows with a pattern that depends on the row and the column.
void FillPattern(TIEBitmap& Bitmap, std::uint32_t Seed) {
  // The generator runs on from row to row, so two bitmaps get equal bytes only when seed, height
  // and row length agree. std::mt19937 gives the same sequence for the same seed on every
  // platform.
  std::mt19937 Random(Seed);
  for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) {
    std::uint8_t* P = Bitmap.GetRow(Row);
    // The padding at the end of a row is filled too, so that comparisons of whole rows are
    // meaningful.
    for (std::int32_t I = 0; I < Bitmap.GetRowLength(); ++I) P[I] = static_cast<std::uint8_t>(Random());
  }
}

// Read through the const accessors, which every storage kind serves.
std::vector<std::uint8_t> Rows(const TIEBitmap& Bitmap) {
  std::vector<std::uint8_t> All;
  for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) {
    const std::uint8_t* P = Bitmap.GetRow(Row);
    // The row is copied before the next one is requested, because a file-backed row need not stay
    // valid after that.
    All.insert(All.end(), P, P + Bitmap.GetRowLength());
  }
  return All;
}

// The ways of storing pixels that the parameterised tests go through. The order has to match the
// name table in StorageCaseName, which is indexed by the value.
enum class TStorage { Block, Fragments, TempFile };

// Allocates the bitmap in the given kind of storage. A file is forced by a threshold of 0, which
// any picture with pixels exceeds. Failures are not reported here, so callers check Location,
// IsFragmented or IsVoid afterwards.
void MakeStored(TIEBitmap& Bitmap, TStorage Storage, std::int32_t W, std::int32_t H, TIEBitmapPixelFormat Format) {
  switch (Storage) {
    case TStorage::Block: Bitmap.AllocatePixels(W, H, Format); break;
    case TStorage::Fragments: TIEBitmapTestAccess::AllocateInFragments(Bitmap, W, H, Format); break;
    case TStorage::TempFile:
      Bitmap.FileThreshold = 0;
      Bitmap.AllocatePixels(W, H, Format);
      break;
  }
}

// Each case pairs a kind of storage with a pixel format; three kinds and ten formats make 30
// cases.
class IEBitmapStorageKinds : public testing::TestWithParam<std::tuple<TStorage, TIEBitmapPixelFormat>> {};

TEST_P(IEBitmapStorageKinds, GiveTheSameRowsAndSurviveMoves) {
  TEnoughDiskSpace Disk;
  const auto [Storage, Format] = GetParam();
  // The odd width brings padding into play: 37 pixels of ie1g need 5 bytes in a row of 8, and of
  // ie24RGB 111 bytes in a row of 112.
  TIEBitmap Reference(37, 23, Format);
  FillPattern(Reference, 11);
  TIEBitmap Stored;
  MakeStored(Stored, Storage, 37, 23, Format);
  ASSERT_FALSE(Stored.IsVoid());
  if (Storage == TStorage::TempFile) EXPECT_EQ(Stored.Location(), ieTempFile);
  if (Storage == TStorage::Fragments) EXPECT_TRUE(Stored.IsFragmented());
  FillPattern(Stored, 11);
  EXPECT_EQ(Rows(Stored), Rows(Reference));
  // Assign, hand-over and a change of kind keep every row.
  TIEBitmap Copy;
  Copy.Assign(&Stored);
  EXPECT_EQ(Rows(Copy), Rows(Reference));
  TIEBitmap Moved;
  Stored.MoveTo(Moved);
  EXPECT_TRUE(Stored.IsVoid());
  EXPECT_EQ(Rows(Moved), Rows(Reference));
  // Switches to the opposite kind, so the block and fragment cases go from memory to file and the
  // file cases come back into memory.
  Moved.SetLocation(Moved.Location() == ieInMemory ? ieTempFile : ieInMemory);
  EXPECT_EQ(Rows(Moved), Rows(Reference));
}

// Builds names such as Block_Format followed by the number of the format. GoogleTest needs them to
// be unique and made of letters, digits and underscores.
std::string StorageCaseName(const testing::TestParamInfo<IEBitmapStorageKinds::ParamType>& Info) {
  static const char* const Storages[] = {"Block", "Fragments", "TempFile"};
  return std::string(Storages[static_cast<int>(std::get<0>(Info.param))]) + "_Format" +
         std::to_string(static_cast<int>(std::get<1>(Info.param)));
}

INSTANTIATE_TEST_SUITE_P(All, IEBitmapStorageKinds,
                         Combine(Values(TStorage::Block, TStorage::Fragments, TStorage::TempFile),
                                 testing::ValuesIn(AllFormats)),
                         StorageCaseName);

TEST(IEBitmapStorage, FileRowsFollowRowAccess) {
  TEnoughDiskSpace Disk;
  TIEBitmap Bitmap;
  MakeStored(Bitmap, TStorage::TempFile, 16, 8, ie8g);
  ASSERT_EQ(Bitmap.Location(), ieTempFile);
  Bitmap.FillAll(0);
  // Writes into the buffer of row 3 only; the file gets the bytes when the row is released.
  std::memset(Bitmap.GetRow(3), 7, 16);
  Bitmap.GetRow(4);  // releases row 3: written back
  EXPECT_EQ(Bitmap.GetRow(3)[0], 7);
  Bitmap.RowAccess = ieraRead;
  // The buffer can still be written to under read access. What matters is that releasing the row
  // does not store it, so the 7 from before comes back.
  std::memset(Bitmap.GetRow(3), 9, 16);
  Bitmap.GetRow(4);  // read only: the change is dropped
  EXPECT_EQ(Bitmap.GetRow(3)[0], 7);
  // Pinned rows stay valid together.
  Bitmap.RowAccess = ieraRead | ieraWrite;
  // An ordinary request for row 2 would release row 1 and leave A dangling. Pinning keeps both
  // buffers until UnpinAllRows, after which neither pointer may be used.
  std::uint8_t* A = Bitmap.GetRowPinned(1);
  std::uint8_t* B = Bitmap.GetRowPinned(2);
  A[0] = 1;
  B[0] = 2;
  Bitmap.UnpinAllRows();
  EXPECT_EQ(Bitmap.GetRow(1)[0], 1);
  EXPECT_EQ(Bitmap.GetRow(2)[0], 2);
}

TEST(IEBitmapStorage, ConstReadsOfFileRowsSeeEveryWriteBeforeThem) {
  TEnoughDiskSpace Disk;
  TIEBitmap Bitmap;
  MakeStored(Bitmap, TStorage::TempFile, 16, 8, ie8p);
  ASSERT_EQ(Bitmap.Location(), ieTempFile);
  Bitmap.FillAll(0);
  Bitmap.SetPaletteColor(5, MakeColorBGR(1, 2, 3));
  const TIEBitmap& Reader = Bitmap;
  // Row 3 is still only in its buffer when the const reads begin. They must neither lose it nor
  // return the older zeros from the file.
  std::memset(Bitmap.GetRow(3), 5, 16);
  EXPECT_EQ(Reader.GetRow(4)[0], 0);
  EXPECT_EQ(Reader.GetRow(3)[15], 5);
  EXPECT_EQ(Reader.GetPixelAsBGR(7, 3), MakeColorBGR(1, 2, 3));
  // A row written after a const read reaches the file too.
  std::memset(Bitmap.GetRow(6), 9, 16);
  // Reads another row first, so that the pending row 6 has to survive a const read elsewhere
  // before it is checked.
  EXPECT_EQ(Reader.GetPixel8(0, 0), 0);
  EXPECT_EQ(Reader.GetPixel8(2, 6), 9);
  EXPECT_EQ(Reader.GetPaletteCount(), 256);
}

TEST(IEBitmapStorage, TheTemporaryFileIsGoneWithTheBitmap) {
  TEnoughDiskSpace Disk;
  std::wstring Name;
  {
    TIEBitmap Bitmap;
    MakeStored(Bitmap, TStorage::TempFile, 64, 64, ie24RGB);
    ASSERT_EQ(Bitmap.Location(), ieTempFile);
    // The name is copied out while the bitmap exists, because the check needs it after the
    // destructor has run.
    Name = Bitmap.FileStore().FileName();
    EXPECT_FALSE(Name.empty());
  }
  EXPECT_FALSE(platform::FileExists(Name));
}

TEST(IEBitmapStorage, ReallocationKeepsOrDropsPixelsAndAlpha) {
  TIEBitmap Bitmap(4, 4, ie8g);
  Bitmap.FillAll(33);
  Bitmap.GetAlphaBitmap()->FillAll(10);
  // Same size and format with no reallocation pending: the call succeeds and leaves pixels and
  // alpha alone.
  EXPECT_TRUE(Bitmap.AllocatePixels(4, 4, ie8g));
  EXPECT_TRUE(Bitmap.HasAlpha());
  EXPECT_EQ(Bitmap.GetPixel8(0, 0), 33);
  // The pending flag makes the same request a real reallocation, which discards the alpha channel.
  TIEBitmapTestAccess::SetReallocPending(Bitmap, true);
  EXPECT_TRUE(Bitmap.AllocatePixels(4, 4, ie8g));
  EXPECT_FALSE(Bitmap.HasAlpha());
}

TEST(IEBitmapStorage, MoveToEmptiesTheSourceAndReplacesTheDestination) {
  TIEBitmap Source(3, 3, ie8g);
  Source.SetLocation(ieInMemory);
  Source.FillAll(5);
  TIEBitmap Dest(2, 2, ie24RGB);
  // Called only to give Dest an alpha channel. Source has none, so Dest must have none after the
  // move.
  Dest.GetAlphaBitmap();
  Source.MoveTo(Dest);
  EXPECT_TRUE(Source.IsVoid());
  EXPECT_EQ(Source.GetPixelFormat(), ieNoFormat);
  EXPECT_EQ(Source.Location(), ieInMemory);
  EXPECT_FALSE(Dest.HasAlpha());
  EXPECT_EQ(Dest.GetPixelFormat(), ie8g);
  EXPECT_EQ(Dest.GetPixel8(2, 2), 5);
}

TEST(IEBitmapStorage, WidthAndHeightChangesKeepTheTopLeftPart) {
  TIEBitmap Bitmap(4, 3, ie8p);
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    // The value tells the position: 10 * 2 + 1 = 21 belongs to column 1 of row 2, which lies
    // inside the part that both size changes keep.
    for (std::int32_t X = 0; X < 4; ++X) Bitmap.SetPixel8(X, Y, static_cast<std::uint8_t>(10 * Y + X));
  }
  Bitmap.SetPaletteColor(5, MakeColorBGR(1, 2, 3));
  Bitmap.GetAlphaBitmap()->SetPixel8(1, 1, 77);
  Bitmap.SetWidth(2);
  Bitmap.SetHeight(5);
  EXPECT_EQ(Bitmap.GetWidth(), 2);
  EXPECT_EQ(Bitmap.GetHeight(), 5);
  EXPECT_EQ(Bitmap.GetPixel8(1, 2), 21);
  EXPECT_TRUE(SameColorBGR(Bitmap.GetPaletteColor(5), MakeColorBGR(1, 2, 3)));
  ASSERT_TRUE(Bitmap.HasAlpha());
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetWidth(), 2);
  EXPECT_EQ(Bitmap.GetAlphaAt(1, 1), 77);
  TIEBitmap NoFormat;
  // With no pixel format there is nothing to reallocate, yet the width must still be remembered.
  NoFormat.SetWidth(9);
  EXPECT_EQ(NoFormat.GetWidth(), 9);
}

TEST(IEBitmapStorage, WrappedMemoryStaysWithItsOwner) {
  std::vector<std::uint8_t> Buffer(8 * 2, 0);
  Buffer[8] = 42;  // the first byte of the top row (rows are bottom-up)
  {
    TIEBitmap Bitmap;
    // Five 8-bit pixels are padded to 8 bytes, which is why the buffer holds 8 * 2 bytes. The
    // bitmap uses it in place and does not free it.
    Bitmap.WrapMemory(Buffer.data(), 5, 2, ie8g, true);
    EXPECT_EQ(Bitmap.GetRowLength(), 8);
    EXPECT_EQ(Bitmap.GetPixel8(0, 0), 42);
    Bitmap.SetPixel8(0, 1, 9);
  }
  // Row 1 is the bottom row and therefore starts at byte 0. The write is seen in the caller's
  // buffer after the bitmap is gone.
  EXPECT_EQ(Buffer[0], 9);
}

TEST(IEBitmapStorage, RowAlignmentChangesKeepThePixels) {
  TIEBitmap Bitmap(5, 3, ie24RGB);
  FillPattern(Bitmap, 3);
  std::vector<std::vector<std::uint8_t>> Before;
  // Copies the 15 bytes of pixels and leaves out the padding byte, which a row aligned to 8 bits
  // no longer has.
  for (std::int32_t Row = 0; Row < 3; ++Row) Before.emplace_back(Bitmap.GetRow(Row), Bitmap.GetRow(Row) + 15);
  Bitmap.SetRowAlignment(8);
  EXPECT_EQ(Bitmap.GetRowLength(), 15);
  for (std::int32_t Row = 0; Row < 3; ++Row) {
    EXPECT_EQ(std::vector<std::uint8_t>(Bitmap.GetRow(Row), Bitmap.GetRow(Row) + 15), Before[Row]);
  }
}

}  // namespace
