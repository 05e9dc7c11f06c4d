/*
 * Exercises a JPEG codec from both ends: reading, writing, gathering an embedded ICC profile and
 * measuring the length of a stream. A typical test takes a stored image or encodes a painted
 * gradient in memory, edits its segments or bytes, reads the result and compares rows and
 * parameters. The parameter object carries requests into a read, such as the scale and the wanted
 * size, and results out of it, so a field can mean one thing before the call and another after it.
 * Results of the reference tools are kept as hashes, so the tests here start no tool. One global
 * switch, for input colour management, is turned on in a single test and restored there.
 */
#include "jpegfilt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exceptions.h"
#include "iecolorconvert.h"
#include "iestreams.h"
#include "imaging/foundation/iebitmap_testing.h"
#include "jpegfiltfixtures.h"
#include "testdata.h"
#include "tiffbuilder.h"

namespace {

using namespace jpegfixtures;

TBytes JpegTestImage(const std::string& Name) { return LoadBytes(TestDataPath("jpeg-testimages", Name)); }
TBytes ExifToolImage(const std::string& Name) { return LoadBytes(TestDataPath("exiftool-images", Name)); }

// The components of the frame header: (identifier, sampling byte) pairs.
std::vector<std::pair<int, int>> FrameComponents(const TBytes& Data) {
  // A baseline header (C0) is looked for first, then a progressive one (C2). With neither, the
  // list comes back empty.
  std::size_t Frame = FindMarker(Data, 0xC0);
  if (Frame == std::string::npos) Frame = FindMarker(Data, 0xC2);
  std::vector<std::pair<int, int>> Components;
  if (Frame == std::string::npos) return Components;
  // From the marker's FF: marker 2 bytes, length 2, precision 1, height 2, width 2, so the
  // component count is at 9. Three bytes follow for each component, and the first two are taken:
  // identifier, then sampling with the horizontal factor in the high half.
  const int Count = Data[Frame + 9];
  for (int Index = 0; Index < Count; ++Index)
    Components.emplace_back(Data[Frame + 10 + Index * 3], Data[Frame + 11 + Index * 3]);
  return Components;
}

// Sets the stored size in the frame header.
void SetFrameSize(TBytes& Data, std::uint16_t Width, std::uint16_t Height) {
  // The data must hold a baseline frame header, since the search result is used as it is. Height
  // is stored before width, high byte first: 4000 becomes 0F A0. The coded picture itself is not
  // changed.
  const std::size_t Frame = FindMarker(Data, 0xC0);
  Data[Frame + 5] = static_cast<std::uint8_t>(Height >> 8);
  Data[Frame + 6] = static_cast<std::uint8_t>(Height);
  Data[Frame + 7] = static_cast<std::uint8_t>(Width >> 8);
  Data[Frame + 8] = static_cast<std::uint8_t>(Width);
}

std::string AsText(const std::vector<std::uint8_t>& Bytes) { return {Bytes.begin(), Bytes.end()}; }

// Row hashes of `djpeg -bmp [-scale 1/N]` (libjpeg-turbo 2.1.5), measured by
// hashing the BMP's rows top first without padding; the native test runs
// djpeg itself.
struct TDjpegCase {
  const char* File;
  std::uint8_t JpegScale;
  std::int32_t Width, Height, ScaleUsed;
  std::uint64_t Hash;
};
// The column after the file name is the requested scale code, the one before the hash the divisor
// it leads to: 1, 2, 3, 4 give 1, 2, 4, 8. Reduced sizes round up: 227 / 4 = 56.75 gives 57, and
// 149 / 8 = 18.625 gives 19.
constexpr TDjpegCase DjpegCases[] = {
    {"testorig.jpg", 1, 227, 149, 1, 0x5bcf8f3ebe408f08ULL}, {"testimgint.jpg", 1, 227, 149, 1, 0x3ea957b720d003feULL},
    {"testorig.jpg", 2, 114, 75, 2, 0x2e231d122e5cc057ULL},  {"testorig.jpg", 3, 57, 38, 4, 0xf4d8fb4551b2c39cULL},
    {"testorig.jpg", 4, 29, 19, 8, 0xd77aef3e1cf0c033ULL},
};

TEST(JpegRead, DecodesTestImagesAsDjpegDoes) {
  for (const TDjpegCase& Case : DjpegCases) {
    SCOPED_TRACE(std::string(Case.File) + " scale " + std::to_string(Case.JpegScale));
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    Params.JpegScale = Case.JpegScale;
    const TReadResult Result = ReadJpeg(JpegTestImage(Case.File), Bitmap, Params);
    EXPECT_FALSE(Result.Aborting);
    EXPECT_EQ(Result.Rows, Case.Height);
    // Stops this test if the format is wrong, because the hash is only comparable for 24-bit rows.
    ASSERT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(Bitmap.GetWidth(), Case.Width);
    EXPECT_EQ(Params.Width, Case.Width);
    EXPECT_EQ(Params.Height, Case.Height);
    // The stored size is reported beside the reduced one, whatever the scale.
    EXPECT_EQ(Params.OriginalWidth, 227);
    EXPECT_EQ(Params.OriginalHeight, 149);
    EXPECT_EQ(Params.JpegScaleUsed, Case.ScaleUsed);
    // Describes the file's coding, not the bitmap, which is RGB here.
    EXPECT_EQ(Params.JpegColorSpace, 2);
    EXPECT_EQ(Params.SamplesPerPixel, 3);
    EXPECT_EQ(Params.JpegWarningTotal, 0);
    EXPECT_EQ(RowsHash(Bitmap), Case.Hash);
  }
}

// The quantization and Huffman tables in a tables-only stream of their own,
// as TIFF files keep them, and the image without them.
TEST(JpegRead, TablesFromASeparateStream) {
  const TBytes Whole = JpegTestImage("testorig.jpg");
  TBytes Tables{0xFF, 0xD8};
  TBytes Image{0xFF, 0xD8};
  // Starts after the two bytes of the start-of-image marker and goes from segment to segment up to
  // the start of scan (DA), after which the data no longer comes as segments with a length.
  std::size_t Position = 2;
  while (Whole[Position + 1] != 0xDA) {
    // The length field counts its own two bytes but not the marker's two, hence the added 2: a
    // field of 00 10 makes a segment of 18 bytes.
    const std::size_t Length = 2 + static_cast<std::size_t>((Whole[Position + 2] << 8) | Whole[Position + 3]);
    // DB holds quantization tables and C4 Huffman tables. Every other header segment goes to the
    // image stream.
    const bool IsTable = Whole[Position + 1] == 0xDB || Whole[Position + 1] == 0xC4;
    TBytes& Target = IsTable ? Tables : Image;
    Target.insert(Target.end(), Whole.begin() + static_cast<std::ptrdiff_t>(Position),
                  Whole.begin() + static_cast<std::ptrdiff_t>(Position + Length));
    Position += Length;
  }
  // The tables stream is closed with an end-of-image marker to make it a complete tables-only
  // file. The image stream gets the rest of the original from its start of scan, with the end
  // marker already in it.
  Tables.insert(Tables.end(), {0xFF, 0xD9});
  Image.insert(Image.end(), Whole.begin() + static_cast<std::ptrdiff_t>(Position), Whole.end());
  TIEMemStream TablesStream(Tables.data(), static_cast<std::int64_t>(Tables.size()));
  TIEMemStream ImageStream(Image.data(), static_cast<std::int64_t>(Image.size()));
  for (TStream* Given : {static_cast<TStream*>(&TablesStream), static_cast<TStream*>(&ImageStream)}) {
    // The first round leaves this stream read, so the second one needs it back at its start.
    ImageStream.SetPosition(0);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    ReadJpegStream(ImageStream, Given, Bitmap, Params, Progress, {.DropAppliedIccMarkers = true, .GatherIcc = true});
    // Without the tables (the image stream given for both) the image cannot be decoded.
    EXPECT_EQ(Aborting, Given == &ImageStream);
    // The first entry is the same picture at full size, so splitting the tables off must not
    // change a single pixel.
    if (Given == &TablesStream) EXPECT_EQ(RowsHash(Bitmap), DjpegCases[0].Hash);
  }
}

TEST(JpegRead, StartOfImageIsLookedForWithin150Bytes) {
  const TBytes Jpeg = GradientJpeg(16, 16);
  // After 149 bytes of junk the marker's FF has index 149, the last of the first 150 bytes, and is
  // found. One more byte puts it out of reach.
  for (const std::size_t Junk : {std::size_t{149}, std::size_t{150}}) {
    TBytes Data(Junk, 0x20);
    Data.insert(Data.end(), Jpeg.begin(), Jpeg.end());
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    const TReadResult Result = ReadJpeg(Data, Bitmap, Params);
    EXPECT_EQ(Result.Aborting, Junk == 150) << Junk;
    EXPECT_EQ(Result.Rows, Junk == 150 ? 0 : 16) << Junk;
  }
}

TEST(JpegRead, JfifDensityInDotsPerCentimetreBecomesDpi) {
  TBytes Data = GradientJpeg(8, 8);
  const std::size_t App0 = FindMarker(Data, 0xE0);
  Data[App0 + 11] = 2;  // unit: after FF E0, length, "JFIF\0" and the version
  Data[App0 + 12] = 0;
  Data[App0 + 13] = 100;
  Data[App0 + 14] = 0;
  Data[App0 + 15] = 100;
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  // Only the parameters are read, which is enough for the density.
  ReadJpeg(Data, Bitmap, Params, true);
  // 100 dots per centimetre × 2.54 = 254 dots per inch.
  EXPECT_EQ(Params.DpiX(), 254);
  EXPECT_EQ(Params.DpiY(), 254);
}

// The APP1 payload of an EXIF block holding only a resolution.
std::string ExifResolutionBlock(std::int32_t Numerator, std::int32_t Denominator, std::uint16_t Unit) {
  // Tags 282 and 283 are the TIFF resolutions across and down, and 296 is their unit: 2 for
  // inches, 3 for centimetres.
  TTiffBuilder Tiff;
  Tiff.Rational(0, 282, Numerator, Denominator);
  Tiff.Rational(0, 283, Numerator, Denominator);
  Tiff.Short(0, 296, Unit);
  // The length is given because the text contains zero bytes: built from the literal alone, the
  // string would end after "Exif" and the block would not be recognised.
  return std::string("Exif\0\0", 6) + AsText(Tiff.Build());
}

TEST(JpegRead, ResolutionFromExifWhenJfifHasNone) {
  struct TCase {
    const char* Name;
    bool KeepJfif;
    std::int32_t Numerator, Denominator;
    std::uint16_t Unit;
    std::int32_t Dpi;
    double ExifResolution;
  };
  // The first two cases leave EXIF as the only source of a resolution, once for each unit. The
  // third has both sources, with different values, to show which one counts.
  const TCase Cases[] = {
      {"no JFIF, 72 per inch", false, 72, 1, 2, 72, 72},
      // 28.35 × 2.54 = 72.009
      {"no JFIF, 28.35 per centimetre", false, 2835, 100, 3, 72, 72},
      {"JFIF 300 wins over EXIF 72", true, 72, 1, 2, 300, 300},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TIEBitmap Source;
    PaintGradient(Source, 8, 8);
    TIOParamsVals WriteParams(nullptr);
    // This density goes into the JFIF header of the written file. It is also unlike the 72 of the
    // EXIF blocks, so the result tells where it came from.
    WriteParams.SetDpiX(300);
    WriteParams.SetDpiY(300);
    TBytes Data = WriteJpeg(Source, WriteParams);
    if (!Case.KeepJfif) RemoveSegment(Data, 0xE0);
    // Offset 2 is right behind the start-of-image marker. In the third case the EXIF block
    // therefore comes before the JFIF header and still loses to it.
    Insert(Data, 2, Segment(0xE1, ExifResolutionBlock(Case.Numerator, Case.Denominator, Case.Unit)));
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    EXPECT_FALSE(ReadJpeg(Data, Bitmap, Params).Aborting);
    EXPECT_EQ(Params.DpiX(), Case.Dpi);
    EXPECT_EQ(Params.DpiY(), Case.Dpi);
    // In the third case the EXIF field reports 300 too, not the 72 of its block. In the second the
    // comparison is exact, so 72.009 must have been rounded to 72.
    EXPECT_EQ(Params.ExifXResolution(), Case.ExifResolution);
  }
}

TEST(JpegRead, CameraFileWithoutJfifTakesExifResolution) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  EXPECT_FALSE(ReadJpeg(ExifToolImage("Canon.jpg"), Bitmap, Params).Aborting);
  // The value in the file's EXIF block. The default of 300 here would mean that the block had been
  // passed over.
  EXPECT_EQ(Params.DpiX(), 180);
  EXPECT_EQ(Params.DpiY(), 180);
}

