// Loading of the thumbnail view's images through the loader pool: every
// visible entry gets its own thumbnail, unreadable files their placeholder,
// and loads follow their entries through insertions, removals, scrolling
// and the view's destruction.
#include <gtest/gtest.h>
#include <windows.h>
// COM's declarations need the base ones first.
#include <objbase.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "exceptions.h"
#include "formatregistry.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "iebitmap.h"
#include "iegeometry.h"
#include "iemio.h"
#include "iemview.h"
#include "ieresample.h"
#include "iestreams.h"
#include "ievect.h"
#include "imaging/io/rawphotos.h"
#include "imagingio.h"
#include "ioparams.h"
#include "mviewfixture_win32.h"
#include "platform.h"
#include "stream.h"
#include "testdata.h"
#include "vectshape.h"

namespace {

constexpr std::int32_t Thumb = 100;
constexpr TIEColorBGR WrongMark{255, 0, 255};

// A folder of its own under the temporary folder, emptied and removed at the
// end; named after the process too, as the shards of the test program run at
// once and the tests of one fixture share a name.
class TScratchFolder {
 public:
  explicit TScratchFolder(const std::wstring& Name) : FPath(platform::TempDirectory()) {
    if (FPath.empty() || FPath.back() != platform::PathDelimiter) FPath += platform::PathDelimiter;
    FPath += Name + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(FPath.c_str(), nullptr);
  }
  ~TScratchFolder() {
    for (const std::wstring& File : FFiles) DeleteFileW(File.c_str());
    RemoveDirectoryW(FPath.c_str());
  }
  std::wstring File(const std::wstring& Name) {
    FFiles.push_back(FPath + platform::PathDelimiter + Name);
    return FFiles.back();
  }

 private:
  std::wstring FPath;
  std::vector<std::wstring> FFiles;
};

std::vector<char> ReadBytes(const std::wstring& Name) {
  std::ifstream In(platform::WideToAnsi(Name).substr(2), std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::wstring& Name, const std::vector<char>& Bytes) {
  HANDLE File = CreateFileW(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(File, INVALID_HANDLE_VALUE);
  DWORD Written = 0;
  WriteFile(File, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr);
  CloseHandle(File);
}

// The first Rows rows of Bitmap in Colour.
void FillRows(TIEBitmap& Bitmap, std::int32_t Rows, TIEColorBGR Colour) {
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Bitmap.SetPixelBGR(X, Y, Colour);
  }
}

bool SameRGB(TIEBitmap& A, TIEBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return false;
  for (std::int32_t Y = 0; Y < A.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < A.GetWidth(); ++X) {
      if (A.GetPixelAsBGR(X, Y) != B.GetPixelAsBGR(X, Y)) return false;
    }
  }
  return true;
}

// The thumbnail a file should give: decoded as for 100 x 100 thumbnails
// (reduced JPEG decoding, embedded previews), then brought to its
// FitSizeInBox size by the linear filter on 24 bits. Nil for a file that
// cannot be read.
std::unique_ptr<TIEBitmap> ExpectedThumbnail(const std::wstring& FileName) {
  auto Image = std::make_unique<TIEBitmap>();
  TImagingIO IO(nullptr);
  IO.BindBitmap(Image.get());
  IO.Params().JpegScale = 0;
  IO.Params().JpegDCTMethod = 1;
  IO.Params().Width = Thumb;
  IO.Params().Height = Thumb;
  IO.Params().SetLoadExifThumbnail(true);
  IO.Params().SetLoadRawPreview(true);
  IO.Params().SetAutoOrientation(false);
  try {
    IO.LoadImageFileSniffed(FileName);
  } catch (...) {
    return nullptr;
  }
  if (IO.Aborting()) return nullptr;
  std::int32_t W = Thumb, H = Thumb;
  FitSizeInBox(Image->GetWidth(), Image->GetHeight(), Thumb, Thumb, W, H);
  if (W == Image->GetWidth() && H == Image->GetHeight()) return Image;
  if (Image->GetPixelFormat() == ie1g) return nullptr;  // area-averaged, left to the 1-bit tests
  if (Image->GetPixelFormat() != ie24RGB) Image->ConvertPixelsTo(ie24RGB);
  auto Scaled = std::make_unique<TIEBitmap>(W, H, ie24RGB);
  ResampleFiltered(*Image, *Scaled, rfFastLinear);
  return Scaled;
}

class MViewLoaderTest : public MViewFixture {
 protected:
  void SetUp() override {
    MViewFixture::SetUp();
    View->SetBounds(0, 0, 340, 440);
    View->HandleNeeded();
    View->SetStoreType(ietThumb);
    View->SetThreadPoolSize(30);
    View->SetImageCacheSize(30);
    View->SetGridWidth(3);
    View->OnWrongImage = [](TObject*, TIEBitmap& Bitmap, std::int32_t, bool& Handled) {
      FillRows(Bitmap, Bitmap.GetHeight(), WrongMark);
      Handled = true;
    };
  }

  void AddFileEntry(std::int32_t Index, const std::wstring& FileName) {
    View->InsertImageEntry(Index);
    View->SetEntryFileName(std::min(Index, View->GetEntryCount() - 1), FileName);
  }

  // What the cell painter does for the visible cells without an image.
  void RequestVisible() {
    for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) {
      if (View->IsThumbnailVisible(I)) View->RequestImage(I);
    }
  }

