/*
 * Holds the ordered list of file formats and answers lookups by file type or by extension. A
 * lookup scans one published snapshot of the shared table, while a change edits a copy under the
 * table's lock, so a scan never sees a half-made change. Rows are shared constant objects:
 * altering one means putting a new object in its place. An absent list is distinct from an empty
 * one, yet lookups find nothing in either. Where two rows share a file type or an extension, the
 * earlier one wins.
 */
#include "formatregistry.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "formattable.h"
#include "iosettings.h"

// What counts is that the address is not null. A call would leave the bitmap, the parameters and
// the abort flag as they were, which looks like success.
void InternalReadHookStub(TStream& /*Stream*/, TIEBitmap& /*Bitmap*/, TIOParamsVals& /*Params*/,
                          TCodecProgress& /*Progress*/, bool /*ParamsOnly*/) {}

void InternalWriteHookStub(TStream& /*Stream*/, TIEBitmap& /*Bitmap*/, TIOParamsVals& /*Params*/,
                           TCodecProgress& /*Progress*/) {}

// Content detection calls the try hook of built-in rows too; false lets it go on to the rows after
// them.
bool InternalTryHookStub(TStream& /*Stream*/, std::int32_t /*FileType*/) { return false; }

namespace {

struct TBuiltInFormat {
  std::int32_t FileType;
  std::wstring_view Description;
  std::wstring_view Extensions;
  TIOParamsPages DialogPages;
  bool Readable;
  bool Writable;
};

// In lookup order.
constexpr std::array<TBuiltInFormat, 24> BuiltInFormats = {{
    {ioTIFF, L"TIFF Bitmap", L"TIF;TIFF;FAX;G3N;G3F;XIF", ppTIFF, true, true},
    {ioGIF, L"CompuServe Bitmap", L"GIF", ppGIF, true, true},
    {ioJPEG, L"JPEG Bitmap", L"JPG;JPEG;JPE;JIF", ppJPEG, true, true},
    {ioPCX, L"PaintBrush", L"PCX", ppPCX, true, true},
    {ioBMP, L"Windows Bitmap", L"BMP;DIB;RLE", ppBMP, true, true},
    {ioICO, L"Windows Icon", L"ICO", 0, true, true},
    {ioCUR, L"Windows Cursor", L"CUR", 0, true, false},
    {ioPNG, L"Portable Network Graphics", L"PNG", ppPNG, true, true},
    {ioDICOM, L"DICOM Bitmap", L"DCM;DIC;DICOM", 0, true, false},
    {ioWMF, L"Windows Metafile", L"WMF", 0, true, false},
    {ioEMF, L"Enhanced Windows Metafile", L"EMF", 0, true, false},
    {ioTGA, L"Targa Bitmap", L"TGA;TARGA;VDA;ICB;VST;PIX", ppTGA, true, true},
    {ioPXM, L"Portable Pixmap, GrayMap, BitMap", L"PXM;PPM;PGM;PBM", 0, true, true},
    {ioWBMP, L"Wireless Bitmap", L"WBMP", 0, true, true},
    {ioJP2, L"JPEG2000", L"JP2", ppJ2000, true, true},
    {ioJ2K, L"JPEG2000 Code Stream", L"J2K;JPC;J2C", ppJ2000, true, true},
    {ioPS, L"PostScript Level 2", L"PS;EPS", 0, false, true},
    {ioPDF, L"Adobe PDF", L"PDF", 0, false, true},
    {ioDCX, L"Multipage PCX", L"DCX", 0, true, true},
    {ioRAW, L"Camera RAW", L"CRW;CR2;NEF;RAW;PEF;RAF;X3F;BAY;ORF;SRF;MRW;DCR;SR2", 0, true, false},
    {ioPSD, L"Photoshop PSD", L"PSD", 0, true, true},
    {ioIEV, L"Vectorial objects", L"IEV", 0, true, true},
    {ioLYR, L"Layers", L"LYR", 0, true, true},
    {ioALL, L"Layers and objects", L"ALL", 0, true, true},
}};

// Changes A to Z only, whatever the locale: "TIF" becomes "tif", and accented letters stay as they
// are.
std::wstring LowerAscii(std::wstring_view Text) {
  std::wstring Lower(Text);
  for (wchar_t& C : Lower) {
    if (C >= L'A' && C <= L'Z') C = static_cast<wchar_t>(C + (L'a' - L'A'));
  }
  return Lower;
}

// The elements of an extension list, in order, empty ones included.
std::vector<std::wstring_view> SplitExtensions(std::wstring_view List) {
  // The items are views into the caller's text and must not outlive it. "A;;B" gives three items,
  // the middle one empty, and an empty list gives one empty item.
  std::vector<std::wstring_view> Items;
  for (;;) {
    const std::size_t Separator = List.find(L';');
    Items.push_back(List.substr(0, Separator));
    // Must come before the prefix is removed: npos + 1 wraps to 0, so the last item would be found
    // again forever.
    if (Separator == std::wstring_view::npos) return Items;
    List.remove_prefix(Separator + 1);
  }
}

// The first row that Matches, in lookup order.
TIEFormatRow FindRow(const std::function<bool(const TIEFileFormatInfo& Row)>& Matches) {
  // Held in a local so that the rows stay alive during the scan, even if another thread publishes
  // a new table.
  const std::shared_ptr<const TIEFormatTable> Table = FormatTableSnapshot();
  if (!Table->Rows) return nullptr;
  const auto Found =
      std::find_if(Table->Rows->begin(), Table->Rows->end(), [&](const TIEFormatRow& Row) { return Matches(*Row); });
  return Found != Table->Rows->end() ? *Found : nullptr;
}

// The GIF row's markers as the library-wide GIF coders allow them.
void FollowGifCoders(TIEFileFormatInfo& Gif) {
  Gif.ReadHook = IEGifLzwDecoder != nullptr ? InternalReadHookStub : nullptr;
  Gif.WriteHook = IEGifLzwEncoder != nullptr ? InternalWriteHookStub : nullptr;
}

// The place of the first row of FileType in Rows, their end when none.
TIEFormatRows::iterator FirstOfType(TIEFormatRows& Rows, std::int32_t FileType) {
  return std::find_if(Rows.begin(), Rows.end(),
                      [FileType](const TIEFormatRow& Row) { return Row->FileType == FileType; });
}

}  // namespace

