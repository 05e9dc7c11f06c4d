// One vector object as the objects stream stores it: the writer's record at
// the current version, and the reader of every version from '1' on, which
// fills what an older version did not store with fixed values. The reader
// treats the bytes as hostile: every count and length is checked against the
// bytes present before anything is allocated for it, every enumeration
// against its values, and a custom object needs a registered class; damage
// raises EReadError.
#pragma once

#include <cstdint>

#include "ievectshape.h"

class TIEByteReader;
class TIEMemoryCharge;
class TStream;

// The version letters of the objects stream.
inline constexpr char IEVectFirstVersion = '1';
inline constexpr char IEVectCurrentVersion = 'Q';

// Writes the record of Record with its handle.
void WriteVectShapeRecord(TStream& Stream, const TVectShapeRec& Record, std::int32_t Handle);

struct TVectRecordReadContext {
  char Version = IEVectCurrentVersion;
  // Gives its font to texts stored without one, and to rulers and angles of
  // versions that did not store theirs.
  const TVectShapeRec* Template = nullptr;
  // Given to the custom parts read.
  TImagingVect* OwnerView = nullptr;
  // Charged with the texts, points, formats and user data that the reader
  // allocates, before it allocates them; nil charges nothing.
  TIEMemoryCharge* Charge = nullptr;
};

// Reads one record into Record, which starts as a fresh record. A record of
// kind vskNone heads a group: GroupCount then holds the number of records
// that follow and belong to it (0 for other kinds); it is not an object.
// Every count is checked against what In has left, and charged, before
// anything is allocated for it: past the charge's limit raises EReadError.
// A custom part reads its own data from In, through a stream over it.
void ReadVectShapeRecord(TIEByteReader& In, const TVectRecordReadContext& Context, TVectShapeRec& Record,
                         std::int32_t& GroupCount);

// Raises the EReadError of damaged object data.
[[noreturn]] void RaiseVectStreamDamaged();

// The fewest bytes a record of Version takes: counts of records are checked
// against it before they are read.
std::uint64_t MinimumVectShapeRecordSize(char Version);
