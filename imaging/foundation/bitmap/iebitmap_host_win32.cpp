// TIEBitmap pixels held by a framework bitmap (ieTBitmap storage), and the
// colour-table helpers between framework bitmaps and TIEBitmap.
#include <windows.h>

#include <algorithm>

#include "exceptions.h"
#include "graphics.h"
#include "iebitmap.h"
#include "iebitmaphost.h"
#include "iememory.h"

namespace {

// The framework format that holds a pixel format, pfCustom when none does.
TPixelFormat HostFormatOf(TIEBitmapPixelFormat Format) {
  // ieGray16 shares pf8bit because AllocateHost turns such a bitmap into ie8g; AdoptHostFormat
  // does not want that and passes ieNoFormat instead, which ends in pfCustom.
  switch (Format) {
    case ie1g: return pf1bit;
    case ie8p:
    case ie8g:
    case ieGray16: return pf8bit;
    case ie24RGB: return pf24bit;
    case ieRGB32: return pf32bit;
    default: return pfCustom;
  }
}

}  // namespace

// The ramp is also a marker: ie8g and ie8p both live in a pf8bit host, and SyncFromTBitmap tells
// them apart by asking HasGrayPalette.
void SetGrayPalette(TBitmap& Bitmap) {
  RGBQUAD Ramp[256];
  for (int I = 0; I < 256; ++I) {
    const BYTE V = static_cast<BYTE>(I);
    Ramp[I] = RGBQUAD{V, V, V, 0};
  }
  Bitmap.SetDIBColorTable(0, 256, Ramp);
}

bool HasGrayPalette(const TBitmap& Bitmap) {
  RGBQUAD Table[256];
  // Entries past Count are uninitialised, so only Count of them are compared; a table of 16
  // entries running from 0 to 15 passes.
  const std::int32_t Count = Bitmap.GetDIBColorTable(0, 256, Table);
  for (std::int32_t I = 0; I < Count; ++I) {
    if (Table[I].rgbRed != I || Table[I].rgbGreen != I || Table[I].rgbBlue != I) return false;
  }
  return true;
}

void CopyDIBPaletteToIEBitmap(const TBitmap& Bitmap, TIEBitmap& IEBitmap) {
  if (Bitmap.PixelFormat() != pf8bit || IEBitmap.GetPixelFormat() != ie8p) return;
  RGBQUAD Table[256];
  const std::int32_t Count = Bitmap.GetDIBColorTable(0, 256, Table);
  for (std::int32_t I = 0; I < Count; ++I) {
    // SetPaletteColor drops an index at or past the palette length, so a longer colour table
    // cannot write beyond the palette.
    IEBitmap.SetPaletteColor(I, MakeColorBGR(Table[I].rgbRed, Table[I].rgbGreen, Table[I].rgbBlue));
  }
}

