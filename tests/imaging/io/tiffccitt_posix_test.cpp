// Fax pages against libtiff and netpbm: CCITT G3/G4 pages we write equal
// libtiff's reading of them, fax pages that libtiff writes read with their
// source's pixels, and raw Group 3 data decodes as netpbm's g3topbm does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ccittimages.h"
#include "codecprogress.h"
#include "iebitmap.h"
#include "iemask.h"
#include "ioparams.h"
#include "referencetools_posix.h"
#include "stream.h"
#include "testdata.h"
#include "tiffilt.h"

namespace {

using ccitttest::TBytes;
using ccitttest::TFaxImage;

// A raw PBM (P4): black as 1 bits, rows on whole bytes, as the fax encoders take them.
TFaxImage ParsePbm(const std::string& Bytes) {
  std::istringstream Header(Bytes);
  std::string Magic;
  std::int32_t Width = 0, Height = 0;
  Header >> Magic >> Width >> Height;
  TFaxImage Image;
  if (Magic != "P4" || Width < 1 || Height < 1) {
    ADD_FAILURE() << "not a raw PBM";
    return Image;
  }
  Image.Width = Width;
  std::size_t At = static_cast<std::size_t>(Header.tellg()) + 1;
  const std::size_t Bytes8 = ccitttest::RowBytes(Width);
  for (std::int32_t Y = 0; Y < Height && At + Bytes8 <= Bytes.size(); ++Y, At += Bytes8) {
    TBytes Row(Bytes.begin() + static_cast<std::ptrdiff_t>(At),
               Bytes.begin() + static_cast<std::ptrdiff_t>(At + Bytes8));
    if (Width % 8 != 0) Row.back() &= static_cast<std::uint8_t>(0xFF << (8 - Width % 8));
    Image.Rows.push_back(std::move(Row));
  }
  EXPECT_EQ(static_cast<std::int32_t>(Image.Rows.size()), Height) << "PBM cut short";
  return Image;
}

void WritePbm(const TFaxImage& Image, const std::string& Path) {
  std::ofstream Out(Path, std::ios::binary);
  Out << "P4\n" << Image.Width << " " << Image.Rows.size() << "\n";
  for (const TBytes& Row : Image.Rows)
    Out.write(reinterpret_cast<const char*>(Row.data()), static_cast<std::streamsize>(Row.size()));
}

// The first page of a TIFF as our reader sees it, black as 1 bits.
TFaxImage ReadOurs(const std::string& Path, bool& Aborted) {
  TFileStream File(platform::AnsiToWide(Path), fmOpenRead | fmShareDenyWrite);
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  std::unique_ptr<TIEMask> Mask;
  std::int32_t IfdCount = 0;
  TIEBitmap Bitmap;
  ReadTiffStream(&Bitmap, File, IfdCount, &Params, Progress, Mask, {});
  Aborted = Aborting;
  TFaxImage Image;
  Image.Width = Bitmap.GetWidth();
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    TBytes Row(ccitttest::RowBytes(Image.Width), 0);
    for (std::int32_t X = 0; X < Image.Width; ++X) {
      if (Bitmap.GetPixelAsBGR(X, Y).r == 0)
        Row[static_cast<std::size_t>(X) / 8] |= static_cast<std::uint8_t>(0x80 >> (X % 8));
    }
    Image.Rows.push_back(std::move(Row));
  }
  return Image;
}

void SaveOurs(const TFaxImage& Image, std::uint8_t Compression, std::int32_t FillOrder, const std::string& Path) {
  TIEBitmap Bitmap(Image.Width, static_cast<std::int32_t>(Image.Rows.size()), ie1g);
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const TBytes& Source = Image.Rows[static_cast<std::size_t>(Y)];
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::size_t I = 0; I < Source.size(); ++I) Row[I] = static_cast<std::uint8_t>(~Source[I]);
  }
  TIOParamsVals Params(nullptr);
  Params.BitsPerSample = 1;
  Params.SamplesPerPixel = 1;
  Params.TiffCompression = Compression;
  Params.TiffFillOrder = FillOrder;
  TFileStream File(platform::AnsiToWide(Path), fmCreate);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WriteTiffStream(File, false, &Bitmap, Params, Progress);
  EXPECT_FALSE(Aborting);
}

// Row L: a white and a black run of L pixels each, so that every code of
// both colours is written.
TFaxImage EveryRunLength() {
  TFaxImage Image;
  Image.Width = 5500;
  for (std::int32_t Length = 0; Length <= 2700; Length += Length < 200 ? 1 : 7) {
    Image.Rows.push_back(ccitttest::RowFromChanges(Image.Width, {Length, 2 * Length}));
  }
  return Image;
}

