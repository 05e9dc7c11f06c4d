#include "iej2000.h"

#include "streamprobe.h"

bool IsJp2Stream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Head[12];
  return ReadExactly(Stream, Head, sizeof(Head)) && GetBE32(Head) == 12 && GetBE32(Head + 4) == 0x6A502020 &&
         GetBE32(Head + 8) == 0x0D0A870A;
}

bool IsJ2kStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Head[4];
  return ReadExactly(Stream, Head, sizeof(Head)) && GetBE16(Head) == 0xFF4F && GetBE16(Head + 2) == 0xFF51;
}
