/*
 * Keeps a picture as a platform bitmap that stays selected in a memory context of its own, on
 * which the canvas draws. The image is either a device-independent section, whose bytes FBits
 * points to, or a device bitmap, for which FBits is null. Assigning, resizing and converting
 * follow one path: CreateImage makes a new image, the old pixels are carried over, the fields are
 * updated, and Adopt swaps the new image in. A bitmap with no area has no image but still keeps
 * its size, format and colour table. Code that touches the bytes directly calls GdiFlush first,
 * since drawing may still be queued.
 */
#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics.h"
#include "graphicserrors.h"
#include "screendc.h"

namespace {

// The 15-bit format also fills 16 bits per pixel; its masks in DIBInfo set it apart. Formats not
// listed, pfDevice among them, count as 32.
int BitsPerPixel(TPixelFormat Format) {
  switch (Format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

// Rows are padded to a multiple of four bytes: 10 pixels of 24 bits need 30 bytes and take (240 +
// 31) / 32 * 4 = 32. The sum is done in 64 bits so that a huge width reaches the size check in
// CreateImage without overflowing.
std::int64_t RowBytes(std::int32_t Width, int BitsPerPixel) {
  return (std::int64_t{Width} * BitsPerPixel + 31) / 32 * 4;
}

std::int64_t RowBytes(std::int32_t Width, TPixelFormat Format) { return RowBytes(Width, BitsPerPixel(Format)); }

// Where row Row starts in an image: bottom-up, row 0 is the last in memory.
std::ptrdiff_t RowOffset(std::int32_t Width, std::int32_t Height, TPixelFormat Format, std::int32_t Row) {
  return static_cast<std::ptrdiff_t>(std::int64_t{Height - 1 - Row} * RowBytes(Width, Format));
}

TPixelFormat ScreenPixelFormat() {
  switch (TScreenDC().DeviceCaps(BITSPIXEL)) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 15: return pf15bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

constexpr RGBQUAD Quad(BYTE Red, BYTE Green, BYTE Blue) { return RGBQUAD{Blue, Green, Red, 0}; }

std::vector<RGBQUAD> HalftoneColorTable() {
  const TScreenDC Screen;
  const HPALETTE Halftone = CreateHalftonePalette(Screen.Handle());
  // Zeroed, so that without a halftone palette the table still has its 256 entries, all black.
  PALETTEENTRY Entries[256] = {};
  if (Halftone != nullptr) {
    GetPaletteEntries(Halftone, 0, 256, Entries);
    DeleteObject(Halftone);
  }
  std::vector<RGBQUAD> Table;
  for (const PALETTEENTRY& Entry : Entries) Table.push_back(Quad(Entry.peRed, Entry.peGreen, Entry.peBlue));
  return Table;
}

// The colour table a palette format starts with; empty for the others.
std::vector<RGBQUAD> DefaultColorTable(TPixelFormat Format) {
  switch (Format) {
    // Index 0 is black and 1 white, the order Monochrome tests for.
    case pf1bit: return {Quad(0, 0, 0), Quad(255, 255, 255)};
    case pf4bit:
      // The sixteen colours that every palette of the system holds.
      return {Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
              Quad(0, 0, 128),     Quad(128, 0, 128), Quad(0, 128, 128), Quad(192, 192, 192),
              Quad(128, 128, 128), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
              Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};
    case pf8bit: return HalftoneColorTable();
    default: return {};
  }
}

// A header with room for 256 colours or the three masks of a 16-bit format.
struct TDIBInfo {
  BITMAPINFOHEADER Header;
  RGBQUAD Colors[256];
};

// The height is positive, which means a bottom-up image, as RowOffset assumes. Table must hold no
// more than 256 entries, the room in Colors.
TDIBInfo DIBInfo(std::int32_t Width, std::int32_t Height, TPixelFormat Format, const std::vector<RGBQUAD>& Table) {
  TDIBInfo Info{};
  Info.Header.biSize = sizeof(BITMAPINFOHEADER);
  Info.Header.biWidth = Width;
  Info.Header.biHeight = Height;
  Info.Header.biPlanes = 1;
  Info.Header.biBitCount = static_cast<WORD>(BitsPerPixel(Format));
  Info.Header.biSizeImage = static_cast<DWORD>(RowBytes(Width, Format) * Height);
  if (Format == pf15bit || Format == pf16bit) {
    Info.Header.biCompression = BI_BITFIELDS;
    // With BI_BITFIELDS the red, green and blue masks stand where the colour table would begin.
    // The 15-bit format has five bits for each colour; the 16-bit one gives green a sixth.
    const DWORD Masks[3] = {Format == pf15bit ? 0x7C00u : 0xF800u, Format == pf15bit ? 0x03E0u : 0x07E0u, 0x001Fu};
    std::memcpy(Info.Colors, Masks, sizeof Masks);
  } else {
    Info.Header.biCompression = BI_RGB;
    Info.Header.biClrUsed = static_cast<DWORD>(Table.size());
    std::copy(Table.begin(), Table.end(), Info.Colors);
  }
  return Info;
}

[[noreturn]] void OutOfResources() { throw EOutOfResources("Out of system resources"); }

// A memory context holding one bitmap for the span of a scope.
class TScratchDC {
 public:
  // Image must not be selected in another context, as the platform would refuse it here. The
  // destructor takes it out again, so the scope has to end before Adopt selects the same image
  // into FDC.
  explicit TScratchDC(HBITMAP Image) : FHandle(CreateCompatibleDC(nullptr)) {
    if (FHandle == nullptr) OutOfResources();
    FOriginal = SelectObject(FHandle, Image);
  }
  TScratchDC(const TScratchDC&) = delete;
  TScratchDC& operator=(const TScratchDC&) = delete;
  ~TScratchDC() {
    SelectObject(FHandle, FOriginal);
    DeleteDC(FHandle);
  }
  HDC Handle() const { return FHandle; }

 private:
  HDC FHandle;
  HGDIOBJ FOriginal;
};

// Copies the left Width pixels of each of Height rows between two
// device-independent images of one format, leaving the rest of Dest's rows.
void CopyRows(void* Dest, std::int32_t DestWidth, std::int32_t DestHeight, const void* Source, std::int32_t SourceWidth,
              std::int32_t SourceHeight, TPixelFormat Format, std::int32_t Width, std::int32_t Height) {
  // Ten pixels of a 1-bit image make one whole byte and two more bits; the mask is then 0xC0, and
  // the other six bits of the second byte stay as Dest had them. Rows are counted from the top in
  // both images, so differing heights still line up.
  const std::int64_t Bits = std::int64_t{Width} * BitsPerPixel(Format);
  const std::size_t WholeBytes = static_cast<std::size_t>(Bits / 8);
  const int RestBits = static_cast<int>(Bits % 8);
  const auto RestMask = static_cast<std::uint8_t>(0xFF00u >> RestBits);  // the leading RestBits bits
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    std::uint8_t* To = static_cast<std::uint8_t*>(Dest) + RowOffset(DestWidth, DestHeight, Format, Row);
    const std::uint8_t* From =
        static_cast<const std::uint8_t*>(Source) + RowOffset(SourceWidth, SourceHeight, Format, Row);
    std::memcpy(To, From, WholeBytes);
    if (RestBits != 0)
      To[WholeBytes] = static_cast<std::uint8_t>((From[WholeBytes] & RestMask) | (To[WholeBytes] & ~RestMask));
  }
}

// The part of a table of Size entries that StartIndex and Count reach.
std::int32_t TableSpan(std::int32_t StartIndex, std::int32_t Count, std::size_t Size) {
  // With 16 entries, a start of 10 and a count of 10 yield 6. An empty table yields 0 for any
  // request.
  const auto Entries = static_cast<std::int32_t>(Size);
  if (StartIndex < 0 || Count <= 0 || StartIndex >= Entries) return 0;
  return std::min(Count, Entries - StartIndex);
}

}  // namespace

// Width and Height must be above zero, as the size check divides by Height. Bits receives the
// section's memory, which lives as long as the returned bitmap, or null for a device bitmap.
TBitmap::TOwnedBitmap TBitmap::CreateImage(std::int32_t Width, std::int32_t Height, TPixelFormat Format,
                                           TBitmapHandleType Type, const std::vector<RGBQUAD>& Table, void*& Bits) {
  Bits = nullptr;
  const bool Monochrome = Format == pf1bit;
  // The platform addresses a bitmap's bytes with 32-bit signed numbers.
  const int Depth = Type == bmDDB && !Monochrome ? 32 : BitsPerPixel(Format);
  // Dividing avoids an overflowing product. At 40000 by 20000 pixels of 32 bits a row takes 160000
  // bytes, more than INT32_MAX / 20000 = 107374, so it is refused.
  if (RowBytes(Width, Depth) > INT32_MAX / Height) OutOfResources();
  HBITMAP Image;
  if (Type == bmDDB) {
    // The colour bitmap is made to match the screen, because a new memory context holds a
    // monochrome bitmap and would yield another one.
    Image = Monochrome ? CreateBitmap(Width, Height, 1, 1, nullptr)
                       : CreateCompatibleBitmap(TScreenDC().Handle(), Width, Height);
  } else {
    const TDIBInfo Info = DIBInfo(Width, Height, Format, Table);
    Image = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&Info), DIB_RGB_COLORS, &Bits, nullptr, 0);
  }
  if (Image == nullptr) OutOfResources();
  return TOwnedBitmap(Image);
}

