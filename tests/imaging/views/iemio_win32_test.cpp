// The multi-image I/O component beside thumbnail views on a hidden form: its
// parameters list following the entries of the attached view, attaching and
// freeing on either side, the parameters read from camera files staying with
// their entries, the acquired bitmaps that become entries, and the progress
// it reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exceptions.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "iebitmap.h"
#include "iemio.h"
#include "iemview.h"
#include "iewia_win32.h"
#include "imagingio.h"
#include "ioparams.h"
#include "testdata.h"

namespace {

class MIOTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 600, 400);
    View = NewView();
  }

  void TearDown() override {
    delete Form;
    GuiTest::TearDown();
  }

  TImagingMView* NewView() {
    auto* Result = new TImagingMView(Form);
    Result->SetParent(Form);
    Result->HandleNeeded();
    return Result;
  }

  static void AddEntries(TImagingMView& Target, std::int32_t Count) {
    for (std::int32_t I = 0; I < Count; ++I) Target.InsertImageEntry(Target.GetEntryCount());
  }

  static std::vector<TIOParamsVals*> ParamsOf(const TImagingMIO& MIO) {
    std::vector<TIOParamsVals*> Result;
    for (std::int32_t I = 0; I < MIO.GetParamsCount(); ++I) Result.push_back(MIO.GetParams(I));
    return Result;
  }

  TForm* Form = nullptr;
  TImagingMView* View = nullptr;
};

TEST_F(MIOTest, TheParametersFollowInsertionsRemovalsAndClearingInOrder) {
  AddEntries(*View, 3);
  TImagingMIO MIO(nullptr);
  MIO.SetAttachedMView(View);
  ASSERT_EQ(MIO.GetParamsCount(), 3);
  const std::vector<TIOParamsVals*> Before = ParamsOf(MIO);
  Before[1]->JpegQuality = 42;
  Before[2]->JpegQuality = 77;

  // A new entry at 1 pushes the parameters of 1 and 2 up and takes the save
  // options of the set that was at 1.
  View->InsertImageEntry(1);
  std::vector<TIOParamsVals*> After = ParamsOf(MIO);
  ASSERT_EQ(After.size(), 4u);
  EXPECT_EQ(After[0], Before[0]);
  EXPECT_EQ(After[2], Before[1]);
  EXPECT_EQ(After[3], Before[2]);
  EXPECT_EQ(After[1]->JpegQuality, 42);

  // Removing entry 0 removes parameters 0.
  View->RemoveImage(0);
  EXPECT_EQ(ParamsOf(MIO), (std::vector<TIOParamsVals*>{After[1], Before[1], Before[2]}));

  // Appending, with or without selecting, and past the end, adds a set at the
  // end with the save options of the last one.
  View->AddImageEntry();
  View->InsertImageEntryAndSelect(50);
  View->InsertImageEntry(99);
  ASSERT_EQ(MIO.GetParamsCount(), 6);
  for (std::int32_t I = 3; I < 6; ++I) EXPECT_EQ(MIO.GetParams(I)->JpegQuality, 77) << I;
  EXPECT_EQ(MIO.GetParams(2), Before[2]);

  View->RemoveAllImages();
  EXPECT_EQ(MIO.GetParamsCount(), 0);
  View->AddImageEntry();
  EXPECT_EQ(MIO.GetParamsCount(), 1);
}

TEST_F(MIOTest, AttachingKeepsTheSetsHeldAndListensToOneViewOnly) {
  TImagingMView* Other = NewView();
  AddEntries(*View, 3);
  AddEntries(*Other, 1);
  auto MIO = std::make_unique<TImagingMIO>(nullptr);
  EXPECT_EQ(MIO->ListenerHandle(), IENoListener);
  MIO->SetAttachedMView(View);
  EXPECT_NE(MIO->ListenerHandle(), IENoListener);

  // The other view has fewer entries: the three sets stay, none is added.
  MIO->SetAttachedMView(Other);
  EXPECT_EQ(MIO->AttachedMView(), Other);
  EXPECT_EQ(MIO->GetParamsCount(), 3);
  View->InsertImageEntry(0);
  View->RemoveImage(3);
  View->AddImageEntry();
  View->AddImageEntry();
  EXPECT_EQ(MIO->GetParamsCount(), 3);
  Other->InsertImageEntry(0);
  EXPECT_EQ(MIO->GetParamsCount(), 4);

  // Back to the first view, now of five entries: one set is appended.
  MIO->SetAttachedMView(View);
  EXPECT_EQ(MIO->GetParamsCount(), 5);
  View->AddImageEntry();
  EXPECT_EQ(MIO->GetParamsCount(), 6);
  delete Other;
  EXPECT_EQ(MIO->AttachedMView(), View);

  MIO->SetAttachedMView(nullptr);
  EXPECT_EQ(MIO->AttachedMView(), nullptr);
  EXPECT_EQ(MIO->ListenerHandle(), IENoListener);
  View->RemoveAllImages();
  EXPECT_EQ(MIO->GetParamsCount(), 6);
}

