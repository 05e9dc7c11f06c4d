// Windows path texts for finding the help file: the folder of a file, a
// trailing separator, and file extensions. Pure text work: nothing here looks
// at the disk.
#pragma once

#include <string>

// Text with a "\" appended, unless it already ends in one.
std::wstring AddTrailingBackslash(const std::wstring& Text);
// The folder of a file path: the text before the last "\" when the last
// component has a "." (a drive's root keeps its "\"); empty when the last
// component has none, since that names a folder, not a file.
std::wstring DirectoryOfFile(const std::wstring& Path);
// The path up to and including its last "\" or ":"; empty without either.
std::wstring ExtractFilePath(const std::wstring& Path);
// The last component's extension with its ".", empty when it has none.
std::wstring ExtractFileExt(const std::wstring& Path);
// Path with its extension replaced by Extension (given with its "."), or
// Extension appended when it has none.
std::wstring ChangeFileExt(const std::wstring& Path, const std::wstring& Extension);
// Whether two extensions are the same, ignoring the case of ASCII letters.
bool SameExtension(const std::wstring& A, const std::wstring& B);
