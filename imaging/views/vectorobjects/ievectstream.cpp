#include "ievectstream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "bmpfilt.h"
#include "codecprogress.h"
#include "exceptions.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iefieldwriter.h"
#include "ielimits.h"
#include "iestreams.h"
#include "ievectobjects.h"
#include "iezlib.h"
#include "ioparams.h"
#include "memorystream.h"
#include "pngfilt.h"

namespace {

constexpr std::string_view Signature = "IEV";
// zlib's default level, as the library counts levels.
constexpr int ObjectsCompressionLevel = 2;
// What one object takes in memory besides its texts, points and formats:
// its record, and its places in the store's lists.
constexpr std::uint64_t ObjectBytes = sizeof(TVectShapeRec) + sizeof(TVectShapeRec*) + sizeof(std::int32_t);
// The inflated records are read through a buffer of this many bytes.
constexpr std::size_t RecordsBufferSize = 65536;

// Fields read straight from the stream, between the pictures that the codecs
// read from it.
std::int32_t ReadStreamInt32(TStream& Stream) {
  std::array<std::uint8_t, 4> Bytes{};
  Stream.ReadBuffer(Bytes.data(), 4);
  return static_cast<std::int32_t>(GetLE32(Bytes.data()));
}

double ReadStreamDouble(TStream& Stream) {
  std::array<std::uint8_t, 8> Bytes{};
  Stream.ReadBuffer(Bytes.data(), 8);
  return std::bit_cast<double>(IELoadUnsigned<std::uint64_t>(Bytes.data(), true));
}

std::int64_t Remaining(TStream& Stream) { return Stream.Size() - Stream.Position(); }

// Versions '7' to '<' keep a picture's alpha apart: a length, then the rows
// of its alpha plane deflated, from the last row to the first.
bool HasSeparateAlpha(char Version) { return Version >= '7' && Version <= '<'; }

void ReadSeparateAlpha(TStream& Stream, TIEBitmap& Picture) {
  const std::int32_t Length = ReadStreamInt32(Stream);
  if (Length < 0 || Length > Remaining(Stream)) RaiseVectStreamDamaged();
  std::vector<std::uint8_t> Deflated(static_cast<std::size_t>(Length));
  Stream.ReadBuffer(Deflated.data(), Length);
  TIEMemStream Compressed(Deflated.data(), Length);
  TZDecompressionStream Rows(Compressed);
  // The plane has the picture's size, which its codec admitted.
  TIEBitmap& Alpha = *Picture.GetAlphaBitmap();
  for (std::int32_t Y = Alpha.GetHeight() - 1; Y >= 0; --Y) Rows.ReadBuffer(Alpha.GetRow(Y), Alpha.GetRowLength());
}

std::unique_ptr<TIEBitmap> ReadPicture(TStream& Stream, char Version, TIEMemoryCharge& Charge) {
  // The codec is refused a picture larger than what is left of the charge.
  const TIEChargeCeiling Ceiling(Charge);
  auto Picture = std::make_unique<TIEBitmap>();
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting{false};
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  if (Version <= '2') {
    std::unique_ptr<TIEMask> NoMask;
    ReadBmpStream(Stream, *Picture, Params, Progress, NoMask, {.IgnoreAlpha = true});
  } else {
    ReadPngStream(Stream, *Picture, Params, Progress, false);
  }
  if (Aborting) RaiseVectStreamDamaged();
  if (HasSeparateAlpha(Version)) ReadSeparateAlpha(Stream, *Picture);
  if (!Charge.Charge(static_cast<std::uint64_t>(Picture->HeldBytes()))) RaiseVectStreamDamaged();
  return Picture;
}

void ReadPictures(TStream& Stream, char Version, TIEVectPictureTable& Pictures, TIEMemoryCharge& Charge) {
  const std::int32_t Count = ReadStreamInt32(Stream);
  // Every entry takes at least its use count.
  if (Count < 0 || Count > Remaining(Stream) / 4) RaiseVectStreamDamaged();
  Pictures.ResetToFreeEntries(Count);
  for (std::int32_t Index = 0; Index < Count; ++Index)
    if (ReadStreamInt32(Stream) > 0) Pictures.PlaceBitmap(Index, ReadPicture(Stream, Version, Charge));
}

// The most bytes that the object records may inflate to from the compressed
// bytes left: what those could hold at deflate's densest, and no more than
// the objects limit, which larger records would pass anyway, every object
// taking more memory than its record.
std::int64_t MostRecordBytes(TStream& Compressed) {
  const auto Limit = static_cast<std::uint64_t>(IELimits().MaxObjectBytes);
  const auto Left = static_cast<std::uint64_t>(std::max<std::int64_t>(Remaining(Compressed), 0));
  if (Left > Limit / IEDeflateCoding.Decoded) return static_cast<std::int64_t>(Limit);
  return static_cast<std::int64_t>(std::min(Limit, Left * IEDeflateCoding.Decoded / IEDeflateCoding.Coded));
}

// The object records as they inflate, as a stream that only goes forward,
// whose size is MostRecordBytes: counts are checked against it, and reading
// stops there.
class TInflatedRecords : public TStream {
 public:
  explicit TInflatedRecords(TStream& Compressed) : FMostBytes(MostRecordBytes(Compressed)), FInflater(Compressed) {}
  std::int32_t Read(void* Buffer, std::int32_t Count) override { return FInflater.Read(Buffer, Count); }
  std::int32_t Write(const void* /*Buffer*/, std::int32_t /*Count*/) override { return 0; }
  using TStream::Seek;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override { return FInflater.Seek(Offset, Origin); }
  std::int64_t Size() override { return FMostBytes; }

