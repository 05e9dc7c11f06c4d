#include "tiffwritetags.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "exceptions.h"
#include "iebytereader.h"
#include "iestreams.h"
#include "stream.h"

namespace {

// The largest product that still leaves room to round into a 32-bit numerator.
constexpr long double RationalLimit = 2147483640.0L;
// Offsets in an entry are 32-bit; a stream of 2 GiB or more cannot be one
// little-endian TIFF that every reader takes, and 4 GiB cannot be addressed.
constexpr std::int64_t MaxTiffOffset = std::numeric_limits<std::uint32_t>::max();
// A stream moves at most 2 GiB - 1 bytes per call.
constexpr std::size_t WriteChunk = 0x40000000;

void WriteBytesChecked(TStream& Stream, const std::uint8_t* Data, std::size_t Size, TIEAbortFlag& Aborting) {
  std::size_t Done = 0;
  while (Done < Size && !Aborting) {
    const std::size_t Chunk = std::min(Size - Done, WriteChunk);
    StreamWriteChecked(Stream, Aborting, Data + Done, static_cast<std::int32_t>(Chunk));
    Done += Chunk;
  }
}

// Writes a value that does not fit an entry at the next even position and
// returns that position for the entry.
std::uint32_t WriteOutOfEntry(TStream& Stream, const std::uint8_t* Data, std::size_t Size, TIEAbortFlag& Aborting) {
  AlignTiffStream(Stream, Aborting);
  const std::int64_t Position = Stream.Position();
  if (Position < 0 || Position > MaxTiffOffset - static_cast<std::int64_t>(Size)) {
    Aborting = true;
    return 0;
  }
  WriteBytesChecked(Stream, Data, Size, Aborting);
  return static_cast<std::uint32_t>(Position);
}

// Up to four bytes, left-aligned in the entry's value field.
std::uint32_t PackIntoEntry(const std::uint8_t* Data, std::size_t Size) {
  std::uint8_t Field[4] = {0, 0, 0, 0};
  if (Size > 0) std::memcpy(Field, Data, std::min<std::size_t>(Size, 4));
  return GetLE32(Field);
}

void AddTiffValueTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, std::uint16_t Type, std::uint32_t Count,
                     const std::vector<std::uint8_t>& Bytes, TIEAbortFlag& Aborting) {
  const std::uint32_t ValueOffset = Bytes.size() <= 4 ? PackIntoEntry(Bytes.data(), Bytes.size())
                                                      : WriteOutOfEntry(Stream, Bytes.data(), Bytes.size(), Aborting);
  TagList.push_back(TTiffTagEntry{Tag, Type, Count, ValueOffset});
}

void AppendUInt32(std::vector<std::uint8_t>& Bytes, std::uint32_t Value) {
  const std::size_t At = Bytes.size();
  Bytes.resize(At + 4);
  WriteTiffUInt32(Bytes.data() + At, Value);
}

// UTF-16LE code units of a wide text whatever the width of wchar_t.
std::vector<std::uint8_t> Utf16LeBytes(const std::wstring& Text) {
  std::vector<std::uint8_t> Bytes;
  Bytes.reserve(Text.size() * 2 + 2);
  const auto AppendUnit = [&Bytes](std::uint32_t Unit) {
    Bytes.push_back(static_cast<std::uint8_t>(Unit));
    Bytes.push_back(static_cast<std::uint8_t>(Unit >> 8));
  };
  for (const wchar_t Character : Text) {
    const auto Code = static_cast<std::uint32_t>(Character);
    if (Code > 0xFFFF && Code <= 0x10FFFF) {
      AppendUnit(0xD800 + ((Code - 0x10000) >> 10));
      AppendUnit(0xDC00 + ((Code - 0x10000) & 0x3FF));
    } else {
      AppendUnit(Code > 0xFFFF ? 0xFFFD : Code);
    }
  }
  AppendUnit(0);
  return Bytes;
}

// Whether a reader gets Value back from Numerator / Denominator: readers keep
// rationals as doubles.
bool ReadsBackAs(long double Numerator, long double Denominator, long double Value) {
  return static_cast<double>(Numerator / Denominator) == static_cast<double>(Value);
}

// A fraction's terms, 0 / 0 for none.
struct TRationalTerms {
  long double Numerator = 0;
  long double Denominator = 0;
};

// The convergents of Value's continued fraction, up to the first that reads
// back as Value or the last whose terms fit the largest ones given: a value
// read from a rational becomes that rational again (in lowest terms), any
// other the nearest fraction found. 0 / 0 when not even the whole part fits.
TRationalTerms ContinuedFraction(long double Value, long double LargestNumerator, long double LargestDenominator) {
  // Every step at least doubles the denominator, so 64 steps pass any 32-bit one.
  constexpr int MaxSteps = 64;
  const long double Sign = Value < 0 ? -1.0L : 1.0L;
  long double Rest = std::fabs(Value);
  long double Numerator = 1, PreviousNumerator = 0;
  long double Divisor = 0, PreviousDivisor = 1;
  for (int Step = 0; Step < MaxSteps && std::isfinite(Rest); ++Step) {
    const long double Term = std::floor(Rest);
    const long double NextNumerator = Term * Numerator + PreviousNumerator;
    const long double NextDivisor = Term * Divisor + PreviousDivisor;
    if (NextNumerator > LargestNumerator || NextDivisor > LargestDenominator) break;
    PreviousNumerator = std::exchange(Numerator, NextNumerator);
    PreviousDivisor = std::exchange(Divisor, NextDivisor);
    if (ReadsBackAs(Sign * Numerator, Divisor, Value) || Rest == Term) break;
    Rest = 1 / (Rest - Term);
  }
  if (Divisor == 0) return {};
  return {Sign * Numerator, Divisor};
}

}  // namespace

