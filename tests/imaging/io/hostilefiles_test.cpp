// Files made to cost a reader time or memory out of all proportion to their
// size, and the limits gate at the readers' headers: each hostile file is
// refused before the work it asks for, or read at the cost of its own data.
#include "hostilefiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <memory>
#include <string>

#include "exifblock.h"
#include "iebitmap.h"
#include "ielimits.h"
#include "iemarkers.h"
#include "iestreams.h"
#include "imaging/limitsscope.h"
#include "ioparams.h"
#include "jpegbridge.h"
#include "tiffload.h"

namespace {

using namespace hostilefiles;
using jpegfixtures::GradientJpeg;
using jpegfixtures::ReadJpeg;

// Counts the bytes read through it.
class TCountingStream : public TIEMemStream {
 public:
  using TIEMemStream::TIEMemStream;
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    const std::int32_t Got = TIEMemStream::Read(Buffer, Count);
    if (Got > 0) BytesRead += Got;
    return Got;
  }
  std::int64_t BytesRead = 0;
};

bool LoadTiff(const TBytes& File, TIEBitmap& Bitmap) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  return LoadTiffPage(Stream, Bitmap);
}

TEST(HostileFiles, AnExifThumbnailIsDecodedOnlyWhenItsOwnStreamDeclaresAThumbnail) {
  struct TCase {
    std::uint16_t Width, Height;
    bool Decoded;
  };
  for (const TCase Case : {TCase{160, 120, true}, TCase{400, 400, true}, TCase{401, 16, false}, TCase{16, 401, false},
                           TCase{4000, 3000, false}}) {
    SCOPED_TRACE(std::to_string(Case.Width) + "x" + std::to_string(Case.Height));
    const TBytes Payload = ExifWithJpegThumbnail(JpegDeclaring(Case.Width, Case.Height));
    TIOParamsVals Params(nullptr);
    ASSERT_TRUE(ReadEXIFBlock(Payload.data(), static_cast<std::int32_t>(Payload.size()), Params));
    EXPECT_EQ(Params.ExifMake, "Maker");
    ASSERT_TRUE(Params.ExifThumbnail);
    EXPECT_EQ(Params.ExifThumbnail->GetWidth(), Case.Decoded ? Case.Width : 0);
  }
  // A parameter read of a photo carrying the bomb reads the photo's size alone.
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  EXPECT_FALSE(ReadJpeg(JpegWithApp1(ExifWithJpegThumbnail(JpegDeclaring(4000, 3000))), Bitmap, Params, true).Aborting);
  EXPECT_EQ(Params.Width, 16);
  EXPECT_EQ(Params.ExifThumbnail->GetWidth(), 0);
}

TEST(HostileFiles, AJpegStripDeclaringMoreThanItsStripIsRefused) {
  struct TCase {
    std::uint16_t Width, Height;
    bool Read;
  };
  for (const TCase Case : {TCase{16, 16, true}, TCase{16, 8, true}, TCase{17, 16, false}, TCase{16, 17, false},
                           TCase{4000, 3000, false}}) {
    SCOPED_TRACE(std::to_string(Case.Width) + "x" + std::to_string(Case.Height));
    TIEBitmap Bitmap;
    EXPECT_EQ(LoadTiff(TiffJpegPage(16, 16, JpegDeclaring(Case.Width, Case.Height)), Bitmap), Case.Read);
  }
}

// A grey JPEG-compressed page (compression 7) of 256 x 256 in one strip that holds Strip.
TBytes GreyTiffJpegPage(const TBytes& Strip) {
  TTiffBuilder Builder;
  DescribePage(Builder, 256, 256, 1, 7);
  Builder.Long(0, TagRowsPerStrip, 256);
  Builder.Strip(0, AsString(Strip));
  return Builder.Build();
}

// An old-style JPEG page (compression 6) of Side x Side grey pixels whose
// data is the whole JPEG stream Jpeg, without strips.
TBytes WholeStreamOldStyleJpegPage(const TBytes& Jpeg, std::uint32_t Side) {
  return TiffWithData(
      [&](TTiffBuilder& Builder, std::uint32_t DataStart) {
        DescribePage(Builder, Side, Side, 1, 6);
        Builder.Long(0, TagJpegInterchangeFormat, DataStart);
        Builder.Long(0, TagJpegInterchangeFormatLength, static_cast<std::uint32_t>(Jpeg.size()));
      },
      Jpeg);
}