  // Inflates what the records leave, so that the compressed stream stands
  // right behind its data; data beyond the most the records may hold is
  // refused.
  void ReadToEnd() {
    std::array<std::uint8_t, 8192> Discard{};
    while (FInflater.Read(Discard.data(), static_cast<std::int32_t>(Discard.size())) > 0)
      if (FInflater.Position() > FMostBytes) RaiseVectStreamDamaged();
  }

 private:
  std::int64_t FMostBytes;
  TZDecompressionStream FInflater;
};

// Adds the object of Record to Objects, with the data the record stores for
// the caller; the record is left empty.
void AddReadObject(TIEVectObjects& Objects, TVectShapeRec& Record, TIEMemoryCharge& Charge) {
  if (!Charge.Charge(ObjectBytes)) RaiseVectStreamDamaged();
  TVectUserData UserData = std::move(Record.UserData);
  const std::int32_t Handle = Objects.AddShape(std::move(Record));
  if (UserData.Size() > 0) {
    TVectUserData& Kept = Objects.GetShape(Handle)->UserData;
    Kept.SetPointer(UserData.Data());
    Kept.SetSize(UserData.Size());
  }
}

void ReadRecords(TStream& Stream, const TVectRecordReadContext& Context, TIEVectObjects& Objects) {
  TInflatedRecords Records(Stream);
  TIEByteReader In(Records, 0, -1, true, RecordsBufferSize);
  const std::uint64_t RecordSize = MinimumVectShapeRecordSize(Context.Version);
  const std::int32_t Count = In.ReadInt32LE();
  if (In.Failed() || Count < 0 || !In.CanRead(static_cast<std::uint64_t>(Count), RecordSize)) RaiseVectStreamDamaged();
  // Every record but a group's head makes an object: a count of more than
  // the limit holds is refused before any is made, rather than after
  // hundreds of megabytes of them.
  if (static_cast<std::uint64_t>(Count) > static_cast<std::uint64_t>(Context.Charge->BytesLeft()) / ObjectBytes)
    RaiseVectStreamDamaged();
  // A group's records follow it, in the same count: the records still to
  // read always fit in what is left, so no count runs away.
  std::uint64_t Pending = static_cast<std::uint64_t>(Count);
  while (Pending > 0) {
    --Pending;
    TVectShapeRec Record;
    std::int32_t GroupCount = 0;
    ReadVectShapeRecord(In, Context, Record, GroupCount);
    if (Record.Kind == vskNone) {
      Pending += static_cast<std::uint64_t>(GroupCount);
      if (!In.CanRead(Pending, RecordSize)) RaiseVectStreamDamaged();
    } else {
      AddReadObject(Objects, Record, *Context.Charge);
    }
  }
  Records.ReadToEnd();
}

}  // namespace

