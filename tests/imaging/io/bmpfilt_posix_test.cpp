// The BMP codec against the reference decoders: the bmpsuite's good,
// questionable and bad files and the other public BMP files read like
// bmptopnm (or ImageMagick where bmptopnm cannot read a file), except where
// the codec's own rules differ, and what the codec writes reads back
// identically in bmptopnm.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bmpfixtures.h"
#include "iebitmap.h"
#include "iemask.h"
#include "imaging/netpbmread.h"
#include "ioparams.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

using namespace bmpfixtures;

enum TExpect : std::uint8_t {
  SameAsBmptopnm,
  SameAsImageMagick,
  // As bmptopnm reads the file of the same picture that neither reference misreads.
  SameAsTwin,
  // 16-bit channels are shifted to 8 bits where the references scale them: within 7 of their values.
  NearBmptopnm,
  // The same against ImageMagick, where bmptopnm reads 5-6-5 masks as 5-5-5.
  NearImageMagick,
  // Read in the file's palette format, as ImageMagick: run-length pixels that
  // the codes skip are palette entry 0 there (and black in true colour).
  NativeSameAsImageMagick,
  // The file reads without failure, but its pixels follow the codec's rules where the reference's differ.
  OwnRules,
  Fails,
};

struct TSuiteFile {
  const char* Name;
  TExpect Expect;
  const char* Twin = nullptr;
};

std::string PathOf(const std::string& Set, const std::string& Name) {
  return platform::WideToAnsi(TestDataPath(Set, Name));
}

// Our pixels as colours: set bits of a 1-bit image white.
TIEColorBGR ColorAt(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
  if (Bitmap.GetPixelFormat() == ie8p) return Bitmap.GetPaletteColor(Bitmap.GetRow(Y)[X]);
  if (Bitmap.GetPixelFormat() != ie1g) return Bitmap.GetPixelBGR(X, Y);
  const bool Set = (Bitmap.GetRow(Y)[X / 8] >> (7 - X % 8) & 1) != 0;
  return Set ? TIEColorBGR{255, 255, 255} : TIEColorBGR{0, 0, 0};
}

// The number of pixels that differ from the reference picture by more than Tolerance in a channel.
std::int32_t DifferingPixels(TIEBitmap& Ours, TIEBitmap& Reference, std::int32_t Tolerance = 0) {
  EXPECT_EQ(Ours.GetWidth(), Reference.GetWidth());
  EXPECT_EQ(Ours.GetHeight(), Reference.GetHeight());
  if (Ours.GetWidth() != Reference.GetWidth() || Ours.GetHeight() != Reference.GetHeight()) return -1;
  std::int32_t Count = 0;
  for (std::int32_t Y = 0; Y < Ours.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Ours.GetWidth(); ++X) {
      const TIEColorBGR Mine = ColorAt(Ours, X, Y);
      const TIEColorBGR Theirs = Reference.GetPixelBGR(X, Y);
      if (std::abs(Mine.b - Theirs.b) > Tolerance || std::abs(Mine.g - Theirs.g) > Tolerance ||
          std::abs(Mine.r - Theirs.r) > Tolerance) {
        ++Count;
      }
    }
  }
  return Count;
}

std::unique_ptr<TIEBitmap> ReferenceBmpPicture(const std::string& Path, TExpect Expect) {
  const std::string Command =
      Expect == SameAsImageMagick || Expect == NearImageMagick || Expect == NativeSameAsImageMagick
          ? "/usr/bin/convert " + ShellQuoted(Path) + " -depth 8 ppm:-"
          : "bmptopnm " + ShellQuoted(Path) + " | ppmtoppm";
  auto Picture = std::make_unique<TIEBitmap>();
  ReadNetpbm(RunReferenceTool(Command), *Picture);
  return Picture;
}

