/*
 * Checks the registry of image file formats: which rows it starts with and in what order, how a
 * row is found by type or extension, and what happens when rows are added, removed or updated.
 * Each test opens a TFormatRegistryScope, which builds a fresh registry and puts the saved one
 * back at the end, so changes to this shared state do not reach later tests. The GIF row also
 * depends on two library-wide coder pointers: set them before the registry is built, or call
 * UpdateGifFormatHooks afterwards.
 */
#include "formatregistry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "formatregistryscope.h"
#include "iosettings.h"

namespace {

struct TExpectedRow {
  std::int32_t FileType;
  const wchar_t* Description;
  const wchar_t* Extensions;
  TIOParamsPages DialogPages;
  bool Readable;
  bool Writable;
};

// Listed in registry order, which is not numeric: type 28 stands between 8 and 9, and 16 between
// 12 and 13. Rows are compared index by index, so a new built-in format must be entered here at
// its place in the registry.
constexpr std::array<TExpectedRow, 24> ExpectedRows = {{
    {1, L"TIFF Bitmap", L"TIF;TIFF;FAX;G3N;G3F;XIF", 8, true, true},
    {2, L"CompuServe Bitmap", L"GIF", 16, true, true},
    {3, L"JPEG Bitmap", L"JPG;JPEG;JPE;JIF", 4, true, true},
    {4, L"PaintBrush", L"PCX", 64, true, true},
    {5, L"Windows Bitmap", L"BMP;DIB;RLE", 32, true, true},
    {6, L"Windows Icon", L"ICO", 0, true, true},
    {7, L"Windows Cursor", L"CUR", 0, true, false},
    {8, L"Portable Network Graphics", L"PNG", 128, true, true},
    {28, L"DICOM Bitmap", L"DCM;DIC;DICOM", 0, true, false},
    {9, L"Windows Metafile", L"WMF", 0, true, false},
    {10, L"Enhanced Windows Metafile", L"EMF", 0, true, false},
    {11, L"Targa Bitmap", L"TGA;TARGA;VDA;ICB;VST;PIX", 256, true, true},
    {12, L"Portable Pixmap, GrayMap, BitMap", L"PXM;PPM;PGM;PBM", 0, true, true},
    {16, L"Wireless Bitmap", L"WBMP", 0, true, true},
    {13, L"JPEG2000", L"JP2", 512, true, true},
    {14, L"JPEG2000 Code Stream", L"J2K;JPC;J2C", 512, true, true},
    {17, L"PostScript Level 2", L"PS;EPS", 0, false, true},
    {18, L"Adobe PDF", L"PDF", 0, false, true},
    {19, L"Multipage PCX", L"DCX", 0, true, true},
    {20, L"Camera RAW", L"CRW;CR2;NEF;RAW;PEF;RAF;X3F;BAY;ORF;SRF;MRW;DCR;SR2", 0, true, false},
    {24, L"Photoshop PSD", L"PSD", 0, true, true},
    {25, L"Vectorial objects", L"IEV", 0, true, true},
    {26, L"Layers", L"LYR", 0, true, true},
    {27, L"Layers and objects", L"ALL", 0, true, true},
}};

void SomePluginRead(TStream&, TIEBitmap&, TIOParamsVals&, TCodecProgress&, bool) {}

// Sets no write hook and leaves Internal at its default, which the tests expect to be false. The
// caller owns the row until it hands it to RegisterFormatInfo.
std::unique_ptr<TIEFileFormatInfo> PluginRow(std::int32_t FileType, const wchar_t* Extensions) {
  auto Row = std::make_unique<TIEFileFormatInfo>();
  Row->FileType = FileType;
  Row->Description = L"Plug-in format";
  Row->Extensions = Extensions;
  Row->ReadHook = SomePluginRead;
  return Row;
}

// Sets the library-wide GIF coders for one test.
class TGifHooksScope {
 public:
  TGifHooksScope(TGifLzwDecoder Decoder, TGifLzwEncoder Encoder)
      : FDecoder(IEGifLzwDecoder), FEncoder(IEGifLzwEncoder) {
    IEGifLzwDecoder = Decoder;
    IEGifLzwEncoder = Encoder;
  }
  // Restores the pointers but not the GIF row, which keeps the hooks of its last update until
  // UpdateGifFormatHooks runs again.
  ~TGifHooksScope() {
    IEGifLzwDecoder = FDecoder;
    IEGifLzwEncoder = FEncoder;
  }

