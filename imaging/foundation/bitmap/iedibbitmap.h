// A device-independent bitmap section of 1 or 24 bits per pixel, selected into
// a memory device context of its own, so that the platform's drawing functions
// paint into pixels that the library also addresses by row (Windows only).
#pragma once

#include <cstdint>

#include "iebitmap.h"

class TIEDibbitmap : public TIEBaseBitmap {
 public:
  TIEDibbitmap() = default;
  ~TIEDibbitmap() override;

  // False at once for an empty size; otherwise the previous section goes and a
  // new one is made (false when the system refuses).
  bool CreateSection(std::int32_t Width, std::int32_t Height, std::int32_t BitCount);
  void DeleteSection();

  // Rows are bottom-up in the section.
  std::uint8_t* GetRow(std::int32_t Row) override;
  std::int32_t GetBitCount() const override { return FBitCount; }
  std::int32_t GetHeight() const override { return FHeight; }
  std::int32_t GetWidth() const override { return FWidth; }
  TIEBitmapPixelFormat GetPixelFormat() const override;
  std::int32_t GetRowLength() const override { return FRowLength; }
  TIEColorBGR GetPaletteColor(std::int32_t /*Index*/) const override { return TIEColorBGR{}; }
  void SetPaletteColor(std::int32_t /*Index*/, TIEColorBGR /*Color*/) override {}
  std::int32_t GetPaletteCount() const override { return 0; }
  // ie1g and ie24RGB make a section; other formats answer false.
  bool AllocatePixels(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat) override;
  // Only from another TIEDibbitmap.
  void Assign(TObject* Source) override;
  void ClonePaletteInto(TIEBaseBitmap& /*Dest*/) override {}

  // The memory device context (HDC) and the section (HBITMAP); null when none.
  void* DeviceContext() const { return FDeviceContext; }
  void* Section() const { return FSection; }
  std::uint8_t* Bits() const { return FBits; }

 private:
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  std::int32_t FBitCount = 0;
  std::int32_t FRowLength = 0;
  void* FDeviceContext = nullptr;
  void* FSection = nullptr;
  void* FPreviousObject = nullptr;
  std::uint8_t* FBits = nullptr;
};
