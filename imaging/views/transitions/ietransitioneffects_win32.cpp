#include <windows.h>

#include "ietransitioneffects.h"
#include "ietransitionprogress.h"
#include "ieview.h"
#include "imagingview.h"
#include "timer.h"

TIETransitionEffects::TIETransitionEffects(TIEView* View) : FView(View), FTimer(new TTimer(View)) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(1);
  FTimer->SetOnTimer([this](TObject*) { TimerStep(); });
}

TIETransitionEffects::~TIETransitionEffects() {
  *FAlive = false;
  delete FTimer;
}

void TIETransitionEffects::Run(const TBitmap& StartPicture, const TBitmap& EndPicture, TIETransitionType Transition,
                               std::int32_t Duration) {
  Stop();
  if (Transition == iettNone) return;
  FFrame.Prepare(StartPicture, EndPicture, FView->ClientWidth(), FView->ClientHeight(), FView->Background());
  Start(Transition, Duration);
}

void TIETransitionEffects::RunPanZoom(TIEBitmap& Source, const TRect& StartRect, const TRect& EndRect,
                                      std::int32_t Duration) {
  Stop();
  const TBitmap Empty;
  FFrame.Prepare(Empty, Empty, FView->ClientWidth(), FView->ClientHeight(), FView->Background());
  FPanZoom.Source = &Source;
  FPanZoom.Start = StartRect;
  FPanZoom.End = EndRect;
  // An image view clears the frame with its background style, wallpaper
  // and chessboard; other views with their background colour.
  if (auto* ImageView = dynamic_cast<TImagingView*>(FView)) {
    FPanZoom.ClearFrame = [ImageView](TCanvas& Canvas) { ImageView->DrawBackgroundOn(Canvas); };
  } else {
    FPanZoom.ClearFrame = nullptr;
  }
  Start(iettPanZoom, Duration);
}

void TIETransitionEffects::Start(TIETransitionType Transition, std::int32_t Duration) {
  FTransition = Transition;
  FDuration = Duration;
  FProgress = 0;
  FFrameCount = 0;
  FStartTick = GetTickCount();
  FView->BeginPaintLock();
  FRunning = true;
  FTimer->SetEnabled(true);
}

void TIETransitionEffects::Stop() {
  if (!FRunning || FTransition == iettNone) return;
  FTimer->SetEnabled(false);
  FRunning = false;
  // The row tables go with the pictures they point into.
  FFrame.Release();
  FPanZoom = TIEPanZoom{};
  FView->EndPaintLockQuiet();
  const std::shared_ptr<bool> Alive = FAlive;
  if (FUpdateOnStop) FView->Update();
  // A copy: the handler may free the view, and the player with its events.
  const TNotifyEvent Handler = OnTransitionStop;
  if (*Alive && Handler) Handler(FView);
}

void TIETransitionEffects::ShowOnView(TBitmap& Bitmap) {
  BitBlt(FView->GetCanvas().Handle(), 0, 0, FFrame.Width(), FFrame.Height(), Bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
}

void TIETransitionEffects::TimerStep() {
  if (!FRunning) return;
  const std::shared_ptr<bool> Alive = FAlive;
  // A copy: the handler may free the view, and the player with its events.
  const TIETransitionStepEvent Handler = OnTransitionStep;
  if (Handler) {
    Handler(FView, FProgress);
    // The handler may have freed the player or stopped the transition,
    // which released the pictures this step would draw into.
    if (!*Alive || !FRunning) return;
  }
  ++FFrameCount;
  FFrame.Draw(FTransition, FProgress, FView->Background(), FPanZoom);
  ShowOnView(FFrame.FrameBitmap());
  const std::uint32_t Elapsed = GetTickCount() - FStartTick;
  if (static_cast<std::int64_t>(Elapsed) >= FDuration) {
    if (FUpdateOnStop && FTransition != iettPanZoom) ShowOnView(FFrame.EndBitmap());
    // The stop handler may free the player: nothing of it is touched after.
    Stop();
    return;
  }
  FProgress = TransitionProgress(FTimingCurve, Elapsed, FDuration, FProgress);
}
