// Fax pages of the TIFF reader and writer: pages written in each fax
// compression read back with the same pixels, the tags of fax pages, the
// photometric interpretations of fax data, and damaged or oversized pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ccittimages.h"
#include "codecprogress.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "ioparams.h"
#include "tiffbuilder.h"
#include "tiffilt.h"
#include "tiffpages.h"

namespace {

using ccitttest::TBytes;
using ccitttest::TFaxCoder;
using ccitttest::TFaxImage;

// The image as an ie1g bitmap (white as 1 bits).
std::unique_ptr<TIEBitmap> BilevelBitmap(const TFaxImage& Image) {
  auto Bitmap = std::make_unique<TIEBitmap>(Image.Width, static_cast<std::int32_t>(Image.Rows.size()), ie1g);
  for (std::int32_t Y = 0; Y < Bitmap->GetHeight(); ++Y) {
    std::uint8_t* Row = Bitmap->GetRow(Y);
    for (std::size_t I = 0; I < Image.Rows[static_cast<std::size_t>(Y)].size(); ++I) {
      // The image marks black as 1 and ie1g marks white as 1, so the bytes are inverted: 0xC0, two
      // black pixels then six white ones, becomes 0x3F.
      Row[I] = static_cast<std::uint8_t>(~Image.Rows[static_cast<std::size_t>(Y)][I]);
    }
  }
  return Bitmap;
}

// Whether the first Rows rows of Bitmap (all of Image's when -1) show the
// image's black pixels, and only those.
bool SameBlackPixels(TIEBitmap& Bitmap, const TFaxImage& Image, std::int32_t Rows = -1) {
  const auto Height = static_cast<std::int32_t>(Image.Rows.size());
  // The sizes are compared first because the loops below take their bounds from Image. Rows is not
  // clamped, so a caller must not pass more rows than the image has.
  if (Bitmap.GetWidth() != Image.Width || Bitmap.GetHeight() != Height) return false;
  for (std::int32_t Y = 0; Y < (Rows < 0 ? Height : Rows); ++Y) {
    for (std::int32_t X = 0; X < Image.Width; ++X) {
      // Only a red level of exactly 0 counts as black. Comparing both ways makes a stray black
      // pixel fail just as a missing one does.
      const bool Black = Bitmap.GetPixelAsBGR(X, Y).r == 0;
      if (Black != ccitttest::IsBlack(Image.Rows[static_cast<std::size_t>(Y)], X)) return false;
    }
  }
  return true;
}

// Writes the bitmap as a one-page TIFF in memory and returns a copy of the bytes, which outlives
// the stream. The checks are non-fatal, so a failed write still returns whatever the stream holds.
TBytes SaveCcittTiff(TIEBitmap& Bitmap, TIOParamsVals& Params) {
  TMemoryStream Stream;
  TIEAbortFlag Aborted = false;
  TCodecProgress Progress;
  // Progress keeps a pointer to the flag, so the flag has to live until the write returns.
  Progress.Aborting = &Aborted;
  EXPECT_EQ(WriteTiffStream(Stream, false, &Bitmap, Params, Progress), 1);
  EXPECT_FALSE(Aborted);
  const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
  return TBytes(Data, Data + Stream.Size());
}

// Everything a test checks after a read. LoadCcittTiff fills it through a reference, so the caller
// owns the bitmap.
struct TLoaded {
  bool Aborted = false;
  TIEBitmap Bitmap;
  TIOParamsVals Params{nullptr};
};

// Reads the TIFF in Bytes into Loaded. The mask and the page count are there because the reader
// asks for them, and they are dropped on return.
void LoadCcittTiff(const TBytes& Bytes, TLoaded& Loaded) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEAbortFlag Aborted = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborted;
  std::unique_ptr<TIEMask> Mask;
  std::int32_t IfdCount = 0;
  ReadTiffStream(&Loaded.Bitmap, Stream, IfdCount, &Loaded.Params, Progress, Mask, {});
  // The codec needs its own flag type during the read; the outcome is copied into the plain bool
  // afterwards.
  Loaded.Aborted = Aborted;
}

