// The frames of a multi-page file as thumbnail entries and their playback:
// one entry per page in order, each showing its own page; playback showing
// one frame per timer tick for the frame's duration, wrapping or stopping at
// the end, and giving back the display mode and selection; damaged files and
// unreadable frame kinds ending as placeholders; the frame loaders freed
// with the entries.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "formatregistry.h"
#include "ieabortflag.h"
#include "iebitmap.h"
#include "iemview.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "mviewframesfixture_win32.h"
#include "platform.h"
#include "testdata.h"
#include "tiffilt.h"

namespace {

constexpr std::int32_t PageSide = 80;
// One colour per page: a page shown in place of another is told at once.
const std::vector<TIEColorBGR> PageColors = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}};

// Named after the process too: the shards of the test program run at once, and
// the fixture of each writes its files anew.
std::wstring TempFile(const std::wstring& Name) {
  std::wstring Path = platform::TempDirectory();
  if (Path.empty() || Path.back() != platform::PathDelimiter) Path += platform::PathDelimiter;
  return Path + std::to_wstring(GetCurrentProcessId()) + L"-" + Name;
}

void WriteFileBytes(const std::wstring& Name, const void* Data, std::size_t Size) {
  HANDLE File = CreateFileW(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(File, INVALID_HANDLE_VALUE);
  DWORD Written = 0;
  WriteFile(File, Data, static_cast<DWORD>(Size), &Written, nullptr);
  CloseHandle(File);
  ASSERT_EQ(Written, Size);
}

// A TIFF whose pages are solid squares in PageColors, each appended to the
// file made so far.
void WriteColorPages(const std::wstring& Name) {
  TMemoryStream Stream;
  for (std::size_t Page = 0; Page < PageColors.size(); ++Page) {
    TIEBitmap Bitmap(PageSide, PageSide, ie24RGB);
    for (std::int32_t Y = 0; Y < PageSide; ++Y) {
      for (std::int32_t X = 0; X < PageSide; ++X) Bitmap.SetPixelBGR(X, Y, PageColors[Page]);
    }
    TIOParamsVals Params(nullptr);
    Params.SetImageIndex(static_cast<std::int32_t>(Page));
    TIEAbortFlag Aborted = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborted;
    Stream.SetPosition(0);
    ASSERT_EQ(WriteTiffStream(Stream, Page > 0, &Bitmap, Params, Progress), static_cast<std::int32_t>(Page + 1));
    ASSERT_FALSE(Aborted);
  }
  WriteFileBytes(Name, Stream.Memory(), static_cast<std::size_t>(Stream.Size()));
}

class MViewFramesTest : public MViewFramesFixture {
 protected:
  void SetUp() override {
    MViewFramesFixture::SetUp();
    Pages = TempFile(L"frames-pages.tif");
    WriteColorPages(Pages);
  }

  void TearDown() override {
    DeleteFileW(Pages.c_str());
    MViewFramesFixture::TearDown();
  }

  void PaintNow() {
    View->Refresh(false);
    View->Paint();
  }

  void Tick() { SendMessageW(View->Handle(), WM_TIMER, 1, 0); }

  std::wstring Pages;
};

TEST_F(MViewFramesTest, PagesBecomeEntriesInOrderEachShowingItsPage) {
  View->SelectEntry(0);
  View->LoadAllFrames(Pages);
  ASSERT_EQ(View->GetEntryCount(), 3);
  EXPECT_EQ(View->SelectedImage(), -1);
  for (std::int32_t I = 0; I < 3; ++I) EXPECT_EQ(View->GetEntryFileName(I), Pages + L"::" + std::to_wstring(I));

  // Frame entries are never queued; painting reads each page on the spot.
  EXPECT_FALSE(View->RequestImage(1));
  View->GetMIOCompanion();
  const int ComponentsBefore = View->ComponentCount();
  PaintNow();
  EXPECT_EQ(View->PendingLoadCount(), 0);
  for (std::int32_t I = 0; I < 3; ++I) {
    EXPECT_EQ(StoredCentre(I), PageColors[static_cast<std::size_t>(I)]) << "page " << I;
    EXPECT_EQ(View->GetEntryOriginalWidth(I), PageSide);
    EXPECT_EQ(View->GetEntry(I)->Duration, 0) << "a TIFF page names no delay";
  }
  // One loader serves every frame of the file and stays until the entries go.
  EXPECT_EQ(View->ComponentCount(), ComponentsBefore + 1);
  View->RemoveAllImages();
  EXPECT_EQ(View->ComponentCount(), ComponentsBefore);
  EXPECT_EQ(View->GetEntryCount(), 0);
}

TEST_F(MViewFramesTest, FrameNamesSplitIntoFileAndNumberWithOneLoaderPerFile) {
  struct TCase {
    std::wstring Name;
    std::wstring File;
    std::int32_t Frame;
  };
  const std::vector<TCase> Cases = {{L"a.tif::2", L"a.tif", 2},   {L"a.tif::x", L"a.tif", 0},
                                    {L"a.tif::", L"a.tif", 0},    {L"a.tif::1::2", L"a.tif", 0},
                                    {L"b.tif::17", L"b.tif", 17}, {L"c:\\d\\e.dcx::-1", L"c:\\d\\e.dcx", -1}};
  std::vector<TImagingIO*> Loaders;
  for (const TCase& Case : Cases) {
    std::int32_t Frame = 99;
    TImagingIO& IO = View->GetFrameLoader(Case.Name, Frame);
    EXPECT_EQ(Frame, Case.Frame) << platform::WideToAnsi(Case.Name);
    EXPECT_EQ(IO.Params().FileName, Case.File);
    Loaders.push_back(&IO);
  }
  EXPECT_EQ(Loaders[0], Loaders[1]);
  EXPECT_EQ(Loaders[0], Loaders[3]);
  EXPECT_NE(Loaders[0], Loaders[4]);
  EXPECT_NE(Loaders[4], Loaders[5]);
  const int WithLoaders = View->ComponentCount();
  View->FreeFrameLoaders();
  EXPECT_EQ(View->ComponentCount(), WithLoaders - 3);
}

TEST_F(MViewFramesTest, PlaybackShowsOneFramePerTickWrapsAndGivesBackModeAndSelection) {
  View->LoadAllFrames(Pages);
  View->SelectEntry(1);
  ASSERT_EQ(View->DisplayMode(), mdGrid);

  View->SetPlaybackActive(true);
  EXPECT_TRUE(View->PlaybackActive());
  EXPECT_EQ(View->DisplayMode(), mdSingle);
  EXPECT_EQ(View->SelectedImage(), -1);
  std::vector<TIEColorBGR> Shown = {ShownCentre()};
  for (int I = 0; I < 4; ++I) {
    Tick();
    Shown.push_back(ShownCentre());
  }
  EXPECT_EQ(Played, (std::vector<std::int32_t>{0, 1, 2, 0, 1}));
  EXPECT_EQ(Shown,
            (std::vector<TIEColorBGR>{PageColors[0], PageColors[1], PageColors[2], PageColors[0], PageColors[1]}));
  EXPECT_EQ(View->PlayIndex(), 2);

  // Selection and the display mode rest while playing.
  View->SelectEntry(2);
  EXPECT_EQ(View->SelectedImage(), -1);
  View->SetDisplayMode(mdGrid);
  EXPECT_EQ(View->DisplayMode(), mdSingle);

  View->SetPlaybackActive(false);
  EXPECT_FALSE(View->PlaybackActive());
  EXPECT_EQ(View->DisplayMode(), mdGrid);
  EXPECT_EQ(View->SelectedImage(), 1);
  Tick();
  EXPECT_EQ(Played.size(), 5u) << "no frame after stopping";
}

TEST_F(MViewFramesTest, ModeAskedForDuringPlaybackIsTheOneItEndsIn) {
  View->LoadAllFrames(Pages);
  View->SetPlaybackActive(true);
  View->SetDisplayMode(mdSingle);
  View->SetPlaybackActive(false);
  EXPECT_EQ(View->DisplayMode(), mdSingle);
}

TEST_F(MViewFramesTest, WithoutLoopPlaybackEndsAtTheLastFrame) {
  View->PlaybackLoop = false;
  View->LoadAllFrames(Pages);
  View->SetPlaybackActive(true);
  Tick();
  Tick();
  EXPECT_FALSE(View->PlaybackActive());
  EXPECT_EQ(View->PlayIndex(), 0);
  Tick();
  EXPECT_EQ(Played, (std::vector<std::int32_t>{0, 1, 2}));
}

TEST_F(MViewFramesTest, PlaybackWithoutEntriesShowsNothingAndALaterOneWorks) {
  View->SetPlaybackActive(true);
  EXPECT_TRUE(Played.empty());
  // Listing the frames ends that playback.
  View->LoadAllFrames(Pages);
  EXPECT_FALSE(View->PlaybackActive());
  EXPECT_EQ(View->DisplayMode(), mdGrid);
  View->SetPlaybackActive(true);
  Tick();
  EXPECT_EQ(Played, (std::vector<std::int32_t>{0, 1}));
}

TEST_F(MViewFramesTest, EachFrameShowsForItsDurationOnTheTimer) {
  View->LoadAllFrames(Pages);
  PaintNow();
  // Set after the frames are read, which writes their (zero) durations.
  constexpr std::int32_t LongFrameMs = 300;
  View->SetEntryValue(1, LongFrameMs);
  View->SetPlaybackActive(true);
  ASSERT_TRUE(RunUntil([&] { return Played.size() >= 5; }, std::chrono::seconds(5)));
  View->SetPlaybackActive(false);
  const auto Gap = [&](std::size_t I) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(PlayedAt[I + 1] - PlayedAt[I]).count();
  };
  EXPECT_EQ(Played, (std::vector<std::int32_t>{0, 1, 2, 0, 1}));
  // Timers may fire up to a tick early; a zero duration plays for 10 ms.
  EXPECT_GE(Gap(1), LongFrameMs - 20);
  EXPECT_LT(Gap(0), Gap(1));
  EXPECT_LT(Gap(2), Gap(1));
  const std::size_t Frames = Played.size();
  RunUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(Played.size(), Frames) << "the timer outlived playback";
}

