/*
 * Exercises a list that stores bitmaps in blocks of one temporary file and maps them on demand.
 * The tests build random bitmaps, store them, and compare what comes back, either through a
 * checked-out bitmap or through the raw block bits, with the bitmaps they kept. The fixture points
 * process-wide settings (temporary directory, free-space answer, size limits) at known values and
 * resets them afterwards, so a list has to be built after SetUp has run and gone before TearDown.
 * Many expectations are exact file offsets, which follow from rows padded to 4 bytes, one flag
 * byte and the alpha rows, together with a 262,144-byte first file size.
 */
#include "ievirtualimagelist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "exceptions.h"
#include "iebitmap_testing.h"
#include "iebits.h"
#include "iefilebuffer.h"
#include "ielimits.h"
#include "platform.h"

#ifdef __linux__
#include <sys/resource.h>

#include <csignal>
#endif

namespace {

// Answers 1 TiB whatever the directory, so that whether a list gets its file does not depend on
// the machine running the tests.
std::int64_t PlentyOfDiskSpace(const std::wstring& /*Directory*/) { return std::int64_t{1} << 40; }
// Makes a list go without its file, as the disk appears to have no byte free.
std::int64_t NoRoom(const std::wstring& /*Directory*/) { return 0; }

// OpaqueAlpha and NoAlpha read back alike, but an opaque channel still takes space in the block.
// RandomBitmap draws a kind with % 3, so a kind added here needs that number changed too.
enum TAlphaKind { NoAlpha, OpaqueAlpha, VaryingAlpha };

// Bytes of a row that carry pixels, without the padding.
std::size_t PackedRowBytes(TIEBitmap& Bitmap) {
  // The last argument is the row alignment in bits: 8 gives whole bytes, 32 the padded stride of
  // the file. For 33 pixels of 1 bit that is 5 bytes against 8.
  return static_cast<std::size_t>(CalcRowLength(Bitmap.GetWidth(), Bitmap.GetBitCount(), 8));
}

// Leaves the row padding alone. At 1 bit per pixel the unused low-end bits of a row's last byte
// are random as well, and since SamePlanes compares whole bytes, the list has to preserve them
// too.
void FillRandomPixels(TIEBitmap& Bitmap, std::mt19937& Random) {
  const std::size_t Bytes = PackedRowBytes(Bitmap);
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::size_t X = 0; X < Bytes; ++X) Row[X] = static_cast<std::uint8_t>(Random());
  }
}

std::unique_ptr<TIEBitmap> RandomBitmap(std::mt19937& Random, std::int32_t Width, std::int32_t Height,
                                        TIEBitmapPixelFormat Format, TAlphaKind Alpha) {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, Format);
  FillRandomPixels(*Bitmap, Random);
  if (Alpha != NoAlpha) {
    // Asking for the channel is what gives the bitmap one, so for OpaqueAlpha this call is the
    // whole job.
    TIEBitmap* Channel = Bitmap->GetAlphaBitmap();
    if (Alpha == VaryingAlpha) {
      FillRandomPixels(*Channel, Random);
      // Random values are not opaque, so the mark has to go: while Solid is set, KeepsAlpha counts
      // the channel as none and the list is expected to drop it.
      Channel->Solid = false;
    }
  }
  return Bitmap;
}

// Draws shape, format and alpha kind from the generator it is handed, in separate steps, so a
// fixed seed repeats the same run of bitmaps. Sides of 1 to 96 cover rows with and without
// padding.
std::unique_ptr<TIEBitmap> RandomBitmap(std::mt19937& Random) {
  std::uniform_int_distribution<std::int32_t> Side(1, 96);
  const std::int32_t Width = Side(Random);
  const std::int32_t Height = Side(Random);
  const TIEBitmapPixelFormat Format = AllFormats[Random() % std::size(AllFormats)];
  return RandomBitmap(Random, Width, Height, Format, static_cast<TAlphaKind>(Random() % 3));
}

// An alpha channel known to be opaque is not kept, so it reads back as none.
bool KeepsAlpha(TIEBitmap& Bitmap) { return Bitmap.HasAlpha() && !Bitmap.GetAlphaBitmap()->Solid; }

