// Our PCX and DCX readers against netpbm's pcxtoppm and ImageMagick on the
// public test images, and our PCX and DCX output read back by them.
#include <gtest/gtest.h>

#include <fstream>

#include "imaging/netpbmread.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"
#include "tgapcxfixtures.h"

using namespace tgapcxfixtures;

namespace {

// The path is narrowed because it goes into shell commands as well as to our own file reader.
std::string DataFile(const std::string& Set, const std::string& File) {
  return platform::WideToAnsi(TestDataPath(Set, File));
}

// What the command prints is parsed as a netpbm picture, so it has to print PGM or PPM data. A
// failed ASSERT leaves only this function; the calling test goes on.
void ExpectPixels(TIEBitmap& Ours, const std::string& ReferenceCommand, const std::string& What) {
  TIEBitmap Reference;
  ASSERT_TRUE(ReadNetpbm(RunReferenceTool(ReferenceCommand), Reference)) << What;
  // The reference writes grey pictures as PGM.
  TIEBitmap Colour;
  Colour.AllocatePixels(Reference.GetWidth(), Reference.GetHeight(), ie24RGB);
  Colour.CopyConverted(Reference);
  EXPECT_TRUE(SamePixels(Ours, Colour)) << What;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// before a reference tool opens the file.
void WritePcxFile(const std::string& Path, const TBytes& Bytes) {
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

}  // namespace

TEST(PcxReference, PublicImagesReadAsPcxtoppmReadsThem) {
  const std::string Files[] = {"odd_stride.pcx", "pil184.pcx"};
  for (const std::string& Name : Files) {
    const std::string Path = DataFile("pillow-images", Name);
    TIEBitmap Ours;
    TIOParamsVals Params(nullptr);
    ASSERT_TRUE(ReadPcx(ReadWholeFile(Path), Ours, Params)) << Name;
    ExpectPixels(Ours, "pcxtoppm " + ShellQuoted(Path), Name);
  }
  // Lines of 12 bytes for 88 pixels: pcxtoppm cuts the image to 12 pixels,
  // we refuse it.
  TIEBitmap Short;
  TIOParamsVals ShortParams(nullptr);
  EXPECT_FALSE(ReadPcx(ReadWholeFile(DataFile("pillow-images", "01r_00.pcx")), Short, ShortParams));
  const std::string Input = DataFile("imagemagick-images", "input.pcx");
  TIEBitmap Ours;
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadPcx(ReadWholeFile(Input), Ours, Params));
  ExpectPixels(Ours, "pcxtoppm " + ShellQuoted(Input), "input.pcx");
}

TEST(PcxReference, DcxPagesReadAsImageMagickReadsThem) {
  for (const std::string& Path :
       {DataFile("pillow-images", "hopper.dcx"), DataFile("imagemagick-images", "input.dcx")}) {
    const TBytes File = ReadWholeFile(Path);
    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    const std::int32_t Pages = GetDcxImageCount(Stream);
    // Without this, a count of zero would skip the loop and the test would pass with nothing
    // compared.
    ASSERT_GE(Pages, 1) << Path;
    for (std::int32_t Page = 0; Page < Pages; ++Page) {
      TIEBitmap Ours;
      TIOParamsVals Params(nullptr);
      Params.SetImageIndex(Page);
      ASSERT_TRUE(ReadDcx(File, Ours, Params)) << Path;
      // Pages count from 0 both in SetImageIndex and in ImageMagick's [n] suffix. The suffix is
      // quoted with the path, which keeps the shell from reading the brackets as a pattern.
      ExpectPixels(Ours, "convert " + ShellQuoted(Path + "[" + std::to_string(Page) + "]") + " -depth 8 ppm:-", Path);
    }
  }
}

TEST(PcxReference, OurFilesReadBackInTheReferenceDecoders) {
  TScratchDirectory Scratch;
  struct TCase {
    const char* What;
    std::int32_t Bits;
    std::int32_t Samples;
    bool Compressed;
    std::int32_t Colors;
  };
  // The colour counts suit the formats, so no colour has to be merged: 500 need 24 bits, 200 fit
  // 8-bit indexes and 16 fit 4-bit ones.
  const TCase Cases[] = {
      {"rgb-rle", 8, 3, true, 500}, {"rgb-raw", 8, 3, false, 500}, {"p8-rle", 8, 1, true, 200},
      {"p8-raw", 8, 1, false, 200}, {"p4-rle", 4, 1, true, 16},    {"p4-raw", 4, 1, false, 16},
      {"bw-rle", 1, 1, true, 2},
  };
  TMemoryStream Dcx;
  for (const TCase& C : Cases) {
    TIEBitmap Source;
    std::vector<TIEColorBGR> Colors = DistinctColors(C.Colors);
    // Black and white look the same whether a decoder applies the palette or takes the bits as
    // grey levels.
    if (C.Bits == 1) Colors = {MakeColorBGR(0, 0, 0), MakeColorBGR(255, 255, 255)};
    PaintColors(Source, 301, 7, Colors);
    // A run code counts to 63 at most, so at 8 bits a sample these 150 equal bytes need at least
    // three runs (63 + 63 + 24).
    for (std::int32_t X = 0; X < 150; ++X) Source.SetPixelBGR(X, 3, Colors[1]);
    TIOParamsVals Params(nullptr);
    Params.BitsPerSample = C.Bits;
    Params.SamplesPerPixel = C.Samples;
    Params.PcxCompression = C.Compressed;
    const std::string Path = Scratch.File(std::string(C.What) + ".pcx");
    WritePcxFile(Path, WritePcx(Source, Params));
    // pcxtoppm knows run-length data only.
    ExpectPixels(Source,
                 C.Compressed ? "pcxtoppm " + ShellQuoted(Path) : "convert " + ShellQuoted(Path) + " -depth 8 ppm:-",
                 C.What);
    // Each page also goes at the end of one DCX file.
    Params.SetImageIndex(static_cast<std::int32_t>(&C - Cases));
    TCodecRun Run;
    WriteDcxStream(Dcx, Source, Params, Run.Progress);
    ASSERT_FALSE(Run.Aborting) << C.What;
  }
  const std::string DcxPath = Scratch.File("pages.dcx");
  WritePcxFile(DcxPath, StreamBytes(Dcx));
  // identify prints a line for each page, so the seven cases give "7" and the newline of wc.
  EXPECT_EQ(RunReferenceTool("identify " + ShellQuoted(DcxPath) + " | wc -l"), std::to_string(std::size(Cases)) + "\n");
  TIEBitmap Last;
  TIOParamsVals Params(nullptr);
  // Index 2 is the p8-rle page. Its palette is the last 768 bytes of the page, not of the file, so
  // a wrong page end would show as wrong colours.
  Params.SetImageIndex(2);
  ASSERT_TRUE(ReadDcx(StreamBytes(Dcx), Last, Params));
  ExpectPixels(Last, "convert " + ShellQuoted(DcxPath + "[2]") + " -depth 8 ppm:-", "page 2");
}
