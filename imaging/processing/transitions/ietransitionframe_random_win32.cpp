// The transitions that uncover the end picture at random places: each frame
// adds only the points or boxes that its progress asks for beyond those
// already drawn.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ietransitionframe.h"
#include "random.h"

namespace {

constexpr std::int32_t BoxSide = 8;

// How many points or boxes the progress has uncovered out of Count: the
// number grows with the square of the progress, reaching about 5.7 times
// Count at the end, so that almost nothing of the start picture is left.
std::int32_t Uncovered(std::int32_t Progress, std::int64_t Count) {
  const long double N = Progress * static_cast<long double>(Count) * (Progress / 180.0L) / IETransitionFullProgress;
  return static_cast<std::int32_t>(std::lrint(N));
}

}  // namespace

void TIETransitionFrame::DrawRandomPoints(std::int32_t Progress) {
  if (Progress == 0) {
    CopyStartToFrame();
    return;
  }
  GdiFlush();
  const std::int32_t N = Uncovered(Progress, FWidth);
  for (std::int32_t Y = 0; Y < FHeight; ++Y) {
    const std::uint8_t* E = FEndRows[Y];
    std::uint8_t* F = FFrameRows[Y];
    for (std::int32_t I = FRandomCount; I < N; ++I) {
      const std::size_t Offset = static_cast<std::size_t>(Random(FWidth)) * 3;
      std::memcpy(F + Offset, E + Offset, 3);
    }
  }
  FRandomCount = std::max(FRandomCount, N);
}

void TIETransitionFrame::DrawRandomBoxes(std::int32_t Progress) {
  if (Progress == 0) {
    FFrame->Canvas().Draw(0, 0, *FStart);
    return;
  }
  GdiFlush();
  const std::int32_t N = Uncovered(Progress, static_cast<std::int64_t>(FWidth) * FHeight / 64);
  for (std::int32_t I = FRandomCount; I < N; ++I) {
    const std::int32_t X = Random(FWidth) / BoxSide * BoxSide;
    const std::int32_t Y = Random(FHeight) / BoxSide * BoxSide;
    // A box at the right or bottom edge of a frame whose sides are not
    // multiples of 8 is cut at the edge.
    const std::size_t Bytes = static_cast<std::size_t>(std::min(BoxSide, FWidth - X)) * 3;
    const std::int32_t Bottom = std::min(Y + BoxSide, FHeight);
    for (std::int32_t Row = Y; Row < Bottom; ++Row) {
      std::memcpy(FFrameRows[Row] + static_cast<std::size_t>(X) * 3, FEndRows[Row] + static_cast<std::size_t>(X) * 3,
                  Bytes);
    }
  }
  FRandomCount = std::max(FRandomCount, N);
}
