/*
 * Saves PostScript through TImagingIO by file name, by extension and by type, and reads the text
 * back to check its header, its image line and its filter. A save may convert the component's own
 * bitmap, so the pixel format is looked at afterwards as well. The format is for writing only,
 * which the last case shows with a file that was saved correctly just before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "formatregistry.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "testtempdir.h"

namespace {

// Binary mode keeps the carriage returns that the searched patterns contain.
std::string PsFileText(const std::wstring& Name) {
  std::ifstream In(std::filesystem::path(Name), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(PsWrappers, FileSaveWithoutABitmapLeavesAnEmptyFile) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("nothing.ps", "what was there");
  TImagingIO IO(nullptr);
  IO.BindBitmap(nullptr);
  ASSERT_EQ(IO.WorkingBitmap(), nullptr);
  std::int32_t Finished = 0;
  IO.OnFinishWork = [&](TObject*) { ++Finished; };
  IO.SavePsFile(Name);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Name)));
  // The target is emptied even though there is nothing to write, so the former text is lost. The
  // name, the file type and the finish event are set as for a normal save.
  EXPECT_EQ(PsFileText(Name), "");
  EXPECT_EQ(IO.Params().FileName, Name);
  EXPECT_EQ(IO.Params().FileType, ioPS);
  EXPECT_EQ(Finished, 1);
}

TEST(PsWrappers, SavesByExtensionAndByTypeConvertToColor) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  TIEBitmap& Bitmap = *IO.WorkingBitmap();
  Bitmap.AllocatePixels(5, 3, ie8g);
  IO.Params().PsCompression = 0;
  const std::wstring Name = Dir.File("grey.eps");
  IO.SaveImageFile(Name);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioPS);
  EXPECT_EQ(IO.Params().FileName, Name);
  // The save converts the component's bitmap itself and not a copy, so grey pixels are 24-bit
  // colour from here on.
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  const std::string Text = PsFileText(Name);
  EXPECT_EQ(Text.rfind("%!PS-Adobe-3.0\r\n", 0), 0u);
  // The image line gives width, height and bits per sample: 5, 3 and 8.
  EXPECT_NE(Text.find("\r\n5 3 8\r\n"), std::string::npos);
  EXPECT_NE(Text.find("\r\ncolorimage\r\n"), std::string::npos);
  // Seven characters are the five of "%%EOF" and the line end.
  EXPECT_EQ(Text.substr(Text.size() - 7), "%%EOF\r\n");

  // A stream save sets no file type; it writes the same document.
  IO.Params().FileType = ioUnknown;
  TMemoryStream Stream;
  IO.SaveImageStreamAs(Stream, ioPS);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioUnknown);
  const std::string Streamed(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size()));
  // Only the creation date may differ.
  EXPECT_EQ(Streamed.size(), Text.size());
  // The comparison starts at %%DocumentData, past the creation date, and covers everything to the
  // end.
  EXPECT_EQ(Streamed.substr(Streamed.find("%%DocumentData")), Text.substr(Text.find("%%DocumentData")));
}

TEST(PsWrappers, BilevelImagesStayBilevel) {
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(9, 4, ie1g);
  TMemoryStream Stream;
  IO.SavePsStream(Stream);
  EXPECT_EQ(IO.WorkingBitmap()->GetPixelFormat(), ie1g);
  const std::string Text(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size()));
  // One bit per sample in the image line: the bitmap was not converted to colour on the way.
  EXPECT_NE(Text.find("\r\n9 4 1\r\n"), std::string::npos);
  EXPECT_NE(Text.find("/CCITTFaxDecode filter\r\n"), std::string::npos);
}

TEST(PsWrappers, PostScriptCannotBeRead) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(4, 4, ie24RGB);
  const std::wstring Name = Dir.File("page.ps");
  IO.SavePsFile(Name);
  ASSERT_FALSE(IO.Aborting());
  // The extension is known and the file is sound, yet loading it aborts, and without an exception.
  IO.LoadImageFile(Name);
  EXPECT_TRUE(IO.Aborting());
}
