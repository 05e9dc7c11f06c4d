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
#include <vector>

#include "benchlibrary.h"
#include "benchtiming.h"
#include "ieimagingannot.h"
#include "imaging/annotblockbuilder.h"

#ifdef _WIN32
#include "benchmemory_win32.h"
#else
#include <sys/resource.h>
#endif

namespace {

using TBytes = TAnnotBlockBuilder::TBytes;

TBytes BlockOfMarks(std::uint32_t Count) {
  const TBytes Attributes = TAnnotBlockBuilder::Attributes(6);
  TAnnotBlockBuilder Builder;
  for (std::uint32_t Mark = 0; Mark < Count; ++Mark) Builder.Mark(Attributes);
  return Builder.Bytes();
}

TBytes BlockOf4BitPictures(std::uint32_t Count, std::int32_t Side) {
  TBytes Dib = TAnnotBlockBuilder::DibHeader(Side, Side, 4);
  for (std::uint8_t Entry = 0; Entry < 16; ++Entry) Dib.insert(Dib.end(), {Entry, Entry, Entry, 0});
  Dib.resize(Dib.size() + static_cast<std::size_t>(Side) / 2 * static_cast<std::size_t>(Side), 0x5A);
  TAnnotBlockBuilder Builder;
  for (std::uint32_t Mark = 0; Mark < Count; ++Mark)
    Builder.Mark(TAnnotBlockBuilder::Attributes(IEAnnotEmbeddedImage)).Block("OiDIB", Dib);
  return Builder.Bytes();
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const int Runs = RunsArgument(ArgCount, Arguments, "RUNS marks|picture|pictures");
  const char* const Row = ArgCount == 3 ? Arguments[2] : "";
  TBytes Block;
  if (std::strcmp(Row, "marks") == 0) {
    Block = BlockOfMarks(1000000);
  } else if (std::strcmp(Row, "picture") == 0) {
    Block = BlockOf4BitPictures(1, 8192);
  } else if (std::strcmp(Row, "pictures") == 0) {
    Block = BlockOf4BitPictures(10, 8192);
  } else {
    std::fprintf(stderr, "usage: %s RUNS marks|picture|pictures\n", Arguments[0]);
    return 2;
  }
  return RunWithImagingLibrary([&] {
    ReportGroup("annotation", "hostile imaging annotation blocks read and freed");
#ifdef _WIN32
    TMemoryPeakWatch Watch;
    Watch.Start();
#endif
    ReportTime("annotation", Row, TimeRuns(Runs, [&] {
                 TIEImagingAnnot Annot;
                 Annot.LoadFromBuffer(Block.data(), Block.size());
               }));
#ifdef _WIN32
    ReportMemory("annotation", std::string(Row) + "-peak-private", Watch.Peak().Pagefile);
#else
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    std::printf("memory\tannotation\t%s-peak-resident\t%.1f\n", Row, static_cast<double>(Usage.ru_maxrss) / 1024.0);
#endif
  });
}
