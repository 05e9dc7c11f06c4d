#include "tiffifd.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

#include "iebytereader.h"
#include "stream.h"

bool DecodeTiffHeader(const std::uint8_t* Header, bool& LittleEndian, std::int32_t& FirstOffset) {
  TIEByteReader Reader(Header, 8);
  if (!Reader.ReadByteOrderMark()) return false;
  LittleEndian = Reader.LittleEndian();
  Reader.Skip(2);
  FirstOffset = Reader.ReadInt32();
  return true;
}

bool ReadTiffIfd(std::int32_t Index, std::int32_t FirstOffset, TTiffIfdContext& Context, std::int32_t& Count) {
  Count = 0;
  Context.Entries.clear();
  if (Context.Base < 0) return false;
  // Offsets count from the base: the window starts there.
  TIEByteReader File(*Context.Stream, Context.Base, -1, Context.LittleEndian);
  bool Loaded = false;
  std::unordered_set<std::int32_t> Visited;
  std::int32_t Offset = FirstOffset;
  while (Offset > 0 && Offset < File.Size() && Count < MaxTiffIfdChain) {
    Visited.insert(Offset);
    File.Seek(Offset);
    const std::uint16_t EntryCount = File.ReadUInt16();
    if (File.Failed() || EntryCount == 0) break;
    if (Count == Index) {
      Context.Entries = ReadTiffTagEntries(File, EntryCount);
      Loaded = true;
    }
    // The next offset follows the entries, when the window holds it.
    const std::int64_t NextAt = std::int64_t{Offset} + 2 + std::int64_t{EntryCount} * TiffTagEntrySize;
    if (!File.Fits(static_cast<std::uint64_t>(NextAt), 4)) break;
    File.Seek(NextAt);
    std::int32_t Next = File.ReadInt32();
    if (File.Failed()) break;
    if (Next < 8 || Next >= File.Size() || Visited.count(Next) != 0) Next = 0;
    ++Count;
    Offset = Next;
  }
  return Loaded;
}

namespace {

// Texts and wide texts this long or longer are not taken.
constexpr std::uint32_t MaxTiffTextLength = 1048576;

const TTiffTagEntry* FindEntry(const TTiffIfdContext& Context, std::uint16_t Tag) {
  const std::int32_t Index = FindTiffTag(Context, Tag);
  return Index < 0 ? nullptr : &Context.Entries[static_cast<std::size_t>(Index)];
}

// The four bytes of the entry's value field as the file holds them.
std::array<std::uint8_t, 4> InlineBytes(const TTiffIfdContext& Context, const TTiffTagEntry& Entry) {
  std::array<std::uint8_t, 4> Bytes{};
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    const std::size_t Shift = Context.LittleEndian ? 8 * I : 8 * (3 - I);
    Bytes[I] = static_cast<std::uint8_t>(Entry.ValueOffset >> Shift);
  }
  return Bytes;
}

// The value field read in the file's byte order.
TIEByteReader InlineReader(const TTiffIfdContext& Context, const std::array<std::uint8_t, 4>& Bytes) {
  return TIEByteReader(Bytes.data(), Bytes.size(), Context.LittleEndian);
}

// Length bytes of the value: inside the entry when they fit there, else at
// its offset (as many as the stream holds).
std::vector<std::uint8_t> ValueBytes(const TTiffIfdContext& Context, const TTiffTagEntry& Entry, std::uint64_t Length) {
  if (Length <= 4) {
    const auto Bytes = InlineBytes(Context, Entry);
    return std::vector<std::uint8_t>(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Length));
  }
  return ReadTiffBytes(Context, Entry.ValueOffset, Length);
}

// A SHORT (Size 2) or LONG (Size 4) in the reader's byte order.
std::uint32_t ReadInteger(TIEByteReader& Reader, std::uint32_t Size) {
  return Size == 2 ? Reader.ReadUInt16() : Reader.ReadUInt32();
}