// Takes the height and row length from Expected, so both bitmaps must already be known to have the
// same shape and depth; otherwise rows of Actual could be read past their end. Padding is not
// compared.
testing::AssertionResult SamePlanes(TIEBitmap& Expected, TIEBitmap& Actual) {
  const std::size_t Bytes = PackedRowBytes(Expected);
  for (std::int32_t Y = 0; Y < Expected.GetHeight(); ++Y) {
    if (std::memcmp(Expected.GetRow(Y), Actual.GetRow(Y), Bytes) != 0) {
      return testing::AssertionFailure() << "row " << Y << " differs";
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult SameImage(TIEBitmap& Expected, TIEBitmap& Actual) {
  // Checked before any pixel, since SamePlanes relies on equal shapes.
  if (Actual.GetPixelFormat() != Expected.GetPixelFormat() || Actual.GetWidth() != Expected.GetWidth() ||
      Actual.GetHeight() != Expected.GetHeight()) {
    return testing::AssertionFailure() << "format " << int{Actual.GetPixelFormat()} << " " << Actual.GetWidth() << "x"
                                       << Actual.GetHeight() << ", expected " << int{Expected.GetPixelFormat()} << " "
                                       << Expected.GetWidth() << "x" << Expected.GetHeight();
  }
  if (testing::AssertionResult Pixels = SamePlanes(Expected, Actual); !Pixels) return Pixels << " in the pixels";
  // The two sides are asked differently on purpose: a solid channel in Expected must come back as
  // no channel at all, while any channel in Actual counts, solid or not.
  if (Actual.HasAlpha() != KeepsAlpha(Expected)) {
    return testing::AssertionFailure() << "alpha " << Actual.HasAlpha() << ", expected " << KeepsAlpha(Expected);
  }
  if (!Actual.HasAlpha()) return testing::AssertionSuccess();
  if (testing::AssertionResult Alpha = SamePlanes(*Expected.GetAlphaBitmap(), *Actual.GetAlphaBitmap()); !Alpha) {
    return Alpha << " in the alpha";
  }
  return testing::AssertionSuccess();
}

// Rows of raw bits as the list hands them out: bottom row first, each padded
// to 4 bytes.
testing::AssertionResult SameRawRows(TIEBitmap& Expected, const std::uint8_t* Bits) {
  if (Bits == nullptr) return testing::AssertionFailure() << "no bits";
  const std::size_t Bytes = PackedRowBytes(Expected);
  // For 3 pixels of 24 bits a row has 9 bytes of pixels and a stride of 12, so with a height of 2
  // raw row 1 starts at byte 12 and is compared with GetRow(0).
  const std::int64_t Stride = CalcRowLength(Expected.GetWidth(), Expected.GetBitCount(), 32);
  const std::int32_t Height = Expected.GetHeight();
  for (std::int32_t I = 0; I < Height; ++I) {
    if (std::memcmp(Bits + I * Stride, Expected.GetRow(Height - 1 - I), Bytes) != 0) {
      return testing::AssertionFailure() << "raw row " << I << " differs";
    }
  }
  return testing::AssertionSuccess();
}

// Checks an image through a checkout and leaves the list as it found it, apart from which images
// are mapped. The comparison has to finish before the return, because the last return frees the
// bitmap; passing false keeps the stored pixels untouched.
testing::AssertionResult ReadsBack(TIEVirtualImageList& List, TIEVirtualImage Image, TIEBitmap& Expected) {
  TIEBitmap* Bitmap = List.CheckoutBitmap(Image);
  if (Bitmap == nullptr) return testing::AssertionFailure() << "no bitmap";
  testing::AssertionResult Same = SameImage(Expected, *Bitmap);
  List.ReturnBitmap(Bitmap, false);
  return Same;
}

// Each test gets a directory of its own for the temporary files.
class VirtualImageList : public testing::Test {
 protected:
  void SetUp() override {
    const std::string TestName = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterized test ends in a slash and an index, such as "/0", so this can be
    // two directory levels; create_directories makes both.
    Directory = std::filesystem::path(platform::TempDirectory()) / ("stampora-vil-" + TestName);
    // Clears what a run that ended early may have left, which would otherwise be counted by
    // TemporaryFiles.
    std::filesystem::remove_all(Directory);
    std::filesystem::create_directories(Directory);
    // The links in /proc/self/fd show resolved paths, so the prefix comparison in TemporaryFiles
    // would miss files if the temporary directory were reached through a symbolic link. The
    // directory must exist before it can be resolved.
    Directory = std::filesystem::canonical(Directory);
    // Set before a test body creates its list. The path ends in a delimiter, so a file name can be
    // appended directly.
    IETempDirectory = Directory.wstring() + platform::PathDelimiter;
    IEFreeSpaceOverride = PlentyOfDiskSpace;
  }

  void TearDown() override {
    IETempDirectory.clear();
    IEFreeSpaceOverride = nullptr;
    // Several tests lower or raise the limits, which outlive the test that set them; without this
    // reset they would carry over to the next one.
    ResetIELimits();
    std::error_code Ignored;
    // The overload with an error code does not throw when something in the directory cannot be
    // removed.
    std::filesystem::remove_all(Directory, Ignored);
  }

  // The temporary files of the directory that still exist: Win32 keeps the
  // name of an open temporary file, POSIX removes it at creation, so there
  // the open descriptors of files that were made in it count instead.
  std::size_t TemporaryFiles() const {
    std::size_t Count = static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Directory), {}));
#ifdef __linux__
    // The closing slash keeps a descriptor of the directory itself, or of a sibling whose name
    // merely starts the same, out of the count.
    const std::string Prefix = Directory.string() + "/";
    for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code Error;
      const std::filesystem::path Target = std::filesystem::read_symlink(Entry.path(), Error);
      // A link to a removed file still reads as its old path followed by a "(deleted)" mark, so
      // testing the start of the target finds it. Entries whose link cannot be read are skipped.
      if (!Error && Target.string().rfind(Prefix, 0) == 0) ++Count;
    }
#endif
    return Count;
  }

  std::filesystem::path Directory;
};

// The parameter is the number of images the list may keep mapped.
class VirtualImageListWithLimit : public VirtualImageList, public testing::WithParamInterface<std::int32_t> {};

