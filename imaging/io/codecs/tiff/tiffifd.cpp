#include "tiffifd.h"

#include <array>
#include <optional>
#include <unordered_set>

#include "stream.h"
#include "streamprobe.h"

bool DecodeTiffHeader(const std::uint8_t* Header, bool& LittleEndian, std::int32_t& FirstOffset) {
  if (Header[0] == 'I' && Header[1] == 'I') {
    LittleEndian = true;
  } else if (Header[0] == 'M' && Header[1] == 'M') {
    LittleEndian = false;
  } else {
    return false;
  }
  FirstOffset = static_cast<std::int32_t>(ReadTiffUInt32(Header + 4, LittleEndian));
  return true;
}

bool ReadTiffIfd(std::int32_t Index, std::int32_t FirstOffset, TTiffIfdContext& Context, std::int32_t& Count) {
  TStream& Stream = *Context.Stream;
  Count = 0;
  Context.Entries.clear();
  bool Loaded = false;
  const std::int64_t Size = Stream.Size();
  std::unordered_set<std::int32_t> Visited;
  std::int32_t Offset = FirstOffset;
  while (Offset != 0 && Count < MaxTiffIfdChain) {
    const std::int64_t Where = Context.Base + Offset;
    if (Offset < 0 || Where >= Size || Stream.Seek(Where, soBeginning) != Where) break;
    Visited.insert(Offset);
    std::uint8_t Word[4];
    if (!ReadExactly(Stream, Word, 2)) break;
    const std::uint16_t EntryCount = ReadTiffUInt16(Word, Context.LittleEndian);
    if (EntryCount == 0) break;
    if (Count == Index) {
      ReadTiffIfdEntries(Context, EntryCount);
      Loaded = true;
    }
    Stream.SetPosition(Where + 2 + std::int64_t{EntryCount} * TiffTagEntrySize);
    if (Stream.Position() >= Size || !ReadExactly(Stream, Word, 4)) break;
    std::int32_t Next = static_cast<std::int32_t>(ReadTiffUInt32(Word, Context.LittleEndian));
    if (Next < 8 || Context.Base + Next >= Size || Visited.count(Next) != 0) Next = 0;
    ++Count;
    Offset = Next;
  }
  return Loaded;
}

std::int32_t GetTiffTagInt(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Default) {
  const std::int32_t Index = FindTiffTag(Context, Tag);
  if (Index < 0) return Default;
  const TTiffTagEntry& Entry = Context.Entries[static_cast<std::size_t>(Index)];
  const std::uint32_t Field = Entry.ValueOffset;
  switch (Entry.Type) {
    case TiffTypeShort: return static_cast<std::int32_t>(Context.LittleEndian ? Field & 0xFFFF : Field >> 16);
    case TiffTypeByte: return static_cast<std::int32_t>(Context.LittleEndian ? Field & 0xFF : Field >> 24);
    default: return static_cast<std::int32_t>(Field);
  }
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

// Length bytes of the value: inside the entry when they fit there, else at
// its offset (as many as the stream holds).
std::vector<std::uint8_t> ValueBytes(const TTiffIfdContext& Context, const TTiffTagEntry& Entry, std::uint64_t Length) {
  if (Length <= 4) {
    const auto Bytes = InlineBytes(Context, Entry);
    return std::vector<std::uint8_t>(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Length));
  }
  return ReadTiffBytes(Context, Entry.ValueOffset, Length);
}

// Value number Index of an array of Size-byte numbers at the entry's offset;
// nullopt when the stream ends before it.
std::optional<std::uint32_t> ReadOffsetValue(const TTiffIfdContext& Context, const TTiffTagEntry& Entry,
                                             std::int32_t Index, std::uint32_t Size) {
  const std::uint64_t At = std::uint64_t{Entry.ValueOffset} + std::uint64_t{Size} * static_cast<std::uint32_t>(Index);
  if (At > UINT32_MAX) return std::nullopt;
  const std::vector<std::uint8_t> Bytes = ReadTiffBytes(Context, static_cast<std::uint32_t>(At), Size);
  if (Bytes.size() != Size) return std::nullopt;
  return Size == 2 ? ReadTiffUInt16(Bytes.data(), Context.LittleEndian)
                   : ReadTiffUInt32(Bytes.data(), Context.LittleEndian);
}

// SHORT number Index (0 or 1) of the two held in the entry.
std::int32_t InlineShort(const TTiffIfdContext& Context, const TTiffTagEntry& Entry, std::int32_t Index) {
  const bool High = (Index == 0) != Context.LittleEndian;
  return static_cast<std::int32_t>(High ? Entry.ValueOffset >> 16 : Entry.ValueOffset & 0xFFFF);
}

// Decodes the SHORT or LONG values held in Bytes, whole values only.
std::vector<std::int32_t> DecodeIntegers(const std::vector<std::uint8_t>& Bytes, std::uint32_t Size,
                                         bool LittleEndian) {
  std::vector<std::int32_t> Values;
  Values.reserve(Bytes.size() / Size);
  for (std::size_t At = 0; At + Size <= Bytes.size(); At += Size) {
    const std::uint32_t Value =
        Size == 2 ? ReadTiffUInt16(Bytes.data() + At, LittleEndian) : ReadTiffUInt32(Bytes.data() + At, LittleEndian);
    Values.push_back(static_cast<std::int32_t>(Value));
  }
  return Values;
}

}  // namespace

double GetTiffTagRational(const TTiffIfdContext& Context, std::uint16_t Tag) {
  return GetTiffTagRationalItem(Context, Tag, 0);
}

double GetTiffTagRationalItem(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Index) {
  const TTiffTagEntry* Entry = FindEntry(Context, Tag);
  if (Entry == nullptr || Index < 0 || static_cast<std::uint32_t>(Index) >= Entry->Count) return 0;
  const std::uint64_t At = std::uint64_t{Entry->ValueOffset} + 8 * std::uint64_t{static_cast<std::uint32_t>(Index)};
  if (At > UINT32_MAX) return 0;
  const std::vector<std::uint8_t> Bytes = ReadTiffBytes(Context, static_cast<std::uint32_t>(At), 8);
  if (Bytes.size() != 8) return 0;
  const auto Numerator = static_cast<std::int32_t>(ReadTiffUInt32(Bytes.data(), Context.LittleEndian));
  auto Denominator = static_cast<std::int32_t>(ReadTiffUInt32(Bytes.data() + 4, Context.LittleEndian));
  if (Denominator == 0) Denominator = 1;
  return static_cast<double>(static_cast<long double>(Numerator) / Denominator);
}

std::int32_t GetTiffTagItem(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Index) {
  const TTiffTagEntry* Entry = FindEntry(Context, Tag);
  if (Entry == nullptr || (Entry->Type != TiffTypeShort && Entry->Type != TiffTypeLong)) return 0;
  // A single value answers every index, as files with one value where two are
  // usual (ISO speed, page number) expect.
  if (Entry->Count == 1) return GetTiffTagInt(Context, Tag, 0);
  if (Index < 0 || static_cast<std::uint32_t>(Index) >= Entry->Count) return 0;
  if (Entry->Type == TiffTypeShort && Entry->Count == 2) return InlineShort(Context, *Entry, Index);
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
  std::wstring Text;
  Text.reserve(Bytes.size() / 2);
  for (std::size_t At = 0; At + 2 <= Bytes.size(); At += 2) {
    Text.push_back(static_cast<wchar_t>(ReadTiffUInt16(Bytes.data() + At, true)));
  }
  return Text;
}
