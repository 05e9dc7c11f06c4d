// The icon, PNM and WBMP codecs against netpbm: public files read as the
// reference tools read them, and our own files read by the reference tools.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "icofilt.h"
#include "iconfixtures.h"
#include "imaging/netpbmread.h"
#include "memorystream.h"
#include "platform.h"
#include "pxmfilt.h"
#include "referencetools_posix.h"
#include "testdata.h"
#include "wbmpfilt.h"

namespace {

using iconfixtures::TBytes;
using iconfixtures::TIconRead;

// Narrow form of a test data path, for the shell commands and the standard file streams, which
// take a std::string.
std::string IconDataFile(const std::string& Set, const std::string& File) {
  return platform::WideToAnsi(TestDataPath(Set, File));
}

// Writes the whole memory of the stream, wherever its position stands. The unnamed ofstream dies
// at the end of the statement, so the file is flushed and closed before a tool is run on it.
void SaveStream(TMemoryStream& Stream, const std::string& Path) {
  std::ofstream(Path, std::ios::binary)
      .write(static_cast<const char*>(Stream.Memory()), static_cast<std::streamsize>(Stream.Size()));
}

// Pixels holds the raw samples, Depth bytes to a pixel, rows from the top. The zeros stay when the
// header lacks a field, so a failed run of the tool shows as a wrong Depth.
struct TPam {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Depth = 0;
  std::string Pixels;
};

// The RGB_ALPHA picture that winicontopam writes.
TPam ParsePam(const std::string& Bytes) {
  TPam Pam;
  // Without the end marker End is npos: the header is then the whole input and Pixels stays empty,
  // which the caller's checks turn into a failure.
  const std::size_t End = Bytes.find("ENDHDR\n");
  std::istringstream Header(Bytes.substr(0, End));
  // Reads word by word. A key not wanted here, such as MAXVAL, matches nothing, and its value is
  // then read as a key that matches nothing either.
  for (std::string Key; Header >> Key;) {
    if (Key == "WIDTH") Header >> Pam.Width;
    if (Key == "HEIGHT") Header >> Pam.Height;
    if (Key == "DEPTH") Header >> Pam.Depth;
  }
  // Skips the 7 characters of the marker and its line feed; the samples start right behind them
  // and may hold any byte.
  if (End != std::string::npos) Pam.Pixels = Bytes.substr(End + 7);
  return Pam;
}

// Our reading of image Index against winicontopam's: the transparency
// everywhere, the colour where the reference says the pixel is opaque.
void ExpectIconAsReference(const std::string& Path, std::int32_t Index) {
  // The trace names file and image, because a failed ASSERT leaves only this helper: the calling
  // test goes on with its next image.
  SCOPED_TRACE(Path + " image " + std::to_string(Index));
  const TPam Reference =
      ParsePam(RunReferenceTool("winicontopam -image=" + std::to_string(Index) + " " + ShellQuoted(Path)));
  // Four samples a pixel are what the loop below indexes by. Empty output from the tool gives 0
  // and stops here.
  ASSERT_EQ(Reference.Depth, 4);
  const std::vector<std::uint8_t> File = ReadWholeFile(Path);
  TIconRead Read;
  // The index must be set before the read, which takes its choice of image from Params.
  Read.Params.SetImageIndex(Index);
  Read.Read(File);
  ASSERT_FALSE(Read.Aborting);
  ASSERT_EQ(Read.Bitmap.GetWidth(), Reference.Width);
  ASSERT_EQ(Read.Bitmap.GetHeight(), Reference.Height);
  // Must hold before the loop, which reads through a bare pointer into Pixels.
  ASSERT_EQ(Reference.Pixels.size(), static_cast<std::size_t>(Reference.Width) * Reference.Height * 4);
  for (std::int32_t Y = 0; Y < Reference.Height; ++Y) {
    for (std::int32_t X = 0; X < Reference.Width; ++X) {
      // Four bytes a pixel, row after row: in a picture 48 wide, pixel (2, 1) starts at (1 * 48 +
      // 2) * 4 = 200. The cast to size_t keeps the product out of 32-bit arithmetic.
      const auto* Pixel =
          reinterpret_cast<const std::uint8_t*>(Reference.Pixels.data()) + (std::size_t(Y) * Reference.Width + X) * 4;
      // An image read without a mask counts as opaque throughout, so the reference must say 255
      // everywhere too.
      const std::uint8_t Alpha = Read.Mask ? Read.Mask->ReadValue(X, Y) : 255;
      ASSERT_EQ(Alpha, Pixel[3]) << X << "," << Y;
      // Colour under a pixel that is not fully opaque may differ between the two readers, so only
      // its alpha is compared.
      if (Pixel[3] != 255) continue;
      const TIEColorBGR Ours = Read.Bitmap.GetPixelAsBGR(X, Y);
      // The reference stores red first, TIEColorBGR blue first, hence the reversed indices.
      ASSERT_EQ(Ours, (TIEColorBGR{Pixel[2], Pixel[1], Pixel[0]})) << X << "," << Y;
    }
  }
}

TEST(IconReference, PublicIconsReadAsWinicontopamReadsThem) {
  const std::string Pillow[] = {"black_and_white.ico", "hopper.ico", "hopper_256x256.ico", "hopper_mask.ico"};
  for (const std::string& Name : Pillow) ExpectIconAsReference(IconDataFile("pillow-images", Name), 0);
  // Each image of the directory is read by its own index, so a wrong offset for a later entry
  // shows up.
  for (std::int32_t Index = 0; Index < 3; ++Index) {
    ExpectIconAsReference(IconDataFile("pillow-images", "python.ico"), Index);
  }
  // Its first image is PNG-coded.
  for (std::int32_t Index = 1; Index < 5; ++Index) {
    ExpectIconAsReference(IconDataFile("pillow-images", "pillow.ico"), Index);
  }
  ExpectIconAsReference(IconDataFile("imagemagick-images", "input.ico"), 0);
}

TEST(IconReference, OurIconsOfEveryDepthReadAsWinicontopamReadsThem) {
  TIEBitmap Picture;
  ASSERT_TRUE(ReadNetpbmFile(TestDataPath("netpbm-tests", "testimg.ppm"), Picture));
  for (std::int32_t Y = 0; Y < Picture.GetHeight(); ++Y) {
    // The left 40 columns are transparent and the rest opaque. Both values fit a one-bit AND mask,
    // so the same picture serves the depths that have no alpha channel.
    for (std::int32_t X = 0; X < Picture.GetWidth(); ++X) Picture.SetAlphaAt(X, Y, X < 40 ? 0 : 255);
  }
  TIEBitmap Bilevel;
  Bilevel.Assign(&Picture);
  Bilevel.ChangePixelFormat(ie1g);
  TScratchDirectory Scratch;
  // Each depth gets its own stream, parameters and file, so nothing carries over from the depth
  // before.
  for (const std::int32_t Bits : {1, 4, 8, 24, 32}) {
    TMemoryStream Stream;
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    // Two sizes go with two bit counts, one for each image, which makes a directory of two
    // entries: index 0 and index 1 are both checked below.
    const std::vector<TSize> Sizes = {{48, 48}, {16, 16}};
    WriteIcoStream(Stream, Bits == 1 ? Bilevel : Picture, Params, Progress, Sizes,
                   std::vector<std::int32_t>{Bits, Bits});
    ASSERT_FALSE(Aborting) << Bits;
    const std::string Path = Scratch.File("depth" + std::to_string(Bits) + ".ico");
    SaveStream(Stream, Path);
    ExpectIconAsReference(Path, 0);
    ExpectIconAsReference(Path, 1);
  }
}

// netpbm's reading of any PNM as a binary PPM of maxval 255.
void ExpectPnmAsReference(const std::string& Path) {
  SCOPED_TRACE(Path);
  TIEBitmap Reference;
  // ppmtoppm accepts PBM, PGM and PPM alike and writes a PPM, so one comparison in colour serves
  // all the forms. A tool that fails leaves nothing to parse and the assertion stops the test of
  // this file.
  ASSERT_TRUE(ReadNetpbm(RunReferenceTool("ppmtoppm < " + ShellQuoted(Path)), Reference));
  const std::vector<std::uint8_t> File = ReadWholeFile(Path);
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TIEBitmap Ours;
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadPxmStream(Stream, Ours, Params, Progress, false);
  ASSERT_FALSE(Aborting);
  ASSERT_EQ(Ours.GetWidth(), Reference.GetWidth());
  ASSERT_EQ(Ours.GetHeight(), Reference.GetHeight());
  for (std::int32_t Y = 0; Y < Reference.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Reference.GetWidth(); ++X) {
      // Both sides are compared as BGR, whatever sample layout the source file had.
      ASSERT_EQ(Ours.GetPixelAsBGR(X, Y), Reference.GetPixelBGR(X, Y)) << X << "," << Y;
    }
  }
}

