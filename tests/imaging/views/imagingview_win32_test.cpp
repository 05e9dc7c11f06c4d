// The image view as a whole: its defaults, its companions and listeners,
// and the guards around the bitmap it shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <vector>

#include "ielayer.h"
#include "imaging/io/fakecodecs.h"
#include "imaging/io/jpegfiltfixtures.h"
#include "imagingio.h"
#include "screen.h"
#include "testdata.h"
#include "viewfixture_win32.h"

namespace {

using ImagingView = ViewTest;

TEST_F(ImagingView, ANewViewShowsNoImageAtFullSizeWithItsDefaults) {
  EXPECT_EQ(View->GetLayerCount(), 1);
  EXPECT_EQ(View->CurrentLayerIndex(), 0);
  EXPECT_EQ(View->GetDisplayedBitmap()->GetWidth(), 0);
  EXPECT_EQ(View->GetDisplayedBitmap()->GetHeight(), 0);
  EXPECT_TRUE(View->HasNoImage());
  EXPECT_EQ(View->HorzZoom(), 100);
  EXPECT_EQ(View->VertZoom(), 100);
  EXPECT_EQ(View->DpiX(), 300);
  EXPECT_EQ(View->DpiY(), 300);
  EXPECT_EQ(View->Width(), 105);
  EXPECT_EQ(View->Height(), 105);
  EXPECT_EQ(View->Background(), clBtnFace);
  EXPECT_EQ(View->BorderStyle(), bsSingle);
  EXPECT_TRUE(View->Ctl3D());
  EXPECT_TRUE(View->LegacyBitmap());
  EXPECT_TRUE(View->DoubleBuffer());
  EXPECT_EQ(View->ZoomFilter(), rfNone);
  EXPECT_FALSE(View->DelayZoomFilter());
  EXPECT_EQ(View->ScrollBars(), ssBoth);
  EXPECT_FALSE(View->FlatScrollBars());
  EXPECT_TRUE(View->Center());
  EXPECT_FALSE(View->AutoFit());
  EXPECT_FALSE(View->AutoStretch());
  EXPECT_FALSE(View->AutoShrink());
  EXPECT_EQ(View->MouseInteract(), 0);
  EXPECT_EQ(View->SelectionOptions(), 71);
  EXPECT_EQ(View->SelectionBase(), iesbClientArea);
  EXPECT_EQ(View->BackgroundStyle(), iebsSolid);
  EXPECT_EQ(View->WallPaperStyle(), iewoNormal);
  EXPECT_TRUE(View->EnableAlphaChannel());
  EXPECT_FALSE(View->DrawVersion());
  EXPECT_TRUE(View->EnableInteractionHints());
  EXPECT_EQ(View->ImagingVersion(), L"3.0.2");
  View->SetImagingVersion(L"9.9");
  EXPECT_EQ(View->ImagingVersion(), L"3.0.2");
  EXPECT_EQ(View->Cursor(), 1785);
  // The view's pointers are the resources', not the default arrow.
  EXPECT_NE(Screen->Cursors(1785), Screen->Cursors(crArrow));
  const TIELayer& Layer0 = View->GetLayer(0);
  EXPECT_FALSE(Layer0.ShowBox);
  EXPECT_TRUE(Layer0.EditLocked);
  EXPECT_EQ(Layer0.LayerBitmap, View->GetDisplayedBitmap());
  const auto Style = GetWindowLongPtrW(View->Handle(), GWL_EXSTYLE);
  EXPECT_NE(Style & WS_EX_CLIENTEDGE, 0);
}

TEST_F(ImagingView, LoadsThroughItsIOCompanionAsDjpegDecodes) {
  TImagingIO& IO = View->GetIOCompanion();
  EXPECT_EQ(&IO, &View->GetIOCompanion());
  EXPECT_EQ(IO.AttachedImaging(), &View->Attachable());
  int Changes = 0;
  View->OnImageChange = [&](TObject*) { ++Changes; };
  IO.LoadImageFile(TestDataPath("jpeg-testimages", "testorig.jpg"));
  EXPECT_FALSE(IO.Aborting());
  TIEBitmap& Shown = *View->GetDisplayedBitmap();
  ASSERT_EQ(Shown.GetWidth(), 227);
  ASSERT_EQ(Shown.GetHeight(), 149);
  EXPECT_EQ(jpegfixtures::RowsHash(Shown), 0x5bcf8f3ebe408f08ULL);
  EXPECT_GE(Changes, 1);
  EXPECT_EQ(View->ImageWidth(), 227);
}

TEST_F(ImagingView, ProgressAndFinishMessagesFireWithoutCompanions) {
  std::vector<int> Progress;
  int Finished = 0;
  View->SetOnProgress([&](TObject*, std::int32_t Percent) { Progress.push_back(Percent); });
  View->SetOnFinishWork([&](TObject*) { ++Finished; });
  SendMessageW(View->Handle(), IEM_PROGRESS, 42, 0);
  SendMessageW(View->Handle(), IEM_FINISHWORK, 0, 0);
  EXPECT_EQ(Progress, std::vector<int>{42});
  EXPECT_EQ(Finished, 1);
  // The companion made afterwards takes the handlers.
  EXPECT_TRUE(static_cast<bool>(View->GetIOCompanion().OnProgress));
  // A video message from no graph of the view's is not acted on.
  EXPECT_EQ(SendMessageW(View->Handle(), IEM_NEWFRAME, 0, 12345), 0);
}

TEST_F(ImagingView, ImageOperationsKeepTheBackgroundAndTheLocks) {
  ShowGradient(640, 480);
  // The pixels are kept in a framework bitmap, the one callers draw on.
  ASSERT_NE(View->GetVclBitmap(), nullptr);
  EXPECT_EQ(View->GetVclBitmap()->Width(), 640);
  View->SetBackground(clGray);
  View->FillWithBackground();
  TIEBitmap& Shown = *View->GetDisplayedBitmap();
  EXPECT_EQ(Shown.GetPixelBGR(0, 0).r, 128);
  EXPECT_EQ(Shown.GetPixelBGR(639, 479).g, 128);
  EXPECT_FALSE(Shown.HasAlpha());
  View->ResetToEmpty();
  EXPECT_EQ(Shown.GetWidth(), 1);
  EXPECT_EQ(Shown.GetHeight(), 1);
  EXPECT_EQ(Shown.GetPixelBGR(0, 0).b, 128);
  EXPECT_EQ(View->EndPaintLock(), 0);
  int ImageChanges = 0;
  View->OnImageChange = [&](TObject*) { ++ImageChanges; };
  View->SetBackground(clRed);
  EXPECT_EQ(ImageChanges, 1);

  TBitmap Eight;
  Eight.SetPixelFormat(pf8bit);
  Eight.SetSize(4, 3);
  View->Assign(&Eight);
  EXPECT_EQ(View->GetDisplayedBitmap()->GetPixelFormat(), ie24RGB);
  TBitmap One;
  One.SetPixelFormat(pf1bit);
  One.SetSize(4, 3);
  View->Assign(&One);
  EXPECT_EQ(View->GetDisplayedBitmap()->GetPixelFormat(), ie1g);

  View->SetLegacyBitmap(false);
  EXPECT_EQ(View->GetVclBitmap(), nullptr);
  View->SetLegacyBitmap(true);
  TBitmap* Legacy = View->GetVclBitmap();
  ASSERT_NE(Legacy, nullptr);
  EXPECT_EQ(View->GetDisplayedBitmap()->AsTBitmap(), Legacy);
}

// The view's own bitmap handed back to it stays its own: not freed, still shown.
TEST_F(ImagingView, ExternalBitmapThatIsTheCurrentOneChangesNothing) {
  ShowGradient(8, 6);
  TIEBitmap* Own = View->GetDisplayedBitmap();
  int Told = 0;
  View->AddChangeListener([&](TIEAttachableView*, std::int32_t) { ++Told; });
  View->SetExternalBitmap(Own);
  EXPECT_EQ(View->GetDisplayedBitmap(), Own);
  EXPECT_TRUE(View->GetLayer(0).OwnsBitmap);
  EXPECT_EQ(Own->GetPixelBGR(5, 4).g, 4);
  EXPECT_EQ(Told, 0);

  TIEBitmap Outside(3, 2, ie24RGB);
  View->SetExternalBitmap(&Outside);
  EXPECT_EQ(View->GetDisplayedBitmap(), &Outside);
  EXPECT_FALSE(View->GetLayer(0).OwnsBitmap);
  EXPECT_EQ(Told, 1);
  View->SetExternalBitmap(nullptr);
  EXPECT_NE(View->GetDisplayedBitmap(), &Outside);
  EXPECT_TRUE(View->GetLayer(0).OwnsBitmap);
}

// The listeners hear of a new bitmap while the one they held still exists,
// and an attached component never keeps a bitmap that the view let go of.
TEST_F(ImagingView, ExternalBitmapsAreToldToListenersBeforeTheOldOneIsFreed) {
  ShowGradient(8, 6);
  ASSERT_NE(View->GetVclBitmap(), nullptr);
  const HBITMAP OwnPixels = View->GetVclBitmap()->Handle();
  bool HeldPixelsLiveWhenTold = false;
  View->AddChangeListener([&](TIEAttachableView*, std::int32_t Kind) {
    if (Kind == IEViewImageChanged) HeldPixelsLiveWhenTold = GetObjectType(OwnPixels) == OBJ_BITMAP;
  });
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View->Attachable());
  TIEBitmap Outside(3, 2, ie24RGB);
  View->SetExternalBitmap(&Outside);
  EXPECT_TRUE(HeldPixelsLiveWhenTold);
  EXPECT_EQ(GetObjectType(OwnPixels), 0u);
  EXPECT_EQ(IO.WorkingBitmap(), &Outside);
  // Handing the view nil: the component leaves the caller's bitmap too.
  View->SetExternalBitmap(nullptr);
  EXPECT_NE(View->GetDisplayedBitmap(), &Outside);
  EXPECT_EQ(IO.WorkingBitmap(), View->GetDisplayedBitmap());
}

