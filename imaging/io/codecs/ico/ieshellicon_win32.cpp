// The shell's icon for a file, read back through the icon's bitmaps.
#include <windows.h>
// The shell's declarations need the base ones first.
#include <shellapi.h>

#include <cstdint>
#include <vector>

#include "iebitmap.h"
#include "ieshellicon.h"

namespace {

// The pixels of Source as top-down 32-bit BGRA rows of Width x Height.
bool ReadBitmapBits(HBITMAP Source, std::int32_t Width, std::int32_t Height, std::vector<std::uint32_t>& Pixels) {
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Width;
  // A negative height asks GDI for the top row first, so pixel X, Y sits at Y * Width + X.
  Info.bmiHeader.biHeight = -Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  Pixels.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
  HDC DC = CreateCompatibleDC(nullptr);
  const int Lines = GetDIBits(DC, Source, 0, static_cast<UINT>(Height), Pixels.data(), &Info, DIB_RGB_COLORS);
  DeleteDC(DC);
  // GetDIBits returns the number of rows copied; fewer than asked for counts as failure.
  return Lines == Height;
}

}  // namespace

bool IconToIEBitmap(HICON Icon, TIEBitmap& Bitmap) {
  ICONINFO IconInfo{};
  if (Icon == nullptr || !GetIconInfo(Icon, &IconInfo)) return false;
  bool Done = false;
  BITMAP ColorInfo{};
  // A black-and-white icon has no colour bitmap and ends here with false.
  if (IconInfo.hbmColor != nullptr && GetObjectW(IconInfo.hbmColor, sizeof(ColorInfo), &ColorInfo) != 0) {
    const std::int32_t Width = ColorInfo.bmWidth, Height = ColorInfo.bmHeight;
    std::vector<std::uint32_t> Colors, Mask;
    if (Width > 0 && Height > 0 && ReadBitmapBits(IconInfo.hbmColor, Width, Height, Colors) &&
        ReadBitmapBits(IconInfo.hbmMask, Width, Height, Mask)) {
      bool OwnAlpha = false;
      // Icons without an alpha channel read back with every alpha byte 0. One nonzero byte is
      // enough to use alpha for the whole icon; otherwise the mask decides.
      for (const std::uint32_t Pixel : Colors) OwnAlpha = OwnAlpha || (Pixel >> 24) != 0;
      // Comes only after both reads succeeded, which keeps Bitmap untouched on failure.
      Bitmap.AllocatePixels(Width, Height, ie24RGB);
      TIEBitmap& Alpha = *Bitmap.GetAlphaBitmap();
      for (std::int32_t Y = 0; Y < Height; ++Y) {
        std::uint8_t* AlphaRow = Alpha.GetRow(Y);
        for (std::int32_t X = 0; X < Width; ++X) {
          const std::size_t At =
              static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(X);
          // Blue is the lowest byte: 0x80FF0000 is pure red with alpha 128.
          const std::uint32_t Pixel = Colors[At];
          Bitmap.SetPixelBGR(X, Y,
                             TIEColorBGR{static_cast<std::uint8_t>(Pixel), static_cast<std::uint8_t>(Pixel >> 8),
                                         static_cast<std::uint8_t>(Pixel >> 16)});
          // Set mask bits read back as white and clear ones as black, so the colour bytes tell
          // them apart.
          const bool Masked = (Mask[At] & 0xFFFFFFu) != 0;
          AlphaRow[X] = OwnAlpha ? static_cast<std::uint8_t>(Pixel >> 24) : (Masked ? 0 : 255);
        }
      }
      Alpha.UpdateSolid();
      Done = true;
    }
  }
  // GetIconInfo made these bitmaps for the caller, so they are freed on success and failure alike.
  if (IconInfo.hbmColor != nullptr) DeleteObject(IconInfo.hbmColor);
  if (IconInfo.hbmMask != nullptr) DeleteObject(IconInfo.hbmMask);
  return Done;
}

HICON GetShellFileIconHandle(const std::wstring& FileName) {
  SHFILEINFOW Info{};
  if (SHGetFileInfoW(FileName.c_str(), 0, &Info, sizeof(Info), SHGFI_ICON | SHGFI_LARGEICON) == 0) return nullptr;
  return Info.hIcon;
}

bool LoadShellFileIcon(const std::wstring& FileName, TIEBitmap& Bitmap) {
  HICON Icon = GetShellFileIconHandle(FileName);
  if (Icon == nullptr) return false;
  // The pixels are copied out, so the handle can go whether or not the conversion worked.
  const bool Done = IconToIEBitmap(Icon, Bitmap);
  DestroyIcon(Icon);
  return Done;
}
