/*
 * Cuts skin bitmaps into parts and sends each through DrawPart, which clips the source and then
 * stretches it opaque, copies it keyed, or does both by way of one shared picture. The slicing
 * functions only work out rectangles and rely on DrawPart to drop the empty or reversed ones.
 * DrawNineSlice draws its corners first, because the edges and the centre are fitted between the
 * places where the corners were drawn.
 */
#include <algorithm>
#include <mutex>
#include <optional>

#include "graphics.h"
#include "zizizarkeyeddraw.h"
#include "zizizarslicing.h"

namespace {

std::int32_t Width(const TRect& Rect) { return Rect.Right - Rect.Left; }
std::int32_t Height(const TRect& Rect) { return Rect.Bottom - Rect.Top; }

std::mutex StretchedPictureLock;

// The 24-bit picture that keyed parts are stretched into, at least Width x
// Height, kept from part to part under StretchedPictureLock: making a bitmap
// for every part cost more than drawing the part.
TBitmap& StretchedPicture(std::int32_t Width, std::int32_t Height) {
  static TBitmap Picture;
  // Each side only grows: a 100 x 20 picture asked for 50 x 30 becomes 100 x 30. Pixels outside
  // the requested size can be left from an earlier part, so a caller may use only the area it has
  // just filled.
  if (Picture.Width() < Width || Picture.Height() < Height) {
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(std::max(Picture.Width(), Width), std::max(Picture.Height(), Height));
  }
  return Picture;
}

}  // namespace

void DrawPart(TCanvas& Canvas, const TRect& Dest, TBitmap& Source, TRect From, TSkinKey Key) {
  // Only From is clipped, not Dest: columns 0 to 12 of a bitmap 10 wide become 0 to 10 and are
  // stretched over the whole of Dest.
  From = {std::max(From.Left, 0), std::max(From.Top, 0), std::min(From.Right, Source.Width()),
          std::min(From.Bottom, Source.Height())};
  if (Width(Dest) <= 0 || Height(Dest) <= 0 || Width(From) <= 0 || Height(From) <= 0) return;
  const HDC SourceDC = Source.Canvas().Handle();
  if (!Key) {
    // COLORONCOLOR drops or repeats pixels without blending them. The keyed branch depends on
    // this, since a blended key colour would no longer equal the key and would show as a fringe.
    const int OldMode = SetStretchBltMode(Canvas.Handle(), COLORONCOLOR);
    StretchBlt(Canvas.Handle(), Dest.Left, Dest.Top, Width(Dest), Height(Dest), SourceDC, From.Left, From.Top,
               Width(From), Height(From), SRCCOPY);
    SetStretchBltMode(Canvas.Handle(), OldMode);
  } else if (Width(Dest) != Width(From) || Height(Dest) != Height(From)) {
    // Stretched first, then keyed: the key applies to the stretched picture.
    const std::lock_guard<std::mutex> Lock(StretchedPictureLock);
    TBitmap& Picture = StretchedPicture(Width(Dest), Height(Dest));
    const TRect Whole{0, 0, Width(Dest), Height(Dest)};
    // Without a key this call takes the opaque branch and does not lock again, which matters
    // because std::mutex is not recursive.
    DrawPart(Picture.Canvas(), Whole, Source, From, std::nullopt);
    DrawKeyed(Canvas.Handle(), Dest, Picture.Canvas().Handle(), {0, 0}, static_cast<COLORREF>(ColorToRGB(*Key)));
  } else {
    DrawKeyed(Canvas.Handle(), Dest, SourceDC, {From.Left, From.Top}, static_cast<COLORREF>(ColorToRGB(*Key)));
  }
}

namespace {

// Source cut to at most MaxWidth x MaxHeight, keeping its right columns when
// KeepRight and its bottom rows when KeepBottom, else its left and top ones.
TRect CutTo(const TRect& Source, std::int32_t MaxWidth, std::int32_t MaxHeight, bool KeepRight, bool KeepBottom) {
  // Columns 10 to 20 cut to a MaxWidth of 4 become 16 to 20 with KeepRight, else 10 to 14. A
  // source already small enough comes back unchanged.
  const std::int32_t W = std::min(MaxWidth, Width(Source));
  const std::int32_t H = std::min(MaxHeight, Height(Source));
  const std::int32_t Left = KeepRight ? Source.Right - W : Source.Left;
  const std::int32_t Top = KeepBottom ? Source.Bottom - H : Source.Top;
  return {Left, Top, Left + W, Top + H};
}

}  // namespace

