// Transitions played on the views by their real timer through a message
// loop: the events, the duration, and the ways a transition ends (its time
// up, a handler, a new size, a reset, the view going away).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "iemview.h"
#include "ietransitioneffects.h"
#include "viewfixture_win32.h"

namespace {

using TClock = std::chrono::steady_clock;

// Runs transitions between two plain bitmaps on a live view and watches them through the step and
// stop events. Run returns while the transition is still going and the frames come from timer
// messages, so a test has to pump messages with RunUntil to see progress. The handlers count into
// variables of the fixture or the test, and the checks compare these counts with the player's
// FrameCount and TransitionRunning. However a transition ends, its stop event is expected once.
std::unique_ptr<TBitmap> Picture(std::int32_t Width, std::int32_t Height, TColor Colour) {
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->Canvas().Brush().SetColor(Colour);
  Bitmap->SetSize(Width, Height);
  return Bitmap;
}

class Transitions : public ViewTest {
 protected:
  void SetUp() override {
    // The base fixture has to run first, since it provides the view that gets its size here. The
    // size equals that of the two pictures.
    ViewTest::SetUp();
    SetClientSize(160, 90);
  }

  // Plays a cross fade of Duration ms on the view.
  void Play(std::int32_t Duration, TIETransitionType Transition = iettCrossDissolve) {
    View->GetTransitionEffects().Run(*From, *To, Transition, Duration);
  }