  bool Drain() {
    return RunUntil([this] { return View->PendingLoadCount() == 0; }, std::chrono::seconds(20));
  }

  bool IsStored(std::int32_t Index) { return View->GetEntryOriginalWidth(Index) > 0; }

  // The stored image of Index, copied; nil when none is stored.
  std::unique_ptr<TIEBitmap> Stored(std::int32_t Index) {
    if (!IsStored(Index)) return nullptr;
    TIEBitmap* Bitmap = View->GetEntryBitmap(Index);
    auto Copy = std::make_unique<TIEBitmap>();
    Copy->Assign(Bitmap);
    View->ReleaseEntryBitmap(Bitmap, false);
    return Copy;
  }
};

// The public images, and truncated copies of some.
std::vector<std::wstring> SampleFiles(TScratchFolder& Scratch) {
  std::vector<std::wstring> Files;
  for (const char* Name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg", "vgl_5674_0098.bmp"}) {
    Files.push_back(TestDataPath("jpeg-testimages", Name));
  }
  for (const char* Name : {"Canon.jpg", "Casio.jpg", "FujiFilm.jpg", "Kodak.jpg", "GPS.jpg", "IPTC.jpg"}) {
    Files.push_back(TestDataPath("exiftool-images", Name));
  }
  for (const char* Name : {"rgb-3c-8b.tiff", "palette-1c-8b.tiff", "minisblack-1c-8b.tiff", "quad-lzw-compat.tiff"}) {
    Files.push_back(TestDataPath("tiff-images", Name));
  }
  for (const char* Name : {"testorig.jpg", "testimgint.jpg"}) {
    std::vector<char> Bytes = ReadBytes(TestDataPath("jpeg-testimages", Name));
    Bytes.resize(std::min<std::size_t>(Bytes.size(), 150));
    const std::wstring Truncated = Scratch.File(L"cut-" + platform::AnsiToWide(Name));
    WriteBytes(Truncated, Bytes);
    Files.push_back(Truncated);
  }
  return Files;
}

// An object file has no pixels of its own: its thumbnail is its objects
// flattened over white, drawn on a loader thread.
TEST_F(MViewLoaderTest, AnObjectFileShowsItsObjectsFlattenedOverWhite) {
  TScratchFolder Scratch(L"stampora-mview-objects");
  const std::wstring Objects = Scratch.File(L"objects.iev");
  {
    TImagingVect Vect(nullptr);
    TVectShapeRec Box = VectShape(vskBox, 40, 40, 119, 119);
    Box.FillColor = clRed;
    Box.FillStyle = bsSolid;
    Box.LineColor = clRed;
    Vect.AddShape(Box);
    TIEWideFileStream File(Objects, fmCreate);
    Vect.WriteObjectsStream(File);
  }
  AddFileEntry(0, Objects);
  RequestVisible();
  ASSERT_TRUE(Drain());
  const std::unique_ptr<TIEBitmap> Got = Stored(0);
  ASSERT_NE(Got, nullptr);
  EXPECT_EQ(Got->GetPixelAsBGR(Got->GetWidth() / 2, Got->GetHeight() / 2), (TIEColorBGR{0, 0, 255}));
  EXPECT_EQ(Got->GetPixelAsBGR(1, 1), (TIEColorBGR{255, 255, 255}));
}

TEST_F(MViewLoaderTest, EveryVisibleEntryGetsItsOwnThumbnailAndHiddenOnesAreNotLoaded) {
  TScratchFolder Scratch(L"stampora-mview-loader");
  const std::vector<std::wstring> Files = SampleFiles(Scratch);
  std::map<std::wstring, std::unique_ptr<TIEBitmap>> Expected;
  for (const std::wstring& File : Files) Expected[File] = ExpectedThumbnail(File);
  ASSERT_EQ(Expected[Files.back()], nullptr) << "a truncated copy must not load";
  ASSERT_NE(Expected[Files.front()], nullptr);
  for (std::int32_t I = 0; I < 300; ++I) AddFileEntry(I, Files[static_cast<std::size_t>(I) % Files.size()]);

  const auto CheckVisible = [&] {
    std::int32_t Checked = 0;
    for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) {
      if (!View->IsThumbnailVisible(I)) continue;
      ++Checked;
      std::unique_ptr<TIEBitmap> Got = Stored(I);
      ASSERT_NE(Got, nullptr) << I;
      const TIEBitmap* Want = Expected[View->GetEntryFileName(I)].get();
      if (Want == nullptr) {
        EXPECT_EQ(Got->GetWidth(), Thumb) << I;
        EXPECT_EQ(Got->GetPixelAsBGR(Thumb / 2, Thumb / 2), WrongMark) << I;
      } else {
        EXPECT_TRUE(SameRGB(*Got, *const_cast<TIEBitmap*>(Want)))
            << I << " " << platform::WideToAnsi(View->GetEntryFileName(I));
      }
    }
    EXPECT_GE(Checked, 12);
  };
  RequestVisible();
  ASSERT_TRUE(Drain());
  CheckVisible();
  EXPECT_FALSE(IsStored(299));

  // Further down: new cells load, the first ones keep what they have.
  View->SetScrollOriginY(View->ContentHeight() / 2);
  RequestVisible();
  ASSERT_TRUE(Drain());
  CheckVisible();
  EXPECT_TRUE(IsStored(0));
  EXPECT_FALSE(IsStored(299));
  // A failed file is not asked for again while its placeholder stays stored.
  for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) {
    if (View->IsThumbnailVisible(I)) EXPECT_TRUE(View->RequestImage(I));
  }
  EXPECT_EQ(View->PendingLoadCount(), 0);
}