 private:
  TGifLzwDecoder FDecoder;
  TGifLzwEncoder FEncoder;
};

void SomeGifDecoder(TStream&, std::int32_t, std::int32_t, bool, std::uint8_t*) {}
void SomeGifEncoder(TStream&, std::int32_t, std::int32_t, bool, const std::uint8_t*, std::int32_t) {}

}  // namespace

TEST(FormatRegistry, HoldsTheBuiltInFormatsInLookupOrder) {
  // Must come before Registry, which builds the rows: a coder that is null at that moment would
  // leave the GIF row without the matching hook.
  TGifHooksScope Hooks(SomeGifDecoder, SomeGifEncoder);
  TFormatRegistryScope Registry;
  const TIEFormatRows Rows = FormatRegistryRows().value();
  ASSERT_EQ(Rows.size(), ExpectedRows.size());
  for (std::size_t Index = 0; Index < ExpectedRows.size(); ++Index) {
    const TExpectedRow& Expected = ExpectedRows[Index];
    const TIEFileFormatInfo& Row = *Rows[Index];
    SCOPED_TRACE(Expected.FileType);
    EXPECT_EQ(Row.FileType, Expected.FileType);
    EXPECT_EQ(Row.Description, Expected.Description);
    EXPECT_EQ(Row.Extensions, Expected.Extensions);
    EXPECT_EQ(Row.DialogPages, Expected.DialogPages);
    EXPECT_TRUE(Row.Internal);
    EXPECT_EQ(Row.ReadHook != nullptr, Expected.Readable);
    EXPECT_EQ(Row.WriteHook != nullptr, Expected.Writable);
    // Holds for write-only rows too: PostScript and PDF have no read hook but still carry the try
    // hook.
    EXPECT_EQ(Row.TryHook, InternalTryHookStub);
  }
  // AVI and headerless raw pixels are dispatched without a row.
  EXPECT_EQ(FindFormatInfo(ioAVI), nullptr);
  EXPECT_EQ(FindFormatInfo(ioRawPixels), nullptr);
}

TEST(FormatRegistry, FindsFormatsByExtensionWithOrWithoutDotInAnyCase) {
  TFormatRegistryScope Registry;
  for (const wchar_t* Extension : {L".TIF", L"tif", L".tiff", L"Xif"}) {
    EXPECT_EQ(FindFormatInfoByExtension(Extension), FindFormatInfo(ioTIFF)) << Extension;
  }
  EXPECT_EQ(FileTypeOfExtension(L".jpe"), ioJPEG);
  EXPECT_EQ(FileTypeOfExtension(L"dicom"), ioDICOM);
  EXPECT_EQ(FileTypeOfExtension(L"SR2"), ioRAW);
  // Only one leading dot goes; unknown and empty extensions find nothing.
  for (const wchar_t* Extension : {L"..tif", L"tif.", L"xyz", L"", L"."}) {
    // "..tif" loses one dot and is looked up as ".tif"; "." shrinks to an empty string, which must
    // match nothing.
    EXPECT_EQ(FindFormatInfoByExtension(Extension), nullptr) << Extension;
    EXPECT_EQ(FileTypeOfExtension(Extension), ioUnknown) << Extension;
  }
}

TEST(FormatRegistry, ListsTheExtensionsOfAFormat) {
  TFormatRegistryScope Registry;
  EXPECT_EQ(GetFormatExtensionCount(ioTIFF), 6);
  EXPECT_EQ(GetFormatExtension(ioTIFF, 0), L"TIF");
  EXPECT_EQ(GetFormatExtension(ioTIFF, 5), L"XIF");
  // Six extensions have indexes 0 to 5; 6 and -1 lie just outside and answer an empty string.
  EXPECT_EQ(GetFormatExtension(ioTIFF, 6), L"");
  EXPECT_EQ(GetFormatExtension(ioTIFF, -1), L"");
  EXPECT_EQ(GetFormatExtensionCount(ioRAW), 13);
  EXPECT_EQ(GetFormatExtension(ioRAW, 12), L"SR2");
  EXPECT_EQ(GetFormatExtensionCount(ioAVI), 0);
  EXPECT_EQ(GetFormatExtension(ioAVI, 0), L"");
  // The count stops at the first empty element; the elements after it stay reachable.
  RegisterFormatInfo(PluginRow(100, L"ABC;;DEF"));
  // The elements are "ABC", "" and "DEF" at 0, 1 and 2, so a loop up to the count misses DEF
  // although the lookup by extension finds it.
  EXPECT_EQ(GetFormatExtensionCount(100), 1);
  EXPECT_EQ(GetFormatExtension(100, 1), L"");
  EXPECT_EQ(GetFormatExtension(100, 2), L"DEF");
  EXPECT_EQ(FileTypeOfExtension(L"def"), 100);
}