  // TColor keeps red in the low byte, so the fade goes from red to blue.
  std::unique_ptr<TBitmap> From = Picture(160, 90, 0x0000FF);
  std::unique_ptr<TBitmap> To = Picture(160, 90, 0xFF0000);
  std::int32_t Stops = 0;
};

TEST_F(Transitions, ThePlayerIsMadeWhenAnEventIsSet) {
  EXPECT_FALSE(View->GetOnTransitionStop());
  EXPECT_FALSE(View->GetOnTransitionStep());
  EXPECT_FALSE(View->TransitionRunning());
  // Before this the getters answer with empty handlers and the view reports no transition; setting
  // one event must not make the other look set.
  View->SetOnTransitionStop([](TObject*) {});
  EXPECT_TRUE(View->GetOnTransitionStop());
  EXPECT_FALSE(View->GetOnTransitionStep());
}

TEST_F(Transitions, APlayedTransitionStepsThroughItsFramesAndStopsOnceWithinItsDuration) {
  constexpr std::int32_t Duration = 300;
  std::vector<std::int32_t> Steps;
  std::vector<TClock::time_point> StepTimes;
  TClock::time_point Stopped{};
  View->SetOnTransitionStep([&](TObject* Sender, std::int32_t Step) {
    EXPECT_EQ(Sender, View);
    Steps.push_back(Step);
    StepTimes.push_back(TClock::now());
  });
  View->SetOnTransitionStop([&](TObject* Sender) {
    EXPECT_EQ(Sender, View);
    ++Stops;
    Stopped = TClock::now();
  });
  View->GetTransitionEffects().SetUpdateOnStop(true);
  const TClock::time_point Started = TClock::now();
  Play(Duration);
  EXPECT_TRUE(View->TransitionRunning());
  ASSERT_TRUE(RunUntil([&] { return Stops > 0; }));
  // Nothing fires after the stop.
  RunUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(Stops, 1);
  EXPECT_FALSE(View->TransitionRunning());
  ASSERT_GE(Steps.size(), 2u);
  // In this run each step also drew a frame, so the two numbers agree. The last step may stay
  // short of 1024, because elapsed time decides the stop and no tick need land exactly on the end.
  EXPECT_EQ(static_cast<std::int32_t>(Steps.size()), View->GetTransitionEffects().FrameCount());
  EXPECT_EQ(Steps.front(), 0);
  EXPECT_TRUE(std::is_sorted(Steps.begin(), Steps.end()));
  EXPECT_LE(Steps.back(), 1024);
  // Within the duration and the frame that found the time up; the tick
  // count it measures by advances in steps of up to 16 ms.
  std::chrono::milliseconds LongestFrame{0};
  for (std::size_t I = 1; I < StepTimes.size(); ++I) {
    LongestFrame =
        std::max(LongestFrame, std::chrono::duration_cast<std::chrono::milliseconds>(StepTimes[I] - StepTimes[I - 1]));
  }
  const auto Took = std::chrono::duration_cast<std::chrono::milliseconds>(Stopped - Started);
  // For 300 ms the stop may come from 284 ms on, and up to 316 ms plus the longest gap between two
  // steps: 356 ms for a gap of 40.
  EXPECT_GE(Took.count(), Duration - 16);
  EXPECT_LE(Took, std::chrono::milliseconds(Duration + 16) + LongestFrame);
  // The paint lock it took is released.
  View->BeginPaintLock();
  // One begin and one end return to 0 only when no earlier lock was left open.
  EXPECT_EQ(View->EndPaintLockQuiet(), 0);
}

TEST_F(Transitions, AStepHandlerThatStopsTheTransitionEndsTheStep) {
  SetClientSize(600, 400);
  From = Picture(600, 400, 0x0000FF);
  To = Picture(600, 400, 0xFF0000);
  std::int32_t Steps = 0;
  View->SetOnTransitionStep([&](TObject*, std::int32_t) {
    // The handler stops the player from inside its own step, before that step's frame is drawn.
    // The 5000 ms keep the transition from running out by itself first.
    if (++Steps == 2) View->GetTransitionEffects().Stop();
  });
  View->SetOnTransitionStop([&](TObject*) { ++Stops; });
  Play(5000);
  ASSERT_TRUE(RunUntil([&] { return Stops > 0; }));
  // The step that stopped it drew no frame into the pictures it released.
  EXPECT_EQ(View->GetTransitionEffects().FrameCount(), 1);
  EXPECT_EQ(Steps, 2);
  EXPECT_EQ(Stops, 1);
}

// The first round frees the view from the stop handler, the second from the step handler of a new
// view. Both handlers still write View after the delete, so the callable in use must outlive the
// view that held it.
TEST_F(Transitions, HandlersMayFreeTheView) {
  for (const bool InStep : {false, true}) {
    if (View == nullptr) {
      View = new TImagingView(Form);
      View->SetParent(Form);
      SetClientSize(160, 90);
    }
    if (InStep) {
      View->SetOnTransitionStep([&](TObject*, std::int32_t) {
        delete View;
        View = nullptr;
      });
    } else {
      View->SetOnTransitionStop([&](TObject*) {
        delete View;
        View = nullptr;
      });
    }
    Play(30);
    EXPECT_TRUE(RunUntil([&] { return View == nullptr; })) << InStep;
    // No timer of the freed view fires.
    RunUntil([] { return false; }, std::chrono::milliseconds(60));
  }
}

TEST_F(Transitions, AViewDestroyedWhileATransitionRunsEndsIt) {
  View->SetOnTransitionStop([&](TObject*) { ++Stops; });
  Play(2000);
  // Pumps messages until frames have been drawn, so that the delete meets a transition in
  // mid-course; destroying the view then has to fire the stop event.
  RunUntil([&] { return View->GetTransitionEffects().FrameCount() >= 2; });
  delete View;
  View = nullptr;
  EXPECT_EQ(Stops, 1);
  RunUntil([] { return false; }, std::chrono::milliseconds(60));
}

TEST_F(Transitions, ANewSizeOrAResetStopsTheTransition) {
  View->SetOnTransitionStop([&](TObject*) { ++Stops; });
  Play(5000);
  SetClientSize(120, 70);
  // No RunUntil comes in between: the stop belongs to the size change itself.
  EXPECT_FALSE(View->TransitionRunning());
  EXPECT_EQ(Stops, 1);
  Play(5000);
  View->ResetToEmpty();
  EXPECT_FALSE(View->TransitionRunning());
  EXPECT_EQ(Stops, 2);
  // Stopping what does not run fires nothing.
  View->GetTransitionEffects().Stop();
  EXPECT_EQ(Stops, 2);
}

TEST_F(Transitions, APanAndZoomOverNothingShowsTheBackground) {
  TIEBitmap Source(64, 48, ie24RGB);
  View->SetOnTransitionStop([&](TObject*) { ++Stops; });
  // The first start rectangle is inverted, its right side 10 lying left of 40, and its target is
  // empty; the second run starts 20 pixels beyond the source on all four sides. Both must still
  // reach their stop event.
  View->GetTransitionEffects().RunPanZoom(Source, TRect{40, 30, 10, 5}, TRect{0, 0, 0, 0}, 60);
  ASSERT_TRUE(RunUntil([&] { return Stops > 0; }));
  View->GetTransitionEffects().RunPanZoom(Source, TRect{-20, -20, 84, 68}, TRect{0, 0, 64, 48}, 60);
  ASSERT_TRUE(RunUntil([&] { return Stops > 1; }));
}

class ThumbnailTransitions : public ViewTest {};

TEST_F(ThumbnailTransitions, TheThumbnailViewOwnsAPlayerAndKeepsItsSettings) {
  auto* Thumbnails = new TImagingMView(Form);
  Thumbnails->SetParent(Form);
  EXPECT_EQ(Thumbnails->TransitionEffect(), iettNone);
  EXPECT_EQ(Thumbnails->TransitionDuration(), 1000);
  Thumbnails->SetTransitionEffect(iettRandomBoxes);
  Thumbnails->SetTransitionDuration(40);
  std::int32_t Stops = 0;
  Thumbnails->TransitionEffects().OnTransitionStop = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Thumbnails);
    ++Stops;
  };
  const auto From = Picture(80, 60, 0x00FF00);
  const auto To = Picture(80, 60, 0x00FFFF);
  Thumbnails->TransitionEffects().Run(*From, *To, Thumbnails->TransitionEffect(), Thumbnails->TransitionDuration());
  ASSERT_TRUE(RunUntil([&] { return Stops > 0; }));
  Thumbnails->TransitionEffects().Run(*From, *To, iettCrossDissolve, 5000);
  delete Thumbnails;
  // The first stop came from the 40 ms running out, the second from deleting the view during the
  // 5000 ms run.
  EXPECT_EQ(Stops, 2);
}

}  // namespace