void CheckFile(const std::string& Set, const std::string& Name, TExpect Expect, const char* Twin = nullptr) {
  SCOPED_TRACE(Name);
  const std::string Path = PathOf(Set, Name);
  TBmpRead Read;
  Read.Params.NativePixelFormat = Expect == NativeSameAsImageMagick;
  const bool Done = Read.Read(ReadWholeFile(Path));
  if (Expect == Fails) {
    EXPECT_FALSE(Done);
    return;
  }
  ASSERT_TRUE(Done);
  if (Expect == OwnRules) {
    EXPECT_GT(Read.Bitmap.GetWidth(), 0);
    return;
  }
  const std::string ReferencePath = Twin != nullptr ? PathOf(Set, Twin) : Path;
  EXPECT_EQ(DifferingPixels(Read.Bitmap, *ReferenceBmpPicture(ReferencePath, Expect),
                            Expect == NearBmptopnm || Expect == NearImageMagick ? 7 : 0),
            0);
}

TEST(BmpSuite, GoodFilesReadLikeTheReference) {
  const TSuiteFile Files[] = {
      {"pal1.bmp", SameAsBmptopnm},
      {"pal1wb.bmp", SameAsBmptopnm},
      // A two-colour palette other than black and white reads as black and white.
      {"pal1bg.bmp", OwnRules},
      {"pal4.bmp", SameAsBmptopnm},
      {"pal4rle.bmp", SameAsBmptopnm},
      {"pal8-0.bmp", SameAsBmptopnm},
      {"pal8.bmp", SameAsBmptopnm},
      {"pal8nonsquare.bmp", SameAsBmptopnm},
      {"pal8os2.bmp", SameAsBmptopnm},
      {"pal8rle.bmp", SameAsBmptopnm},
      {"pal8topdown.bmp", SameAsBmptopnm},
      {"pal8v4.bmp", SameAsBmptopnm},
      {"pal8v5.bmp", SameAsBmptopnm},
      {"pal8w124.bmp", SameAsBmptopnm},
      {"pal8w125.bmp", SameAsBmptopnm},
      {"pal8w126.bmp", SameAsBmptopnm},
      {"rgb16-565.bmp", NearImageMagick},
      // The masks stand in front of the palette here; the codec reads them behind it.
      {"rgb16-565pal.bmp", OwnRules},
      {"rgb16.bmp", NearBmptopnm},
      {"rgb24.bmp", SameAsBmptopnm},
      {"rgb24pal.bmp", SameAsBmptopnm},
      {"rgb32.bmp", SameAsBmptopnm},
      // 32-bit pixels are always blue, green, red and a fourth byte, whatever the masks say.
      {"rgb32bf.bmp", OwnRules},
  };
  for (const TSuiteFile& File : Files)
    CheckFile("pillow-images", std::string("bmp/g/") + File.Name, File.Expect, File.Twin);
}

TEST(BmpSuite, QuestionableFilesReadLikeTheReferenceOrByTheCodecsRules) {
  const TSuiteFile Files[] = {
      // One palette entry: the bits read as black and white.
      {"pal1p1.bmp", OwnRules},
      // Two bits per pixel are not decoded.
      {"pal2.bmp", OwnRules},
      {"pal4rletrns.bmp", NativeSameAsImageMagick},
      {"pal8rletrns.bmp", NativeSameAsImageMagick},
      {"pal8offs.bmp", SameAsBmptopnm},
      // bmptopnm refuses these and ImageMagick takes 3-byte palette entries in OS/2 2.x headers.
      {"pal8os2sp.bmp", SameAsTwin, "bmp/g/pal8os2.bmp"},
      {"pal8os2v2-16.bmp", SameAsTwin, "bmp/g/pal8.bmp"},
      {"pal8os2v2.bmp", SameAsTwin, "bmp/g/pal8.bmp"},
      // A colour count above 256 stands for a full palette, and the pixel offset passes the rest.
      {"pal8oversizepal.bmp", SameAsTwin, "bmp/g/pal8.bmp"},
      // Masks of other widths than 5, 5, 5 or 5, 6, 5 are shifted, not scaled.
      {"rgb16-231.bmp", OwnRules},
      {"rgba16-4444.bmp", OwnRules},
      // Embedded JPEG and PNG data are not decoded.
      {"rgb24jpeg.bmp", OwnRules},
      {"rgb24png.bmp", OwnRules},
      {"rgb24largepal.bmp", SameAsBmptopnm},
      {"rgb24lprof.bmp", SameAsBmptopnm},
      {"rgb24prof.bmp", SameAsBmptopnm},
      {"rgb32-111110.bmp", OwnRules},
      {"rgb32bf-xbgr.bmp", OwnRules},
      {"rgb32fakealpha.bmp", SameAsBmptopnm},
      {"rgba32.bmp", OwnRules},
      {"rgba32abf.bmp", OwnRules},
  };
  for (const TSuiteFile& File : Files)
    CheckFile("pillow-images", std::string("bmp/q/") + File.Name, File.Expect, File.Twin);
}

