// Video frames read as images through the I/O component's media reader
// (DirectShow, which Wine decodes through GStreamer): 250 frames of a
// 1280 x 720 video in order, and 50 of them at random, each run on a newly
// opened file; scripts/bench times ffmpeg decoding the same frames beside it.
#include <windows.h>
// windows.h first: ole2.h needs its types.
#include <ole2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchlibrary.h"
#include "benchtiming.h"
#include "imagingio.h"
#include "platform.h"

namespace {

constexpr std::int32_t InOrderFrames = 250;
constexpr std::int32_t RandomFrames = 50;

// Opens Video and reads Frames; a frame that cannot be read ends the benchmark.
void ReadFrames(const std::wstring& Video, const std::vector<std::int32_t>& Frames) {
  TImagingIO IO(nullptr);
  if (IO.OpenMediaFile(Video) < InOrderFrames) {
    std::fprintf(stderr, "media_bench: the video has fewer than %d frames\n", InOrderFrames);
    std::exit(1);
  }
  for (const std::int32_t Frame : Frames) {
    IO.LoadMediaFrame(Frame);
    if (IO.Aborting()) {
      std::fprintf(stderr, "media_bench: frame %d could not be read\n", Frame);
      std::exit(1);
    }
  }
}

// The frames read at random: a linear congruential sequence that
// scripts/bench computes again for ffmpeg.
std::vector<std::int32_t> ScatteredFrames() {
  std::vector<std::int32_t> Frames(RandomFrames);
  std::uint64_t State = 1;
  for (std::int32_t& Frame : Frames) {
    State = (State * 1103515245 + 12345) % 2147483648;
    Frame = static_cast<std::int32_t>(State % InOrderFrames);
  }
  return Frames;
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  // Nothing is written into the output directory.
  const TInputBenchArguments Bench = InputBenchArguments(ArgCount, Arguments, "RUNS VIDEO OUTPUT-DIRECTORY");
  const std::wstring Video = platform::AnsiToWide(Bench.Input);
  OleInitialize(nullptr);
  RunWithImagingLibrary([&] {
    std::vector<std::int32_t> InOrder(InOrderFrames);
    for (std::int32_t Frame = 0; Frame < InOrderFrames; ++Frame) InOrder[Frame] = Frame;
    const std::vector<std::int32_t> AtRandom = ScatteredFrames();

    ReportGroup("media-in-order", "250 frames of a 1280 x 720 MJPEG video in order, file opened each run");
    ReportTime("media-in-order", "LoadMediaFrame (DirectShow)",
               TimeRuns(Bench.Runs, [&] { ReadFrames(Video, InOrder); }));
    ReportGroup("media-at-random", "50 frames of a 1280 x 720 MJPEG video at random, file opened each run");
    ReportTime("media-at-random", "LoadMediaFrame (DirectShow)",
               TimeRuns(Bench.Runs, [&] { ReadFrames(Video, AtRandom); }));
  });
  OleUninitialize();
  return 0;
}
