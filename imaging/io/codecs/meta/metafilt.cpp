#include "metafilt.h"

#include "streamprobe.h"

bool IsEmfStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Header[44];
  return ReadExactly(Stream, Header, sizeof(Header)) && GetLE32(Header) == 1 && GetLE32(Header + 40) == 0x464D4520;
}

bool IsWmfStream(TStream& Stream) {
  constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
  constexpr std::int32_t PlaceableHeaderSize = 22;
  // Type, header size, version, size, objects, largest record, parameters.
  constexpr std::int32_t MetaHeaderSize = 18;
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Buffer[PlaceableHeaderSize + MetaHeaderSize];
  if (!ReadExactly(Stream, Buffer, 20)) return false;
  const std::uint8_t* Header = Buffer;
  if (GetLE32(Buffer) == PlaceableKey) {
    if (!ReadExactly(Stream, Buffer + 20, sizeof(Buffer) - 20)) return false;
    Header = Buffer + PlaceableHeaderSize;
  }
  return GetLE16(Header) == 1 && GetLE16(Header + 2) == 9 && GetLE16(Header + 16) == 0;
}
