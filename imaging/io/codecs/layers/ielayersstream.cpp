/*
 * Stores image-view layers in two binary forms, a stream of many layers and a record of one, and
 * reads them back. For the stream, a caller writes the header, one property record per layer and
 * then the bitmaps in the same order, patching each bitmap's position into the field that
 * WriteLayerProperties answered. On reading, ReadLayersContents gives each layer an offset and a
 * limit, and ReadCompressedRawDump uses that pair to load one bitmap. Writers and readers mirror
 * each other field by field, so a change to one side must be matched on the other.
 */
#include "ielayersstream.h"

#include <bit>
#include <cstring>

#include "exceptions.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iefieldwriter.h"
#include "iestreams.h"
#include "iezlib.h"
#include "memorystream.h"
#include "stream.h"

namespace {

// The array's closing zero is not stored: 13 characters and three 32-bit fields make up the 25
// bytes of IELayersHeaderSize.
constexpr std::size_t SignatureLength = sizeof IELayersSignature - 1;

[[noreturn]] void RaiseDamaged() { throw EReadError("Stream read error"); }

void WriteGuid(TIEFieldWriter& Out, const TGUID& Value) {
  Out.UInt32(Value.D1);
  // D2 and D3 go out low byte first, so 0x1234 is stored as 34 12, as ReadGuid expects; D4 is a
  // byte array and keeps its order.
  const std::uint8_t D2D3[4] = {static_cast<std::uint8_t>(Value.D2), static_cast<std::uint8_t>(Value.D2 >> 8),
                                static_cast<std::uint8_t>(Value.D3), static_cast<std::uint8_t>(Value.D3 >> 8)};
  Out.Bytes(D2D3, 4);
  Out.Bytes(Value.D4, 8);
}

bool ReadBool(TIEByteReader& In) { return In.ReadUInt8() != 0; }
double ReadDouble(TIEByteReader& In) { return std::bit_cast<double>(In.ReadUInt64LE()); }

// A 32-bit length and that many bytes, the length checked against what is left.
std::string ReadText(TIEByteReader& In) {
  const std::int32_t Length = In.ReadInt32LE();
  if (Length < 0 || !In.CanRead(static_cast<std::uint64_t>(Length))) RaiseDamaged();
  return In.ReadString(static_cast<std::size_t>(Length));
}

TGUID ReadGuid(TIEByteReader& In) {
  TGUID Guid{};
  Guid.D1 = In.ReadUInt32LE();
  Guid.D2 = In.ReadUInt16LE();
  Guid.D3 = In.ReadUInt16LE();
  In.ReadBytes(Guid.D4, sizeof Guid.D4);
  return Guid;
}

// The fewest bytes a property record of Version can take: no name, no user block.
std::uint64_t MinimumPropertiesSize(std::int32_t Version) {
  // Up to version 2 a record has seven single bytes, five 32-bit fields, the 8-byte lens rate and
  // the 8-byte bitmap offset: 7 + 20 + 16 = 43. Version 3 adds four single bytes and two 32-bit
  // lengths, and a version 6 record comes to 57. A field added to ReadLayerProperties has to be
  // counted here too.
  std::uint64_t Size = 43;
  if (Version > 2) Size += 12;
  if (Version > 3) Size += 1;
  if (Version > 5) Size += 1;
  return Size;
}

// Fields that an older version lacks are left alone, so they keep the defaults of a fresh entry,
// such as LensSource 1 and Pickable true. Most reads are not checked one by one; the Failed test
// at the end covers them.
void ReadLayerProperties(TIEByteReader& In, std::int32_t Version, TIELayerEntry& Entry) {
  TIELayerFields& F = Entry.Fields;
  F.Shown = ReadBool(In);
  F.ShowBox = ReadBool(In);
  F.Opacity = In.ReadInt32LE();
  F.LeftPos = In.ReadInt32LE();
  F.TopPos = In.ReadInt32LE();
  F.ClipToBackground = ReadBool(In);
  F.EditLocked = ReadBool(In);
  F.LensOn = ReadBool(In);
  F.LensRate = ReadDouble(In);
  F.LensShape = In.ReadUInt8();
  if (Version > 2) F.LensSource = In.ReadUInt8();
  F.BlendOp = In.ReadUInt8();
  F.WidthOverride = In.ReadInt32LE();
  F.HeightOverride = In.ReadInt32LE();
  if (Version > 2) {
    F.OwnFilter = In.ReadUInt8();
    F.UseOwnFilter = ReadBool(In);
    F.LayerName = ReadText(In);
    const std::int32_t UserBlockSize = In.ReadInt32LE();
    // Zero or a negative size means that there is no user block; neither counts as damage.
    if (UserBlockSize > 0) {
      if (!In.CanRead(static_cast<std::uint64_t>(UserBlockSize))) RaiseDamaged();
      F.UserBlock = In.ReadBytes(static_cast<std::size_t>(UserBlockSize));
    }
    F.MasksLayerBelow = ReadBool(In);
  }
  if (Version > 3) F.Pickable = ReadBool(In);
  if (Version > 5) F.ShadeOutside = ReadBool(In);
  Entry.BitmapOffset = static_cast<std::int64_t>(In.ReadUInt64LE());
  // The bitmap data is at least its 4-byte length, inside the stream.
  if (In.Failed() || Entry.BitmapOffset < 0 || !In.Fits(static_cast<std::uint64_t>(Entry.BitmapOffset), 4))
    RaiseDamaged();
}

// The layer record's fixed part: every field but the name's characters and the bitmap.
constexpr std::int64_t LayerRecordFixedSize = 123;

}  // namespace

