#include "ieiptc.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "exceptions.h"
#include "iebytereader.h"
#include "list.h"
#include "numtext.h"

namespace {

constexpr std::uint8_t DatasetTag = 0x1C;
// Lengths from this value on take the extended form: 0x80 0x04 and 4 bytes.
constexpr std::int32_t ExtendedLengthFrom = 0x8000;

constexpr std::uint8_t PhotoshopSignature[] = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0'};
// An image resource "8BIM" of id 0x0404, the IPTC block.
constexpr std::uint8_t IptcResourceSignature[] = {'8', 'B', 'I', 'M', 0x04, 0x04};
constexpr std::size_t PhotoshopHeaderSize = 26;
constexpr std::size_t PhotoshopCountOffset = 22;
// The record-version dataset that opens the plain form: record 2, dataset 0, version 2.
constexpr std::uint8_t RecordVersionDataset[] = {DatasetTag, 0x02, 0x00, 0x00, 0x02, 0x00, 0x02};

void AppendBigEndian(std::vector<std::uint8_t>& Block, std::uint32_t Value, int Bytes) {
  for (int Shift = 8 * (Bytes - 1); Shift >= 0; Shift -= 8) Block.push_back(static_cast<std::uint8_t>(Value >> Shift));
}

// Where reading starts, and whether that is known to be the first dataset.
struct TDatasetStart {
  std::size_t Position;
  bool Exact;
};

// The plain form is searched from its start. In the Photoshop form the
// datasets follow the IPTC resource's header: its name (a length byte and the
// text, padded to an even size) and its 4-byte size. That size may hold the
// tag byte, and the first record number may equal it, so a search there could
// start at the wrong byte; only when the header does not lead to a dataset is
// the rest searched from behind the signature.
TDatasetStart FindDatasetStart(std::span<const std::uint8_t> Block) {
  const std::span<const std::uint8_t> Photoshop(PhotoshopSignature);
  if (Block.size() < Photoshop.size() || !std::equal(Photoshop.begin(), Photoshop.end(), Block.begin())) {
    return {0, false};
  }
  const auto Resource =
      std::search(Block.begin(), Block.end(), std::begin(IptcResourceSignature), std::end(IptcResourceSignature));
  if (Resource == Block.end()) return {Block.size(), false};
  const auto Header = static_cast<std::size_t>(Resource - Block.begin()) + sizeof(IptcResourceSignature);
  if (Header >= Block.size()) return {Block.size(), false};
  TIEByteReader Reader(Block.subspan(Header), false);
  Reader.ReadPascalString();
  // The resource's size.
  Reader.Skip(4);
  const std::int64_t DataStart = Reader.Position();
  if (Reader.ReadUInt8() == DatasetTag && !Reader.Failed()) return {Header + static_cast<std::size_t>(DataStart), true};
  return {Header, false};
}

// One dataset at the reader's position: its numbers and bytes; false for a
// damaged one (its length then runs past the block).
bool ReadDataset(TIEByteReader& Reader, std::uint8_t& Record, std::uint8_t& Dataset, std::vector<std::uint8_t>& Data) {
  if (Reader.ReadUInt8() != DatasetTag) return false;
  Record = Reader.ReadUInt8();
  Dataset = Reader.ReadUInt8();
  const std::uint16_t LengthField = Reader.ReadUInt16();
  std::uint64_t Length = LengthField;
  if ((LengthField & ExtendedLengthFrom) != 0) {
    // The extended form: 4 bytes of length follow. The length is taken by
    // its magnitude, whatever its sign.
    const std::int32_t Signed = Reader.ReadInt32();
    Length = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(Signed)));
  }
  if (Reader.Failed() || !Reader.CanRead(Length)) return false;
  Data = Reader.ReadBytes(static_cast<std::size_t>(Length));
  return true;
}

}  // namespace

const TIEIPTCInfoList::TItem& TIEIPTCInfoList::Item(std::int32_t Index) const {
  CheckListIndex(Index, Count());
  return FItems[static_cast<std::size_t>(Index)];
}