TEST(JpegRead, AutomaticScaleTakesLargestReductionThatCoversWantedSize) {
  // Stored size, wanted size and the divisor expected for them.
  struct TCase {
    std::uint16_t Width, Height;
    std::int32_t WantedWidth, WantedHeight, ScaleUsed;
  };
  // 4000 × 3000 / 4 = 1000 × 750 covers 500 × 400; / 8 = 500 × 375 does not.
  const TCase Cases[] = {
      {4000, 3000, 500, 400, 4}, {400, 300, 500, 400, 1}, {4000, 3000, 500, 0, 1}, {4000, 3000, 100, 100, 8}};
  for (const TCase& Case : Cases) {
    // The file really holds 8 × 8 pixels and only its frame header is changed. That is enough,
    // since the read below asks for the parameters alone and decodes no rows.
    TBytes Data = GradientJpeg(8, 8);
    SetFrameSize(Data, Case.Width, Case.Height);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    // 0 asks for the automatic choice. Width and Height are then an input, the wanted size, and
    // the read replaces them with the file's own.
    Params.JpegScale = 0;
    Params.Width = Case.WantedWidth;
    Params.Height = Case.WantedHeight;
    EXPECT_FALSE(ReadJpeg(Data, Bitmap, Params, true).Aborting);
    // 400 × 300 is already smaller than wanted and stays at 1. A wanted height of 0 also gives 1.
    // For 100 × 100 even 500 × 375 is large enough, so 8, the strongest reduction, is taken.
    EXPECT_EQ(Params.JpegScaleUsed, Case.ScaleUsed) << Case.Width << " for " << Case.WantedWidth;
    EXPECT_EQ(Params.Width, Case.Width);
  }
}

