#include "ieiptc.h"

#include <cstdlib>
#include <cstring>

#include "exceptions.h"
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

std::uint32_t BigEndian16(const std::uint8_t* P) { return (std::uint32_t{P[0]} << 8) | P[1]; }
std::uint32_t BigEndian32(const std::uint8_t* P) {
  return (std::uint32_t{P[0]} << 24) | (std::uint32_t{P[1]} << 16) | (std::uint32_t{P[2]} << 8) | P[3];
}

void AppendBigEndian(std::vector<std::uint8_t>& Block, std::uint32_t Value, int Bytes) {
  for (int Shift = 8 * (Bytes - 1); Shift >= 0; Shift -= 8) Block.push_back(static_cast<std::uint8_t>(Value >> Shift));
}

bool StartsWith(const std::uint8_t* B, std::size_t Size, std::size_t At, const std::uint8_t* Text,
                std::size_t TextSize) {
  return At <= Size && Size - At >= TextSize && std::memcmp(B + At, Text, TextSize) == 0;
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
TDatasetStart FindDatasetStart(const std::uint8_t* B, std::size_t Size) {
  if (!StartsWith(B, Size, 0, PhotoshopSignature, sizeof(PhotoshopSignature))) return {0, false};
  std::size_t P = 0;
  while (!StartsWith(B, Size, P, IptcResourceSignature, sizeof(IptcResourceSignature))) {
    if (++P >= Size) return {Size, false};
  }
  P += sizeof(IptcResourceSignature);
  if (P >= Size) return {Size, false};
  const std::size_t NameSize = (std::size_t{1} + B[P] + 1) & ~std::size_t{1};
  const std::size_t DataStart = P + NameSize + 4;
  if (DataStart < Size && B[DataStart] == DatasetTag) return {DataStart, true};
  return {P, false};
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
  const auto* B = static_cast<const std::uint8_t*>(Data);
  const auto Size = static_cast<std::size_t>(Length);
  const TDatasetStart Start = FindDatasetStart(B, Size);
  std::size_t P = Start.Position;
  if (!Start.Exact) {
    while (P < Size && B[P] != DatasetTag) ++P;
    // A run of tag bytes counts as one.
    while (P + 1 < Size && B[P + 1] == DatasetTag) ++P;
  }
  while (P < Size && B[P] == DatasetTag && Size - P > 5) {
    const std::uint8_t Record = B[P + 1];
    const std::uint8_t Dataset = B[P + 2];
    std::size_t DataStart;
    std::uint64_t DataLength;
    if ((B[P + 3] & 0x80) != 0) {
      DataStart = P + 9;
      if (DataStart > Size) break;
      // The length is taken by its magnitude, whatever its sign.
      const auto Signed = static_cast<std::int32_t>(BigEndian32(B + P + 5));
      DataLength = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(Signed)));
    } else {
      DataStart = P + 5;
      DataLength = BigEndian16(B + P + 3);
    }
    if (DataLength > Size - DataStart) break;
    AddItem(Record, Dataset, B + DataStart, static_cast<std::int32_t>(DataLength));
    P = DataStart + static_cast<std::size_t>(DataLength);
  }
  FModified = false;
  return !FItems.empty();
}
