#include "ieraw_ciffmetadata.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builtincodecs.h"
#include "codecprogress.h"
#include "exifblock.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "ieraw_containers.h"
#include "ioparams.h"
#include "stream.h"

namespace {

// Records of a heap table, by the low 14 bits of their type.
constexpr std::uint16_t DescriptionRecord = 0x0805;
constexpr std::uint16_t MakeModelRecord = 0x080A;
constexpr std::uint16_t SoftwareRecord = 0x080B;
constexpr std::uint16_t ShotInfoRecord = 0x102A;
constexpr std::uint16_t SensorInfoRecord = 0x102D;
constexpr std::uint16_t DimensionsRecord = 0x1810;
constexpr std::uint16_t JpegRecord = 0x2007;
constexpr std::uint16_t ThumbnailRecord = 0x2008;
constexpr std::uint16_t SubHeaps[] = {0x2800, 0x2807, 0x3000, 0x3002, 0x3003, 0x3004, 0x300A, 0x300B};
// A type with this bit keeps its 8 bytes of data in the record itself.
constexpr std::uint16_t InRecordData = 0x4000;
constexpr std::uint16_t MaxRecordsPerTable = 256;
// Real heaps hold two embedded JPEGs.
constexpr std::int32_t MaxMeasuredJpegs = 16;

// A record kept as a maker-note entry of 16-bit values.
struct TKeptRecord {
  std::uint16_t Tag;
  std::uint32_t Count;
  std::vector<std::uint8_t> Data;
};

class TCiffMetadataReader {
 public:
  TCiffMetadataReader(TStream& Stream, TIOParamsVals& Params)
      : FStream(Stream), FParams(Params), FFile(Stream, 0, -1) {}

  void Read() {
    TIEByteReader Header = FFile.Window(0, 14);
    const std::uint16_t Order = Header.ReadUInt16LE();
    const std::uint32_t HeaderLength = Order == 0x4D4D ? Header.ReadUInt32BE() : Header.ReadUInt32LE();
    const bool KnownOrder = Order == 0x4949 || Order == 0x4D4D;
    if (Header.Failed() || (!KnownOrder && !Header.ReadMatches("HEAPCCDR"))) return;
    FFile.SetLittleEndian(Order != 0x4D4D);
    WalkHeap(HeaderLength, FFile.Size() - HeaderLength, 0);
    LoadThumbnail();
    StoreMakerNote();
  }

 private:
  // A heap is walked once, and only as deep as real files nest theirs; a
  // table must lie in its heap and each record's data in the record's heap,
  // and the records of all tables together are bounded: no record can lead
  // the walk back or around without end.
  void WalkHeap(std::int64_t Offset, std::int64_t Length, int Depth) {
    if (FStopped || Depth > MaxCanonHeapDepth || !FWalkedHeaps.emplace(Offset, Length).second) {
      FStopped = true;
      return;
    }
    const std::int64_t TableEnd = Offset + Length - 4;
    TIEByteReader Tail = FFile.Window(TableEnd, 4);
    const std::int64_t Table = Offset + Tail.ReadUInt32();
    TIEByteReader Records = FFile.Window(Table, TableEnd - Table);
    const std::uint16_t Count = std::min(Records.ReadUInt16(), MaxRecordsPerTable);
    if (Tail.Failed() || !Records.CanRead(Count, CanonHeapRecordSize)) return;
    for (std::uint16_t Index = 0; Index < Count && !FStopped; ++Index) {
      if (--FRecordsLeft < 0) FStopped = true;
      const std::int64_t At = Table + Records.Position();
      const std::uint16_t Type = Records.ReadUInt16();
      const std::uint32_t RecordLength = Records.ReadUInt32();
      const std::uint32_t RecordOffset = Records.ReadUInt32();
      if ((Type & InRecordData) != 0) {
        ReadRecord(Type & 0x3FFF, At + 2, 8, Depth);
      } else if (std::int64_t{RecordOffset} + RecordLength <= Length) {
        ReadRecord(Type & 0x3FFF, Offset + RecordOffset, RecordLength, Depth);
      }
    }
  }

  void ReadRecord(std::uint16_t Type, std::int64_t Data, std::int64_t Length, int Depth) {
    if (std::find(std::begin(SubHeaps), std::end(SubHeaps), Type) != std::end(SubHeaps)) {
      WalkHeap(Data, Length, Depth + 1);
      return;
    }
    switch (Type) {
      case DescriptionRecord: FParams.ExifImageDescription = Texts(Data, Length, 1).front(); break;
      case MakeModelRecord: {
        const std::vector<std::string> MakeModel = Texts(Data, Length, 2);
        FParams.ExifMake = MakeModel[0];
        FParams.ExifModel = MakeModel[1];
        break;
      }
      case SoftwareRecord: FParams.ExifSoftware = Texts(Data, Length, 1).front(); break;
      case ShotInfoRecord: Keep(4, Data, Length); break;
      case SensorInfoRecord: Keep(1, Data, Length); break;
      case DimensionsRecord: {
        TIEByteReader Dimensions = FFile.Window(Data, 8);
        const auto Width = static_cast<std::int32_t>(Dimensions.ReadUInt32());
        const auto Height = static_cast<std::int32_t>(Dimensions.ReadUInt32());
        if (Dimensions.Failed()) break;
        FParams.ExifPixelXDimension = Width;
        FParams.ExifPixelYDimension = Height;
        break;
      }
      case JpegRecord:
      case ThumbnailRecord: MeasureJpeg(Data); break;
      default: break;
    }
  }