// The list is completed privately and published in one change. It replaces the whole previous
// list, including rows that plug-ins had added.
void BuildFormatRegistry() {
  TIEFormatRows Rows;
  for (const TBuiltInFormat& Format : BuiltInFormats) {
    auto Row = std::make_shared<TIEFileFormatInfo>();
    Row->FileType = Format.FileType;
    Row->Description = Format.Description;
    Row->Extensions = Format.Extensions;
    Row->Internal = true;
    Row->DialogPages = Format.DialogPages;
    Row->ReadHook = Format.Readable ? InternalReadHookStub : nullptr;
    Row->WriteHook = Format.Writable ? InternalWriteHookStub : nullptr;
    Row->TryHook = InternalTryHookStub;
    // Has to follow the two hook assignments above, because it overrides what the table's flags
    // gave the GIF row.
    if (Row->FileType == ioGIF) FollowGifCoders(*Row);
    Rows.push_back(std::move(Row));
  }
  ReplaceFormatRegistry(std::move(Rows));
}

void FreeFormatRegistry() { ReplaceFormatRegistry(std::nullopt); }

std::optional<TIEFormatRows> FormatRegistryRows() { return FormatTableSnapshot()->Rows; }

void ReplaceFormatRegistry(std::optional<TIEFormatRows> Rows) {
  // The change runs before this call returns, so capturing by reference is enough. The codecs in
  // the same table are kept.
  ChangeFormatTable([&Rows](TIEFormatTable& Table) { Table.Rows = std::move(Rows); });
}

