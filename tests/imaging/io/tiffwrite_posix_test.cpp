// Pages we write, read by libtiff's own tools: tiff2rgba must give back the
// pixels we wrote, and tiffinfo must list our pages without a warning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "ioparams.h"
#include "referencetools_posix.h"
#include "tiffilt.h"
#include "tiffpages.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Channels are 0 to 255 but held as signed 32-bit, so the computed int32 values in the table below
// brace-initialise them without narrowing.
struct TRgba {
  std::int32_t R, G, B, A;
};

// The pattern factors depend on this size: X ends at 22 and Y at 16, so X * 10 + Y stops at 236
// and X * 2800 + Y at 61616, inside 8 and 16 bits. The odd width also leaves padding at the end of
// 1-bit and 4-bit rows: 23 pixels take 3 and 12 bytes. The thumbnail test spells the size out in
// its PNM header.
constexpr std::int32_t Width = 23;
constexpr std::int32_t Height = 17;

// Writes one page (or appends it to the file there) and answers the page count.
std::int32_t WriteTiffFile(const std::string& Path, TIEBitmap& Bitmap, TIOParamsVals& Params, bool Append = false) {
  TMemoryStream Stream;
  if (Append) {
    const TBytes Existing = ReadWholeFile(Path);
    Stream.WriteBuffer(Existing.data(), static_cast<std::int32_t>(Existing.size()));
    // Writing the old file left the position at its end; the append is handed the stream at the
    // start of the file.
    Stream.SetPosition(0);
  }
  TIEAbortFlag Aborted = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborted;
  const std::int32_t Pages = WriteTiffStream(Stream, Append, &Bitmap, Params, Progress);
  EXPECT_FALSE(Aborted);
  // Opening without an append mode truncates, so the stream's bytes replace the whole file. The
  // temporary closes at the end of this statement, so a tool run afterwards sees all of it.
  std::ofstream(Path, std::ios::binary).write(static_cast<const char*>(Stream.Memory()), Stream.Size());
  return Pages;
}

// tiffinfo's report, with what libtiff says on its error stream, which must
// say nothing: the report then starts with the first directory.
std::string CleanTiffInfo(const std::string& Path) {
  // The parentheses group the command with its redirection, so messages on the error stream end up
  // in the same text as the report.
  const std::string Info = RunReferenceTool("(tiffinfo " + ShellQuoted(Path) + " 2>&1)");
  // With a start position of 0, rfind can match only at index 0, which makes this a test of how
  // the text begins.
  EXPECT_EQ(Info.rfind("=== TIFF directory 0 ===", 0), 0U) << Info;
  // The first check catches a message ahead of the report; these words catch one further in, for
  // instance at a later directory.
  for (const char* Complaint : {"Warning", "Error", "Missing", "Bad value", "Sorry"}) {
    EXPECT_EQ(Info.find(Complaint), std::string::npos) << Info;
  }
  return Info;
}

// Converts the page to uncompressed RGBA and answers its raw bytes, 4 per pixel, row after row.
// The output name is fixed, so a second call with the same Scratch replaces the first result.
TBytes Tiff2Rgba(const TScratchDirectory& Scratch, const std::string& Path) {
  const std::string Out = Scratch.File("rgba.tif");
  RunReferenceTool("tiff2rgba -c none " + ShellQuoted(Path) + " " + ShellQuoted(Out));
  const TTiffPages Rgba(ReadWholeFile(Out));
  // Four samples of 8 bits are what the callers' index 4 * (Y * Width + X) rests on.
  EXPECT_EQ(Rgba.Values(0, 258), (std::vector<std::uint32_t>{8, 8, 8, 8}));
  return Rgba.StripData(0);
}