void WriteLayersHeader(TStream& Stream, std::int32_t Codec, std::int32_t Count) {
  TIEFieldWriter Out(Stream);
  Out.Bytes(IELayersSignature, SignatureLength);
  Out.Int32(IELayersStreamVersion);
  Out.Int32(Codec);
  Out.Int32(Count);
}

std::int64_t WriteLayerProperties(TStream& Stream, const TIELayerFields& F) {
  TIEFieldWriter Out(Stream);
  Out.Bool(F.Shown);
  Out.Bool(F.ShowBox);
  Out.Int32(F.Opacity);
  Out.Int32(F.LeftPos);
  Out.Int32(F.TopPos);
  Out.Bool(F.ClipToBackground);
  Out.Bool(F.EditLocked);
  Out.Bool(F.LensOn);
  Out.Double(F.LensRate);
  Out.Byte(F.LensShape);
  Out.Byte(F.LensSource);
  Out.Byte(F.BlendOp);
  Out.Int32(F.WidthOverride);
  Out.Int32(F.HeightOverride);
  Out.Byte(F.OwnFilter);
  Out.Bool(F.UseOwnFilter);
  Out.Text(F.LayerName);
  Out.Int32(static_cast<std::int32_t>(F.UserBlock.size()));
  Out.Bytes(F.UserBlock.data(), F.UserBlock.size());
  Out.Bool(F.MasksLayerBelow);
  Out.Bool(F.Pickable);
  Out.Bool(F.ShadeOutside);
  // The offset is not known until the bitmap is written, so its 8 bytes are stepped over and the
  // next record starts right behind them. PatchLayerBitmapOffset has to fill them later.
  const std::int64_t OffsetField = Stream.Position();
  Stream.SetPosition(OffsetField + 8);
  return OffsetField;
}

void PatchLayerBitmapOffset(TStream& Stream, std::int64_t FieldPosition, std::int64_t Offset) {
  const std::int64_t Here = Stream.Position();
  Stream.SetPosition(FieldPosition);
  TIEFieldWriter(Stream).UInt64(static_cast<std::uint64_t>(Offset));
  Stream.SetPosition(Here);
}

void WriteCompressedRawDump(TStream& Stream, TIEBitmap& Bitmap) {
  // The dump needs a stream it can size ahead; the deflater cannot be one.
  TMemoryStream Raw;
  Bitmap.WriteRawDump(nullptr, &Raw);
  TMemoryStream Compressed;
  {
    TZCompressionStream Deflater(Compressed, 2);  // zlib's default level
    Deflater.WriteBuffer(Raw.Memory(), static_cast<std::int32_t>(Raw.Size()));
    // Finish has to come before the size is taken, since the deflater can hold output back until
    // then.
    Deflater.Finish();
  }
  TIEFieldWriter Out(Stream);
  Out.Int32(static_cast<std::int32_t>(Compressed.Size()));
  Out.Bytes(Compressed.Memory(), static_cast<std::size_t>(Compressed.Size()));
}

