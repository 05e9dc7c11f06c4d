#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "exceptions.h"
#include "fakecodecs.h"
#include "formatregistry.h"
#include "formatregistryscope.h"
#include "iebitmap.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "testdata.h"
#include "testtempdir.h"
#include "tiffbuilder.h"

namespace {

// A camera photo with EXIF: 8 x 8 pixels, taken "2003:12:04 06:46:52"
// (as exiftool reports it).
const std::wstring CanonPhoto = TestDataPath("exiftool-images", "Canon.jpg");

std::string ReadFile(const std::wstring& Name) {
  std::ifstream In(std::filesystem::path(Name), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

std::unique_ptr<TMemoryStream> StreamOf(const std::string& Bytes) {
  auto Stream = std::make_unique<TMemoryStream>();
  Stream->Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  Stream->SetPosition(0);
  return Stream;
}

// A plug-in format of its own, "PLG": its reader makes a 2 x 2 image of the
// first byte (or raises on the byte 0xEE), its writer writes the byte 7.
constexpr std::int32_t PluginType = 300;

void PluginRead(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress&, bool ParamsOnly) {
  std::uint8_t Value = 0;
  Stream.Read(&Value, 1);
  if (Value == 0xEE) throw std::runtime_error("plug-in raised");
  Params.Width = 2;
  Params.Height = 2;
  if (ParamsOnly) return;
  Bitmap.AllocatePixels(2, 2, ie24RGB);
  Bitmap.FillAll(Value);
}

void PluginWrite(TStream& Stream, TIEBitmap&, TIOParamsVals&, TCodecProgress&) {
  const std::uint8_t Byte = 7;
  Stream.Write(&Byte, 1);
}

}  // namespace

class DispatchPlugin : public testing::Test {
 protected:
  DispatchPlugin() {
    auto Row = std::make_unique<TIEFileFormatInfo>();
    Row->FileType = PluginType;
    Row->Description = L"Plug-in";
    Row->Extensions = L"PLG";
    Row->ReadHook = PluginRead;
    Row->WriteHook = PluginWrite;
    RegisterFormatInfo(std::move(Row));
  }
  TFormatRegistryScope FRegistry;
  TTestTempDir Dir;
};

// The application's parameter read: the content must agree with the extension.
TEST(Dispatch, ReadFileParamsGivesTypeSizeAndExifDateWithoutDecoding) {
  TTestTempDir Dir;
  const std::string Photo = ReadFile(CanonPhoto);
  ASSERT_FALSE(Photo.empty());
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  const std::wstring AsJpg = Dir.File("PHOTO.JPG", Photo);
  IO.ReadFileParams(AsJpg);
  EXPECT_EQ(IO.Params().FileType, ioJPEG);
  EXPECT_EQ(IO.Params().FileName, AsJpg);
  EXPECT_EQ(IO.Params().Width, 8);
  EXPECT_EQ(IO.Params().Height, 8);
  EXPECT_EQ(IO.Params().ExifDateTimeOriginal, "2003:12:04 06:46:52");
  EXPECT_TRUE(IO.WorkingBitmap()->IsVoid());
  EXPECT_EQ(Probe.Finishes(), 1);
  // Same bytes, wrong extension; then no file at all: type 0, nothing raised.
  IO.ReadFileParams(Dir.File("photo.png", Photo));
  EXPECT_EQ(IO.Params().FileType, ioUnknown);
  EXPECT_NO_THROW(IO.ReadFileParams(Dir.File("missing.jpg")));
  EXPECT_EQ(IO.Params().FileType, ioUnknown);
  EXPECT_NO_THROW(IO.ReadFileParamsAs(Dir.File("missing.jpg"), ioJPEG));
  EXPECT_EQ(IO.Params().FileType, ioUnknown);
}

TEST(Dispatch, ReadStreamParamsDetectsAndKeepsTheFileName) {
  auto Stream = StreamOf(ReadFile(CanonPhoto));
  TImagingIO IO(nullptr);
  IO.Params().FileName = L"kept";
  IO.ReadStreamParams(*Stream);
  EXPECT_EQ(IO.Params().FileType, ioJPEG);
  EXPECT_EQ(IO.Params().Width, 8);
  EXPECT_EQ(IO.Params().FileName, L"kept");
  auto Garbage = StreamOf("no image in here at all, none");
  IO.ReadStreamParams(*Garbage);
  EXPECT_EQ(IO.Params().FileType, ioUnknown);
}

TEST(Dispatch, LoadImageFileByExtensionAnyCase) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("photo.JPG", ReadFile(CanonPhoto));
  TImagingIO IO(nullptr);
  IO.LoadImageFile(Name);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioJPEG);
  EXPECT_EQ(IO.Params().FileName, Name);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 8);
  EXPECT_EQ(IO.WorkingBitmap()->GetHeight(), 8);
}