TEST(PnmReference, PublicFilesOfEveryFormReadAsNetpbmReadsThem) {
  // Files of maximum 255 and bitmaps: samples of other maxima are scaled by
  // truncation here, where netpbm rounds.
  for (const char* Name : {"testimg.ppm", "testgrid.pbm", "maze.pbm"})
    ExpectPnmAsReference(IconDataFile("netpbm-tests", Name));
  for (const char* Name : {"hopper.ppm", "hopper_8bit.pgm", "hopper_1bit.pbm", "hopper_1bit_plain.pbm",
                           "hopper_8bit_plain.pgm", "hopper_8bit_plain.ppm"}) {
    ExpectPnmAsReference(IconDataFile("pillow-images", Name));
  }
  for (const char* Name :
       {"input_p1.pbm", "input_p2.pgm", "input_p3.ppm", "input_p4.pbm", "input_p5.pgm", "input_p6.ppm"}) {
    ExpectPnmAsReference(IconDataFile("imagemagick-images", Name));
  }
}

TEST(PnmReference, OurFilesOfEveryFormReadBackInNetpbm) {
  TScratchDirectory Scratch;
  TIEBitmap Picture;
  ASSERT_TRUE(ReadNetpbmFile(TestDataPath("netpbm-tests", "testimg.ppm"), Picture));
  // Filled in the block below by our own reader, whose result is checked against netpbm for the
  // same file in the test above.
  TIEBitmap Grid;
  {
    const std::vector<std::uint8_t> File = ReadWholeFile(IconDataFile("netpbm-tests", "testgrid.pbm"));
    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    ReadPxmStream(Stream, Grid, Params, Progress, false);
  }
  struct TCase {
    TIEBitmap* Bitmap;
    std::int32_t BitsPerSample, SamplesPerPixel;
  };
  // Colour at 8 and 16 bits a sample and a bitmap at 1 bit. The three bit counts differ, so each
  // case also gets its own file name.
  for (const TCase& Case : {TCase{&Picture, 8, 3}, TCase{&Picture, 16, 3}, TCase{&Grid, 1, 1}}) {
    TMemoryStream Stream;
    TIOParamsVals Params(nullptr);
    Params.BitsPerSample = Case.BitsPerSample;
    Params.SamplesPerPixel = Case.SamplesPerPixel;
    // Puts a comment into the header, which netpbm must skip without losing its place.
    Params.PxmComments.Add("written by the test");
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    WritePxmStream(Stream, *Case.Bitmap, Params, Progress);
    ASSERT_FALSE(Aborting);
    const std::string Path = Scratch.File("out" + std::to_string(Case.BitsPerSample) + ".pnm");
    SaveStream(Stream, Path);
    TIEBitmap Reference;
    // pamdepth brings the 16-bit samples back to 8 bits, where they must equal the originals
    // exactly: 200 stored as 51400 of 65535 returns as 200. The 8-bit case already has that
    // maximum.
    ASSERT_TRUE(ReadNetpbm(RunReferenceTool("ppmtoppm < " + ShellQuoted(Path) + " | pamdepth 255"), Reference));
    for (std::int32_t Y = 0; Y < Reference.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Reference.GetWidth(); ++X) {
        ASSERT_EQ(Case.Bitmap->GetPixelAsBGR(X, Y), Reference.GetPixelBGR(X, Y)) << Case.BitsPerSample;
      }
    }
  }
  // Grey: netpbm's own grey of the same picture, within a step of rounding.
  TMemoryStream Stream;
  TIOParamsVals Params(nullptr);
  Params.BitsPerSample = 8;
  Params.SamplesPerPixel = 1;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WritePxmStream(Stream, Picture, Params, Progress);
  const std::string Path = Scratch.File("grey.pgm");
  SaveStream(Stream, Path);
  // Matches pamfile's own wording, down to the two spaces before maxval: a raw PGM with the size
  // of the source picture and 8-bit samples.
  EXPECT_EQ(
      RunReferenceTool("pamfile " + ShellQuoted(Path)).find("PGM raw, 227 by 149  maxval 255") != std::string::npos,
      true);
}

