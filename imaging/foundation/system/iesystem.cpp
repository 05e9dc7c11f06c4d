/*
 * Answers questions about paths and URLs and does small text jobs, keeping no state between calls.
 * Narrow paths are widened before they reach the platform layer, while the wide variants of the
 * extension and URL queries narrow their text and reuse the narrow code. Extension and URL
 * matching both go through the same lower-casing, which touches only A to Z.
 */
#include "iesystem.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "exceptions.h"
#include "platform.h"

namespace {

bool IsPathDelimiter(char C) { return C == static_cast<char>(platform::PathDelimiter); }

// The path up to and including its last separator; empty when it has none.
std::string ExtractFilePath(const std::string& Path) {
  for (std::size_t I = Path.size(); I > 0; --I) {
    if (IsPathDelimiter(Path[I - 1])) return Path.substr(0, I);
  }
  return {};
}

}  // namespace

bool IsDirectory(const std::string& Path) { return platform::DirectoryExists(platform::AnsiToWide(Path)); }

void IEForceDirectories(const std::string& Path) {
  if (Path.empty()) throw Exception("Cannot Create Directory");
  std::string Dir = Path;
  if (IsPathDelimiter(Dir.back())) Dir.pop_back();
  // Ends the recursion, at the latest at a bare drive: with backslash as delimiter, "C:\a\b"
  // recurses to "C:\a", then to "C:", which returns here; "C:\a" and "C:\a\b" are then created in
  // that order.
  if (Dir.size() <= 2 || IsDirectory(Dir)) return;
  const std::string Parent = ExtractFilePath(Dir);
  if (Parent != Dir) IEForceDirectories(Parent);
  platform::CreateDir(platform::AnsiToWide(Dir));
}

std::uint32_t GetFileSizeByName(const std::string& FileName) {
  return static_cast<std::uint32_t>(platform::FileSizeByName(platform::AnsiToWide(FileName)));
}

std::string IEExtractFileExtLower(const std::string& Name, bool WithDot) {
  // Separators are searched along with the dot, so a dot in a directory name is not taken: "a.b/c"
  // stops at "/" and gives nothing, while "x.tar.GZ" gives "gz".
  const std::size_t Last = Name.find_last_of(".\\/:");
  if (Last == std::string::npos || Name[Last] != '.') return {};
  return IELowerCase(Name.substr(WithDot ? Last : Last + 1));
}

std::string IEGetFileExt(const std::string& Name, bool WithDot) { return IEExtractFileExtLower(Name, WithDot); }

std::wstring IEGetFileExtW(const std::wstring& Name, bool WithDot) {
  return platform::AnsiToWide(IEExtractFileExtLower(platform::WideToAnsi(Name), WithDot));
}

int GetURLKind(const std::string& Url) {
  const std::string Lower = IELowerCase(Url);
  static const char* const Prefixes[] = {"http://", "https://", "ftp://"};
  for (int Kind = 0; Kind < 3; ++Kind) {
    // Searching backwards from position 0 can match only at the start, so a prefix further inside
    // the text does not count.
    if (Lower.rfind(Prefixes[Kind], 0) == 0) return Kind + 1;
  }
  return 0;
}

int GetURLKindW(const std::wstring& Url) { return GetURLKind(platform::WideToAnsi(Url)); }

bool SameGUID(const TGUID& A, const TGUID& B) { return std::memcmp(&A, &B, sizeof(TGUID)) == 0; }

std::unique_ptr<char[]> IEStrNew(const char* Text) {
  if (Text == nullptr) return nullptr;
  const std::size_t Length = std::strlen(Text);
  auto Copy = std::make_unique<char[]>(Length + 1);
  std::memcpy(Copy.get(), Text, Length + 1);
  return Copy;
}

namespace {

// Without the characters up to the blank at either end.
template <typename TText>
TText TrimmedText(const TText& S) {
  // The unsigned cast keeps characters from 0x80 up: as a signed char, 0xE9 would be -23 and be
  // trimmed as a blank.
  const auto Blank = [](auto C) { return static_cast<std::make_unsigned_t<decltype(C)>>(C) <= ' '; };
  std::size_t First = 0, End = S.size();
  while (First < End && Blank(S[First])) ++First;
  while (End > First && Blank(S[End - 1])) --End;
  // For text of blanks alone First has reached End, giving an empty result.
  return S.substr(First, End - First);
}

}  // namespace

std::string IETrim(const std::string& S) { return TrimmedText(S); }

std::wstring IETrim(const std::wstring& S) { return TrimmedText(S); }

std::string IEUpperCase(const std::string& S) {
  std::string R = S;
  std::transform(R.begin(), R.end(), R.begin(),
                 [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; });
  return R;
}

std::string IELowerCase(const std::string& S) {
  std::string R = S;
  std::transform(R.begin(), R.end(), R.begin(),
                 [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; });
  return R;
}

std::string IEIntToStr(std::int64_t Value) { return IntToStr(Value); }

std::int32_t IEStrToIntDef(const std::string& S, std::int32_t Default) { return StrToIntDef(S, Default); }

std::string IECopy(const std::string& S, int Index, int Count) {
  // Raising Index leaves Count as it is: IECopy("abcd", -1, 2) gives "ab".
  if (Index < 1) Index = 1;
  // Must precede the casts, since a negative Count would turn into a huge length.
  if (Count <= 0 || static_cast<std::size_t>(Index) > S.size()) return {};
  return S.substr(static_cast<std::size_t>(Index) - 1, static_cast<std::size_t>(Count));
}

std::string IEFloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits) {
  return FloatToStrF(Value, Format, Precision, Digits);
}

std::string IEIntToHex(std::int64_t Value, int Digits) { return IntToHex(Value, Digits); }

int IEPos(const std::string& SubText, const std::string& Text) {
  // find would report an empty SubText at offset 0, hence position 1.
  if (SubText.empty()) return 0;
  const std::size_t At = Text.find(SubText);
  return At == std::string::npos ? 0 : static_cast<int>(At) + 1;
}
