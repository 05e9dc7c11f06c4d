// The picture of a picture object (or a memo's background picture),
// stretched into its box with its frame; a crossed box stands in for a
// missing picture.
#include <algorithm>
#include <cstring>

#include "iebitmap.h"
#include "iecanvas.h"
#include "ievect.h"
#include "ievectdrawing.h"

namespace {

// A frame Width pixels wide along the inside of Box, written straight into
// the pixels of Target (a 24-bit bitmap) and made opaque in its alpha.
void WriteFrame(TIEBitmap& Target, const TRect& Box, std::int32_t Width, TColor Colour) {
  // ColorToRGB yields red in the low byte and blue in the third, while Pixel is filled blue first,
  // so pure red (0x0000FF) becomes {0, 0, 255}.
  const TColor RGB = ColorToRGB(Colour);
  const TIEColorBGR Pixel{static_cast<std::uint8_t>((RGB >> 16) & 0xFF), static_cast<std::uint8_t>((RGB >> 8) & 0xFF),
                          static_cast<std::uint8_t>(RGB & 0xFF)};
  TIEBitmap* Alpha = Target.HasAlpha() ? Target.GetAlphaBitmap() : nullptr;
  // Both ends of each range are inclusive. Only the loops are cut to the bitmap; the edge tests
  // below keep using the uncut Box, so a box that sticks out shows just its real edges and gets no
  // false frame along the bitmap's border.
  const std::int32_t Left = std::max(Box.Left, 0), Right = std::min(Box.Right, Target.GetWidth() - 1);
  const std::int32_t Top = std::max(Box.Top, 0), Bottom = std::min(Box.Bottom, Target.GetHeight() - 1);
  for (std::int32_t Y = Top; Y <= Bottom; ++Y) {
    // With Box.Top 10, Box.Bottom 19 and Width 2, the edge rows are 10, 11, 18 and 19.
    const bool EdgeRow = Y < Box.Top + Width || Y > Box.Bottom - Width;
    for (std::int32_t X = Left; X <= Right; ++X) {
      if (!EdgeRow && X >= Box.Left + Width && X <= Box.Right - Width) continue;
      Target.SetPixelBGR(X, Y, Pixel);
      if (Alpha != nullptr) Alpha->SetPixel8(X, Y, 255);
    }
  }
}

}  // namespace

void TImagingVect::DrawPicture(TVectDrawing& Drawing, TIEBitmap* Layer) {
  const TVectShapeRec& Record = Drawing.Record;
  // The mapped corners may come in either order, and everything below relies on Left <= Right and
  // Top <= Bottom.
  const TRect Box{std::min(Drawing.X1, Drawing.X2), std::min(Drawing.Y1, Drawing.Y2), std::max(Drawing.X1, Drawing.X2),
                  std::max(Drawing.Y1, Drawing.Y2)};
  TIEBitmap* Picture = SharedBitmaps().GetSharedBitmap(Record.PictureIndex);
  Drawing.Extend(Box);
  if (Picture == nullptr || Picture->GetWidth() == 0 || Picture->GetHeight() == 0) {
    TCanvas& Canvas = Drawing.Dest.Canvas();
    Drawing.Canvas.Brush().SetStyle(bsClear);
    // Rectangle leaves out its right and bottom edge, hence the + 1 on an inclusive box.
    Canvas.Rectangle(Box.Left, Box.Top, Box.Right + 1, Box.Bottom + 1);
    Canvas.MoveTo(Box.Left, Box.Top);
    Canvas.LineTo(Box.Right, Box.Bottom);
    Canvas.MoveTo(Box.Right, Box.Top);
    Canvas.LineTo(Box.Left, Box.Bottom);
    return;
  }
  // GDI may still hold batched drawing calls. They have to reach the bitmap before its pixels are
  // written directly, or they could land on top of the frame and picture later.
  GdiFlush();
  TIEBitmap Host;
  TIEBitmap* Target = Layer;
  // WriteFrame needs a TIEBitmap, so without a layer the destination is wrapped in one.
  if (Target == nullptr) {
    Host.WrapTBitmap(&Drawing.Dest, false);
    Target = &Host;
  }
  TRect Inside = Box;
  if (Record.PictureFrame) {
    WriteFrame(*Target, Box, Drawing.PenWidth, Record.LineColor);
    // The picture gives up one pen width on each side so that it doesn't cover the frame: a box
    // from 0 to 99 with a pen of 3 leaves 3 to 96, 94 pixels.
    Inside = TRect{Box.Left + Drawing.PenWidth, Box.Top + Drawing.PenWidth, Box.Right - Drawing.PenWidth,
                   Box.Bottom - Drawing.PenWidth};
  }
  const std::int32_t Width = Inside.Right - Inside.Left + 1, Height = Inside.Bottom - Inside.Top + 1;
  // A frame that meets itself in the middle leaves no room for the picture; the frame has been
  // written by then and stays.
  if (Width <= 0 || Height <= 0) return;
  const TResampleFilter Filter = FFastDrag && FastDragDrawing ? rfNone : FBitmapResampleFilter;
  // Clamped before the narrowing cast, which would otherwise turn 256 into 0.
  const auto Opacity = static_cast<std::uint8_t>(std::clamp(Record.Opacity, 0, 255));
  if (Layer != nullptr) {
    // The layer takes its stretch from 24-bit pixels (and 1-bit ones) only.
    TIEBitmap Converted;
    TIEBitmap* Source = Picture;
    if (Picture->GetPixelFormat() != ie24RGB && Picture->GetPixelFormat() != ie1g) {
      // The conversion works on a local copy, because Picture comes from the shared bitmaps and
      // must keep its own format.
      Converted.CopyImageKeepAlpha(*Picture);
      Converted.ConvertPixelsTo(ie24RGB);
      Source = &Converted;
    }
    Source->StretchBoxTo(*Layer, Inside.Left, Inside.Top, Width, Height, 0, 0, Source->GetWidth(), Source->GetHeight(),
                         Filter, Opacity);
    return;
  }
  TIEDestRowTable Rows;
  TIEScaleTable XTable, YTable;
  Picture->DrawScaledToTBitmapFull(Drawing.Dest, Rows, XTable, YTable, nullptr, Inside.Left, Inside.Top, Width, Height,
                                   0, 0, Picture->GetWidth(), Picture->GetHeight(), Picture->HasAlpha(), false, Opacity,
                                   Filter, true, 0);
}