TEST_P(VirtualImageListWithLimit, KeepsThreeHundredImagesThroughRemovalsRewritesAndReAdds) {
  const std::int32_t Limit = GetParam();
  // Seeding with the limit gives the two instances different but repeatable sequences.
  std::mt19937 Random(static_cast<std::uint32_t>(Limit));
  {
    TIEVirtualImageList List("ILIST");
    List.SetMaxMappedImages(Limit);
    // The model the list is held against: a handle next to the bitmap it should deliver. Every
    // step below that changes the list changes this too.
    std::vector<std::pair<TIEVirtualImage, std::unique_ptr<TIEBitmap>>> Kept;
    // Needs Kept to hold something, which is so here because it is called after the new image was
    // appended.
    auto Pick = [&]() -> std::size_t { return Random() % Kept.size(); };
    for (int Stored = 0; Stored < 300; ++Stored) {
      auto Bitmap = RandomBitmap(Random);
      const TIEVirtualImage Image = List.StoreBitmap(*Bitmap);
      ASSERT_TRUE(Image);
      Kept.emplace_back(Image, std::move(Bitmap));
      // Out of ten draws four remove an image, one rewrites and one reads raw bits; the other four
      // only store. A round thus adds 0.6 images on average, about 180 by the end, far above
      // either limit, so images must be unmapped and mapped again.
      const unsigned Action = Random() % 10;
      if (Action < 4) {
        const std::size_t Index = Pick();
        ASSERT_TRUE(List.RemoveImage(Kept[Index].first));
        Kept.erase(Kept.begin() + static_cast<std::ptrdiff_t>(Index));
      } else if (Action == 4) {
        // A handed-out bitmap that becomes another image (often of another
        // shape) is written back.
        auto& [Target, Expected] = Kept[Pick()];
        auto Replacement = RandomBitmap(Random);
        TIEBitmap* Out = List.CheckoutBitmap(Target);
        ASSERT_NE(Out, nullptr);
        Out->Assign(Replacement.get());
        ASSERT_TRUE(List.ReturnBitmap(Out, true));
        // Expected is a reference into Kept, so this updates the model to what was just written
        // back.
        Expected = std::move(Replacement);
      } else if (Action == 5) {
        auto& [Target, Expected] = Kept[Pick()];
        ASSERT_TRUE(SameRawRows(*Expected, List.GetImageBits(Target))) << "image " << Stored;
        if (KeepsAlpha(*Expected)) {
          ASSERT_TRUE(SameRawRows(*Expected->GetAlphaBitmap(), List.GetImageAlphaBits(Target)));
        } else {
          ASSERT_EQ(List.GetImageAlphaBits(Target), nullptr);
        }
      }
      // The image touched last stays mapped on top of the limit, hence the one extra.
      ASSERT_LE(List.MappedCount(), Limit + 1);
    }
    ASSERT_EQ(List.ImageCount(), static_cast<std::int32_t>(Kept.size()));
    for (auto& [Image, Expected] : Kept) {
      EXPECT_EQ(List.GetImageWidth(Image), Expected->GetWidth());
      EXPECT_EQ(List.GetImageHeight(Image), Expected->GetHeight());
      EXPECT_EQ(List.GetImagePixelFormat(Image), Expected->GetPixelFormat());
      EXPECT_TRUE(ReadsBack(List, Image, *Expected));
    }
    // However often the list has grown, it still uses one file.
    EXPECT_EQ(TemporaryFiles(), 1u);
  }
  // Has to stand outside the block above, as the file goes when the list is destroyed.
  EXPECT_EQ(TemporaryFiles(), 0u);
}

// 10 is the limit a new list starts with; 30 checks that a limit set by the caller is followed.
INSTANTIATE_TEST_SUITE_P(VirtualImageList, VirtualImageListWithLimit, testing::Values(10, 30));

TEST_F(VirtualImageList, TheFileIsNamedFromThePrefixAndStartsAtTheInitialSize) {
  TIEVirtualImageList List("ICACHE");
  ASSERT_TRUE(List.HasFile());
  EXPECT_EQ(List.FilePrefix(), "ICACHE");
  // Finding the text at position 0 means the name starts with it; what follows the hyphen is left
  // open.
  EXPECT_EQ(std::filesystem::path(List.FileName()).filename().string().rfind("ICACHE-", 0), 0u);
  // The file has its full first size before anything is stored, while EndOffset, the end of the
  // part in use, is still 0.
  EXPECT_EQ(List.FileSize(), 262144);
  EXPECT_EQ(List.GrowthStep(), 262144);
  EXPECT_EQ(List.EndOffset(), 0);
  EXPECT_EQ(List.MaxMappedImages(), 10);
}

TEST_F(VirtualImageList, ABlockHoldsTheRowsThenTheOpaqueFlagAndTheAlphaRows) {
  const struct {
    std::int32_t Width, Height;
    TIEBitmapPixelFormat Format;
    bool Alpha;
    std::int64_t Size;
  } Cases[] = {
      {100, 100, ie24RGB, false, 30000},
      {100, 100, ie24RGB, true, 40001},
      {33, 2, ie1g, false, 16},           // 5 bytes padded to 8
      {3, 2, ieRGB48, true, 40 + 1 + 8},  // 18 padded to 20; alpha 3 padded to 4
  };
  for (const auto& C : Cases) {
    // A fresh list for each case, so that the end offset is the size of that one block.
    TIEVirtualImageList List("ILIST");
    EXPECT_TRUE(List.AddImage(C.Width, C.Height, IEBitmapBitCount[C.Format], C.Format, C.Alpha));
    EXPECT_EQ(List.EndOffset(), C.Size) << C.Width << "x" << C.Height << " format " << int{C.Format};
  }
  std::mt19937 Random(7);
  TIEVirtualImageList List("ILIST");
  // Rows of 9 bytes are padded to 12, so byte 9 is the first padding byte, the flag sits at 2 * 12
  // = 24 and the alpha rows begin at 25.
  const auto Bitmap = RandomBitmap(Random, 3, 2, ie24RGB, VaryingAlpha);
  const TIEVirtualImage Image = List.StoreBitmap(*Bitmap);
  const std::uint8_t* Bits = List.GetImageBits(Image);
  EXPECT_TRUE(SameRawRows(*Bitmap, Bits));
  EXPECT_EQ(Bits[9], 0) << "row padding";
  EXPECT_EQ(Bits[24], 0) << "the alpha is not known to be opaque";
  EXPECT_EQ(List.GetImageAlphaBits(Image), Bits + 25);
  EXPECT_TRUE(SameRawRows(*Bitmap->GetAlphaBitmap(), List.GetImageAlphaBits(Image)));
}

TEST_F(VirtualImageList, AddedImagesAreBlackAndTransparent) {
  TIEVirtualImageList List("ILIST");
  const TIEVirtualImage Image = List.AddImage(5, 3, 24, ie24RGB, true);
  const std::uint8_t* Bits = List.GetImageBits(Image);
  ASSERT_NE(Bits, nullptr);
  // Reads the whole block through the pixel pointer, since flag and alpha follow the rows
  // directly: 3 * 16 for rows of 15 bytes padded to 16, 1 for the flag, 3 * 8 for alpha rows of 5
  // padded to 8, together 73.
  EXPECT_EQ(std::vector<std::uint8_t>(Bits, Bits + 3 * 16 + 1 + 3 * 8), std::vector<std::uint8_t>(73, 0));
  EXPECT_NE(List.GetImageAlphaBits(Image), nullptr);
  // Until it is set, the original size is the size the image was added with.
  EXPECT_EQ(List.GetOriginalWidth(Image), 5);
  EXPECT_EQ(List.GetOriginalHeight(Image), 3);
}