// Value number Index of an array of Size-byte numbers at the entry's offset;
// nullopt when the stream ends before it.
std::optional<std::uint32_t> ReadOffsetValue(const TTiffIfdContext& Context, const TTiffTagEntry& Entry,
                                             std::int32_t Index, std::uint32_t Size) {
  const std::uint64_t At = std::uint64_t{Entry.ValueOffset} + std::uint64_t{Size} * static_cast<std::uint32_t>(Index);
  if (At > UINT32_MAX) return std::nullopt;
  const std::vector<std::uint8_t> Bytes = ReadTiffBytes(Context, static_cast<std::uint32_t>(At), Size);
  TIEByteReader Value(Bytes.data(), Bytes.size(), Context.LittleEndian);
  const std::uint32_t Number = ReadInteger(Value, Size);
  if (Value.Failed()) return std::nullopt;
  return Number;
}

// Decodes the SHORT or LONG values held in Bytes, whole values only.
std::vector<std::int32_t> DecodeIntegers(const std::vector<std::uint8_t>& Bytes, std::uint32_t Size,
                                         bool LittleEndian) {
  TIEByteReader Reader(Bytes.data(), Bytes.size(), LittleEndian);
  std::vector<std::int32_t> Values;
  Values.reserve(Bytes.size() / Size);
  while (Reader.CanRead(Size)) Values.push_back(static_cast<std::int32_t>(ReadInteger(Reader, Size)));
  return Values;
}

}  // namespace

std::int32_t GetTiffTagInt(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Default) {
  const TTiffTagEntry* Entry = FindEntry(Context, Tag);
  if (Entry == nullptr) return Default;
  // A SHORT or BYTE held in the entry is the first of the field's bytes.
  const auto Bytes = InlineBytes(Context, *Entry);
  TIEByteReader Field = InlineReader(Context, Bytes);
  switch (Entry->Type) {
    case TiffTypeShort: return Field.ReadUInt16();
    case TiffTypeByte: return Field.ReadUInt8();
    default: return static_cast<std::int32_t>(Entry->ValueOffset);
  }
}

double GetTiffTagRational(const TTiffIfdContext& Context, std::uint16_t Tag) {
  return GetTiffTagRationalItem(Context, Tag, 0);
}

double GetTiffTagRationalItem(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Index) {
  const double Value = GetTiffTagRationalValueItem(Context, Tag, Index);
  return std::isnan(Value) ? 0 : Value;
}

double GetTiffTagRationalValueItem(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Index) {
  const TTiffTagEntry* Entry = FindEntry(Context, Tag);
  if (Entry == nullptr || Index < 0 || static_cast<std::uint32_t>(Index) >= Entry->Count) return 0;
  const std::uint64_t At = std::uint64_t{Entry->ValueOffset} + 8 * std::uint64_t{static_cast<std::uint32_t>(Index)};
  if (At > UINT32_MAX) return 0;
  const std::vector<std::uint8_t> Bytes = ReadTiffBytes(Context, static_cast<std::uint32_t>(At), 8);
  TIEByteReader Rational(Bytes.data(), Bytes.size(), Context.LittleEndian);
  // RATIONAL terms are unsigned (1 / 2766694112 is a value of cameras); the
  // signed type's are signed.
  const bool Signed = Entry->Type == TiffTypeSRational;
  const std::uint32_t NumeratorBits = Rational.ReadUInt32();
  const std::uint32_t DenominatorBits = Rational.ReadUInt32();
  if (Rational.Failed()) return 0;
  const auto Term = [Signed](std::uint32_t Bits) {
    return Signed ? static_cast<long double>(static_cast<std::int32_t>(Bits)) : static_cast<long double>(Bits);
  };
  const long double Numerator = Term(NumeratorBits);
  long double Denominator = Term(DenominatorBits);
  if (Denominator == 0) {
    if (Numerator == 0) return std::numeric_limits<double>::quiet_NaN();
    Denominator = 1;
  }
  return static_cast<double>(Numerator / Denominator);
}

