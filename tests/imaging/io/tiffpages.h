// Reads back the little-endian TIFF files that the writer produces, on its
// own (so that a fault shared by our reader and writer cannot hide): the
// chain of IFDs, every entry and its values, and the bytes of the strips.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

// Parses a little-endian TIFF held in memory and gives tests its directories, entries, values and
// strip bytes. The TTiffPages constructor walks the IFD chain once and keeps each entry's raw
// fields; the accessors decode values from the stored bytes only when asked. Values, Rationals and
// StripData all build on ValueBytes, which decides whether a value sits inside the entry or
// elsewhere in the file. Damaged structure and absent pages or tags surface as exceptions, while a
// misplaced value is recorded as a test failure.
struct TTiffPageEntry {
  std::uint16_t Type = 0;
  std::uint32_t Count = 0;
  // The entry's last four bytes read as one little-endian number; Count and Type decide whether it
  // is an offset or the value itself.
  std::uint32_t ValueOffset = 0;
};

class TTiffPages {
 public:
  explicit TTiffPages(std::vector<std::uint8_t> Bytes) : FBytes(std::move(Bytes)) {
    // The size test comes first, so the byte reads after it stay inside the buffer.
    if (FBytes.size() < 8 || FBytes[0] != 'I' || FBytes[1] != 'I' || U16(2) != 42) {
      throw std::runtime_error("not a little-endian TIFF");
    }
    std::uint32_t Next = U32(4);
    // An offset of 0 ends the chain. The limit of 64 stops a chain that loops back on itself;
    // directories beyond it are left out without an error.
    while (Next != 0 && FIfds.size() < 64) {
      FIfdOffsets.push_back(Next);
      std::map<std::uint16_t, TTiffPageEntry>& Ifd = FIfds.emplace_back();
      const std::uint16_t Count = U16(Next);
      std::vector<std::uint16_t> Order;
      for (std::uint32_t I = 0; I < Count; ++I) {
        // A two-byte count precedes the 12-byte entries: with the directory at 8, entry 2 starts
        // at 8 + 2 + 24 = 34.
        const std::uint32_t At = Next + 2 + 12 * I;
        Order.push_back(U16(At));
        // A repeated tag overwrites the earlier entry here, while Order keeps both occurrences.
        Ifd[U16(At)] = TTiffPageEntry{U16(At + 2), U32(At + 4), U32(At + 8)};
      }
      FTagOrders.push_back(Order);
      // The link to the next directory follows the last entry: a directory at 8 with 10 entries
      // has it at 8 + 2 + 120 = 130.
      Next = U32(Next + 2 + 12 * std::uint32_t{Count});
    }
  }

  const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
  std::size_t PageCount() const { return FIfds.size(); }
  std::uint32_t IfdOffset(std::size_t Page) const { return FIfdOffsets.at(Page); }
  // The tags in the order the IFD lists them.
  const std::vector<std::uint16_t>& TagOrder(std::size_t Page) const { return FTagOrders.at(Page); }
  bool Has(std::size_t Page, std::uint16_t Tag) const { return FIfds.at(Page).count(Tag) != 0; }
  const TTiffPageEntry& Entry(std::size_t Page, std::uint16_t Tag) const { return FIfds.at(Page).at(Tag); }

