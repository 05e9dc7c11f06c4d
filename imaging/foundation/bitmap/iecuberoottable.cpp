/*
 * Fills the table for the inline lookup: each segment starts with the root that ended the one
 * before, so neighbouring lines meet exactly.
 */
#include "iecuberoottable.h"

#include "iebits.h"

TCubeRootTable::TCubeRootTable() : FSegments{} {
  long double Start = NodeArgument(0), StartRoot = IEPower(Start, 1 / 3.0L);
  for (std::size_t I = 0; I < SegmentCount; ++I) {
    const long double End = NodeArgument(I + 1), EndRoot = IEPower(End, 1 / 3.0L);
    FSegments[I] = {static_cast<double>(StartRoot), static_cast<double>((EndRoot - StartRoot) / (End - Start))};
    Start = End;
    StartRoot = EndRoot;
  }
}