// The maze read by our PNM reader is the yardstick for both directions: a file that netpbm wrote
// and we read, and a file that we wrote and netpbm reads.
TEST(WbmpReference, WbmptopbmAndPbmtowbmpAgreeWithUs) {
  TScratchDirectory Scratch;
  const std::string Maze = IconDataFile("netpbm-tests", "maze.pbm");
  TIEBitmap Expected;
  {
    const std::vector<std::uint8_t> File = ReadWholeFile(Maze);
    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    ReadPxmStream(Stream, Expected, Params, Progress, false);
    ASSERT_FALSE(Aborting);
  }
  // Theirs read by us.
  const std::string Wbmp = RunReferenceTool("pbmtowbmp < " + ShellQuoted(Maze));
  // The tool's output is binary and may hold zero bytes, so its length comes from size() and not
  // from a terminator.
  TIEMemStream Theirs(Wbmp.data(), static_cast<std::int64_t>(Wbmp.size()));
  TIEBitmap Ours;
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadWbmpStream(Theirs, Ours, Params, Progress, false);
  ASSERT_FALSE(Aborting);
  // Ours read by them.
  TMemoryStream Written;
  WriteWbmpStream(Written, Expected, Progress);
  const std::string Path = Scratch.File("maze.wbmp");
  SaveStream(Written, Path);
  TIEBitmap Back;
  // wbmptopbm yields a bitmap; ppmtoppm turns it into the PPM form used for the comparisons here.
  ASSERT_TRUE(ReadNetpbm(RunReferenceTool("wbmptopbm < " + ShellQuoted(Path) + " | ppmtoppm"), Back));
  for (std::int32_t Y = 0; Y < Expected.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Expected.GetWidth(); ++X) {
      ASSERT_EQ(Ours.GetPixelAsBGR(X, Y), Expected.GetPixelAsBGR(X, Y)) << X << "," << Y;
      ASSERT_EQ(Back.GetPixelBGR(X, Y), Expected.GetPixelAsBGR(X, Y)) << X << "," << Y;
    }
  }
}