TEST(HostileFiles, AJpegStripCostsItsPageOnePicture) {
  // 256 x 256 read as 24 bits: 192 KiB of page.
  constexpr std::int64_t PageBytes = 256 * 256 * 3;
  const TBytes WholePage = GradientJpeg(256, 256, JpegColorSpaceGrey);
  TIEBitmap Expected;
  TIOParamsVals Params(nullptr);
  ASSERT_FALSE(ReadJpeg(WholePage, Expected, Params).Aborting);
  // A stream that fills the page is decoded into it: limits of one page are enough.
  struct TFilled {
    const char* Name;
    TBytes File;
  };
  const TFilled Filled[] = {{"one strip", GreyTiffJpegPage(WholePage)},
                            {"old-style, one strip", OldStyleJpegPage({WholePage}, 256, 256, 256, 256)},
                            {"old-style, a whole stream", WholeStreamOldStyleJpegPage(WholePage, 256)}};
  for (const TFilled& Case : Filled) {
    SCOPED_TRACE(Case.Name);
    const TLimitsScope Limits({IEDefaultLimits.MaxSide, IEDefaultLimits.MaxPixels, PageBytes});
    TIEBitmap Bitmap;
    ASSERT_TRUE(LoadTiff(Case.File, Bitmap));
    for (const std::int32_t At : {0, 100, 255}) {
      EXPECT_EQ(Bitmap.GetPixelBGR(At, At), Expected.GetPixelBGR(At, At)) << At;
    }
  }
  // Any other stream's rows are held beside the page while they are copied:
  // the two are charged together.
  const TBytes UpperHalf = GradientJpeg(256, 128, JpegColorSpaceGrey);
  // 250 x 250 at 24 bits in rows of whole 4 bytes, beside the stream's 256 x 256.
  constexpr std::int64_t SmallerPageBytes = 752 * 250;
  struct TBeside {
    const char* Name;
    TBytes File;
    std::int64_t Held;
  };
  const TBeside Beside[] = {{"a strip of half the page", GreyTiffJpegPage(UpperHalf), PageBytes + PageBytes / 2},
                            {"old-style, two strips", OldStyleJpegPage({UpperHalf, UpperHalf}, 256, 128, 256, 256),
                             PageBytes + PageBytes / 2},
                            {"old-style, a whole stream of more MCUs than the page",
                             WholeStreamOldStyleJpegPage(WholePage, 250), SmallerPageBytes + PageBytes}};
  for (const TBeside& Case : Beside) {
    for (const std::int64_t Limit : {Case.Held - 1, Case.Held}) {
      SCOPED_TRACE(std::string(Case.Name) + " within " + std::to_string(Limit));
      const TLimitsScope Limits({IEDefaultLimits.MaxSide, IEDefaultLimits.MaxPixels, Limit});
      TIEBitmap Bitmap;
      EXPECT_EQ(LoadTiff(Case.File, Bitmap), Limit == Case.Held);
    }
  }
}

TEST(HostileFiles, OldStyleJpegStripsDecodeOnlyTheirOwnRows) {
  // Two grey strips of 16 x 8, dark over light, behind a shared header whose
  // frame declares the page or far more. No strip may decode more than its
  // rows: a strip the size of the header's frame does not pass the limits.
  std::vector<TBytes> Strips;
  for (const std::uint8_t Shade : {40, 200}) {
    TIEBitmap Bitmap(16, 8, ie8g);
    Bitmap.FillAll(Shade);
    TIOParamsVals Params(nullptr);
    Params.JpegColorSpace = 1;
    Strips.push_back(jpegfixtures::WriteJpeg(Bitmap, Params));
  }
  const TLimitsScope Limits({IEDefaultLimits.MaxSide, 16 * 1000, IEDefaultLimits.MaxImageBytes});
  for (const std::uint16_t Declared : {16, 60000}) {
    SCOPED_TRACE(Declared);
    TIEBitmap Bitmap;
    ASSERT_TRUE(LoadTiff(OldStyleJpegPage(Strips, 16, 8, 16, Declared), Bitmap));
    ASSERT_EQ(Bitmap.GetHeight(), 16);
    EXPECT_NEAR(Bitmap.GetPixelAsBGR(5, 3).g, 40, 3);
    EXPECT_NEAR(Bitmap.GetPixelAsBGR(5, 12).g, 200, 3);
  }
  // A frame wider than the page (in whole MCUs) is refused.
  TIEBitmap Bitmap;
  EXPECT_TRUE(LoadTiff(OldStyleJpegPage(Strips, 16, 8, 32, 16), Bitmap));
  EXPECT_FALSE(LoadTiff(OldStyleJpegPage(Strips, 16, 8, 33, 16), Bitmap));
}