TEST_F(ImagingView, ListenersByTokenHearChangesAndTheDestructionDespiteOneThatRaises) {
  auto* Local = new TImagingView(nullptr);
  std::vector<std::pair<int, int>> Heard;
  const TIEListenerHandle First = Local->AddChangeListener([&](TIEAttachableView*, std::int32_t Kind) {
    Heard.emplace_back(1, Kind);
    if (Kind == IEViewDestroying) throw std::runtime_error("listener failed");
  });
  const TIEListenerHandle Second =
      Local->AddChangeListener([&](TIEAttachableView*, std::int32_t Kind) { Heard.emplace_back(2, Kind); });
  const TIEListenerHandle Third =
      Local->AddChangeListener([&](TIEAttachableView*, std::int32_t Kind) { Heard.emplace_back(3, Kind); });
  EXPECT_NE(First, Second);
  Local->RemoveChangeListener(Third);
  Local->RemoveChangeListener(Third);  // a removed token is ignored
  Local->RemoveChangeListener(-5);
  Local->SelectLayer(Local->AddLayer() - 1);
  EXPECT_EQ(Heard.size(), 4u);  // kind 0 twice: the new layer, then layer 0
  Heard.clear();
  delete Local;
  EXPECT_EQ(Heard, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
}

// A component attached from outside loads a large photo into the view on a
// worker when the view is freed: it hears of it while the view's bitmap
// still exists, stops the load and waits for it, so that nothing is written
// into freed pixels; the load ends as a failure.
TEST_F(ImagingView, FreedDuringAnAsyncLoadItLetsTheLoadStopBeforeItsPixelsGo) {
  TLongLoad Long;
  TScopedCodec Codec(FakeTypeA, Long.Codec());
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View->Attachable());
  IO.SetAsyncMode(true);
  TFinishProbe Probe(IO);
  auto Stream = OneByteStream(5);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  Long.WaitBegun(1);
  ASSERT_EQ(Long.Begun, 1);
  // Heard after the component, which registered first.
  const HBITMAP Pixels = View->GetVclBitmap()->Handle();
  int ReturnedWhenTold = -1;
  bool PixelsWhenTold = false;
  View->Attachable().AddChangeListener([&](TIEAttachableView*, std::int32_t Kind) {
    if (Kind != IEViewDestroying) return;
    ReturnedWhenTold = Long.Returned;
    PixelsWhenTold = GetObjectType(Pixels) == OBJ_BITMAP;
  });
  delete Form;
  Form = nullptr;
  EXPECT_EQ(ReturnedWhenTold, 1);
  EXPECT_TRUE(PixelsWhenTold) << "the view freed its pixels before the load was stopped";
  IO.WaitWorkerThreads(false);
  EXPECT_EQ(Probe.Finishes(), 1);
  EXPECT_TRUE(Probe.AbortingAtFinish());
  EXPECT_EQ(IO.AttachedImaging(), nullptr);
}

}  // namespace
