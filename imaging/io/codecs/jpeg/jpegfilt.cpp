/*
 * Searches one block read from the current position for a JPEG's opening bytes, so leading bytes
 * before the image are tolerated.
 */
#include "jpegfilt.h"

#include <cstring>

#include "streamprobe.h"

std::int64_t FindJpegStart(TStream& Stream) {
  constexpr std::int32_t Positions = 150;
  constexpr std::uint8_t StartOfImage[3] = {0xFF, 0xD8, 0xFF};
  TStreamPositionKeeper Keeper(Stream);
  // The two extra bytes let a match at the last position, 149, find its bytes 150 and 151.
  std::uint8_t Window[Positions + 2];
  const std::int32_t Got = ReadUpTo(Stream, Window, sizeof(Window));
  // A short read ends the search early: with fewer than three bytes the loop never runs and the
  // answer is -1.
  for (std::int32_t Index = 0; Index + 3 <= Got && Index < Positions; ++Index) {
    if (std::memcmp(Window + Index, StartOfImage, 3) == 0) return Keeper.Start() + Index;
  }
  return -1;
}