TEST(HostileFiles, APageLargerThanItsDataIsRefusedBeforeAllocation) {
  struct TCase {
    std::uint32_t Width, Height;
    bool Read;
  };
  // Small pages show what damaged data they have; larger ones need data
  // enough for half their rows; sizes beyond the limits are refused outright.
  for (const TCase Case :
       {TCase{1000, 1000, true}, TCase{6000, 6000, false}, TCase{16000, 16000, false}, TCase{65500, 65500, false}}) {
    SCOPED_TRACE(std::to_string(Case.Width) + "x" + std::to_string(Case.Height));
    TIEBitmap Bitmap;
    EXPECT_EQ(LoadTiff(PageOfAFewBytes(Case.Width, Case.Height), Bitmap), Case.Read);
    if (!Case.Read) EXPECT_EQ(Bitmap.GetWidth(), 0);
  }

  // Data that deflate packs at its densest still fills its page.
  constexpr std::uint32_t Side = 2500;
  const std::vector<std::uint8_t> Pixels(Side * Side, 77);
  uLongf PackedLength = compressBound(Pixels.size());
  TBytes Packed(PackedLength);
  ASSERT_EQ(compress2(Packed.data(), &PackedLength, Pixels.data(), Pixels.size(), 9), Z_OK);
  Packed.resize(PackedLength);
  TTiffBuilder Builder;
  DescribePage(Builder, Side, Side, 1, 8);
  Builder.Long(0, TagRowsPerStrip, Side);
  Builder.Strip(0, AsString(Packed));
  TIEBitmap Bitmap;
  ASSERT_TRUE(LoadTiff(Builder.Build(), Bitmap));
  EXPECT_EQ(Bitmap.GetPixelAsBGR(Side - 1, Side - 1).r, 77);
}

TEST(HostileFiles, StripsWithoutByteCountsAreReadByTheirOwnSize) {
  const TBytes File = StripsWithoutByteCounts(500, 1024);
  TCountingStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TIEBitmap Bitmap;
  ASSERT_TRUE(LoadTiffPage(Stream, Bitmap));
  ASSERT_EQ(Bitmap.GetHeight(), 500);
  for (const std::int32_t Row : {0, 1, 255, 499}) EXPECT_EQ(Bitmap.GetPixelAsBGR(1000, Row).r, Row % 256) << Row;
  // Each strip costs its own bytes, not the rest of the file.
  EXPECT_LT(Stream.BytesRead, 4 * static_cast<std::int64_t>(File.size()));
}

TEST(HostileFiles, AProgressiveFileOfEndlessScansIsRefused) {
  // The file itself has about ten scans.
  struct TCase {
    std::uint32_t EmptyScans;
    bool Read;
  };
  for (const TCase Case :
       {TCase{0, true}, TCase{JpegMaxScans / 2, true}, TCase{JpegMaxScans, false}, TCase{100000, false}}) {
    SCOPED_TRACE(Case.EmptyScans);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    EXPECT_EQ(ReadJpeg(ProgressiveWithEmptyScans(Case.EmptyScans), Bitmap, Params).Aborting, !Case.Read);
    EXPECT_TRUE(Params.JpegProgressive);
  }
}

