// The selection and transparency plane: 1 or 8 bits per pixel with the
// bounding box of its set pixels. Views fill it from their selection
// polygons, move it and paint it; readers of formats with transparency fill
// it with alpha values; the processing operations copy pixels through it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>

#include "color.h"
#include "object.h"
#include "types.h"

class TBitmap;
class TCanvas;
class TIEBitmap;

// A point with this X separates the polygons of one point list.
constexpr std::int32_t IEPolygonSeparator = 0xFFFFF;
// Polygon points must lie within ±this; a polygon with a point beyond fills nothing.
constexpr std::int32_t IEMaxPolygonCoordinate = 1 << 30;

class TIEMask : public TObject {
 public:
  // X1 of the empty bounding box.
  static constexpr std::int32_t EmptyBox = std::numeric_limits<std::int32_t>::max();

  TIEMask();
  ~TIEMask() override;
  TIEMask(const TIEMask&) = delete;
  TIEMask& operator=(const TIEMask&) = delete;

  // Plane. A zero-filled plane with an empty box and Solid false. Answers
  // false, leaving the mask without a plane, for a depth other than 1 or 8, a
  // size outside the library's image limits, or when memory is short; never raises.
  bool AllocatePlane(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel);
  // Keeps the top-left part and the box (limited to the new size). Answers
  // false and changes nothing when there is no plane or the new size is refused.
  bool ResizePlane(std::int32_t NewWidth, std::int32_t NewHeight);
  void FreePlane();

  // 0 when there is no plane.
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  std::int32_t BitsPerPixel() const { return FBitsPerPixel; }
  // Bytes per row, padded to 4 bytes.
  std::int32_t RowLength() const { return FRowLength; }
  // The plane, Height × RowLength bytes with the rows stored bottom-up; nullptr without a plane.
  std::uint8_t* Bits() { return FBits.get(); }
  const std::uint8_t* Bits() const { return FBits.get(); }
  // Row Y (0 = top); nullptr outside 0 .. Height - 1.
  std::uint8_t* RowPointer(std::int32_t Y);
  const std::uint8_t* RowPointer(std::int32_t Y) const;

  // Every pixel is known to be at its maximum (a set bit, or 255).
  bool Solid() const { return FSolid; }
  void SetSolid(bool Value) { FSolid = Value; }