// The first value passes 255 only near the bottom right corner: X = 22, Y = 14 gives 256, stored
// as 0. The expectation calls the same function, so both sides wrap alike.
TIEColorBGR ReferencePatternColor(std::int32_t X, std::int32_t Y) {
  return TIEColorBGR{static_cast<std::uint8_t>(X * 11 + Y), static_cast<std::uint8_t>(X * 3 + 40),
                     static_cast<std::uint8_t>(Y * 13 + 1)};
}
std::uint8_t PatternLevel(std::int32_t X, std::int32_t Y) { return static_cast<std::uint8_t>(X * 10 + Y); }
// At most 16 colours.
TIEColorBGR FewColours(std::int32_t X, std::int32_t Y) {
  // Four steps across times four steps down give 16 combinations, so a 4-bit palette can hold them
  // all without loss.
  return TIEColorBGR{static_cast<std::uint8_t>((X % 4) * 80), static_cast<std::uint8_t>((Y % 4) * 60), 200};
}
// Wraps at the far corner: X = 22, Y = 16 gives 290, stored as 34. The first pixel gets 0, so a
// fully transparent pixel is covered too.
std::uint8_t PatternAlpha(std::int32_t X, std::int32_t Y) { return static_cast<std::uint8_t>(X * 11 + Y * 3); }

// Takes the colour as a function so that one function can both fill the bitmap and say what must
// come back.
std::unique_ptr<TIEBitmap> ColourBitmap(const std::function<TIEColorBGR(std::int32_t, std::int32_t)>& Colour) {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) Bitmap->SetPixelBGR(X, Y, Colour(X, Y));
  }
  return Bitmap;
}

// For pages without an alpha sample, which must come back with alpha 255. The channels are taken
// by name, so the field order of TIEColorBGR does not matter.
TRgba Opaque(TIEColorBGR C) { return {C.r, C.g, C.b, 255}; }
// libtiff reduces 16-bit samples by rounding.
std::int32_t To8(std::int32_t Word) { return (Word * 255 + 32767) / 65535; }

// One page layout to check. Make runs when its case does, Setup changes default parameters and may
// leave them as they are, and Expected is the pixel after libtiff's conversion to RGBA, not the
// samples the file holds.
struct TLayoutCase {
  const char* Name;
  std::function<std::unique_ptr<TIEBitmap>()> Make;
  std::function<void(TIOParamsVals&)> Setup;
  std::function<TRgba(std::int32_t, std::int32_t)> Expected;
};

