#include "metafilt.h"

#include "iebytereader.h"
#include "streamprobe.h"

bool IsEmfStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Header(Stream, true);
  const std::uint32_t RecordType = Header.ReadUInt32();
  // The record size, the bounds and the frame.
  Header.Skip(36);
  const std::uint32_t Signature = Header.ReadUInt32();
  return !Header.Failed() && RecordType == 1 && Signature == 0x464D4520;
}

bool IsWmfStream(TStream& Stream) {
  constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
  constexpr std::int64_t PlaceableHeaderSize = 22;
  // Type, header size, version, size, objects, largest record, parameters.
  constexpr std::int64_t MetaHeaderSize = 18;
  // Shorter files are not taken: the header and the start of a record.
  constexpr std::int64_t ShortestMetafile = 20;
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader File(Stream, true);
  if (File.Size() < ShortestMetafile) return false;
  const bool Placeable = File.ReadUInt32() == PlaceableKey;
  TIEByteReader Header = File.Window(Placeable ? PlaceableHeaderSize : 0, MetaHeaderSize);
  const std::uint16_t Type = Header.ReadUInt16();
  const std::uint16_t HeaderWords = Header.ReadUInt16();
  // The version, the size, the objects and the largest record.
  Header.Skip(12);
  const std::uint16_t Parameters = Header.ReadUInt16();
  return !Header.Failed() && Type == 1 && HeaderWords == 9 && Parameters == 0;
}