  // Inclusive bounding box; empty when X1 is EmptyBox (then X2 = Y2 = 0).
  std::int32_t X1() const { return FX1; }
  std::int32_t Y1() const { return FY1; }
  std::int32_t X2() const { return FX2; }
  std::int32_t Y2() const { return FY2; }
  bool IsBlank() const { return FX1 == EmptyBox; }
  // Stores a box kept elsewhere; each bound is limited to the plane. X1 =
  // EmptyBox (or no plane) gives the empty box.
  void SetBoundingBox(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // The smallest box holding every non-zero pixel.
  void UpdateBoundingBox();
  void UpdateSolid();

  // Pixels. Points outside the plane read 0 and ignore writes. A non-zero
  // Value sets a bit of a 1-bit plane and extends the box by the point.
  void WriteValue(std::int32_t X, std::int32_t Y, std::uint8_t Value);
  std::uint8_t ReadValue(std::int32_t X, std::int32_t Y) const;
  bool Covers(std::int32_t X, std::int32_t Y) const { return ReadValue(X, Y) != 0; }
  // Every byte of the plane, padding included; the box is not touched.
  void FillPlane(std::uint8_t Value);
  // FillPlane(0) and the empty box.
  void ClearPlane();
  // Pixels XStart .. XEnd of row Y, limited to the plane; a row above or below
  // the plane stands for the nearest edge row. The box is not touched.
  // Answers the number of pixels written.
  std::int32_t FillSpan(std::uint8_t Value, std::int32_t XStart, std::int32_t XEnd, std::int32_t Y);
  // Even-odd scan-line fill; the right and bottom ends are excluded. A
  // non-zero Value extends the box by the points when some pixel is filled.
  void FillPolygon(std::uint8_t Value, std::span<const TPoint> Points);
  // Each polygon between IEPolygonSeparator points, then UpdateSolid.
  void FillPolygonList(std::uint8_t Value, std::span<const TPoint> Points);
  // Moves the content of the box by DX, DY. With Clip the part that would
  // leave the plane is lost; without it DX and DY are reduced so that the box
  // stays inside, and the caller receives the reduced values.
  void ShiftContent(std::int32_t& DX, std::int32_t& DY, bool Clip);

  // Copies the pixels of Source that the mask selects into Dest, over the box.
  // SourceIsCrop: Source holds just the box; DestIsCrop: Dest receives just
  // the box. A 1-bit mask copies whole pixels of equal formats; an 8-bit mask
  // blends ie24RGB, ie8g and ie8p by the mask value and copies ie1g bits where
  // it is not 0. WithAlpha then sets Dest's alpha channel over the same
  // rectangle from Source's alpha limited by the mask. Every access is kept
  // within the mask, Source and Dest; Dest and Source must be distinct.
  void CopyMaskedPixels(TIEBitmap& Dest, TIEBitmap& Source, bool DestIsCrop, bool SourceIsCrop, bool WithAlpha);

  // Painting of a selection over a view (Windows only). Source rectangles are
  // in plane coordinates, destination rectangles in canvas coordinates.
  // Edge pixels as dots of Color1 and Color2 in runs of four along the
  // diagonals; a change of Phase moves them.
  void PaintMarchingAnts(TCanvas& Canvas, std::int32_t XDst, std::int32_t YDst, std::int32_t DstWidth,
                         std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc, std::int32_t SrcWidth,
                         std::int32_t SrcHeight, std::int32_t Phase, TColor Color1, TColor Color2);
  // Every other unselected pixel of a pf24bit bitmap becomes grey (97, 97, 97);
  // other bitmap formats are left alone.
  void ShadeUnselected(TBitmap& Bitmap, std::int32_t XDst, std::int32_t YDst, std::int32_t DstWidth,
                       std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc, std::int32_t SrcWidth,
                       std::int32_t SrcHeight);
  // Selected pixels of a 1-bit plane invert the canvas; 8-bit planes paint nothing.
  void PaintInverted(TCanvas& Canvas, std::int32_t XDst, std::int32_t YDst, std::int32_t DstWidth,
                     std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc, std::int32_t SrcWidth,
                     std::int32_t SrcHeight);

  // Maps the rectangle XSrc, YSrc, SrcWidth × SrcHeight of Plane (Width ×
  // Height, BitsPerPixel deep, rows padded to 4 bytes and stored bottom-up)
  // onto the zeroed DstWidth × DstHeight plane Dest of the same layout, nearest
  // pixel in 14-bit fixed point, over the part that the box X1 .. X2, Y1 .. Y2
  // covers. Source columns outside the plane read 0; source rows are limited
  // to it. Nothing happens for an empty destination or source.
  static void ScaleMaskRect(std::int32_t BitsPerPixel, std::uint8_t* Dest, std::int32_t DstWidth,
                            std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc, std::int32_t SrcWidth,
                            std::int32_t SrcHeight, const std::uint8_t* Plane, std::int32_t Width, std::int32_t Height,
                            std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // The 14-bit fixed-point step from destination to source pixels; at least 1.
  static std::int64_t ScaleStep(std::int32_t SrcSize, std::int32_t DstSize);

 private:
  struct TFreeDeleter {
    void operator()(std::uint8_t* P) const noexcept { std::free(P); }
  };
  // Zero-filled by calloc, so that the system's fresh pages of a large plane are not touched twice.
  using TPlaneBuffer = std::unique_ptr<std::uint8_t[], TFreeDeleter>;
  // nullptr when Width × Height × BitsPerPixel is refused by the limits or memory is short.
  static TPlaneBuffer AllocateZeroedPlane(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel);

  // Bytes per row of a plane of this width and depth, padded to 4 bytes.
  static std::int32_t PlaneRowLength(std::int32_t Width, std::int32_t BitsPerPixel);
  // Whether Value keeps a full plane full.
  bool IsFullValue(std::uint8_t Value) const { return FBitsPerPixel == 8 ? Value == 255 : Value != 0; }
  void NoteWritten(std::uint8_t Value) {
    if (FSolid && !IsFullValue(Value)) FSolid = false;
  }
  void ClampBoxToPlane();
  void ShiftBits(std::int32_t DX, std::int32_t DY);
  void ShiftBytes(std::int32_t DX, std::int32_t DY);
  // The box scaled for painting, in the cache; its rows are padded to 4 bytes
  // and stored bottom-up. Reallocated only when the size changes; nullptr
  // when there is nothing to paint or no memory for it.
  const std::uint8_t* ScaledPlane(std::int32_t DstWidth, std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc,
                                  std::int32_t SrcWidth, std::int32_t SrcHeight);

  TPlaneBuffer FBits;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  std::int32_t FBitsPerPixel = 0;
  std::int32_t FRowLength = 0;
  std::int32_t FX1 = EmptyBox;
  std::int32_t FY1 = EmptyBox;
  std::int32_t FX2 = 0;
  std::int32_t FY2 = 0;
  bool FSolid = false;
  TPlaneBuffer FScaled;
  std::int32_t FScaledWidth = 0;
  std::int32_t FScaledHeight = 0;
};
