// A 24-megapixel progressive photo (the camera photo's own coefficients in
// the reference encoder's progressive scans) loaded through the I/O component
// whole, as the viewer loads it, and at an eighth of its size, as the
// thumbnail grid loads it. scripts/bench times djpeg and djpeg -scale 1/8 on
// the same photo beside it.
#include <cstdio>
#include <cstdlib>

#include "benchlibrary.h"
#include "benchphoto.h"
#include "benchtiming.h"
#include "formatregistry.h"
#include "imagingio.h"
#include "ioparams.h"
#include "platform.h"
#include "stream.h"

namespace {

// JpegScale 1 is the whole size, 4 an eighth.
void Load(TImagingIO& IO, const std::wstring& Photo, std::uint8_t Scale) {
  TFileStream File(Photo, fmOpenRead | fmShareDenyWrite);
  IO.Params().JpegScale = Scale;
  IO.LoadCodecStream(ioJPEG, File);
  if (IO.Aborting()) {
    std::fprintf(stderr, "the progressive photo did not load\n");
    std::exit(1);
  }
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TPhotoBenchArguments Bench = PhotoBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] {
    const std::wstring Photo = platform::AnsiToWide(Bench.Photo);
    TImagingIO IO(nullptr);
    ReportGroup("jpeg-progressive", "24-megapixel progressive photo loaded whole; reference: djpeg");
    ReportTime("jpeg-progressive", "load", TimeRuns(Bench.Runs, [&] { Load(IO, Photo, 1); }));
    ReportGroup("jpeg-progressive-eighth",
                "24-megapixel progressive photo loaded at an eighth, as thumbnails load; reference: djpeg -scale 1/8");
    ReportTime("jpeg-progressive-eighth", "load", TimeRuns(Bench.Runs, [&] { Load(IO, Photo, 4); }));
  });
}
