// A real DirectShow source filter for the tests, standing in for a capture
// device (these machines have none): one output pin of the capture category
// that pushes a known sequence of RGB24 frames once the graph runs, then the
// end of the stream. The pin also reports the frame format and a table of
// capabilities through IAMStreamConfig, as capture pins do.
#pragma once

#include <windows.h>
// windows.h first: the DirectShow headers need its types.
#include <strmif.h>

#include <cstdint>

struct TTestVideoLayout {
  std::int32_t Width = 64;
  std::int32_t Height = 48;
  std::int32_t Frames = 12;
  // Rows stored top row first (a negative height in the format).
  bool TopDown = false;
  // 100-ns units; 0 leaves the format without a frame time.
  std::int64_t FrameTime = 400000;
  // Samples that hold only the first half of the frame their format describes.
  bool ShortSamples = false;
};

// A new source filter, with one reference: the caller's.
IBaseFilter* NewTestVideoSource(const TTestVideoLayout& Layout);

// The blue, green and red of pixel (X, Y) of frame Frame, Y 0 being the
// picture's top line: every frame differs, and so do its corners.
void TestVideoPixel(std::int32_t Frame, std::int32_t X, std::int32_t Y, std::uint8_t (&BGR)[3]);

// The capabilities the pin reports: a frame format with the analog
// standards PAL_B and PAL_D and a bit rate, then one of a subtype no table
// names, without standards.
constexpr std::int32_t TestVideoBitRate = 1843200;
constexpr std::uint32_t TestVideoStandards = 0x30;
