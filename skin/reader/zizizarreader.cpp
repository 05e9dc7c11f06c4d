/*
 * Loads a container from a file or stream into one set of tables and answers lookups by walking
 * them in chain order. Both ways of loading end in LoadFromStream, which replaces the tables only
 * once parsing has succeeded and then calls OnLoad. A missing file clears the tables instead,
 * without that call. The getters test FLoaded first and turn a failed lookup into their fallback
 * value.
 */
#include "zizizarreader.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "exceptions.h"
#include "platform.h"
#include "stream.h"

namespace {

bool SameTextIgnoringCase(std::string_view A, std::string_view B) {
  const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
  return std::ranges::equal(A, B, [&](char X, char Y) { return Lower(X) == Lower(Y); });
}

// The value of the first text name=value of Table whose name (the part
// before its first "=") is Name, when it is a decimal integer.
std::optional<std::int32_t> FindValue(const std::vector<std::string>& Table, const std::string& Name) {
  for (const std::string& Text : Table) {
    const std::size_t Equals = Text.find('=');
    if (!SameTextIgnoringCase(std::string_view(Text).substr(0, Equals), Name)) continue;
    const char* First = Text.data() + Equals + 1;
    const char* Last = Text.data() + Text.size();
    std::int32_t Value = 0;
    const auto [End, Error] = std::from_chars(First, Last, Value);
    // The first entry of the name decides: a bad value ends the search rather than passing on to a
    // later entry. End must reach Last, so "12x" is refused, as is a number beyond 32 bits.
    if (Error != std::errc() || End != Last || First == Last) return std::nullopt;
    return Value;
  }
  return std::nullopt;
}

}  // namespace

TzizIzarReader::TzizIzarReader(const std::wstring& FileName) {
  if (!FileName.empty()) Load(FileName);
}

void TzizIzarReader::Load(const std::wstring& FileName) {
  if (!platform::FileExists(FileName)) {
    FLoaded = false;
    FTables = TSkinTables();
    return;
  }
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyNone);
  LoadFromStream(Stream);
}

void TzizIzarReader::LoadFromStream(TStream& Stream) {
  const std::int64_t Size = Stream.Size() - Stream.Position();
  if (Size > MaxSkinContainerBytes) throw EReadError("The skin container is larger than 64 MiB");
  // A position past the stream's end gives a negative size, taken as no bytes.
  std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(std::max<std::int64_t>(Size, 0)));
  // The limit above, 67108864 bytes, keeps the size within 32 bits.
  Stream.ReadBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  // Read whole before anything changes: a container that fails keeps the
  // skin that was loaded.
  FTables = ReadSkinContainer(std::move(Bytes));
  FLoaded = true;
  if (OnLoad) OnLoad(this);
}

std::optional<std::span<const std::uint8_t>> TzizIzarReader::BitmapBytes(const std::string& Name) const {
  if (!FLoaded) return std::nullopt;
  for (const TSkinBitmapEntry& Entry : FTables.Bitmaps) {
    // The span points into FTables and holds only until the next load replaces or clears them.
    if (SameTextIgnoringCase(Entry.Name, Name)) return std::span(FTables.Bytes).subspan(Entry.Offset, Entry.Size);
  }
  return std::nullopt;
}

std::int32_t TzizIzarReader::GetInteger(const std::string& Name) const {
  if (!FLoaded) return -1;
  return FindValue(FTables.Integers, Name).value_or(-1);
}

bool TzizIzarReader::GetBoolean(const std::string& Name) const {
  if (!FLoaded) return false;
  return (FindValue(FTables.Booleans, Name).value_or(0) & 255) != 0;
}