TEST_F(MViewFramesTest, FilesWhoseFramesCannotBeCountedGiveNoEntries) {
  const std::wstring Garbage = TempFile(L"frames-garbage.tif");
  const char Bytes[] = "II*\0not really a tiff at all";
  WriteFileBytes(Garbage, Bytes, sizeof Bytes - 1);
  for (const std::wstring& Name : {Garbage, TempFile(L"frames-missing.tif"), TempFile(L"frames-clip.avi"),
                                   TestDataPath("tiff-images", "test_ifd_loop_to_first.tif")}) {
    View->LoadAllFrames(Pages);
    View->LoadAllFrames(Name);
    const bool Looped = Name.find(L"loop") != std::wstring::npos;
    // A directory chain that loops back counts each directory once.
    EXPECT_EQ(View->GetEntryCount(), Looped ? 2 : 0) << platform::WideToAnsi(Name);
  }
  DeleteFileW(Garbage.c_str());
}

TEST_F(MViewFramesTest, AFileWhoseLoadForgetsItsNameKeepsOneLoader) {
  // A plug-in format that cannot be read: its loads end before the file is
  // named in the parameters.
  constexpr std::int32_t WriteOnly = 20002;
  auto Row = std::make_unique<TIEFileFormatInfo>();
  Row->FileType = WriteOnly;
  Row->Extensions = L"FRM";
  RegisterFormatInfo(std::move(Row));
  const std::wstring Sheet = TempFile(L"frames-sheet.frm");
  const char Bytes[] = "not an image";
  WriteFileBytes(Sheet, Bytes, sizeof Bytes - 1);
  for (std::int32_t I = 0; I < 3; ++I) {
    View->InsertImageEntry(I);
    View->SetEntryFileName(I, Sheet + L"::" + std::to_wstring(I));
  }
  View->GetMIOCompanion();
  const int Components = View->ComponentCount();
  for (std::int32_t I = 0; I < 3; ++I) EXPECT_FALSE(View->LoadImageNow(I)) << I;
  UnregisterFormat(WriteOnly);
  DeleteFileW(Sheet.c_str());
  EXPECT_EQ(View->ComponentCount(), Components + 1);
}

