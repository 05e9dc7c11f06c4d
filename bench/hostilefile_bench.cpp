// One hostile file (a JPEG 2000 code stream, a TIFF page, a camera raw file,
// or a JPEG loaded whole or at an eighth of its size, as the thumbnail grid
// loads it) loaded through the I/O component as the program loads it: the
// time of each load and the memory the process reached. A file's loads run in
// a process of their own, so that the peak is this file's. A JPEG file serves
// as the baseline of a TIFF page of JPEG data.
//   hostilefile_bench RUNS j2k|tiff|raw|jpeg|jpeg-eighth FILE
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "benchlibrary.h"
#include "benchstretchmemory.h"
#include "benchtiming.h"
#include "formatregistry.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"

namespace {

std::vector<std::uint8_t> FileBytes(const char* Name) {
  std::ifstream File(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

constexpr const char* Kinds[] = {"j2k", "tiff", "raw", "jpeg", "jpeg-eighth"};

void Load(const std::vector<std::uint8_t>& Bytes, const std::string& Kind) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TImagingIO IO(nullptr);
  if (Kind == "raw") {
    IO.LoadRawStream(Stream);
  } else if (Kind == "j2k") {
    IO.LoadCodecStream(ioJ2K, Stream);
  } else if (Kind == "tiff") {
    IO.LoadCodecStream(ioTIFF, Stream);
  } else {
    // Scale 4 is an eighth.
    if (Kind == "jpeg-eighth") IO.Params().JpegScale = 4;
    IO.LoadCodecStream(ioJPEG, Stream);
  }
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const int Runs = RunsArgument(ArgCount, Arguments, "RUNS j2k|tiff|raw|jpeg|jpeg-eighth FILE");
  if (ArgCount != 4 || std::find(std::begin(Kinds), std::end(Kinds), std::string(Arguments[2])) == std::end(Kinds)) {
    std::fprintf(stderr, "usage: %s RUNS j2k|tiff|raw|jpeg|jpeg-eighth FILE\n", Arguments[0]);
    return 2;
  }
  const std::string Kind = Arguments[2];
  const std::vector<std::uint8_t> Bytes = FileBytes(Arguments[3]);
  return RunWithImagingLibrary([&] {
    const std::string Group = std::string("hostile-") + Arguments[2];
    ReportGroup(Group.c_str(), "a hostile file loaded, and refused or read at the cost of its data");
    TStretchMemory Memory;
    ReportTime(Group.c_str(), "load", TimeRuns(Runs, [&] { Load(Bytes, Kind); }));
    Memory.ReportPeak(Group, "peak-");
  });
}