// Files whose centres carry their own colour, so that a thumbnail tells
// which file it came from.
class MarkedFiles {
 public:
  MarkedFiles(TScratchFolder& Scratch, std::int32_t Count) {
    TIEBitmap Source;
    TImagingIO IO(nullptr);
    IO.BindBitmap(&Source);
    IO.LoadImageFile(TestDataPath("jpeg-testimages", "testorig.jpg"));
    for (std::int32_t I = 0; I < Count; ++I) {
      TIEBitmap Marked;
      Marked.Assign(&Source);
      const std::int32_t W = Marked.GetWidth(), H = Marked.GetHeight();
      for (std::int32_t Y = H / 4; Y < H * 3 / 4; ++Y) {
        for (std::int32_t X = W / 4; X < W * 3 / 4; ++X) Marked.SetPixelBGR(X, Y, Mark(I));
      }
      TImagingIO Writer(nullptr);
      Writer.BindBitmap(&Marked);
      Names.push_back(Scratch.File(L"mark" + std::to_wstring(I) + L".tif"));
      Writer.SaveImageFile(Names.back());
      EXPECT_FALSE(Writer.Aborting());
    }
  }
  static TIEColorBGR Mark(std::int32_t I) { return TIEColorBGR{static_cast<std::uint8_t>(I * 6), 100, 200}; }
  // The file whose mark Colour is, -1 for none.
  std::int32_t Owner(TIEColorBGR Colour) const {
    for (std::int32_t I = 0; I < static_cast<std::int32_t>(Names.size()); ++I) {
      const TIEColorBGR M = Mark(I);
      if (std::abs(M.b - Colour.b) <= 2 && std::abs(M.g - Colour.g) <= 2 && std::abs(M.r - Colour.r) <= 2) return I;
    }
    return -1;
  }
  std::vector<std::wstring> Names;
};

class MViewLoaderMarkTest : public MViewLoaderTest {
 protected:
  // Every stored thumbnail shows the mark of its entry's file.
  void CheckMarks(const MarkedFiles& Files) {
    for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) {
      std::unique_ptr<TIEBitmap> Got = Stored(I);
      if (Got == nullptr) continue;
      const TIEColorBGR Centre = Got->GetPixelAsBGR(Got->GetWidth() / 2, Got->GetHeight() / 2);
      const std::int32_t Owner = Files.Owner(Centre);
      ASSERT_GE(Owner, 0) << "entry " << I << ": " << int(Centre.b) << "," << int(Centre.g) << "," << int(Centre.r);
      ASSERT_EQ(Files.Names[static_cast<std::size_t>(Owner)], View->GetEntryFileName(I)) << "entry " << I;
    }
  }
};

TEST_F(MViewLoaderMarkTest, LoadsFollowTheirEntriesThroughInsertionsAndRemovals) {
  TScratchFolder Scratch(L"stampora-mview-follow");
  const MarkedFiles Files(Scratch, 12);
  for (std::int32_t I = 0; I < 9; ++I) AddFileEntry(I, Files.Names[static_cast<std::size_t>(I)]);
  RequestVisible();
  // While the loads run: two entries come in before them and one goes.
  AddFileEntry(0, Files.Names[9]);
  AddFileEntry(4, Files.Names[10]);
  View->RemoveImageEntry(6);
  ASSERT_TRUE(Drain());
  CheckMarks(Files);
  // The removed entry's load left nothing behind in the store.
  std::int32_t StoredCount = 0;
  for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) StoredCount += IsStored(I) ? 1 : 0;
  EXPECT_EQ(View->ImageStore().ImageCount(), StoredCount);
  EXPECT_GE(StoredCount, 8);
}

// Each load's parameters land in the I/O companion at its entry's place
// then, whatever came in before it while it ran.
TEST_F(MViewLoaderTest, ParametersOfEachLoadFollowItsEntryIntoTheCompanion) {
  TImagingMIO& Companion = View->GetMIOCompanion();
  std::map<std::wstring, std::string> Makes;
  for (const char* Name : {"Canon.jpg", "Nikon.jpg", "Casio.jpg", "FujiFilm.jpg", "Kodak.jpg", "Pentax.jpg"}) {
    const std::wstring File = TestDataPath("exiftool-images", Name);
    TImagingIO Reader(nullptr);
    Reader.ReadFileParams(File);
    ASSERT_FALSE(Reader.Params().ExifMake.empty()) << Name;
    Makes[File] = Reader.Params().ExifMake;
    AddFileEntry(View->GetEntryCount(), File);
  }
  RequestVisible();
  AddFileEntry(0, L"");
  AddFileEntry(3, L"");
  View->RemoveImageEntry(5);
  ASSERT_TRUE(Drain());
  ASSERT_EQ(Companion.GetParamsCount(), View->GetEntryCount());
  std::int32_t Checked = 0;
  for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) {
    const auto Make = Makes.find(View->GetEntryFileName(I));
    if (Make == Makes.end() || !IsStored(I)) continue;
    EXPECT_EQ(Companion.GetParams(I)->ExifMake, Make->second) << "entry " << I;
    ++Checked;
  }
  EXPECT_EQ(Checked, 5);
}