TEST(JpegRead, ParamsOnlyReadFillsMetadataWithoutDecoding) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  const TReadResult Result = ReadJpeg(ExifToolImage("MWG.jpg"), Bitmap, Params, true);
  EXPECT_FALSE(Result.Aborting);
  // No row is delivered and the bitmap stays void, while the size, marker list, IPTC, EXIF and XMP
  // fields below are filled from the same call.
  EXPECT_EQ(Result.Rows, 0);
  EXPECT_TRUE(Bitmap.IsVoid());
  EXPECT_EQ(Params.Width, 8);
  EXPECT_EQ(Params.Height, 8);
  EXPECT_EQ(Params.JpegMarkerList.Count(), 3);
  EXPECT_GT(Params.IptcInfoList.Count(), 0);
  EXPECT_EQ(Params.ExifDateTimeOriginal, "2001:01:01 01:11:11");
  EXPECT_NE(Params.XmpPacket.find("WRONG1of2-XMP-Creator"), std::string::npos);
  EXPECT_EQ(Params.DpiX(), 96);
}

// The segments of ExifTool.jpg from its start of image to its first frame
// header, as (code, length field).
std::vector<std::pair<int, int>> HeaderSegments(const TBytes& Data) {
  std::vector<std::pair<int, int>> Segments;
  std::size_t Position = 2;
  // Markers from E0 up are the application segments and the comment (FE). The first one below,
  // such as a table or the frame header, ends the walk. The size check comes first, so that the
  // four bytes of marker and length can be read.
  while (Position + 4 <= Data.size() && Data[Position] == 0xFF && Data[Position + 1] >= 0xE0) {
    const int Length = (Data[Position + 2] << 8) | Data[Position + 3];
    Segments.emplace_back(Data[Position + 1], Length);
    // The length field includes itself but not the marker, so the next marker is 2 + Length
    // further on.
    Position += 2 + static_cast<std::size_t>(Length);
  }
  return Segments;
}

TEST(JpegRead, MarkerListHoldsEveryMarkerButTheFirstApp0InFileOrder) {
  const TBytes Data = ExifToolImage("ExifTool.jpg");
  std::vector<std::pair<int, int>> Expected = HeaderSegments(Data);
  // Takes out the first APP0 only. The loop must end with the erasure, because it invalidates the
  // iterator.
  for (auto Segment = Expected.begin(); Segment != Expected.end(); ++Segment) {
    if (Segment->first == 0xE0) {
      Expected.erase(Segment);
      break;
    }
  }
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  ReadJpeg(Data, Bitmap, Params, true);
  std::vector<std::pair<int, int>> Kept;
  // MarkerLength counts the payload alone, while the file's length field also counts its own two
  // bytes, so 2 is added before comparing.
  for (std::int32_t Index = 0; Index < Params.JpegMarkerList.Count(); ++Index)
    Kept.emplace_back(Params.JpegMarkerList.MarkerType(Index), Params.JpegMarkerList.MarkerLength(Index) + 2);
  EXPECT_EQ(Kept, Expected);
  // A later APP0 (JFXX here) stays.
  EXPECT_GE(Params.JpegMarkerList.IndexOf(0xE0), 0);
}

TEST(JpegRead, MaxRowsStopsEarlyWithoutFailure) {
  const TBytes Data = GradientJpeg(40, 100);
  TIEBitmap Full;
  TIOParamsVals FullParams(nullptr);
  ASSERT_EQ(ReadJpeg(Data, Full, FullParams).Rows, 100);
  TIEBitmap Part;
  TIOParamsVals Params(nullptr);
  const TReadResult Result = ReadJpeg(Data, Part, Params, false, 10);
  EXPECT_FALSE(Result.Aborting);
  EXPECT_EQ(Result.Rows, 10);
  // Leaving the image data early on request is not counted as a fault of the data.
  EXPECT_EQ(Params.JpegWarningTotal, 0);
  // The bitmap has the full height although only ten rows were decoded.
  ASSERT_EQ(Part.GetHeight(), 100);
  // 120 is the pixel bytes of one row, 40 × 3. The partial read must give the same rows as the
  // full one.
  for (std::int32_t Y = 0; Y < 10; ++Y) EXPECT_EQ(std::memcmp(Part.GetRow(Y), Full.GetRow(Y), 120), 0) << Y;
}

// Where the decoding writes nothing, the bitmap holds zeros, as fresh memory
// does: in the rows it does not reach and in the padding at the end of each
// row it reads. Also in a photo-sized bitmap whose block the allocator kept
// from a picture freed just before, which the decoder takes without clearing.
TEST(JpegRead, BytesNotDecodedHoldZeros) {
  struct TCase {
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t MaxRows;
  };
  // Odd widths on purpose: 41 × 3 = 123 and 2047 × 3 = 6141 bytes are not multiples of four, so
  // there is padding to check. The last case has no row limit and leaves nothing but the padding.
  for (const TCase& Case : {TCase{41, 100, 10}, TCase{2047, 1367, 10}, TCase{2047, 1367, -1}}) {
    SCOPED_TRACE(std::to_string(Case.Width) + " x " + std::to_string(Case.Height) + ", " +
                 std::to_string(Case.MaxRows) + " rows");
    const TBytes Data = GradientJpeg(Case.Width, Case.Height);
    {
      // Filled with a pattern and freed at the end of the block, so the allocator can hand the
      // same memory to the decoder's bitmap of equal size. Bytes left over from it would show as
      // 5A.
      TIEBitmap Freed(Case.Width, Case.Height, ie24RGB);
      for (std::int32_t Y = 0; Y < Case.Height; ++Y) std::memset(Freed.GetRow(Y), 0x5A, Freed.GetRowLength());
    }
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    const std::int32_t Rows = ReadJpeg(Data, Bitmap, Params, false, Case.MaxRows).Rows;
    ASSERT_EQ(Rows, Case.MaxRows < 0 ? Case.Height : Case.MaxRows);
    ASSERT_EQ(Bitmap.GetHeight(), Case.Height);
    const std::vector<std::uint8_t> Zeros(static_cast<std::size_t>(Bitmap.GetRowLength()), 0);
    const std::size_t PixelBytes = static_cast<std::size_t>(Case.Width) * 3;
    std::int32_t Dirty = 0;
    for (std::int32_t Y = 0; Y < Case.Height; ++Y) {
      // In a decoded row only the bytes after the pixels must be zero, in a row that was not
      // reached all of them.
      const std::size_t From = Y < Rows ? PixelBytes : 0;
      // Rows are counted and checked once after the loop, so a failure gives one message instead
      // of up to 1367.
      Dirty += std::memcmp(Bitmap.GetRow(Y) + From, Zeros.data(), Zeros.size() - From) != 0;
    }
    EXPECT_EQ(Dirty, 0);
  }
}

// Rows whose padding is cleared after the decoding keep their pixels also
// in a temporary file, which maps one row at a time.
TEST(JpegRead, RowsInATemporaryFileKeepTheirPixels) {
  TEnoughDiskSpace Disk;
  const TBytes Data = GradientJpeg(41, 10);
  TIEBitmap InMemory;
  TIOParamsVals Params(nullptr);
  ASSERT_EQ(ReadJpeg(Data, InMemory, Params).Rows, 10);
  TIEBitmap InFile;
  // With a threshold of 0 even this small bitmap goes to a temporary file.
  InFile.FileThreshold = 0;
  ASSERT_EQ(ReadJpeg(Data, InFile, Params).Rows, 10);
  // Without this check the comparison below could pass with both bitmaps in memory, proving
  // nothing about the file.
  ASSERT_EQ(InFile.Location(), ieTempFile);
  EXPECT_EQ(RowsHash(InFile), RowsHash(InMemory));
}