TEST_F(VirtualImageList, GrowsTheFileByTheGrowthStepOnceAndKeepsEveryEarlierImage) {
  std::mt19937 Random(1);
  TIEVirtualImageList List("ILIST");
  std::vector<std::pair<TIEVirtualImage, std::unique_ptr<TIEBitmap>>> Kept;
  for (int I = 0; I < 9; ++I) {
    auto Bitmap = RandomBitmap(Random, 100, 100, ie24RGB, NoAlpha);
    // std::move is just a cast here; the pointer is taken over inside emplace_back, after
    // StoreBitmap has run, so *Bitmap is valid whichever argument is evaluated first.
    Kept.emplace_back(List.StoreBitmap(*Bitmap), std::move(Bitmap));
    // Eight images take 240,000 bytes and fit in 262,144. The ninth would end at 270,000, so the
    // file grows by one step to 524,288.
    EXPECT_EQ(List.FileSize(), I < 8 ? 262144 : 524288) << "after image " << I;
  }
  EXPECT_EQ(List.EndOffset(), 9 * 30000);
  for (auto& [Image, Expected] : Kept) EXPECT_TRUE(ReadsBack(List, Image, *Expected));
}

TEST_F(VirtualImageList, TheGrowthStepAdaptsToLargerImages) {
  TIEVirtualImageList List("ILIST");
  List.AddImage(100, 100, 24, ie24RGB, false);  // 30,000 bytes
  List.AddImage(400, 250, 24, ie24RGB, false);  // 300,000 bytes
  EXPECT_EQ(List.GrowthStep(), 330000);
  // The step is raised before the file grows: it goes from 262,144 to 592,144 in one go, and not
  // by the old step to 524,288.
  EXPECT_EQ(List.FileSize(), 262144 + 330000);
  EXPECT_EQ(List.EndOffset(), 330000);
}

TEST_F(VirtualImageList, FreedBlocksAreReusedFirstFitAndWhole) {
  std::mt19937 Random(2);
  TIEVirtualImageList List("ILIST");
  // Stays in the list throughout, because removing the last image would drop the freed blocks and
  // reset the end offset, leaving nothing to reuse.
  List.AddImage(10, 10, 8, ie8g, false);
  const TIEVirtualImage Large = List.AddImage(200, 100, 24, ie24RGB, false);  // 60,000 bytes
  const TIEVirtualImage Small = List.AddImage(100, 100, 24, ie24RGB, false);  // 30,000 bytes
  const std::int64_t End = List.EndOffset();
  ASSERT_TRUE(List.RemoveImage(Large));
  ASSERT_TRUE(List.RemoveImage(Small));
  // 25,000 bytes fit both freed blocks: the one freed first is taken whole.
  auto First = RandomBitmap(Random, 100, 250, ie8g, NoAlpha);
  auto Second = RandomBitmap(Random, 100, 250, ie8g, NoAlpha);
  const TIEVirtualImage FirstImage = List.StoreBitmap(*First);
  const TIEVirtualImage SecondImage = List.StoreBitmap(*Second);
  // Both images went into freed blocks: the first into the 60,000 bytes, the second into the
  // 30,000.
  EXPECT_EQ(List.EndOffset(), End);
  // Removing the first gives back all 60,000 bytes, where 60,000 then fit.
  ASSERT_TRUE(List.RemoveImage(FirstImage));
  auto Full = RandomBitmap(Random, 200, 100, ie24RGB, NoAlpha);
  const TIEVirtualImage FullImage = List.StoreBitmap(*Full);
  EXPECT_EQ(List.EndOffset(), End);
  // Nothing freed fits a larger image: it goes to the end.
  List.AddImage(300, 100, 24, ie24RGB, false);
  EXPECT_EQ(List.EndOffset(), End + 90000);
  EXPECT_TRUE(ReadsBack(List, SecondImage, *Second));
  EXPECT_TRUE(ReadsBack(List, FullImage, *Full));
}

TEST_F(VirtualImageList, RemovingTheLastImageStartsAfresh) {
  TIEVirtualImageList List("ILIST");
  const TIEVirtualImage Small = List.AddImage(100, 100, 24, ie24RGB, false);
  const TIEVirtualImage Large = List.AddImage(400, 250, 24, ie24RGB, false);
  ASSERT_EQ(List.GrowthStep(), 330000);
  ASSERT_TRUE(List.RemoveImage(Large));
  // A freed block at the end of the file does not pull the end offset back; its space waits for
  // reuse while other images remain.
  EXPECT_EQ(List.EndOffset(), 330000);
  ASSERT_TRUE(List.RemoveImage(Small));
  EXPECT_EQ(List.ImageCount(), 0);
  EXPECT_EQ(List.EndOffset(), 0);
  // The fresh start sizes the file by the current growth step, so it shrinks from 592,144 bytes to
  // 330,000 and not to the first size.
  EXPECT_EQ(List.FileSize(), 330000);
  EXPECT_TRUE(List.HasFile());
  // No freed block survives the fresh start.
  List.AddImage(10, 10, 24, ie24RGB, false);
  // Ten rows of 30 bytes padded to 32. Had an old freed block been reused, the offset would have
  // stayed 0.
  EXPECT_EQ(List.EndOffset(), 320);
}

TEST_F(VirtualImageList, KeepsAtMostTheLimitPlusOneImagesMappedEvictingTheLeastRecentlyUsed) {
  TIEVirtualImageList List("ILIST");
  std::vector<TIEVirtualImage> Images;
  for (int I = 0; I < 12; ++I) Images.push_back(List.AddImage(8, 8, 24, ie24RGB, false));
  for (const TIEVirtualImage Image : Images) ASSERT_NE(List.GetImageBits(Image), nullptr);
  // The default limit of 10 plus the image touched last. Twelve were touched in order, so image 0,
  // the oldest, had to go.
  EXPECT_EQ(List.MappedCount(), 11);
  EXPECT_FALSE(List.IsMapped(Images[0]));
  for (int I = 1; I < 12; ++I) EXPECT_TRUE(List.IsMapped(Images[I])) << I;
  // Touching a mapped image makes it the most recent: image 2 goes next.
  List.GetImageBits(Images[1]);
  List.GetImageBits(Images[0]);
  EXPECT_TRUE(List.IsMapped(Images[0]));
  EXPECT_TRUE(List.IsMapped(Images[1]));
  EXPECT_FALSE(List.IsMapped(Images[2]));
  EXPECT_EQ(List.MappedCount(), 11);

  // A negative limit counts as 0. Even then one image stays mapped, so that the pointer just
  // handed out remains usable; touching image 3 after image 2 leaves just image 3.
  List.SetMaxMappedImages(-3);
  EXPECT_EQ(List.MaxMappedImages(), 0);
  List.GetImageBits(Images[2]);
  List.GetImageBits(Images[3]);
  EXPECT_EQ(List.MappedCount(), 1);
  EXPECT_TRUE(List.IsMapped(Images[3]));
}