// A camera raw file shows its embedded preview, and one without a preview
// its developed picture: told apart by their shapes and colours.
TEST_F(MViewLoaderTest, CameraRawFilesShowTheirPreviewOrElseTheirDevelopedPicture) {
  TScratchFolder Scratch(L"stampora-mview-raw");
  constexpr TIEColorBGR PreviewColour{200, 60, 20};
  const std::vector<std::uint8_t> PreviewJpeg = rawphotos::PreviewJpeg(80, 40, PreviewColour);
  const std::wstring WithPreview = Scratch.File(L"preview.cr2");
  const std::wstring WithoutPreview = Scratch.File(L"developed.cr2");
  for (const auto& [Name, Photo] : {std::pair{WithPreview, rawphotos::CanonRawPhoto(64, 48, PreviewJpeg)},
                                    std::pair{WithoutPreview, rawphotos::CanonRawPhoto(64, 48)}}) {
    WriteBytes(Name, std::vector<char>(Photo.begin(), Photo.end()));
  }
  AddFileEntry(0, WithPreview);
  AddFileEntry(1, WithoutPreview);
  RequestVisible();
  ASSERT_TRUE(Drain());

  const std::unique_ptr<TIEBitmap> ShownPreview = Stored(0);
  ASSERT_NE(ShownPreview, nullptr);
  EXPECT_EQ(ShownPreview->GetWidth(), 2 * ShownPreview->GetHeight());
  const TIEColorBGR Centre = ShownPreview->GetPixelAsBGR(ShownPreview->GetWidth() / 2, ShownPreview->GetHeight() / 2);
  EXPECT_NEAR(Centre.b, PreviewColour.b, 8);
  EXPECT_NEAR(Centre.g, PreviewColour.g, 8);
  EXPECT_NEAR(Centre.r, PreviewColour.r, 8);

  // The developed picture loses a pixel at each edge: 62 x 46.
  const std::unique_ptr<TIEBitmap> Developed = Stored(1);
  ASSERT_NE(Developed, nullptr);
  EXPECT_NEAR(Developed->GetWidth() * 46.0 / Developed->GetHeight(), 62.0, 1.5);
  const std::unique_ptr<TIEBitmap> Wanted = ExpectedThumbnail(WithoutPreview);
  ASSERT_NE(Wanted, nullptr);
  EXPECT_TRUE(SameRGB(*Developed, *Wanted));
  // Bright, as its sensor values are.
  const TIEColorBGR Middle = Developed->GetPixelAsBGR(Developed->GetWidth() / 2, Developed->GetHeight() / 2);
  EXPECT_GT(Middle.g, 100);
}

TEST_F(MViewLoaderMarkTest, AnEntryQueuedWhileEveryLoaderIsBusyIsLoaded) {
  TScratchFolder Scratch(L"stampora-mview-busy");
  const MarkedFiles Files(Scratch, 9);
  View->SetThreadPoolSize(1);
  for (std::int32_t I = 0; I < 9; ++I) AddFileEntry(I, Files.Names[static_cast<std::size_t>(I)]);
  for (std::int32_t I = 0; I < 9; ++I) {
    EXPECT_TRUE(View->RequestImage(I));
    // Each request may come while the one loader works or waits.
    if (I % 3 == 0) Sleep(20);
  }
  ASSERT_TRUE(Drain());
  for (std::int32_t I = 0; I < 9; ++I) EXPECT_TRUE(IsStored(I)) << I;
  CheckMarks(Files);
}

