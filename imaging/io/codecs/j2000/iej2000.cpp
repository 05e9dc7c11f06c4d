#include "iej2000.h"

#include "iebytereader.h"
#include "streamprobe.h"

bool IsJp2Stream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  // The signature box: its length, its type "jP  ", its content.
  TIEByteReader Head(Stream, false);
  const std::uint32_t Length = Head.ReadUInt32();
  const std::uint32_t Type = Head.ReadUInt32();
  const std::uint32_t Content = Head.ReadUInt32();
  return !Head.Failed() && Length == 12 && Type == 0x6A502020 && Content == 0x0D0A870A;
}

bool IsJ2kStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  // The start-of-codestream marker and the image and tile size marker.
  TIEByteReader Head(Stream, false);
  const std::uint16_t First = Head.ReadUInt16();
  const std::uint16_t Second = Head.ReadUInt16();
  return !Head.Failed() && First == 0xFF4F && Second == 0xFF51;
}