// Also where CMYK rows convert a band at a time.
TEST(JpegRead, NoRowKeepsAnEarlierPictureWhenAProgressHandlerRaises) {
  constexpr std::int32_t Width = 2047;
  constexpr std::int32_t Height = 1367;
  for (const std::uint8_t Space : {JpegColorSpaceYCbCr, JpegColorSpaceCMYK}) {
    SCOPED_TRACE("space " + std::to_string(Space));
    const TBytes Data = GradientJpeg(Width, Height, Space);
    {
      // 24-bit for both spaces, because a CMYK file is also read into a 24-bit bitmap unless the
      // native format is asked for. The sizes must match for the freed block to be reused.
      TIEBitmap Freed(Width, Height, ie24RGB);
      for (std::int32_t Y = 0; Y < Height; ++Y) std::memset(Freed.GetRow(Y), 0x5A, Freed.GetRowLength());
    }
    // Declared outside the call that throws, so the bitmap outlives the exception and its rows can
    // be examined.
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    // Throws at the first report of 10 percent or more, when most rows are still to be decoded.
    const auto StopAtTenPercent = [](TObject*, std::int32_t Percent) {
      if (Percent >= 10) throw Exception("stopped by the handler");
    };
    EXPECT_THROW(ReadJpeg(Data, Bitmap, Params, false, -1, StopAtTenPercent), Exception);
    ASSERT_EQ(Bitmap.GetHeight(), Height);
    // Each row is decoded or zero, and so is its padding.
    const std::vector<std::uint8_t> Earlier(static_cast<std::size_t>(Bitmap.GetRowLength()), 0x5A);
    const std::vector<std::uint8_t> Zeros(Earlier.size(), 0);
    const std::size_t PixelBytes = static_cast<std::size_t>(Width) * 3;
    std::int32_t Kept = 0;
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      const std::uint8_t* const Row = Bitmap.GetRow(Y);
      // A row is counted if its pixels are all the freed picture's pattern or if its padding is
      // not zero. The gradient does not paint a whole row in 5A, so a decoded row is not mistaken
      // for a stale one.
      Kept += std::memcmp(Row, Earlier.data(), PixelBytes) == 0 ||
              std::memcmp(Row + PixelBytes, Zeros.data(), Zeros.size() - PixelBytes) != 0;
    }
    EXPECT_EQ(Kept, 0);
  }
}

TEST(JpegRead, ColorSpacesOfTheFileAndTheirPixelFormats) {
  struct TCase {
    std::uint8_t WrittenSpace;
    bool Native;
    TIEBitmapPixelFormat Format;
    std::int32_t Samples;
  };
  // Samples is what the file stores, not what the bitmap holds: gray read into 24-bit RGB still
  // reports 1, and CMYK read into RGB reports 4. Asking for the native format changes only the
  // bitmap.
  const TCase Cases[] = {{0, false, ie24RGB, 3}, {1, false, ie24RGB, 1}, {1, true, ie8g, 1},  {3, false, ie24RGB, 4},
                         {3, true, ieCMYK, 4},   {4, false, ie24RGB, 4}, {4, true, ieCMYK, 4}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.WrittenSpace) + (Case.Native ? " native" : ""));
    TIEBitmap Source;
    PaintGradient(Source, 16, 16);
    TIOParamsVals WriteParams(nullptr);
    WriteParams.JpegColorSpace = Case.WrittenSpace;
    // The best quality keeps the coding error small enough for the tolerances below.
    WriteParams.JpegQuality = 100;
    const TBytes Data = WriteJpeg(Source, WriteParams);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    Params.NativePixelFormat = Case.Native;
    ASSERT_FALSE(ReadJpeg(Data, Bitmap, Params).Aborting);
    EXPECT_EQ(Params.JpegColorSpace, Case.WrittenSpace);
    EXPECT_EQ(Params.SamplesPerPixel, Case.Samples);
    ASSERT_EQ(Bitmap.GetPixelFormat(), Case.Format);
    // A pixel away from the checker's edges: its colour survives the round
    // trip, in a CMYK file as far as the separation into inks keeps it. The
    // coding's error in the inks comes back up to twice as large in colour
    // through the CMYK profile.
    const TIEColorBGR Painted = Source.GetPixelBGR(4, 11);
    const TIEColorBGR Expected = Case.Samples == 4 ? CMYKToRGB(RGBToCMYK(Painted)) : Painted;
    const int Tolerance = Case.Samples == 4 ? 12 : 6;
    const TIEColorBGR Got = Bitmap.GetPixelAsBGR(4, 11);
    // The painted colour is lost in a gray file, so only the equality of the three channels can be
    // checked.
    if (Case.WrittenSpace == 1) {
      EXPECT_EQ(Got.r, Got.g);
      EXPECT_EQ(Got.g, Got.b);
    } else {
      EXPECT_NEAR(Got.b, Expected.b, Tolerance);
      EXPECT_NEAR(Got.g, Expected.g, Tolerance);
      EXPECT_NEAR(Got.r, Expected.r, Tolerance);
    }
  }
}

TEST(JpegRead, DataCutInsideTheImageDataWarnsAndDeliversEveryRow) {
  TBytes Data = JpegTestImage("testorig.jpg");
  // Two thirds of the file keep all the headers and end within the coded rows.
  Data.resize(Data.size() * 2 / 3);
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  const TReadResult Result = ReadJpeg(Data, Bitmap, Params);
  EXPECT_FALSE(Result.Aborting);
  // The bitmap is completed to its stored height even though the data for the last rows is
  // missing.
  EXPECT_EQ(Result.Rows, 149);
  EXPECT_EQ(Params.JpegWarningTotal, 1);
  EXPECT_EQ(Params.JpegWarningCode, 117);
  // The flag is what sets this case apart: code 117 is also given when the data runs into a
  // marker, and then the flag is false and the damage is classed as corrupt data.
  EXPECT_TRUE(Params.JpegDataEnded);
  EXPECT_EQ(JpegWarningDamage(Params.JpegWarningTotal, Params.JpegWarningCode, Params.JpegDataEnded), jwdDataEndsEarly);
}

// Stuffed FF bytes make a run of ones that no Huffman code has: the decoder
// warns, gives up on the image data and skips the rest of it.
TEST(JpegRead, CorruptImageDataWarnsOfCorruptData) {
  TBytes Data = JpegTestImage("testorig.jpg");
  // Writes eight pairs FF 00. Each pair stands for one data byte FF, which makes 64 one-bits in a
  // row, while a Huffman code has at most 16 bits and may not consist of ones alone.
  for (std::size_t At = Data.size() / 2; At < Data.size() / 2 + 16; At += 2) {
    Data[At] = 0xFF;
    Data[At + 1] = 0x00;
  }
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  EXPECT_FALSE(ReadJpeg(Data, Bitmap, Params).Aborting);
  // The number of warnings depends on how the decoder recovers, so only more than one is asked
  // for, and the damage class is what counts.
  EXPECT_GT(Params.JpegWarningTotal, 1);
  EXPECT_EQ(JpegWarningDamage(Params.JpegWarningTotal, Params.JpegWarningCode, Params.JpegDataEnded), jwdCorruptData);
}

// Zeros in the middle of the image data decode without a bad code, but the
// picture's data then runs into the file's end-of-image marker: the same
// warning as a file cut short, yet the file is whole and its data corrupt.
TEST(JpegRead, ImageDataThatEndsAtAMarkerInsideTheFileIsCorrupt) {
  TBytes Data = JpegTestImage("testorig.jpg");
  std::fill(Data.begin() + static_cast<std::ptrdiff_t>(Data.size() / 2),
            Data.begin() + static_cast<std::ptrdiff_t>(Data.size() / 2 + 200), 0);
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  EXPECT_FALSE(ReadJpeg(Data, Bitmap, Params).Aborting);
  EXPECT_EQ(Params.JpegWarningCode, 117);
  // The reader met a marker and not the end of the stream. This alone turns the result from data
  // that ends early into corrupt data.
  EXPECT_FALSE(Params.JpegDataEnded);
  EXPECT_EQ(JpegWarningDamage(Params.JpegWarningTotal, Params.JpegWarningCode, Params.JpegDataEnded), jwdCorruptData);
}

