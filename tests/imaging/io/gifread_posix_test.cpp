// GIF files read through our reader against netpbm's giftopnm, frame by
// frame: giflib's pictures and Pillow's GIFs; our own GIFs read back by
// giftopnm; TIFF LZW pages that we write, read back by tiff2rgba.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "giffilt.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "imaging/netpbmread.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "requiredtestdata.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& Text) { return "'" + Text + "'"; }

// Frame Index of the file through our reader (no composition); Aborted tells the outcome.
bool ReadFrame(const std::vector<std::uint8_t>& Bytes, std::int32_t Index, TIEBitmap& Bitmap, std::int32_t& Count) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIOParamsVals Params(nullptr);
  Params.SetImageIndex(Index);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  std::unique_ptr<TIEMask> Mask;
  ReadGifStream(Stream, Bitmap, Count, Params, Progress, false, Mask, true);
  return !Aborting;
}

// The number of pixels that differ from giftopnm's picture of frame Index.
std::int64_t DifferencesFromGiftopnm(const std::string& Path, std::int32_t Index, TIEBitmap& Ours) {
  const std::string Output =
      RunReferenceTool("giftopnm -image=" + std::to_string(Index + 1) + " " + Quoted(Path) + " | ppmtoppm");
  TIEBitmap Reference;
  if (!ReadNetpbm(Output, Reference)) return -1;
  EXPECT_EQ(Reference.GetWidth(), Ours.GetWidth());
  EXPECT_EQ(Reference.GetHeight(), Ours.GetHeight());
  if (Reference.GetWidth() != Ours.GetWidth() || Reference.GetHeight() != Ours.GetHeight()) return -1;
  std::int64_t Differences = 0;
  for (std::int32_t Y = 0; Y < Ours.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Ours.GetWidth(); ++X) {
      if (!(Ours.GetPixelAsBGR(X, Y) == Reference.GetPixelBGR(X, Y))) ++Differences;
    }
  }
  return Differences;
}

std::vector<fs::path> GifFiles(const std::string& Set) {
  std::vector<fs::path> Files;
  const fs::path Folder = fs::path(STAMPORA_TESTDATA) / Set;
  EXPECT_TRUE(TestDataPresent(Set));
  if (!fs::exists(Folder)) return Files;
  for (const fs::directory_entry& Entry : fs::directory_iterator(Folder)) {
    if (Entry.path().extension() == ".gif") Files.push_back(Entry.path());
  }
  return Files;
}

TEST(GifReadPosix, EveryFrameOfThePublicTestImagesMatchesGiftopnm) {
  // Frames that giftopnm reads and our reader refuses as damaged: image data
  // of a code size above 9 (issue_2811.gif), and image data whose codes go
  // on after the code table is full without a clear code (iss634.gif). Our
  // decoder wants a clear code there and stops at any other code, as at any
  // bad code; giftopnm decodes on with the full table.
  const std::map<std::string, std::set<std::int32_t>> RefusedFrames{{"issue_2811.gif", {0}},
                                                                    {"iss634.gif", {0, 7, 12, 13, 15, 33, 36, 37}}};
  ASSERT_TRUE(ReferenceToolPresent("giftopnm"));
  std::int32_t Compared = 0;
  for (const std::string Set : {"gif-pics", "pillow-images"}) {
    for (const fs::path& File : GifFiles(Set)) {
      const std::string Path = File.string();
      SCOPED_TRACE(Path);
      const std::vector<std::uint8_t> Bytes = ReadWholeFile(Path);
      // Files that giftopnm itself refuses are left out.
      if (std::system(("giftopnm -image=all " + Quoted(Path) + " >/dev/null 2>&1").c_str()) != 0) continue;
      const auto Refused = RefusedFrames.find(File.filename().string());
      const std::int32_t Count = GetGifFrameCountOfFile(platform::AnsiToWide(Path));
      EXPECT_GE(Count, 1);
      for (std::int32_t Index = 0; Index < Count; ++Index) {
        SCOPED_TRACE(Index);
        TIEBitmap Ours;
        std::int32_t Walked = 0;
        const bool Read = ReadFrame(Bytes, Index, Ours, Walked);
        if (Refused != RefusedFrames.end() && Refused->second.contains(Index)) {
          EXPECT_FALSE(Read);
          continue;
        }
        ASSERT_TRUE(Read);
        EXPECT_EQ(Walked, Count);
        EXPECT_EQ(DifferencesFromGiftopnm(Path, Index, Ours), 0);
        ++Compared;
      }
    }
  }
  EXPECT_GE(Compared, 50);
}

