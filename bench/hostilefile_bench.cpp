// One hostile file (a JPEG 2000 code stream, a TIFF page, a JPEG file or a
// camera raw file) loaded through the I/O component as the program loads it:
// the time of each load and the memory the process reached. A file's loads
// run in a process of their own, so that the peak is this file's. A JPEG
// file serves as the baseline of a TIFF page of JPEG data.
//   hostilefile_bench RUNS j2k|tiff|jpeg|raw FILE
#include <cstdio>
#include <cstring>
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

namespace {

std::vector<std::uint8_t> FileBytes(const char* Name) {
  std::ifstream File(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// The codec's file type for a kind of the command line, or -1 for a camera
// raw file; 0 for a kind that is none of them.
std::int32_t FileTypeOf(const char* Kind) {
  if (std::strcmp(Kind, "j2k") == 0) return ioJ2K;
  if (std::strcmp(Kind, "tiff") == 0) return ioTIFF;
  if (std::strcmp(Kind, "jpeg") == 0) return ioJPEG;
  if (std::strcmp(Kind, "raw") == 0) return -1;
  return 0;
}

void Load(const std::vector<std::uint8_t>& Bytes, std::int32_t FileType) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TImagingIO IO(nullptr);
  if (FileType < 0) {
    IO.LoadRawStream(Stream);
  } else {
    IO.LoadCodecStream(FileType, Stream);
  }
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const int Runs = RunsArgument(ArgCount, Arguments, "RUNS j2k|tiff|jpeg|raw FILE");
  const std::int32_t FileType = ArgCount == 4 ? FileTypeOf(Arguments[2]) : 0;
  if (FileType == 0) {
    std::fprintf(stderr, "usage: %s RUNS j2k|tiff|jpeg|raw FILE\n", Arguments[0]);
    return 2;
  }
  const std::vector<std::uint8_t> Bytes = FileBytes(Arguments[3]);
  return RunWithImagingLibrary([&] {
    const std::string Group = std::string("hostile-") + Arguments[2];
    ReportGroup(Group.c_str(), "a hostile file of a few hundred bytes loaded or refused, or its baseline");
    TStretchMemory Memory;
    ReportTime(Group.c_str(), "load", TimeRuns(Runs, [&] { Load(Bytes, FileType); }));
    Memory.ReportPeak(Group, "peak-");
  });
}