TEST(JpegRead, StrayBytesBeforeAMarkerAloneLoseNothing) {
  TBytes Data = JpegTestImage("testorig.jpg");
  TIEBitmap Whole;
  TIOParamsVals WholeParams(nullptr);
  ASSERT_FALSE(ReadJpeg(Data, Whole, WholeParams).Aborting);
  // Placed between two segments, right before the start of scan. None of the three bytes is FF, so
  // none can be taken for the beginning of a marker.
  Insert(Data, FindMarker(Data, 0xDA), {0x12, 0x34, 0x56});
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  EXPECT_FALSE(ReadJpeg(Data, Bitmap, Params).Aborting);
  // One warning for the whole run of three bytes. It is counted, but the damage class is still
  // none, because all the picture's data was decoded.
  EXPECT_EQ(Params.JpegWarningTotal, 1);
  EXPECT_EQ(JpegWarningDamage(Params.JpegWarningTotal, Params.JpegWarningCode, Params.JpegDataEnded), jwdNone);
  EXPECT_EQ(RowsHash(Bitmap), RowsHash(Whole));
}

TEST(JpegRead, DataCutInsideTheHeadersFails) {
  TBytes Data = JpegTestImage("testorig.jpg");
  // Leaves the marker, the length, the table's class byte and five of its 16 code counts: 2 + 2 +
  // 1 + 5 = 10 bytes. A file that ends here has no image data, so unlike a cut in the scan it is a
  // failure.
  Data.resize(FindMarker(Data, 0xC4) + 10);
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  const TReadResult Result = ReadJpeg(Data, Bitmap, Params);
  EXPECT_TRUE(Result.Aborting);
  EXPECT_EQ(Result.Rows, 0);
}

TEST(JpegRead, EmptyStreamAndOtherDataFail) {
  // Nothing at all, 300 bytes without a start of image and so beyond the 150 that are searched,
  // and a file that ends right after its start of image with half a marker.
  for (const TBytes& Data : {TBytes(), TBytes(300, 0xFF), TBytes{0xFF, 0xD8, 0xFF}}) {
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    EXPECT_TRUE(ReadJpeg(Data, Bitmap, Params).Aborting) << Data.size();
  }
}

// Every cut and many damaged bytes end in a clean result: a failure, or
// every row of an image of the stored size. The sanitizers watch the rest.
TEST(JpegRead, TruncatedAndDamagedFilesFailCleanly) {
  TIOParamsVals WriteParams(nullptr);
  TIEBitmap Source;
  // Kept small because nearly every byte of the two files costs three reads: one cut and two
  // flips.
  PaintGradient(Source, 24, 16);
  const TBytes Baseline = WriteJpeg(Source, WriteParams);
  WriteParams.JpegProgressive = true;
  const TBytes Progressive = WriteJpeg(Source, WriteParams);
  auto Check = [](const TBytes& Data, const std::string& What) {
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    const TReadResult Result = ReadJpeg(Data, Bitmap, Params);
    // Compared with the bitmap's own height and not with 16, since a damaged frame header can
    // store another height and still be readable.
    if (!Result.Aborting) EXPECT_EQ(Result.Rows, Bitmap.GetHeight()) << What;
  };
  for (const TBytes* Good : {&Baseline, &Progressive}) {
    // Starts with the empty file and stops one byte short of the whole one.
    for (std::size_t Cut = 0; Cut < Good->size(); ++Cut) Check(TBytes(Good->begin(), Good->begin() + Cut), "cut");
    // The start-of-image marker stays intact, so that the damage reaches the code behind the
    // search for it.
    for (std::size_t Position = 2; Position < Good->size(); ++Position) {
      // FF inverts the whole byte and 01 its lowest bit: a 10 becomes EF or 11. The first gives
      // wild lengths and codes, the second values that are only just wrong.
      for (const std::uint8_t Flip : {std::uint8_t{0xFF}, std::uint8_t{0x01}}) {
        TBytes Damaged = *Good;
        Damaged[Position] ^= Flip;
        Check(Damaged, "flip at " + std::to_string(Position));
      }
    }
  }
}

TEST(JpegRead, ProgressRisesToOneHundred) {
  std::vector<std::int32_t> Reported;
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  const TBytes Data = JpegTestImage("testorig.jpg");
  TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  Progress.OnProgress = [&](TObject*, std::int32_t Percent) { Reported.push_back(Percent); };
  ReadJpegStream(Stream, nullptr, Bitmap, Params, Progress,
                 {.ReadMetadataMarkers = true, .DropAppliedIccMarkers = true, .GatherIcc = true});
  ASSERT_FALSE(Reported.empty());
  EXPECT_EQ(Reported.back(), 100);
  // Strictly greater, so no percentage may be reported twice, however many rows fall into it.
  for (std::size_t Index = 1; Index < Reported.size(); ++Index) EXPECT_GT(Reported[Index], Reported[Index - 1]);
  // The row counter in the progress object ends at the full height of the picture.
  EXPECT_EQ(Progress.RowsDone, 149);
}

TEST(JpegRead, ExifThumbnailInsteadOfTheImageWhenAsked) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  Params.SetLoadExifThumbnail(true);
  TReadResult Result = ReadJpeg(ExifToolImage("FLIR.jpg"), Bitmap, Params);
  EXPECT_FALSE(Result.Aborting);
  // Rows counts those of the main image, so it is 0 although the bitmap now holds the 80 × 80
  // thumbnail.
  EXPECT_EQ(Result.Rows, 0);
  EXPECT_EQ(Bitmap.GetWidth(), 80);
  EXPECT_EQ(Bitmap.GetHeight(), 80);
  // The request is still set after a thumbnail was delivered.
  EXPECT_TRUE(Params.JpegLoadExifThumbnail());

  // Without a thumbnail the image is read, at the scale the wanted size asks for.
  TIEBitmap Image;
  TIOParamsVals ImageParams(nullptr);
  ImageParams.SetLoadExifThumbnail(true);
  // The stored width is 8: half of it is 4 and covers the wanted size, a quarter is 2 and does
  // not, so the divisor is 2 and four rows come out.
  ImageParams.JpegScale = 0;
  ImageParams.Width = 4;
  ImageParams.Height = 4;
  Result = ReadJpeg(ExifToolImage("Canon.jpg"), Image, ImageParams);
  EXPECT_FALSE(Result.Aborting);
  EXPECT_EQ(Result.Rows, 4);
  EXPECT_EQ(ImageParams.JpegScaleUsed, 2);
  EXPECT_EQ(ImageParams.OriginalWidth, 8);
}

// APP2 payload of one ICC chunk.
std::string IccChunk(int Sequence, int Count, const std::string& Bytes) {
  // The identifier takes 12 bytes with its closing zero, which the explicit length keeps in the
  // string. One byte for the chunk's number, counted from 1, and one for the number of chunks
  // follow.
  return std::string("ICC_PROFILE\0", 12) + static_cast<char>(Sequence) + static_cast<char>(Count) + Bytes;
}

