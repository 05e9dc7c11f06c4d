/*
 * Splits and edits Windows paths as plain strings. NameStart finds where the last component
 * begins, ExtensionStart uses it to tell a real extension from a dot in a folder name, and
 * ExtractFileExt and ChangeFileExt cut at the place it answers. A "/" is not taken as a separator
 * here.
 */
#include "helppaths.h"

#include <algorithm>

namespace {

// Where the last component of a path starts.
std::size_t NameStart(const std::wstring& Path) {
  const std::size_t Separator = Path.find_last_of(L"\\:");
  return Separator == std::wstring::npos ? 0 : Separator + 1;
}

std::size_t ExtensionStart(const std::wstring& Path) {
  const std::size_t Dot = Path.rfind(L'.');
  // The last dot of "C:\v1.2\help" lies before the name, so that path has no extension.
  return Dot == std::wstring::npos || Dot < NameStart(Path) ? std::wstring::npos : Dot;
}

wchar_t AsciiLower(wchar_t C) { return C >= L'A' && C <= L'Z' ? static_cast<wchar_t>(C - L'A' + L'a') : C; }

}  // namespace

std::wstring AddTrailingBackslash(const std::wstring& Text) {
  return !Text.empty() && Text.back() == L'\\' ? Text : Text + L'\\';
}

std::wstring DirectoryOfFile(const std::wstring& Path) {
  const std::size_t Separator = Path.rfind(L'\\');
  if (Separator == std::wstring::npos) return {};
  if (Path.find(L'.', Separator + 1) == std::wstring::npos) return {};
  std::wstring Directory = Path.substr(0, Separator);
  // "C:" alone would mean the drive's current folder, so "C:\a.txt" gives "C:\".
  if (!Directory.empty() && Directory.back() == L':') Directory += L'\\';
  return Directory;
}

std::wstring ExtractFilePath(const std::wstring& Path) { return Path.substr(0, NameStart(Path)); }

std::wstring ExtractFileExt(const std::wstring& Path) {
  const std::size_t Dot = ExtensionStart(Path);
  return Dot == std::wstring::npos ? std::wstring() : Path.substr(Dot);
}

std::wstring ChangeFileExt(const std::wstring& Path, const std::wstring& Extension) {
  // Without an extension the start is npos, which min turns into the full length, so Extension is
  // appended.
  return Path.substr(0, std::min(ExtensionStart(Path), Path.size())) + Extension;
}

bool SameExtension(const std::wstring& A, const std::wstring& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                    [](wchar_t X, wchar_t Y) { return AsciiLower(X) == AsciiLower(Y); });
}
