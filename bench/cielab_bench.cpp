// Converting a 24-megapixel photo from ie24RGB to ieCIELab, as the PSD writer
// converts the layers of a Lab document. Only the conversion is timed: the
// photo is decoded once. A checksum of the Lab pixels is written into the
// output directory, where scripts/bench compares it with the other builds'
// output, so that every build is seen to give the same bytes.
#include <cstdint>
#include <string>

#include "benchlibrary.h"
#include "benchphoto.h"
#include "benchtiming.h"
#include "iebitmap.h"
#include "imagingio.h"
#include "stream.h"

namespace {

// Position-weighted, so that values swapped between pixels show.
std::uint64_t ChecksumOfPixels(TIEBitmap& Bitmap) {
  TIERowAccessScope Access(Bitmap, ieraRead);
  const std::int32_t Bytes = Bitmap.GetWidth() * 3;
  std::uint64_t Checksum = 0;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Bytes; ++X) Checksum = Checksum * 31 + Row[X];
  }
  return Checksum;
}

void Measure(const TPhotoBenchArguments& Bench) {
  TImagingIO IO(nullptr);
  TIEBitmap& Photo = LoadPhoto(IO, Bench.Photo);
  ReportGroup("cielab", (std::to_string(Photo.GetWidth()) + " x " + std::to_string(Photo.GetHeight()) +
                         " photo, ie24RGB to ieCIELab")
                            .c_str());
  TIEBitmap Lab(Photo.GetWidth(), Photo.GetHeight(), ieCIELab);
  ReportTime("cielab", "CopyConverted to ieCIELab", TimeRuns(Bench.Runs, [&] { Lab.CopyConverted(Photo); }));
  const std::string Text = "Lab pixel checksum " + std::to_string(ChecksumOfPixels(Lab)) + "\n";
  TFileStream Out(Bench.Output("cielab.txt"), fmCreate);
  Out.WriteBuffer(Text.data(), static_cast<std::int32_t>(Text.size()));
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TPhotoBenchArguments Bench = PhotoBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { Measure(Bench); });
}
