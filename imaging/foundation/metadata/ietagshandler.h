// The maker note of an image (EXIF tag 37500), kept as a small self-contained
// little-endian IFD image so that a save can write it back, and its reading
// from and writing into TIFF data.
#pragma once

#include <cstdint>
#include <span>

#include "ieabortflag.h"
#include "ietifftags.h"
#include "memorystream.h"
#include "object.h"

class TIETagsHandler : public TObject {
 public:
  TIETagsHandler();

  // The IFD image: a 16-bit entry count, the 12-byte entries and then the
  // values that do not fit an entry, offsets counting from byte 0. Callers
  // that fill it call ParseTags afterwards.
  TMemoryStream& Data() { return FData; }
  const std::uint8_t* DataBytes() const { return static_cast<const std::uint8_t*>(FData.Memory()); }
  std::int64_t DataSize() const { return FData.Size(); }
  // The entries parsed from Data (little-endian, offsets from its start).
  const TTiffIfdContext& Context() const { return FContext; }

  // Reads the directory from the start of Data: as many of the counted
  // entries as Data holds; none when Data is empty.
  void ParseTags();
  // Empties Data and the directory.
  void Clear();
  // Copies Source's whole data and parses it.
  void Assign(const TIETagsHandler& Source);

 private:
  // Mutable: a stream's size query is not const.
  mutable TMemoryStream FData;
  TTiffIfdContext FContext;
};

// The maker notes kept: at most this many entries.
constexpr std::int32_t IEMaxMakerNoteEntries = 256;

// Fills Store from tag Tag of the IFD of Context. The store ends empty when
// the tag is absent, holds fewer bytes than its directory, counts more than
// IEMaxMakerNoteEntries entries or has an entry of an unknown type. Entries
// whose value field is 0 or whose values lie outside the file are dropped (the
// stored count still counts them; their slots stay zero). A big-endian note
// is turned little-endian value by value, by the size of its type.
void ReadTiffMakerNote(const TTiffIfdContext& Context, std::uint16_t Tag, TIETagsHandler& Store);

// Writes Store at the next even position of Stream as an UNDEFINED tag Tag
// and adds the tag to TagList; offsets become stream positions. Entries of an
// unknown type (0 included: the slots of dropped entries), entries of
// SizeLimit bytes or more and the OffsetTags (positions of data that the store
// does not hold, see MakerNoteOffsetTags) are left out; nothing is added when
// no entry stays. A short write sets Aborting.
void AddTiffMakerNoteTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, std::int32_t SizeLimit,
                         std::span<const std::uint16_t> OffsetTags, TIEAbortFlag& Aborting,
                         const TIETagsHandler& Store);