TEST(BmpSuite, BadFilesFailOrReadWithoutHarm) {
  const TSuiteFile Files[] = {
      // Depths the codec does not decode leave a black image, without failure.
      {"badbitcount.bmp", OwnRules},
      // Fields that the codec does not use.
      {"badbitssize.bmp", SameAsBmptopnm},
      {"baddens1.bmp", OwnRules},
      {"baddens2.bmp", OwnRules},
      {"badfilesize.bmp", SameAsBmptopnm},
      {"badplanes.bmp", SameAsTwin, "bmp/g/pal1.bmp"},
      // A header of 66 bytes: its first 64 are read and the rest skipped.
      {"badheadersize.bmp", SameAsTwin, "bmp/g/pal1.bmp"},
      // A colour count above 256 stands for a full palette.
      {"badpalettesize.bmp", OwnRules},
      // Runs past the row's end pile up on its last pixel.
      {"badrle.bmp", OwnRules},
      {"badwidth.bmp", Fails},
      // Indexes beyond the palette show its last entry.
      {"pal8badindex.bmp", OwnRules},
      {"reallybig.bmp", Fails},
      {"rletopdown.bmp", NativeSameAsImageMagick},
      {"shortfile.bmp", Fails},
  };
  for (const TSuiteFile& File : Files)
    CheckFile("pillow-images", std::string("bmp/b/") + File.Name, File.Expect, File.Twin);
}

TEST(BmpSuite, OtherPublicFilesReadLikeTheReference) {
  // Run-length codes that overflow their rows, which both references refuse.
  CheckFile("imagemagick-images", "input.bmp", OwnRules);
  CheckFile("pillow-images", "hopper.bmp", SameAsBmptopnm);
  CheckFile("pillow-images", "hopper_emboss.bmp", SameAsBmptopnm);
  CheckFile("pillow-images", "hopper_rle8.bmp", SameAsBmptopnm);
  CheckFile("pillow-images", "hopper_rle8_greyscale.bmp", SameAsBmptopnm);
  CheckFile("pillow-images", "hopper_rle8_row_overflow.bmp", OwnRules);
  // Pixel offsets that point into the palette, which the codec follows.
  CheckFile("pillow-images", "pal8_offset.bmp", OwnRules);
  CheckFile("pillow-images", "mmap_error.bmp", OwnRules);
  CheckFile("pillow-images", "rgb32bf-abgr.bmp", OwnRules);
  CheckFile("pillow-images", "rgb32bf-rgba.bmp", OwnRules);
  // A size beyond the limits and a pixel offset far beyond the file.
  CheckFile("pillow-images", "l2rgb_read.bmp", Fails);
}