TEST(HostileFiles, AJpegIsHeldToTheCodedDataOfItsScans) {
  // Grey, 4096 x 4096 takes at least 32 KB of scan data: 40 KB anywhere else
  // in the file must not pass for it.
  constexpr std::uint16_t Side = 4096;
  constexpr std::size_t Filler = 40 << 10;
  struct TCase {
    const char* Name;
    bool Grey;
    bool Progressive;
    TJpegFiller Filler;
  };
  const TCase Cases[] = {
      {"grey, bytes after the end", true, false, TJpegFiller::AfterEnd},
      {"4:2:0, comments after the scan", false, false, TJpegFiller::InComments},
      {"grey, empty restart segments", true, false, TJpegFiller::EmptyRestarts},
      {"grey, comments before the frame", true, false, TJpegFiller::BeforeFrame},
      {"progressive grey, bytes after the end", true, true, TJpegFiller::AfterEnd},
      {"progressive 4:2:0, comments after the scans", false, true, TJpegFiller::InComments},
  };
  // Whole, and at an eighth as thumbnails load.
  const std::int32_t Scales[] = {1, 4};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TBytes File = JpegDeclaringWithFiller(Side, Side, Case.Grey, Case.Progressive, Case.Filler, Filler);
    TIEBitmap Bitmap;
    TIOParamsVals Header(nullptr);
    ASSERT_FALSE(ReadJpeg(File, Bitmap, Header, true).Aborting);
    ASSERT_EQ(Header.Width, Side);
    for (const std::int32_t Scale : Scales) {
      SCOPED_TRACE(Scale);
      TIOParamsVals Params(nullptr);
      Params.JpegScale = Scale;
      ResetIELargestAdmittedBytes();
      EXPECT_TRUE(ReadJpeg(File, Bitmap, Params).Aborting);
      EXPECT_LT(IELargestAdmittedBytes(), 1 << 20);
    }
  }
  // A file whose scan codes every block, at two bits a block, reads.
  const TBytes Dense = JpegOfEveryBlockCoded(Side, Side);
  for (const std::int32_t Scale : Scales) {
    SCOPED_TRACE(Scale);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    Params.JpegScale = Scale;
    ASSERT_FALSE(ReadJpeg(Dense, Bitmap, Params).Aborting);
    const std::int32_t Read = Side / (Scale == 4 ? 8 : 1);
    ASSERT_EQ(Bitmap.GetWidth(), Read);
    EXPECT_EQ(Bitmap.GetPixelAsBGR(Read - 1, Read - 1).g, 128);
  }
}