bool ReadLayersContents(TStream& Stream, TIELayersContents& Contents) {
  const std::int64_t Start = Stream.Position();
  // Offsets are absolute, so the window covers the whole stream.
  TIEByteReader In(Stream, 0, -1);
  if (!In.Seek(Start) || !In.CanRead(IELayersHeaderSize)) RaiseDamaged();
  const bool Signature = In.ReadMatches(std::string_view(IELayersSignature, SignatureLength));
  Contents.Header.Version = In.ReadInt32LE();
  Contents.Header.Codec = In.ReadInt32LE();
  Contents.Header.Count = In.ReadInt32LE();
  Contents.Layers.clear();
  Contents.RecordsEnd = Start + IELayersHeaderSize;
  // The header fields are filled in even without the signature, so they mean something only when
  // the answer is true.
  if (!Signature) {
    Stream.SetPosition(Contents.RecordsEnd);
    return false;
  }
  const std::int32_t Version = Contents.Header.Version;
  if (Version > 0) {
    const std::int32_t Count = Contents.Header.Count;
    // Each record takes some bytes: a count the data cannot hold is refused
    // before the list grows for it.
    if (Count < 0 || !In.CanRead(static_cast<std::uint64_t>(Count), MinimumPropertiesSize(Version))) RaiseDamaged();
    Contents.Layers.resize(static_cast<std::size_t>(Count));
    for (TIELayerEntry& Entry : Contents.Layers) ReadLayerProperties(In, Version, Entry);
    Contents.RecordsEnd = In.Position();
    std::int64_t Limit = In.Size();
    // Goes from the last layer to the first, each offset becoming the limit of the layer before
    // it. Offsets of 200, 500 and 900 in a stream of 1200 bytes give the limits 500, 900 and 1200.
    // An offset that equals or passes its limit raises, which rules out repeated and descending
    // offsets.
    for (auto Entry = Contents.Layers.rbegin(); Entry != Contents.Layers.rend(); ++Entry) {
      if (Entry->BitmapOffset >= Limit) RaiseDamaged();
      Entry->BitmapLimit = Limit;
      Limit = Entry->BitmapOffset;
    }
  }
  Stream.SetPosition(Contents.RecordsEnd);
  return true;
}

