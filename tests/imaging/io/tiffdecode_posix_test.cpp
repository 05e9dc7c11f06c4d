// Every page of every file of libtiff's test images, decoded through the TIFF
// reader, against the pixels that tiff2rgba gives for the same page. Pages
// of compressions the reader does not know must be refused instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iemask.h"
#include "imagingio.h"
#include "ioparams.h"
#include "referencetools_posix.h"
#include "stream.h"
#include "testdata.h"
#include "tiffilt.h"

namespace {

namespace fs = std::filesystem;

// TiffCompression code of the parameters of an unknown compression (11).
bool CoderMissing(std::int32_t Compression) { return Compression == 11; }
// Old-style JPEG (6) and JPEG (7) go through a JPEG decoder on both sides,
// whose upsampling may differ by a few levels.
bool IsJpeg(std::int32_t Compression) { return Compression == 6 || Compression == 7; }
// Old-style JPEG data without a JPEG header of its own, described only by
// the table offset tags (519 to 521), from which no header is built.
bool IsHeaderlessOldJpeg(const std::string& Name) {
  return Name == "ojpeg_single_strip_no_rowsperstrip.tiff" || Name == "ojpeg_zackthecat_subsamp22_single_strip.tiff";
}
// Fax pages whose coder wrote runs of length 0 (a horizontal mode of two
// empty runs at the start of row 234): libtiff keeps such runs as changing
// elements of the next row's reference; we find changing elements on the
// reference row's pixels, where empty runs leave none, so only the rows
// before that next row agree.
std::int32_t RowsAgreeingWithTiff2rgba(const std::string& Name, std::int32_t Height) {
  return Name == "testfax4.tiff" ? 235 : Height;
}

// Pages refused for what they hold beyond their coding: LZW codes in the
// pre-TIFF 6 bit order, which our decoder does not read, and 64-bit float
// samples, which no conversion takes.
bool IsRefusedLzwPage(const std::string& Name) {
  return Name == "quad-lzw-compat.tiff" || Name == "test_float64_predictor2_be_lzw.tif" ||
         Name == "test_float64_predictor2_le_lzw.tif";
}

struct TDecodedPage {
  TIEAbortFlag Aborted = false;
  std::int32_t Compression = 0;
  std::int32_t BitsPerSample = 0;
  TIEBitmap Bitmap;
};

void ReadPage(const std::string& Path, std::int32_t Page, TDecodedPage& Result) {
  TFileStream File(platform::AnsiToWide(Path), fmOpenRead | fmShareDenyWrite);
  TIOParamsVals Params(nullptr);
  Params.SetImageIndex(Page);
  TCodecProgress Progress;
  Progress.Aborting = &Result.Aborted;
  std::unique_ptr<TIEMask> Mask;
  std::int32_t IfdCount = 0;
  ReadTiffStream(&Result.Bitmap, File, IfdCount, &Params, Progress, Mask, {});
  Result.Compression = Params.TiffCompression;
  Result.BitsPerSample = Params.BitsPerSample;
}

std::int32_t PageCount(const std::string& Path) {
  TFileStream File(platform::AnsiToWide(Path), fmOpenRead | fmShareDenyWrite);
  return GetTiffImageCount(File);
}

std::vector<fs::path> TiffTestImages() {
  std::vector<fs::path> Files;
  for (const fs::directory_entry& Entry : fs::directory_iterator(fs::path(STAMPORA_TESTDATA) / "tiff-images")) {
    const std::string Extension = Entry.path().extension().string();
    if (Extension == ".tif" || Extension == ".tiff") Files.push_back(Entry.path());
  }
  std::sort(Files.begin(), Files.end());
  return Files;
}

TEST(TiffDecodePosix, EveryTestImageMatchesTiff2rgba) {
  const std::vector<fs::path> Files = TiffTestImages();
  ASSERT_FALSE(Files.empty());
  TScratchDirectory Scratch;
  std::int32_t Compared = 0;
  for (const fs::path& File : Files) {
    const std::string Path = File.string();
    const std::int32_t Pages = PageCount(Path);
    const std::string Converted = Scratch.File(File.stem().string() + ".rgb.tif");
    bool ConvertedAlready = false;
    for (std::int32_t Page = 0; Page < Pages; ++Page) {
      SCOPED_TRACE(File.filename().string() + " page " + std::to_string(Page));
      TDecodedPage Ours;
      ReadPage(Path, Page, Ours);
      if (CoderMissing(Ours.Compression) || IsHeaderlessOldJpeg(File.filename().string()) ||
          IsRefusedLzwPage(File.filename().string())) {
        EXPECT_TRUE(Ours.Aborted);
        continue;
      }
      EXPECT_FALSE(Ours.Aborted);
      if (Ours.Aborted) continue;
      if (!ConvertedAlready) {
        // tiff2rgba converts every page of the chain; -n leaves the alpha out.
        RunReferenceTool("tiff2rgba -c none -n " + ShellQuoted(Path) + " " + ShellQuoted(Converted));
        ConvertedAlready = true;
      }
      const std::int32_t Width = Ours.Bitmap.GetWidth(), Height = Ours.Bitmap.GetHeight();
      const std::string Reference =
          RunReferenceTool("convert " + ShellQuoted(Converted + "[" + std::to_string(Page) + "]") + " -depth 8 rgb:-");
      if (Reference.size() != 3u * static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height)) {
        ADD_FAILURE() << "size differs from tiff2rgba's";
        continue;
      }
      std::int32_t Largest = 0;
      std::int64_t Total = 0;
      for (std::int32_t Y = 0; Y < RowsAgreeingWithTiff2rgba(File.filename().string(), Height); ++Y) {
        for (std::int32_t X = 0; X < Width; ++X) {
          const TIEColorBGR Color = Ours.Bitmap.GetPixelAsBGR(X, Y);
          const auto* Expected = reinterpret_cast<const std::uint8_t*>(Reference.data()) + 3 * (Y * Width + X);
          const std::uint8_t Channels[3] = {Color.r, Color.g, Color.b};
          for (std::int32_t Channel = 0; Channel < 3; ++Channel) {
            const std::int32_t Difference = std::abs(Expected[Channel] - Channels[Channel]);
            Largest = std::max(Largest, Difference);
            Total += Difference;
          }
        }
      }
      if (IsJpeg(Ours.Compression)) {
        EXPECT_LE(Total, 3 * static_cast<std::int64_t>(Width) * Height) << "mean difference above 1";
        EXPECT_LE(Largest, 16);
      } else if (Ours.BitsPerSample == 16) {
        // tiff2rgba rounds 16-bit samples to 8 bits; we keep the high byte.
        EXPECT_LE(Largest, 1);
      } else {
        EXPECT_EQ(Largest, 0);
      }
      ++Compared;
    }
  }
  EXPECT_GT(Compared, 10);
}

}  // namespace
