/*
 * Checks the delay and frame count worked out from an AVI stream's rate, scale and length, and how
 * loading a frame ends when no file is open.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "fakecodecs.h"
#include "ieavifile.h"
#include "imagingio.h"
#include "ioparams.h"

namespace {

TEST(AviTiming, DelaysAreWholeMillisecondsAndAStreamWithoutASpeedHasNone) {
  constexpr std::uint32_t Most = std::numeric_limits<std::uint32_t>::max();
  struct TCase {
    std::uint32_t Rate, Scale;
    std::int32_t Delay;
  };
  // The delay is 1000 * Scale / Rate, rounded down: 30000/1001 gives 33.4, so 33. A zero rate or
  // scale gives 0, and the last case is capped at the largest signed 32-bit value.
  for (const TCase& Case : {TCase{25, 1, 40}, TCase{30000, 1001, 33}, TCase{24000, 1001, 41}, TCase{1, 1, 1000},
                            TCase{0, 1, 0}, TCase{25, 0, 0}, TCase{0, 0, 0}, TCase{1, Most, 2147483647}}) {
    EXPECT_EQ(AviFrameDelay({Case.Rate, Case.Scale, 10}), Case.Delay) << Case.Rate << "/" << Case.Scale;
  }
  EXPECT_EQ(AviFrameCount({25, 1, 250}), 250);
  EXPECT_EQ(AviFrameCount({25, 1, Most}), std::numeric_limits<std::int32_t>::max());
}

// Without an open file there is no frame to read, which the load says.
TEST(AviFrames, AFrameOfNoOpenFileSetsAbortingAndFinishes) {
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  IO.LoadAviFrame(0);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(Probe.Finishes(), 1);
  EXPECT_TRUE(Probe.AbortingAtFinish());
  EXPECT_EQ(IO.OpenAviFile(L"no such file.avi"), 0);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(IO.Params().AviFrameCount, 0);
}

}  // namespace