TEST_F(VirtualImageList, CheckoutsShareOneBitmapFreedOnTheLastReturn) {
  std::mt19937 Random(3);
  TIEVirtualImageList List("ILIST");
  auto Original = RandomBitmap(Random, 6, 4, ie24RGB, VaryingAlpha);
  const TIEVirtualImage Image = List.StoreBitmap(*Original);
  TIEBitmap* First = List.CheckoutBitmap(Image);
  ASSERT_NE(First, nullptr);
  EXPECT_TRUE(SameImage(*Original, *First));
  // The second checkout yields the same pointer but is counted, so two returns are needed below
  // before the bitmap is freed.
  EXPECT_EQ(List.CheckoutBitmap(Image), First);
  EXPECT_TRUE(List.IsMaterialized(Image));
  // While handed out, the bits are the bitmap's.
  EXPECT_EQ(List.GetImageBits(Image), First->Memory());
  EXPECT_EQ(List.GetImageAlphaBits(Image), First->GetAlphaBitmap()->Memory());

  // Adding 1 changes the byte for any random value, as 255 wraps to 0. One byte is changed in the
  // pixels and one in the alpha, to see that both are written back.
  First->GetRow(0)[0] = static_cast<std::uint8_t>(First->GetRow(0)[0] + 1);
  First->GetAlphaBitmap()->GetRow(3)[5] = static_cast<std::uint8_t>(First->GetAlphaBitmap()->GetRow(3)[5] + 1);
  // A copy is needed for the later comparison, because First is gone after the last return.
  TIEBitmap Changed;
  Changed.Assign(First);
  ASSERT_TRUE(List.ReturnBitmap(First, true));
  EXPECT_TRUE(List.IsMaterialized(Image));
  // This last return says unchanged, yet the change announced by the earlier one must still reach
  // the block, as the comparisons with Changed below show.
  ASSERT_TRUE(List.ReturnImageBitmap(Image, false));
  EXPECT_FALSE(List.IsMaterialized(Image));
  // With no checkout left there is nothing to return, and the call answers false.
  EXPECT_FALSE(List.ReturnImageBitmap(Image, false));

  EXPECT_TRUE(SameRawRows(Changed, List.GetImageBits(Image)));
  EXPECT_TRUE(SameRawRows(*Changed.GetAlphaBitmap(), List.GetImageAlphaBits(Image)));
  EXPECT_TRUE(ReadsBack(List, Image, Changed));
}

TEST_F(VirtualImageList, OnlyHandedOutBitmapsAreTakenBack) {
  TIEVirtualImageList List("ILIST");
  TIEVirtualImageList Other("ILIST");
  const TIEVirtualImage Image = List.AddImage(4, 4, 8, ie8g, false);
  const TIEVirtualImage OtherImage = Other.AddImage(4, 4, 8, ie8g, false);
  TIEBitmap* Out = Other.CheckoutBitmap(OtherImage);
  // Has the same shape and format as the stored image, so it can be refused only for not having
  // been handed out.
  TIEBitmap Stranger(4, 4, ie8g);
  EXPECT_FALSE(List.ReturnBitmap(nullptr, true));
  EXPECT_FALSE(List.ReturnBitmap(&Stranger, true));
  EXPECT_FALSE(List.ReturnBitmap(Out, true));
  EXPECT_FALSE(List.IsMaterialized(Image));
  EXPECT_TRUE(Other.IsMaterialized(OtherImage));
  // The refusal by the wrong list must leave the checkout intact, so its owner can still take the
  // bitmap back.
  EXPECT_TRUE(Other.ReturnBitmap(Out, false));
}

TEST_F(VirtualImageList, AnOpaqueAlphaChannelIsNotHandedOut) {
  std::mt19937 Random(4);
  TIEVirtualImageList List("ILIST");
  auto Opaque = RandomBitmap(Random, 5, 5, ie24RGB, OpaqueAlpha);
  const TIEVirtualImage Image = List.StoreBitmap(*Opaque);
  // The block keeps room for the alpha rows even though they are not handed out: 80 + 1 + 40 = 121
  // bytes.
  EXPECT_EQ(List.EndOffset(), 5 * 16 + 1 + 5 * 8);
  EXPECT_EQ(List.GetImageAlphaBits(Image), nullptr);
  TIEBitmap* Out = List.CheckoutBitmap(Image);
  ASSERT_NE(Out, nullptr);
  EXPECT_FALSE(Out->HasAlpha());
  EXPECT_TRUE(SamePlanes(*Opaque, *Out));
  // The answer is the same while a bitmap is out, when the bits come from the bitmap and not from
  // the block.
  EXPECT_EQ(List.GetImageAlphaBits(Image), nullptr);
  List.ReturnBitmap(Out, false);

  // An image without alpha has none to hand out.
  const TIEVirtualImage Plain = List.AddImage(5, 5, 24, ie24RGB, false);
  EXPECT_EQ(List.GetImageAlphaBits(Plain), nullptr);
}