  // Where the value of an entry lies: in the entry when it fits, else at its offset.
  std::vector<std::uint8_t> ValueBytes(std::size_t Page, std::uint16_t Tag) const {
    const TTiffPageEntry& E = Entry(Page, Tag);
    // Bytes per value, indexed by the TIFF type code: 3 (SHORT) takes 2, 5 (RATIONAL) takes 8.
    static constexpr std::uint32_t Sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    // Widened to 64 bits so that a large Count cannot wrap round to a small length.
    const std::uint64_t Length = std::uint64_t{E.Count} * Sizes[E.Type];
    if (Length <= 4) {
      std::vector<std::uint8_t> Field(4);
      // Puts the field back in file order, lowest byte first: two SHORTs of 8 are held as
      // 0x00080008 and become 8, 0, 8, 0. The resize then drops the unused tail.
      for (int I = 0; I < 4; ++I) Field[I] = static_cast<std::uint8_t>(E.ValueOffset >> (8 * I));
      Field.resize(Length);
      return Field;
    }
    // Records a failure and carries on, so the value is still returned.
    if (E.ValueOffset % 2 != 0) ADD_FAILURE() << "tag " << Tag << " data at an odd offset";
    return Slice(E.ValueOffset, Length);
  }
  // SHORT or LONG values.
  std::vector<std::uint32_t> Values(std::size_t Page, std::uint16_t Tag) const {
    const TTiffPageEntry& E = Entry(Page, Tag);
    const std::vector<std::uint8_t> Data = ValueBytes(Page, Tag);
    std::vector<std::uint32_t> Result;
    // Type 3 is read in steps of two bytes and any other type in steps of four, so this suits only
    // SHORT and LONG tags.
    const std::size_t Step = E.Type == 3 ? 2 : 4;
    for (std::size_t At = 0; At + Step <= Data.size(); At += Step) {
      Result.push_back(Step == 2 ? Get16(Data, At) : Get32(Data, At));
    }
    return Result;
  }
  // Throws std::out_of_range when the entry holds no values.
  std::uint32_t Value(std::size_t Page, std::uint16_t Tag) const { return Values(Page, Tag).at(0); }
  // Numerator and denominator pairs of a RATIONAL tag.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Rationals(std::size_t Page, std::uint16_t Tag) const {
    const std::vector<std::uint8_t> Data = ValueBytes(Page, Tag);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Result;
    for (std::size_t At = 0; At + 8 <= Data.size(); At += 8) Result.emplace_back(Get32(Data, At), Get32(Data, At + 4));
    return Result;
  }
  // The strips of a page one after the other.
  std::vector<std::uint8_t> StripData(std::size_t Page) const {
    const std::vector<std::uint32_t> Offsets = Values(Page, 273);
    const std::vector<std::uint32_t> Counts = Values(Page, 279);
    std::vector<std::uint8_t> Data;
    for (std::size_t I = 0; I < Offsets.size(); ++I) {
      // A strip without a matching byte count throws here; surplus counts are ignored.
      const std::vector<std::uint8_t> Strip = Slice(Offsets[I], Counts.at(I));
      Data.insert(Data.end(), Strip.begin(), Strip.end());
    }
    return Data;
  }
  std::vector<std::uint8_t> Slice(std::uint64_t Offset, std::uint64_t Length) const {
    if (Offset + Length > FBytes.size()) throw std::runtime_error("value past the end of the file");
    return {FBytes.begin() + static_cast<std::ptrdiff_t>(Offset),
            FBytes.begin() + static_cast<std::ptrdiff_t>(Offset + Length)};
  }

 private:
  // Does no range check of its own: callers make sure that At + 1 lies inside B, as U16 and the
  // loop in Values do.
  static std::uint16_t Get16(const std::vector<std::uint8_t>& B, std::size_t At) {
    return static_cast<std::uint16_t>(B[At] | (B[At + 1] << 8));
  }
  static std::uint32_t Get32(const std::vector<std::uint8_t>& B, std::size_t At) {
    return Get16(B, At) | (std::uint32_t{Get16(B, At + 2)} << 16);
  }
  std::uint16_t U16(std::uint64_t At) const {
    if (At + 2 > FBytes.size()) throw std::runtime_error("IFD past the end of the file");
    return Get16(FBytes, static_cast<std::size_t>(At));
  }
  std::uint32_t U32(std::uint64_t At) const {
    if (At + 4 > FBytes.size()) throw std::runtime_error("IFD past the end of the file");
    return Get32(FBytes, static_cast<std::size_t>(At));
  }

  std::vector<std::uint8_t> FBytes;
  std::vector<std::uint32_t> FIfdOffsets;
  std::vector<std::map<std::uint16_t, TTiffPageEntry>> FIfds;
  std::vector<std::vector<std::uint16_t>> FTagOrders;
};
