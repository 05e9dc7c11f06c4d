// What the drawing of one vector object shares between its routines: the
// canvas and bitmap drawn on, the object's corners mapped to the drawn
// pixels, the scales, the pen width, and the bounds of what was drawn. Also
// the fonts that texts, labels, rulers and angles are written with.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "iesaturatingmath.h"
#include "ievectgeometry.h"
#include "ievectshape.h"
#include "types.h"

class TBitmap;
class TIECanvas;
class TImagingVect;

struct TVectDrawing {
  TImagingVect& View;
  TVectShapeRec& Record;
  std::int32_t Handle;
  TIECanvas& Canvas;
  TBitmap& Dest;
  bool DrawingAlpha;
  // On: bitmap coordinates go through the view's zoom and scroll.
  bool Mapping;
  // The supersampling factor, 1 or 2.
  std::int32_t Factor;
  long double ScaleX;
  long double ScaleY;
  // The corners mapped, within VectDrawnLimit.
  std::int32_t X1;
  std::int32_t Y1;
  std::int32_t X2;
  std::int32_t Y2;
  std::int32_t PenWidth;

  // Within VectDrawnLimit.
  std::int32_t MapX(std::int32_t X) const;
  std::int32_t MapY(std::int32_t Y) const;
  // A drawn point back in bitmap coordinates.
  std::int32_t UnmapX(std::int32_t X) const;
  std::int32_t UnmapY(std::int32_t Y) const;
  // The record's DrawnBounds take in the point or the rectangle.
  void Extend(std::int32_t X, std::int32_t Y);
  void Extend(const TRect& Rect);
};

inline constexpr long double VectPi = 3.14159265358979323851L;

// The empty bounds that the first extension replaces.
constexpr TRect EmptyDrawnBounds{2000000000, 2000000000, -2000000000, -2000000000};

// The LOGFONT quality byte of a TextQuality index; other indexes: default.
std::uint8_t FontQualityOf(std::uint8_t TextQuality);

// A font made from an object's font record, selected into a device context
// with a colour and a transparent background while it lives; the context
// gets its former font, colour and background mode back afterwards.
class TVectTextFont {
 public:
  TVectTextFont(HDC DC, const LOGFONTA& Font, TColor Color);
  ~TVectTextFont();
  TVectTextFont(const TVectTextFont&) = delete;
  TVectTextFont& operator=(const TVectTextFont&) = delete;

  // Another escapement, in tenths of a degree.
  void SetEscapement(std::int32_t Tenths);
  SIZE Extent(const std::string& Text) const;
  // Text at X, Y (its reference point by the context's alignment); clipped
  // to Clip unless it is nil.
  void Write(std::int32_t X, std::int32_t Y, const std::string& Text, const RECT* Clip = nullptr) const;

 private:
  HDC FDC;
  LOGFONTA FFont;
  HFONT FHandle;
  HGDIOBJ FPrevious;
  COLORREF FPreviousColor;
  int FPreviousMode;
};

// The record's font with the quality of its TextQuality and a height in
// drawn pixels.
LOGFONTA DrawnFont(const TIELogFontA& Font, std::uint8_t TextQuality, std::int32_t Height);

// The character set of labels, rulers and angles: Greek for a Greek user,
// else the font's own.
std::uint8_t UserCharset(std::uint8_t Charset);

// The measured value as rulers and angles write it.
std::string FormatMeasure(long double Value, std::int32_t Precision, std::int32_t Digits);
// The unit names written after measures.
const char* UnitName(TIEUnits Unit);
