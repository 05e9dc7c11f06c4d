// One hostile file (a JPEG 2000 code stream or a camera raw file) loaded
// through the I/O component as the program loads it: the time of each load
// and the memory the process reached. A file's loads run in a process of
// their own, so that the peak is this file's.
//   hostilefile_bench RUNS j2k|raw FILE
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

void Load(const std::vector<std::uint8_t>& Bytes, bool Raw) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TImagingIO IO(nullptr);
  if (Raw) {
    IO.LoadRawStream(Stream);
  } else {
    IO.LoadCodecStream(ioJ2K, Stream);
  }
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const int Runs = RunsArgument(ArgCount, Arguments, "RUNS j2k|raw FILE");
  if (ArgCount != 4 || (std::strcmp(Arguments[2], "j2k") != 0 && std::strcmp(Arguments[2], "raw") != 0)) {
    std::fprintf(stderr, "usage: %s RUNS j2k|raw FILE\n", Arguments[0]);
    return 2;
  }
  const bool Raw = std::strcmp(Arguments[2], "raw") == 0;
  const std::vector<std::uint8_t> Bytes = FileBytes(Arguments[3]);
  return RunWithImagingLibrary([&] {
    const std::string Group = std::string("hostile-") + Arguments[2];
    ReportGroup(Group.c_str(), "a hostile file of a few hundred bytes loaded, and refused");
    TStretchMemory Memory;
    ReportTime(Group.c_str(), "load", TimeRuns(Runs, [&] { Load(Bytes, Raw); }));
    Memory.ReportPeak(Group, "peak-");
  });
}