void DrawThreeSliceH(TBitmap& Bitmap, TCanvas& Canvas, const TRect& Rect, bool CornerKey) {
  // Rounded down, so a bitmap 10 wide has parts of 3 and its last column is not used; below 3 wide
  // there is no part and nothing is drawn.
  const std::int32_t Part = Bitmap.Width() / 3;
  const std::int32_t H = Bitmap.Height();
  if (Part <= 0 || H <= 0) return;
  const TSkinKey Key = CornerKey ? Bitmap.Canvas().Pixels(0, 0) : SkinTransparentColor;
  const std::int32_t L = Rect.Left, T = Rect.Top, R = Rect.Right;
  if (R - L < Part) {
    DrawPart(Canvas, {L, T, R, T + H}, Bitmap, {0, 0, R - L, H}, Key);
    return;
  }
  DrawPart(Canvas, {L, T, L + Part, T + H}, Bitmap, {0, 0, Part, H}, Key);
  // In a rectangle narrower than two parts the ends overlap and the right one is drawn over the
  // left: with Part 10 and a width of 15 it starts at column 5. The middle would then run from 10
  // to 5, which DrawPart drops.
  DrawPart(Canvas, {R - Part, T, R, T + H}, Bitmap, {2 * Part, 0, 3 * Part, H}, Key);
  DrawPart(Canvas, {L + Part, T, R - Part, T + H}, Bitmap, {Part, 0, 2 * Part, H}, Key);
}

void DrawThreeSliceV(TBitmap& Bitmap, TCanvas& Canvas, const TRect& Rect) {
  if (Rect.Left < 0) return;
  const std::int32_t W = Bitmap.Width(), H = Bitmap.Height();
  const std::int32_t Part = H / 3;
  const std::int32_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
  // With Part 10 and a rectangle 6 high, the top 6 rows are drawn at their own height and the
  // function ends below. A rectangle without height gives a Top that DrawPart drops.
  const std::int32_t Top = std::min(Part, B - T);
  DrawPart(Canvas, {L, T, R, T + Top}, Bitmap, {0, 0, W, Top}, std::nullopt);
  if (B - T < Part) return;
  DrawPart(Canvas, {L, B - Part, R, B}, Bitmap, {0, H - Part, W, H}, std::nullopt);
  // The middle takes the rows left over by the division: H 32 gives ends of 10 rows and a middle
  // from 10 to 22.
  DrawPart(Canvas, {L, T + Part, R, B - Part}, Bitmap, {0, Part, W, H - Part}, std::nullopt);
}