std::vector<TLayoutCase> LayoutCases() {
  const auto Rgb = [] { return ColourBitmap(ReferencePatternColor); };
  const auto RgbExpected = [](std::int32_t X, std::int32_t Y) { return Opaque(ReferencePatternColor(X, Y)); };
  const auto Compressed = [](std::uint8_t Compression) {
    // Captured by value, because the returned function outlives this call. The number is the
    // parameters' own and not always the one in tag 259: a page saved with 9 carries 32946 there.
    return [Compression](TIOParamsVals& P) { P.TiffCompression = Compression; };
  };
  // Asks for one sample but not for grey or palette: "grey 8" and "palette 8" share this setup,
  // and the bitmap's colours decide which of the two is written.
  const auto OneSample = [](std::int32_t Bits) {
    return [Bits](TIOParamsVals& P) {
      P.SamplesPerPixel = 1;
      P.BitsPerSample = Bits;
    };
  };
  return {
      {"rgb", Rgb, [](TIOParamsVals&) {}, RgbExpected},
      {"rgb packbits", Rgb, Compressed(8), RgbExpected},
      {"rgb deflate", Rgb, Compressed(9), RgbExpected},
      {"grey 8",
       [] {
         auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ie8g);
         for (std::int32_t Y = 0; Y < Height; ++Y) {
           for (std::int32_t X = 0; X < Width; ++X) Bitmap->GetRow(Y)[X] = PatternLevel(X, Y);
         }
         return Bitmap;
       },
       OneSample(8),
       [](std::int32_t X, std::int32_t Y) {
         const std::int32_t V = PatternLevel(X, Y);
         return TRgba{V, V, V, 255};
       }},
      {"palette 8", [] { return ColourBitmap(FewColours); }, OneSample(8),
       [](std::int32_t X, std::int32_t Y) { return Opaque(FewColours(X, Y)); }},
      {"palette 4 packbits", [] { return ColourBitmap(FewColours); },
       [](TIOParamsVals& P) {
         P.SamplesPerPixel = 1;
         P.BitsPerSample = 4;
         P.TiffCompression = 8;
       },
       [](std::int32_t X, std::int32_t Y) { return Opaque(FewColours(X, Y)); }},
      {"bilevel",
       [] {
         return ColourBitmap([](std::int32_t X, std::int32_t Y) {
           // Exactly two colours, so one bit a pixel loses nothing. The pattern repeats every 3
           // pixels and a byte holds 8, so reversed or shifted bits would show.
           const std::uint8_t V = (X + Y) % 3 == 0 ? 0 : 255;
           return TIEColorBGR{V, V, V};
         });
       },
       OneSample(1),
       [](std::int32_t X, std::int32_t Y) {
         const std::int32_t V = (X + Y) % 3 == 0 ? 0 : 255;
         return TRgba{V, V, V, 255};
       }},
      {"rgb alpha",
       [] {
         auto Bitmap = ColourBitmap(ReferencePatternColor);
         for (std::int32_t Y = 0; Y < Height; ++Y) {
           for (std::int32_t X = 0; X < Width; ++X) Bitmap->SetAlphaAt(X, Y, PatternAlpha(X, Y));
         }
         return Bitmap;
       },
       [](TIOParamsVals&) {},
       // Unassociated alpha: libtiff multiplies the colours by it.
       [](std::int32_t X, std::int32_t Y) {
         const TIEColorBGR C = ReferencePatternColor(X, Y);
         const std::int32_t A = PatternAlpha(X, Y);
         // Multiplies and rounds: a sample of 100 under alpha 50 gives (5000 + 127) / 255 = 20.
         return TRgba{(C.r * A + 127) / 255, (C.g * A + 127) / 255, (C.b * A + 127) / 255, A};
       }},
      {"grey 16",
       [] {
         auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ieGray16);
         for (std::int32_t Y = 0; Y < Height; ++Y) {
           // X moves the level by more than ten 8-bit steps, while Y adds at most 16, far less
           // than the 257 that make one such step.
           for (std::int32_t X = 0; X < Width; ++X) Bitmap->SetPixel16(X, Y, static_cast<std::uint16_t>(X * 2800 + Y));
         }
         return Bitmap;
       },
       OneSample(16),
       [](std::int32_t X, std::int32_t Y) {
         const std::int32_t V = To8(X * 2800 + Y);
         return TRgba{V, V, V, 255};
       }},
      {"rgb 48",
       [] {
         auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ieRGB48);
         for (std::int32_t Y = 0; Y < Height; ++Y) {
           for (std::int32_t X = 0; X < Width; ++X) {
             // One channel follows X, one follows Y and one is constant, so swapped channels or
             // axes would show.
             Bitmap->SetPixelBGR48(
                 X, Y,
                 TIEColorRGB48{static_cast<std::uint16_t>(X * 2800), static_cast<std::uint16_t>(Y * 3800), 40000});
           }
         }
         return Bitmap;
       },
       [](TIOParamsVals&) {},
       [](std::int32_t X, std::int32_t Y) {
         return TRgba{To8(X * 2800), To8(Y * 3800), To8(40000), 255};
       }},
      {"cmyk",
       [] {
         auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ieCMYK);
         for (std::int32_t Y = 0; Y < Height; ++Y) {
           for (std::int32_t X = 0; X < Width; ++X) {
             // Stored as 255 - ink.
             std::uint8_t* P = Bitmap->GetRow(Y) + 4 * X;
             // The inks are X * 10, Y * 10, none and X for black. The writer inverts the stored
             // bytes, so the file holds the inks themselves.
             P[0] = static_cast<std::uint8_t>(255 - X * 10);
             P[1] = static_cast<std::uint8_t>(255 - Y * 10);
             P[2] = 255;
             P[3] = static_cast<std::uint8_t>(255 - X);
           }
         }
         return Bitmap;
       },
       [](TIOParamsVals&) {},
       // libtiff: each colour is (255 - ink) x (255 - black) / 255.
       [](std::int32_t X, std::int32_t Y) {
         // With X = 10 and Y = 0, White is 245: red is 155 * 245 / 255 = 148 after truncation,
         // green and blue are 245.
         const std::int32_t White = 255 - X;
         return TRgba{(255 - X * 10) * White / 255, (255 - Y * 10) * White / 255, White, 255};
       }},
  };
}