TEST(FormatRegistry, PluginRowsAreAppendedAndRemovedByType) {
  TFormatRegistryScope Registry;
  RegisterFormatInfo(PluginRow(100, L"ZZA;TIF"));
  RegisterFormatInfo(PluginRow(100, L"ZZB"));
  // A type number need not be unique: both rows of type 100 are kept, 24 + 2 = 26.
  ASSERT_EQ(FormatRegistryRows()->size(), 26u);
  // Lookups follow the registry order: the built-in TIFF row keeps "TIF".
  EXPECT_EQ(FileTypeOfExtension(L"tif"), ioTIFF);
  EXPECT_EQ(FindFormatInfoByExtension(L"zza"), FindFormatInfo(100));
  EXPECT_FALSE(FindFormatInfo(100)->Internal);

  // Takes out just the first row of the type: 26 becomes 25 and the ZZB row is left. The unknown
  // type below changes nothing.
  UnregisterFormat(100);
  ASSERT_EQ(FormatRegistryRows()->size(), 25u);
  EXPECT_EQ(FindFormatInfo(100)->Extensions, L"ZZB");
  UnregisterFormat(12345);
  EXPECT_EQ(FormatRegistryRows()->size(), 25u);
  UnregisterFormat(ioGIF);
  EXPECT_EQ(FindFormatInfo(ioGIF), nullptr);
  EXPECT_EQ(FileTypeOfExtension(L"gif"), ioUnknown);
}

TEST(FormatRegistry, GifRowFollowsTheLibraryWideCoders) {
  TFormatRegistryScope Registry;
  {
    TGifHooksScope Hooks(nullptr, SomeGifEncoder);
    UpdateGifFormatHooks();
    EXPECT_EQ(FindFormatInfo(ioGIF)->ReadHook, nullptr);
    // The hook is the library's stub, not SomeGifEncoder itself: the coder pointer decides just
    // whether the stub is set.
    EXPECT_EQ(FindFormatInfo(ioGIF)->WriteHook, InternalWriteHookStub);
  }
  const TIEFormatRow Earlier = FindFormatInfo(ioGIF);
  {
    TGifHooksScope Hooks(SomeGifDecoder, nullptr);
    UpdateGifFormatHooks();
    EXPECT_EQ(FindFormatInfo(ioGIF)->ReadHook, InternalReadHookStub);
    EXPECT_EQ(FindFormatInfo(ioGIF)->WriteHook, nullptr);
  }
  // The update puts a new row in place, in the same place: a row that a
  // reader holds never changes under it.
  EXPECT_EQ(Earlier->ReadHook, nullptr);
  EXPECT_EQ(FormatRegistryRows()->at(1), FindFormatInfo(ioGIF));
  // Without a GIF row there is nothing to update.
  UnregisterFormat(ioGIF);
  UpdateGifFormatHooks();
  EXPECT_EQ(FindFormatInfo(ioGIF), nullptr);
}

TEST(FormatRegistry, AFoundRowOutlivesItsRemoval) {
  TFormatRegistryScope Registry;
  RegisterFormatInfo(PluginRow(100, L"ZZA"));
  const TIEFormatRow Found = FindFormatInfoByExtension(L"zza");
  ASSERT_NE(Found, nullptr);
  UnregisterFormat(100);
  // With the row removed and the whole registry freed, Found is what keeps the row alive.
  FreeFormatRegistry();
  EXPECT_EQ(FindFormatInfo(100), nullptr);
  EXPECT_EQ(Found->Extensions, L"ZZA");
  EXPECT_EQ(Found->ReadHook, SomePluginRead);
}

TEST(FormatRegistry, LookupsWithoutARegistryFindNothing) {
  TFormatRegistryScope Registry;
  // Leaves no registry at all, which differs from an empty one: lookups must cope with its
  // absence, and a removal must do nothing.
  FreeFormatRegistry();
  EXPECT_EQ(FindFormatInfo(ioJPEG), nullptr);
  EXPECT_EQ(FindFormatInfoByExtension(L"jpg"), nullptr);
  EXPECT_EQ(GetFormatExtension(ioJPEG, 0), L"");
  UnregisterFormat(ioJPEG);
  // A row registered before the registry exists is kept, not lost.
  RegisterFormatInfo(PluginRow(100, L"ZZZ"));
  EXPECT_EQ(FileTypeOfExtension(L"zzz"), 100);
}
