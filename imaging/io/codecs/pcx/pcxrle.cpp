/*
 * Turns coded PCX bytes into plane lines and plane lines into coded bytes. The decoder keeps an
 * unfinished run in its fields between calls, so lines must be asked for in file order. The
 * encoder starts afresh with each call, so its runs end with the line.
 */
#include <algorithm>

#include "iebytereader.h"
#include "pcxformat.h"

namespace pcx {

void TLineDecoder::DecodeLine(std::uint8_t* Line, std::int32_t Count) {
  if (!FRunLength) {
    FData.ReadAvailable(Line, static_cast<std::size_t>(Count));
    return;
  }
  std::int32_t Done = 0;
  while (Done < Count) {
    if (FRunLeft == 0) {
      if (!FData.CanRead(1)) break;
      const std::uint8_t Code = FData.ReadUInt8();
      if (Code < RunFlag) {
        Line[Done++] = Code;
        continue;
      }
      // The mask keeps the low 6 bits: 0xC5 0x07 stands for five bytes of 7. A count of 0 writes
      // nothing and the loop reads the next code.
      FRunLeft = Code & MaxRunLength;
      FRunValue = FData.ReadUInt8();
      if (FData.Failed()) break;
    }
    const std::int32_t Take = std::min(FRunLeft, Count - Done);
    std::fill_n(Line + Done, Take, FRunValue);
    Done += Take;
    FRunLeft -= Take;
  }
  std::fill(Line + Done, Line + Count, std::uint8_t{0});
}

std::int32_t EncodeLine(std::vector<std::uint8_t>& Out, const std::uint8_t* Source, std::int32_t Count,
                        std::int32_t Stride, std::int32_t Offset) {
  const std::size_t Before = Out.size();
  const auto Value = [&](std::int32_t Index) { return Source[Offset + static_cast<std::ptrdiff_t>(Stride) * Index]; };
  std::int32_t At = 0;
  while (At < Count) {
    const std::uint8_t First = Value(At);
    std::int32_t Run = 1;
    while (At + Run < Count && Run < MaxRunLength && Value(At + Run) == First) ++Run;
    // A lone value that looks like a code must be written as a run of one.
    if (Run >= 2 || First >= RunFlag) Out.push_back(static_cast<std::uint8_t>(RunFlag | Run));
    // Ten values of 7 become 0xCA 0x07, and a single 5 is just 0x05.
    Out.push_back(First);
    At += Run;
  }
  if (Count % 2 != 0) Out.push_back(0);
  return static_cast<std::int32_t>(Out.size() - Before);
}

}  // namespace pcx