// Width, height and pixel format must be set before the call, because the host is shaped from
// them. Short memory, a format without a twin and a framework exception are all reported as false.
bool TIEBitmap::AllocateHost(std::int64_t Size) {
  if (GetPhysicalMemory(false) < Size) return false;
  try {
    if (FHostBitmap == nullptr) FHostBitmap = new TBitmap;
    TPixelFormat Format = HostFormatOf(FPixelFormat);
    // Formats without a framework twin cannot live in a framework bitmap.
    if (Format == pfCustom) return false;
    // The host has no 16-bit grey, so the bitmap itself becomes ie8g, and the fields derived from
    // the format must be computed again before the host is sized.
    if (FPixelFormat == ieGray16) {
      FPixelFormat = ie8g;
      ComputeDerivedFields();
    }
    // At 1 × 1 the format changes have next to nothing to convert; the full size is set once the
    // final format is in place.
    FHostBitmap->SetSize(1, 1);
    FHostBitmap->SetPixelFormat(pfDevice);
    FHostBitmap->SetPixelFormat(Format);
    FHostBitmap->SetSize(FWidth, FHeight);
    // Without the ramp the next SyncFromTBitmap would take this host for ie8p, unless the bitmap
    // serves as alpha.
    if (FPixelFormat == ie8g) SetGrayPalette(*FHostBitmap);
    BuildHostRowTable();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Works the other way round from AllocateHost: the host is shaped first, and SyncFromTBitmap then
// derives size, format and row table from what the host really holds.
bool TIEBitmap::AdoptHostFormat(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat Format,
                                std::int32_t RowAlignment) {
  try {
    if (FHostBitmap == nullptr) FHostBitmap = new TBitmap;
    FHostBitmap->SetSize(1, 1);
    // For ieGray16 and formats without a twin the host keeps the format it has, and the
    // synchronisation decides the resulting pixel format.
    const TPixelFormat HostFormat = HostFormatOf(Format == ieGray16 ? ieNoFormat : Format);
    if (HostFormat != pfCustom) FHostBitmap->SetPixelFormat(HostFormat);
    FHostBitmap->SetSize(Width, Height);
    if (Format == ie8g) SetGrayPalette(*FHostBitmap);
  } catch (const Exception&) {
    return false;
  }
  FRowAlignment = RowAlignment;
  FWidth = -1;  // makes the next synchronisation take everything from the host
  // Has an effect only while the location is ieTBitmap; otherwise it returns at once and the width
  // stays −1.
  SyncFromTBitmap();
  return !IsVoid();
}

void TIEBitmap::ReleaseHost() {
  // A wrapped host belongs to whoever passed it to WrapTBitmap, so it is only forgotten here.
  if (!FWrapsHostBitmap) delete FHostBitmap;
  FHostBitmap = nullptr;
}

std::uint8_t* TIEBitmap::HostRow(std::int32_t Row) const {
  // An empty table makes every row out of range, so a bitmap without a host yields nullptr.
  if (Row < 0 || static_cast<std::size_t>(Row) >= FHostRowTable.size()) return nullptr;
  return FHostRowTable[static_cast<std::size_t>(Row)];
}

void TIEBitmap::ResizeHost(std::int32_t NewWidth, std::int32_t NewHeight) {
  try {
    if (FHostBitmap == nullptr) FHostBitmap = new TBitmap;
    FHostBitmap->SetSize(NewWidth, NewHeight);
  } catch (const Exception&) {
    // The host keeps its size; the fields follow it below.
  }
  // The size is read back from the host rather than taken from the arguments, so fields and pixels
  // agree even when SetSize has thrown.
  if (FHostBitmap != nullptr) {
    FWidth = FHostBitmap->Width();
    FHeight = FHostBitmap->Height();
  }
  // The derived fields need the new size, and the row table must be rebuilt because resizing can
  // move the pixel memory.
  ComputeDerivedFields();
  BuildHostRowTable();
}

// The host can be changed from outside, through its canvas or by the owner of a wrapped bitmap.
// This brings the cached fields, the row addresses and the palette back in line with it, in that
// order.
void TIEBitmap::SyncFromTBitmap() const {
  if (FLocation != ieTBitmap || FHostBitmap == nullptr) return;
  TIEBitmapPixelFormat Format;
  switch (FHostBitmap->PixelFormat()) {
    case pf1bit: Format = ie1g; break;
    case pf8bit: Format = FServesAsAlpha || HasGrayPalette(*FHostBitmap) ? ie8g : ie8p; break;
    case pf32bit: Format = ieRGB32; break;
    default: Format = ie24RGB; break;
  }
  if (FHostBitmap->Width() != FWidth || FHostBitmap->Height() != FHeight || Format != FPixelFormat) {
    FWidth = FHostBitmap->Width();
    FHeight = FHostBitmap->Height();
    FPixelFormat = Format;
    ComputeDerivedFields();
    // The new palette starts zeroed and is filled from the host's colour table at the end; if the
    // allocation fails, the length of 0 skips that step.
    if (FPixelFormat == ie8p && !FPalette) {
      FPalette.reset(new (std::nothrow) TIEColorBGR[256]());
      FPaletteLength = FPalette ? 256 : 0;
    } else if (FPixelFormat != ie8p) {
      FPalette.reset();
      FPaletteLength = 0;
    }
    // Alpha is addressed with this bitmap's coordinates, so its size must follow.
    if (FAlphaBitmap && (FAlphaBitmap->FWidth != FWidth || FAlphaBitmap->FHeight != FHeight)) {
      FAlphaBitmap->AllocatePixels(FWidth, FHeight, ie8g);
    }
    BuildHostRowTable();
  }
  // Pixel memory can move while size and format stay the same; comparing the first row's address
  // reveals this without asking for every row.
  if (FHeight > 0 && !FHostRowTable.empty() &&
      FHostRowTable[0] != static_cast<std::uint8_t*>(FHostBitmap->ScanLine(0))) {
    BuildHostRowTable();
  }
  // Colours are read again on each synchronisation, since the host's table can change with nothing
  // else changing.
  if (FPixelFormat == ie8p && FPaletteLength > 0 && FHostBitmap->PixelFormat() == pf8bit) {
    RGBQUAD Table[256];
    const std::int32_t Count = FHostBitmap->GetDIBColorTable(0, std::min(FPaletteLength, 256), Table);
    for (std::int32_t I = 0; I < Count; ++I) {
      FPalette[static_cast<std::size_t>(I)] = MakeColorBGR(Table[I].rgbRed, Table[I].rgbGreen, Table[I].rgbBlue);
    }
  }
}

// Caches one ScanLine address per row for HostRow. The addresses hold only until the host
// reallocates, so each change of its size or format has to be followed by a rebuild.
void TIEBitmap::BuildHostRowTable() const {
  FreeHostRowTable();
  if (FHostBitmap == nullptr) return;
  const std::int32_t Height = FHostBitmap->Height();
  FHostRowTable.resize(static_cast<std::size_t>(Height > 0 ? Height : 0));
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    FHostRowTable[static_cast<std::size_t>(Row)] = static_cast<std::uint8_t*>(FHostBitmap->ScanLine(Row));
  }
}

void TIEBitmap::FreeHostRowTable() const { FHostRowTable.clear(); }

void TIEBitmap::UpdateTBitmapPalette() {
  // Returns quietly when there is no host or palette, so the palette setters can call it
  // regardless of where the pixels live.
  if (FLocation != ieTBitmap || FPaletteLength < 1 || FHostBitmap == nullptr) return;
  std::vector<RGBQUAD> Table(static_cast<std::size_t>(FPaletteLength));
  for (std::int32_t I = 0; I < FPaletteLength; ++I) {
    const TIEColorBGR& C = FPalette[static_cast<std::size_t>(I)];
    Table[static_cast<std::size_t>(I)] = RGBQUAD{C.b, C.g, C.r, 0};
  }
  FHostBitmap->SetDIBColorTable(0, FPaletteLength, Table.data());
}

TCanvas* TIEBitmap::AsCanvas() {
  if (FLocation != ieTBitmap) SetLocation(ieTBitmap);
  // The pointer can still be null after SetLocation, so callers must check the result.
  return FHostBitmap != nullptr ? &FHostBitmap->Canvas() : nullptr;
}

void TIEBitmap::AssignForeign(TObject* Source) {
  // A null Source or an object of another class is ignored, since the cast then gives null.
  if (auto* Host = dynamic_cast<TBitmap*>(Source)) AssignTBitmap(Host);
}

// Shares the caller's bitmap without copying it. The caller keeps ownership and must keep it alive
// while it is wrapped.
void TIEBitmap::WrapTBitmap(TBitmap* Bitmap, bool FreeFirst) {
  if (FreeFirst) ReleasePixels(true);
  if (Bitmap == nullptr) return;
  // An owned host has to go before its pointer is overwritten, while an earlier wrapped one is
  // left to its owner.
  if (!FWrapsHostBitmap) delete FHostBitmap;
  FWidth = Bitmap->Width();
  FHeight = Bitmap->Height();
  switch (Bitmap->PixelFormat()) {
    case pf1bit: FPixelFormat = ie1g; break;
    case pf24bit: FPixelFormat = ie24RGB; break;
    case pf32bit: FPixelFormat = ieRGB32; break;
    default: break;
  }
  ComputeDerivedFields();
  FLocation = ieTBitmap;
  FWrapsHostBitmap = true;
  FHostBitmap = Bitmap;
  BuildHostRowTable();
}
