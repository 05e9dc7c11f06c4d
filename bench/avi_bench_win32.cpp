// Frames of a video read through the I/O component's AVI path, as the
// thumbnail view steps through them: every frame in order, and 50 frames at
// random, each run opening the file and closing it again. The random frames
// are the same in every run and are written, one index a line, to
// OUTPUT-DIRECTORY/avi/random-frames.txt, so that the reference decodes the
// same ones. Only the Windows build has the system's AVI library.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "benchlibrary.h"
#include "benchtiming.h"
#include "imagingio.h"

namespace {

constexpr std::int32_t RandomFrames = 50;

// Opens the video, reads Frames and closes it; a frame that does not load
// ends the benchmark, as its time would not be a decoding time.
void ReadFrames(TImagingIO& IO, const std::wstring& Video, const std::vector<std::int32_t>& Frames) {
  IO.OpenAviFile(Video);
  for (const std::int32_t Frame : Frames) {
    IO.LoadAviFrame(Frame);
    if (IO.Aborting()) {
      std::fprintf(stderr, "frame %d of the video does not load\n", Frame);
      std::exit(1);
    }
  }
  IO.CloseAviFile();
}

void Measure(const TInputBenchArguments& Bench) {
  const std::wstring Video = std::filesystem::path(Bench.Input).wstring();
  TImagingIO IO(nullptr);
  const std::int32_t Count = IO.OpenAviFile(Video);
  IO.CloseAviFile();
  if (Count <= 0) {
    std::fprintf(stderr, "the video does not open\n");
    std::exit(1);
  }
  std::vector<std::int32_t> InOrder(static_cast<std::size_t>(Count));
  for (std::int32_t I = 0; I < Count; ++I) InOrder[static_cast<std::size_t>(I)] = I;
  std::mt19937 Random(2026);
  std::uniform_int_distribution<std::int32_t> AnyFrame(0, Count - 1);
  std::vector<std::int32_t> AtRandom;
  for (std::int32_t I = 0; I < RandomFrames; ++I) AtRandom.push_back(AnyFrame(Random));
  const std::filesystem::path Output = std::filesystem::path(Bench.OutputDirectory) / "avi";
  std::filesystem::create_directories(Output);
  std::ofstream List(Output / "random-frames.txt");
  for (const std::int32_t Frame : AtRandom) List << Frame << '\n';

  ReadFrames(IO, Video, {0});
  const std::string Title = std::to_string(Count) + " frames of a " + std::to_string(IO.WorkingBitmap()->GetWidth()) +
                            " x " + std::to_string(IO.WorkingBitmap()->GetHeight()) +
                            " AVI video, the file opened, the frames read into a 24-bit bitmap, the file closed";
  ReportGroup("avi-in-order", ("every one of the " + Title).c_str());
  ReportTime("avi-in-order", "LoadAviFrame, every frame in order",
             TimeRuns(Bench.Runs, [&] { ReadFrames(IO, Video, InOrder); }));
  ReportGroup("avi-random", (std::to_string(RandomFrames) + " frames at random of the " + Title).c_str());
  ReportTime("avi-random", "LoadAviFrame, 50 frames at random",
             TimeRuns(Bench.Runs, [&] { ReadFrames(IO, Video, AtRandom); }));
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TInputBenchArguments Bench = InputBenchArguments(ArgCount, Arguments, "RUNS VIDEO OUTPUT-DIRECTORY");
  return RunWithImagingLibrary([&Bench] { Measure(Bench); });
}