TEST_F(MIOTest, FreeingEitherSideUnregisters) {
  // The view goes first: the component is left detached and still works.
  TImagingMView* Doomed = NewView();
  AddEntries(*Doomed, 2);
  TImagingMIO Survivor(nullptr);
  Survivor.SetAttachedMView(Doomed);
  delete Doomed;
  EXPECT_EQ(Survivor.AttachedMView(), nullptr);
  EXPECT_EQ(Survivor.ListenerHandle(), IENoListener);
  // Told first that the view goes, it follows none of the removals of its
  // entries and keeps the sets it had.
  EXPECT_EQ(Survivor.GetParamsCount(), 2);
  Survivor.InsertParams(0);
  EXPECT_EQ(Survivor.GetParamsCount(), 3);

  // The component goes first: the view changes and is freed without it.
  auto* Gone = new TImagingMIO(nullptr);
  Gone->SetAttachedMView(View);
  delete Gone;
  AddEntries(*View, 2);
  View->RemoveImage(0);
  TImagingMIO Watcher(nullptr);
  Watcher.SetAttachedMView(View);
  View->AddImageEntry();
  EXPECT_EQ(Watcher.GetParamsCount(), 2);
}

TEST_F(MIOTest, TheViewsCompanionIsMadeOnceAndGoesWithTheView) {
  AddEntries(*View, 2);
  std::vector<std::int32_t> Progress;
  View->SetOnProgress([&](TObject*, std::int32_t Percent) { Progress.push_back(Percent); });
  bool Finished = false;
  View->SetOnFinishWork([&](TObject*) { Finished = true; });

  TImagingMIO& Companion = View->GetMIOCompanion();
  EXPECT_EQ(&View->GetMIOCompanion(), &Companion);
  EXPECT_EQ(Companion.Owner(), View);
  EXPECT_EQ(Companion.AttachedMView(), View);
  EXPECT_EQ(Companion.GetParamsCount(), 2);
  Companion.FinishWork();
  EXPECT_EQ(Progress, std::vector<std::int32_t>{100});
  EXPECT_TRUE(Finished);
  // Handlers given to the view later reach the companion too.
  std::int32_t LaterFinishes = 0;
  View->SetOnFinishWork([&](TObject*) { ++LaterFinishes; });
  View->SetOnProgress(nullptr);
  Companion.FinishWork();
  EXPECT_EQ(LaterFinishes, 1);
  EXPECT_EQ(Progress, std::vector<std::int32_t>{100});
  // Freed with the view (and the form) by TearDown, while still attached.
  View->AddImageEntry();
  EXPECT_EQ(Companion.GetParamsCount(), 3);
}

TEST_F(MIOTest, ParametersReadFromCameraFilesStayWithTheirEntries) {
  // exiftool -Make -Model: "Canon", "Canon EOS DIGITAL REBEL"; "NIKON", "E775".
  TImagingIO Reader(nullptr);
  AddEntries(*View, 2);
  TImagingMIO& MIO = View->GetMIOCompanion();
  Reader.ReadFileParams(TestDataPath("exiftool-images", "Nikon.jpg"));
  MIO.AssignParams(0, Reader.Params());
  Reader.ReadFileParams(TestDataPath("exiftool-images", "Canon.jpg"));
  MIO.AssignParams(1, Reader.Params());
  MIO.AssignParams(2, Reader.Params());  // no such entry: ignored
  ASSERT_EQ(MIO.GetParamsCount(), 2);

  View->InsertImageEntry(0);
  EXPECT_EQ(MIO.GetParams(0)->ExifMake, "");
  EXPECT_EQ(MIO.GetParams(1)->ExifMake, "NIKON");
  EXPECT_EQ(MIO.GetParams(1)->ExifModel, "E775");
  EXPECT_EQ(MIO.GetParams(2)->ExifMake, "Canon");
  EXPECT_EQ(MIO.GetParams(2)->ExifModel, "Canon EOS DIGITAL REBEL");
  EXPECT_EQ(MIO.GetParams(2)->DpiX(), 180);

  // A copy: reading the next file does not reach the entry's set.
  Reader.ReadFileParams(TestDataPath("exiftool-images", "Nikon.jpg"));
  View->RemoveImage(1);
  EXPECT_EQ(MIO.GetParams(1)->ExifMake, "Canon");
}

