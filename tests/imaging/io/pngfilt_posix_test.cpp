// The PNG codec against libpng's own test images and the netpbm tools:
// every picture of the PNG suite reads as pngtopam reads it, and every kind
// of file we write passes pngcheck and reads back in pngtopam and in our
// reader as it was written.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "icofilt.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "imaging/bitmappixels.h"
#include "imaging/netpbmread.h"
#include "ioparams.h"
#include "platform.h"
#include "pngfilt.h"
#include "pngpam.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

namespace fs = std::filesystem;

struct TPngRead {
  TIEBitmap Bitmap;
  TIOParamsVals Params{nullptr};
  TIEAbortFlag Aborting = false;

  explicit TPngRead(const std::string& Path, bool Native = false) {
    Params.NativePixelFormat = Native;
    TIEWideFileStream File(platform::AnsiToWide(Path), fmOpenRead | fmShareDenyWrite);
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    ReadPngStream(File, Bitmap, Params, Progress, false);
  }
};

TPamPicture ReferencePicture(const std::string& Path) {
  TPamPicture Pam;
  ReadPam(RunReferenceTool("pngtopam -alphapam " + ShellQuoted(Path)), Pam);
  return Pam;
}

// Pixels whose alpha differs from ImageMagick's alpha channel of the file.
std::int64_t AlphaDifferencesFromImageMagick(TIEBitmap& Ours, const std::string& Path) {
  TIEBitmap Alpha;
  if (!ReadNetpbm(RunReferenceTool("convert " + ShellQuoted(Path) + " -alpha extract -depth 8 pgm:-"), Alpha)) {
    return -1;
  }
  std::int64_t Differences = 0;
  for (std::int32_t Y = 0; Y < Ours.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Ours.GetWidth(); ++X) Differences += Ours.GetAlphaAt(X, Y) != Alpha.GetPixel8(X, Y);
  }
  return Differences;
}

TEST(PngSuitePosix, EveryPictureReadsAsPngtopamReadsIt) {
  const fs::path Suite = fs::path(STAMPORA_TESTDATA) / "pngsuite";
  ASSERT_TRUE(fs::exists(Suite)) << "scripts/fetch-test-data brings the PNG suite";
  std::int32_t Compared = 0;
  for (const fs::path& Folder : {Suite, Suite / "interlaced"}) {
    for (const fs::directory_entry& Entry : fs::directory_iterator(Folder)) {
      if (Entry.path().extension() != ".png") continue;
      const std::string Path = Entry.path().string();
      TPngRead Read(Path);
      ASSERT_FALSE(Read.Aborting) << Path;
      const TPamPicture Reference = ReferencePicture(Path);
      const TPamDifferences Differences = CompareWithPam(Read.Bitmap, Reference);
      EXPECT_EQ(Differences.Colors, 0) << Path;
      if (Read.Params.BitsPerSample == 1) {
        // A tRNS chunk of a 1-bit image gives no alpha channel: the
        // transparency of deeper images only is expanded.
        EXPECT_FALSE(Read.Bitmap.HasAlpha()) << Path;
      } else if (Read.Params.SamplesPerPixel == 3 && Read.Bitmap.HasAlpha()) {
        // pngtopam leaves the tRNS colour of an RGB image opaque; libpng and
        // ImageMagick make it transparent, as the PNG format has it.
        EXPECT_EQ(AlphaDifferencesFromImageMagick(Read.Bitmap, Path), 0) << Path;
      } else {
        EXPECT_EQ(Differences.Alphas, 0) << Path;
      }
      ++Compared;
    }
  }
  EXPECT_GE(Compared, 50);
}

// What one of our writes is given.
struct TWriteCase {
  const char* What;
  TIEBitmapPixelFormat Format;
  std::int32_t SamplesPerPixel;
  std::int32_t BitsPerSample;
  bool WithAlpha;
};

// A picture of the case's format: a gradient of few colours (a palette holds
// them all), grey for grey formats, with alpha 0 on its left quarter.
void PaintSourcePicture(const TWriteCase& Case, TIEBitmap& Picture) {
  Picture.AllocatePixels(37, 23, Case.Format);
  FillDistinctPixels(Picture, 5);
  if (Case.Format == ie24RGB && Case.SamplesPerPixel == 1) {
    // At most 8 x 4 x 4 colours, so that the palette is exact.
    for (std::int32_t Y = 0; Y < Picture.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Picture.GetWidth(); ++X) {
        Picture.SetPixelBGR(X, Y,
                            TIEColorBGR{static_cast<std::uint8_t>(Y % 4 * 80), static_cast<std::uint8_t>(X % 4 * 60),
                                        static_cast<std::uint8_t>((X + Y) % 8 * 30)});
      }
    }
  }
  if (Case.WithAlpha) {
    for (std::int32_t Y = 0; Y < Picture.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Picture.GetWidth(); ++X) Picture.SetAlphaAt(X, Y, X < 9 ? 0 : 255);
    }
  }
}

