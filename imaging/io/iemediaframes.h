// The frames of a video file read through a graph: how many there are and
// what a frame index is multiplied by to seek to it, from the graph's
// answers. A graph that cannot count frames answers its duration in media
// time (100-ns units) when asked for it in frames.
#pragma once

#include <cstdint>

struct TIEMediaFrames {
  std::int64_t Frames;
  std::int64_t SeekMultiplier;
};

// Duration: in media time; FrameDuration: the graph's answer in frames;
// AverageFrameTime: in media time, read only when the graph kept media
// time. Without an average frame time such a graph's frames are its media
// time units, each sought at its own index.
TIEMediaFrames CountMediaFrames(std::int64_t Duration, std::int64_t FrameDuration, std::int64_t AverageFrameTime);