void DrawNineSlice(TBitmap& Bitmap, TCanvas& Canvas, const TRect& Rect, bool Transparent) {
  if (Rect.Top >= Rect.Bottom) return;
  const std::int32_t W = Bitmap.Width(), H = Bitmap.Height();
  // For W 9, HalfW is 4 and EndW 6: columns 0 to 3 are the left part, 4 and 5 the centre, 6 to 8
  // the right part. The rectangle is split by the same rule below.
  const std::int32_t HalfW = W / 2, HalfH = H / 2, EndW = W - HalfW + 1, EndH = H - HalfH + 1;
  const std::int32_t R = Rect.Right, B = Rect.Bottom;
  const std::int32_t Wide = R - Rect.Left, High = B - Rect.Top;
  const std::int32_t HalfWide = Wide / 2, HalfHigh = High / 2, EndWide = Wide - HalfWide + 1,
                     EndHigh = High - HalfHigh + 1;
  const TSkinKey CornerKey = Transparent ? TSkinKey(SkinTransparentColor) : std::nullopt;

  // A corner keeps its size where its half of the rectangle has room, and
  // sits at the canvas's left or top edge or at the rectangle's right or
  // bottom edge. Answers where it was drawn; empty when it was not.
  const auto Corner = [&](const TRect& Source, const TRect& Target, bool Right, bool Bottom) {
    // A bitmap 1 wide has EndW 2, which makes the right source's width -1; the clamp turns that
    // into an empty corner.
    const std::int32_t PictureW = std::max(0, std::min(Width(Source), Width(Target)));
    const std::int32_t PictureH = std::max(0, std::min(Height(Source), Height(Target)));
    if (PictureW == 0 || PictureH == 0) return TRect{0, 0, 0, 0};
    const std::int32_t X = Right ? R - PictureW : 0;
    const std::int32_t Y = Bottom ? B - PictureH : 0;
    const TRect Drawn{X, Y, X + PictureW, Y + PictureH};
    DrawPart(Canvas, Drawn, Bitmap, CutTo(Source, PictureW, PictureH, Right, Bottom), CornerKey);
    return Drawn;
  };
  // An edge or the centre, cut across where its target is narrower or lower.
  const auto Stretch = [&](const TRect& Target, const TRect& Cut) {
    if (Target.Top >= Target.Bottom) return;
    DrawPart(Canvas, Target, Bitmap, Cut, SkinTransparentColor);
  };

  const TRect TopLeft = Corner({0, 0, HalfW, HalfH}, {0, 0, HalfWide, HalfHigh}, false, false);
  // Holds for heights up to 3: High 3 gives EndHigh 3, while High 4 also gives 3 and leaves one
  // row for the bottom corners.
  if (EndHigh >= High) return;
  const TRect BottomLeft = Corner({0, EndH, HalfW, H}, {0, EndHigh, HalfWide, High}, false, true);
  const TRect LeftEdge{0, TopLeft.Bottom, TopLeft.Right, BottomLeft.Top};
  const TRect LeftSource{0, HalfH, HalfW, H - HalfH};
  // Only the width is cut, to that of the drawn corner, so that the columns of both line up; the
  // height stays whole and is stretched over the gap.
  Stretch(LeftEdge, CutTo(LeftSource, Width(LeftEdge), Height(LeftSource), false, false));
  if (HalfHigh <= 0) return;
  const TRect TopRight = Corner({EndW, 0, W, HalfH}, {EndWide, 0, Wide, HalfHigh}, true, false);
  // As with the height, widths up to 3 leave no right column.
  if (EndWide >= Wide || EndHigh >= High) return;
  const TRect BottomRight = Corner({EndW, EndH, W, H}, {EndWide, EndHigh, Wide, High}, true, true);

  const TRect RightEdge{TopRight.Left, TopRight.Bottom, TopRight.Right, BottomRight.Top};
  const TRect RightSource{EndW, H - HalfH, W, HalfH + 2};
  // Keeps the right columns, as the right corners do when they are cut.
  Stretch(RightEdge, CutTo(RightSource, Width(RightEdge), Height(RightSource), true, false));
  const TRect TopEdge{TopLeft.Right, 0, TopRight.Left, TopLeft.Bottom};
  const TRect TopSource{HalfW, 0, EndW, HalfH};
  // Along the top the roles change: the height is cut to the corner's and the width is stretched.
  if (TopEdge.Left < TopEdge.Right) Stretch(TopEdge, CutTo(TopSource, Width(TopSource), Height(TopEdge), false, false));
  Stretch({TopLeft.Right, TopLeft.Bottom, TopRight.Left, BottomRight.Top - 1}, {HalfW, HalfH, EndW, H - HalfH});
  // The edge's source has one row more than the corners: for H 9 they hold rows 6 to 8 and it
  // holds 5 to 8. Starting one row higher keeps those rows unstretched, and the centre above ends
  // where this begins.
  const TRect BottomEdge{TopLeft.Right - 1, BottomLeft.Top - 1, BottomRight.Left, BottomRight.Bottom};
  const TRect BottomSource{HalfW, H - HalfH, EndW, H};
  Stretch(BottomEdge, CutTo(BottomSource, Width(BottomSource), Height(BottomEdge), false, true));
}
