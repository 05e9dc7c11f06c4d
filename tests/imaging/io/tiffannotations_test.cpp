// The imaging annotations of TIFF pages: tag 32932 read into the parameters'
// annotations and written from them, a page read and saved again, and
// hostile blocks that must cost the page nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iedefs.h"
#include "ieimagingannot.h"
#include "iemask.h"
#include "iestreams.h"
#include "imaging/annotblockbuilder.h"
#include "imaging/testbytes.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "tiffbuilder.h"
#include "tiffilt.h"
#include "tiffpages.h"

namespace {

using TBytes = std::vector<std::uint8_t>;
using B = TAnnotBlockBuilder;

constexpr std::uint16_t AnnotationsTag = 32932;

std::array<std::uint8_t, 3> StampColour(std::int32_t X, std::int32_t Y) {
  return {static_cast<std::uint8_t>(X * 50), static_cast<std::uint8_t>(Y * 90), 7};
}

// A line, a note and a stamped picture, as a scanning program leaves them.
TBytes ThreeMarks() {
  B Builder;
  Builder.Defaults("OiGroup", B::CText("[Untitled]")).Defaults("OiIndex", B::CText("1"));
  Builder.Mark(B::Attributes(3, 0, 1)).Block("OiAnoDat", B::Points(2, 2, {{10, 20}, {300, 400}}));
  Builder.Mark(B::Attributes(10, 12, 2)).Block("OiAnText", B::Text(750, "Checked"));
  Builder.Mark(B::Attributes(1, 0, 3)).Block("OiDIB", B::Dib24(3, 2, StampColour));
  return Builder.Bytes();
}

std::string AsText(const TBytes& Bytes) { return {Bytes.begin(), Bytes.end()}; }

// A 4 x 2 grey page whose pixels count up, with a description and XMP, and
// the annotation block in tag 32932 of Type.
TBytes AnnotatedPage(const TBytes& Block, std::uint16_t Type = 7, bool LittleEndian = true) {
  TTiffBuilder Tiff(LittleEndian);
  Tiff.Long(0, 256, 4);
  Tiff.Long(0, 257, 2);
  Tiff.Short(0, 258, 8);
  Tiff.Short(0, 262, 1);
  Tiff.Ascii(0, 270, "scanned page");
  Tiff.Raw(0, 700, 7, 12, "<x:xmpmeta/>");
  Tiff.Raw(0, AnnotationsTag, Type, static_cast<std::uint32_t>(Block.size()), AsText(Block));
  Tiff.Strip(0, "\x01\x02\x03\x04\x05\x06\x07\x08");
  return Tiff.Build();
}

struct TPageRead {
  bool Aborted = false;
  std::unique_ptr<TIOParamsVals> Params = std::make_unique<TIOParamsVals>(nullptr);
  TIEBitmap Bitmap;
};

std::unique_ptr<TPageRead> ReadPage(const TBytes& Tiff) {
  auto Result = std::make_unique<TPageRead>();
  TIEMemStream Stream(Tiff.data(), static_cast<std::int64_t>(Tiff.size()));
  TIEAbortFlag Aborted = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborted;
  std::unique_ptr<TIEMask> Mask;
  std::int32_t IfdCount = 0;
  ReadTiffStream(&Result->Bitmap, Stream, IfdCount, Result->Params.get(), Progress, Mask, {});
  Result->Aborted = Aborted;
  return Result;
}

// Everything of the page besides its annotations came through.
void ExpectTheRestOfThePage(TPageRead& Read) {
  EXPECT_FALSE(Read.Aborted);
  EXPECT_EQ(Read.Params->TiffImageDescription, "scanned page");
  EXPECT_EQ(Read.Params->XmpPacket, "<x:xmpmeta/>");
  ASSERT_EQ(Read.Bitmap.GetWidth(), 4);
  ASSERT_EQ(Read.Bitmap.GetHeight(), 2);
  EXPECT_EQ(Read.Bitmap.GetRow(1)[3 * 3], 8);
}

void ExpectThreeMarks(const TIEImagingAnnot& Annot) {
  ASSERT_EQ(Annot.Objects.size(), 3u);
  EXPECT_EQ(Annot.Objects[0].MarkType(), 3u);
  EXPECT_EQ(Annot.Objects[0].Points(), (std::vector<TPoint>{{10, 20}, {300, 400}}));
  EXPECT_EQ(Annot.Objects[1].Text(), "Checked");
  EXPECT_EQ(Annot.Objects[1].FontHeight(), 12);
  ASSERT_NE(Annot.Objects[2].Image(), nullptr);
  ASSERT_EQ(Annot.Objects[2].Image()->GetWidth(), 3);
  const std::uint8_t* Row = Annot.Objects[2].Image()->GetRow(1);
  EXPECT_EQ(TBytes(Row + 6, Row + 9), (TBytes{100, 90, 7}));
}

// Text heights stay as the blocks have them at 96 dpi, whatever screen the
// test program started with.
class TiffAnnotations : public testing::Test {
 protected:
  void SetUp() override {
    FSavedDpi = {IEScreenDpiX, IEScreenDpiY};
    IEScreenDpiX = IEScreenDpiY = 96;
  }
  void TearDown() override { std::tie(IEScreenDpiX, IEScreenDpiY) = FSavedDpi; }