TEST(GifReadPosix, OurGifsReadBackInGiftopnmWithThePaletteWeWrote) {
  TScratchDirectory Scratch;
  for (const std::int32_t Bits : {1, 4, 8}) {
    for (const bool Interlaced : {false, true}) {
      SCOPED_TRACE(std::to_string(Bits) + (Interlaced ? " interlaced" : ""));
      auto Io = std::make_unique<TImagingIO>(nullptr);
      TIEBitmap& Source = *Io->WorkingBitmap();
      Source.AllocatePixels(53, 41, ie24RGB);
      for (std::int32_t Y = 0; Y < 41; ++Y) {
        for (std::int32_t X = 0; X < 53; ++X) {
          Source.SetPixelBGR(X, Y,
                             Bits == 1 ? (((X / 3 + Y) & 1) != 0 ? TIEColorBGR{255, 255, 255} : TIEColorBGR{})
                                       : TIEColorBGR{static_cast<std::uint8_t>(X * 4), static_cast<std::uint8_t>(Y * 6),
                                                     static_cast<std::uint8_t>((X + Y) * 2)});
        }
      }
      Io->Params().BitsPerSample = Bits;
      Io->Params().GifInterlaced = Interlaced;
      const std::string Path = Scratch.File("ours.gif");
      Io->SaveImageFile(platform::AnsiToWide(Path));
      ASSERT_FALSE(Io->Aborting());
      const std::vector<std::uint8_t> Bytes = ReadWholeFile(Path);
      TIEBitmap Ours;
      std::int32_t Count = 0;
      ASSERT_TRUE(ReadFrame(Bytes, 0, Ours, Count));
      EXPECT_EQ(Count, 1);
      EXPECT_EQ(DifferencesFromGiftopnm(Path, 0, Ours), 0);
      if (Bits == 1) {
        // Two colours: nothing is lost.
        for (std::int32_t X = 0; X < 53; ++X) EXPECT_EQ(Ours.GetPixelAsBGR(X, 7), Source.GetPixelBGR(X, 7));
      }
    }
  }
}

TEST(GifReadPosix, TiffLzwPagesWeWriteReadBackInTiff2rgba) {
  TScratchDirectory Scratch;
  TImagingIO Io(nullptr);
  TIEBitmap& Source = *Io.WorkingBitmap();
  Source.AllocatePixels(301, 97, ie24RGB);
  for (std::int32_t Y = 0; Y < 97; ++Y) {
    for (std::int32_t X = 0; X < 301; ++X) {
      Source.SetPixelBGR(X, Y,
                         TIEColorBGR{static_cast<std::uint8_t>(X * 7 ^ Y), static_cast<std::uint8_t>(Y * 3),
                                     static_cast<std::uint8_t>((X / 5) * 11)});
    }
  }
  Io.Params().TiffCompression = 5;
  const std::string Path = Scratch.File("lzw.tif");
  Io.SaveImageFile(platform::AnsiToWide(Path));
  ASSERT_FALSE(Io.Aborting());
  const std::string Converted = Scratch.File("rgba.tif");
  RunReferenceTool("tiff2rgba -c none -n " + Quoted(Path) + " " + Quoted(Converted));
  TIEBitmap Reference;
  ASSERT_TRUE(ReadNetpbm(RunReferenceTool("convert " + Quoted(Converted) + " ppm:-"), Reference));
  EXPECT_NE(RunReferenceTool("tiffinfo " + Quoted(Path)).find("LZW"), std::string::npos);
  for (std::int32_t Y = 0; Y < 97; ++Y) {
    for (std::int32_t X = 0; X < 301; ++X)
      ASSERT_EQ(Reference.GetPixelBGR(X, Y), Source.GetPixelBGR(X, Y)) << X << "," << Y;
  }
  // And through our own reader.
  TImagingIO Back(nullptr);
  Back.LoadImageFile(platform::AnsiToWide(Path));
  ASSERT_FALSE(Back.Aborting());
  EXPECT_EQ(Back.WorkingBitmap()->GetPixelBGR(300, 96), Source.GetPixelBGR(300, 96));
  EXPECT_EQ(Back.WorkingBitmap()->GetPixelBGR(17, 40), Source.GetPixelBGR(17, 40));
}

}  // namespace