// Puts the payloads into a small file as APP2 segments and returns the profile gathered from them
// as text.
std::string GatheredProfile(const std::vector<std::string>& App2Payloads) {
  TBytes Data = GradientJpeg(8, 8);
  // In front of the quantization tables, so that all the segments are still in the header.
  std::size_t Position = FindMarker(Data, 0xDB);
  for (const std::string& Payload : App2Payloads) {
    const TBytes Bytes = Segment(0xE2, Payload);
    Insert(Data, Position, Bytes);
    // Moves past the segment just inserted, which keeps the payloads in the order given. Without
    // it each one would land in front of the one before.
    Position += Bytes.size();
  }
  TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
  TIOParamsVals Params(nullptr);
  GatherJpegIcc(Stream, Params);
  // Gathering must leave the stream where it was, since the caller still has to read the image
  // from it.
  EXPECT_EQ(Stream.Position(), 0);
  // A missing profile is turned into an empty string, so "" in the tests below stands for no
  // profile.
  return Params.IccProfiles().InputICC() == nullptr ? std::string() : AsText(Params.GetInputICC().Raw());
}

TEST(JpegIcc, ChunksAreJoinedInSequenceOrder) {
  // The file order is 2, 1, 3. Joining in that order would give "BBBAAC".
  EXPECT_EQ(GatheredProfile({IccChunk(2, 3, "BBB"), IccChunk(1, 3, "AA"), IccChunk(3, 3, "C")}), "AABBBC");
  // An APP2 segment without the ICC identifier is passed over and does not end the search.
  EXPECT_EQ(GatheredProfile({"not a profile", IccChunk(1, 1, "whole")}), "whole");
  // Chunks after the last one counted are not looked at.
  EXPECT_EQ(GatheredProfile({IccChunk(1, 1, "one"), IccChunk(2, 2, "late")}), "one");
  EXPECT_EQ(GatheredProfile({}), "");
}

// With input colour management on, colour rows pass the embedded profile,
// and a load drops the APP2 markers so that a save does not apply it twice.
TEST(JpegRead, RowsThroughTheEmbeddedProfileDropItsMarkers) {
  TBytes Data = GradientJpeg(16, 16);
  const std::string Chunk = IccChunk(1, 1, "profile bytes");
  Insert(Data, FindMarker(Data, 0xDB), Segment(0xE2, Chunk));
  // Read while colour management is still off, as the reference for the rows and to show that the
  // marker is kept then.
  TIEBitmap Plain;
  TIOParamsVals PlainParams(nullptr);
  ASSERT_FALSE(ReadJpeg(Data, Plain, PlainParams).Aborting);
  // The APP2 segment is first in the list because the file's JFIF header is not kept there.
  ASSERT_EQ(PlainParams.JpegMarkerList.IndexOf(0xE2), 0);

  // The switch is global, so the destructor turns it off again however the test is left, also by a
  // failed ASSERT. Tests that follow would otherwise read with colour management on.
  struct TSwitchOn {
    TSwitchOn() { IEInputColorManagement = true; }
    ~TSwitchOn() { IEInputColorManagement = false; }
  } InputColorManagement;
  // The markers are dropped only when the caller asks for it. With the option off the profile
  // stays at index 0.
  for (const bool Drop : {true, false}) {
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    ReadJpegStream(Stream, nullptr, Bitmap, Params, Progress,
                   {.ReadMetadataMarkers = true, .DropAppliedIccMarkers = Drop, .GatherIcc = true});
    EXPECT_FALSE(Aborting);
    EXPECT_EQ(Params.JpegMarkerList.IndexOf(0xE2), Drop ? -1 : 0);
    // No colour system opens this profile: the rows come through as they are.
    EXPECT_EQ(RowsHash(Bitmap), RowsHash(Plain));
  }
}

TEST(JpegIcc, DamagedChunksAreLeftOut) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Payloads;
    std::string Profile;
  };
  // A bad chunk is skipped and the good ones around it are still joined; of two with the same
  // number the first is kept. The 13-byte payload has a sequence byte but no count, and the
  // 11-byte one lacks even the closing zero. In the last case the chunks 1 to 254 are missing, and
  // the one present is still returned.
  const TCase Cases[] = {
      {"sequence 0", {IccChunk(0, 2, "zero"), IccChunk(1, 2, "A"), IccChunk(2, 2, "B")}, "AB"},
      {"sequence above the count", {IccChunk(9, 2, "nine"), IccChunk(1, 2, "A"), IccChunk(2, 2, "B")}, "AB"},
      {"duplicate chunk", {IccChunk(1, 2, "A"), IccChunk(1, 2, "again"), IccChunk(2, 2, "B")}, "AB"},
      {"no sequence and count", {std::string("ICC_PROFILE\0\1", 13), IccChunk(1, 1, "A")}, "A"},
      {"identifier only", {std::string("ICC_PROFILE", 11), IccChunk(1, 1, "A")}, "A"},
      {"empty payload", {std::string(), IccChunk(1, 1, "A")}, "A"},
      {"count 255, one chunk", {IccChunk(255, 255, "last")}, "last"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(GatheredProfile(Case.Payloads), Case.Profile) << Case.Name;
}

TEST(JpegStreamLength, EndsAtEndOfImage) {
  const TBytes Jpeg = JpegTestImage("testorig.jpg");
  // Five bytes lie in front of the JPEG data and 100 behind it. The length must include neither.
  TBytes Data(5, 0x11);
  Data.insert(Data.end(), Jpeg.begin(), Jpeg.end());
  Data.insert(Data.end(), 100, 0x22);
  TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
  // The length is measured from the current position, not from the start of the stream, and the
  // position is the same again afterwards.
  Stream.SetPosition(5);
  EXPECT_EQ(GetJpegStreamLength(Stream), static_cast<std::int32_t>(Jpeg.size()));
  EXPECT_EQ(Stream.Position(), 5);
}

TEST(JpegStreamLength, DamagedSegmentLengthsEndTheWalk) {
  // A length of 0 or 1 would step backwards for ever; one past the end stops there.
  const TBytes Cases[] = {{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x00, 0xFF, 0xD9},
                          {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01, 0xFF, 0xD9},
                          {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 0x00}};
  for (const TBytes& Data : Cases) {
    TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
    const std::int32_t Length = GetJpegStreamLength(Stream);
    // At least the start of image and the marker with the bad length are counted, 2 + 2 bytes. The
    // upper bound matters for the last case, whose length of 65535 points far beyond its seven
    // bytes.
    EXPECT_GE(Length, 4);
    EXPECT_LE(Length, static_cast<std::int32_t>(Data.size()));
  }
}

TEST(JpegWrite, DefaultParametersEncodeAsCjpeg) {
  TIEBitmap Bitmap;
  ReadPpm(JpegTestImage("testorig.ppm"), Bitmap);
  TIOParamsVals Params(nullptr);
  // Starts as true, so a call that leaves it untouched fails the check below.
  bool Aborting = true;
  const TBytes Data = WriteJpeg(Bitmap, Params, &Aborting);
  EXPECT_FALSE(Aborting);
  // SOI, then JFIF 1.01 in dots per inch at the default 300 × 300.
  const TBytes Header{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',
                      0x00, 0x01, 0x01, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00};
  ASSERT_GE(Data.size(), Header.size());
  // The two density fields 01 2C are 256 + 44 = 300. The size check above makes sure that 20 bytes
  // are there to be copied.
  EXPECT_EQ(TBytes(Data.begin(), Data.begin() + 20), Header);
  // From the quantization tables to the end, the bytes of
  // `cjpeg -quality 80 -sample 2x2,1x1,1x1 testorig.ppm` (libjpeg-turbo
  // 2.1.5): 6,039 bytes with this hash. The native test runs cjpeg itself.
  const std::size_t Tables = FindMarker(Data, 0xDB);
  // 2 bytes for the start of image and 2 + 16 for the JFIF segment make 20, so with default
  // parameters nothing stands between that header and the tables.
  ASSERT_EQ(Tables, 20u);
  EXPECT_EQ(Data.size() - Tables, 6039u);
  EXPECT_EQ(BytesHash(Data, Tables), 0xf460b5360499e6eaULL);
  EXPECT_EQ(FrameComponents(Data), (std::vector<std::pair<int, int>>{{1, 0x22}, {2, 0x11}, {3, 0x11}}));
}

TEST(JpegWrite, OneBitSourceIsEncodedFromACopy) {
  // The left half white (bits set), the right half black.
  TIEBitmap Bitmap(16, 8, ie1g);
  for (std::int32_t Y = 0; Y < 8; ++Y) {
    // One bit per pixel: byte 0 holds pixels 0 to 7 and byte 1 pixels 8 to 15.
    Bitmap.GetRow(Y)[0] = 0xFF;
    Bitmap.GetRow(Y)[1] = 0x00;
  }
  const std::uint64_t Before = RowsHash(Bitmap);
  TIOParamsVals Params(nullptr);
  const TBytes Data = WriteJpeg(Bitmap, Params);
  // The encoder needs wider pixels than one bit, so the caller's bitmap must come back with its
  // format and its rows unchanged.
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie1g);
  EXPECT_EQ(RowsHash(Bitmap), Before);
  TIEBitmap Decoded;
  TIOParamsVals ReadParams(nullptr);
  ASSERT_FALSE(ReadJpeg(Data, Decoded, ReadParams).Aborting);
  // Both points are well inside their halves, and the limits leave room for the loss in coding.
  EXPECT_GT(Decoded.GetPixelBGR(2, 4).g, 200);
  EXPECT_LT(Decoded.GetPixelBGR(13, 4).g, 50);
}

