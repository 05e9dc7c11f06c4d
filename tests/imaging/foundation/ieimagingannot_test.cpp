/*
 * Checks that annotation blocks load into marks, that marks are saved as blocks, and that
 * assigning copies them. The blocks are put together by TAnnotBlockBuilder, loaded into a
 * TIEImagingAnnot, and judged by the objects that come out, since loading returns no result to
 * check. Saved blocks are compared byte for byte with built ones or loaded again. Text heights
 * depend on the global screen resolution and the memory tests on global limits, so a test that
 * relies on either sets it through a scope object before it loads.
 */
#include "ieimagingannot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "allocationcount.h"
#include "iedefs.h"
#include "imaging/annotblockbuilder.h"
#include "imaging/bitmappixels.h"
#include "imaging/limitsscope.h"

namespace {

using TBytes = std::vector<std::uint8_t>;
using TAttributes = TIEImagingObject::TAttributes;

// The screen resolution that text heights are measured in, for one test.
class TScreenDpiScope {
 public:
  // The old values are taken in the initializer list, before the body overwrites the globals.
  TScreenDpiScope(std::int32_t X, std::int32_t Y) : FSavedX(IEScreenDpiX), FSavedY(IEScreenDpiY) {
    IEScreenDpiX = X;
    IEScreenDpiY = Y;
  }
  // A destructor also runs when a fatal assertion leaves the test early, so the resolution never
  // leaks into the next test.
  ~TScreenDpiScope() {
    IEScreenDpiX = FSavedX;
    IEScreenDpiY = FSavedY;
  }
  // A copy would write the saved values back at its own end, while the first scope was still in
  // use.
  TScreenDpiScope(const TScreenDpiScope&) = delete;
  TScreenDpiScope& operator=(const TScreenDpiScope&) = delete;