TBitmap::TBitmap() : FDC(CreateCompatibleDC(nullptr)) {
  if (FDC == nullptr) OutOfResources();
  // The context's first bitmap is remembered, to be selected again whenever there is no image or
  // the image has to leave the context.
  FOriginalBitmap = GetCurrentObject(FDC, OBJ_BITMAP);
  try {
    FCanvas = std::make_unique<TCanvas>(FDC);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the context is
    // released here.
    DeleteDC(FDC);
    throw;
  }
}

// The canvas lets go of its tools and the context of the image before either is freed.
TBitmap::~TBitmap() {
  FCanvas.reset();
  // FImage is a member and outlives this body, so it has to be out of the context by now.
  SelectObject(FDC, FOriginalBitmap);
  DeleteDC(FDC);
}

void TBitmap::Assign(const TPersistent* Source) {
  const auto* Bitmap = dynamic_cast<const TBitmap*>(Source);
  if (Bitmap == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (Bitmap == this) return;
  // The copy is built in locals first, so a failure to create it leaves this bitmap as it was.
  TOwnedBitmap Image;
  void* Bits = nullptr;
  if (Bitmap->FImage) {
    Image =
        CreateImage(Bitmap->FWidth, Bitmap->FHeight, Bitmap->FFormat, Bitmap->FHandleType, Bitmap->FColorTable, Bits);
    if (Bitmap->FHandleType == bmDIB) {
      GdiFlush();
      // One block is enough, since equal width, height and format give both images the same row
      // layout.
      std::memcpy(Bits, Bitmap->FBits,
                  static_cast<std::size_t>(RowBytes(Bitmap->FWidth, Bitmap->FFormat) * Bitmap->FHeight));
    } else {
      const TScratchDC Scratch(Image.get());
      BitBlt(Scratch.Handle(), 0, 0, Bitmap->FWidth, Bitmap->FHeight, Bitmap->FDC, 0, 0, SRCCOPY);
    }
  }
  FWidth = Bitmap->FWidth;
  FHeight = Bitmap->FHeight;
  FFormat = Bitmap->FFormat;
  FHandleType = Bitmap->FHandleType;
  FColorTable = Bitmap->FColorTable;
  FPalette.reset();
  Adopt(std::move(Image), Bits);
}

// Keeps the top left part that fits both sizes and fills the rest with the canvas's brush. If
// either side is zero the image is dropped, while the new size is still stored.
void TBitmap::SetSize(std::int32_t NewWidth, std::int32_t NewHeight) {
  if (NewWidth < 0 || NewHeight < 0) throw EInvalidGraphic("Invalid bitmap size");
  if (NewWidth == FWidth && NewHeight == FHeight) return;
  TOwnedBitmap Image;
  void* Bits = nullptr;
  if (NewWidth > 0 && NewHeight > 0) {
    Image = CreateImage(NewWidth, NewHeight, FFormat, FHandleType, FColorTable, Bits);
    const TScratchDC Scratch(Image.get());
    const RECT Whole{0, 0, NewWidth, NewHeight};
    ::FillRect(Scratch.Handle(), &Whole, FCanvas->Brush().Handle());
    if (FImage) {
      const std::int32_t KeptWidth = std::min(FWidth, NewWidth);
      const std::int32_t KeptHeight = std::min(FHeight, NewHeight);
      if (FHandleType == bmDIB) {
        // Byte copies keep palette indexes even where the colour table repeats a colour.
        GdiFlush();
        CopyRows(Bits, NewWidth, NewHeight, FBits, FWidth, FHeight, FFormat, KeptWidth, KeptHeight);
      } else {
        BitBlt(Scratch.Handle(), 0, 0, KeptWidth, KeptHeight, FDC, 0, 0, SRCCOPY);
      }
    }
  }
  FWidth = NewWidth;
  FHeight = NewHeight;
  Adopt(std::move(Image), Bits);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == pfCustom) throw EInvalidGraphic("Invalid pixel format");
  // Asking for pfDevice changes only the kind of handle; any other accepted format makes the
  // bitmap a section.
  if (Value == pfDevice) {
    SetHandleType(bmDDB);
    return;
  }
  if (FHandleType == bmDIB && FFormat == Value) return;
  Convert(Value, bmDIB, ColorTableFor(Value));
}

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == FHandleType) return;
  // A section needs a definite depth, so pfDevice becomes the screen's format. Other formats carry
  // over: a pf8bit bitmap turned into a device bitmap and back is pf8bit again, with the same
  // colour table.
  const TPixelFormat Format = Value == bmDIB && FFormat == pfDevice ? ScreenPixelFormat() : FFormat;
  Convert(Format, Value, ColorTableFor(Format));
}