void ReadCompressedRawDump(TStream& Stream, const TIELayerEntry& Entry, TIEBitmap& Bitmap) {
  // The window stops at the layer's limit, so a length reaching into the next layer's data is
  // refused. An offset of 500 and a limit of 900 give 400 bytes, of which 4 are the length and at
  // most 396 the deflated dump.
  TIEByteReader In(Stream, Entry.BitmapOffset, Entry.BitmapLimit - Entry.BitmapOffset);
  const std::int32_t Length = In.ReadInt32LE();
  if (In.Failed() || Length < 0 || !In.CanRead(static_cast<std::uint64_t>(Length))) RaiseDamaged();
  const std::vector<std::uint8_t> Bytes = In.ReadBytes(static_cast<std::size_t>(Length));
  TIEMemStream Compressed(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TZDecompressionStream Inflater(Compressed);
  if (!Bitmap.ReadRawDump(nullptr, 0, &Inflater)) RaiseDamaged();
}

void WriteLayerRecord(TStream& Stream, const TIELayerFields& F, TIEBitmap* Bitmap) {
  const std::int64_t Start = Stream.Position();
  TIEFieldWriter Out(Stream);
  Out.Int32(0);  // the length, known at the end
  WriteGuid(Out, F.LayerGuid);
  Out.Int32(F.WidthOverride);
  Out.Int32(F.HeightOverride);
  Out.Bool(F.Shown);
  Out.Bool(F.ShowBox);
  Out.Bool(F.Pickable);
  Out.Int32(F.Opacity);
  Out.Int32(F.LeftPos);
  Out.Int32(F.TopPos);
  Out.Int32(F.DrawnRect.Left);
  Out.Int32(F.DrawnRect.Top);
  Out.Int32(F.DrawnRect.Right);
  Out.Int32(F.DrawnRect.Bottom);
  Out.Bool(F.ClipToBackground);
  Out.Bool(F.EditLocked);
  // The lens settings as one aligned block.
  Out.Bool(F.LensOn);
  // With 7 and 6 bytes of padding the lens block takes 24 bytes and LensRate lies 8 bytes into it.
  // ReadLayerRecord skips the same counts.
  Out.Padding(7);
  Out.Double(F.LensRate);
  Out.Byte(F.LensShape);
  Out.Byte(F.LensSource);
  Out.Padding(6);
  Out.Byte(F.BlendOp);
  Out.UInt32(F.UserBlockReference);
  Out.Byte(F.OwnFilter);
  Out.Bool(F.UseOwnFilter);
  Out.Text(F.LayerName);
  Out.Bool(F.MasksLayerBelow);
  Out.Bool(F.ShadeOutside);
  Out.Double(F.RotationAngle);
  Out.Double(F.PivotX);
  Out.Double(F.PivotY);
  Out.Bool(Bitmap != nullptr);
  // No length is written for the dump: the reader takes everything after the flag as the dump, so
  // no field may follow it.
  if (Bitmap != nullptr) Bitmap->WriteRawDump(nullptr, &Stream);
  // The length counts its own 4 bytes: a layer with a five-character name and no bitmap gives 123
  // + 5 = 128.
  const std::int64_t Length = Stream.Position() - Start;
  Stream.SetPosition(Start);
  Out.Int32(static_cast<std::int32_t>(Length));
  Stream.SetPosition(Start + Length);
}

bool ReadLayerRecord(TStream& Stream, TIELayerFields& F, TIEBitmap& Bitmap) {
  const std::int64_t Start = Stream.Position();
  std::int32_t Length = 0;
  {
    TIEByteReader Head(Stream, Start, 4);
    Length = Head.ReadInt32LE();
    if (Head.Failed()) RaiseDamaged();
  }
  // The record must hold its fixed fields and lie inside the stream.
  if (Length < LayerRecordFixedSize || Length > Stream.Size() - Start) RaiseDamaged();
  TIEByteReader In(Stream, Start, Length);
  In.Skip(4);
  // The fields are gathered here and moved into F at the end, so a record that raises leaves F as
  // it was.
  TIELayerFields R;
  R.LayerGuid = ReadGuid(In);
  R.WidthOverride = In.ReadInt32LE();
  R.HeightOverride = In.ReadInt32LE();
  R.Shown = ReadBool(In);
  R.ShowBox = ReadBool(In);
  R.Pickable = ReadBool(In);
  R.Opacity = In.ReadInt32LE();
  R.LeftPos = In.ReadInt32LE();
  R.TopPos = In.ReadInt32LE();
  R.DrawnRect.Left = In.ReadInt32LE();
  R.DrawnRect.Top = In.ReadInt32LE();
  R.DrawnRect.Right = In.ReadInt32LE();
  R.DrawnRect.Bottom = In.ReadInt32LE();
  R.ClipToBackground = ReadBool(In);
  R.EditLocked = ReadBool(In);
  R.LensOn = ReadBool(In);
  In.Skip(7);
  R.LensRate = ReadDouble(In);
  R.LensShape = In.ReadUInt8();
  R.LensSource = In.ReadUInt8();
  In.Skip(6);
  R.BlendOp = In.ReadUInt8();
  R.UserBlockReference = In.ReadUInt32LE();
  R.OwnFilter = In.ReadUInt8();
  R.UseOwnFilter = ReadBool(In);
  R.LayerName = ReadText(In);
  R.MasksLayerBelow = ReadBool(In);
  R.ShadeOutside = ReadBool(In);
  R.RotationAngle = ReadDouble(In);
  R.PivotX = ReadDouble(In);
  R.PivotY = ReadDouble(In);
  const bool HasBitmap = ReadBool(In);
  if (In.Failed()) RaiseDamaged();
  if (HasBitmap) {
    // The dump is the rest of the record; read from memory its size is known,
    // so no bitmap is allocated for rows that are not there.
    const std::vector<std::uint8_t> Dump = In.ReadBytes(static_cast<std::size_t>(In.Remaining()));
    TIEMemStream DumpStream(Dump.data(), static_cast<std::int64_t>(Dump.size()));
    if (!Bitmap.ReadRawDump(nullptr, 0, &DumpStream)) RaiseDamaged();
  }
  F = std::move(R);
  // The position comes from the length and not from where reading stopped, so unused bytes at the
  // end of a record are stepped over.
  Stream.SetPosition(Start + Length);
  return HasBitmap;
}