// Runs each layout through save, tiffinfo and tiff2rgba. A failed ASSERT ends the whole test, so
// the cases after it do not run.
TEST(TiffWritePosix, Tiff2RgbaReadsBackEveryLayoutWeWrite) {
  for (const TLayoutCase& Case : LayoutCases()) {
    SCOPED_TRACE(Case.Name);
    TScratchDirectory Scratch;
    const std::string Path = Scratch.File("page.tif");
    auto Bitmap = Case.Make();
    TIOParamsVals Params(nullptr);
    Case.Setup(Params);
    WriteTiffFile(Path, *Bitmap, Params);

    CleanTiffInfo(Path);

    const TBytes Rgba = Tiff2Rgba(Scratch, Path);
    // 4 * 23 * 17 = 1564 bytes. It must stop the test on failure, since the loop reads through a
    // raw pointer.
    ASSERT_EQ(Rgba.size(), std::size_t{4} * Width * Height);
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      for (std::int32_t X = 0; X < Width; ++X) {
        const std::uint8_t* Got = Rgba.data() + 4 * (Y * Width + X);
        const TRgba Want = Case.Expected(X, Y);
        // libtiff's own rounding of alpha and 16-bit samples may differ by one.
        ASSERT_LE(std::abs(Got[0] - Want.R) + std::abs(Got[1] - Want.G) + std::abs(Got[2] - Want.B), 3)
            << X << "," << Y << ": " << int{Got[0]} << " " << int{Got[1]} << " " << int{Got[2]};
        // The colours get a summed tolerance of 3 over the three channels, but alpha must match
        // exactly.
        ASSERT_EQ(Got[3], Want.A) << X << "," << Y;
      }
    }
  }
}

// JPEG pages lose a little: the mean error stays small.
TEST(TiffWritePosix, Tiff2RgbaDecodesJpegPagesClosely) {
  // No channel wraps at this size: they end at 176, 164 and 112. A wrap would be a hard edge,
  // which JPEG reproduces badly, and would raise the mean error.
  const auto Smooth = [](std::int32_t X, std::int32_t Y) {
    return TIEColorBGR{static_cast<std::uint8_t>(X * 8), static_cast<std::uint8_t>(100 + Y * 4),
                       static_cast<std::uint8_t>(200 - X * 4)};
  };
  for (const std::uint8_t Compression : {6, 7}) {
    // Widened to int, since a uint8_t would be printed as a character.
    SCOPED_TRACE(int{Compression});
    TScratchDirectory Scratch;
    const std::string Path = Scratch.File("lossy.tif");
    auto Bitmap = ColourBitmap(Smooth);
    TIOParamsVals Params(nullptr);
    Params.TiffCompression = Compression;
    Params.TiffJpegQuality = 95;
    WriteTiffFile(Path, *Bitmap, Params);
    CleanTiffInfo(Path);
    const TBytes Rgba = Tiff2Rgba(Scratch, Path);
    ASSERT_EQ(Rgba.size(), std::size_t{4} * Width * Height);
    std::int64_t Error = 0;
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      for (std::int32_t X = 0; X < Width; ++X) {
        const std::uint8_t* Got = Rgba.data() + 4 * (Y * Width + X);
        const TIEColorBGR Want = Smooth(X, Y);
        Error += std::abs(Got[0] - Want.r) + std::abs(Got[1] - Want.g) + std::abs(Got[2] - Want.b);
      }
    }
    // The mean is over 3 * 23 * 17 = 1173 samples. The division truncates, so sums up to 4691
    // pass.
    EXPECT_LT(Error / (3 * Width * Height), 4);
  }
}