// A 1-bit section counts only if its table is black then white; with other colours, or the two
// swapped, the answer is false.
bool TBitmap::Monochrome() const {
  if (FFormat != pf1bit) return false;
  if (FHandleType == bmDDB) return true;
  const auto Is = [](const RGBQUAD& Entry, BYTE Level) {
    return Entry.rgbRed == Level && Entry.rgbGreen == Level && Entry.rgbBlue == Level;
  };
  return Is(FColorTable[0], 0) && Is(FColorTable[1], 255);
}

void* TBitmap::ScanLine(std::int32_t Row) {
  if (!FImage || Row < 0 || Row >= FHeight) throw EInvalidGraphic("Scan line index out of range");
  // Only a section has bytes to point to, so a device bitmap is converted for good. The pointer is
  // valid until the image is next replaced, by a resize, conversion or assignment. Since rows are
  // stored bottom-up, the next row down lies at a lower address.
  SetHandleType(bmDIB);
  // Drawing through the canvas may still be queued.
  GdiFlush();
  return static_cast<std::uint8_t*>(FBits) + RowOffset(FWidth, FHeight, FFormat, Row);
}

// Built from the colour table on first use and then kept. The bitmap still owns the handle, which
// goes stale once the table or format changes.
HPALETTE TBitmap::Palette() {
  if (FHandleType != bmDIB || FColorTable.empty()) return nullptr;
  if (!FPalette) {
    // Laid out like LOGPALETTE, which declares just one entry, but with room for 256.
    struct {
      WORD Version;
      WORD Count;
      PALETTEENTRY Entries[256];
    } Logical{0x300, static_cast<WORD>(FColorTable.size()), {}};
    for (std::size_t I = 0; I < FColorTable.size(); ++I) {
      Logical.Entries[I] = PALETTEENTRY{FColorTable[I].rgbRed, FColorTable[I].rgbGreen, FColorTable[I].rgbBlue, 0};
    }
    FPalette.reset(CreatePalette(reinterpret_cast<const LOGPALETTE*>(&Logical)));
    if (!FPalette) OutOfResources();
  }
  return FPalette.get();
}