// A thumbnail that a loader stores asks for its own cell to be repainted, not
// the whole grid, and that repainting leaves the rest of the back buffer as
// it was while the cell comes out as a whole painting draws it.
TEST_F(MViewLoaderMarkTest, AnArrivingThumbnailRepaintsItsOwnCellAlone) {
  TScratchFolder Scratch(L"stampora-mview-arrival");
  const MarkedFiles Files(Scratch, 6);
  // Shown, so that the window keeps what it is asked to repaint.
  Form->Show();
  for (std::int32_t I = 0; I < 5; ++I) AddFileEntry(I, Files.Names[static_cast<std::size_t>(I)]);
  View->InsertImageEntry(5);
  RequestVisible();
  ASSERT_TRUE(Drain());
  // A load posts its cell's repainting before it ends, so the last ones may
  // still wait in the queue: they are handled, then painted, before the
  // thumbnail whose repainting is watched is asked for.
  Application->ProcessMessages();
  ASSERT_TRUE(RunUntil([this] { return GetUpdateRect(View->Handle(), nullptr, FALSE) == FALSE; }));
  TBitmap& Buffer = *View->GetBackBufferTBitmap();
  ASSERT_EQ(Buffer.Width(), View->ClientWidth());

  View->SetEntryFileName(5, Files.Names[5]);
  ASSERT_TRUE(View->RequestImage(5));
  const auto Start = std::chrono::steady_clock::now();
  while (View->PendingLoadCount() > 0 && std::chrono::steady_clock::now() - Start < std::chrono::seconds(20)) Sleep(5);
  ASSERT_EQ(View->PendingLoadCount(), 0);
  ASSERT_TRUE(IsStored(5));
  // What the loader posted, and nothing of the painting yet.
  MSG Message;
  while (PeekMessageW(&Message, View->Handle(), 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) DispatchMessageW(&Message);
  const HRGN Update = CreateRectRgn(0, 0, 0, 0);
  ASSERT_GT(GetUpdateRgn(View->Handle(), Update, FALSE), NULLREGION);
  const auto Centre = [this](std::int32_t I) {
    return POINT{View->GetEntry(I)->CellX + Thumb / 2, View->GetEntry(I)->CellY + Thumb / 2};
  };
  EXPECT_TRUE(PtInRegion(Update, Centre(5).x, Centre(5).y));
  for (std::int32_t I = 0; I < 5; ++I) EXPECT_FALSE(PtInRegion(Update, Centre(I).x, Centre(I).y)) << I;
  DeleteObject(Update);

  // A mark in another cell of the buffer outlives the repainting.
  const TColor MarkColour = 0x123456;
  Buffer.Canvas().Brush().SetStyle(bsSolid);
  Buffer.Canvas().Brush().SetColor(MarkColour);
  const TRect Mark{Centre(0).x - 3, Centre(0).y - 3, Centre(0).x + 3, Centre(0).y + 3};
  Buffer.Canvas().FillRect(Mark);
  UpdateWindow(View->Handle());
  EXPECT_EQ(PixelsUnlikeAWholePainting(Buffer, Mark), 0);
  std::int32_t MarkKept = 0;
  for (std::int32_t Y = Mark.Top; Y < Mark.Bottom; ++Y) {
    for (std::int32_t X = Mark.Left; X < Mark.Right; ++X) MarkKept += Buffer.Canvas().Pixels(X, Y) == MarkColour;
  }
  EXPECT_EQ(MarkKept, 36);
  // The cell shows its new thumbnail.
  const TColor Middle = static_cast<TColor>(Buffer.Canvas().Pixels(Centre(5).x, Centre(5).y));
  EXPECT_EQ(Files.Owner(TIEColorBGR{static_cast<std::uint8_t>(Middle >> 16), static_cast<std::uint8_t>(Middle >> 8),
                                    static_cast<std::uint8_t>(Middle)}),
            5);
}

TEST_F(MViewLoaderMarkTest, ScrollingInsertingAndRemovingDuringLoadsKeepEveryThumbnailInItsEntry) {
  TScratchFolder Scratch(L"stampora-mview-stress");
  const MarkedFiles Files(Scratch, 40);
  std::mt19937 Random(7);
  const auto AnyFile = [&] { return Files.Names[Random() % Files.Names.size()]; };
  for (std::int32_t I = 0; I < 60; ++I) AddFileEntry(I, AnyFile());
  for (int Round = 0; Round < 50; ++Round) {
    std::int32_t MaxX = 0, MaxY = 0;
    View->GetMaxScrollOrigin(MaxX, MaxY);
    View->SetScrollOriginY(static_cast<std::int32_t>(Random() % static_cast<std::uint32_t>(MaxY + 1)));
    RequestVisible();
    AddFileEntry(static_cast<std::int32_t>(Random() % static_cast<std::uint32_t>(View->GetEntryCount() + 1)),
                 AnyFile());
    View->RemoveImage(static_cast<std::int32_t>(Random() % static_cast<std::uint32_t>(View->GetEntryCount())));
    View->Refresh(false);
    RequestVisible();
    Application->ProcessMessages();
    if (Round % 10 == 9) CheckMarks(Files);
  }
  ASSERT_TRUE(Drain());
  RequestVisible();
  ASSERT_TRUE(Drain());
  CheckMarks(Files);
  for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) {
    if (View->IsThumbnailVisible(I)) EXPECT_TRUE(IsStored(I)) << I;
  }
}

TEST_F(MViewLoaderMarkTest, DestroyingTheViewOrClearingItWhileLoadsRunEndsThemCleanly) {
  TScratchFolder Scratch(L"stampora-mview-destroy");
  const MarkedFiles Files(Scratch, 30);
  for (int Round = 0; Round < 5; ++Round) {
    for (std::int32_t I = 0; I < 30; ++I) AddFileEntry(I, Files.Names[static_cast<std::size_t>(I)]);
    for (std::int32_t I = 0; I < 30; ++I) View->RequestImage(I);
    if (Round % 2 == 0) {
      // CancelAllLoaders waits a second at most, so clearing takes no longer.
      const DWORD Start = GetTickCount();
      View->RemoveAllImages();
      EXPECT_LT(GetTickCount() - Start, 1500u);
      EXPECT_EQ(View->ImageStore().ImageCount(), 0);
    }
    delete Form;
    Form = new TForm(Application);
    View = new TImagingMView(Form);
    View->SetParent(Form);
    View->HandleNeeded();
    View->SetStoreType(ietThumb);
    View->SetThreadPoolSize(30);
  }
}