TEST_F(MIOTest, TheListOperationsOnTheirOwn) {
  TImagingMIO MIO(nullptr);
  EXPECT_EQ(MIO.GetParams(0), nullptr);
  for (std::int32_t I = 0; I < 4; ++I) MIO.InsertParams(MIO.GetParamsCount());
  const std::vector<TIOParamsVals*> P = ParamsOf(MIO);
  EXPECT_EQ(MIO.GetParams(-1), nullptr);
  EXPECT_EQ(MIO.GetParams(4), nullptr);

  struct TMove {
    std::int32_t From, To;
    std::vector<std::int32_t> Order;
  } const Moves[] = {
      {0, 2, {1, 2, 0, 3}},                          // within the list
      {1, 4, {0, 2, 3, 1}},                          // past the end: to the end
      {3, 0, {3, 0, 1, 2}},                          // backwards
      {2, 2, {0, 1, 2, 3}},                          // equal: nothing
      {4, 0, {0, 1, 2, 3}},                          // from out of range: nothing
      {-1, 0, {0, 1, 2, 3}}, {1, -1, {0, 1, 2, 3}},  // to a negative index: nothing
  };
  for (const TMove& Move : Moves) {
    TImagingMIO Moved(nullptr);
    for (std::int32_t I = 0; I < 4; ++I) Moved.InsertParams(I);
    const std::vector<TIOParamsVals*> Start = ParamsOf(Moved);
    Moved.MoveParams(Move.From, Move.To);
    std::vector<TIOParamsVals*> Expected;
    for (std::int32_t I : Move.Order) Expected.push_back(Start[static_cast<std::size_t>(I)]);
    EXPECT_EQ(ParamsOf(Moved), Expected) << Move.From << " -> " << Move.To;
  }

  MIO.SwapParams(0, 3);
  EXPECT_EQ(ParamsOf(MIO), (std::vector<TIOParamsVals*>{P[3], P[1], P[2], P[0]}));
  EXPECT_THROW(MIO.SwapParams(0, 4), EListError);
  EXPECT_THROW(MIO.SwapParams(-1, 0), EListError);
  EXPECT_THROW(MIO.InsertParams(-1), EListError);
  EXPECT_THROW(MIO.DeleteParams(-1), EListError);
  MIO.DeleteParams(4);
  EXPECT_EQ(MIO.GetParamsCount(), 4);
  MIO.DeleteParams(1);
  EXPECT_EQ(ParamsOf(MIO), (std::vector<TIOParamsVals*>{P[3], P[2], P[0]}));
}

