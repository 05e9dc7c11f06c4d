// Imaging annotation blocks of the hostile kinds read as a TIFF page's block
// is read: the time of each reading (the marks freed with it) and the memory
// the process reached. The block is made before the timing; a block's
// readings run in a process of their own, so that the peak is this block's.
//   annotation_bench RUNS marks|picture|pictures
// marks: a million rectangles of attributes alone; picture: one image mark
// of an 8192 x 8192 4-bit picture; pictures: ten of them, of which the
// objects limit admits the first.
#include <cstdio>
#include <cstring>
#include <string>

#include "benchlibrary.h"
#include "benchtiming.h"
#include "ieimagingannot.h"
#include "imaging/annotblockbuilder.h"

#ifdef _WIN32
#include "benchmemory_win32.h"
#else
#include <sys/resource.h>
#endif

#ifndef _WIN32
namespace {

// The process's peak resident memory so far, in megabytes.
void ReportPeakResident(const char* Row, const char* Name) {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  std::printf("memory\tannotation\t%s-%s-resident\t%.1f\n", Row, Name, static_cast<double>(Usage.ru_maxrss) / 1024.0);
}

}  // namespace
#endif

int main(int ArgCount, char** Arguments) {
  const int Runs = RunsArgument(ArgCount, Arguments, "RUNS marks|picture|pictures");
  const char* const Row = ArgCount == 3 ? Arguments[2] : "";
  TAnnotBlockBuilder::TBytes Block;
  if (std::strcmp(Row, "marks") == 0) {
    Block = TAnnotBlockBuilder::Rectangles(1000000);
  } else if (std::strcmp(Row, "picture") == 0) {
    Block = TAnnotBlockBuilder::FourBitPictures(1, 8192);
  } else if (std::strcmp(Row, "pictures") == 0) {
    Block = TAnnotBlockBuilder::FourBitPictures(10, 8192);
  } else {
    std::fprintf(stderr, "usage: %s RUNS marks|picture|pictures\n", Arguments[0]);
    return 2;
  }
  return RunWithImagingLibrary([&] {
    ReportGroup("annotation", "hostile imaging annotation blocks read and freed");
    // The memory before the readings: the block and the library.
#ifdef _WIN32
    ReportMemory("annotation", std::string(Row) + "-before-private", ProcessMemorySnapshot().Current.Pagefile);
    TMemoryPeakWatch Watch;
    Watch.Start();
#else
    ReportPeakResident(Row, "before");
#endif
    ReportTime("annotation", Row, TimeRuns(Runs, [&] {
                 TIEImagingAnnot Annot;
                 Annot.LoadFromBuffer(Block.data(), Block.size());
               }));
#ifdef _WIN32
    ReportMemory("annotation", std::string(Row) + "-peak-private", Watch.Peak().Pagefile);
#else
    ReportPeakResident(Row, "peak");
#endif
  });
}