std::int32_t TIEIPTCInfoList::AddItem(std::int32_t Record, std::int32_t Dataset, const void* Data,
                                      std::int32_t Length) {
  if (Record < 0 || Record > 255 || Dataset < 0 || Dataset > 255) {
    throw Exception("Invalid IPTC dataset " + IntToStr(Record) + ":" + IntToStr(Dataset));
  }
  if (Length < 0 || (Data == nullptr && Length > 0)) {
    throw Exception("Invalid IPTC data of " + IntToStr(Length) + " bytes");
  }
  const auto* Bytes = static_cast<const std::uint8_t*>(Data);
  FItems.push_back(TItem{{Record, Dataset, Length}, std::vector<std::uint8_t>(Bytes, Bytes + Length)});
  FModified = true;
  return Count() - 1;
}

void TIEIPTCInfoList::Clear() {
  FItems.clear();
  FModified = true;
}

void TIEIPTCInfoList::Assign(const TIEIPTCInfoList& Source) {
  if (&Source != this) FItems = Source.FItems;
  FModified = true;
}

std::vector<std::uint8_t> TIEIPTCInfoList::SaveToBuffer(bool PhotoshopHeader) const {
  std::vector<std::uint8_t> Block;
  if (FItems.empty()) return Block;
  if (PhotoshopHeader) {
    Block.assign(std::begin(PhotoshopSignature), std::end(PhotoshopSignature));
    Block.push_back(0);
    Block.insert(Block.end(), std::begin(IptcResourceSignature), std::end(IptcResourceSignature));
    // An empty resource name padded to even size, then the count, filled in below.
    Block.resize(PhotoshopHeaderSize, 0);
  } else {
    Block.assign(std::begin(RecordVersionDataset), std::end(RecordVersionDataset));
  }
  const std::size_t HeaderSize = Block.size();
  for (const TItem& I : FItems) {
    const bool IsRecordVersion = I.Info.RecordNumber == 2 && I.Info.DatasetNumber == 0;
    if (IsRecordVersion || I.Data.empty()) continue;
    Block.push_back(DatasetTag);
    Block.push_back(static_cast<std::uint8_t>(I.Info.RecordNumber));
    Block.push_back(static_cast<std::uint8_t>(I.Info.DatasetNumber));
    const auto Length = static_cast<std::uint32_t>(I.Data.size());
    if (I.Data.size() < ExtendedLengthFrom) {
      AppendBigEndian(Block, Length, 2);
    } else {
      Block.push_back(0x80);
      Block.push_back(0x04);
      AppendBigEndian(Block, Length, 4);
    }
    Block.insert(Block.end(), I.Data.begin(), I.Data.end());
  }
  const auto DatasetBytes = static_cast<std::uint32_t>(Block.size() - HeaderSize);
  if (Block.size() % 2 != 0) Block.push_back(0);
  if (PhotoshopHeader) {
    for (int I = 0; I < 4; ++I) {
      Block[PhotoshopCountOffset + I] = static_cast<std::uint8_t>(DatasetBytes >> (24 - 8 * I));
    }
  }
  return Block;
}

bool TIEIPTCInfoList::LoadFromBuffer(const void* Data, std::int32_t Length) {
  Clear();
  if (Data == nullptr || Length <= 0) return false;
  const std::span<const std::uint8_t> Block(static_cast<const std::uint8_t*>(Data), static_cast<std::size_t>(Length));
  const TDatasetStart Start = FindDatasetStart(Block);
  auto First = Block.begin() + static_cast<std::ptrdiff_t>(Start.Position);
  if (!Start.Exact) {
    First = std::find(First, Block.end(), DatasetTag);
    // A run of tag bytes counts as one.
    while (First != Block.end() && First + 1 != Block.end() && First[1] == DatasetTag) ++First;
  }
  TIEByteReader Reader(Block, false);
  Reader.Seek(First - Block.begin());
  // The smallest dataset: the tag, the numbers, the length and a byte.
  constexpr std::int64_t SmallestDataset = 6;
  std::uint8_t Record = 0;
  std::uint8_t Dataset = 0;
  std::vector<std::uint8_t> Bytes;
  while (Reader.Remaining() >= SmallestDataset && ReadDataset(Reader, Record, Dataset, Bytes)) {
    AddItem(Record, Dataset, Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  }
  FModified = false;
  return !FItems.empty();
}
