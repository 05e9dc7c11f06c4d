// Skin containers written for the tests: entries laid out as the skin
// engine's files lay them out, and the places in them that the hostile
// variants change.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/io/littleendianbytes.h"

namespace skinfiles {

using TBytes = std::vector<std::uint8_t>;

enum TEntryType : std::uint8_t { etBitmap = 0, etInteger = 1, etBoolean = 2 };

struct TSkinEntry {
  std::string Name;
  std::uint8_t Type;
  TBytes Data;
};

inline TSkinEntry IntegerEntry(const std::string& Name, std::int32_t Value) {
  TBytes Data;
  AppendLE32(Data, static_cast<std::uint32_t>(Value));
  return {Name, etInteger, Data};
}

inline TSkinEntry BooleanEntry(const std::string& Name, std::uint8_t Value) { return {Name, etBoolean, {Value}}; }

inline TSkinEntry BitmapEntry(const std::string& Name, TBytes File) { return {Name, etBitmap, std::move(File)}; }

constexpr std::uint32_t HeaderSize = 24;
constexpr std::uint32_t RecordSize = 77;
constexpr std::uint32_t TypeField = 64;
constexpr std::uint32_t DataOffsetField = 65;
constexpr std::uint32_t DataSizeField = 69;
constexpr std::uint32_t NextRecordField = 73;

// Where record Index (from 0; the terminator is the last) of a built container lies.
constexpr std::uint32_t RecordOffset(std::size_t Index) {
  return HeaderSize + RecordSize * static_cast<std::uint32_t>(Index);
}

inline void Put32(TBytes& Bytes, std::size_t Offset, std::uint32_t Value) {
  for (int I = 0; I < 4; ++I) Bytes[Offset + I] = static_cast<std::uint8_t>(Value >> (8 * I));
}

// The header, one record per entry in order, the terminator (all zero), then
// the data of every entry.
inline TBytes BuildSkinContainer(const std::vector<TSkinEntry>& Entries) {
  TBytes File(RecordOffset(Entries.size() + 1), 0);
  std::memcpy(File.data(), "ZIZSkin_TB", 10);
  Put32(File, 12, HeaderSize);
  Put32(File, 20, RecordOffset(0));
  auto DataOffset = static_cast<std::uint32_t>(File.size());
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    const std::uint32_t Record = RecordOffset(I);
    std::memcpy(File.data() + Record, Entries[I].Name.data(), std::min<std::size_t>(Entries[I].Name.size(), 64));
    File[Record + TypeField] = Entries[I].Type;
    Put32(File, Record + DataOffsetField, DataOffset);
    Put32(File, Record + DataSizeField, static_cast<std::uint32_t>(Entries[I].Data.size()));
    Put32(File, Record + NextRecordField, RecordOffset(I + 1));
    DataOffset += static_cast<std::uint32_t>(Entries[I].Data.size());
  }
  for (const TSkinEntry& Entry : Entries) File.insert(File.end(), Entry.Data.begin(), Entry.Data.end());
  return File;
}

}  // namespace skinfiles
