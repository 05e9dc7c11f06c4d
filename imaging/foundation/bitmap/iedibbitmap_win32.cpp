/*
 * Builds a DIB section, selects it into a memory device context of its own and finds its rows by
 * address. AllocatePixels and Assign both go through CreateSection, which first has DeleteSection
 * release what was there. A creation that fails part way keeps the handles and sizes set so far,
 * and the next DeleteSection or the destructor clears them up.
 */
#include <windows.h>

#include <cstring>

#include "iedibbitmap.h"
#include "ielimits.h"

TIEDibbitmap::~TIEDibbitmap() { DeleteSection(); }

bool TIEDibbitmap::CreateSection(std::int32_t Width, std::int32_t Height, std::int32_t BitCount) {
  if (Width == 0 || Height == 0) return false;
  DeleteSection();
  FWidth = Width;
  FHeight = Height;
  FBitCount = BitCount;
  // The platform pads DIB rows to 4 bytes: 5 pixels of 24 bits fill 15 bytes and occupy 16.
  FRowLength = IERowLengthOrZero(Width, BitCount, 32);
  if (!IEImageSizeAllowed(Width, Height, BitCount, 32)) return false;
  HDC Screen = GetDC(nullptr);
  HDC Context = CreateCompatibleDC(Screen);
  ReleaseDC(nullptr, Screen);
  if (Context == nullptr) return false;
  FDeviceContext = Context;
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[2];
  } Info{};
  Info.Header.biSize = sizeof(BITMAPINFOHEADER);
  Info.Header.biWidth = Width;
  Info.Header.biHeight = Height;
  Info.Header.biPlanes = 1;
  Info.Header.biBitCount = static_cast<WORD>(BitCount);
  Info.Header.biCompression = BI_RGB;
  Info.Header.biSizeImage = static_cast<DWORD>(FRowLength) * static_cast<DWORD>(Height);
  // Entry 0 stays black from the zeroed structure, so in a 1-bit section a set bit is white.
  Info.Colors[1] = RGBQUAD{255, 255, 255, 0};
  void* Bits = nullptr;
  HBITMAP Section = CreateDIBSection(Context, reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (Section == nullptr) return false;
  FSection = Section;
  FBits = static_cast<std::uint8_t*>(Bits);
  FPreviousObject = SelectObject(Context, Section);
  return true;
}

void TIEDibbitmap::DeleteSection() {
  // GDI does not delete a bitmap that is still selected into a context, so the context gets its
  // first object back before the section goes.
  if (FDeviceContext != nullptr && FPreviousObject != nullptr) {
    SelectObject(static_cast<HDC>(FDeviceContext), static_cast<HGDIOBJ>(FPreviousObject));
  }
  if (FSection != nullptr) DeleteObject(static_cast<HGDIOBJ>(FSection));
  if (FDeviceContext != nullptr) DeleteDC(static_cast<HDC>(FDeviceContext));
  FSection = nullptr;
  FDeviceContext = nullptr;
  FPreviousObject = nullptr;
  FBits = nullptr;
  FWidth = 0;
  FHeight = 0;
  FBitCount = 0;
}

std::uint8_t* TIEDibbitmap::GetRow(std::int32_t Row) {
  // A failed CreateSection keeps its size but has no pixels.
  if (FBits == nullptr) return nullptr;
  // The last row lies first in memory: with 3 rows of 16 bytes, row 0 starts at byte 32.
  return FBits + static_cast<std::ptrdiff_t>(FRowLength) * (FHeight - 1 - Row);
}

TIEBitmapPixelFormat TIEDibbitmap::GetPixelFormat() const {
  if (FBitCount == 1) return ie1g;
  if (FBitCount == 24) return ie24RGB;
  return ieNoFormat;
}

bool TIEDibbitmap::AllocatePixels(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat) {
  if (PixelFormat == ie1g) return CreateSection(Width, Height, 1);
  if (PixelFormat == ie24RGB) return CreateSection(Width, Height, 24);
  return false;
}

void TIEDibbitmap::Assign(TObject* Source) {
  auto* Other = dynamic_cast<TIEDibbitmap*>(Source);
  if (Other == nullptr || Other == this || Other->FBits == nullptr) return;
  if (CreateSection(Other->FWidth, Other->FHeight, Other->FBitCount)) {
    // Size and depth match, so the row lengths do too and one copy takes the pixels with their
    // padding.
    std::memcpy(FBits, Other->FBits, static_cast<std::size_t>(FRowLength) * static_cast<std::size_t>(FHeight));
  }
}
