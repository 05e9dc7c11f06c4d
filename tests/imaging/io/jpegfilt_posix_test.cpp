// The JPEG reader and writer against the reference tools djpeg, cjpeg and
// identify, run on the public test images and on files that we wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "jpegfiltfixtures.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

using namespace jpegfixtures;

std::string JpegTestImagePath(const std::string& Name) {
  return std::string(STAMPORA_TESTDATA) + "/jpeg-testimages/" + Name;
}

void SaveBytes(const TBytes& Data, const std::string& Path) {
  // The stream is closed when the function returns, so the bytes are in the file before a
  // reference tool is started on its path.
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

// Compares Bitmap's rows with those of a 24-bit BMP that djpeg wrote
// (bottom-up, B,G,R, rows padded to 4 bytes).
void ExpectRowsOfBmp(TIEBitmap& Bitmap, const std::string& Bmp) {
  // The two BMP headers take 14 + 40 = 54 bytes, so the fields read below, up to offset 28, lie
  // inside the string. Empty tool output stops here.
  ASSERT_GT(Bmp.size(), 54u);
  const auto* Bytes = reinterpret_cast<const std::uint8_t*>(Bmp.data());
  std::int32_t Offset, Width, Height;
  // Copied, not read through a cast pointer, since offsets 10, 18 and 22 are not multiples of
  // four. The values are taken in the host's byte order, which must be little-endian like the
  // file's.
  std::memcpy(&Offset, Bytes + 10, 4);
  std::memcpy(&Width, Bytes + 18, 4);
  std::memcpy(&Height, Bytes + 22, 4);
  ASSERT_EQ(Bytes[28], 24);
  ASSERT_EQ(Width, Bitmap.GetWidth());
  ASSERT_EQ(Height, Bitmap.GetHeight());
  // Rounds up to a multiple of four: 57 pixels take 171 bytes, and (171 + 3) / 4 * 4 = 172.
  const std::int32_t Stride = (Width * 3 + 3) / 4 * 4;
  ASSERT_GE(Bmp.size(), static_cast<std::size_t>(Offset + Stride * Height));
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    // The last stored row is the top one: with 149 rows, Y = 0 reads stored row 148. Only the
    // pixel bytes are compared, so the padding may differ.
    const std::uint8_t* Expected = Bytes + Offset + (Height - 1 - Y) * Stride;
    ASSERT_EQ(std::memcmp(Bitmap.GetRow(Y), Expected, static_cast<std::size_t>(Width) * 3), 0) << "row " << Y;
  }
}

TEST(JpegReadReference, DecodesAsDjpegAtEveryScale) {
  struct TCase {
    const char* File;
    std::uint8_t JpegScale;
    const char* DjpegScale;
  };
  // JpegScale is a code, not a divisor: 1, 2, 3 and 4 ask for 1/1, 1/2, 1/4 and 1/8.
  const TCase Cases[] = {{"testorig.jpg", 1, "1/1"}, {"testimgint.jpg", 1, "1/1"}, {"testorig.jpg", 2, "1/2"},
                         {"testorig.jpg", 3, "1/4"}, {"testorig.jpg", 4, "1/8"},   {"testimgint.jpg", 3, "1/4"}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.File) + " " + Case.DjpegScale);
    const std::string Path = JpegTestImagePath(Case.File);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    Params.JpegScale = Case.JpegScale;
    ASSERT_FALSE(ReadJpeg(LoadBytes(TestDataPath("jpeg-testimages", Case.File)), Bitmap, Params).Aborting);
    ExpectRowsOfBmp(Bitmap,
                    RunReferenceTool("djpeg -bmp -scale " + std::string(Case.DjpegScale) + " " + ShellQuoted(Path)));
  }
}

TEST(JpegWriteReference, DefaultParametersEncodeAsCjpegQuality80) {
  TScratchDirectory Scratch;
  const std::string Ppm = JpegTestImagePath("testorig.ppm");
  TIEBitmap Bitmap;
  ReadPpm(LoadBytes(TestDataPath("jpeg-testimages", "testorig.ppm")), Bitmap);
  TIOParamsVals Params(nullptr);
  const TBytes Ours = WriteJpeg(Bitmap, Params);
  const std::string Reference = RunReferenceTool("cjpeg -quality 80 -sample 2x2,1x1,1x1 " + ShellQuoted(Ppm));
  const TBytes Theirs(Reference.begin(), Reference.end());
  // The JFIF headers differ in the density only (cjpeg writes 1:1 without a
  // unit); from the quantization tables on, the files are the same.
  const std::size_t OurTables = FindMarker(Ours, 0xDB);
  const std::size_t TheirTables = FindMarker(Theirs, 0xDB);
  // Checked before the iterators below are built, as adding npos to begin() would point outside
  // the data.
  ASSERT_NE(OurTables, std::string::npos);
  ASSERT_NE(TheirTables, std::string::npos);
  EXPECT_TRUE(TBytes(Ours.begin() + static_cast<std::ptrdiff_t>(OurTables), Ours.end()) ==
              TBytes(Theirs.begin() + static_cast<std::ptrdiff_t>(TheirTables), Theirs.end()));

  const std::string Written = Scratch.File("ours.jpg");
  SaveBytes(Ours, Written);
  // A JPEG file stores no quality number. The tool estimates it from the quantization tables, so
  // this checks that the tables are those of quality 80.
  EXPECT_EQ(RunReferenceTool("identify -format %Q " + ShellQuoted(Written)), "80");
  // Params was left as constructed, so 300 is the default density.
  EXPECT_EQ(RunReferenceTool("identify -format '%x %y %U' " + ShellQuoted(Written)), "300 300 PixelsPerInch");
}

// What we write, djpeg reads as we do, in every colour space we write.
TEST(JpegWriteReference, DjpegReadsOurFilesAsWeDo) {
  TScratchDirectory Scratch;
  // Both spaces have three components, so djpeg writes the 24-bit BMP that ExpectRowsOfBmp insists
  // on; a gray file would give an 8-bit one.
  for (const std::uint8_t ColorSpace : {std::uint8_t{0}, std::uint8_t{2}}) {
    for (const bool Progressive : {false, true}) {
      SCOPED_TRACE(std::to_string(ColorSpace) + (Progressive ? " progressive" : ""));
      TIEBitmap Source;
      // Neither side is a multiple of 8, so the right and bottom blocks are only partly used, and
      // rows of 183 bytes need padding in the BMP.
      PaintGradient(Source, 61, 43);
      TIOParamsVals Params(nullptr);
      Params.JpegColorSpace = ColorSpace;
      Params.JpegProgressive = Progressive;
      const TBytes Data = WriteJpeg(Source, Params);
      const std::string Path = Scratch.File("file.jpg");
      SaveBytes(Data, Path);
      TIEBitmap Decoded;
      // A fresh object, so that the progressive flag checked below comes from the file and not
      // from the parameters it was written with.
      TIOParamsVals ReadParams(nullptr);
      ASSERT_FALSE(ReadJpeg(Data, Decoded, ReadParams).Aborting);
      EXPECT_EQ(ReadParams.JpegProgressive, Progressive);
      ExpectRowsOfBmp(Decoded, RunReferenceTool("djpeg -bmp " + ShellQuoted(Path)));
    }
  }
}

}  // namespace
