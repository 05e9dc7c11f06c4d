// The tables of scaled drawing and what the drawing engine hands to the row
// renderer of a source format (TIEBitmap::RenderRows...).
#pragma once

#include <cstdint>
#include <vector>

class TIEBitmap;

// The address of every row of a destination, indexed by row.
using TIEDestRowTable = std::vector<std::uint8_t*>;
// For consecutive destination columns (or rows), the source column (or row).
using TIEScaleTable = std::vector<std::int32_t>;

// The drawn rows Y1 .. Y2 and columns X1 .. X2 lie inside Dest, and every
// table entry inside the source: the renderers do no clipping of their own.
struct TIERenderRowsArgs {
  // The address of each destination row, indexed by row; rows Y1 .. Y2 at least.
  std::uint8_t* const* DestRows;
  // ie24RGB.
  TIEBitmap* Dest;
  // The blend operation of the colour formats (ie24RGB, ieRGB32, ieRGB48).
  std::int32_t Operation;
  // The plain renderers of ie24RGB, ieRGB32 and ie1g copy the whole previous
  // destination row for a row whose source row equals the previous row's.
  bool ReuseRows;
  // Trunc(source span / destination span × 16384): 16384 is 1:1.
  std::int32_t XFix;
  std::int32_t YFix;
  std::int32_t Y1, Y2, X1, X2;
  // The destination rectangle's origin and the source rectangle's.
  std::int32_t DestY, DestX, SrcY, SrcX;
  // YTable[i] is the source row of destination row Y1 + i, XTable[i] the
  // source column of destination column X1 + i. Null for the 1:1 copy.
  const std::int32_t* YTable;
  const std::int32_t* XTable;
  // The alpha variants: the weight of a pixel is min(Opacity, a), a being the
  // source's alpha value when UseAlphaNow, else the value of OpacityRow
  // (one byte per source column, each Opacity; null when Opacity is 255).
  const std::uint8_t* OpacityRow;
  bool UseAlphaNow;
  std::uint8_t Opacity;
};