TIEFormatRow FindFormatInfo(std::int32_t FileType) {
  return FindRow([FileType](const TIEFileFormatInfo& Row) { return Row.FileType == FileType; });
}

TIEFormatRow FindFormatInfoByExtension(const std::wstring& Extension) {
  std::wstring Wanted = LowerAscii(Extension);
  if (!Wanted.empty() && Wanted.front() == L'.') Wanted.erase(0, 1);
  // Without this test, "" or "." would match a row whose list has an empty item.
  if (Wanted.empty()) return nullptr;
  return FindRow([&Wanted](const TIEFileFormatInfo& Row) {
    const std::vector<std::wstring_view> Items = SplitExtensions(Row.Extensions);
    return std::any_of(Items.begin(), Items.end(),
                       [&Wanted](std::wstring_view Item) { return LowerAscii(Item) == Wanted; });
  });
}

std::int32_t FileTypeOfExtension(const std::wstring& Extension) {
  const TIEFormatRow Row = FindFormatInfoByExtension(Extension);
  return Row != nullptr ? Row->FileType : ioUnknown;
}

std::wstring GetFormatExtension(std::int32_t FileType, std::int32_t Index) {
  const TIEFormatRow Row = FindFormatInfo(FileType);
  // A negative index must be refused before the cast below, which would turn it into a huge
  // unsigned value.
  if (Row == nullptr || Index < 0) return {};
  const std::vector<std::wstring_view> Items = SplitExtensions(Row->Extensions);
  if (static_cast<std::size_t>(Index) >= Items.size()) return {};
  // Returns a copy, since the view points into a row that may be freed once this function lets go
  // of it.
  return std::wstring(Items[static_cast<std::size_t>(Index)]);
}

std::int32_t GetFormatExtensionCount(std::int32_t FileType) {
  const TIEFormatRow Row = FindFormatInfo(FileType);
  if (Row == nullptr) return 0;
  const std::vector<std::wstring_view> Items = SplitExtensions(Row->Extensions);
  // "A;;B" counts as 1, although index 2 still yields "B" from GetFormatExtension; an empty list
  // counts as 0.
  const auto FirstEmpty = std::find_if(Items.begin(), Items.end(), [](std::wstring_view Item) { return Item.empty(); });
  return static_cast<std::int32_t>(FirstEmpty - Items.begin());
}

void RegisterFormatInfo(std::unique_ptr<TIEFileFormatInfo> Row) {
  if (!Row) return;
  TIEFormatRow Shared = std::move(Row);
  ChangeFormatTable([&Shared](TIEFormatTable& Table) {
    // A row registered before the built-in ones starts a list of its own, which
    // BuildFormatRegistry later replaces.
    if (!Table.Rows) Table.Rows.emplace();
    Table.Rows->push_back(Shared);
  });
}

void UnregisterFormat(std::int32_t FileType) {
  ChangeFormatTable([FileType](TIEFormatTable& Table) {
    if (!Table.Rows) return;
    // One row goes per call, so a later row of the same type then becomes the one that lookups
    // find.
    const auto Found = FirstOfType(*Table.Rows, FileType);
    if (Found != Table.Rows->end()) Table.Rows->erase(Found);
  });
}

// The coder pointers are read only when this runs, so it has to be called after either of them
// changes.
void UpdateGifFormatHooks() {
  ChangeFormatTable([](TIEFormatTable& Table) {
    if (!Table.Rows) return;
    const auto Found = FirstOfType(*Table.Rows, ioGIF);
    if (Found == Table.Rows->end()) return;
    // Earlier snapshots share the old row, so a copy is altered and takes its place, keeping the
    // lookup order.
    auto Gif = std::make_shared<TIEFileFormatInfo>(**Found);
    FollowGifCoders(*Gif);
    *Found = std::move(Gif);
  });
}
