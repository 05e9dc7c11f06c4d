// The format registry: one library-wide ordered list of the file formats that
// the I/O component knows, the 24 built-in ones and any that plug-ins add.
// Lookups follow the list order. The I/O start-up builds it and the shut-down
// frees it. It is the row half of the format table (formattable.h) and follows
// its rule: rows are added, replaced or removed under the table's lock, and
// any thread looks them up; a row once registered never changes, and a row
// that a lookup returned stays valid after it has been removed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ioparamspages.h"

class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// File type ids.
constexpr std::int32_t ioUnknown = 0;
constexpr std::int32_t ioTIFF = 1;
constexpr std::int32_t ioGIF = 2;
constexpr std::int32_t ioJPEG = 3;
constexpr std::int32_t ioPCX = 4;
constexpr std::int32_t ioBMP = 5;
constexpr std::int32_t ioICO = 6;
constexpr std::int32_t ioCUR = 7;
constexpr std::int32_t ioPNG = 8;
constexpr std::int32_t ioWMF = 9;
constexpr std::int32_t ioEMF = 10;
constexpr std::int32_t ioTGA = 11;
constexpr std::int32_t ioPXM = 12;
constexpr std::int32_t ioJP2 = 13;
constexpr std::int32_t ioJ2K = 14;
// AVI and headerless raw pixels have no registry row.
constexpr std::int32_t ioAVI = 15;
constexpr std::int32_t ioWBMP = 16;
constexpr std::int32_t ioPS = 17;
constexpr std::int32_t ioPDF = 18;
constexpr std::int32_t ioDCX = 19;
constexpr std::int32_t ioRAW = 20;
constexpr std::int32_t ioRawPixels = 21;
constexpr std::int32_t ioPSD = 24;
constexpr std::int32_t ioIEV = 25;
constexpr std::int32_t ioLYR = 26;
constexpr std::int32_t ioALL = 27;
constexpr std::int32_t ioDICOM = 28;

// The hooks of a row, with the codec calling convention: a reader fills the
// bitmap and the parameters (only the parameters when ParamsOnly) and reports
// failure through the progress record's abort flag; a writer writes the
// bitmap; a try hook tells whether the stream holds its format, with the
// stream position restored.
using TIEReadHook = void (*)(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                             bool ParamsOnly);
using TIEWriteHook = void (*)(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);
using TIETryHook = bool (*)(TStream& Stream, std::int32_t FileType);

// Markers of the built-in rows: they only say that the format can be read
// or written (the I/O component reads and writes built-in formats itself) and
// are never called for it. The try marker answers false.
void InternalReadHookStub(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                          bool ParamsOnly);
void InternalWriteHookStub(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);
bool InternalTryHookStub(TStream& Stream, std::int32_t FileType);

struct TIEFileFormatInfo {
  std::int32_t FileType = ioUnknown;
  // Shown in the open dialog and in file descriptions.
  std::wstring Description;
  // Upper-case extensions without dots, separated by ";".
  std::wstring Extensions;
  // A built-in row: the I/O component dispatches it by file type to its own
  // wrappers; only the hooks of plug-in rows are called.
  bool Internal = false;
  // The save-options page that edits this format's options.
  TIOParamsPages DialogPages = 0;
  // Nil: the format cannot be read (written, tried).
  TIEReadHook ReadHook = nullptr;
  TIEWriteHook WriteHook = nullptr;
  TIETryHook TryHook = nullptr;
};

using TIEFormatRow = std::shared_ptr<const TIEFileFormatInfo>;
using TIEFormatRows = std::vector<TIEFormatRow>;

// Makes the registry with the 24 built-in rows (an existing one is freed first).
void BuildFormatRegistry();
void FreeFormatRegistry();
// The rows in lookup order; none before BuildFormatRegistry and after
// FreeFormatRegistry.
std::optional<TIEFormatRows> FormatRegistryRows();
// Puts Rows in place of the registry (none: no registry).
void ReplaceFormatRegistry(std::optional<TIEFormatRows> Rows);

// The first row of that file type; nil when none.
TIEFormatRow FindFormatInfo(std::int32_t FileType);
// The first row one of whose extensions is Extension, compared without regard
// to letter case and with one leading "." dropped; nil when none (an empty
// extension matches no row).
TIEFormatRow FindFormatInfoByExtension(const std::wstring& Extension);
// The type of FindFormatInfoByExtension, or 0.
std::int32_t FileTypeOfExtension(const std::wstring& Extension);

// The extension at the 0-based Index of the row's list, as registered; empty
// when the row or the index does not exist.
std::wstring GetFormatExtension(std::int32_t FileType, std::int32_t Index);
// The number of extensions of the row, counted up to the first empty one.
std::int32_t GetFormatExtensionCount(std::int32_t FileType);

// Appends a row (making the registry when there is none yet).
void RegisterFormatInfo(std::unique_ptr<TIEFileFormatInfo> Row);
// Removes the first row of that file type; nothing when none.
void UnregisterFormat(std::int32_t FileType);

// The GIF row is readable while the library-wide GIF LZW decoder hook is set
// and writable while the encoder hook is set: a row with the hooks of the
// moment takes its place.
void UpdateGifFormatHooks();