  // The first Count NUL-terminated texts of the record, each empty when the
  // record ends before it.
  std::vector<std::string> Texts(std::int64_t Data, std::int64_t Length, std::size_t Count) {
    std::vector<std::string> Found(Count);
    const std::int64_t Held = std::clamp<std::int64_t>(FFile.Size() - Data, 0, Length);
    TIEByteReader Record = FFile.Window(Data, Held);
    const std::string Bytes = Record.ReadString(static_cast<std::size_t>(Held));
    std::size_t Start = 0;
    for (std::string& Text : Found) {
      if (Start >= Bytes.size()) break;
      const std::size_t End = std::min(Bytes.find('\0', Start), Bytes.size());
      Text = Bytes.substr(Start, End - Start);
      Start = End + 1;
    }
    return Found;
  }

  // A record of 16-bit values, as many as its length counts and the file
  // holds; all the records together keep no more bytes than the file has.
  void Keep(std::uint16_t Tag, std::int64_t Data, std::int64_t Length) {
    if (FKept.size() >= static_cast<std::size_t>(IEMaxMakerNoteEntries)) return;
    const std::int64_t Count =
        std::clamp<std::int64_t>(std::min(FFile.Size() - Data, FFile.Size() - FKeptBytes) / 2, 0, Length);
    FKeptBytes += Count * 2;
    TIEByteReader Values = FFile.Window(Data, Count * 2);
    TKeptRecord Kept{Tag, static_cast<std::uint32_t>(Count), {}};
    Kept.Data.reserve(static_cast<std::size_t>(Count) * 2);
    // The maker note is little-endian whatever the heap's order.
    for (std::int64_t Value = 0; Value < Count; ++Value) {
      const std::uint16_t Word = Values.ReadUInt16();
      Kept.Data.push_back(static_cast<std::uint8_t>(Word));
      Kept.Data.push_back(static_cast<std::uint8_t>(Word >> 8));
    }
    FKept.push_back(std::move(Kept));
  }

  // Remembers the JPEG at Data when it is smaller both ways than every
  // embedded JPEG before it.
  void MeasureJpeg(std::int64_t Data) {
    if (--FJpegsLeft < 0) return;
    TIOParamsVals Jpeg(nullptr);
    if (!ReadJpegAt(Data, nullptr, Jpeg)) return;
    if (Jpeg.Width < FSmallestWidth && Jpeg.Height < FSmallestHeight) FPreview = Data;
    FSmallestWidth = std::min(FSmallestWidth, Jpeg.Width);
    FSmallestHeight = std::min(FSmallestHeight, Jpeg.Height);
  }

  // Reads the JPEG at Data into Bitmap, or only its parameters without one;
  // false when it does not read.
  bool ReadJpegAt(std::int64_t Data, TIEBitmap* Bitmap, TIOParamsVals& Jpeg) {
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    TIEBitmap Unused;
    FStream.SetPosition(Data);
    ReadJpegAsLoaded(FStream, Bitmap != nullptr ? *Bitmap : Unused, Jpeg, Progress, Bitmap == nullptr);
    return !Aborting;
  }

  void LoadThumbnail() {
    TIEBitmap& Thumbnail = EmptyExifThumbnail(FParams);
    if (!FPreview) return;
    TIOParamsVals Jpeg(nullptr);
    if (!ReadJpegAt(*FPreview, &Thumbnail, Jpeg)) Thumbnail.ReleasePixels(true);
  }

  // The kept records as a little-endian IFD image: the entry count, the
  // entries, then their data in the same order.
  void StoreMakerNote() {
    std::vector<std::uint8_t> Image;
    const auto Put16 = [&Image](std::uint32_t Value) {
      Image.push_back(static_cast<std::uint8_t>(Value));
      Image.push_back(static_cast<std::uint8_t>(Value >> 8));
    };
    const auto Put32 = [&Put16](std::uint32_t Value) {
      Put16(Value & 0xFFFF);
      Put16(Value >> 16);
    };
    Put16(static_cast<std::uint32_t>(FKept.size()));
    auto DataOffset = static_cast<std::uint32_t>(2 + 12 * FKept.size());
    for (const TKeptRecord& Kept : FKept) {
      Put16(Kept.Tag);
      Put16(3);
      Put32(Kept.Count);
      Put32(DataOffset);
      DataOffset += static_cast<std::uint32_t>(Kept.Data.size());
    }
    for (const TKeptRecord& Kept : FKept) Image.insert(Image.end(), Kept.Data.begin(), Kept.Data.end());
    FParams.ExifMakerNote.Clear();
    FParams.ExifMakerNote.Data().Write(Image.data(), static_cast<std::int32_t>(Image.size()));
    FParams.ExifMakerNote.ParseTags();
  }

  TStream& FStream;
  TIOParamsVals& FParams;
  TIEByteReader FFile;
  // Where each heap walked starts, and its length.
  std::set<std::pair<std::int64_t, std::int64_t>> FWalkedHeaps;
  // Set when a record led back into a walked heap or too deep: the walk ends.
  bool FStopped = false;
  std::int32_t FRecordsLeft = MaxCanonHeapRecords;
  std::int32_t FJpegsLeft = MaxMeasuredJpegs;
  std::vector<TKeptRecord> FKept;
  std::int64_t FKeptBytes = 0;
  std::optional<std::int64_t> FPreview;
  std::int32_t FSmallestWidth = std::numeric_limits<std::int32_t>::max();
  std::int32_t FSmallestHeight = std::numeric_limits<std::int32_t>::max();
};

}  // namespace

void ReadCanonCiffMetadata(TStream& Stream, TIOParamsVals& Params) { TCiffMetadataReader(Stream, Params).Read(); }