std::int32_t GetTiffTagItem(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Index) {
  const TTiffTagEntry* Entry = FindEntry(Context, Tag);
  if (Entry == nullptr || (Entry->Type != TiffTypeShort && Entry->Type != TiffTypeLong)) return 0;
  // A single value answers every index, as files with one value where two are
  // usual (ISO speed, page number) expect.
  if (Entry->Count == 1) return GetTiffTagInt(Context, Tag, 0);
  if (Index < 0 || static_cast<std::uint32_t>(Index) >= Entry->Count) return 0;
  if (Entry->Type == TiffTypeShort && Entry->Count == 2) {
    const auto Bytes = InlineBytes(Context, *Entry);
    TIEByteReader Field = InlineReader(Context, Bytes);
    Field.Skip(2 * static_cast<std::uint64_t>(Index));
    return Field.ReadUInt16();
  }
  const std::uint32_t Size = Entry->Type == TiffTypeShort ? 2 : 4;
  return static_cast<std::int32_t>(ReadOffsetValue(Context, *Entry, Index, Size).value_or(0));
}

std::vector<std::int32_t> GetTiffTagArray(const TTiffIfdContext& Context, std::uint16_t Tag) {
  const TTiffTagEntry* Entry = FindEntry(Context, Tag);
  if (Entry == nullptr || (Entry->Type != TiffTypeShort && Entry->Type != TiffTypeLong)) return {};
  const std::uint32_t Size = Entry->Type == TiffTypeShort ? 2 : 4;
  return DecodeIntegers(ValueBytes(Context, *Entry, TiffValueLength(*Entry)), Size, Context.LittleEndian);
}

std::vector<std::uint8_t> GetTiffTagBlob(const TTiffIfdContext& Context, std::uint16_t Tag) {
  const TTiffTagEntry* Entry = FindEntry(Context, Tag);
  if (Entry == nullptr || !IsTiffTypeCode(Entry->Type)) return {};
  return ValueBytes(Context, *Entry, TiffValueLength(*Entry));
}

std::string GetTiffTagString(const TTiffIfdContext& Context, std::uint16_t Tag) {
  const TTiffTagEntry* Entry = FindEntry(Context, Tag);
  if (Entry == nullptr || Entry->Count >= MaxTiffTextLength) return {};
  if (Entry->Count <= 4) return GetTiffTagInlineText(Context, Tag);
  const std::vector<std::uint8_t> Bytes = ReadTiffBytes(Context, Entry->ValueOffset, Entry->Count);
  std::string Text(Bytes.begin(), Bytes.end());
  Text.erase(Text.find_last_not_of('\0') + 1);
  return Text;
}

std::string GetTiffTagInlineText(const TTiffIfdContext& Context, std::uint16_t Tag) {
  const TTiffTagEntry* Entry = FindEntry(Context, Tag);
  // A text too long for the entry lies at its offset.
  if (Entry == nullptr || Entry->Count >= MaxTiffTextLength) return {};
  const std::vector<std::uint8_t> Bytes = ValueBytes(Context, *Entry, Entry->Count);
  return std::string(Bytes.begin(), Bytes.end());
}

std::wstring GetTiffTagWideString(const TTiffIfdContext& Context, std::uint16_t Tag) {
  const TTiffTagEntry* Entry = FindEntry(Context, Tag);
  if (Entry == nullptr || Entry->Count >= MaxTiffTextLength) return {};
  const std::vector<std::uint8_t> Bytes = ValueBytes(Context, *Entry, Entry->Count);
  // The characters are little-endian whatever the file's byte order.
  TIEByteReader Characters(Bytes.data(), Bytes.size(), true);
  std::wstring Text;
  Text.reserve(Bytes.size() / 2);
  while (Characters.CanRead(2)) Text.push_back(static_cast<wchar_t>(Characters.ReadUInt16()));
  return Text;
}