TEST(TiffFaxReference, CcittG3G4PagesWeWriteEqualLibtiffsReadingOfThem) {
  TScratchDirectory Scratch;
  // Two strips with runs past the longest run code, and every run length.
  const TFaxImage Images[] = {ccitttest::RandomFaxImage(2900, 3000, 77), EveryRunLength()};
  for (std::size_t Index = 0; Index < std::size(Images); ++Index) {
    const TFaxImage& Image = Images[Index];
    for (const std::uint8_t Compression : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}, std::uint8_t{4}}) {
      for (const std::int32_t FillOrder : {1, 2}) {
        SCOPED_TRACE("image " + std::to_string(Index) + " compression " + std::to_string(Compression) + " fill order " +
                     std::to_string(FillOrder));
        const std::string Path =
            Scratch.File("ours" + std::to_string(Compression) + std::to_string(FillOrder) + ".tif");
        SaveOurs(Image, Compression, FillOrder, Path);
        bool Aborted = true;
        EXPECT_EQ(ccitttest::FirstDifferentRow(ReadOurs(Path, Aborted), Image), -1);
        EXPECT_FALSE(Aborted);
        EXPECT_EQ(ccitttest::FirstDifferentRow(ParsePbm(RunReferenceTool("tifftopnm " + ShellQuoted(Path))), Image),
                  -1);
      }
    }
  }
}

TEST(TiffFaxReference, FaxPagesThatLibtiffWritesReadWithTheSourcePixels) {
  TScratchDirectory Scratch;
  const std::string Random = Scratch.File("random.tif"), RandomBlackIsZero = Scratch.File("random-minisblack.tif");
  WritePbm(ccitttest::RandomFaxImage(1800, 400, 5), Scratch.File("random.pbm"));
  RunReferenceTool("pnmtotiff -miniswhite -none " + ShellQuoted(Scratch.File("random.pbm")) + " > " +
                   ShellQuoted(Random));
  // On a black-is-zero page libtiff codes the 0 bits (black) as the white
  // runs of the fax code: every fax coding must show them black again.
  RunReferenceTool("pnmtotiff -minisblack -none " + ShellQuoted(Scratch.File("random.pbm")) + " > " +
                   ShellQuoted(RandomBlackIsZero));
  const std::string Sources[] = {Random, RandomBlackIsZero,
                                 std::string(STAMPORA_TESTDATA) + "/tiff-images/miniswhite-1c-1b.tiff"};
  // libtiff writes a one-dimensional row every few rows of 2-D data.
  const std::string Options[] = {
      "-c g3", "-c g3:2d", "-c g3:fill", "-c g3:2d:fill", "-c g4", "-c g3:2d -f lsb2msb", "-c g4 -f lsb2msb -r 7"};
  for (const std::string& Source : Sources) {
    bool Aborted = true;
    const TFaxImage Expected = ReadOurs(Source, Aborted);
    ASSERT_FALSE(Aborted);
    ASSERT_EQ(ccitttest::FirstDifferentRow(ParsePbm(RunReferenceTool("tifftopnm " + ShellQuoted(Source))), Expected),
              -1);
    for (const std::string& Option : Options) {
      SCOPED_TRACE(Source + " " + Option);
      const std::string Fax = Scratch.File("fax.tif");
      RunReferenceTool("tiffcp " + Option + " " + ShellQuoted(Source) + " " + ShellQuoted(Fax));
      EXPECT_EQ(ccitttest::FirstDifferentRow(ReadOurs(Fax, Aborted), Expected), -1);
      EXPECT_FALSE(Aborted);
    }
  }
}

TEST(TiffFaxReference, RawGroup3DataDecodesAsG3topbmDoes) {
  TScratchDirectory Scratch;
  // netpbm's encoder: EOL codes before every row, six at the end.
  const std::string Ours = Scratch.File("random.pbm");
  const TFaxImage Random = ccitttest::RandomFaxImage(1728, 300, 8);
  WritePbm(Random, Ours);
  const std::string Libtiffs = std::string(STAMPORA_TESTDATA) + "/tiff-images/miniswhite-1c-1b.g3";
  const std::vector<std::uint8_t> LibtiffsBytes = ReadWholeFile(Libtiffs);
  const std::string Streams[] = {RunReferenceTool("pbmtog3 " + ShellQuoted(Ours)),
                                 std::string(LibtiffsBytes.begin(), LibtiffsBytes.end())};
  const TFaxImage Expected[] = {Random, ParsePbm(RunReferenceTool("g3topbm " + ShellQuoted(Libtiffs)))};
  for (std::size_t Index = 0; Index < std::size(Streams); ++Index) {
    const TBytes Data(Streams[Index].begin(), Streams[Index].end());
    const TFaxImage Decoded = ccitttest::DecodeFax(Data, ccitttest::TFaxCoder::G3OneD, 1, 1728,
                                                   static_cast<std::int32_t>(Expected[Index].Rows.size()));
    EXPECT_EQ(ccitttest::FirstDifferentRow(Decoded, Expected[Index]), -1) << Index;
  }
}

}  // namespace