TEST_F(MViewLoaderTest, SynchronousLoadsAndThePlaceholders) {
  TScratchFolder Scratch(L"stampora-mview-sync");
  const std::wstring Cut = Scratch.File(L"cut.jpg");
  std::vector<char> Bytes = ReadBytes(TestDataPath("jpeg-testimages", "testorig.jpg"));
  Bytes.resize(150);
  WriteBytes(Cut, Bytes);
  AddFileEntry(0, TestDataPath("jpeg-testimages", "testorig.jpg"));
  AddFileEntry(1, Cut);
  View->InsertImageEntry(2);  // neither name nor ID
  EXPECT_TRUE(View->LoadImageNow(0));
  std::unique_ptr<TIEBitmap> Want = ExpectedThumbnail(View->GetEntryFileName(0));
  std::unique_ptr<TIEBitmap> Got = Stored(0);
  ASSERT_NE(Got, nullptr);
  EXPECT_EQ(Got->GetWidth(), Want->GetWidth());
  EXPECT_EQ(Got->GetHeight(), Want->GetHeight());
  EXPECT_EQ(View->GetEntryOriginalWidth(0), 227);
  EXPECT_FALSE(View->LoadImageNow(1));
  EXPECT_EQ(Stored(1)->GetPixelAsBGR(50, 50), WrongMark);
  EXPECT_TRUE(View->LoadImageNow(2));
  EXPECT_FALSE(View->RequestImage(2));
  EXPECT_FALSE(IsStored(2));
  EXPECT_FALSE(View->HasImageSource(2));

  // Without a handler of its own: the shell's icon, or a "?" on white.
  View->OnWrongImage = nullptr;
  View->IconForUnreadable = false;
  TIEBitmap Mark;
  DrawWrongImage(Mark, 1, Cut, View->PlaceholderSettings());
  ASSERT_EQ(Mark.GetWidth(), Thumb);
  ASSERT_EQ(Mark.GetHeight(), Thumb);
  EXPECT_EQ(Mark.GetPixelAsBGR(0, 0), (TIEColorBGR{255, 255, 255}));
  std::int32_t Blue = 0, Grey = 0;
  for (std::int32_t Y = 0; Y < Thumb; ++Y) {
    for (std::int32_t X = 0; X < Thumb; ++X) {
      const TIEColorBGR P = Mark.GetPixelAsBGR(X, Y);
      Blue += P == TIEColorBGR{255, 0, 0} ? 1 : 0;
      Grey += P == TIEColorBGR{128, 128, 128} ? 1 : 0;
    }
  }
  EXPECT_GT(Blue, 50);
  EXPECT_GT(Grey, 10);
  View->IconForUnreadable = true;
  TIEBitmap Icon;
  DrawWrongImage(Icon, 1, Cut, View->PlaceholderSettings());
  EXPECT_GT(Icon.GetWidth(), 0);
}

// A plug-in format ("HLF") whose reader fails midway: it takes the size its
// header would give, paints the top half of the picture, then fails as codecs
// do (the abort flag) or by raising, as a read from a file that went away
// does. While its gate is shut it waits before failing.
class THalfReadFormat {
 public:
  static constexpr std::int32_t FileType = 20101;
  static constexpr std::int32_t Width = 80;
  static constexpr std::int32_t Height = 60;
  static constexpr TIEColorBGR HalfMark{0, 0, 255};

  THalfReadFormat() {
    auto Row = std::make_unique<TIEFileFormatInfo>();
    Row->FileType = FileType;
    Row->Extensions = L"HLF";
    Row->ReadHook = Read;
    RegisterFormatInfo(std::move(Row));
    Current = this;
  }
  ~THalfReadFormat() {
    UnregisterFormat(FileType);
    Current = nullptr;
  }
  THalfReadFormat(const THalfReadFormat&) = delete;
  THalfReadFormat& operator=(const THalfReadFormat&) = delete;

  // Set before a load starts.
  bool Raise = false;
  bool Gated = false;
  void OpenGate() {
    if (FOpened) return;
    FGate.set_value();
    FOpened = true;
  }
  // Loads that have reached the reader.
  std::atomic<std::int32_t> Entered{0};

 private:
  static void Read(TStream&, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool) {
    THalfReadFormat& Format = *Current;
    ++Format.Entered;
    if (Format.Gated) Format.FGateOpened.wait();
    Params.OriginalWidth = Width;
    Params.OriginalHeight = Height;
    Bitmap.AllocatePixels(Width, Height, ie24RGB);
    Bitmap.FillAll(255);
    FillRows(Bitmap, Height / 2, HalfMark);
    if (Format.Raise) throw EReadError("Stream read error");
    *Progress.Aborting = true;
  }

  static inline THalfReadFormat* Current = nullptr;
  std::promise<void> FGate;
  std::shared_future<void> FGateOpened = FGate.get_future().share();
  bool FOpened = false;
};

class MViewFailingLoadTest : public MViewLoaderTest {
 protected:
  void SetUp() override {
    MViewLoaderTest::SetUp();
    std::vector<char> Bytes(64, 'h');
    WriteBytes(FileName, Bytes);
    AddFileEntry(0, FileName);
  }
  void TearDown() override {
    // A load held at the gate would keep the view from going.
    Format.OpenGate();
    MViewLoaderTest::TearDown();
  }

  THalfReadFormat Format;
  TScratchFolder Scratch{L"stampora-mview-failing"};
  const std::wstring FileName = Scratch.File(L"half.hlf");
};

