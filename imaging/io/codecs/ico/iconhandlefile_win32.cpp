// An icon handle's bitmaps, as the platform gives them back, written as the
// one image of an icon file.
#include <cstdint>
#include <vector>

#include "exceptions.h"
#include "iconhandlefile.h"
#include "iebits.h"
#include "stream.h"

namespace {

// The file's header with its one entry, little-endian as the platform lays
// out its structures.
#pragma pack(push, 1)
struct TIconDirectory {
  std::uint16_t Reserved;
  std::uint16_t Type;
  std::uint16_t Count;
  std::uint8_t Width;
  std::uint8_t Height;
  std::uint8_t ColorCount;
  std::uint8_t EntryReserved;
  std::uint16_t Planes;
  std::uint16_t BitCount;
  std::uint32_t BytesInImage;
  std::uint32_t ImageOffset;
};
#pragma pack(pop)
static_assert(sizeof(TIconDirectory) == 22);

constexpr std::uint16_t IconType = 1;
constexpr RGBQUAD BlackQuad{0, 0, 0, 0};
constexpr RGBQUAD WhiteQuad{255, 255, 255, 0};

// The colour and mask bitmaps of an icon, which GetIconInfo makes for the
// caller to delete.
class TIconBitmaps {
 public:
  explicit TIconBitmaps(HICON Icon) {
    if (Icon == nullptr || !GetIconInfo(Icon, &FInfo)) throw Exception("Invalid icon handle");
  }
  ~TIconBitmaps() {
    if (FInfo.hbmColor != nullptr) DeleteObject(FInfo.hbmColor);
    if (FInfo.hbmMask != nullptr) DeleteObject(FInfo.hbmMask);
  }
  TIconBitmaps(const TIconBitmaps&) = delete;
  TIconBitmaps& operator=(const TIconBitmaps&) = delete;

  // Nil for a monochrome icon, whose mask bitmap holds its image too.
  HBITMAP Color() const { return FInfo.hbmColor; }
  HBITMAP Mask() const { return FInfo.hbmMask; }

 private:
  ICONINFO FInfo{};
};

SIZE BitmapSize(HBITMAP Bitmap) {
  BITMAP Info{};
  if (GetObjectW(Bitmap, sizeof Info, &Info) == 0 || Info.bmWidth <= 0 || Info.bmHeight <= 0) {
    throw Exception("Invalid icon handle");
  }
  return SIZE{Info.bmWidth, Info.bmHeight};
}

std::size_t RowsLength(SIZE Size, std::uint16_t BitCount) {
  return static_cast<std::size_t>(CalcRowLength(Size.cx, BitCount, 32)) * static_cast<std::size_t>(Size.cy);
}

// The pixels of Bitmap at BitCount bits a pixel, in the rows of an icon
// file: the bottom row first, each padded to 4 bytes.
std::vector<std::uint8_t> DibRows(HBITMAP Bitmap, SIZE Size, std::uint16_t BitCount) {
  // Room for the two colours that GetDIBits describes a 1-bit bitmap with.
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[2];
  } Info{};
  Info.Header.biSize = sizeof(BITMAPINFOHEADER);
  Info.Header.biWidth = Size.cx;
  Info.Header.biHeight = Size.cy;
  Info.Header.biPlanes = 1;
  Info.Header.biBitCount = BitCount;
  Info.Header.biCompression = BI_RGB;
  std::vector<std::uint8_t> Rows(RowsLength(Size, BitCount));
  const HDC DC = CreateCompatibleDC(nullptr);
  const int Lines = GetDIBits(DC, Bitmap, 0, static_cast<UINT>(Size.cy), Rows.data(),
                              reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS);
  DeleteDC(DC);
  if (Lines != Size.cy) throw Exception("Cannot read the icon's bitmaps");
  return Rows;
}

}  // namespace

void SaveIconToStream(TStream& Stream, HICON Icon) {
  const TIconBitmaps Bitmaps(Icon);
  const bool Monochrome = Bitmaps.Color() == nullptr;
  const std::uint16_t BitCount = Monochrome ? 1 : 32;
  std::vector<RGBQUAD> Palette;
  // The image's rows followed by the mask's.
  std::vector<std::uint8_t> Rows;
  SIZE Size{};
  if (Monochrome) {
    // The mask bitmap holds the mask over the image, twice the icon's
    // height: bottom row first, the image's rows come first, as in the file.
    const SIZE Both = BitmapSize(Bitmaps.Mask());
    Size = SIZE{Both.cx, Both.cy / 2};
    if (Size.cy == 0) throw Exception("Invalid icon handle");
    Rows = DibRows(Bitmaps.Mask(), SIZE{Size.cx, Size.cy * 2}, 1);
    Palette = {BlackQuad, WhiteQuad};
  } else {
    Size = BitmapSize(Bitmaps.Color());
    Rows = DibRows(Bitmaps.Color(), Size, 32);
    const std::vector<std::uint8_t> Mask = DibRows(Bitmaps.Mask(), Size, 1);
    Rows.insert(Rows.end(), Mask.begin(), Mask.end());
  }

  BITMAPINFOHEADER Header{};
  Header.biSize = sizeof Header;
  Header.biWidth = Size.cx;
  Header.biHeight = Size.cy * 2;
  Header.biPlanes = 1;
  Header.biBitCount = BitCount;
  Header.biCompression = BI_RGB;
  Header.biSizeImage = static_cast<DWORD>(RowsLength(Size, BitCount));
  const std::size_t PaletteLength = Palette.size() * sizeof(RGBQUAD);
  TIconDirectory Directory{};
  Directory.Type = IconType;
  Directory.Count = 1;
  // A side of 256 is written as 0, as the format says.
  Directory.Width = static_cast<std::uint8_t>(Size.cx);
  Directory.Height = static_cast<std::uint8_t>(Size.cy);
  Directory.ColorCount = static_cast<std::uint8_t>(Palette.size());
  Directory.Planes = 1;
  Directory.BitCount = BitCount;
  Directory.BytesInImage = static_cast<std::uint32_t>(sizeof Header + PaletteLength + Rows.size());
  Directory.ImageOffset = sizeof Directory;

  Stream.WriteBuffer(&Directory, sizeof Directory);
  Stream.WriteBuffer(&Header, sizeof Header);
  if (!Palette.empty()) Stream.WriteBuffer(Palette.data(), static_cast<std::int32_t>(PaletteLength));
  Stream.WriteBuffer(Rows.data(), static_cast<std::int32_t>(Rows.size()));
}

bool TrySaveIconToStream(TStream& Stream, HICON Icon) {
  try {
    SaveIconToStream(Stream, Icon);
    return true;
  } catch (...) {
    return false;
  }
}
