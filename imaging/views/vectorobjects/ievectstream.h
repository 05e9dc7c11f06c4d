// The objects stream of a vector view ("IEV", a version letter, the length,
// the measuring scale, the shared pictures, then the deflated object
// records), and the offset that heads the layers-and-objects stream. The
// readers treat the bytes as hostile: the records are read as they inflate,
// counts and lengths are checked against what the data can still hold, and
// the objects with their texts, points and pictures are charged against the
// library's objects limit (TIELimits::MaxObjectBytes) before anything is
// allocated for them; pictures and alpha planes go through the bounded
// codecs. Damage, objects beyond the limit and memory running out raise
// (EReadError, or the error of the picture codec or of decompression).
#pragma once

#include <cstdint>

#include "ievectrecordio.h"

class TIEVectObjects;
class TStream;

// Writes the objects of Objects, in drawing order, with their shared
// pictures (compacted first) as PNG, at the stream's position; the stream
// ends after them.
void WriteVectObjectsStream(TStream& Stream, TIEVectObjects& Objects, double UnitScale);

// Every object's record, in drawing order.
void WriteVectShapeRecords(TStream& Stream, const TIEVectObjects& Objects);

// Reads an objects stream of any version from the stream's position into
// Loaded, which must hold no objects; UnitScale receives the stored scale.
// False when the signature or the version is not there (the stream has then
// advanced by 4 bytes); damage raises, and what Loaded then holds is to be
// thrown away. Of Context only the template and the owner view count: the
// stream names its own version.
bool ReadVectObjectsStream(TStream& Stream, TIEVectObjects& Loaded, double& UnitScale,
                           const TVectRecordReadContext& Context);

// The offset of the objects stream that a layers-and-objects stream begins
// with: an absolute position, checked to lie within the stream.
std::int64_t ReadLayersAndObjectsOffset(TStream& Stream);
