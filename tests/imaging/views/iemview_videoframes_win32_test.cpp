// The frames of video files as thumbnail entries: AVI files through the
// system's AVI library, other videos through DirectShow; each entry shows
// its own frame and plays for the video's frame time; a video that cannot
// be played ends as placeholders at once; playing stops and the files are
// let go when the entries or the view go.
#include <windows.h>
// windows.h first: ole2.h needs its types.
#include <gtest/gtest.h>
#include <ole2.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iemio.h"
#include "iemview.h"
#include "imaging/io/aviwriter.h"
#include "imaging/io/mediafiles_win32.h"
#include "ioparams.h"
#include "mviewframesfixture_win32.h"

namespace {

using namespace std::chrono_literals;

void WriteBytes(const std::wstring& Name, const std::string& Bytes) {
  std::ofstream(std::filesystem::path(Name), std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
}

class MViewVideoFramesTest : public MViewFramesFixture {
 protected:
  void SetUp() override {
    MViewFramesFixture::SetUp();
    // DirectShow's graphs live in this thread's apartment.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  }

  void TearDown() override {
    delete Form;
    Form = nullptr;
    OleUninitialize();
    MViewFramesFixture::TearDown();
  }

  // A test AVI of Layout in the scratch folder; its Windows path.
  std::wstring WriteAvi(const std::string& Name, const TTestAviLayout& Layout) {
    const std::wstring Path = Folder.Path(Name);
    WriteBytes(Path, BuildTestAvi(Layout));
    return Path;
  }

  // Whether entry Index holds exactly frame Frame of a 24-bit test AVI.
  testing::AssertionResult HoldsAviFrame(std::int32_t Index, const TTestAviLayout& Layout, std::int32_t Frame) {
    TIEBitmap* Bitmap = View->GetEntryBitmap(Index);
    if (Bitmap == nullptr) return testing::AssertionFailure() << "entry " << Index << " has no image";
    testing::AssertionResult Result = testing::AssertionSuccess();
    if (Bitmap->GetWidth() != Layout.Width || Bitmap->GetHeight() != Layout.Height) {
      Result = testing::AssertionFailure()
               << "entry " << Index << " is " << Bitmap->GetWidth() << " x " << Bitmap->GetHeight();
    }
    for (std::int32_t Y = 0; Result && Y < Layout.Height; ++Y) {
      for (std::int32_t X = 0; Result && X < Layout.Width; ++X) {
        const TIEColorBGR Pixel = Bitmap->GetPixelAsBGR(X, Y);
        const TAviColor Expected = AviTestPixel(Layout.Pixels, Frame, X, Y);
        if (Pixel.b != Expected.B || Pixel.g != Expected.G || Pixel.r != Expected.R) {
          Result = testing::AssertionFailure()
                   << "entry " << Index << " pixel " << X << ", " << Y << " is not frame " << Frame << "'s";
        }
      }
    }
    View->ReleaseEntryBitmap(Bitmap, false);
    return Result;
  }

  TUnixScratchFolder Folder;
};

TEST_F(MViewVideoFramesTest, AviFramesBecomeEntriesEachShowingItsFrameForTheFrameTime) {
  struct TCase {
    TAviPixels Pixels;
    std::uint32_t Rate, Scale;
    std::int32_t DelayMs;
  };
  for (const TCase& Case : {TCase{TAviPixels::Rgb24, 25, 1, 40}, TCase{TAviPixels::Palette8, 10, 1, 100},
                            TCase{TAviPixels::Rgb555, 30000, 1001, 33}}) {
    TTestAviLayout Layout;
    Layout.Pixels = Case.Pixels;
    Layout.Rate = Case.Rate;
    Layout.Scale = Case.Scale;
    const std::wstring Video = WriteAvi("clip" + std::to_string(AviBitCount(Case.Pixels)) + ".avi", Layout);
    View->LoadAllFrames(Video);
    ASSERT_EQ(View->GetEntryCount(), Layout.Frames);
    EXPECT_EQ(View->GetEntryFileName(10), Video + L"::10");
    for (const std::int32_t Frame : {0, 10, Layout.Frames - 1}) {
      ASSERT_TRUE(View->LoadImageNow(Frame)) << Frame;
      EXPECT_TRUE(HoldsAviFrame(Frame, Layout, Frame));
      EXPECT_EQ(View->GetEntry(Frame)->Duration, Case.DelayMs);
      EXPECT_EQ(View->GetEntryOriginalWidth(Frame), Layout.Width);
    }
    // Each frame's parameters describe it.
    const TIOParamsVals* Params = View->GetMIOCompanion().GetParams(10);
    ASSERT_NE(Params, nullptr);
    EXPECT_EQ(Params->Width, Layout.Width);
    EXPECT_EQ(Params->BitsPerSample * Params->SamplesPerPixel, Case.Pixels == TAviPixels::Palette8 ? 8 : 24);
  }
}

// A video DirectShow plays, named as no image format is: its frames come
// from the graph, which stays open from one frame to the next.
TEST_F(MViewVideoFramesTest, OtherVideoFramesComeThroughDirectShow) {
  const std::wstring Made = MakeMediaFile(Folder, "made.avi", TMediaFileCodec::Uncompressed);
  const std::wstring Video = Folder.Path("clip.mpg");
  ASSERT_TRUE(MoveFileW(Made.c_str(), Video.c_str()));
  View->LoadAllFrames(Video);
  ASSERT_EQ(View->GetEntryCount(), MediaFileFrames);
  for (const std::int32_t Frame : {10, 0, MediaFileFrames - 1}) {
    ASSERT_TRUE(View->LoadImageNow(Frame)) << Frame;
    TIEBitmap* Bitmap = View->GetEntryBitmap(Frame);
    ASSERT_NE(Bitmap, nullptr);
    std::uint8_t Left[3], Right[3];
    MediaFilePixel(Frame, 0, 0, Left);
    MediaFilePixel(Frame, MediaFileWidth - 1, MediaFileHeight - 1, Right);
    const TIEColorBGR ShownLeft = Bitmap->GetPixelAsBGR(0, 0);
    const TIEColorBGR ShownRight = Bitmap->GetPixelAsBGR(MediaFileWidth - 1, MediaFileHeight - 1);
    View->ReleaseEntryBitmap(Bitmap, false);
    EXPECT_EQ(ShownLeft, (TIEColorBGR{Left[0], Left[1], Left[2]})) << "frame " << Frame;
    EXPECT_EQ(ShownRight, (TIEColorBGR{Right[0], Right[1], Right[2]})) << "frame " << Frame;
    EXPECT_EQ(View->GetEntry(Frame)->Duration, 1000 / MediaFileRate);
  }
}

TEST_F(MViewVideoFramesTest, PlayingShowsEachFrameInTurnForItsTimeAndStopsAtTheEnd) {
  TTestAviLayout Layout;
  Layout.Frames = 12;
  const std::wstring Video = WriteAvi("clip.avi", Layout);
  View->LoadAllFrames(Video);
  View->PlaybackLoop = false;
  // Each frame is announced, then painted: the back buffer holds the frame
  // before at each announcement, and the last one at the end.
  std::vector<std::uint8_t> ShownBlue;
  View->OnPlayFrame = [&](TObject*, std::int32_t Frame) {
    if (!Played.empty()) ShownBlue.push_back(ShownCentre().b);
    RecordPlayed(Frame);
  };
  View->SetPlaybackActive(true);
  ASSERT_TRUE(RunUntil([&] { return !View->PlaybackActive(); }, 10s));
  ShownBlue.push_back(ShownCentre().b);
  std::vector<std::int32_t> Every(static_cast<std::size_t>(Layout.Frames));
  for (std::int32_t I = 0; I < Layout.Frames; ++I) Every[static_cast<std::size_t>(I)] = I;
  EXPECT_EQ(Played, Every);
  // Blue is each 24-bit frame's index, all over the frame.
  std::vector<std::uint8_t> EveryBlue(Every.begin(), Every.end());
  EXPECT_EQ(ShownBlue, EveryBlue);
  // Timers may fire up to a tick early.
  const auto Span = std::chrono::duration_cast<std::chrono::milliseconds>(PlayedAt.back() - PlayedAt.front()).count();
  EXPECT_GE(Span, (Layout.Frames - 1) * (40 - 16));
  const std::size_t Frames = Played.size();
  RunUntil([] { return false; }, 150ms);
  EXPECT_EQ(Played.size(), Frames) << "the timer outlived playback";
}

// A video that cannot be read: its frames are placeholders, each found at
// once rather than after a wait for a frame that will not come.
TEST_F(MViewVideoFramesTest, FramesOfVideosThatCannotBePlayedArePlaceholdersAtOnce) {
  // Not a video at all under a video's name, an AVI whose frames are listed
  // but missing, and an MPEG video, which this system's DirectShow has no
  // decoder for.
  const std::wstring NotVideo = Folder.Path("notavideo.wmv");
  WriteBytes(NotVideo, "not a video at all");
  TTestAviLayout Cut;
  Cut.Frames = 2;
  Cut.DeclaredLength = 6;
  const std::wstring CutAvi = WriteAvi("cut.avi", Cut);
  RunUnixTool(Folder, "ffmpeg -v error -f lavfi -i testsrc=s=64x48:r=25:d=1 -c:v mpeg1video -y " +
                          ShellQuoted(Folder.UnixPath("clip.mpg")));
  const std::wstring Mpeg = Folder.Path("clip.mpg");
  for (const std::wstring& Video : {NotVideo, CutAvi, Mpeg}) {
    View->LoadAllFrames(Video);
    EXPECT_EQ(View->GetEntryCount(), Video == CutAvi ? static_cast<std::int32_t>(*Cut.DeclaredLength) : 0);
  }
  View->RemoveAllImages();
  const std::vector<std::wstring> Names = {NotVideo + L"::0", NotVideo + L"::3", CutAvi + L"::4",
                                           CutAvi + L"::5",   Mpeg + L"::0",     Mpeg + L"::7"};
  for (std::size_t I = 0; I < Names.size(); ++I) {
    const auto Index = static_cast<std::int32_t>(I);
    View->InsertImageEntry(Index);
    View->SetEntryFileName(Index, Names[I]);
  }
  for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) {
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_FALSE(View->LoadImageNow(I)) << I;
    EXPECT_LT(std::chrono::steady_clock::now() - Start, 5s) << I;
    EXPECT_EQ(StoredCentre(I), WrongMark) << I;
    EXPECT_EQ(View->GetEntry(I)->Duration, 0) << I;
  }
}

// Playback ends with the entries or with the view; the files are let go.
TEST_F(MViewVideoFramesTest, PlayingStopsAndLetsTheFilesGoWhenTheEntriesOrTheViewGo) {
  const std::wstring Avi = WriteAvi("clip.avi", TTestAviLayout{});
  const std::wstring Made = MakeMediaFile(Folder, "made.avi", TMediaFileCodec::Uncompressed);
  const std::wstring Other = Folder.Path("clip.wmv");
  ASSERT_TRUE(MoveFileW(Made.c_str(), Other.c_str()));
  for (const std::wstring& Video : {Avi, Other}) {
    View->LoadAllFrames(Video);
    View->SetPlaybackActive(true);
    ASSERT_TRUE(RunUntil([&] { return Played.size() >= 3; })) << "no playback";
    View->RemoveAllImages();
    EXPECT_FALSE(View->PlaybackActive());
    const std::size_t Shown = Played.size();
    RunUntil([] { return false; }, 150ms);
    EXPECT_EQ(Played.size(), Shown);
    // Nothing holds the file any more.
    EXPECT_TRUE(DeleteFileW(Video.c_str())) << GetLastError();
    Played.clear();
  }
  const std::wstring Again = WriteAvi("again.avi", TTestAviLayout{});
  View->LoadAllFrames(Again);
  View->SetPlaybackActive(true);
  ASSERT_TRUE(RunUntil([&] { return Played.size() >= 3; })) << "no playback";
  delete Form;
  Form = nullptr;
  RunUntil([] { return false; }, 150ms);
  EXPECT_TRUE(DeleteFileW(Again.c_str())) << GetLastError();
}

}  // namespace