 private:
  std::pair<std::int32_t, std::int32_t> FSavedDpi;
};

// The block is little-endian in files of either byte order.
TEST_F(TiffAnnotations, TheReaderGivesTheBlockOfTag32932ToTheParameters) {
  for (const bool LittleEndian : {true, false}) {
    for (const std::uint16_t Type : {std::uint16_t{1}, std::uint16_t{7}}) {
      SCOPED_TRACE(std::string(LittleEndian ? "II" : "MM") + ", type " + std::to_string(Type));
      const auto Read = ReadPage(AnnotatedPage(ThreeMarks(), Type, LittleEndian));
      ExpectTheRestOfThePage(*Read);
      ASSERT_NE(Read->Params->ImagingAnnot(), nullptr);
      ExpectThreeMarks(*Read->Params->ImagingAnnot());
    }
  }
}

TEST_F(TiffAnnotations, TheWriterWritesThemAsBytesOfTag32932) {
  TIOParamsVals Params(nullptr);
  const TBytes Block = ThreeMarks();
  Params.GetImagingAnnot().LoadFromBuffer(Block.data(), Block.size());
  TIEBitmap Bitmap(4, 2, ie24RGB);
  TMemoryStream Stream;
  TIEAbortFlag Aborted = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborted;
  EXPECT_EQ(WriteTiffStream(Stream, false, &Bitmap, Params, Progress), 1);
  ASSERT_FALSE(Aborted);
  const TTiffPages Tiff(StreamBytes(Stream));
  ASSERT_TRUE(Tiff.Has(0, AnnotationsTag));
  EXPECT_EQ(Tiff.Entry(0, AnnotationsTag).Type, 1);
  const TBytes Saved = Params.ImagingAnnot()->SaveToBuffer();
  EXPECT_EQ(Tiff.Entry(0, AnnotationsTag).Count, Saved.size());
  EXPECT_EQ(Tiff.ValueBytes(0, AnnotationsTag), Saved);

  // Without marks, or without annotations at all, there is no tag.
  for (const bool MadeEmpty : {false, true}) {
    TIOParamsVals Plain(nullptr);
    if (MadeEmpty) Plain.GetImagingAnnot();
    TMemoryStream PlainStream;
    WriteTiffStream(PlainStream, false, &Bitmap, Plain, Progress);
    EXPECT_FALSE(TTiffPages(StreamBytes(PlainStream)).Has(0, AnnotationsTag));
  }
}

// Through the I/O component, as a program opens a scan and saves it again:
// the second save writes the very bytes of the first.
TEST_F(TiffAnnotations, APageReadAndSavedAgainKeepsThemByteForByte) {
  TImagingIO First(nullptr);
  const TBytes Original = AnnotatedPage(ThreeMarks());
  TIEMemStream Source(Original.data(), static_cast<std::int64_t>(Original.size()));
  First.LoadTiffStream(Source);
  ASSERT_FALSE(First.Aborting());
  TMemoryStream Saved;
  First.SaveTiffStream(Saved);
  ASSERT_FALSE(First.Aborting());

  TImagingIO Second(nullptr);
  Saved.SetPosition(0);
  Second.LoadTiffStream(Saved);
  ASSERT_FALSE(Second.Aborting());
  ASSERT_NE(Second.Params().ImagingAnnot(), nullptr);
  ExpectThreeMarks(*Second.Params().ImagingAnnot());
  TMemoryStream SavedAgain;
  Second.SaveTiffStream(SavedAgain);
  const TTiffPages FirstSave(StreamBytes(Saved));
  const TTiffPages SecondSave(StreamBytes(SavedAgain));
  EXPECT_EQ(SecondSave.ValueBytes(0, AnnotationsTag), FirstSave.ValueBytes(0, AnnotationsTag));
  // The attributes of every mark are the original's, byte for byte.
  const TBytes Kept = FirstSave.ValueBytes(0, AnnotationsTag);
  for (const TBytes& Attributes : {B::Attributes(3, 0, 1), B::Attributes(10, 12, 2), B::Attributes(1, 0, 3)})
    EXPECT_NE(std::search(Kept.begin(), Kept.end(), Attributes.begin(), Attributes.end()), Kept.end());

  // A page without annotations drops those of the page read before it.
  TTiffBuilder Plain;
  Plain.Long(0, 256, 1);
  Plain.Long(0, 257, 1);
  Plain.Short(0, 258, 8);
  Plain.Short(0, 262, 1);
  Plain.Strip(0, "\x01");
  const TBytes PlainBytes = Plain.Build();
  TIEMemStream PlainStream(PlainBytes.data(), static_cast<std::int64_t>(PlainBytes.size()));
  Second.LoadTiffStream(PlainStream);
  EXPECT_EQ(Second.Params().ImagingAnnot(), nullptr);
}

TEST_F(TiffAnnotations, AHostileBlockCostsThePageNothingElse) {
  struct TCase {
    const char* Name;
    TBytes Block;
    std::size_t Marks;
  };
  TBytes HugePicture = B::DibHeader(0x7FFFFFFF, 0x7FFFFFFF, 24);
  HugePicture.resize(HugePicture.size() + 64, 0xAB);
  const TCase Cases[] = {
      {"a named block declaring 4 GiB",
       B().Mark(B::Attributes(3)).BlockDeclaring("OiAnoDat", 0xFFFFFFFF, B::Points(1, 1, {{1, 1}})).Bytes(), 1},
      {"a point count of 2^31", B().Mark(B::Attributes(4)).Block("OiAnoDat", B::Points(0, 0x80000000u, {})).Bytes(), 1},
      {"a picture of 2^31 - 1 pixels a side", B().Mark(B::Attributes(1)).Block("OiDIB", HugePicture).Bytes(), 1},
      {"attributes cut short", B().Mark(B::Attributes(5)).Record(5, 164).Raw(TBytes(40, 1)).Bytes(), 1},
      {"random bytes",
       [] {
         TBytes Noise(300);
         for (std::size_t I = 0; I < Noise.size(); ++I) Noise[I] = static_cast<std::uint8_t>(I * 193 + 71);
         return Noise;
       }(),
       0},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const auto Read = ReadPage(AnnotatedPage(Case.Block));
    ExpectTheRestOfThePage(*Read);
    ASSERT_NE(Read->Params->ImagingAnnot(), nullptr);
    EXPECT_EQ(Read->Params->ImagingAnnot()->Objects.size(), Case.Marks);
  }
}

// The entry's count or offset beyond the file: the block is what the file holds of it.
TEST_F(TiffAnnotations, ATagReachingPastTheFileGivesWhatTheFileHolds) {
  const TBytes Original = AnnotatedPage(ThreeMarks());
  const TTiffPages Pages(Original);
  const std::vector<std::uint16_t>& Order = Pages.TagOrder(0);
  const auto Position = std::find(Order.begin(), Order.end(), AnnotationsTag) - Order.begin();
  const std::size_t EntryAt = Pages.IfdOffset(0) + 2 + 12 * static_cast<std::size_t>(Position);
  const auto Patched = [&](std::size_t Field, std::uint32_t Value) {
    TBytes Tiff = Original;
    for (std::size_t I = 0; I < 4; ++I) Tiff[EntryAt + Field + I] = static_cast<std::uint8_t>(Value >> (8 * I));
    return Tiff;
  };
  for (const std::uint32_t Count : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(Count);
    const auto Read = ReadPage(Patched(4, Count));
    ExpectTheRestOfThePage(*Read);
    ASSERT_NE(Read->Params->ImagingAnnot(), nullptr);
    // The bytes behind the block read as records that are not marks.
    ExpectThreeMarks(*Read->Params->ImagingAnnot());
  }
  const auto Read = ReadPage(Patched(8, 0xFFFFFF00u));
  ExpectTheRestOfThePage(*Read);
  ASSERT_NE(Read->Params->ImagingAnnot(), nullptr);
  EXPECT_TRUE(Read->Params->ImagingAnnot()->Objects.empty());
}

}  // namespace
