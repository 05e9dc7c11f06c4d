// Every save by file name writes beside the target and replaces it only when
// the whole file is written: a failure leaves the target as it was and no
// file of its own behind.
#include "safesave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

#include "exceptions.h"
#include "fakecodecs.h"
#include "formatregistry.h"
#include "formatregistryscope.h"
#include "iebitmap.h"
#include "ieexif.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "testdata.h"
#include "testtempdir.h"

namespace {

namespace fs = std::filesystem;

// A camera photo with EXIF: 8 x 8 pixels, taken "2003:12:04 06:46:52".
const std::wstring CanonSample = TestDataPath("exiftool-images", "Canon.jpg");

std::string ReadSavedFile(const std::wstring& Name) {
  std::ifstream In(fs::path(Name), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The names in the folder of Path.
std::set<std::wstring> FilesBeside(const std::wstring& Path) {
  std::set<std::wstring> Names;
  for (const fs::directory_entry& Entry : fs::directory_iterator(fs::path(Path).parent_path())) {
    Names.insert(Entry.path().filename().wstring());
  }
  return Names;
}

std::wstring NameOf(const std::wstring& Path) { return fs::path(Path).filename().wstring(); }

// Writes half an image's worth of bytes, then ends the way Outcome says.
constexpr std::int32_t HalfAnImage = 4096;
void WriteHalf(TStream& Stream, TCodecProgress& Progress, TFakeOutcome Outcome) {
  const std::string Half(HalfAnImage, 'n');
  Stream.WriteBuffer(Half.data(), HalfAnImage);
  EndFakeCall(Progress, Outcome);
}

template <TFakeOutcome Outcome>
void HalfWriteHook(TStream& Stream, TIEBitmap&, TIOParamsVals&, TCodecProgress& Progress) {
  WriteHalf(Stream, Progress, Outcome);
}

// Plug-in formats whose write hooks write half and succeed, fail or raise.
constexpr std::int32_t PluginTypes[] = {301, 302, 303};
const wchar_t* const PluginExtensions[] = {L"PSU", L"PFA", L"PTH"};
constexpr TIEWriteHook PluginHooks[] = {HalfWriteHook<TFakeOutcome::Succeed>, HalfWriteHook<TFakeOutcome::Fail>,
                                        HalfWriteHook<TFakeOutcome::Throw>};

// A registry of the library's formats and the half writers, for a test's span.
class THalfWriterFormats {
 public:
  THalfWriterFormats() {
    for (int Index = 0; Index < 3; ++Index) {
      auto Row = std::make_unique<TIEFileFormatInfo>();
      Row->FileType = PluginTypes[Index];
      Row->Description = L"Half writer";
      Row->Extensions = PluginExtensions[Index];
      Row->WriteHook = PluginHooks[Index];
      RegisterFormatInfo(std::move(Row));
    }
  }

 private:
  TFormatRegistryScope FRegistry;
};

// The three routes of a save by file name.
enum class TRoute { Codec, Jpeg, Plugin };

class SafeSaveRoutes : public testing::TestWithParam<std::tuple<TRoute, TFakeOutcome>> {
 protected:
  THalfWriterFormats FFormats;
  TTestTempDir Dir;
};

// The JPEG encoder is made to fail half-way the way a caller stops it: by
// setting Aborting from the progress event.
TEST_P(SafeSaveRoutes, OnlyAWholeFileReplacesTheTarget) {
  const TRoute Route = std::get<0>(GetParam());
  const TFakeOutcome Outcome = std::get<1>(GetParam());
  TIECodec Codec;
  Codec.Write = [Outcome](TStream& Stream, TIEBitmap&, TIOParamsVals&, TCodecProgress& Progress) {
    WriteHalf(Stream, Progress, Outcome);
  };
  TScopedCodec Registered(FakeTypeA, Codec);
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  IO.WorkingBitmap()->AllocatePixels(64, 256, ie24RGB);
  IO.WorkingBitmap()->FillAll(0x123456);
  const std::string Old = "the file as it was";
  std::wstring Target;
  switch (Route) {
    case TRoute::Codec: Target = Dir.File("target.fake", Old); break;
    case TRoute::Jpeg: Target = Dir.File("target.jpg", Old); break;
    case TRoute::Plugin:
      Target = Dir.File("target." + platform::WideToAnsi(PluginExtensions[static_cast<int>(Outcome)]), Old);
      break;
  }
  if (Route == TRoute::Jpeg && Outcome == TFakeOutcome::Fail) {
    auto Count = IO.OnProgress;
    IO.OnProgress = [&IO, Count](TObject* Sender, std::int32_t Percent) {
      Count(Sender, Percent);
      IO.SetAborting(true);
    };
  }
  const auto Save = [&] {
    if (Route == TRoute::Codec) {
      IO.SaveCodecFile(FakeTypeA, Target);
    } else {
      IO.SaveImageFile(Target);
    }
  };
  if (Outcome == TFakeOutcome::Throw) {
    EXPECT_THROW(Save(), std::runtime_error);
  } else {
    EXPECT_NO_THROW(Save());
  }
  EXPECT_EQ(Probe.Finishes(), 1);
  EXPECT_EQ(Probe.AbortingAtFinish(), Outcome != TFakeOutcome::Succeed);
  EXPECT_EQ(IO.Aborting(), Outcome != TFakeOutcome::Succeed);
  EXPECT_EQ(FilesBeside(Target), std::set<std::wstring>{NameOf(Target)}) << "a file of the save was left behind";
  const std::string Written = ReadSavedFile(Target);
  if (Outcome == TFakeOutcome::Succeed) {
    if (Route == TRoute::Jpeg) {
      EXPECT_EQ(Written.substr(0, 2), "\xFF\xD8");
    } else {
      EXPECT_EQ(Written, std::string(HalfAnImage, 'n'));
    }
  } else {
    EXPECT_EQ(Written, Old);
  }
}

std::string RouteCaseName(const testing::TestParamInfo<SafeSaveRoutes::ParamType>& Info) {
  static const char* const Routes[] = {"Codec", "Jpeg", "Plugin"};
  static const char* const Outcomes[] = {"Succeeds", "Fails", "Raises"};
  return std::string(Routes[static_cast<int>(std::get<0>(Info.param))]) +
         Outcomes[static_cast<int>(std::get<1>(Info.param))];
}

// No exception can be made to pass through the JPEG encoder.
INSTANTIATE_TEST_SUITE_P(
    All, SafeSaveRoutes,
    testing::Values(std::tuple(TRoute::Codec, TFakeOutcome::Succeed), std::tuple(TRoute::Codec, TFakeOutcome::Fail),
                    std::tuple(TRoute::Codec, TFakeOutcome::Throw), std::tuple(TRoute::Jpeg, TFakeOutcome::Succeed),
                    std::tuple(TRoute::Jpeg, TFakeOutcome::Fail), std::tuple(TRoute::Plugin, TFakeOutcome::Succeed),
                    std::tuple(TRoute::Plugin, TFakeOutcome::Fail), std::tuple(TRoute::Plugin, TFakeOutcome::Throw)),
    RouteCaseName);

// Places where no file can be written: a folder that does not exist, and a
// name that is a folder (which stays, with what it holds). Every saver by
// file name raises the create error after a finish step that reports the
// failure.
TEST(SafeSave, APlaceThatCannotTakeTheFileRaisesAndChangesNothing) {
  TTestTempDir Dir;
  for (const std::string Extension : {"jpg", "jp2", "j2k", "pcx", "dcx", "gif", "tif", "png", "bmp", "tga", "ppm",
                                      "ico", "wbmp", "ps", "pdf", "psd"}) {
    // Each in a folder of its own, so that nothing else lies beside it.
    fs::create_directory(fs::path(Dir.File(Extension)));
    const std::wstring Folder = Dir.File(Extension + "/folder." + Extension);
    fs::create_directory(fs::path(Folder));
    const std::wstring Inside = Dir.File(Extension + "/folder." + Extension + "/inside.txt", "kept");
    for (const std::wstring& Target : {Dir.File("no-such-folder/out." + Extension), Folder}) {
      TImagingIO IO(nullptr);
      TFinishProbe Probe(IO);
      IO.WorkingBitmap()->AllocatePixels(8, 8, ie24RGB);
      IO.WorkingBitmap()->FillAll(0);
      try {
        IO.SaveImageFile(Target);
        ADD_FAILURE() << NameOf(Target) << ": the save did not raise";
      } catch (const EFCreateError& E) {
        // A folder under the file's name is told apart from other refusals
        // (the PDF saver makes its file itself first, as a plain stream).
        const auto* Refused = dynamic_cast<const EFileSaveError*>(&E);
        if (Target == Folder && Extension != "pdf") {
          EXPECT_TRUE(Refused != nullptr && Refused->Cause() == sfFolderHasTheName) << E.Message();
        } else {
          EXPECT_TRUE(Refused == nullptr || Refused->Cause() != sfFolderHasTheName) << E.Message();
        }
      }
      EXPECT_TRUE(IO.Aborting()) << NameOf(Target);
      EXPECT_EQ(Probe.Finishes(), 1) << NameOf(Target);
      EXPECT_TRUE(Probe.AbortingAtFinish()) << NameOf(Target);
      // The PDF saver names the file once it exists, which it never does here.
      EXPECT_EQ(IO.Params().FileName, L"") << NameOf(Target) << ": a failed save does not name the file";
    }
    EXPECT_TRUE(fs::is_directory(fs::path(Folder)));
    EXPECT_EQ(ReadSavedFile(Inside), "kept");
    EXPECT_EQ(FilesBeside(Folder), std::set<std::wstring>{NameOf(Folder)});
  }
}

// A read-only file is not replaced, although its folder would let a new file
// take its place.
TEST(SafeSave, AReadOnlyFileIsNotReplaced) {
  TTestTempDir Dir;
  const std::wstring Target = Dir.File("kept.jpg", "old");
  const fs::perms Writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(fs::path(Target), Writable, fs::perm_options::remove);
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(4, 4, ie24RGB);
  IO.WorkingBitmap()->FillAll(0);
  try {
    IO.SaveImageFile(Target);
    ADD_FAILURE() << "the save did not raise";
  } catch (const EFileSaveError& E) {
    // The folder is writable: the file itself refuses.
    EXPECT_EQ(E.Cause(), sfFileNotReplaceable) << E.Message();
  }
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(ReadSavedFile(Target), "old");
  EXPECT_EQ(FilesBeside(Target), std::set<std::wstring>{NameOf(Target)});
  // Writable again, so that the folder can go.
  fs::permissions(fs::path(Target), fs::perms::owner_write, fs::perm_options::add);
}

// A rebuilt EXIF block too large for its marker fails the save before the
// file is touched, and the photo's own EXIF marker stays in the parameters.
// Saving the photo over itself then works, and gives the photo back.
TEST(SafeSave, APhotoSavedOverItselfSurvivesAFailedSaveAndComesBackFromAGoodOne) {
  TTestTempDir Dir;
  const std::string Original = ReadSavedFile(CanonSample);
  ASSERT_FALSE(Original.empty());
  const std::wstring Photo = Dir.File("photo.jpg", Original);
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  IO.LoadImageFile(Photo);
  ASSERT_FALSE(IO.Aborting());
  TIOParamsVals& Params = IO.Params();
  ASSERT_TRUE(Params.ExifHasData);
  TIEMarkerList& Markers = Params.JpegMarkerList;
  const auto ExifMarker = [&Markers]() -> std::string {
    for (std::int32_t Index = 0; Index < Markers.Count(); ++Index) {
      const auto* Data = reinterpret_cast<const char*>(Markers.MarkerData(Index));
      if (IsEXIFBlock(Data, Markers.MarkerLength(Index))) return {Data, Data + Markers.MarkerLength(Index)};
    }
    return {};
  };
  const std::string SourceExif = ExifMarker();
  ASSERT_FALSE(SourceExif.empty());
  TIEBitmap Loaded;
  Loaded.Assign(IO.WorkingBitmap());

  Params.ExifImageDescription = std::string(70000, 'd');
  EXPECT_THROW(IO.SaveImageFile(Photo), Exception);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(Probe.Finishes(), 2);
  EXPECT_EQ(ReadSavedFile(Photo), Original);
  EXPECT_EQ(FilesBeside(Photo), std::set<std::wstring>{NameOf(Photo)});
  EXPECT_EQ(ExifMarker(), SourceExif);
  // A stream save fails the same way before it writes anything, header included.
  IO.SetStreamHeaders(true);
  TMemoryStream Stream;
  EXPECT_THROW(IO.SaveJpegStream(Stream), Exception);
  EXPECT_EQ(Stream.Size(), 0);

  Params.ExifImageDescription = "a short description";
  IO.SaveImageFile(Photo);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(FilesBeside(Photo), std::set<std::wstring>{NameOf(Photo)});
  TImagingIO Reader(nullptr);
  Reader.LoadImageFile(Photo);
  ASSERT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.Params().ExifDateTimeOriginal, "2003:12:04 06:46:52");
  EXPECT_EQ(Reader.Params().ExifImageDescription, "a short description");
  TIEBitmap& Saved = *Reader.WorkingBitmap();
  ASSERT_EQ(Saved.GetWidth(), 8);
  ASSERT_EQ(Saved.GetHeight(), 8);
  int Worst = 0;
  for (std::int32_t Y = 0; Y < 8; ++Y) {
    for (std::int32_t X = 0; X < 8; ++X) {
      const TIEColorBGR Was = Loaded.GetPixelBGR(X, Y);
      const TIEColorBGR Now = Saved.GetPixelBGR(X, Y);
      Worst = std::max({Worst, std::abs(Was.r - Now.r), std::abs(Was.g - Now.g), std::abs(Was.b - Now.b)});
    }
  }
  // One more pass of the encoder at quality 80.
  EXPECT_LE(Worst, 24);
}

// The text export is a save by file name too: when the image cannot be
// encoded for it, the old text stays.
TEST(SafeSave, SourceTextWhoseImageCannotBeEncodedLeavesTheOldText) {
  THalfWriterFormats Formats;
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(4, 4, ie24RGB);
  IO.WorkingBitmap()->FillAll(0);
  const std::wstring Text = Dir.File("image.txt", "old text");
  EXPECT_THROW(IO.ExportSourceText(Text, PluginTypes[2], 2), std::runtime_error);
  EXPECT_EQ(ReadSavedFile(Text), "old text");
  IO.ExportSourceText(Text, ioJPEG, 2);
  EXPECT_NE(ReadSavedFile(Text), "old text");
  EXPECT_EQ(FilesBeside(Text), std::set<std::wstring>{NameOf(Text)});
}

// The file written first lies in the target's folder, so that replacing the
// target is a rename on one volume, and is named after the target.
TEST(SafeSave, TheFileWrittenFirstLiesBesideTheTarget) {
  TTestTempDir Dir;
  const std::wstring Target = Dir.File("target.bin", "old");
  TIEAbortFlag Aborting = false;
  std::wstring Seen;
  SaveFileSafely(Target, Aborting, [&](TStream& Stream) {
    const std::set<std::wstring> During = FilesBeside(Target);
    ASSERT_EQ(During.size(), 2u);
    for (const std::wstring& Name : During) {
      if (Name != NameOf(Target)) Seen = Name;
    }
    Stream.WriteBuffer("new", 3);
  });
  EXPECT_FALSE(Aborting);
  EXPECT_EQ(ReadSavedFile(Target), "new");
  ASSERT_FALSE(Seen.empty());
  EXPECT_EQ(Seen.rfind(NameOf(Target) + L".~", 0), 0u) << "named after its target";
  EXPECT_EQ(FilesBeside(Target), std::set<std::wstring>{NameOf(Target)});
}

}  // namespace