std::int32_t TBitmap::GetDIBColorTable(std::int32_t StartIndex, std::int32_t Count, RGBQUAD* Entries) const {
  if (FHandleType != bmDIB) return 0;
  const std::int32_t Span = TableSpan(StartIndex, Count, FColorTable.size());
  if (Span > 0) std::copy_n(FColorTable.begin() + StartIndex, Span, Entries);
  return Span;
}

// Pixels keep their indexes, so changing an entry recolours those that use it. Without an image
// the change is only stored, and the next CreateImage takes it up.
std::int32_t TBitmap::SetDIBColorTable(std::int32_t StartIndex, std::int32_t Count, const RGBQUAD* Entries) {
  if (FHandleType != bmDIB) return 0;
  const std::int32_t Span = TableSpan(StartIndex, Count, FColorTable.size());
  if (Span == 0) return 0;
  std::copy_n(Entries, Span, FColorTable.begin() + StartIndex);
  if (FImage) ::SetDIBColorTable(FDC, static_cast<UINT>(StartIndex), static_cast<UINT>(Span), Entries);
  FPalette.reset();
  return Span;
}

void TBitmap::Convert(TPixelFormat NewFormat, TBitmapHandleType NewType, std::vector<RGBQUAD> NewTable) {
  TOwnedBitmap Image;
  void* Bits = nullptr;
  if (FImage) {
    Image = CreateImage(FWidth, FHeight, NewFormat, NewType, NewTable, Bits);
    // Both formats being pf1bit means that only the handle type changes, since callers return
    // early when nothing would. FBits is therefore valid when going to a device bitmap, and Bits
    // when going to a section.
    if (FFormat == pf1bit && NewFormat == pf1bit) {
      // Between a 1-bit section and a monochrome bitmap the bits pass as they
      // are, read and written through a black-and-white table, so that the
      // section's own colour table needs no match on the way.
      TDIBInfo Info = DIBInfo(FWidth, FHeight, pf1bit, DefaultColorTable(pf1bit));
      auto* Header = reinterpret_cast<BITMAPINFO*>(&Info);
      if (NewType == bmDDB) {
        GdiFlush();
        SetDIBits(FDC, Image.get(), 0, static_cast<UINT>(FHeight), FBits, Header, DIB_RGB_COLORS);
      } else {
        // The platform reads a bitmap's bits only while no context holds it.
        SelectObject(FDC, FOriginalBitmap);
        GetDIBits(FDC, FImage.get(), 0, static_cast<UINT>(FHeight), Bits, Header, DIB_RGB_COLORS);
      }
    } else {
      // The platform matches colours during this copy, using the new section's table if it has
      // one.
      const TScratchDC Scratch(Image.get());
      BitBlt(Scratch.Handle(), 0, 0, FWidth, FHeight, FDC, 0, 0, SRCCOPY);
    }
  }
  FFormat = NewFormat;
  FHandleType = NewType;
  FColorTable = std::move(NewTable);
  FPalette.reset();
  Adopt(std::move(Image), Bits);
}

std::vector<RGBQUAD> TBitmap::ColorTableFor(TPixelFormat NewFormat) const {
  if (NewFormat == FFormat) return FColorTable;
  std::vector<RGBQUAD> Table = DefaultColorTable(NewFormat);
  // A smaller table is laid over the start of the new one: from pf4bit to pf8bit the 16 old
  // colours replace the first 16 halftone entries. A larger one does not fit, so from pf8bit to
  // pf4bit the default colours stand.
  if (FColorTable.size() <= Table.size()) std::copy(FColorTable.begin(), FColorTable.end(), Table.begin());
  return Table;
}

// Selecting comes first because it pushes the old image out of FDC, and a bitmap cannot be deleted
// while a context holds it; the move then releases it. An empty Image brings the context's
// original bitmap back.
void TBitmap::Adopt(TOwnedBitmap Image, void* Bits) {
  SelectObject(FDC, Image ? static_cast<HGDIOBJ>(Image.get()) : FOriginalBitmap);
  FImage = std::move(Image);
  FBits = Bits;
}
