// Scaling a 24-megapixel photo as the program does: to a preview size with
// the Lanczos filter and with the area-coverage bicubic route, and to a
// thumbnail with the fast linear route. Only the resize is timed: the photo
// is decoded once. Each result is written as a PPM file into the output
// directory, where scripts/bench compares it with the reference tool's output
// for the same job and with the other builds' output.
#include <cstdio>
#include <string>

#include "benchlibrary.h"
#include "benchphoto.h"
#include "benchppm.h"
#include "benchtiming.h"
#include "iebitmap.h"
#include "ieresample.h"
#include "imagingio.h"

namespace {

struct TResizeCase {
  const char* Group;
  const char* Name;
  TResampleFilter Filter;
  std::int32_t Width, Height;
};

// The thumbnail fits in 128 x 128: 6000 x 4000 gives 128 x 85.
constexpr TResizeCase Cases[] = {
    {"resample-lanczos3", "ResampleFiltered(rfLanczos3) to 570 x 427", rfLanczos3, 570, 427},
    {"resample-bicubic", "ResampleFiltered(rfBicubic) to 570 x 427", rfBicubic, 570, 427},
    {"resample-thumbnail", "ResampleFiltered(rfFastLinear) to 128 x 85", rfFastLinear, 128, 85},
};

void Measure(const TPhotoBenchArguments& Bench) {
  TImagingIO IO(nullptr);
  TIEBitmap& Photo = LoadPhoto(IO, Bench.Photo);
  for (const TResizeCase& Case : Cases) {
    TIEBitmap Target(Case.Width, Case.Height, ie24RGB);
    ReportGroup(Case.Group,
                (std::to_string(Photo.GetWidth()) + " x " + std::to_string(Photo.GetHeight()) + " photo, " + Case.Name)
                    .c_str());
    ReportTime(Case.Group, Case.Name, TimeRuns(Bench.Runs, [&] { ResampleFiltered(Photo, Target, Case.Filter); }));
    WritePpm(Target, Bench.Output((std::string(Case.Group) + ".ppm").c_str()));
  }
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TPhotoBenchArguments Bench = PhotoBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { Measure(Bench); });
}