TEST(TiffWritePosix, TiffInfoListsAppendedPagesInChainOrder) {
  TScratchDirectory Scratch;
  const std::string Path = Scratch.File("pages.tif");
  // The width is the page's label in tiffinfo's report; the pixels do not matter here.
  const auto Page = [](std::int32_t PageWidth) {
    auto Bitmap = std::make_unique<TIEBitmap>(PageWidth, 4, ie24RGB);
    Bitmap->FillAll(0);
    return Bitmap;
  };
  TIOParamsVals First(nullptr);
  EXPECT_EQ(WriteTiffFile(Path, *Page(101), First), 1);
  TIOParamsVals Last(nullptr);
  // Index 1 puts the page behind the only one there; index 0 further down puts the third ahead of
  // both. That gives 103, 101, 102.
  Last.SetImageIndex(1);
  EXPECT_EQ(WriteTiffFile(Path, *Page(102), Last, true), 2);
  TIOParamsVals Front(nullptr);
  Front.SetImageIndex(0);
  Front.TiffCompression = 9;
  EXPECT_EQ(WriteTiffFile(Path, *Page(103), Front, true), 3);

  const std::string Info = CleanTiffInfo(Path);
  std::vector<std::string> Widths;
  for (std::size_t At = Info.find("Image Width: "); At != std::string::npos; At = Info.find("Image Width: ", At + 1)) {
    // Skips the 13 characters of the label and takes three digits, which is why the page widths
    // all have three.
    Widths.push_back(Info.substr(At + 13, 3));
  }
  EXPECT_EQ(Widths, (std::vector<std::string>{"103", "101", "102"})) << Info;
  std::size_t Directories = 0;
  // The match is case-sensitive, so the "=== TIFF directory 0 ===" headings are not counted.
  for (std::size_t At = Info.find("TIFF Directory at"); At != std::string::npos;
       At = Info.find("TIFF Directory at", At + 1)) {
    ++Directories;
  }
  EXPECT_EQ(Directories, 3U);
}

// The road of an EXIF block: a page of tags only, then the thumbnail appended
// as old-style JPEG; exiftool must find both.
TEST(TiffWritePosix, ExiftoolReadsExifTagsAndTheAppendedThumbnail) {
  TScratchDirectory Scratch;
  const std::string Path = Scratch.File("exif.tif");
  TIOParamsVals Params(nullptr);
  Params.ExifHasData = true;
  Params.ExifMake = "Maker";
  Params.ExifModel = "Model Nine";
  Params.ExifDateTimeOriginal = "2008:03:15 15:30:55";
  TMemoryStream Stream;
  TIEAbortFlag Aborted = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborted;
  // A null bitmap makes a page of tags alone, which still counts as one page.
  EXPECT_EQ(WriteTiffStream(Stream, false, nullptr, Params, Progress), 1);

  auto Thumbnail = ColourBitmap(ReferencePatternColor);
  TIOParamsVals ThumbnailParams(nullptr);
  // EXIF keeps the thumbnail in the second directory, so the page has to go in at index 1.
  ThumbnailParams.SetImageIndex(1);
  ThumbnailParams.TiffCompression = 6;
  Stream.SetPosition(0);
  EXPECT_EQ(WriteTiffStream(Stream, true, Thumbnail.get(), ThumbnailParams, Progress), 2);
  ASSERT_FALSE(Aborted);
  std::ofstream(Path, std::ios::binary).write(static_cast<const char*>(Stream.Memory()), Stream.Size());

  const std::string Tags =
      RunReferenceTool("exiftool -s -s -s -Make -Model -DateTimeOriginal -ThumbnailLength " + ShellQuoted(Path));
  // The -s -s -s output is bare values, one a line, in the order asked for. The length has to
  // equal tag 514 of the second page, read here by our own reader.
  EXPECT_EQ(Tags, "Maker\nModel Nine\n2008:03:15 15:30:55\n" +
                      std::to_string(TTiffPages(ReadWholeFile(Path)).Value(1, 514)) + "\n");
  const std::string Jpeg = Scratch.File("thumb.jpg");
  RunReferenceTool("exiftool -b -ThumbnailImage " + ShellQuoted(Path) + " > " + ShellQuoted(Jpeg));
  // Twenty bytes cover the 13-byte PNM header and a few pixel bytes; the check below compares only
  // the header. P6 means that the thumbnail decoded as colour.
  const std::string Header = RunReferenceTool("djpeg -pnm " + ShellQuoted(Jpeg) + " | head -c 20");
  EXPECT_EQ(Header.rfind("P6\n23 17\n255\n", 0), 0U) << Header;
}

}  // namespace