TEST_F(VirtualImageList, WritingBackWithoutAlphaDropsTheImagesAlpha) {
  std::mt19937 Random(5);
  TIEVirtualImageList List("ILIST");
  auto Original = RandomBitmap(Random, 7, 3, ie8g, VaryingAlpha);
  const TIEVirtualImage Image = List.StoreBitmap(*Original);
  // Same size and format as the original, so the lost alpha is the one difference in shape.
  auto Plain = RandomBitmap(Random, 7, 3, ie8g, NoAlpha);
  TIEBitmap* Out = List.CheckoutBitmap(Image);
  Out->Assign(Plain.get());
  List.ReturnBitmap(Out, true);
  EXPECT_EQ(List.GetImageAlphaBits(Image), nullptr);
  EXPECT_TRUE(ReadsBack(List, Image, *Plain));
}

TEST_F(VirtualImageList, WritingBackAnotherShapeMovesTheImageAndSetsItsOriginalSize) {
  std::mt19937 Random(6);
  TIEVirtualImageList List("ILIST");
  auto Original = RandomBitmap(Random, 100, 100, ie24RGB, NoAlpha);
  const TIEVirtualImage Image = List.StoreBitmap(*Original);
  // The original size is a separate value the caller may set; it changes neither the stored shape
  // nor the block.
  List.SetOriginalWidth(Image, 4000);
  List.SetOriginalHeight(Image, 3000);
  EXPECT_EQ(List.GetOriginalWidth(Image), 4000);
  EXPECT_EQ(List.GetOriginalHeight(Image), 3000);

  auto Wider = RandomBitmap(Random, 120, 90, ie24RGB, VaryingAlpha);
  TIEBitmap* Out = List.CheckoutBitmap(Image);
  Out->Assign(Wider.get());
  // The shape follows the handed-out bitmap before it is returned.
  EXPECT_EQ(List.GetImageWidth(Image), 120);
  EXPECT_EQ(List.GetImageHeight(Image), 90);
  ASSERT_TRUE(List.ReturnBitmap(Out, true));
  // Writing back another shape replaces the 4000 x 3000 set above with the new size.
  EXPECT_EQ(List.GetOriginalWidth(Image), 120);
  EXPECT_EQ(List.GetOriginalHeight(Image), 90);
  // The new block of 32,400 + 1 + 10,800 = 43,201 bytes does not fit the old 30,000, so it goes
  // behind it and the end becomes 73,201.
  EXPECT_EQ(List.EndOffset(), 30000 + 120 * 90 * 3 + 1 + 120 * 90);
  EXPECT_TRUE(ReadsBack(List, Image, *Wider));

  // The old block was given back.
  const std::int64_t End = List.EndOffset();
  auto Reuser = RandomBitmap(Random, 100, 100, ie24RGB, NoAlpha);
  const TIEVirtualImage ReuserImage = List.StoreBitmap(*Reuser);
  // The end does not move because the 30,000 bytes fit exactly into the block the first image
  // left.
  EXPECT_EQ(List.EndOffset(), End);
  EXPECT_TRUE(ReadsBack(List, ReuserImage, *Reuser));
  // Read once more after the reuse, to see that the two blocks do not overlap.
  EXPECT_TRUE(ReadsBack(List, Image, *Wider));
}

TEST_F(VirtualImageList, WritingBackAnotherFormatOfTheSameDepthKeepsTheBlockAndTakesTheFormat) {
  std::mt19937 Random(8);
  TIEVirtualImageList List("ILIST");
  auto Rgb = RandomBitmap(Random, 9, 9, ieRGB32, NoAlpha);
  const TIEVirtualImage Image = List.StoreBitmap(*Rgb);
  const std::int64_t End = List.EndOffset();
  // Both formats take 32 bits per pixel, so the 324 bytes fit the same block and just the recorded
  // format has to change.
  auto Cmyk = RandomBitmap(Random, 9, 9, ieCMYK, NoAlpha);
  TIEBitmap* Out = List.CheckoutBitmap(Image);
  Out->Assign(Cmyk.get());
  ASSERT_TRUE(List.ReturnBitmap(Out, true));
  EXPECT_EQ(List.EndOffset(), End);
  EXPECT_EQ(List.GetImagePixelFormat(Image), ieCMYK);
  EXPECT_TRUE(ReadsBack(List, Image, *Cmyk));
}

// A handle never reaches a list it does not belong to: every call answers
// its failure or raises, and the address sanitizer sees no access through it.
TEST_F(VirtualImageList, RefusesHandlesOfRemovedImagesOfOtherListsAndTheNullHandle) {
  TIEVirtualImageList List("ILIST");
  TIEVirtualImageList Other("ILIST");
  const TIEVirtualImage Removed = List.AddImage(6, 6, 24, ie24RGB, true);
  // Removed while its bitmap is still handed out, so the removal has to cope with an open
  // checkout. The pointer is not kept, as nothing may use it afterwards.
  ASSERT_NE(List.CheckoutBitmap(Removed), nullptr);
  ASSERT_TRUE(List.RemoveImage(Removed));
  // New images take the removed one's memory and block.
  std::vector<TIEVirtualImage> Living;
  for (int I = 0; I < 3; ++I) Living.push_back(List.AddImage(6, 6, 24, ie24RGB, true));
  // The other list's second image, as the first of this list's living ones.
  Other.AddImage(6, 6, 24, ie24RGB, true);
  const TIEVirtualImage Foreign = Other.AddImage(6, 6, 24, ie24RGB, true);
  const TIEVirtualImage Null;
  EXPECT_FALSE(Null);

  for (const TIEVirtualImage Handle : {Removed, Foreign, Null}) {
    EXPECT_FALSE(List.Contains(Handle));
    EXPECT_FALSE(List.IsMapped(Handle));
    EXPECT_FALSE(List.IsMaterialized(Handle));
    EXPECT_EQ(List.CheckoutBitmap(Handle), nullptr);
    EXPECT_EQ(List.GetImageBits(Handle), nullptr);
    EXPECT_EQ(List.GetImageAlphaBits(Handle), nullptr);
    EXPECT_FALSE(List.ReturnImageBitmap(Handle, true));
    // From here on the calls that return a property or set one raise EListError, where those above
    // answer false or null.
    EXPECT_THROW(List.GetImageWidth(Handle), EListError);
    EXPECT_THROW(List.GetImageHeight(Handle), EListError);
    EXPECT_THROW(List.GetImagePixelFormat(Handle), EListError);
    EXPECT_THROW(List.GetOriginalWidth(Handle), EListError);
    EXPECT_THROW(List.GetOriginalHeight(Handle), EListError);
    EXPECT_THROW(List.SetOriginalWidth(Handle, 1), EListError);
    EXPECT_THROW(List.SetOriginalHeight(Handle, 1), EListError);
    EXPECT_FALSE(List.RemoveImage(Handle));
  }
  EXPECT_EQ(List.ImageCount(), 3);
  // The refused setters were given 1, so a width still at 6 shows that none of them reached a
  // living image.
  for (const TIEVirtualImage Image : Living) EXPECT_EQ(List.GetOriginalWidth(Image), 6);
  EXPECT_TRUE(Other.Contains(Foreign));
}

