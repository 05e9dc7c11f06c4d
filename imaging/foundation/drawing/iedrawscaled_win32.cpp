// Scaled drawing onto a framework bitmap: its pixel memory is wrapped as an
// ie24RGB bitmap for the drawing.
#include "iebitmap.h"

// Draws this bitmap scaled onto a framework bitmap by wrapping the target and handing the wrapper
// to DrawScaledToIEBitmapFull, which does the clipping, resampling and rendering. The full form
// passes the caller's row and scale tables through, so they can serve several drawings. The short
// form calls the full one with empty tables, no clip rectangle and alpha in use.
void TIEBitmap::DrawScaledToTBitmapFull(TBitmap& Dest, TIEDestRowTable& DestRowTable, TIEScaleTable& XTable,
                                        TIEScaleTable& YTable, const TRect* ClipRect, std::int32_t DestX,
                                        std::int32_t DestY, std::int32_t DestWidth, std::int32_t DestHeight,
                                        std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                                        std::int32_t SrcHeight, bool UseAlpha, bool ReuseRows, std::uint8_t Opacity,
                                        TResampleFilter Filter, bool FreeTables, std::int32_t Operation) {
  TIEBitmap Wrapper;
  // Must precede the drawing, which reads the wrapper's size and returns at once unless its format
  // is ie24RGB.
  Wrapper.WrapTBitmap(&Dest, false);
  DrawScaledToIEBitmapFull(Wrapper, DestRowTable, XTable, YTable, ClipRect, DestX, DestY, DestWidth, DestHeight, SrcX,
                           SrcY, SrcWidth, SrcHeight, UseAlpha, ReuseRows, Opacity, Filter, FreeTables, Operation);
}

void TIEBitmap::DrawScaledToTBitmap(TBitmap& Dest, std::int32_t DestX, std::int32_t DestY, std::int32_t DestWidth,
                                    std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY,
                                    std::int32_t SrcWidth, std::int32_t SrcHeight, std::uint8_t Opacity,
                                    TResampleFilter Filter, std::int32_t Operation) {
  // These live for this call only; FreeTables is true below, so built tables are not moved into
  // them.
  TIEDestRowTable DestRowTable;
  TIEScaleTable XTable, YTable;
  DrawScaledToTBitmapFull(Dest, DestRowTable, XTable, YTable, nullptr, DestX, DestY, DestWidth, DestHeight, SrcX, SrcY,
                          SrcWidth, SrcHeight, true, false, Opacity, Filter, true, Operation);
}
