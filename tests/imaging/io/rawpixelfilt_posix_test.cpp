/*
 * Compares ReadRawPixelStream with external tools by handing both the same picture and requiring
 * identical pixels. One test takes headerless dumps made by ImageMagick and compares them with the
 * picture read through ReadNetpbm; the other builds its own bytes with a header and padded rows
 * and compares with rawtoppm's output. Both decode through ReadRawPixels and end in ExpectSameRgb,
 * which takes 24-bit bitmaps, so 48-bit results are narrowed first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "imaging/netpbmread.h"
#include "ioparams.h"
#include "platform.h"
#include "rawpixelfilt.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

// Reads Bytes into a new bitmap of Width x Height in Format.
void ReadRawPixels(const std::string& Bytes, std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat Format,
                   TIOParamsVals& Params, TIEBitmap& Bitmap) {
  // A fatal assertion needs a void function and leaves only this helper, not the test that called
  // it.
  ASSERT_TRUE(Bitmap.AllocatePixels(Width, Height, Format));
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadRawPixelStream(Stream, Bitmap, Params, Progress);
  // The reader can reach this flag through Progress, so a set flag fails the test even if some
  // pixels were read.
  EXPECT_FALSE(Aborting);
}

// Sizes must match before the loop, which uses the height of Ours to index both bitmaps. Each row
// is compared over Width * 3 bytes, so bytes beyond the pixels don't count, and a differing row
// adds one to a single total instead of reporting a failure of its own.
void ExpectSameRgb(TIEBitmap& Ours, TIEBitmap& Reference, const std::string& What) {
  ASSERT_EQ(Ours.GetWidth(), Reference.GetWidth()) << What;
  ASSERT_EQ(Ours.GetHeight(), Reference.GetHeight()) << What;
  std::int32_t Differences = 0;
  for (std::int32_t Y = 0; Y < Ours.GetHeight(); ++Y) {
    const std::uint8_t* A = Ours.GetRow(Y);
    std::vector<std::uint8_t> Row(A, A + Ours.GetWidth() * 3);
    const std::uint8_t* B = Reference.GetRow(Y);
    Differences += Row != std::vector<std::uint8_t>(B, B + Reference.GetWidth() * 3);
  }
  EXPECT_EQ(Differences, 0) << What << ": rows that differ";
}

}  // namespace

// netpbm's testimg.ppm dumped by ImageMagick as headerless RGB: interleaved
// in either colour order, planar, and with 16-bit samples (low byte first, as
// the bitmap keeps them).
TEST(RawPixelRead, AgreesWithImageMagicksDumpsOfAPublicImage) {
  const std::string Picture = platform::WideToAnsi(TestDataPath("netpbm-tests", "testimg.ppm"));
  TIEBitmap Reference;
  ASSERT_TRUE(ReadNetpbm(RunReferenceTool("convert " + ShellQuoted(Picture) + " ppm:-"), Reference));
  const std::int32_t Width = Reference.GetWidth();
  const std::int32_t Height = Reference.GetHeight();
  const struct {
    const char* Dump;
    std::uint8_t Planar;
    bool Bgr;
  } Cases[] = {
      {"-depth 8 rgb:-", 0, false}, {"-depth 8 bgr:-", 0, true}, {"-depth 8 -interlace plane rgb:-", 1, false}};
  for (const auto& Case : Cases) {
    TIOParamsVals Params(nullptr);
    Params.RawPixelPlanar = Case.Planar;
    Params.RawPixelBgr = Case.Bgr;
    TIEBitmap Ours;
    ReadRawPixels(RunReferenceTool("convert " + ShellQuoted(Picture) + " " + Case.Dump), Width, Height, ie24RGB, Params,
                  Ours);
    ExpectSameRgb(Ours, Reference, Case.Dump);
  }

  for (const std::uint8_t Planar : {std::uint8_t{0}, std::uint8_t{1}}) {
    TIOParamsVals Params(nullptr);
    Params.RawPixelPlanar = Planar;
    TIEBitmap Deep;
    ReadRawPixels(RunReferenceTool("convert " + ShellQuoted(Picture) + " -depth 16 -endian LSB " +
                                   (Planar ? "-interlace plane " : "") + "rgb:-"),
                  Width, Height, ieRGB48, Params, Deep);
    // 8-bit samples widen to 16 bits as v x 257: the high byte is the sample.
    TIEBitmap Narrow(Width, Height, ie24RGB);
    // A sample of 200 arrives as 200 x 257 = 51400, or 0xC8C8, and its high byte gives 200 back.
    // The third word fills the first byte because the two formats hold their colours in opposite
    // orders.
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      const std::uint8_t* Words = Deep.GetRow(Y);
      std::uint8_t* Row = Narrow.GetRow(Y);
      for (std::int32_t X = 0; X < Width; ++X, Words += 6, Row += 3) {
        Row[0] = Words[5];
        Row[1] = Words[3];
        Row[2] = Words[1];
      }
    }
    ExpectSameRgb(Narrow, Reference, Planar ? "48-bit planar" : "48-bit interleaved");
  }
}

// netpbm's rawtoppm reads the same header skip and row padding.
TEST(RawPixelRead, AgreesWithRawtoppmOnHeadersAndPadding) {
  TScratchDirectory Scratch;
  // These sizes are repeated as literals in the rawtoppm command and must change with it.
  const std::int32_t Width = 37, Height = 11, HeaderSize = 13;
  // Rows of 111 bytes padded to 32 bits: one byte of padding each.
  std::string Bytes(HeaderSize, '\x7F');
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    // Stepping by 7 modulo 256 gives the 111 bytes of a row distinct values, so a header or
    // padding skip that is off by one shows up as differing rows.
    for (std::int32_t I = 0; I < Width * 3; ++I) Bytes += static_cast<char>((Y * 131 + I * 7) % 256);
    Bytes += '\xEE';
  }
  const std::string Path = Scratch.File("pixels.raw");
  // The temporary stream closes at the end of this statement, so the file is complete before
  // rawtoppm opens it.
  std::ofstream(Path, std::ios::binary) << Bytes;
  for (const bool Bgr : {false, true}) {
    TIEBitmap Reference;
    ASSERT_TRUE(ReadNetpbm(RunReferenceTool("rawtoppm -headerskip 13 -rowskip 1 " + std::string(Bgr ? "-bgr" : "-rgb") +
                                            " 37 11 " + ShellQuoted(Path)),
                           Reference));
    TIOParamsVals Params(nullptr);
    Params.RawPixelHeaderSize = HeaderSize;
    // The alignment is in bits: 111 bytes are 888 bits, rounded up to 896, or 112 bytes, which
    // matches the tool's row skip of 1.
    Params.RawPixelRowAlign = 32;
    Params.RawPixelBgr = Bgr;
    TIEBitmap Ours;
    ReadRawPixels(Bytes, Width, Height, ie24RGB, Params, Ours);
    ExpectSameRgb(Ours, Reference, Bgr ? "bgr" : "rgb");
  }
}
