// Canon heap (CIFF) files built by hand for the tests: heaps of nested
// records, and the records that name a camera and give its sensor's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "littleendianbytes.h"

namespace ciffbuilder {

using TBytes = std::vector<std::uint8_t>;

inline TBytes Text(const std::string& Chars) { return {Chars.begin(), Chars.end()}; }

// A record of a heap: its data, or with Records a heap of its own.
struct TCiffRecord {
  std::uint16_t Type;
  TBytes Data;
  std::vector<TCiffRecord> Records;
};

// A heap: the records' data one after the other, the table (a count, then
// type, length and offset of each record, offsets counting from the heap's
// start), and last the table's offset.
inline TBytes CiffHeap(const std::vector<TCiffRecord>& Records) {
  TBytes Heap;
  TBytes Table;
  AppendLE16(Table, static_cast<std::uint32_t>(Records.size()));
  for (const TCiffRecord& Record : Records) {
    const TBytes Data = Record.Records.empty() ? Record.Data : CiffHeap(Record.Records);
    AppendLE16(Table, Record.Type);
    AppendLE32(Table, static_cast<std::uint32_t>(Data.size()));
    AppendLE32(Table, static_cast<std::uint32_t>(Heap.size()));
    Heap.insert(Heap.end(), Data.begin(), Data.end());
  }
  const auto TableOffset = static_cast<std::uint32_t>(Heap.size());
  Heap.insert(Heap.end(), Table.begin(), Table.end());
  AppendLE32(Heap, TableOffset);
  return Heap;
}

// The 26-byte little-endian header of a heap file, then its heap.
inline TBytes CiffFile(const std::vector<TCiffRecord>& Records) {
  TBytes File = Text("II");
  AppendLE32(File, 26);
  const TBytes Signature = Text("HEAPCCDR");
  File.insert(File.end(), Signature.begin(), Signature.end());
  File.resize(26, 0);
  const TBytes Heap = CiffHeap(Records);
  File.insert(File.end(), Heap.begin(), Heap.end());
  return File;
}

// Where the table of a heap file's top heap lies: its last four bytes count
// from the heap's start, after the 26-byte header.
inline std::size_t CiffTopTable(const TBytes& File) {
  constexpr std::size_t HeapStart = 26;
  const std::size_t Last = File.size() - 4;
  return HeapStart + (File[Last] | File[Last + 1] << 8 | File[Last + 2] << 16 | std::size_t{File[Last + 3]} << 24);
}

// The records that name a Canon camera and give its sensor's size.
inline TCiffRecord CanonCamera(const std::string& Model, std::uint16_t RawWidth, std::uint16_t RawHeight) {
  TBytes Size;
  AppendLE16(Size, 0);
  AppendLE16(Size, RawWidth);
  AppendLE16(Size, RawHeight);
  return {0x300A, {}, {{0x080A, Text(std::string("Canon") + '\0' + Model + '\0'), {}}, {0x1031, Size, {}}}};
}

}  // namespace ciffbuilder
