// Frame counts and seek multipliers of videos, from what a graph answers.
#include "iemediaframes.h"

#include <gtest/gtest.h>

namespace {

TEST(MediaFrames, CountedFramesOrDurationOverTheFrameTimeOrTheDurationItself) {
  // A video of 10 s, in 100-ns units, at 25 frames a second.
  constexpr std::int64_t Duration = 100000000, FrameTime = 400000;
  struct TCase {
    const char* Name;
    std::int64_t FrameDuration;
    std::int64_t AverageFrameTime;
    std::int64_t Frames;
    std::int64_t SeekMultiplier;
  };
  const TCase Cases[] = {
      {"the graph counts frames", 250, FrameTime, 250, 1},
      {"the graph counts frames, without a frame time", 250, 0, 250, 1},
      {"media time with a frame time", Duration, FrameTime, 250, FrameTime},
      {"media time with a frame time that does not divide it", Duration, 300000, 333, 300000},
      {"media time without a frame time: a frame per unit", Duration, 0, Duration, 1},
  };
  for (const TCase& Case : Cases) {
    const TIEMediaFrames Counted = CountMediaFrames(Duration, Case.FrameDuration, Case.AverageFrameTime);
    EXPECT_EQ(Counted.Frames, Case.Frames) << Case.Name;
    EXPECT_EQ(Counted.SeekMultiplier, Case.SeekMultiplier) << Case.Name;
  }
  // A negative frame time from a damaged file gives no frames to read.
  EXPECT_LT(CountMediaFrames(Duration, Duration, -FrameTime).Frames, 0);
}

}  // namespace