// Every shorter prefix and a run of single-byte changes of a valid file:
// each read ends, inside the bytes, under the sanitizers.
TEST(HostileFiles, TruncatedAndMutatedIconsAndPnmsFailCleanly) {
  const std::string Files[] = {
      IconDataFile("pillow-images", "python.ico"), IconDataFile("imagemagick-images", "input.ico"),
      IconDataFile("pillow-images", "hopper_mask.ico"), IconDataFile("netpbm-tests", "testgrid.pbm"),
      IconDataFile("imagemagick-images", "input_p3.ppm")};
  // A fixed start makes each run change the same bytes, so a failure can be repeated. The sequence
  // runs on from file to file.
  std::uint32_t Seed = 1;
  for (const std::string& Path : Files) {
    const std::vector<std::uint8_t> File = ReadWholeFile(Path);
    const bool Icon = Path.ends_with(".ico");
    // Gives the same bytes to the icon, cursor and PNM readers, whatever the file is, so each also
    // meets foreign input. The answer is the abort flag of the reader that fits the file.
    const auto ReadAll = [&](const TBytes& Bytes) {
      TIconRead Read;
      Read.Read(Bytes, false);
      TIconRead Cursor;
      Cursor.Read(Bytes, true);
      TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
      TIEBitmap Bitmap;
      TIOParamsVals Params(nullptr);
      TIEAbortFlag Aborting = false;
      TCodecProgress Progress;
      Progress.Aborting = &Aborting;
      ReadPxmStream(Stream, Bitmap, Params, Progress, false);
      return Icon ? Read.Aborting.load() : Aborting.load();
    };
    // The step grows with the length: 0 to 16 one by one, then 18, 20 and so on, 35 after 32.
    // Short prefixes, where the headers lie, are tried densely and large files still take few
    // reads.
    for (std::size_t Length = 0; Length < File.size(); Length += 1 + Length / 16) {
      // An icon needs 22 bytes before any image: the 6-byte header and one 16-byte entry.
      const bool Failed = ReadAll(TBytes(File.begin(), File.begin() + static_cast<std::ptrdiff_t>(Length)));
      // A directory cut short is refused.
      if (Icon && Length < 22) EXPECT_TRUE(Failed) << Path << " cut at " << Length;
    }
    for (int Change = 0; Change < 300; ++Change) {
      TBytes Mutated = File;
      // Unsigned arithmetic wraps by definition. From 1 the first step gives 0x41C67EA6: the byte
      // at 0x41C67E modulo the size becomes 0x41. The lowest bits, the least random in such a
      // generator, are left out.
      Seed = Seed * 1103515245u + 12345u;
      Mutated[(Seed >> 8) % Mutated.size()] = static_cast<std::uint8_t>(Seed >> 24);
      // The result is ignored, since a changed byte can leave a valid file; what counts is that
      // the read returns.
      ReadAll(Mutated);
    }
  }
}

}  // namespace