// A CMYK bitmap written in CMYK or YCCK is coded from its own ink, not from
// its colours separated again: four inks that no separation of their colour
// gives (all four full, black without the others, ...) come back as they
// were, and the caller's bitmap stays as it is.
TEST(JpegWrite, CmykBitmapKeepsItsInk) {
  // Inverted, as the files hold them: 0 is full ink, 255 none.
  const std::uint8_t Inks[4][4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {100, 200, 150, 50}, {230, 30, 255, 255}};
  // With colour stored at half the resolution in both directions, one block of it covers 16 × 16
  // pixels, so patches of this size do not share a block.
  constexpr std::int32_t Side = 16;
  TIEBitmap Bitmap(2 * Side, 2 * Side, ieCMYK);
  for (std::int32_t Y = 0; Y < 2 * Side; ++Y) {
    for (std::int32_t X = 0; X < 2 * Side; ++X) {
      // The patches lie two by two: X = 20, Y = 5 gives 0 * 2 + 1, the second entry.
      std::memcpy(Bitmap.GetRow(Y) + X * 4, Inks[(Y / Side) * 2 + X / Side], 4);
    }
  }
  const std::uint64_t Before = RowsHash(Bitmap);
  for (const std::uint8_t Space : {JpegColorSpaceCMYK, JpegColorSpaceYCbCrK}) {
    SCOPED_TRACE(static_cast<int>(Space));
    TIOParamsVals Params(nullptr);
    Params.JpegColorSpace = Space;
    const TBytes Data = WriteJpeg(Bitmap, Params);
    EXPECT_EQ(Bitmap.GetPixelFormat(), ieCMYK);
    EXPECT_EQ(RowsHash(Bitmap), Before);
    TIEBitmap Decoded;
    TIOParamsVals ReadParams(nullptr);
    // Keeps the decoded rows as ink. Converted to RGB, the four values could not be compared,
    // since different inks can give the same colour.
    ReadParams.NativePixelFormat = true;
    ASSERT_FALSE(ReadJpeg(Data, Decoded, ReadParams).Aborting);
    ASSERT_EQ(Decoded.GetPixelFormat(), ieCMYK);
    for (std::int32_t Patch = 0; Patch < 4; ++Patch) {
      // The middle of a flat patch, away from the smoothing of subsampled colour.
      const std::int32_t X = (Patch % 2) * Side + Side / 2, Y = (Patch / 2) * Side + Side / 2;
      const std::uint8_t* Got = Decoded.GetRow(Y) + X * 4;
      const std::uint8_t* Written = Inks[Patch];
      for (std::int32_t Channel = 0; Channel < 4; ++Channel) {
        // Ink that had been separated again from its colour would be off by far more than 2 in at
        // least one of these patches.
        EXPECT_NEAR(Got[Channel], Written[Channel], 2) << "patch " << Patch << ", channel " << Channel;
      }
    }
  }
}

TEST(JpegWrite, RgbColorSpaceStoresRedGreenBlue) {
  TIEBitmap Bitmap(16, 16, ie24RGB);
  Bitmap.FillAll(0);
  for (std::int32_t Y = 0; Y < 16; ++Y) {
    // Three clearly different values, blue first, so that two swapped channels cannot pass.
    for (std::int32_t X = 0; X < 16; ++X) Bitmap.SetPixelBGR(X, Y, TIEColorBGR{10, 128, 250});
  }
  TIOParamsVals Params(nullptr);
  Params.JpegColorSpace = 0;
  Params.JpegQuality = 100;
  const TBytes Data = WriteJpeg(Bitmap, Params);
  // The components are named R, G, B, and the Adobe marker says "no transform".
  EXPECT_EQ(FrameComponents(Data), (std::vector<std::pair<int, int>>{{'R', 0x11}, {'G', 0x11}, {'B', 0x11}}));
  const std::size_t Adobe = FindMarker(Data, 0xEE);
  ASSERT_NE(Adobe, std::string::npos);
  // Marker 2 bytes, length 2, "Adobe" 5, version 2 and two flag fields of 2 each come to 15, so
  // the transform byte is at offset 15.
  EXPECT_EQ(Data[Adobe + 15], 0);
  TIEBitmap Decoded;
  TIOParamsVals ReadParams(nullptr);
  ASSERT_FALSE(ReadJpeg(Data, Decoded, ReadParams).Aborting);
  EXPECT_EQ(ReadParams.JpegColorSpace, 0);
  const TIEColorBGR Got = Decoded.GetPixelBGR(5, 5);
  // A tolerance of 1 is enough, because the colour is flat, the quality is 100 and no colour
  // conversion takes place.
  EXPECT_NEAR(Got.b, 10, 1);
  EXPECT_NEAR(Got.g, 128, 1);
  EXPECT_NEAR(Got.r, 250, 1);
}

TEST(JpegWrite, SamplingFactors) {
  struct TCase {
    std::uint8_t ColorSpace;
    std::uint8_t Subsampling;
    std::vector<std::pair<int, int>> Components;
  };
  // The sampling byte has the horizontal factor in its high half: 0x21 is two across and one down,
  // 0x22 two each way. Setting 7 is not a known one and gives the same as 1. A gray file has one
  // component at 0x11, whatever the setting.
  const TCase Cases[] = {{2, 0, {{1, 0x21}, {2, 0x11}, {3, 0x11}}},
                         {2, 1, {{1, 0x22}, {2, 0x11}, {3, 0x11}}},
                         {2, 2, {{1, 0x11}, {2, 0x11}, {3, 0x11}}},
                         {2, 7, {{1, 0x22}, {2, 0x11}, {3, 0x11}}},
                         {1, 0, {{1, 0x11}}}};
  for (const TCase& Case : Cases) {
    TIEBitmap Bitmap;
    PaintGradient(Bitmap, 16, 16);
    TIOParamsVals Params(nullptr);
    Params.JpegColorSpace = Case.ColorSpace;
    Params.JpegChromaSubsampling = Case.Subsampling;
    EXPECT_EQ(FrameComponents(WriteJpeg(Bitmap, Params)), Case.Components)
        << int{Case.ColorSpace} << " " << int{Case.Subsampling};
  }
}