TEST_F(VirtualImageList, TheTemporaryFileGoesWithTheListAlsoWhenAnExceptionLeavesItsScope) {
  std::mt19937 Random(9);
  auto Bitmap = RandomBitmap(Random, 64, 64, ie24RGB, VaryingAlpha);
  try {
    TIEVirtualImageList List("ILIST");
    // With the one stored below, 21 blocks of 12,288 + 1 + 4,096 bytes make 344,085, past the
    // first 262,144. The file has therefore grown once before the exception.
    for (int I = 0; I < 20; ++I) List.StoreBitmap(*Bitmap);
    // Leaves a bitmap handed out, so the list is destroyed with a checkout still open.
    ASSERT_NE(List.CheckoutBitmap(List.StoreBitmap(*Bitmap)), nullptr);
    ASSERT_EQ(TemporaryFiles(), 1u);
    throw Exception("leaving");
  } catch (const Exception&) {
  }
  EXPECT_EQ(TemporaryFiles(), 0u);
}

TEST_F(VirtualImageList, RefusesImagesThatAreEmptyOfAnotherDepthOrBeyondTheLimits) {
  // The limits are, in order, the longest side, the pixel count and the bytes of a block.
  SetIELimits({64, 64 * 64, 4000});
  const struct {
    std::int32_t Width, Height, BitCount;
    TIEBitmapPixelFormat Format;
    bool Alpha;
  } Refused[] = {
      {0, 10, 8, ie8g, false},
      {10, -1, 8, ie8g, false},
      {10, 10, 24, ie8g, false},  // depth not the format's
      {10, 10, 0, ieNoFormat, false},
      {10, 10, 8, static_cast<TIEBitmapPixelFormat>(200), false},
      {65, 1, 8, ie8g, false},  // a side beyond the limit
      {IEMaxImageSide + 1, 1, 1, ie1g, false},
      {40, 40, 24, ie24RGB, false},  // 4,800 bytes of rows
      {64, 64, 1, ie1g, true},       // 512 bytes of pixels, 4,096 of alpha
  };
  TIEVirtualImageList List("ILIST");
  for (const auto& C : Refused) {
    EXPECT_FALSE(List.AddImage(C.Width, C.Height, C.BitCount, C.Format, C.Alpha))
        << C.Width << "x" << C.Height << " " << C.BitCount << " bits, format " << int{C.Format};
  }
  EXPECT_EQ(List.ImageCount(), 0);
  // A refused image must not leave space taken behind it.
  EXPECT_EQ(List.EndOffset(), 0);
  EXPECT_TRUE(List.AddImage(64, 64, 1, ie1g, false));
  // Close under the byte limit: 36 rows of 108 bytes are 3,888.
  EXPECT_TRUE(List.AddImage(36, 36, 24, ie24RGB, false));

  TIEBitmap Empty;
  EXPECT_FALSE(List.StoreBitmap(Empty));
  EXPECT_EQ(List.ImageCount(), 2);
}

TEST_F(VirtualImageList, AWriteBackBeyondTheLimitsLeavesTheImageAsItWas) {
  std::mt19937 Random(10);
  TIEVirtualImageList List("ILIST");
  auto Original = RandomBitmap(Random, 20, 20, ie24RGB, NoAlpha);
  const TIEVirtualImage Image = List.StoreBitmap(*Original);
  const std::int64_t End = List.EndOffset();
  auto Larger = RandomBitmap(Random, 60, 60, ie24RGB, NoAlpha);
  TIEBitmap* Out = List.CheckoutBitmap(Image);
  Out->Assign(Larger.get());
  // Lowered after the 60 x 60 bitmap is in place, so that the return is the step that meets the
  // limit. The original with its side of 20 stays within it.
  SetIELimits({50, 50 * 50, std::int64_t{1} << 30});
  // True means the bitmap was taken back, not that its pixels were stored: the list drops the
  // oversized content and keeps the old block.
  ASSERT_TRUE(List.ReturnBitmap(Out, true));
  EXPECT_EQ(List.EndOffset(), End);
  EXPECT_EQ(List.GetOriginalWidth(Image), 20);
  EXPECT_TRUE(ReadsBack(List, Image, *Original));
}

TEST_F(VirtualImageList, ABlockThatCannotBeMappedStillHoldsItsPlaceInTheFile) {
  // 8 GiB of rows pass these limits but no view of them can be made; the file
  // grows sparsely.
  SetIELimits({65536, std::int64_t{1} << 32, std::int64_t{1} << 34});
  std::mt19937 Random(11);
  TIEVirtualImageList List("ILIST");
  const TIEVirtualImage Huge = List.AddImage(65536, 32768, 32, ieRGB32, false);
  ASSERT_TRUE(Huge);
  EXPECT_FALSE(List.IsMapped(Huge));
  EXPECT_EQ(List.GetImageBits(Huge), nullptr);
  EXPECT_EQ(List.CheckoutBitmap(Huge), nullptr);
  // 65,536 * 32,768 pixels of 4 bytes are 2^33 bytes, within the 2^34 set above.
  const std::int64_t HugeSize = std::int64_t{1} << 33;
  EXPECT_EQ(List.EndOffset(), HugeSize);
  auto Small = RandomBitmap(Random, 10, 10, ie24RGB, VaryingAlpha);
  const TIEVirtualImage SmallImage = List.StoreBitmap(*Small);
  // The small image lies beyond 4 GiB, so reading it back also shows that offsets keep more than
  // 32 bits. Its rows take 10 * 32 bytes, the flag 1 and the alpha 10 * 12.
  EXPECT_EQ(List.EndOffset(), HugeSize + 320 + 1 + 120);
  EXPECT_TRUE(ReadsBack(List, SmallImage, *Small));
}