TEST_F(MIOTest, AcquiredBitmapsBecomeEntriesFromTheClampedAcquireIndex) {
  AddEntries(*View, 4);
  TImagingMIO& MIO = View->GetMIOCompanion();
  std::vector<std::int32_t> Reported;
  MIO.OnAfterAcquireBitmap = [&](TObject* Sender, std::int32_t Index) {
    EXPECT_EQ(Sender, &MIO);
    Reported.push_back(Index);
  };
  MIO.SetAcquireIndex(10);
  TIEBitmap Page(20, 10, ie24RGB);
  for (std::int32_t Expected = 4; Expected <= 5; ++Expected) {
    TIOParamsVals* Params = nullptr;
    MIO.ReceiveAcquiredBitmap(&Page, Params);
    ASSERT_EQ(View->GetEntryCount(), Expected + 1);
    EXPECT_EQ(Params, MIO.GetParams(Expected));
    EXPECT_NE(Params, nullptr);
    EXPECT_EQ(View->GetEntry(Expected)->Duration, 100);
    EXPECT_EQ(View->GetEntryOriginalWidth(Expected), 20);
    EXPECT_EQ(View->GetEntryOriginalHeight(Expected), 10);
    EXPECT_EQ(MIO.AcquireIndex(), Expected + 1);
  }
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{4, 5}));
  EXPECT_EQ(MIO.GetParamsCount(), 6);

  // A negative index is clamped to the first entry.
  MIO.SetAcquireIndex(-3);
  TIOParamsVals* First = nullptr;
  MIO.ReceiveAcquiredBitmap(&Page, First);
  EXPECT_EQ(First, MIO.GetParams(0));
  EXPECT_EQ(View->GetEntry(0)->Duration, 100);
  EXPECT_EQ(View->GetEntry(1)->Duration, 0);
  EXPECT_EQ(MIO.AcquireIndex(), 1);
}

TEST_F(MIOTest, AnAcquiredBitmapHandledByTheEventOrWithoutAViewMakesNoEntry) {
  TIEBitmap Page(8, 8, ie24RGB);
  TIOParamsVals Untouched(nullptr);
  TIOParamsVals* Params = &Untouched;

  TImagingMIO Detached(nullptr);
  Detached.SetAcquireIndex(3);
  Detached.ReceiveAcquiredBitmap(&Page, Params);
  EXPECT_EQ(Params, &Untouched);
  EXPECT_EQ(Detached.AcquireIndex(), 3);

  TImagingMIO& MIO = View->GetMIOCompanion();
  TIEBitmap* Offered = nullptr;
  MIO.OnAcquireBitmap = [&](TObject*, TIEBitmap* Bitmap, bool& Handled) {
    Offered = Bitmap;
    Handled = true;
  };
  bool After = false;
  MIO.OnAfterAcquireBitmap = [&](TObject*, std::int32_t) { After = true; };
  MIO.ReceiveAcquiredBitmap(&Page, Params);
  EXPECT_EQ(Offered, &Page);
  EXPECT_EQ(View->GetEntryCount(), 0);
  EXPECT_EQ(MIO.GetParamsCount(), 0);
  EXPECT_EQ(Params, &Untouched);
  EXPECT_FALSE(After);
  EXPECT_EQ(MIO.AcquireIndex(), 0);
}

TEST_F(MIOTest, WiaProgressReportsAndAnswersTheAbortFlag) {
  TImagingMIO MIO(nullptr);
  std::vector<std::int32_t> Progress;
  // Unassigned events are not called.
  EXPECT_TRUE(MIO.WiaProgress(10));
  MIO.FinishWork();
  MIO.OnProgress = [&](TObject* Sender, std::int32_t Percent) {
    EXPECT_EQ(Sender, &MIO);
    Progress.push_back(Percent);
  };
  EXPECT_TRUE(MIO.WiaProgress(20));
  // The device manager reports through the same route, and is made once.
  TIEWia* Wia = MIO.GetWia();
  ASSERT_NE(Wia, nullptr);
  EXPECT_EQ(MIO.GetWia(), Wia);
  EXPECT_EQ(Wia->Owner(), &MIO);
  EXPECT_TRUE(Wia->OnProgress(30));
  MIO.SetAborting(true);
  EXPECT_FALSE(MIO.WiaProgress(40));
  EXPECT_FALSE(Wia->OnProgress(50));
  EXPECT_EQ(Progress, (std::vector<std::int32_t>{20, 30, 40, 50}));
}

TEST_F(MIOTest, TheTWainSettingsAreThoseOfAMultiImageOwner) {
  TImagingMIO MIO(nullptr);
  // A multi-image owner acquires every page a feeder holds.
  EXPECT_EQ(MIO.TWainParams().Owner(), &MIO);
  EXPECT_TRUE(MIO.TWainParams().Capabilities.FeederEnabled);
  EXPECT_TRUE(MIO.TWainParams().Capabilities.AutoFeed);
  EXPECT_TRUE(MIO.TWainParams().Capabilities.AcquireAllPages);
  MIO.SetAcquireState(7);
  MIO.ResetAcquireState();
  EXPECT_EQ(MIO.AcquireState(), 0);
}

}  // namespace