TEST(JpegWrite, StoredMarkersInSaveOrderButNoApp14) {
  TIEBitmap Bitmap;
  PaintGradient(Bitmap, 8, 8);
  TIOParamsVals Params(nullptr);
  // Different values for the two directions, so that an exchange of them would be noticed.
  Params.SetDpiX(72);
  Params.SetDpiY(96);
  TIEMarkerList& Markers = Params.JpegMarkerList;
  const std::string Comment = "comment";
  const std::string Adobe = "Adobe stored";
  const std::string Chunk2 = IccChunk(2, 2, "second");
  const std::string Chunk1 = IccChunk(1, 2, "first");
  const std::string Jfxx = "JFXX later APP0";
  // Added in an order unlike the one expected in the file: comment first, the second profile chunk
  // before the first, and the APP0 last.
  Markers.AddMarker(0xFE, Comment.data(), static_cast<std::int32_t>(Comment.size()));
  Markers.AddMarker(0xEE, Adobe.data(), static_cast<std::int32_t>(Adobe.size()));
  Markers.AddMarker(0xE2, Chunk2.data(), static_cast<std::int32_t>(Chunk2.size()));
  Markers.AddMarker(0xE2, Chunk1.data(), static_cast<std::int32_t>(Chunk1.size()));
  Markers.AddMarker(0xE0, Jfxx.data(), static_cast<std::int32_t>(Jfxx.size()));
  const TBytes Data = WriteJpeg(Bitmap, Params);
  // Saving sorts the caller's own list. The APP14 entry remains in it, which is why the comment is
  // still at index 4, the fifth place.
  EXPECT_EQ(Markers.MarkerType(0), 0xE0);
  EXPECT_EQ(AsText({Markers.MarkerData(1), Markers.MarkerData(1) + Markers.MarkerLength(1)}), Chunk1);
  EXPECT_EQ(Markers.MarkerType(4), 0xFE);

  TIEBitmap Decoded;
  TIOParamsVals ReadParams(nullptr);
  ASSERT_FALSE(ReadJpeg(Data, Decoded, ReadParams).Aborting);
  EXPECT_EQ(ReadParams.DpiX(), 72);
  EXPECT_EQ(ReadParams.DpiY(), 96);
  const TIEMarkerList& Read = ReadParams.JpegMarkerList;
  // Five markers were stored and four come back. The APP14 was not written, and the JFIF header
  // that the writer adds is not kept in a list.
  ASSERT_EQ(Read.Count(), 4);
  const std::vector<std::pair<int, std::string>> Expected{
      {0xE0, Jfxx}, {0xE2, Chunk1}, {0xE2, Chunk2}, {0xFE, Comment}};
  for (std::int32_t Index = 0; Index < 4; ++Index) {
    EXPECT_EQ(Read.MarkerType(Index), Expected[static_cast<std::size_t>(Index)].first);
    EXPECT_EQ(AsText({Read.MarkerData(Index), Read.MarkerData(Index) + Read.MarkerLength(Index)}),
              Expected[static_cast<std::size_t>(Index)].second);
  }
  // The profile comes out in the right order along with the sorted chunks.
  EXPECT_EQ(AsText(ReadParams.GetInputICC().Raw()), "firstsecond");
}

// A payload that no segment can hold never enters the list, so that no save
// can write a corrupt file; the largest one that fits round-trips.
TEST(JpegWrite, LargestMarkerPayloadRoundTripsAndLongerIsRefused) {
  TIEBitmap Bitmap;
  PaintGradient(Bitmap, 8, 8);
  TIOParamsVals Params(nullptr);
  // The length field of a segment has 16 bits and counts itself, so the format leaves room for at
  // most 65535 - 2 = 65533 bytes of payload.
  std::string Payload(IEMaxMarkerPayload, 'x');
  Params.JpegMarkerList.AddMarker(0xEB, Payload.data(), IEMaxMarkerPayload);
  std::string Longer(IEMaxMarkerPayload + 1, 'y');
  EXPECT_THROW(Params.JpegMarkerList.AddMarker(0xEB, Longer.data(), IEMaxMarkerPayload + 1), Exception);
  // The refused marker must not leave a partial entry behind.
  ASSERT_EQ(Params.JpegMarkerList.Count(), 1);
  const TBytes Data = WriteJpeg(Bitmap, Params);
  TIEBitmap Decoded;
  TIOParamsVals ReadParams(nullptr);
  ASSERT_FALSE(ReadJpeg(Data, Decoded, ReadParams).Aborting);
  ASSERT_EQ(ReadParams.JpegMarkerList.Count(), 1);
  EXPECT_EQ(ReadParams.JpegMarkerList.MarkerLength(0), IEMaxMarkerPayload);
}

TEST(JpegWrite, EmptyBitmapFailsAndWritesNothing) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  bool Aborting = false;
  // Not even a start-of-image marker may reach the stream.
  EXPECT_TRUE(WriteJpeg(Bitmap, Params, &Aborting).empty());
  EXPECT_TRUE(Aborting);
}

TEST(JpegWrite, OneRowImageReportsOneHundredOnce) {
  TIEBitmap Bitmap;
  PaintGradient(Bitmap, 30, 1);
  TIOParamsVals Params(nullptr);
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  std::vector<std::int32_t> Reported;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  Progress.OnProgress = [&](TObject*, std::int32_t Percent) { Reported.push_back(Percent); };
  WriteJpegStream(Stream, Bitmap, Params, Progress);
  // With a single row the first report is also the last, so there must be neither a 0 before it
  // nor a second 100 after it.
  EXPECT_EQ(Reported, std::vector<std::int32_t>{100});
}

// Takes only the first Capacity bytes, as a full disk would.
class TShortStream : public TMemoryStream {
 public:
  explicit TShortStream(std::int64_t Capacity) : FCapacity(Capacity) {}
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    // Held at 0 when the position is at or past the capacity, so the count passed on is not
    // negative. With a capacity of 1000 and 900 bytes written, a request for 300 stores 100, and
    // the smaller count is returned to the writer.
    const std::int64_t Room = std::max<std::int64_t>(0, FCapacity - Position());
    return TMemoryStream::Write(Buffer, static_cast<std::int32_t>(std::min<std::int64_t>(Count, Room)));
  }

 private:
  std::int64_t FCapacity;
};

TEST(JpegWrite, ShortWriteSetsAborting) {
  TIEBitmap Bitmap;
  // Size and quality are chosen so that the file needs far more than the 1000 bytes the stream
  // will take.
  PaintGradient(Bitmap, 400, 400);
  TIOParamsVals Params(nullptr);
  Params.JpegQuality = 100;
  TShortStream Stream(1000);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  // The failure is reported through the flag: an exception leaving this call would fail the test.
  WriteJpegStream(Stream, Bitmap, Params, Progress);
  EXPECT_TRUE(Aborting);
}

}  // namespace
