// Small streams made to cost the view's readers time or memory out of all
// proportion to their size: objects streams of millions of records that
// inflate from a few kilobytes, and layers streams whose layers all name one
// bitmap. Their records repeat, so each is deflated a repeated block at a time
// rather than whole.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "iebitmap.h"
#include "ielayersstream.h"
#include "memorystream.h"
#include "vectstreamfixtures.h"

namespace hostilestreams {

using TBytes = std::vector<std::uint8_t>;

// Raw deflate of Bytes (at the best level), ended on a byte boundary: a full
// flush, or the final block when Last.
inline TBytes RawDeflated(const TBytes& Bytes, bool Last) {
  z_stream Z{};
  deflateInit2(&Z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  TBytes Out(deflateBound(&Z, static_cast<uLong>(Bytes.size())) + 16);
  Z.next_in = const_cast<Bytef*>(Bytes.data());
  Z.avail_in = static_cast<uInt>(Bytes.size());
  Z.next_out = Out.data();
  Z.avail_out = static_cast<uInt>(Out.size());
  deflate(&Z, Last ? Z_FINISH : Z_FULL_FLUSH);
  Out.resize(Out.size() - Z.avail_out);
  deflateEnd(&Z);
  return Out;
}

// The zlib stream of Head, then Unit Times over, then Tail: each part is
// deflated alone and Unit's bytes repeated, which a full flush allows.
inline TBytes ZlibOfRepeats(const TBytes& Head, const TBytes& Unit, std::uint32_t Times, const TBytes& Tail) {
  TBytes Out = {0x78, 0xDA};
  const TBytes HeadBytes = RawDeflated(Head, false);
  const TBytes UnitBytes = RawDeflated(Unit, false);
  const TBytes TailBytes = RawDeflated(Tail, true);
  Out.insert(Out.end(), HeadBytes.begin(), HeadBytes.end());
  uLong Adler = adler32(1, Head.data(), static_cast<uInt>(Head.size()));
  const uLong UnitAdler = adler32(1, Unit.data(), static_cast<uInt>(Unit.size()));
  for (std::uint32_t Time = 0; Time < Times; ++Time) {
    Out.insert(Out.end(), UnitBytes.begin(), UnitBytes.end());
    Adler = adler32_combine(Adler, UnitAdler, static_cast<z_off_t>(Unit.size()));
  }
  Out.insert(Out.end(), TailBytes.begin(), TailBytes.end());
  Adler = adler32_combine(Adler, adler32(1, Tail.data(), static_cast<uInt>(Tail.size())),
                          static_cast<z_off_t>(Tail.size()));
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<std::uint8_t>(Adler >> Shift));
  return Out;
}

// An objects stream of version 'Q' without pictures whose records are
// Head, then Unit Times over, then Tail.
inline TBytes ObjectsStream(const TBytes& Head, const TBytes& Unit, std::uint32_t Times, const TBytes& Tail = {}) {
  vectstream::TLayout Stream;
  Stream.Byte('I').Byte('E').Byte('V').Byte('Q').Int32(0).Double(1.0).Int32(0);
  Stream.Raw(ZlibOfRepeats(Head, Unit, Times, Tail));
  return Stream.Bytes;
}

// Count records of Kind, each with the fields that Kind adds in Extra.
inline TBytes Records(std::uint32_t Count, TVectShapeKind Kind, const TBytes& Extra = {}) {
  vectstream::TLayout One;
  vectstream::CommonFields(One, 'Q', Kind, {0, 0, 5, 5});
  if (Kind == vskNone) One.Raw(Extra);
  One.Byte(1);  // TextEditable
  if (Kind != vskNone) One.Raw(Extra);
  TBytes Many;
  Many.reserve(One.Bytes.size() * Count);
  for (std::uint32_t Record = 0; Record < Count; ++Record) Many.insert(Many.end(), One.Bytes.begin(), One.Bytes.end());
  return Many;
}

inline TBytes Int32Bytes(std::int32_t Value) { return vectstream::TLayout().Int32(Value).Bytes; }

// Boxes, in blocks of 10,000 records.
inline TBytes ManyBoxes(std::uint32_t Blocks) {
  return ObjectsStream(Int32Bytes(static_cast<std::int32_t>(Blocks * 10000)), Records(10000, vskBox), Blocks);
}

// Records that are zeros through and through, Megabytes MiB of them: an
// object count of 0, then groups of no records.
inline TBytes ZerosOfRecords(std::uint32_t Megabytes) { return ObjectsStream({}, TBytes(1 << 20, 0), Megabytes); }

// One polyline of Blocks x 65,536 points.
inline TBytes LongPolyline(std::uint32_t Blocks) {
  TBytes Head = Int32Bytes(1);
  const TBytes Polyline = Records(1, vskPolyline, Int32Bytes(static_cast<std::int32_t>(Blocks * 65536)));
  Head.insert(Head.end(), Polyline.begin(), Polyline.end());
  // The points, then the bounds and the closing flag.
  return ObjectsStream(Head, TBytes(65536 * 8, 3), Blocks, TBytes(17, 0));
}

// A box inside Blocks x 1,000 groups, each group the only record of the one
// around it.
inline TBytes NestedGroups(std::uint32_t Blocks) {
  return ObjectsStream(Int32Bytes(1), Records(1000, vskNone, Int32Bytes(1)), Blocks, Records(1, vskBox));
}

// A layers stream of Count layers whose offsets all name one deflated raw
// dump of a Side x Side 24-bit bitmap.
inline TBytes LayersOfOneBitmap(std::int32_t Count, std::int32_t Side) {
  TMemoryStream Stream;
  WriteLayersHeader(Stream, IELayersRawDumpCodec, Count);
  std::vector<std::int64_t> OffsetFields;
  for (std::int32_t Layer = 0; Layer < Count; ++Layer) OffsetFields.push_back(WriteLayerProperties(Stream, {}));
  const std::int64_t Bitmap = Stream.Position();
  for (const std::int64_t Field : OffsetFields) PatchLayerBitmapOffset(Stream, Field, Bitmap);
  TIEBitmap Grey(Side, Side, ie24RGB);
  Grey.FillAll(128);
  WriteCompressedRawDump(Stream, Grey);
  const auto* Bytes = static_cast<const std::uint8_t*>(Stream.Memory());
  return {Bytes, Bytes + Stream.Size()};
}

}  // namespace hostilestreams
