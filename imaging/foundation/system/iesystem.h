// File, directory and text helpers that the library calls from many places.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "guid.h"
#include "numtext.h"

bool IsDirectory(const std::string& Path);
// Creates a directory and its missing parents; raises Exception "Cannot Create
// Directory" for an empty path (or a relative name whose parent is empty).
void IEForceDirectories(const std::string& Path);
// Low 32 bits of the file's size; 0xFFFFFFFF when it cannot be opened.
std::uint32_t GetFileSizeByName(const std::string& FileName);

// The extension of the lower-cased name (from the last "." after the last path
// separator), without its "." unless WithDot.
std::string IEExtractFileExtLower(const std::string& Name, bool WithDot);
std::string IEGetFileExt(const std::string& Name, bool WithDot);
std::wstring IEGetFileExtW(const std::wstring& Name, bool WithDot);

// 1 for "http://", 2 for "https://", 3 for "ftp://" (any case), else 0.
int GetURLKind(const std::string& Url);
int GetURLKindW(const std::wstring& Url);

bool SameGUID(const TGUID& A, const TGUID& B);
// A zero-terminated copy owned by the caller; nullptr for nullptr.
std::unique_ptr<char[]> IEStrNew(const char* Text);

// Text helpers with the framework's meaning. Positions count from 1.
std::string IETrim(const std::string& S);
std::wstring IETrim(const std::wstring& S);
std::string IEUpperCase(const std::string& S);
std::string IELowerCase(const std::string& S);
std::string IEIntToStr(std::int64_t Value);
std::int32_t IEStrToIntDef(const std::string& S, std::int32_t Default);
std::string IECopy(const std::string& S, int Index, int Count);
std::string IEFloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits);
std::string IEIntToHex(std::int64_t Value, int Digits);
int IEPos(const std::string& SubText, const std::string& Text);
