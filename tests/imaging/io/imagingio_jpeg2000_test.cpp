/*
 * Saves and loads JPEG 2000 pictures through TImagingIO, as a bare code stream (J2K) and in the
 * JP2 container, in memory and on disk. Most tests paint a pattern, save it, and read it back with
 * a second component, so what the reader reports comes from the bytes and not from the saver's
 * parameters. The failing cases check what a caller can rely on afterwards: the Aborting flag, the
 * finish event and an untouched target file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formatregistry.h"
#include "iestreams.h"
#include "imaging/testbytes.h"
#include "imagingio.h"
#include "ioparams.h"
#include "j2000fixtures.h"
#include "memorystream.h"
#include "testtempdir.h"

using namespace j2000fixtures;

namespace {

// A file that does not open gives an empty vector, so check the save before indexing into the
// result.
TBytes FileBytes(const std::wstring& Name) {
  std::ifstream In(std::filesystem::path(Name), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Paints the pattern afresh at the expected size and compares exactly, with no tolerance for
// coding loss. The size test comes first so that the loop stays inside Bitmap.
bool SameAsPattern(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height) {
  TIEBitmap Pattern;
  PaintPattern(Pattern, Width, Height);
  if (Bitmap.GetWidth() != Width || Bitmap.GetHeight() != Height) return false;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      if (!SameColorBGR(Pattern.GetPixelBGR(X, Y), Bitmap.GetPixelAsBGR(X, Y))) return false;
    }
  }
  return true;
}

}  // namespace

// The file type comes from the wrapper, not from the content; a failed load
// sets it too.
TEST(Jpeg2000Wrappers, StreamLoadsTakeTheFileTypeOfTheirName) {
  TImagingIO Writer(nullptr);
  PaintPattern(*Writer.WorkingBitmap(), 40, 35);
  TMemoryStream CodeStream;
  Writer.SaveJ2kStream(CodeStream);
  TMemoryStream Jp2;
  Writer.SaveJp2Stream(Jp2);
  ASSERT_FALSE(Writer.Aborting());
  // A code stream starts with the marker FF 4F. A JP2 file starts with a box: four length bytes
  // (0, 0, 0, 12), then a type whose first letter is 'j', at index 4.
  EXPECT_EQ(StreamBytes(CodeStream)[0], 0xFF);
  EXPECT_EQ(StreamBytes(Jp2)[4], 'j');

  TImagingIO Reader(nullptr);
  std::int32_t Finishes = 0;
  Reader.OnFinishWork = [&](TObject*) { ++Finishes; };
  // A name left from before, to show that a stream load clears it.
  Reader.Params().FileName = L"earlier.jp2";
  // The contents are crossed on purpose: the code stream goes to the JP2 call and the JP2 file to
  // the J2K call. Both must load, each with the type of the call.
  CodeStream.SetPosition(0);
  Reader.LoadJp2Stream(CodeStream);
  EXPECT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.Params().FileType, ioJP2);
  EXPECT_TRUE(Reader.Params().FileName.empty());
  EXPECT_EQ(Reader.Params().DpiX(), 300);
  EXPECT_TRUE(SameAsPattern(*Reader.WorkingBitmap(), 40, 35));
  Jp2.SetPosition(0);
  Reader.LoadJ2kStream(Jp2);
  EXPECT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.Params().FileType, ioJ2K);

  TMemoryStream Garbage;
  Garbage.WriteBuffer("not an image", 12);
  Garbage.SetPosition(0);
  Reader.LoadJ2kStream(Garbage);
  EXPECT_TRUE(Reader.Aborting());
  EXPECT_EQ(Reader.Params().FileType, ioJ2K);
  // Two good loads and the failed one, each finishing once.
  EXPECT_EQ(Finishes, 3);
}

TEST(Jpeg2000Wrappers, FilesAreSavedAndLoadedByTheirExtensions) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  PaintPattern(*IO.WorkingBitmap(), 33, 34);
  const std::wstring Jp2 = Dir.File("picture.jp2");
  const std::wstring J2k = Dir.File("picture.j2k");
  IO.SaveImageFile(Jp2);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioJP2);
  EXPECT_EQ(IO.Params().FileName, Jp2);
  IO.SaveImageFile(J2k);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioJ2K);
  // The last byte of the box length 12 in the JP2 file, and the second byte of FF 4F in the code
  // stream.
  EXPECT_EQ(FileBytes(Jp2)[3], 12);
  EXPECT_EQ(FileBytes(J2k)[1], 0x4F);

  for (const std::wstring& Name : {Jp2, J2k}) {
    TImagingIO Reader(nullptr);
    Reader.LoadImageFile(Name);
    EXPECT_FALSE(Reader.Aborting());
    EXPECT_EQ(Reader.Params().FileName, Name);
    EXPECT_EQ(Reader.Params().FileType, Name == Jp2 ? ioJP2 : ioJ2K);
    EXPECT_TRUE(SameAsPattern(*Reader.WorkingBitmap(), 33, 34));
    TImagingIO Describer(nullptr);
    Describer.ReadFileParams(Name);
    EXPECT_EQ(Describer.Params().FileType, Name == Jp2 ? ioJP2 : ioJ2K);
    EXPECT_EQ(Describer.Params().Width, 33);
    EXPECT_EQ(Describer.Params().SamplesPerPixel, 3);
  }
}

TEST(Jpeg2000Wrappers, AFailedSaveLeavesTheTargetAsItWas) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("kept.jp2", "what was there");
  TImagingIO IO(nullptr);
  PaintPattern(*IO.WorkingBitmap(), 8, 8);
  // The picture itself can be saved; this colour space value is what makes the save fail.
  IO.Params().J2000ColorSpace = 7;
  IO.SaveJp2File(Name);
  EXPECT_TRUE(IO.Aborting());
  const TBytes Kept = FileBytes(Name);
  EXPECT_EQ(std::string(Kept.begin(), Kept.end()), "what was there");
}

TEST(Jpeg2000Wrappers, AFileThatCannotBeOpenedRaisesWithAbortingSet) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  std::int32_t Finishes = 0;
  IO.OnFinishWork = [&](TObject*) { ++Finishes; };
  EXPECT_ANY_THROW(IO.LoadJ2kFile(Dir.File("missing.j2k")));
  EXPECT_TRUE(IO.Aborting());
  // The exception does not replace the finish event: it has fired once by the time the caller
  // catches.
  EXPECT_EQ(Finishes, 1);
}

// Other pixel formats are saved as ie24RGB, the working bitmap converted.
TEST(Jpeg2000Wrappers, SavesConvertOtherFormatsToColour) {
  TImagingIO IO(nullptr);
  TIEBitmap& Bitmap = *IO.WorkingBitmap();
  Bitmap.AllocatePixels(32, 32, ie8g);
  for (std::int32_t Y = 0; Y < 32; ++Y) {
    // The cast wraps large sums, for example 31 * 8 + 31 = 279 to 23. The pixel checked below, 3 *
    // 8 + 5 = 29, is not affected.
    for (std::int32_t X = 0; X < 32; ++X) Bitmap.SetPixel8(X, Y, static_cast<std::uint8_t>(X * 8 + Y));
  }
  TMemoryStream Stream;
  IO.SaveImageStreamAs(Stream, ioJ2K);
  ASSERT_FALSE(IO.Aborting());
  // Bitmap refers to the component's own bitmap, so this sees the conversion done in place.
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  Stream.SetPosition(0);
  TImagingIO Reader(nullptr);
  Reader.LoadImageStream(Stream);
  ASSERT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.Params().FileType, ioJ2K);
  EXPECT_EQ(Reader.WorkingBitmap()->GetPixelBGR(3, 5).g, 3 * 8 + 5);
}
