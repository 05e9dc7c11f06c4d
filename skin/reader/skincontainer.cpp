/*
 * Reads a skin container by following its chain of records and sorting their entries into bitmap,
 * integer and boolean tables. Offsets are checked against the container before they are read
 * through, and a broken chain raises EReadError. Bitmaps are kept as offset and size into the
 * bytes, which therefore move into the result.
 */
#include "skincontainer.h"

#include <cstring>
#include <utility>

#include "exceptions.h"

namespace {

constexpr std::size_t HeaderSize = 24;
constexpr std::size_t FirstRecordField = 20;
// 64 bytes of name, one of type and three 32-bit fields: 64 + 1 + 12 = 77.
constexpr std::size_t RecordSize = 77;
constexpr std::size_t NameSize = 64;
constexpr std::size_t TypeField = 64;
constexpr std::size_t DataOffsetField = 65;
constexpr std::size_t DataSizeField = 69;
constexpr std::size_t NextRecordField = 73;

enum TEntryType : std::uint8_t { etBitmap = 0, etInteger = 1, etBoolean = 2 };

std::uint32_t Read32(const std::uint8_t* Bytes) {
  // Put together byte by byte, lowest first, as the fields at 65, 69 and 73 are not aligned.
  return Bytes[0] | (std::uint32_t{Bytes[1]} << 8) | (std::uint32_t{Bytes[2]} << 16) | (std::uint32_t{Bytes[3]} << 24);
}

// Raises unless Count bytes at Offset lie inside the container.
void RequireInside(const std::vector<std::uint8_t>& Bytes, std::uint64_t Offset, std::uint64_t Count) {
  // The sum is 64 bits wide: in 32 bits, offset 0xFFFFFFFF plus 77 would wrap to 76 and pass.
  if (Offset + Count > Bytes.size()) throw EReadError("Stream read error");
}

}  // namespace

TSkinTables ReadSkinContainer(std::vector<std::uint8_t> Bytes) {
  TSkinTables Tables;
  RequireInside(Bytes, 0, HeaderSize);
  std::uint32_t Record = Read32(Bytes.data() + FirstRecordField);
  // Brent's cycle test: the chain loops exactly when it comes back to the
  // record remembered at the last power of two of steps.
  std::uint32_t Remembered = Record;
  std::uint32_t StepsSinceRemembered = 0;
  std::uint32_t Period = 1;
  for (std::uint32_t Count = 0;; ++Count) {
    RequireInside(Bytes, Record, RecordSize);
    const std::uint8_t* Fields = Bytes.data() + Record;
    const std::uint32_t Next = Read32(Fields + NextRecordField);
    // The record without a successor only ends the chain: it must lie inside the container, but
    // its entry is not read.
    if (Next == 0) break;
    if (Count == MaxSkinContainerRecords) throw EReadError("The skin container holds more than 65536 records");

    const std::uint32_t DataOffset = Read32(Fields + DataOffsetField);
    const std::uint32_t DataSize = Read32(Fields + DataSizeField);
    const std::uint8_t Type = Fields[TypeField];
    if (Type <= etBoolean) RequireInside(Bytes, DataOffset, DataSize);
    const auto* NameStart = reinterpret_cast<const char*>(Fields);
    const auto* NameEnd = static_cast<const char*>(std::memchr(NameStart, 0, NameSize));
    // A name that fills all 64 bytes has no terminating zero.
    std::string Name(NameStart, NameEnd != nullptr ? NameEnd : NameStart + NameSize);
    if (Type == etBitmap) {
      Tables.Bitmaps.push_back({std::move(Name), DataOffset, DataSize});
    } else if (Type == etInteger && DataSize >= 4) {
      const auto Value = static_cast<std::int32_t>(Read32(Bytes.data() + DataOffset));
      Tables.Integers.push_back(Name + '=' + std::to_string(Value));
    } else if (Type == etBoolean && DataSize >= 1) {
      Tables.Booleans.push_back(Name + '=' + std::to_string(Bytes[DataOffset]));
    }

    // Must come before Remembered is updated, or it would compare Next with itself. In the chain
    // A, B, C, B the first step remembers B, and C's link back to B raises.
    if (Next == Remembered) throw EReadError("The skin container's records form a loop");
    if (++StepsSinceRemembered == Period) {
      Remembered = Next;
      StepsSinceRemembered = 0;
      Period *= 2;
    }
    Record = Next;
  }
  Tables.Bytes = std::move(Bytes);
  return Tables;
}