void WriteVectShapeRecords(TStream& Stream, const TIEVectObjects& Objects) {
  for (const std::int32_t Handle : Objects.ZOrder()) WriteVectShapeRecord(Stream, *Objects.GetShape(Handle), Handle);
}

void WriteVectObjectsStream(TStream& Stream, TIEVectObjects& Objects, double UnitScale) {
  Objects.CompactSharedBitmaps();
  const std::int64_t Start = Stream.Position();
  TIEFieldWriter Out(Stream);
  Out.Bytes(Signature.data(), Signature.size());
  Out.Byte(static_cast<std::uint8_t>(IEVectCurrentVersion));
  Out.Int32(0);  // the length, known at the end
  Out.Double(UnitScale);
  const TIEVectPictureTable& Pictures = Objects.SharedBitmaps();
  Out.Int32(Pictures.Count());
  const std::int32_t TemplatePicture = Objects.Template().PictureIndex;
  for (std::int32_t Index = 0; Index < Pictures.Count(); ++Index) {
    // The template's own use is not stored: its picture goes with the view.
    const std::int32_t Uses = Pictures.UseCount(Index) - (Index == TemplatePicture ? 1 : 0);
    Out.Int32(Uses);
    if (Uses <= 0) continue;
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborting{false};
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    WritePngStreamWithAlpha(Stream, *Pictures.GetSharedBitmap(Index), Params, Progress);
    if (Aborting) throw EWriteError("Stream write error");
  }
  TMemoryStream Records;
  TIEFieldWriter(Records).Int32(static_cast<std::int32_t>(Objects.ZOrder().size()));
  WriteVectShapeRecords(Records, Objects);
  {
    TZCompressionStream Deflater(Stream, ObjectsCompressionLevel);
    Deflater.WriteBuffer(Records.Memory(), static_cast<std::int32_t>(Records.Size()));
    Deflater.Finish();
  }
  const std::int64_t End = Stream.Position();
  Stream.SetPosition(Start + 4);
  Out.Int32(static_cast<std::int32_t>(End - Start));
  Stream.SetPosition(End);
}

bool ReadVectObjectsStream(TStream& Stream, TIEVectObjects& Loaded, double& UnitScale,
                           const TVectRecordReadContext& Context) {
  std::array<char, 4> Head{};
  Stream.ReadBuffer(Head.data(), 4);
  const char Version = Head[3];
  if (std::string_view(Head.data(), 3) != Signature || Version < IEVectFirstVersion || Version > IEVectCurrentVersion)
    return false;
  // Memory running out is one more way for the stream to be unreadable.
  try {
    ReadStreamInt32(Stream);  // the length, which the data itself bounds
    UnitScale = Version == '1' ? ReadStreamInt32(Stream) : ReadStreamDouble(Stream);
    TIEMemoryCharge Charge(IELimits().MaxObjectBytes);
    TIEVectPictureTable& Pictures = Loaded.SharedBitmaps();
    ReadPictures(Stream, Version, Pictures, Charge);
    TVectRecordReadContext RecordContext = Context;
    RecordContext.Version = Version;
    RecordContext.Charge = &Charge;
    {
      // Each object that refers to a picture counts as one of its users.
      const TIEVectObjects::TSharingScope Sharing(Loaded);
      ReadRecords(Stream, RecordContext, Loaded);
    }
    Pictures.ReleaseUnused();
  } catch (const std::bad_alloc&) {
    RaiseVectStreamDamaged();
  }
  return true;
}

std::int64_t ReadLayersAndObjectsOffset(TStream& Stream) {
  const std::int32_t Offset = ReadStreamInt32(Stream);
  if (Offset < 0 || Offset > Stream.Size()) RaiseVectStreamDamaged();
  return Offset;
}