// A picture of many colours with an alpha channel.
std::unique_ptr<TIEBitmap> Gradient(std::int32_t Width, std::int32_t Height) {
  auto Picture = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  TIEBitmap& Bitmap = *Picture;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      Bitmap.SetPixelBGR(X, Y,
                         {static_cast<std::uint8_t>(X * 255 / Width), static_cast<std::uint8_t>(Y * 255 / Height),
                          static_cast<std::uint8_t>((X + Y) % 7 * 30)});
      Bitmap.SetAlphaAt(X, Y, static_cast<std::uint8_t>(X + Y));
    }
  }
  return Picture;
}

TEST(BmpWriteReference, EveryWrittenFormReadsTheSameInBmptopnm) {
  const TScratchDirectory Scratch;
  struct TCase {
    std::int32_t BitsPerSample, SamplesPerPixel;
    std::uint8_t Version, Compression;
    bool Alpha;
  };
  for (const TCase& Case :
       {TCase{1, 1, 1, 0, false}, TCase{1, 1, 2, 0, false}, TCase{4, 1, 1, 0, false}, TCase{4, 1, 1, 1, false},
        TCase{4, 1, 2, 1, false}, TCase{8, 1, 1, 0, false}, TCase{8, 1, 1, 1, false}, TCase{8, 1, 2, 0, false},
        TCase{8, 3, 1, 0, false}, TCase{8, 3, 2, 0, false}, TCase{8, 3, 3, 0, false}, TCase{8, 3, 1, 0, true}}) {
    const std::string What = "bits " + std::to_string(Case.BitsPerSample) + "x" + std::to_string(Case.SamplesPerPixel) +
                             " version " + std::to_string(Case.Version) + " compression " +
                             std::to_string(Case.Compression) + (Case.Alpha ? " alpha" : "");
    SCOPED_TRACE(What);
    const std::unique_ptr<TIEBitmap> Owned = Gradient(41, 23);
    TIEBitmap& Source = *Owned;
    if (!Case.Alpha) Source.DropAlpha(false, 0);
    TIOParamsVals Params(nullptr);
    Params.BitsPerSample = Case.BitsPerSample;
    Params.SamplesPerPixel = Case.SamplesPerPixel;
    Params.BmpVersion = Case.Version;
    Params.BmpCompression = Case.Compression;
    const TBytes File = WriteBmp(Source, Params, true);
    ASSERT_FALSE(File.empty());
    const std::string Path = Scratch.File("written.bmp");
    {
      std::ofstream Out(Path, std::ios::binary);
      Out.write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
    }
    TBmpRead Ours;
    ASSERT_TRUE(Ours.Read(File));
    // Our reader shows 1-bit images in black and white; compare them through the palette written.
    if (Ours.Bitmap.GetPixelFormat() == ie1g) {
      TIEBitmap Colored(Ours.Bitmap.GetWidth(), Ours.Bitmap.GetHeight(), ie24RGB);
      for (std::int32_t Y = 0; Y < Colored.GetHeight(); ++Y) {
        for (std::int32_t X = 0; X < Colored.GetWidth(); ++X) {
          Colored.SetPixelBGR(X, Y, Params.ColorMap.at(ColorAt(Ours.Bitmap, X, Y).r != 0 ? 1 : 0));
        }
      }
      Ours.Bitmap.Assign(&Colored);
    }
    // bmptopnm does not read the 64-byte header, and ImageMagick reads palettes behind it
    // wrongly: written 64-byte headers are compared only where they have no palette.
    const std::unique_ptr<TIEBitmap> Reference =
        ReferenceBmpPicture(Path, Case.Version == 3 ? SameAsImageMagick : SameAsBmptopnm);
    EXPECT_EQ(DifferingPixels(Ours.Bitmap, *Reference), 0);
    // Without a palette to go through, the pixels are the source's own.
    if (Case.BitsPerSample == 8 && Case.SamplesPerPixel == 3) {
      EXPECT_EQ(DifferingPixels(Source, *Reference), 0);
    }
  }
}

}  // namespace