 private:
  std::int32_t FSavedX;
  std::int32_t FSavedY;
};

// Starts from a new annotation each time, because a load adds to the marks already there.
std::unique_ptr<TIEImagingAnnot> Loaded(const TBytes& Block) {
  auto Annot = std::make_unique<TIEImagingAnnot>();
  Annot->LoadFromBuffer(Block.data(), Block.size());
  return Annot;
}

// Bytes must not be longer than the attributes array, as the copy has no bound of its own. Bytes
// missing at the end stay zero.
TAttributes AttributesOf(const TBytes& Bytes) {
  TAttributes Result{};
  std::copy(Bytes.begin(), Bytes.end(), Result.begin());
  return Result;
}

// Neighbouring pixels differ, so swapped axes or rows show up: (2, 1) gives 90, 70, 200. Larger
// coordinates wrap in a byte: X = 7 gives 290 - 256 = 34.
std::array<std::uint8_t, 3> SamplePixel(std::int32_t X, std::int32_t Y) {
  return {static_cast<std::uint8_t>(10 + X * 40), static_cast<std::uint8_t>(20 + Y * 50), 200};
}

// One mark of each kind that carries data, a rectangle with its attributes
// alone, and the defaults and file name blocks that the reader passes over.
TBytes EveryKindOfMark(bool PaddedSizes) {
  using B = TAnnotBlockBuilder;
  B Builder(PaddedSizes);
  Builder.Defaults("OiGroup", B::CText("[Untitled]")).Defaults("OiIndex", B::CText("1"));
  Builder.Mark(B::Attributes(1, 0, 1)).Block("OiAnoDat", TBytes(56, 9)).Block("OiDIB", B::Dib24(3, 2, SamplePixel));
  Builder.Block("OiFilNam", B::CText("C:\\scan.bmp"));
  // The second number, 3, is the point count. The first differs from it on purpose of the check:
  // PointCount must give 3, not 8.
  Builder.Mark(B::Attributes(4, 0, 2)).Block("OiAnoDat", B::Points(8, 3, {{1, 2}, {-30, 40}, {500, -600}}));
  // 72000 / 750 is 96 dpi, so on a 96 dpi screen the height of 16 loads unchanged.
  Builder.Mark(B::Attributes(7, 16, 3)).Block("OiAnText", B::Text(750, "Paid 12/03"));
  Builder.Block("OiGroup", B::CText("0")).Block("OiIndex", B::CText("3"));
  Builder.Mark(B::Attributes(5, 0, 4));
  return Builder.Bytes();
}

void ExpectEveryKindOfMark(const TIEImagingAnnot& Annot) {
  // Guards the indexing below. A fatal failure in a helper ends only the helper, and the calling
  // test runs on.
  ASSERT_EQ(Annot.Objects.size(), 4u);
  const TIEImagingObject& Image = Annot.Objects[0];
  const TIEImagingObject& Line = Annot.Objects[1];
  const TIEImagingObject& Text = Annot.Objects[2];
  const TIEImagingObject& Rectangle = Annot.Objects[3];
  // The attributes are kept byte for byte.
  EXPECT_EQ(Image.Attributes, AttributesOf(TAnnotBlockBuilder::Attributes(1, 0, 1)));
  EXPECT_EQ(Line.Attributes, AttributesOf(TAnnotBlockBuilder::Attributes(4, 0, 2)));
  EXPECT_EQ(Text.Attributes, AttributesOf(TAnnotBlockBuilder::Attributes(7, 16, 3)));
  EXPECT_EQ(Rectangle.Attributes, AttributesOf(TAnnotBlockBuilder::Attributes(5, 0, 4)));

  ASSERT_NE(Image.Image(), nullptr);
  ASSERT_EQ(Image.Image()->GetPixelFormat(), ie24RGB);
  ASSERT_EQ(Image.Image()->GetWidth(), 3);
  ASSERT_EQ(Image.Image()->GetHeight(), 2);
  for (std::int32_t Y = 0; Y < 2; ++Y) {
    for (std::int32_t X = 0; X < 3; ++X) {
      const auto Expected = SamplePixel(X, Y);
      EXPECT_EQ(TestPixelAt(*Image.Image(), X, Y), TTestPixel(Expected.begin(), Expected.end())) << X << "," << Y;
    }
  }
  EXPECT_TRUE(Image.Points().empty());
  EXPECT_TRUE(Image.Text().empty());

  EXPECT_EQ(Line.Points(), (std::vector<TPoint>{{1, 2}, {-30, 40}, {500, -600}}));
  EXPECT_EQ(Line.PointCount(), 3);
  EXPECT_EQ(Line.Image(), nullptr);

  EXPECT_EQ(Text.Text(), "Paid 12/03");
  // Holds only on a 96 dpi screen, so callers must set that before they load.
  EXPECT_EQ(Text.FontHeight(), 16);
  EXPECT_TRUE(Text.Points().empty());

  EXPECT_TRUE(Rectangle.Points().empty());
  EXPECT_TRUE(Rectangle.Text().empty());
  EXPECT_EQ(Rectangle.Image(), nullptr);
}

TEST(ImagingAnnotLoad, ReadsEveryKindOfMarkInEitherFormat) {
  const TScreenDpiScope Screen(96, 96);
  for (const bool PaddedSizes : {false, true}) {
    SCOPED_TRACE(PaddedSizes ? "four bytes after each size" : "plain sizes");
    TIEImagingAnnot Annot;
    // Set beforehand so that the load can be seen to clear it.
    Annot.UserChanged = true;
    const TBytes Block = EveryKindOfMark(PaddedSizes);
    Annot.LoadFromBuffer(Block.data(), Block.size());
    ExpectEveryKindOfMark(Annot);
    EXPECT_FALSE(Annot.UserChanged);
  }
}

TEST(ImagingAnnotLoad, MarksWithoutNamedBlocksKeepTheirAttributesAlone) {
  using B = TAnnotBlockBuilder;
  const auto Annot = Loaded(B().Mark(B::Attributes(7, 11, 5)).Mark(B::Attributes(3, 0, 6)).Bytes());
  ASSERT_EQ(Annot->Objects.size(), 2u);
  EXPECT_EQ(Annot->Objects[0].Attributes, AttributesOf(B::Attributes(7, 11, 5)));
  // A text mark without its text block keeps its height as it stands.
  EXPECT_EQ(Annot->Objects[0].FontHeight(), 11);
  EXPECT_TRUE(Annot->Objects[0].Text().empty());
  EXPECT_EQ(Annot->Objects[1].Attributes, AttributesOf(B::Attributes(3, 0, 6)));
  EXPECT_TRUE(Annot->Objects[1].Points().empty());
}

TEST(ImagingAnnotLoad, NamedBlocksOfTheDefaultsOrOfAnotherKindApplyToNoMark) {
  using B = TAnnotBlockBuilder;
  B Builder;
  // This text precedes the first mark and must not be carried over to the text mark that comes
  // later.
  Builder.Defaults("OiAnText", B::Text(750, "default"));
  // A text block on a line mark and points on a text mark mean nothing.
  Builder.Mark(B::Attributes(3)).Block("OiAnText", B::Text(750, "stray"));
  Builder.Mark(B::Attributes(8, 5)).Block("OiAnoDat", B::Points(1, 1, {{7, 7}}));
  // Blocks before the first mark belong to no mark either.
  const auto Annot = Loaded(Builder.Bytes());
  ASSERT_EQ(Annot->Objects.size(), 2u);
  EXPECT_TRUE(Annot->Objects[0].Text().empty());
  EXPECT_TRUE(Annot->Objects[1].Text().empty());
  EXPECT_TRUE(Annot->Objects[1].Points().empty());
  // Without a text block of its own the mark has no scale to convert from, so the height stays 5.
  EXPECT_EQ(Annot->Objects[1].FontHeight(), 5);
}

TEST(ImagingAnnotLoad, ALaterBlockOfTheSameNameReplacesTheEarlierOne) {
  using B = TAnnotBlockBuilder;
  const auto Annot = Loaded(B().Mark(B::Attributes(9, 10))
                                .Block("OiAnText", B::Text(750, "first"))
                                .Block("OiAnText", B::Text(750, "second"))
                                .Bytes());
  ASSERT_EQ(Annot->Objects.size(), 1u);
  EXPECT_EQ(Annot->Objects[0].Text(), "second");
}

TEST(ImagingAnnotLoad, TextHeightsTurnFromTheirScaleIntoTheScreensRoundingHalvesToEven) {
  using B = TAnnotBlockBuilder;
  struct TCase {
    std::int32_t CreationScale;
    std::int32_t Height;
    std::int32_t ScreenDpi;
    // Height * (72000 / CreationScale) / ScreenDpi. For scale 1000 that is 20 * 72 / 96 = 15. For
    // scale 600 it is 10 * 120 / 96 = 12.5, giving 12, and 14 * 120 / 96 = 17.5, giving 18.
    std::int32_t Expected;
  };
  // 72000 / scale is the resolution the text was made at.
  const TCase Cases[] = {
      {750, 16, 96, 16},          // made at the screen's resolution
      {1000, 20, 96, 15},         // made at 72 dpi
      {600, 10, 96, 12},          // 12.5 rounds to even
      {600, 14, 96, 18},          // 17.5 rounds to even
      {750, 30, 120, 24},         // a larger screen
      {0, 33, 96, 33},            // no scale: kept
      {1, 1 << 30, 96, 1 << 30},  // beyond 32 bits: kept
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE("scale " + std::to_string(Case.CreationScale) + ", height " + std::to_string(Case.Height));
    // Must stand before the load, which is when the height is converted.
    const TScreenDpiScope Screen(Case.ScreenDpi, Case.ScreenDpi);
    const auto Annot =
        Loaded(B().Mark(B::Attributes(10, Case.Height)).Block("OiAnText", B::Text(Case.CreationScale, "x")).Bytes());
    ASSERT_EQ(Annot->Objects.size(), 1u);
    EXPECT_EQ(Annot->Objects[0].FontHeight(), Case.Expected);
  }
}

TEST(ImagingAnnotLoad, AnEmptyBlockChangesNothingAndALoadAppends) {
  const TBytes Block = TAnnotBlockBuilder().Mark(TAnnotBlockBuilder::Attributes(5)).Bytes();
  TIEImagingAnnot Annot;
  Annot.LoadFromBuffer(Block.data(), Block.size());
  // Set again because the first load cleared it. The empty load must leave it alone, as nothing
  // was read.
  Annot.UserChanged = true;
  Annot.LoadFromBuffer(nullptr, 0);
  EXPECT_EQ(Annot.Objects.size(), 1u);
  EXPECT_TRUE(Annot.UserChanged);
  Annot.LoadFromBuffer(Block.data(), Block.size());
  EXPECT_EQ(Annot.Objects.size(), 2u);
}

TEST(ImagingAnnotLoad, OtherRecordsAreReadAsTheirTypeAndSizeAlone) {
  using B = TAnnotBlockBuilder;
  // The size of an unknown record is not a length to skip: the next record follows at once.
  const auto Annot = Loaded(B().Record(99, 1000).Mark(B::Attributes(6, 0, 8)).Bytes());
  // Had 1000 bytes been skipped after the unknown record, the mark behind it would have been lost.
  ASSERT_EQ(Annot->Objects.size(), 1u);
  EXPECT_EQ(Annot->Objects[0].Attributes, AttributesOf(B::Attributes(6, 0, 8)));
}

// Damaged and hostile blocks: what comes before the damage stays, nothing is
// read past the block's end, and no count or size is believed beyond the
// bytes present.
TEST(ImagingAnnotLoad, HostileBlocksKeepWhatCameBeforeTheDamage) {
  using B = TAnnotBlockBuilder;
  const TBytes Line = B::Attributes(3, 0, 1);
  const TBytes Text = B::Attributes(7, 12, 2);
  const TBytes TwoPoints = B::Points(2, 2, {{1, 1}, {2, 2}});
  struct TCase {
    const char* Name;
    TBytes Block;
    // The number of marks that must survive. The two fields below are compared only when there is
    // a first or a second mark.
    std::size_t Marks;
    std::size_t PointsOfFirst;
    std::string TextOfSecond;
  };
  // Damage costs as little as possible. A text size of 2^32 - 1 loses the text but neither mark
  // nor the line's points. A point count of 2^31 loses the points, yet the text after it is still
  // read, because the size of the block around them is right. Attributes cut short make no mark at
  // all.
  const TCase Cases[] = {
      {"a text block declaring 2^32 - 1 bytes",
       B().Mark(Line)
           .Block("OiAnoDat", TwoPoints)
           .Mark(Text)
           .BlockDeclaring("OiAnText", 0xFFFFFFFF, B::Text(750, "t"))
           .Bytes(),
       2, 2, ""},
      {"a point count of 2^31",
       B().Mark(Line)
           .Block("OiAnoDat", B::Points(2, 0x80000000u, {{1, 1}, {2, 2}}))
           .Mark(Text)
           .Block("OiAnText", B::Text(750, "after"))
           .Bytes(),
       2, 0, "after"},
      {"a point count one more than the points",
       B().Mark(Line).Block("OiAnoDat", B::Points(3, 3, {{1, 1}, {2, 2}})).Bytes(), 1, 0, ""},
      {"attributes cut short", B().Mark(Line).Block("OiAnoDat", TwoPoints).Record(5, 164).Raw(TBytes(100, 7)).Bytes(),
       1, 2, ""},
      {"a named block cut inside its name", B().Mark(Line).Record(6, 12).Raw({'O', 'i'}).Bytes(), 1, 0, ""},
      {"a text block shorter than its header", B().Mark(Line).Mark(Text).Block("OiAnText", TBytes(15, 'a')).Bytes(), 2,
       0, ""},
      {"a text without its zero",
       B().Mark(Line)
           .Mark(Text)
           .Block("OiAnText",
                  [] {
                    TBytes Data = B::Text(750, "open");
                    // Drops the closing zero, so the text has to end where its block ends.
                    Data.pop_back();
                    return Data;
                  }())
           .Bytes(),
       2, 0, "open"},
      {"a header alone", TBytes{0, 0, 0, 0, 1, 0}, 0, 0, ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const auto Annot = Loaded(Case.Block);
    ASSERT_EQ(Annot->Objects.size(), Case.Marks);
    if (Case.Marks > 0) EXPECT_EQ(Annot->Objects[0].Points().size(), Case.PointsOfFirst);
    if (Case.Marks > 1) EXPECT_EQ(Annot->Objects[1].Text(), Case.TextOfSecond);
  }
}

TEST(ImagingAnnotLoad, APictureDeclaringMoreThanItsBytesIsNotMade) {
  using B = TAnnotBlockBuilder;
  struct TCase {
    const char* Name;
    TBytes Dib;
  };
  TBytes Short = B::Dib24(4, 4, SamplePixel);
  // One missing byte is enough for the whole picture to be refused, rather than filled in part.
  Short.resize(Short.size() - 1);
  const TCase Cases[] = {
      {"65,536 x 65,536 with one row",
       [] {
         // The rows would need 65536 * 65536 * 3 = 12,884,901,888 bytes. That is three times 2^32,
         // so a size worked out in 32 bits would come to 0 and seem to fit.
         TBytes Dib = B::DibHeader(65536, 65536, 24);
         Dib.resize(Dib.size() + 65536 * 3, 1);
         return Dib;
       }()},
      {"one byte short of its rows", Short},
      {"a header cut short",
       [] {
         TBytes Dib = B::DibHeader(2, 2, 24);
         Dib.resize(20);
         return Dib;
       }()},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The mark after the picture shows that reading goes on behind a refused one.
    const auto Annot = Loaded(B().Mark(B::Attributes(1)).Block("OiDIB", Case.Dib).Mark(B::Attributes(5)).Bytes());
    ASSERT_EQ(Annot->Objects.size(), 2u);
    // A picture block that cannot be used leaves an empty bitmap, unlike a mark with no picture
    // block, whose Image is null.
    ASSERT_NE(Annot->Objects[0].Image(), nullptr);
    EXPECT_TRUE(Annot->Objects[0].Image()->IsVoid());
  }
}

// The marks of a block are held together, with their points, texts and
// pictures, within the objects limit.
TEST(ImagingAnnotLoad, MarksAndPicturesTogetherStayWithinTheObjectsLimit) {
  using B = TAnnotBlockBuilder;
  // Loads the block with only the object limit changed and checks the largest admitted size. The
  // limits scope ends on return, so the marks are examined after it.
  auto UnderLimit = [](std::int64_t ObjectBytes, const TBytes& Block) {
    TIELimits Limits = IELimits();
    Limits.MaxObjectBytes = ObjectBytes;
    const TLimitsScope Scope(Limits);
    // The record has to be cleared just before the load, or an earlier and larger allocation would
    // be counted against this limit.
    ResetIELargestAdmittedBytes();
    auto Annot = Loaded(Block);
    EXPECT_LE(IELargestAdmittedBytes(), ObjectBytes);
    return Annot;
  };
  // Each 64 x 64 picture takes 12,288 bytes: the second would pass 20,000,
  // and is refused before it is allocated.
  const TBytes Dib = B::Dib24(64, 64, SamplePixel);
  const auto Pictures = UnderLimit(
      20000, B().Mark(B::Attributes(1)).Block("OiDIB", Dib).Mark(B::Attributes(1)).Block("OiDIB", Dib).Bytes());
  ASSERT_EQ(Pictures->Objects.size(), 2u);
  EXPECT_EQ(Pictures->Objects[0].Image()->GetWidth(), 64);
  // Either form of a missing picture is accepted; what matters is that the mark itself was kept.
  EXPECT_TRUE(Pictures->Objects[1].Image() == nullptr || Pictures->Objects[1].Image()->IsVoid());
  // Marks beyond the limit end the reading.
  B ManyMarks;
  // The attributes of a mark take 164 bytes, so a hundred marks need at least 16,400, well over
  // the limit of 10,000.
  for (int Mark = 0; Mark < 100; ++Mark) ManyMarks.Mark(B::Attributes(6));
  const auto Marks = UnderLimit(10000, ManyMarks.Bytes());
  EXPECT_GT(Marks->Objects.size(), 0u);
  EXPECT_LT(Marks->Objects.size(), 100u);
  // Points beyond it are not made, and the mark stays.
  const auto Line = UnderLimit(
      10000,
      B().Mark(B::Attributes(3))
          .Block("OiAnoDat", B::Points(2000, 2000, std::vector<std::pair<std::int32_t, std::int32_t>>(2000, {1, 2})))
          .Bytes());
  ASSERT_EQ(Line->Objects.size(), 1u);
  // Two thousand points of two 32-bit coordinates take 16,000 bytes, more than the whole limit.
  EXPECT_TRUE(Line->Objects[0].Points().empty());
}

// A mark of its attributes alone costs them and little more: a thousand
// such marks fit in 200 bytes each of the objects limit.
TEST(ImagingAnnotLoad, AMarkOfAttributesAloneTakesLittleMoreThanThem) {
  using B = TAnnotBlockBuilder;
  constexpr std::size_t Count = 1000;
  B Block;
  for (std::size_t Mark = 0; Mark < Count; ++Mark) Block.Mark(B::Attributes(6));
  TIELimits Limits = IELimits();
  // 164 of the 200 bytes are the attributes, which leaves 36 for all else a mark costs. A larger
  // mark object would make the load stop short of 1000.
  Limits.MaxObjectBytes = 200 * Count;
  const TLimitsScope Scope(Limits);
  EXPECT_EQ(Loaded(Block.Bytes())->Objects.size(), Count);
}

TEST(ImagingAnnotLoad, MarksComeAChunkAtATimeRatherThanABlockEach) {
  using B = TAnnotBlockBuilder;
  constexpr int Count = 20000;
  B Block;
  for (int Mark = 0; Mark < Count; ++Mark) Block.Mark(B::Attributes(6));
  TIEImagingAnnot Annot;
  // Counting starts once the block has been built, so the builder's own growth is left out.
  const TAllocationCount Allocations;
  Annot.LoadFromBuffer(Block.Bytes().data(), Block.Bytes().size());
  EXPECT_EQ(Annot.Objects.size(), std::size_t{Count});
  // Fewer than 200 allocations for 20,000 marks, which one allocation per mark would exceed a
  // hundredfold.
  EXPECT_LT(Allocations.Blocks(), Count / 100);
}

// An annotation with one mark of each kind that SaveToBuffer writes data for.
std::unique_ptr<TIEImagingAnnot> MarksToSave() {
  using B = TAnnotBlockBuilder;
  auto Annot = std::make_unique<TIEImagingAnnot>();
  auto Picture = std::make_unique<TIEBitmap>(2, 1, ie24RGB);
  std::uint8_t* Row = Picture->GetRow(0);
  // The row becomes 0, 30, 60, 90, 120, 150, so the second pixel is 90, 120, 150. The save and
  // assign tests rely on these values.
  for (std::uint8_t I = 0; I < 6; ++I) Row[I] = static_cast<std::uint8_t>(I * 30);
  Annot->Objects.emplace_back(AttributesOf(B::Attributes(1, 0, 1))).SetImage(std::move(Picture));
  Annot->Objects.emplace_back(AttributesOf(B::Attributes(3, 0, 2))).SetPoints({{1, 2}, {-3, 4}});
  Annot->Objects.emplace_back(AttributesOf(B::Attributes(7, 18, 3))).SetText("Hi");
  Annot->Objects.emplace_back(AttributesOf(B::Attributes(5, 0, 4)));
  return Annot;
}

TEST(ImagingAnnotSave, WritesTheBlockLayoutAtTheScreensResolution) {
  using B = TAnnotBlockBuilder;
  // The two axes differ so that swapping them would show, both in the placement data and in the
  // text scale, which follows the vertical 120.
  const TScreenDpiScope Screen(96, 120);
  // 200 dpi is 7,874 pixels per metre.
  TBytes Dib = B::DibHeader(2, 1, 24);
  // Bytes 24 and 28 of a bitmap header hold the horizontal and vertical resolution, low byte
  // first. 7874 is 30 * 256 + 194, so 194 is written and then 30.
  for (const std::size_t At : {24u, 28u}) {
    Dib[At] = 7874 & 0xFF;
    Dib[At + 1] = 7874 >> 8;
  }
  // The six pixel bytes are followed by two zeros, as rows of a device-independent bitmap are
  // padded to a multiple of four.
  Dib.insert(Dib.end(), {0, 30, 60, 90, 120, 150, 0, 0});
  TBytes Placement;
  // Eight values of four bytes fill the first 32 bytes, and the resize adds zeros up to the 56 of
  // the placement block. The screen's two resolutions appear twice, horizontal first.
  for (const std::uint32_t Value : {1u, 1000u, 96u, 120u, 96u, 120u, 0u, 0u}) B::Put32(Placement, Value);
  Placement.resize(56, 0);

  B Expected;
  Expected.Defaults("OiGroup", B::CText("0")).Defaults("OiIndex", B::CText("1"));
  Expected.Mark(B::Attributes(1, 0, 1)).Block("OiAnoDat", Placement).Block("OiDIB", Dib);
  // Group and index follow the mark's own data. The index counts the marks from 0, while the
  // default index written at the top is 1.
  Expected.Block("OiGroup", B::CText("0")).Block("OiIndex", B::CText("0"));
  Expected.Mark(B::Attributes(3, 0, 2)).Block("OiAnoDat", B::Points(2, 2, {{1, 2}, {-3, 4}}));
  Expected.Block("OiGroup", B::CText("0")).Block("OiIndex", B::CText("1"));
  // 72000 / 120.
  Expected.Mark(B::Attributes(7, 18, 3)).Block("OiAnText", B::Text(600, "Hi"));
  Expected.Block("OiGroup", B::CText("0")).Block("OiIndex", B::CText("2"));
  Expected.Mark(B::Attributes(5, 0, 4)).Block("OiGroup", B::CText("0")).Block("OiIndex", B::CText("3"));

  EXPECT_EQ(MarksToSave()->SaveToBuffer(), Expected.Bytes());
}

// The result is an empty buffer rather than a block holding only the defaults, and loading an
// empty buffer changes nothing.
TEST(ImagingAnnotSave, NoMarksGiveNoBlock) { EXPECT_TRUE(TIEImagingAnnot().SaveToBuffer().empty()); }

TEST(ImagingAnnotSave, AnImageMarkWithoutAPictureKeepsItsPlacementAlone) {
  using B = TAnnotBlockBuilder;
  TIEImagingAnnot Annot;
  Annot.Objects.emplace_back(AttributesOf(B::Attributes(1)));
  const auto Again = Loaded(Annot.SaveToBuffer());
  ASSERT_EQ(Again->Objects.size(), 1u);
  // Null, not an empty bitmap: saving must not write a picture block for a picture that was never
  // there.
  EXPECT_EQ(Again->Objects[0].Image(), nullptr);
}

TEST(ImagingAnnotSave, ABlockReadAndSavedAgainKeepsItsMarks) {
  const TScreenDpiScope Screen(96, 96);
  // The first save is not compared with the block it came from, which had four bytes after each
  // size and a file name block. Only what this code wrote itself has to come back byte for byte.
  const TBytes Saved = Loaded(EveryKindOfMark(true))->SaveToBuffer();
  const auto Again = Loaded(Saved);
  ExpectEveryKindOfMark(*Again);
  // A block this system wrote reads and saves back byte for byte.
  EXPECT_EQ(Again->SaveToBuffer(), Saved);
}

TEST(ImagingAnnotSave, TextHeightsSurviveARoundTripAtAnyScreenResolution) {
  // 72000 divides evenly by each of these: 1000, 750, 600 and 500. The scale written therefore
  // gives the exact resolution back, and the height of 37 returns unrounded.
  for (const std::int32_t Dpi : {72, 96, 120, 144}) {
    SCOPED_TRACE(Dpi);
    const TScreenDpiScope Screen(Dpi, Dpi);
    TIEImagingAnnot Annot;
    Annot.Objects.emplace_back(AttributesOf(TAnnotBlockBuilder::Attributes(8, 37)));
    Annot.Objects[0].SetText("note");
    const auto Again = Loaded(Annot.SaveToBuffer());
    ASSERT_EQ(Again->Objects.size(), 1u);
    EXPECT_EQ(Again->Objects[0].FontHeight(), 37);
    EXPECT_EQ(Again->Objects[0].Text(), "note");
  }
}

TEST(ImagingAnnotAssign, CopiesEveryMarkIntoMemoryOfItsOwn) {
  TIEImagingAnnot Copy;
  // A mark already present must be replaced, not added to: four marks are expected after Assign,
  // not five.
  Copy.Objects.emplace_back(AttributesOf(TAnnotBlockBuilder::Attributes(6)));
  {
    const auto Source = MarksToSave();
    Copy.Assign(*Source);
    ASSERT_EQ(Copy.Objects.size(), 4u);
    EXPECT_NE(Copy.Objects[0].Image(), Source->Objects[0].Image());
    EXPECT_NE(Copy.Objects[1].Points().data(), Source->Objects[1].Points().data());
    // Changing the source after the copy must not reach the copy, which is checked to still have
    // its old points once the source is destroyed.
    Source->Objects[1].SetPoints({{99, 99}});
  }
  // The source is gone: the copy still has all of it.
  EXPECT_EQ(Copy.Objects[0].MarkType(), 1u);
  ASSERT_NE(Copy.Objects[0].Image(), nullptr);
  EXPECT_EQ(TestPixelAt(*Copy.Objects[0].Image(), 1, 0), (TTestPixel{90, 120, 150}));
  EXPECT_EQ(Copy.Objects[1].Points(), (std::vector<TPoint>{{1, 2}, {-3, 4}}));
  EXPECT_EQ(Copy.Objects[2].Text(), "Hi");
  EXPECT_EQ(Copy.Objects[3].MarkType(), 5u);
}

}  // namespace