TEST(Dispatch, LoadImageFileWithoutRouteSetsAbortingAndMissingFileRaises) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  for (const std::wstring& Name : {std::wstring(), Dir.File("x.unknown", "data"), std::wstring(L"http://host/a.jpg"),
                                   Dir.File("clip.avi", "RIFF")}) {
    IO.SetAborting(false);
    IO.LoadImageFile(Name);
    EXPECT_TRUE(IO.Aborting());
  }
  EXPECT_EQ(Probe.Finishes(), 4);
  EXPECT_THROW(IO.LoadImageFile(Dir.File("missing.jpg")), EStreamError);
  EXPECT_TRUE(IO.Aborting());
}

TEST(Dispatch, LoadImageFileSniffedFollowsTheContent) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  IO.LoadImageFileSniffed(Dir.File("photo.png", ReadFile(CanonPhoto)));
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioJPEG);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 8);
}

// A picture is read by what it holds, whatever its name; a format without a
// signature (WBMP) by its extension; a file that holds no picture, or none
// at all, gives type 0 without raising.
TEST(Dispatch, ReadFileParamsSniffedFollowsTheContentElseTheExtension) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  const std::wstring Misnamed = Dir.File("photo.png", ReadFile(CanonPhoto));
  IO.ReadFileParamsSniffed(Misnamed);
  EXPECT_EQ(IO.Params().FileType, ioJPEG);
  EXPECT_EQ(IO.Params().FileName, Misnamed);
  EXPECT_EQ(IO.Params().Width, 8);
  EXPECT_EQ(IO.Params().ExifDateTimeOriginal, "2003:12:04 06:46:52");
  EXPECT_TRUE(IO.WorkingBitmap()->IsVoid());
  // Type 0, fixed header 0, 3 x 2 pixels, a byte per row.
  IO.ReadFileParamsSniffed(Dir.File("dots.wbmp", std::string("\x00\x00\x03\x02\xA0\x40", 6)));
  EXPECT_EQ(IO.Params().FileType, ioWBMP);
  EXPECT_EQ(IO.Params().Width, 3);
  EXPECT_EQ(IO.Params().Height, 2);
  IO.ReadFileParamsSniffed(Dir.File("notes.jpg", "no image in here at all, none"));
  EXPECT_EQ(IO.Params().FileType, ioUnknown);
  EXPECT_NO_THROW(IO.ReadFileParamsSniffed(Dir.File("missing.jpg")));
  EXPECT_EQ(IO.Params().FileType, ioUnknown);
  EXPECT_EQ(Probe.Finishes(), 4);
}

TEST(Dispatch, LoadImageStreamOfUnknownBytesChangesNothing) {
  auto Stream = StreamOf("no image in here at all, none");
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  IO.WorkingBitmap()->AllocatePixels(3, 3, ie24RGB);
  IO.Params().Width = 3;
  IO.SetAborting(true);
  IO.LoadImageStream(*Stream);
  IO.LoadImageStreamAs(*Stream, 99);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(IO.Params().Width, 3);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 3);
  EXPECT_EQ(Probe.Finishes(), 0);
}

TEST(Dispatch, LoadImageStreamAndBufferDetectJpeg) {
  const std::string Photo = ReadFile(CanonPhoto);
  auto Stream = StreamOf(Photo);
  TImagingIO IO(nullptr);
  IO.LoadImageStream(*Stream);
  EXPECT_EQ(IO.Params().FileType, ioJPEG);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 8);
  // A buffer load into a bitmap the component does not own, with AsyncMode
  // on, still happens before the call returns: the memory is the caller's.
  TIEBitmap Bound;
  TImagingIO Async(nullptr);
  Async.BindBitmap(&Bound);
  Async.SetAsyncMode(true);
  Async.LoadImageBuffer(Photo.data(), static_cast<std::int32_t>(Photo.size()), ioUnknown);
  EXPECT_EQ(Bound.GetWidth(), 8);
  EXPECT_TRUE(Async.AsyncMode());
  EXPECT_EQ(Async.Params().FileType, ioJPEG);
}