// A page of one strip of fax data, as other writers make them.
TBytes FaxPage(const TBytes& Strip, std::int32_t Width, std::int32_t Height, std::uint16_t Compression,
               std::uint16_t Photometric, std::uint32_t T4Options = 0) {
  TTiffBuilder Tiff;
  Tiff.Long(0, 256, static_cast<std::uint32_t>(Width));
  Tiff.Long(0, 257, static_cast<std::uint32_t>(Height));
  Tiff.Short(0, 258, 1);
  Tiff.Short(0, 259, Compression);
  Tiff.Short(0, 262, Photometric);
  Tiff.Short(0, 277, 1);
  // Rows per strip equal to the full height makes the page a single strip, matching the one Strip
  // call below.
  Tiff.Long(0, 278, static_cast<std::uint32_t>(Height));
  // The options tag belongs to Group 3 data, so T4Options has no effect for any other compression.
  if (Compression == 3) Tiff.Long(0, 292, T4Options);
  Tiff.Strip(0, std::string(Strip.begin(), Strip.end()));
  return Tiff.Build();
}

// Round trip through writer and reader for each fax compression and both fill orders. The codes 1
// to 4 are values of the TiffCompression parameter, not of the file's compression tag; FaxPageTags
// below shows how they map.
TEST(TiffFax, PagesOfEveryFaxCompressionReadBackUnchanged) {
  // Tall enough for several strips of about 512 KiB of bitmap rows.
  const TFaxImage Image = ccitttest::RandomFaxImage(2900, 3000, 21);
  auto Bitmap = BilevelBitmap(Image);
  for (const std::uint8_t Compression : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}, std::uint8_t{4}}) {
    for (const std::int32_t FillOrder : {1, 2}) {
      SCOPED_TRACE("compression " + std::to_string(Compression) + " fill order " + std::to_string(FillOrder));
      TIOParamsVals Params(nullptr);
      Params.BitsPerSample = 1;
      Params.SamplesPerPixel = 1;
      Params.TiffCompression = Compression;
      Params.TiffFillOrder = FillOrder;
      const TBytes File = SaveCcittTiff(*Bitmap, Params);
      const TTiffPages Tiff(File);
      // Tag 273 holds one offset per strip. A row of 2900 pixels takes 363 bytes, so 3000 rows
      // take 1,089,000 bytes, well over 512 KiB. Without this check the test could pass on a
      // one-strip page and never cross a strip boundary.
      EXPECT_GT(Tiff.Values(0, 273).size(), 1u);
      TLoaded Loaded;
      LoadCcittTiff(File, Loaded);
      EXPECT_FALSE(Loaded.Aborted);
      // Codes 2 and 3 are both stored as compression 3, so the reader has to use the T4 options to
      // give back the right one.
      EXPECT_EQ(Loaded.Params.TiffCompression, Compression);
      EXPECT_EQ(Loaded.Bitmap.GetPixelFormat(), ie1g);
      EXPECT_TRUE(SameBlackPixels(Loaded.Bitmap, Image));
    }
  }
}

TEST(TiffFax, FaxPageTags) {
  struct TCase {
    std::uint8_t TiffCompression;
    std::uint32_t Compression;
    // Whether tags 292 and 293 must both be present; when false, both must be absent.
    bool T4T6Options;
    std::uint32_t T4Options;
  };
  // Parameter codes 2 and 3 share file compression 3 and differ only in the T4 options, 0 against
  // 1. Group 4 pages carry tag 292 as well, with the value 0.
  const TCase Cases[] = {{1, 2, false, 0}, {2, 3, true, 0}, {3, 3, true, 1}, {4, 4, true, 0}};
  const TFaxImage Image = ccitttest::RandomFaxImage(40, 6, 2);
  auto Bitmap = BilevelBitmap(Image);
  for (const TCase& Case : Cases) {
    TIOParamsVals Params(nullptr);
    Params.BitsPerSample = 1;
    Params.SamplesPerPixel = 1;
    Params.TiffCompression = Case.TiffCompression;
    // The same value is expected in tag 266 below, which shows that the parameter reaches the
    // file.
    Params.TiffFillOrder = 2;
    const TTiffPages Tiff(SaveCcittTiff(*Bitmap, Params));
    EXPECT_EQ(Tiff.Value(0, 259), Case.Compression);
    EXPECT_EQ(Tiff.Value(0, 262), 0u);  // white is zero
    EXPECT_EQ(Tiff.Value(0, 266), 2u);
    EXPECT_EQ(Tiff.Value(0, 284), 1u);
    EXPECT_EQ(Tiff.Value(0, 327), 0u);
    EXPECT_EQ(Tiff.Has(0, 292), Case.T4T6Options);
    EXPECT_EQ(Tiff.Has(0, 293), Case.T4T6Options);
    if (Case.T4T6Options) {
      EXPECT_EQ(Tiff.Value(0, 292), Case.T4Options);
      EXPECT_EQ(Tiff.Value(0, 293), 0u);
    }
  }
}