TEST_F(MViewFramesTest, UnreadableFramesEndAsPlaceholders) {
  View->LoadAllFrames(Pages);
  // The file is damaged after its frames were listed.
  const char Truncated[] = "II*\0\x08\0\0\0";
  WriteFileBytes(Pages, Truncated, sizeof Truncated - 1);
  // A frame of a video that is not there, and one of an animation cut off in
  // its header.
  View->InsertImageEntry(3);
  View->SetEntryFileName(3, TempFile(L"frames-clip.avi") + L"::4");
  const std::wstring Animation = TempFile(L"frames-cut.gif");
  const char CutAnimation[] = "GIF89a\x10\0\x10";
  WriteFileBytes(Animation, CutAnimation, sizeof CutAnimation - 1);
  View->InsertImageEntry(4);
  View->SetEntryFileName(4, Animation + L"::1");
  // Two frames of a file that is gone.
  for (std::int32_t I = 5; I < 7; ++I) {
    View->InsertImageEntry(I);
    View->SetEntryFileName(I, TempFile(L"frames-missing.tif") + L"::" + std::to_wstring(I - 5));
  }
  for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) {
    EXPECT_FALSE(View->LoadImageNow(I)) << I;
    EXPECT_EQ(StoredCentre(I), WrongMark) << I;
    EXPECT_EQ(View->GetEntry(I)->Duration, 0) << I;
  }
  // A failed frame keeps its file's loader: one for the pages, one for each
  // other file.
  const int Components = View->ComponentCount();
  View->FreeFrameLoaders();
  EXPECT_EQ(View->ComponentCount(), Components - 4);
}

}  // namespace