TEST(Dispatch, SaveImageFileByExtension) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(6, 4, ie24RGB);
  IO.WorkingBitmap()->FillAll(0x80);
  const std::wstring Tiff = Dir.File("out.TIF");
  IO.SaveImageFile(Tiff);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioTIFF);
  EXPECT_EQ(ReadFile(Tiff).substr(0, 4), std::string("II*\0", 4));
  const std::wstring Jpeg = Dir.File("out.jpeg");
  IO.SaveImageFile(Jpeg);
  EXPECT_EQ(IO.Params().FileType, ioJPEG);
  EXPECT_EQ(ReadFile(Jpeg).substr(0, 2), "\xFF\xD8");
  // No route: nothing written. Nor for a built-in row that the save table
  // does not name, whose hook would only have made an empty file.
  for (const char* Name : {"out.unknown", "out.xif", "out.iev"}) {
    IO.SetAborting(false);
    const std::wstring Path = Dir.File(Name);
    IO.SaveImageFile(Path);
    EXPECT_TRUE(IO.Aborting()) << Name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Path))) << Name;
  }
}

TEST(Dispatch, SaveImageStreamAsByType) {
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(6, 4, ie24RGB);
  IO.WorkingBitmap()->FillAll(0x80);
  TMemoryStream Jpeg;
  IO.SaveImageStreamAs(Jpeg, ioJPEG);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_GT(Jpeg.Size(), 100);
  TMemoryStream None;
  IO.SaveImageStreamAs(None, ioCUR);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(None.Size(), 0);
}

TEST(Dispatch, ImageCountByExtension) {
  TTestTempDir Dir;
  TTiffBuilder Builder;
  for (int Page = 0; Page < 3; ++Page) {
    const int Ifd = Page == 0 ? 0 : Builder.NewIfd();
    if (Page > 0) Builder.Chain(Ifd - 1, Ifd);
    Builder.Long(Ifd, 256, 1);
    Builder.Long(Ifd, 257, 1);
    Builder.Short(Ifd, 258, 8);
    Builder.Short(Ifd, 262, 1);
    Builder.Strip(Ifd, std::string(1, '\0'));
  }
  const std::vector<std::uint8_t> Tiff = Builder.Build();
  const std::wstring TiffName = Dir.File("pages.tif", std::string(Tiff.begin(), Tiff.end()));
  EXPECT_EQ(GetFileImageCount(TiffName), 3);
  EXPECT_EQ(GetFileImageCount(Dir.File("photo.jpg", "x")), 1);
  EXPECT_EQ(GetFileImageCount(Dir.File("photo.unknown", "x")), 0);
  EXPECT_EQ(FileTypeOfExtension(L".JPEG"), ioJPEG);
  EXPECT_EQ(FileTypeOfExtension(L"avi"), ioUnknown);
}

// Without a view to read them into and a way to render them, object and
// layers files load nothing: the load fails and its listeners hear that it
// ended, and the bitmap stays as it was.
TEST(Dispatch, VectorFormatsWithoutAViewFailAndTellTheirListeners) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  IO.WorkingBitmap()->AllocatePixels(3, 3, ie24RGB);
  for (const auto& [Name, Type] : {std::pair{"objects.iev", ioIEV}, std::pair{"all.all", ioALL}}) {
    SCOPED_TRACE(Name);
    const std::int32_t Finishes = Probe.Finishes();
    IO.LoadImageFile(Dir.File(Name, "IEV"));
    EXPECT_EQ(IO.Params().FileType, Type);
    EXPECT_TRUE(IO.Aborting());
    EXPECT_EQ(Probe.Finishes(), Finishes + 1);
  }
  IO.SetAborting(false);
  auto Stream = StreamOf("IMAGINGLAYERS");
  IO.LoadImageStreamAs(*Stream, ioLYR);
  EXPECT_EQ(IO.Params().FileType, ioLYR);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 3);
}

TEST_F(DispatchPlugin, PluginFormatIsReadAndWrittenThroughItsHooks) {
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  const std::wstring In = Dir.File("in.plg", "\x05");
  IO.LoadImageFile(In);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, PluginType);
  EXPECT_EQ(IO.Params().FileName, In);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 2);
  IO.ReadFileParams(In);
  EXPECT_EQ(IO.Params().FileType, PluginType);
  const std::wstring Out = Dir.File("out.PLG");
  IO.SaveImageFile(Out);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(ReadFile(Out), "\x07");
  TMemoryStream Stream;
  IO.SaveImageStreamAs(Stream, PluginType);
  EXPECT_EQ(Stream.Size(), 1);
  EXPECT_EQ(Probe.Finishes(), 4);
}

