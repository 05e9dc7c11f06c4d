// A camera raw dump decoded and developed through the I/O component as a
// program loads it, at full and at half size, with bilinear interpolation
// and 8 bits a sample, as dcraw -q 0 develops it: scripts/bench times dcraw
// on the same file. Each developed picture is written as a PPM file into the
// output directory, where scripts/bench compares it with the other build's.
// The photo list's check of a raw file, its sensor data decoded and nothing
// developed, is timed beside the full load.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchlibrary.h"
#include "benchphoto.h"
#include "benchppm.h"
#include "benchtiming.h"
#include "ieraw.h"
#include "imagingio.h"
#include "ioparams.h"
#include "platform.h"
#include "stream.h"

namespace {

struct TRawDevelopment {
  const char* Group;
  const char* Title;
  bool HalfSize;
};

constexpr TRawDevelopment Developments[] = {
    {"raw-develop", "3072 x 2048 camera raw dump of 16-bit samples, decode + develop", false},
    {"raw-half", "the same dump at half size, decode + develop", true},
};

void Measure(const TPhotoBenchArguments& Bench) {
  for (const TRawDevelopment& Development : Developments) {
    TImagingIO Raw(nullptr);
    Raw.Params().CameraRawHalfSize = Development.HalfSize;
    ReportGroup(Development.Group, Development.Title);
    ReportTime(Development.Group, "load", TimeRuns(Bench.Runs, [&] { LoadPhoto(Raw, Bench.Photo); }));
    WritePpm(*Raw.WorkingBitmap(), Bench.Output((std::string(Development.Group) + ".ppm").c_str()));
  }
  const TIOParamsVals Defaults(nullptr);
  ReportTime("raw-develop", "sensor data check, nothing developed", TimeRuns(Bench.Runs, [&] {
               TFileStream File(platform::AnsiToWide(Bench.Photo), fmOpenRead | fmShareDenyWrite);
               if (!CameraRawSensorDataDecode(File, Defaults)) {
                 std::fprintf(stderr, "the check refuses %s\n", Bench.Photo.c_str());
                 std::exit(1);
               }
             }));
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TPhotoBenchArguments Bench = PhotoBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { Measure(Bench); });
}