TEST_F(MViewFailingLoadTest, APoolLoadDrawsItsPlaceholderWithTheSettingsOfItsRequest) {
  constexpr TIEColorBGR LaterMark{0, 255, 0};
  std::int32_t GivenWidth = 0, GivenHeight = 0;
  View->OnWrongImage = [&](TObject* Sender, TIEBitmap& Bitmap, std::int32_t Index, bool& Handled) {
    EXPECT_EQ(Sender, View);
    EXPECT_EQ(Index, 0);
    GivenWidth = Bitmap.GetWidth();
    GivenHeight = Bitmap.GetHeight();
    FillRows(Bitmap, Bitmap.GetHeight(), WrongMark);
    Handled = true;
  };
  Format.Gated = true;
  ASSERT_TRUE(View->RequestImage(0));
  ASSERT_TRUE(RunUntil([this] { return Format.Entered > 0; }, std::chrono::seconds(20)));
  // What the GUI thread changes while the load runs is for later loads.
  View->OnWrongImage = [&](TObject*, TIEBitmap& Bitmap, std::int32_t, bool& Handled) {
    FillRows(Bitmap, Bitmap.GetHeight(), LaterMark);
    Handled = true;
  };
  View->SetThumbWidth(60);
  View->SetThumbHeight(50);
  Format.OpenGate();
  ASSERT_TRUE(Drain());
  EXPECT_EQ(GivenWidth, Thumb);
  EXPECT_EQ(GivenHeight, Thumb);
  std::unique_ptr<TIEBitmap> Got = Stored(0);
  ASSERT_NE(Got, nullptr);
  EXPECT_EQ(Got->GetWidth(), Thumb);
  EXPECT_EQ(Got->GetPixelAsBGR(Thumb / 2, Thumb / 2), WrongMark);
}

TEST_F(MViewFailingLoadTest, APoolLoadAsksTheShellForItsIconWithCOMSetUpOnItsThread) {
  const DWORD GuiThread = GetCurrentThreadId();
  DWORD LoadThread = GuiThread;
  HRESULT Probe = E_FAIL;
  View->OnWrongImage = [&](TObject*, TIEBitmap&, std::int32_t, bool& Handled) {
    LoadThread = GetCurrentThreadId();
    // Answers S_FALSE where COM is set up already in this apartment kind.
    Probe = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(Probe)) CoUninitialize();
    // The shell's icon goes on to be the placeholder.
    Handled = false;
  };
  ASSERT_TRUE(View->RequestImage(0));
  ASSERT_TRUE(Drain());
  EXPECT_NE(LoadThread, GuiThread);
  EXPECT_EQ(Probe, S_FALSE);
  EXPECT_TRUE(IsStored(0));
}

TEST_F(MViewFailingLoadTest, ALoadThatRaisesMidwayStoresItsPlaceholderNotItsHalfPicture) {
  Format.Raise = true;
  AddFileEntry(1, FileName);
  ASSERT_TRUE(View->RequestImage(0));
  ASSERT_TRUE(Drain());
  EXPECT_FALSE(View->LoadImageNow(1));
  for (std::int32_t Index : {0, 1}) {
    std::unique_ptr<TIEBitmap> Got = Stored(Index);
    ASSERT_NE(Got, nullptr) << Index;
    EXPECT_EQ(Got->GetPixelAsBGR(Thumb / 2, 0), WrongMark) << Index;
    EXPECT_EQ(Got->GetPixelAsBGR(Thumb / 2, Thumb / 2), WrongMark) << Index;
    // The placeholder's own size, not what the header said.
    EXPECT_EQ(View->GetEntryOriginalWidth(Index), Thumb) << Index;
  }
}

// A plug-in format ("GTD") told by its content, "GTD" and a letter. While its
// gate is shut, telling the first file of letter A waits: the loader that
// tells its format as it starts the load is held there. Its reader counts
// the reads that begin with the abort flag clear.
class TGatedDetectionFormat {
 public:
  static constexpr std::int32_t FileType = 20102;

  TGatedDetectionFormat() {
    auto Row = std::make_unique<TIEFileFormatInfo>();
    Row->FileType = FileType;
    Row->Extensions = L"GTD";
    Row->ReadHook = Read;
    Row->TryHook = Try;
    RegisterFormatInfo(std::move(Row));
    Current = this;
  }
  ~TGatedDetectionFormat() {
    UnregisterFormat(FileType);
    Current = nullptr;
  }
  TGatedDetectionFormat(const TGatedDetectionFormat&) = delete;
  TGatedDetectionFormat& operator=(const TGatedDetectionFormat&) = delete;

  static void WriteFile(const std::wstring& Name, char Letter) {
    std::vector<char> Bytes(64, 0);
    Bytes[0] = 'G';
    Bytes[1] = 'T';
    Bytes[2] = 'D';
    Bytes[3] = Letter;
    WriteBytes(Name, Bytes);
  }
  void OpenGate() {
    if (FOpened) return;
    FGate.set_value();
    FOpened = true;
  }

  std::atomic<std::int32_t> Held{0};
  std::atomic<std::int32_t> ReadsNotAborted{0};

 private:
  // The letter of a file of this format, 0 for another file.
  static char Letter(TStream& Stream) {
    char Head[4] = {};
    if (Stream.Read(Head, 4) != 4 || Head[0] != 'G' || Head[1] != 'T' || Head[2] != 'D') return 0;
    return Head[3];
  }
  static bool Try(TStream& Stream, std::int32_t) {
    TGatedDetectionFormat& Format = *Current;
    const char Found = Letter(Stream);
    if (Found == 'A' && !Format.FOpened && Format.Held++ == 0) Format.FGateOpened.wait();
    return Found != 0;
  }
  static void Read(TStream&, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool) {
    if (!*Progress.Aborting) ++Current->ReadsNotAborted;
    Params.OriginalWidth = 8;
    Params.OriginalHeight = 8;
    Bitmap.AllocatePixels(8, 8, ie24RGB);
    Bitmap.FillAll(255);
  }

