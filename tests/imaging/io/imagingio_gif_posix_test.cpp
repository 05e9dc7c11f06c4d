// Animated GIFs of the public test sets composed frame by frame through the
// I/O component's GIF loader, against ImageMagick's coalesced frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "gifblend.h"
#include "giffilt.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "imaging/netpbmread.h"
#include "imagingio.h"
#include "ioparams.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "requiredtestdata.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t RestoreToPrevious = 3;

std::string SingleQuoted(const std::string& Text) { return "'" + Text + "'"; }

// The disposal of every frame, read without decoding.
std::vector<std::uint8_t> FrameDisposals(const std::vector<std::uint8_t>& Bytes) {
  std::vector<std::uint8_t> Disposals;
  std::int32_t Count = 1;
  for (std::int32_t Index = 0; Index < Count; ++Index) {
    TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    TIOParamsVals Params(nullptr);
    Params.SetImageIndex(Index);
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    TIEBitmap Unused;
    std::unique_ptr<TIEMask> Mask;
    ReadGifStream(Stream, Unused, Count, Params, Progress, true, Mask, true);
    if (Aborting) return {};
    Disposals.push_back(Params.GifDisposal);
  }
  return Disposals;
}

// Pixels where the two pictures differ: in alpha (transparent or not), or in
// colour where both are opaque.
std::int64_t DifferencesFromCoalesced(TIEBitmap& Ours, TIEBitmap& Colors, TIEBitmap& Alpha) {
  EXPECT_EQ(Ours.GetWidth(), Colors.GetWidth());
  EXPECT_EQ(Ours.GetHeight(), Colors.GetHeight());
  if (Ours.GetWidth() != Colors.GetWidth() || Ours.GetHeight() != Colors.GetHeight()) return -1;
  std::int64_t Differences = 0;
  for (std::int32_t Y = 0; Y < Ours.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Ours.GetWidth(); ++X) {
      const bool Opaque = Ours.GetAlphaAt(X, Y) != 0;
      if (Opaque != (Alpha.GetPixel8(X, Y) != 0)) {
        ++Differences;
      } else if (Opaque && !BlendedFrom(Ours.GetPixelAsBGR(X, Y), Colors.GetPixelBGR(X, Y))) {
        ++Differences;
      }
    }
  }
  return Differences;
}

TEST(GifFrameComposerPosix, AnimationsMatchImageMagicksCoalescedFrames) {
  // Refused by our reader, see gifread_posix_test.cpp.
  const std::set<std::string> RefusedFiles{"issue_2811.gif", "iss634.gif"};
  ASSERT_TRUE(ReferenceToolPresent("giftopnm"));
  TScratchDirectory Scratch;
  std::int32_t ComparedFiles = 0;
  for (const std::string Set : {"gif-pics", "pillow-images"}) {
    const fs::path Folder = fs::path(STAMPORA_TESTDATA) / Set;
    ASSERT_TRUE(TestDataPresent(Set));
    for (const fs::directory_entry& Entry : fs::directory_iterator(Folder)) {
      const std::string Path = Entry.path().string();
      if (Entry.path().extension() != ".gif" || RefusedFiles.contains(Entry.path().filename().string())) continue;
      SCOPED_TRACE(Path);
      const std::vector<std::uint8_t> Bytes = ReadWholeFile(Path);
      const std::vector<std::uint8_t> Disposals = FrameDisposals(Bytes);
      if (Disposals.size() < 2) continue;
      // Files that the reference tools refuse are left out.
      if (std::system(("giftopnm -image=all " + SingleQuoted(Path) + " >/dev/null 2>&1").c_str()) != 0) continue;
      // Without the file's comments, which would enter the picture headers.
      const std::string Colors = Scratch.File("colors-%d.ppm");
      const std::string Alpha = Scratch.File("alpha-%d.pgm");
      RunReferenceTool("convert " + SingleQuoted(Path) + " -coalesce -strip " + SingleQuoted(Colors));
      RunReferenceTool("convert " + SingleQuoted(Path) + " -coalesce -strip -alpha extract " + SingleQuoted(Alpha));
      for (std::int32_t Index = 0; Index < static_cast<std::int32_t>(Disposals.size()); ++Index) {
        SCOPED_TRACE(Index);
        TImagingIO IO(nullptr);
        IO.Params().SetImageIndex(Index);
        TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        EXPECT_EQ(IO.LoadGifStreamEx(Stream), static_cast<std::int32_t>(Disposals.size()));
        ASSERT_FALSE(IO.Aborting());
        const std::string Number = std::to_string(Index);
        TIEBitmap ReferenceColors;
        TIEBitmap ReferenceAlpha;
        ASSERT_TRUE(ReadNetpbmFile(platform::AnsiToWide(Scratch.File("colors-" + Number + ".ppm")), ReferenceColors));
        ASSERT_TRUE(ReadNetpbmFile(platform::AnsiToWide(Scratch.File("alpha-" + Number + ".pgm")), ReferenceAlpha));
        EXPECT_EQ(DifferencesFromCoalesced(*IO.WorkingBitmap(), ReferenceColors, ReferenceAlpha), 0);
        // ImageMagick puts back what lay below a frame that restores to the
        // previous picture; we leave such a frame in place, so the frames
        // after it differ.
        if (Disposals[static_cast<std::size_t>(Index)] == RestoreToPrevious) break;
      }
      ++ComparedFiles;
    }
  }
  EXPECT_GE(ComparedFiles, 10);
}

}  // namespace