std::int32_t FloatToTiffRational(long double Value, std::int32_t& Denominator) {
  Denominator = 1000000;
  if (std::isnan(Value)) {
    Denominator = 0;
    return 0;
  }
  // The magnitude decides, so that a large negative value cannot overflow the numerator.
  const long double Magnitude = std::fabs(Value);
  while (Magnitude * Denominator > RationalLimit) Denominator /= 10;
  if (Denominator != 0) {
    const auto Numerator = static_cast<std::int32_t>(std::nearbyint(Value * Denominator));
    if (ReadsBackAs(Numerator, Denominator, Value)) return Numerator;
  }
  // Millionths would change the value (0.26015625, 1/3): a value is metadata
  // that a copy must keep as it was. A negative numerator reaches -2^31.
  constexpr auto Largest = static_cast<long double>(std::numeric_limits<std::int32_t>::max());
  const TRationalTerms Terms = ContinuedFraction(Value, Value < 0 ? Largest + 1 : Largest, Largest);
  Denominator = static_cast<std::int32_t>(Terms.Denominator);
  return static_cast<std::int32_t>(Terms.Numerator);
}

std::uint32_t FloatToTiffUnsignedRational(long double Value, std::uint32_t& Denominator) {
  std::int32_t SignedDenominator = 0;
  const std::int32_t Numerator = FloatToTiffRational(Value, SignedDenominator);
  Denominator = static_cast<std::uint32_t>(SignedDenominator);
  if (Value < 0 || std::isnan(Value) || (SignedDenominator != 0 && ReadsBackAs(Numerator, SignedDenominator, Value))) {
    return static_cast<std::uint32_t>(Numerator);
  }
  // Terms past 2^31 - 1, which the unsigned type has room for (1 / 2766694112).
  constexpr auto Largest = static_cast<long double>(std::numeric_limits<std::uint32_t>::max());
  const TRationalTerms Terms = ContinuedFraction(Value, Largest, Largest);
  if (Terms.Denominator == 0 || !ReadsBackAs(Terms.Numerator, Terms.Denominator, Value)) {
    return static_cast<std::uint32_t>(Numerator);
  }
  Denominator = static_cast<std::uint32_t>(Terms.Denominator);
  return static_cast<std::uint32_t>(Terms.Numerator);
}

void AddTiffLongTag(TTiffTagList& TagList, std::uint16_t Tag, std::uint32_t Value) {
  TagList.push_back(TTiffTagEntry{Tag, TiffTypeLong, 1, Value});
}

void AddTiffShortTag(TTiffTagList& TagList, std::uint16_t Tag, std::uint16_t Value) {
  TagList.push_back(TTiffTagEntry{Tag, TiffTypeShort, 1, Value});
}

void AddTiffByteTag(TTiffTagList& TagList, std::uint16_t Tag, std::uint8_t Value) {
  TagList.push_back(TTiffTagEntry{Tag, TiffTypeByte, 1, Value});
}

// The count never exceeds the four bytes the entry holds, so that no reader
// looks for the rest at an offset that is really text.
void AddTiffInlineAsciiTag(TTiffTagList& TagList, std::uint16_t Tag, const std::string& Text) {
  const std::size_t Size = std::min<std::size_t>(Text.size(), 4);
  TagList.push_back(TTiffTagEntry{Tag, TiffTypeAscii, static_cast<std::uint32_t>(Size),
                                  PackIntoEntry(reinterpret_cast<const std::uint8_t*>(Text.data()), Size)});
}

void AddTiffInlineByteTag(TTiffTagList& TagList, std::uint16_t Tag, const std::vector<std::uint8_t>& Bytes) {
  const std::size_t Size = std::min<std::size_t>(Bytes.size(), 4);
  TagList.push_back(
      TTiffTagEntry{Tag, TiffTypeByte, static_cast<std::uint32_t>(Size), PackIntoEntry(Bytes.data(), Size)});
}

void AddTiffAsciiTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, const std::string& Text,
                     TIEAbortFlag& Aborting) {
  if (Text.empty()) return;
  if (Text.size() <= 4) {
    AddTiffInlineAsciiTag(TagList, Tag, Text);
    return;
  }
  std::vector<std::uint8_t> Bytes(Text.begin(), Text.end());
  Bytes.push_back(0);
  AddTiffValueTag(TagList, Stream, Tag, TiffTypeAscii, static_cast<std::uint32_t>(Bytes.size()), Bytes, Aborting);
}

void AddTiffWideTextTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, const std::wstring& Text,
                        TIEAbortFlag& Aborting) {
  if (Text.empty()) return;
  const std::vector<std::uint8_t> Bytes = Utf16LeBytes(Text);
  AddTiffValueTag(TagList, Stream, Tag, TiffTypeByte, static_cast<std::uint32_t>(Bytes.size()), Bytes, Aborting);
}

void AddTiffRationalTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, std::int32_t Numerator,
                        std::int32_t Denominator, TIEAbortFlag& Aborting) {
  std::vector<std::uint8_t> Bytes;
  AppendUInt32(Bytes, static_cast<std::uint32_t>(Numerator));
  AppendUInt32(Bytes, static_cast<std::uint32_t>(Denominator));
  AddTiffValueTag(TagList, Stream, Tag, TiffTypeRational, 1, Bytes, Aborting);
}

void AddTiffRationalValueTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, long double Value,
                             TIEAbortFlag& Aborting) {
  std::uint32_t Denominator = 0;
  const std::uint32_t Numerator = FloatToTiffUnsignedRational(Value, Denominator);
  std::vector<std::uint8_t> Bytes;
  AppendUInt32(Bytes, Numerator);
  AppendUInt32(Bytes, Denominator);
  AddTiffValueTag(TagList, Stream, Tag, TiffTypeRational, 1, Bytes, Aborting);
}

void AddTiffRationalArrayTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag,
                             const std::vector<long double>& Values, TIEAbortFlag& Aborting) {
  if (Values.empty()) return;
  std::vector<std::uint8_t> Bytes;
  Bytes.reserve(Values.size() * 8);
  for (const long double Value : Values) {
    std::uint32_t Denominator = 0;
    const std::uint32_t Numerator = FloatToTiffUnsignedRational(Value, Denominator);
    AppendUInt32(Bytes, Numerator);
    AppendUInt32(Bytes, Denominator);
  }
  AddTiffValueTag(TagList, Stream, Tag, TiffTypeRational, static_cast<std::uint32_t>(Values.size()), Bytes, Aborting);
}

void AddTiffShortArrayTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag,
                          const std::vector<std::uint16_t>& Values, TIEAbortFlag& Aborting) {
  if (Values.empty()) return;
  std::vector<std::uint8_t> Bytes(Values.size() * 2);
  for (std::size_t I = 0; I < Values.size(); ++I) WriteTiffUInt16(Bytes.data() + I * 2, Values[I]);
  AddTiffValueTag(TagList, Stream, Tag, TiffTypeShort, static_cast<std::uint32_t>(Values.size()), Bytes, Aborting);
}

void AddTiffLongArrayTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag,
                         const std::vector<std::uint32_t>& Values, TIEAbortFlag& Aborting) {
  if (Values.empty()) return;
  std::vector<std::uint8_t> Bytes;
  Bytes.reserve(Values.size() * 4);
  for (const std::uint32_t Value : Values) AppendUInt32(Bytes, Value);
  AddTiffValueTag(TagList, Stream, Tag, TiffTypeLong, static_cast<std::uint32_t>(Values.size()), Bytes, Aborting);
}

void AddTiffDataTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, std::uint16_t Type, std::uint32_t Count,
                    const std::uint8_t* Data, TIEAbortFlag& Aborting) {
  if (Type == 0 || !IsTiffTypeCode(Type)) throw Exception("Unknown TIFF field type " + std::to_string(Type));
  const std::uint64_t Size = std::uint64_t{Count} * TiffTypeSizes[Type];
  std::uint32_t ValueOffset = 0;
  if (Size <= 4) {
    ValueOffset = PackIntoEntry(Data, static_cast<std::size_t>(Size));
  } else {
    ValueOffset = WriteOutOfEntry(Stream, Data, static_cast<std::size_t>(Size), Aborting);
  }
  TagList.push_back(TTiffTagEntry{Tag, Type, Count, ValueOffset});
}

std::int64_t WriteTiffIfd(TStream& Stream, TTiffTagList& TagList, std::uint32_t NextIfd, TIEAbortFlag& Aborting) {
  if (TagList.size() > std::numeric_limits<std::uint16_t>::max()) {
    Aborting = true;
    return 0;
  }
  std::stable_sort(TagList.begin(), TagList.end(),
                   [](const TTiffTagEntry& A, const TTiffTagEntry& B) { return A.Tag < B.Tag; });
  std::vector<std::uint8_t> Bytes(2 + TagList.size() * TiffTagEntrySize + 4);
  WriteTiffUInt16(Bytes.data(), static_cast<std::uint16_t>(TagList.size()));
  for (std::size_t I = 0; I < TagList.size(); ++I) {
    EncodeTiffTagEntry(TagList[I], Bytes.data() + 2 + I * TiffTagEntrySize);
  }
  WriteTiffUInt32(Bytes.data() + Bytes.size() - 4, NextIfd);
  return WriteOutOfEntry(Stream, Bytes.data(), Bytes.size(), Aborting);
}
