/*
 * Works out a frame count and seek multiplier from a graph's answers.
 */
#include "iemediaframes.h"

TIEMediaFrames CountMediaFrames(std::int64_t Duration, std::int64_t FrameDuration, std::int64_t AverageFrameTime) {
  if (FrameDuration != Duration || AverageFrameTime == 0) return {FrameDuration, 1};
  // Division drops a partial frame: 10000000 / 400000 gives 25 frames.
  return {Duration / AverageFrameTime, AverageFrameTime};
}