// The source is a 24-bit bitmap that happens to hold only black and white, so the writer has to
// reduce it to one bit a pixel before coding it.
TEST(TiffFax, Group4PageOfATwoColourImageCodesBlackAsOneBits) {
  auto Bitmap = std::make_unique<TIEBitmap>(10, 3, ie24RGB);
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    for (std::int32_t X = 0; X < 10; ++X) {
      const std::uint8_t Level = X == Y ? 0 : 255;
      Bitmap->SetPixelBGR(X, Y, {Level, Level, Level});
    }
  }
  TIOParamsVals Params(nullptr);
  Params.BitsPerSample = 1;
  Params.SamplesPerPixel = 1;
  Params.TiffCompression = 4;
  // The strip is decoded below with the test helper instead of the TIFF reader, so an error that
  // writer and reader share cannot cancel itself out.
  const TTiffPages Tiff(SaveCcittTiff(*Bitmap, Params));
  EXPECT_EQ(Tiff.Value(0, 259), 4u);
  EXPECT_EQ(Tiff.Value(0, 262), 0u);
  EXPECT_EQ(Tiff.Value(0, 292), 0u);
  EXPECT_EQ(Tiff.Value(0, 293), 0u);
  // The black diagonal comes back as the only black pixels.
  const TFaxImage Decoded = ccitttest::DecodeFax(Tiff.StripData(0), TFaxCoder::G4, 1, 10, 3);
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    for (std::int32_t X = 0; X < 10; ++X)
      EXPECT_EQ(ccitttest::IsBlack(Decoded.Rows[static_cast<std::size_t>(Y)], X), X == Y) << X << "," << Y;
  }
}

// Asks for Group 4 without setting one bit and one sample. The writer must then ignore the request
// and produce an uncompressed RGB page without a fill order tag.
TEST(TiffFax, OnlyBilevelPagesAreFaxCoded) {
  auto Bitmap = std::make_unique<TIEBitmap>(8, 2, ie24RGB);
  for (std::int32_t X = 0; X < 8; ++X) Bitmap->SetPixelBGR(X, X % 2, TIEColorBGR{10, 200, 30});
  TIOParamsVals Params(nullptr);
  Params.TiffCompression = 4;
  const TTiffPages Tiff(SaveCcittTiff(*Bitmap, Params));
  EXPECT_EQ(Tiff.Value(0, 259), 1u);
  EXPECT_EQ(Tiff.Value(0, 262), 2u);
  EXPECT_FALSE(Tiff.Has(0, 266));
}