TEST(HostileFiles, AJpegIsHeldToTheScansItsDecoderReadsAndChargedForTheirWork) {
  // 4096 x 4096, every block empty. Each refinement scan of Huffman codes
  // visits every coefficient of the image for a few bytes; arithmetic coding
  // packs the whole file into a few hundred. A grey baseline frame needs 32
  // KB of scan data: a second scan, which the decoder of a one-scan frame
  // never reads, must not pass for it.
  constexpr std::uint16_t Side = 4096;
  struct TCase {
    const char* Name;
    std::function<TBytes()> Make;
    bool Read;
  };
  const TCase Cases[] = {
      {"Huffman, end-of-band runs", [] { return ProgressiveOfEmptyBlocks(Side, Side, true, 0); }, true},
      {"Huffman, 2 refinement scans", [] { return ProgressiveOfEmptyBlocks(Side, Side, true, 2); }, true},
      {"Huffman 4:2:0, a legal refinement scan each", [] { return ProgressiveOfEmptyBlocks(Side, Side, false, 3); },
       true},
      {"Huffman, 20 refinement scans", [] { return ProgressiveOfEmptyBlocks(Side, Side, true, 20); }, false},
      {"Huffman 4:2:0, 40 refinement scans", [] { return ProgressiveOfEmptyBlocks(Side, Side, false, 40); }, false},
      {"arithmetic, the library's script", [] { return ArithmeticProgressiveOfEmptyBlocks(Side, Side, true); }, false},
      {"arithmetic 4:2:0, the library's script", [] { return ArithmeticProgressiveOfEmptyBlocks(Side, Side, false); },
       false},
      {"baseline, 8 bytes then a second scan of zeros", [] { return BaselineWithASecondScan(Side, Side, 40 << 10); },
       false},
      // A small picture reads whatever its data.
      {"arithmetic, 512 x 512", [] { return ArithmeticProgressiveOfEmptyBlocks(512, 512, false); }, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TBytes File = Case.Make();
    for (const std::int32_t Scale : {1, 4}) {
      SCOPED_TRACE(Scale);
      TIEBitmap Bitmap;
      TIOParamsVals Params(nullptr);
      Params.JpegScale = Scale;
      ResetIELargestAdmittedBytes();
      const jpegfixtures::TReadResult Result = ReadJpeg(File, Bitmap, Params);
      EXPECT_EQ(Result.Aborting, !Case.Read);
      if (!Case.Read) {
        // Refused before the library's coefficients are admitted.
        EXPECT_LT(IELargestAdmittedBytes(), 1 << 20);
        continue;
      }
      ASSERT_EQ(Bitmap.GetWidth(), Params.Width);
      EXPECT_EQ(Bitmap.GetPixelAsBGR(Params.Width - 1, Params.Height - 1).g, 128);
    }
  }
}

TEST(HostileFiles, AFileOfSeveralScansIsChargedForItsCoefficientsBesideItsBitmap) {
  // Grey 1024 x 1024, read as 24 bits: 3 MiB of bitmap, and 2 MiB of
  // coefficients that the library keeps for a file of several scans.
  constexpr std::int64_t Coefficients = 2 << 20;
  TIEBitmap Source;
  jpegfixtures::PaintGradient(Source, 1024, 1024);
  struct TCase {
    bool Progressive;
    std::int32_t Scale;
    std::int64_t Held;
  };
  // At an eighth of the size a progressive file is decoded from its DC
  // terms, two bytes a block, and a plane of a sample a block (with a row
  // and a column to spare) into grey pixels.
  constexpr std::int64_t EighthScaleTerms = 128 * 128 * 2 + 129 * 129 + 128 * 128;
  for (const TCase Case : {TCase{false, 1, 3 << 20}, TCase{true, 1, (3 << 20) + Coefficients},
                           TCase{true, 4, 128 * 128 * 3 + EighthScaleTerms}}) {
    SCOPED_TRACE(std::string(Case.Progressive ? "progressive" : "sequential") + " at 1/" +
                 std::to_string(Case.Scale == 4 ? 8 : 1));
    TIOParamsVals WriteParams(nullptr);
    WriteParams.JpegColorSpace = JpegColorSpaceGrey;
    WriteParams.JpegProgressive = Case.Progressive;
    const TBytes File = jpegfixtures::WriteJpeg(Source, WriteParams);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    Params.JpegScale = Case.Scale;
    ResetIELargestAdmittedBytes();
    ASSERT_FALSE(ReadJpeg(File, Bitmap, Params).Aborting);
    EXPECT_EQ(IELargestAdmittedBytes(), Case.Held);
    // Just too little for the whole.
    const TLimitsScope Limits({IEDefaultLimits.MaxSide, IEDefaultLimits.MaxPixels, Case.Held - 1});
    TIOParamsVals Limited(nullptr);
    Limited.JpegScale = Case.Scale;
    EXPECT_TRUE(ReadJpeg(File, Bitmap, Limited).Aborting);
  }
}

TEST(HostileFiles, KeptMarkersStopAtTheirCapsAndTheImageStillReads) {
  const TBytes Plain = GradientJpeg(16, 16);
  TIEBitmap Bitmap;
  TIOParamsVals PlainParams(nullptr);
  ASSERT_FALSE(ReadJpeg(Plain, Bitmap, PlainParams).Aborting);

  // Many comments before the JFIF header: the header past the caps is still
  // read for its density.
  TIOParamsVals Params(nullptr);
  ASSERT_FALSE(ReadJpeg(JpegWithManyMarkers(5000, 0xFE, 1), Bitmap, Params).Aborting);
  EXPECT_EQ(Params.JpegMarkerList.Count(), IEMaxKeptMarkers);
  EXPECT_EQ(Params.JpegMarkerList.MarkerType(IEMaxKeptMarkers - 1), IEMarkerCOM);
  EXPECT_EQ(Params.DpiX(), PlainParams.DpiX());
  EXPECT_EQ(Bitmap.GetWidth(), 16);

  // Few markers of the largest payload reach the cap of bytes.
  TIOParamsVals Large(nullptr);
  ASSERT_FALSE(ReadJpeg(JpegWithManyMarkers(300, 0xEF, IEMaxMarkerPayload), Bitmap, Large).Aborting);
  std::int64_t Kept = 0;
  for (std::int32_t Index = 0; Index < Large.JpegMarkerList.Count(); ++Index) {
    Kept += Large.JpegMarkerList.MarkerLength(Index);
  }
  EXPECT_LE(Kept, IEMaxKeptMarkerBytes);
  EXPECT_GT(Kept, IEMaxKeptMarkerBytes - IEMaxMarkerPayload - 100);

  // An Adobe header past the caps still names the colour transform: YCCK.
  TIEBitmap Source;
  jpegfixtures::PaintGradient(Source, 16, 16);
  TIOParamsVals WriteParams(nullptr);
  WriteParams.JpegColorSpace = 4;
  TBytes Ycck = jpegfixtures::WriteJpeg(Source, WriteParams);
  jpegfixtures::Insert(Ycck, 2, ManyMarkers(IEMaxKeptMarkers + 10, 0xFE, 1));
  TIOParamsVals YcckParams(nullptr);
  ASSERT_FALSE(ReadJpeg(Ycck, Bitmap, YcckParams).Aborting);
  EXPECT_EQ(YcckParams.JpegColorSpace, 4);
}

TEST(HostileFiles, AJpegHeaderBeyondTheLimitsIsRefusedBeforeDecoding) {
  // 40 x 100: 4,000 pixels, 12,000 bytes at full size and 3,000 at half size.
  const TBytes Jpeg = GradientJpeg(40, 100);
  struct TCase {
    std::int64_t MaxPixels, MaxBytes;
    std::uint8_t Scale;
    bool Read;
  };
  const TCase Cases[] = {{4000, 12000, 1, true},
                         {4000, 11999, 1, false},
                         {4000, 5000, 2, true},
                         // The stored size counts at any scale.
                         {3999, 5000, 2, false}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.MaxPixels) + " " + std::to_string(Case.MaxBytes));
    const TLimitsScope Limits({IEDefaultLimits.MaxSide, Case.MaxPixels, Case.MaxBytes});
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    Params.JpegScale = Case.Scale;
    EXPECT_EQ(ReadJpeg(Jpeg, Bitmap, Params).Aborting, !Case.Read);
    // A parameter read reports the size whatever the limits.
    TIOParamsVals Header(nullptr);
    EXPECT_FALSE(ReadJpeg(Jpeg, Bitmap, Header, true).Aborting);
    EXPECT_EQ(Header.Width, 40);
  }
}