TEST_F(VirtualImageList, WithoutRoomForAFileImagesKeepTheirPixelsWhileMapped) {
  IEFreeSpaceOverride = NoRoom;
  std::mt19937 Random(12);
  TIEVirtualImageList List("ILIST");
  EXPECT_FALSE(List.HasFile());
  EXPECT_TRUE(List.FileName().empty());
  auto First = RandomBitmap(Random, 100, 100, ie24RGB, VaryingAlpha);
  const TIEVirtualImage FirstImage = List.StoreBitmap(*First);
  // The write view becomes a read view without losing the pixels.
  EXPECT_TRUE(ReadsBack(List, FirstImage, *First));
  TIEBitmap* Out = List.CheckoutBitmap(FirstImage);
  // Growing past the first size keeps the images and the handed-out bitmap.
  std::vector<TIEVirtualImage> More;
  // The first image takes 40,001 bytes. Seven more of 30,000 end at 250,001 and still fit; the
  // eighth ends at 280,001 and forces the growth while Out is handed out.
  for (int I = 0; I < 8; ++I) More.push_back(List.AddImage(100, 100, 24, ie24RGB, false));
  EXPECT_EQ(List.FileSize(), 524288);
  EXPECT_FALSE(List.HasFile());
  EXPECT_EQ(List.ImageCount(), 9);
  EXPECT_TRUE(SameImage(*First, *Out));
  EXPECT_TRUE(List.ReturnBitmap(Out, false));
  EXPECT_EQ(List.GetOriginalWidth(More.back()), 100);

  // Once the disk has room, the next growth makes the file.
  IEFreeSpaceOverride = PlentyOfDiskSpace;
  // The used part goes from 280,001 to 550,001 bytes, passing 524,288 with the ninth image, and
  // that growth is what makes the file.
  for (int I = 0; I < 9; ++I) List.AddImage(100, 100, 24, ie24RGB, false);
  EXPECT_TRUE(List.HasFile());
  auto Last = RandomBitmap(Random, 30, 30, ie8g, NoAlpha);
  const TIEVirtualImage LastImage = List.StoreBitmap(*Last);
  // With a limit of 0, touching another image unmaps the last one, so its pixels can then come
  // only from the file.
  List.SetMaxMappedImages(0);
  List.GetImageBits(More[0]);
  EXPECT_FALSE(List.IsMapped(LastImage));
  EXPECT_TRUE(ReadsBack(List, LastImage, *Last));
}

#ifdef __linux__
// Lowers the largest file this process may write for a scope; SIGXFSZ is
// ignored, so that growing past it fails instead of ending the process.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    getrlimit(RLIMIT_FSIZE, &FSaved);
    // Ignored before the limit is lowered, as the default action of this signal ends the process.
    // With it ignored, growing a file past the limit fails with an error instead.
    FSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Lowered = FSaved;
    // Lowers the soft limit and leaves the hard one, because a process without privileges may
    // raise the soft limit again, up to the hard one, but not the hard one itself.
    Lowered.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &Lowered);
  }
  ~TFileSizeLimit() {
    // Undone in reverse order: the limit goes back first, so the signal stays ignored for as long
    // as the low limit holds.
    setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FSavedHandler);
  }
  // The limit and the handler belong to the whole process, so a copy would restore them a second
  // time, possibly in the middle of another scope.
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FSaved{};
  void (*FSavedHandler)(int);
};

TEST_F(VirtualImageList, AFileThatCannotGrowRaisesAndLeavesTheListAsItWas) {
  std::mt19937 Random(13);
  std::vector<std::pair<TIEVirtualImage, std::unique_ptr<TIEBitmap>>> Kept;
  {
    TIEVirtualImageList List("ILIST");
    {
      // Set after the list has made its file. 400,000 lies between the first size of 262,144 and
      // the 524,288 of the next, so the eight images below fit and the first growth fails.
      TFileSizeLimit Limit(400000);
      for (int I = 0; I < 8; ++I) {
        auto Bitmap = RandomBitmap(Random, 100, 100, ie24RGB, NoAlpha);
        Kept.emplace_back(List.StoreBitmap(*Bitmap), std::move(Bitmap));
      }
      auto Ninth = RandomBitmap(Random, 100, 100, ie24RGB, NoAlpha);
      EXPECT_THROW(List.StoreBitmap(*Ninth), EInOutError);
      // A write-back that needs a new block at the end fails the same way and
      // keeps the image where it was.
      TIEBitmap* Out = List.CheckoutBitmap(Kept[0].first);
      // One row more than the stored image: 30,300 bytes do not fit its 30,000-byte block, nothing
      // has been freed, and at the end they would reach 270,300.
      Out->Assign(RandomBitmap(Random, 100, 101, ie24RGB, NoAlpha).get());
      EXPECT_THROW(List.ReturnBitmap(Out, true), EInOutError);
      // The failed return leaves the checkout open, so the caller still holds a valid bitmap and
      // has to return it, here without writing back.
      EXPECT_TRUE(List.IsMaterialized(Kept[0].first));
      EXPECT_TRUE(List.ReturnBitmap(Out, false));
    }
    // Neither failed call may have added an image, moved the end or changed the recorded file
    // size. The eight images are then read back in full, the first one included.
    EXPECT_EQ(List.ImageCount(), 8);
    EXPECT_EQ(List.FileSize(), 262144);
    EXPECT_EQ(List.EndOffset(), 8 * 30000);
    for (auto& [Image, Expected] : Kept) EXPECT_TRUE(ReadsBack(List, Image, *Expected));
    EXPECT_EQ(TemporaryFiles(), 1u);
  }
  EXPECT_EQ(TemporaryFiles(), 0u);
}
#endif

}  // namespace
