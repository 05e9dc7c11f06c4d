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
#include "benchstretchmemory.h"
#include "benchtiming.h"
#include "ieimagingannot.h"
#include "imaging/annotblockbuilder.h"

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
    TStretchMemory Memory;
    Memory.ReportNow("annotation", std::string(Row) + "-before-");
    ReportTime("annotation", Row, TimeRuns(Runs, [&] {
                 TIEImagingAnnot Annot;
                 Annot.LoadFromBuffer(Block.data(), Block.size());
               }));
    Memory.ReportPeak("annotation", std::string(Row) + "-peak-");
  });
}