TEST(TiffFax, PhotometricInterpretationOfFaxData) {
  // Fax data codes white runs first. White-is-zero pages show them white,
  // black-is-zero pages black, in every fax coding.
  const TFaxImage Image = ccitttest::RandomFaxImage(64, 8, 9);
  struct TCase {
    TFaxCoder Coder;
    std::uint16_t Compression;
    std::uint32_t T4Options;
    std::uint16_t Photometric;
    bool Inverted;
  };
  // Inverted is true exactly where the photometric value is 1. The coded data is the same for both
  // values of a coder, so only the tag decides which runs show black.
  const TCase Cases[] = {{TFaxCoder::Rle, 2, 0, 0, false},    {TFaxCoder::Rle, 2, 0, 1, true},
                         {TFaxCoder::G3OneD, 3, 0, 0, false}, {TFaxCoder::G3OneD, 3, 0, 1, true},
                         {TFaxCoder::G3TwoD, 3, 1, 1, true},  {TFaxCoder::G4, 4, 0, 0, false},
                         {TFaxCoder::G4, 4, 0, 1, true}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Compression) + " photometric " + std::to_string(Case.Photometric));
    TLoaded Loaded;
    LoadCcittTiff(
        FaxPage(ccitttest::EncodeFax(Image, Case.Coder, 1), 64, 8, Case.Compression, Case.Photometric, Case.T4Options),
        Loaded);
    ASSERT_FALSE(Loaded.Aborted);
    TFaxImage Expected = Image;
    if (Case.Inverted) {
      // Rows of 64 pixels fill eight whole bytes, so inverting the bytes inverts pixels and no
      // padding.
      for (TBytes& Row : Expected.Rows) {
        for (std::uint8_t& Byte : Row) Byte = static_cast<std::uint8_t>(~Byte);
      }
    }
    EXPECT_TRUE(SameBlackPixels(Loaded.Bitmap, Expected));
  }
}

TEST(TiffFax, TruncatedStripKeepsTheRowsItHolds) {
  const TFaxImage Image = ccitttest::RandomFaxImage(200, 30, 4);
  for (const TFaxCoder Coder : {TFaxCoder::Rle, TFaxCoder::G3OneD, TFaxCoder::G4}) {
    // The file's compression value for the coder: 2 for Rle, 4 for G4 and 3 for G3OneD.
    const std::uint16_t Compression = Coder == TFaxCoder::Rle ? 2 : Coder == TFaxCoder::G4 ? 4 : 3;
    TBytes Strip = ccitttest::EncodeFax(Image, Coder, 1);
    // Cutting the data in half leaves the page declaring 30 rows that the strip can no longer
    // supply. The reader must treat this as a short page, not as a failure.
    Strip.resize(Strip.size() / 2);
    TLoaded Loaded;
    LoadCcittTiff(FaxPage(Strip, 200, 30, Compression, 0), Loaded);
    EXPECT_FALSE(Loaded.Aborted) << Compression;
    // The first rows lie wholly in the first half of the data.
    EXPECT_TRUE(SameBlackPixels(Loaded.Bitmap, Image, 5)) << Compression;
  }
}

TEST(TiffFax, FaxPagesBeyondTheLimitsOrOfOtherLayoutsAreRefused) {
  const TBytes Strip = ccitttest::EncodeFax(ccitttest::RandomFaxImage(16, 2, 1), TFaxCoder::G4, 1);
  // A few bytes of data that declare 200,000 pixels a side: no allocation.
  TLoaded Huge;
  // At one bit a pixel a row would take 25,000 bytes and the page 5,000,000,000, so the declared
  // size must be rejected before the bitmap is allocated.
  LoadCcittTiff(FaxPage(Strip, 200000, 200000, 4, 0), Huge);
  EXPECT_TRUE(Huge.Aborted);
  // The bitmap may be empty or keep some smaller size; it must not have the declared width.
  EXPECT_TRUE(Huge.Bitmap.IsVoid() || Huge.Bitmap.GetWidth() < 200000);
  // Fax rows are one bit a pixel: an 8-bit fax page means nothing.
  TTiffBuilder Tiff;
  // Built by hand because FaxPage fixes the bits per sample at 1.
  Tiff.Long(0, 256, 16);
  Tiff.Long(0, 257, 2);
  Tiff.Short(0, 258, 8);
  Tiff.Short(0, 259, 4);
  Tiff.Short(0, 262, 1);
  Tiff.Strip(0, std::string(Strip.begin(), Strip.end()));
  TLoaded Grey;
  LoadCcittTiff(Tiff.Build(), Grey);
  EXPECT_TRUE(Grey.Aborted);
}

}  // namespace