TEST(PngWritePosix, OurFilesPassPngcheckAndReadBackInPngtopamAndInOurReader) {
  const TWriteCase Cases[] = {
      {"1-bit", ie1g, 1, 1, false},
      {"palette", ie24RGB, 1, 8, false},
      {"palette with transparency", ie24RGB, 1, 8, true},
      {"grey", ie8g, 1, 8, false},
      {"16-bit grey", ieGray16, 1, 16, false},
      {"RGB", ie24RGB, 3, 8, false},
      {"RGB with alpha", ie24RGB, 3, 8, true},
      {"RGB48", ieRGB48, 3, 8, false},
      {"RGB48 with alpha", ieRGB48, 3, 8, true},
  };
  TScratchDirectory Scratch;
  for (const TWriteCase& Case : Cases) {
    for (const bool Interlaced : {false, true}) {
      const std::string What = std::string(Case.What) + (Interlaced ? ", interlaced" : "");
      TIEBitmap Source;
      PaintSourcePicture(Case, Source);
      const std::string Path = Scratch.File("out.png");
      {
        TIOParamsVals Params(nullptr);
        Params.SamplesPerPixel = Case.SamplesPerPixel;
        Params.BitsPerSample = Case.BitsPerSample;
        Params.PngInterlaced = Interlaced;
        TIEWideFileStream File(platform::AnsiToWide(Path), fmCreate);
        TIEAbortFlag Aborting = false;
        TCodecProgress Progress;
        Progress.Aborting = &Aborting;
        WritePngStreamWithAlpha(File, Source, Params, Progress);
        ASSERT_FALSE(Aborting) << What;
      }
      RunReferenceTool("pngcheck -q " + ShellQuoted(Path));
      const TPamPicture Reference = ReferencePicture(Path);
      ASSERT_EQ(Reference.Width, Source.GetWidth()) << What;
      const bool Wide = Case.Format == ieRGB48 || Case.Format == ieGray16;
      EXPECT_EQ(Reference.MaxValue, Wide ? 65535 : Case.Format == ie1g ? 1 : 255) << What;
      std::int64_t Differences = 0;
      for (std::int32_t Y = 0; Y < Source.GetHeight(); ++Y) {
        for (std::int32_t X = 0; X < Source.GetWidth(); ++X) {
          const std::uint8_t Alpha = Case.WithAlpha ? Source.GetAlphaAt(X, Y) : 255;
          if (Reference.Alpha(X, Y) != Alpha) ++Differences;
          // Transparent pixels of a palette image all take the background.
          if (Alpha == 0 && Case.SamplesPerPixel == 1) continue;
          if (Case.Format == ieRGB48) {
            const TIEColorRGB48 Pixel = Source.GetPixelBGR48(X, Y);
            const std::size_t At = (static_cast<std::size_t>(Y) * Reference.Width + X) * Reference.Depth;
            if (Reference.Samples[At] != Pixel.r || Reference.Samples[At + 1] != Pixel.g ||
                Reference.Samples[At + 2] != Pixel.b) {
              ++Differences;
            }
          } else if (Case.Format == ieGray16) {
            const std::size_t At = (static_cast<std::size_t>(Y) * Reference.Width + X) * Reference.Depth;
            if (Reference.Samples[At] != Source.GetPixel16(X, Y)) ++Differences;
          } else if (Reference.Color(X, Y) != Source.GetPixelAsBGR(X, Y)) {
            ++Differences;
          }
        }
      }
      EXPECT_EQ(Differences, 0) << What;

      // Our reader: 16-bit samples in their own format where it has one, else
      // cut to their high byte.
      TPngRead Back(Path, Case.Format == ieGray16);
      ASSERT_FALSE(Back.Aborting) << What;
      EXPECT_EQ(Back.Params.PngInterlaced, Interlaced) << What;
      EXPECT_EQ(Back.Bitmap.HasAlpha(), Case.WithAlpha) << What;
      EXPECT_EQ(Back.Bitmap.GetPixelFormat(), Case.Format == ie1g || Case.Format == ieGray16 ? Case.Format : ie24RGB)
          << What;
      const TPamDifferences Ours = CompareWithPam(Back.Bitmap, Reference);
      EXPECT_EQ(Ours.Colors, 0) << What;
      EXPECT_EQ(Ours.Alphas, 0) << What;
      if (Case.Format == ieGray16) {
        for (std::int32_t Y = 0; Y < Source.GetHeight(); ++Y) {
          for (std::int32_t X = 0; X < Source.GetWidth(); ++X) {
            ASSERT_EQ(Back.Bitmap.GetPixel16(X, Y), Source.GetPixel16(X, Y)) << What;
          }
        }
      }
    }
  }
}

TEST(PngIconPosix, AnImageMagickIconOfOnePngCodedImageReadsAsImageMagickReadsIt) {
  TScratchDirectory Scratch;
  const std::string Icon = Scratch.File("icon.ico");
  // A 256-pixel entry, which ImageMagick codes as PNG.
  RunReferenceTool("convert " + ShellQuoted(platform::WideToAnsi(TestDataPath("pngsuite", "basn6a08.png"))) +
                   " -define icon:auto-resize=256 " + ShellQuoted(Icon));
  const std::vector<std::uint8_t> Bytes = ReadWholeFile(Icon);
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  std::unique_ptr<TIEMask> Mask;
  ReadIcoStream(Stream, Bitmap, Params, false, Progress, Mask, false);
  ASSERT_FALSE(Aborting);
  ASSERT_TRUE(Mask);
  Bitmap.GetAlphaBitmap()->CopyPlaneFromMask(Mask.get());
  TPamPicture Reference;
  ASSERT_TRUE(ReadPam(RunReferenceTool("convert " + ShellQuoted(Icon) + " pam:-"), Reference));
  const TPamDifferences Differences = CompareWithPam(Bitmap, Reference);
  EXPECT_EQ(Differences.Colors, 0);
  EXPECT_EQ(Differences.Alphas, 0);
}

}  // namespace