  static inline TGatedDetectionFormat* Current = nullptr;
  std::promise<void> FGate;
  std::shared_future<void> FGateOpened = FGate.get_future().share();
  std::atomic<bool> FOpened{false};
};

// A load cancelled while its request waits for a loader never reads its
// file, and the loader goes on to the request after it.
TEST_F(MViewLoaderTest, ALoadCancelledBeforeALoaderTakesItReadsNothing) {
  TGatedDetectionFormat Format;
  TScratchFolder Scratch(L"stampora-mview-cancel");
  const std::wstring Held = Scratch.File(L"held.gtd"), Cancelled = Scratch.File(L"cancelled.gtd"),
                     After = Scratch.File(L"after.gtd");
  TGatedDetectionFormat::WriteFile(Held, 'A');
  TGatedDetectionFormat::WriteFile(Cancelled, 'B');
  TGatedDetectionFormat::WriteFile(After, 'C');
  AddFileEntry(0, Held);
  AddFileEntry(1, Cancelled);
  AddFileEntry(2, After);
  View->SetThreadPoolSize(1);
  for (std::int32_t I = 0; I < 3; ++I) ASSERT_TRUE(View->RequestImage(I));
  // The one loader is held in the first file's detection, the others queued.
  const bool Reached = RunUntil([&] { return Format.Held > 0; }, std::chrono::seconds(20));
  if (Reached) View->CancelLoad(1);
  Format.OpenGate();
  ASSERT_TRUE(Reached);
  ASSERT_TRUE(Drain());
  EXPECT_TRUE(IsStored(0));
  EXPECT_FALSE(IsStored(1));
  EXPECT_TRUE(IsStored(2));
  EXPECT_EQ(Format.ReadsNotAborted, 2);
}

// A pool load resamples to square pixels as the I/O companion says when the
// load is asked for, whatever the switch is when the load runs.
TEST_F(MViewLoaderTest, APoolLoadAdjustsToSquarePixelsAsTheCompanionSaidWhenItWasQueued) {
  TScratchFolder Scratch(L"stampora-mview-dpi");
  const std::wstring Name = Scratch.File(L"oblong-pixels.tif");
  TIEBitmap Source(40, 40, ie24RGB);
  Source.FillAll(90);
  TImagingIO Writer(nullptr);
  Writer.BindBitmap(&Source);
  Writer.Params().SetDpiX(200);
  Writer.Params().SetDpiY(100);
  Writer.SaveImageFile(Name);
  ASSERT_FALSE(Writer.Aborting());
  TIEBitmap Adjusted;
  TImagingIO Reader(nullptr);
  Reader.BindBitmap(&Adjusted);
  Reader.SetAutoAdjustDPI(true);
  Reader.LoadImageFile(Name);
  ASSERT_NE(Adjusted.GetWidth(), Adjusted.GetHeight());
  std::int32_t Width = Thumb, Height = Thumb;
  FitSizeInBox(Adjusted.GetWidth(), Adjusted.GetHeight(), Thumb, Thumb, Width, Height);

  AddFileEntry(0, Name);
  View->GetMIOCompanion().SetAutoAdjustDPI(true);
  View->SetThreadPoolSize(0);
  ASSERT_TRUE(View->RequestImage(0));
  View->GetMIOCompanion().SetAutoAdjustDPI(false);
  View->SetThreadPoolSize(1);
  AddFileEntry(1, Name);
  ASSERT_TRUE(View->RequestImage(1));
  ASSERT_TRUE(Drain());
  std::unique_ptr<TIEBitmap> Got = Stored(0);
  ASSERT_NE(Got, nullptr);
  EXPECT_EQ(Got->GetWidth(), Width);
  EXPECT_EQ(Got->GetHeight(), Height);
  Got = Stored(1);
  ASSERT_NE(Got, nullptr);
  EXPECT_EQ(Got->GetWidth(), Thumb);
  EXPECT_EQ(Got->GetHeight(), Thumb);
}

TEST_F(MViewLoaderTest, HiddenQueuedLoadsLeaveTheQueueUnlessTheyHavePriority) {
  View->SetThreadPoolSize(0);  // nothing starts: the queue stays as requests leave it
  for (std::int32_t I = 0; I < 60; ++I) AddFileEntry(I, L"Z:\\nowhere\\" + std::to_wstring(I) + L".jpg");
  EXPECT_TRUE(View->RequestImage(0));
  EXPECT_TRUE(View->RequestImage(1));
  View->AddToPriorityList(1);
  EXPECT_TRUE(View->IsInPriorityList(1));
  EXPECT_EQ(View->PendingLoadCount(), 2);
  View->SetScrollOriginY(View->ContentHeight());
  const std::int32_t Last = View->GetEntryCount() - 1;
  ASSERT_TRUE(View->IsThumbnailVisible(Last));
  EXPECT_TRUE(View->RequestImage(Last));
  // Entry 0 went out of view before its load started; 1 stays for its priority.
  EXPECT_EQ(View->PendingLoadCount(), 2);
  View->SetScrollOriginY(0);
  EXPECT_TRUE(View->RequestImage(0));
  EXPECT_EQ(View->PendingLoadCount(), 2);
  View->CancelAllLoaders();
  EXPECT_EQ(View->PendingLoadCount(), 0);
  EXPECT_FALSE(View->IsInPriorityList(1));
}

}  // namespace