// By extension a raising hook ends as Aborting; by explicit type the
// exception reaches the caller; a parameter read traps it. In every case the
// finish step reports the failure.
TEST_F(DispatchPlugin, HookExceptionIsTrappedOnlyByExtension) {
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  const std::wstring Bad = Dir.File("bad.plg", "\xEE");
  EXPECT_NO_THROW(IO.LoadImageFile(Bad));
  EXPECT_TRUE(Probe.AbortingAtFinish());
  EXPECT_TRUE(IO.Aborting());
  EXPECT_THROW(IO.LoadImageFileAs(Bad, PluginType), std::runtime_error);
  EXPECT_TRUE(Probe.AbortingAtFinish());
  EXPECT_NO_THROW(IO.ReadFileParams(Bad));
  EXPECT_TRUE(Probe.AbortingAtFinish());
  EXPECT_EQ(IO.Params().FileType, ioUnknown);
  auto Stream = StreamOf("\xEE");
  EXPECT_NO_THROW(IO.ReadStreamParamsAs(*Stream, PluginType));
  EXPECT_TRUE(Probe.AbortingAtFinish());
  EXPECT_EQ(IO.Params().FileType, ioUnknown);
  EXPECT_EQ(Probe.Finishes(), 4);
}

TEST_F(DispatchPlugin, ExportSourceTextKinds) {
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(3, 1, ie24RGB);
  const std::wstring Pas = Dir.File("image.pas");
  IO.ExportSourceText(Pas, PluginType, 0);
  std::string Text = ReadFile(Pas);
  // Three heading lines, then only the closing line of the single byte.
  EXPECT_EQ(Text.substr(0, 7), "const\r\n");
  EXPECT_NE(Text.find("_Size = 1;\r\n"), std::string::npos);
  EXPECT_EQ(Text.substr(Text.size() - 13), "\r\n    $07);\r\n");
  EXPECT_EQ(std::count(Text.begin(), Text.end(), '\n'), 4);
  IO.ExportSourceText(Pas, PluginType, 1);
  EXPECT_EQ(ReadFile(Pas), "\\\\ Size=1\r\n0x07\r\n");
  IO.ExportSourceText(Pas, PluginType, 2);
  EXPECT_EQ(ReadFile(Pas), "Bw==\r\n");
  // Black, mid grey and white pixels (B, G, R bytes).
  std::uint8_t* Row = IO.WorkingBitmap()->GetRow(0);
  const std::uint8_t Pixels[9] = {0, 0, 0, 128, 128, 128, 255, 255, 255};
  std::copy(std::begin(Pixels), std::end(Pixels), Row);
  IO.ExportSourceText(Pas, ioUnknown, 3);
  EXPECT_EQ(ReadFile(Pas), "W: \r\n");
  EXPECT_EQ(IO.Params().FileName, Pas);
  EXPECT_THROW(IO.ExportSourceText(Pas, PluginType, 4), Exception);
}

// Longer encodings: kind 0 ends a line once it passes 70 characters, and
// kind 2 writes 76 characters a line.
TEST(Dispatch, ExportSourceTextLines) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(16, 16, ie24RGB);
  IO.WorkingBitmap()->FillAll(0x40);
  TMemoryStream Encoded;
  IO.SaveImageStreamAs(Encoded, ioJPEG);
  const std::wstring Text = Dir.File("image.txt");
  IO.ExportSourceText(Text, ioJPEG, 0);
  std::string Lines = ReadFile(Text);
  std::size_t Start = 0;
  std::size_t ByteLines = 0;
  for (std::size_t End; (End = Lines.find("\r\n", Start)) != std::string::npos; Start = End + 2) {
    const std::string Line = Lines.substr(Start, End - Start);
    if (Line.rfind("    $", 0) != 0) continue;
    ++ByteLines;
    // "    " and at most 70 characters plus the one item that passed them.
    EXPECT_LE(Line.size(), 4u + 74u) << Line;
  }
  EXPECT_EQ(ByteLines, (static_cast<std::size_t>(Encoded.Size()) - 1) * 4 / 72 + 1);
  IO.ExportSourceText(Text, ioJPEG, 2);
  Lines = ReadFile(Text);
  const std::size_t Characters = (static_cast<std::size_t>(Encoded.Size()) + 2) / 3 * 4;
  EXPECT_EQ(Lines.size(), Characters + (Characters + 75) / 76 * 2);
  EXPECT_EQ(Lines.substr(76, 2), "\r\n");
}
