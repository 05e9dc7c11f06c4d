// The player of a view's transitions: on every tick of a 1 ms timer it
// turns the time gone into progress, draws that frame and copies it onto
// the view's window, until the duration has passed. It lives with the views
// rather than with the processing kernels that draw its frames because it
// plays on a view: it paints on the view's window, holds the view's paint
// lock while it runs, and its timer is one of the view's components.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "controls.h"
#include "graphics.h"
#include "ietransitionframe.h"

class TIEBitmap;
class TIEView;
class TTimer;

using TIETransitionStepEvent = std::function<void(TObject* Sender, std::int32_t Step)>;

class TIETransitionEffects {
 public:
  // Idle, with a disabled timer that View owns.
  explicit TIETransitionEffects(TIEView* View);
  // Frees the timer; a running transition is not stopped (no event fires).
  ~TIETransitionEffects();
  TIETransitionEffects(const TIETransitionEffects&) = delete;
  TIETransitionEffects& operator=(const TIETransitionEffects&) = delete;

  // Plays Transition (iettNone plays nothing) from StartPicture to
  // EndPicture, each drawn at the top-left corner of a frame the size of the
  // view's client area over the view's background; a transition already
  // running is stopped first. The view stays locked for painting until the
  // transition stops.
  void Run(const TBitmap& StartPicture, const TBitmap& EndPicture, TIETransitionType Transition, std::int32_t Duration);
  // Plays the pan and zoom over Source (which must outlive the
  // transition) from the rectangle StartRect to EndRect.
  void RunPanZoom(TIEBitmap& Source, const TRect& StartRect, const TRect& EndRect, std::int32_t Duration);
  // Ends a running transition: the pictures are released, the view's paint
  // lock with them, the view is updated when UpdateOnStop is set, and
  // OnTransitionStop fires. Does nothing when no transition runs.
  void Stop();
  // One tick of the timer: the step event, one frame, and the next progress
  // (or the stop when the time is up).
  void TimerStep();

  bool Running() const { return FRunning; }
  TIETransitionType Transition() const { return FTransition; }
  // 0 .. 1024, the progress the next frame is drawn with.
  std::int32_t Progress() const { return FProgress; }
  // Frames drawn since the transition started.
  std::int32_t FrameCount() const { return FFrameCount; }
  std::int32_t Duration() const { return FDuration; }
  TIETransitionCurve TimingCurve() const { return FTimingCurve; }
  void SetTimingCurve(TIETransitionCurve Value) { FTimingCurve = Value; }
  // Shows the end picture when the time is up and updates the view on stopping.
  bool UpdateOnStop() const { return FUpdateOnStop; }
  void SetUpdateOnStop(bool Value) { FUpdateOnStop = Value; }
  TIETransitionFrame& Frame() { return FFrame; }

  TNotifyEvent OnTransitionStop;
  // Fires before each frame with the progress that frame is drawn with.
  TIETransitionStepEvent OnTransitionStep;

 private:
  void Start(TIETransitionType Transition, std::int32_t Duration);
  // The frame's Width x Height top-left area of Bitmap onto the view's window.
  void ShowOnView(TBitmap& Bitmap);

  TIEView* FView;
  TTimer* FTimer;
  TIETransitionFrame FFrame;
  TIEPanZoom FPanZoom;
  bool FRunning = false;
  TIETransitionType FTransition = iettNone;
  std::int32_t FProgress = 0;
  std::int32_t FDuration = 1000;
  std::uint32_t FStartTick = 0;
  bool FUpdateOnStop = false;
  TIETransitionCurve FTimingCurve = ietcLinear;
  std::int32_t FFrameCount = 0;
  // False once the player is gone: the handlers it calls may free it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
