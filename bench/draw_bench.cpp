// Drawing a 24-megapixel photo into a 570 x 427 view as the program does:
// nearest pixel, and with the resampling pre-pass of the preview's filter
// (fast linear). Each group's floor is the processing kernel that scales the
// photo to that size on its own, so the ratio shows what the drawing adds.
// The photo is decoded once; each result is written as a PPM file into the
// output directory, where scripts/bench compares it with the reference
// tool's output (convert -sample, convert -resize) and across builds.
#include <string>

#include "benchlibrary.h"
#include "benchphoto.h"
#include "benchppm.h"
#include "benchtiming.h"
#include "iebitmap.h"
#include "ienearest.h"
#include "ieresample.h"
#include "imagingio.h"

namespace {

constexpr std::int32_t ViewWidth = 570, ViewHeight = 427;

struct TDrawCase {
  const char* Group;
  const char* Title;
  TResampleFilter Filter;
};

constexpr TDrawCase Cases[] = {
    {"draw-nearest", "drawn into 570 x 427, nearest pixel; floor: ResampleNearest to that size", rfNone},
    {"draw-preview", "drawn into 570 x 427 with the preview filter; floor: ResampleFiltered(rfFastLinear)",
     rfFastLinear},
};

void Measure(const TPhotoBenchArguments& Bench) {
  TImagingIO IO(nullptr);
  TIEBitmap& Photo = LoadPhoto(IO, Bench.Photo);
  const std::int32_t Width = Photo.GetWidth(), Height = Photo.GetHeight();
  for (const TDrawCase& Case : Cases) {
    ReportGroup(Case.Group, (std::to_string(Width) + " x " + std::to_string(Height) + " photo " + Case.Title).c_str());
    TIEBitmap Kernel(ViewWidth, ViewHeight, ie24RGB);
    ReportTime(Case.Group, "floor", TimeRuns(Bench.Runs, [&] {
                 if (Case.Filter == rfNone) {
                   ResampleNearest(Photo, Kernel);
                 } else {
                   ResampleFiltered(Photo, Kernel, Case.Filter);
                 }
               }));
    TIEBitmap View(ViewWidth, ViewHeight, ie24RGB);
    ReportTime(
        Case.Group,
        ("DrawScaledToIEBitmap(" + std::string(Case.Filter == rfNone ? "rfNone" : "rfFastLinear") + ") into 570 x 427")
            .c_str(),
        TimeRuns(Bench.Runs, [&] {
          Photo.DrawScaledToIEBitmap(View, 0, 0, ViewWidth, ViewHeight, 0, 0, Width, Height, 255, Case.Filter);
        }));
    WritePpm(View, Bench.Output((std::string(Case.Group) + ".ppm").c_str()));
  }
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TPhotoBenchArguments Bench = PhotoBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { Measure(Bench); });
}