// A loader's charge admits a progressive thumbnail for the few bytes a block
// that its decoding holds; one that the library decodes (cut short here) is
// charged for all its coefficients (200 x 200 x 3 x 2 bytes) first.
TEST(HostileFiles, AProgressiveThumbnailIsChargedForWhatItsDecodingHolds) {
  TIEBitmap Source;
  jpegfixtures::PaintGradient(Source, 200, 200);
  TIOParamsVals WriteParams(nullptr);
  WriteParams.JpegProgressive = true;
  const TBytes Jpeg = jpegfixtures::WriteJpeg(Source, WriteParams);
  TBytes Cut(Jpeg.begin(), Jpeg.begin() + static_cast<std::ptrdiff_t>(Jpeg.size() / 2));
  Cut.insert(Cut.end(), {0xFF, 0xD9});
  const TIEMemoryCharge Charge(100000);
  const TIEChargeCeiling Ceiling(Charge);
  for (const TBytes* File : {&Jpeg, static_cast<const TBytes*>(&Cut)}) {
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    Params.JpegScale = 4;
    EXPECT_EQ(ReadJpeg(*File, Bitmap, Params).Aborting, File == &Cut);
  }
}

TEST(HostileFiles, TheJpegLibraryWorksWithinTheBytesPerImage) {
  // At an eighth of the size, a baseline file needs a few rows of memory and
  // a progressive one a few bytes a block; a progressive one that the
  // library decodes, cut short here, holds all its coefficients (200 x 200 x
  // 3 x 2 bytes).
  TIEBitmap Source;
  jpegfixtures::PaintGradient(Source, 200, 200);
  const TLimitsScope Limits({IEDefaultLimits.MaxSide, IEDefaultLimits.MaxPixels, 100000});
  for (const bool Progressive : {false, true}) {
    SCOPED_TRACE(Progressive);
    TIOParamsVals WriteParams(nullptr);
    WriteParams.JpegProgressive = Progressive;
    const TBytes Jpeg = jpegfixtures::WriteJpeg(Source, WriteParams);
    TBytes Cut(Jpeg.begin(), Jpeg.begin() + static_cast<std::ptrdiff_t>(Jpeg.size() / 2));
    Cut.insert(Cut.end(), {0xFF, 0xD9});
    for (const TBytes* File : {&Jpeg, static_cast<const TBytes*>(&Cut)}) {
      TIEBitmap Bitmap;
      TIOParamsVals Params(nullptr);
      Params.JpegScale = 4;
      EXPECT_EQ(ReadJpeg(*File, Bitmap, Params).Aborting, Progressive && File == &Cut);
    }
  }
}

}  // namespace
