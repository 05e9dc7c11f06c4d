/*
 * Sizes the three bitmaps, then turns a transition and a progress into a call to one drawing
 * method. The blends, fades and pushes work on bytes through the row tables and rebuild the whole
 * frame, while the other drawings go through the frame's canvas or add to what it holds. Prepare
 * comes before the first Draw, since the row tables are empty until then. Resizing a bitmap makes
 * its row pointers stale, so the tables are rebuilt after each change of size. The byte loops call
 * GdiFlush first, so that canvas drawing still queued cannot land on top of their pixels.
 */
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "iehalftonebands.h"
#include "ietransitionframe.h"
#include "iextratransitions.h"

namespace {

// The format stays at 24 bits through later resizing, and the byte loops depend on it: they step
// three bytes per pixel.
std::unique_ptr<TBitmap> OnePixelBitmap() {
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(1, 1);
  return Bitmap;
}

// The fill covers the whole bitmap, so a picture smaller than the frame leaves Background to its
// right and below it.
void Resize(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TColor Background) {
  Bitmap.Canvas().Brush().SetColor(Background);
  Bitmap.SetSize(Width, Height);
  Bitmap.Canvas().FillRect(TRect{0, 0, Width, Height});
}

// ScanLine hides the order and padding of the rows in memory. The pointers hold only until the
// bitmap is resized.
std::vector<std::uint8_t*> RowTable(TBitmap& Bitmap) {
  std::vector<std::uint8_t*> Rows(static_cast<std::size_t>(Bitmap.Height()));
  for (std::int32_t Y = 0; Y < Bitmap.Height(); ++Y) Rows[Y] = static_cast<std::uint8_t*>(Bitmap.ScanLine(Y));
  return Rows;
}

}  // namespace

TIETransitionFrame::TIETransitionFrame() : FStart(OnePixelBitmap()), FEnd(OnePixelBitmap()), FFrame(OnePixelBitmap()) {}

TIETransitionFrame::~TIETransitionFrame() = default;

void TIETransitionFrame::Prepare(const TBitmap& StartPicture, const TBitmap& EndPicture, std::int32_t Width,
                                 std::int32_t Height, TColor Background) {
  // Release sets the sizes back to 1, so it has to run before the new ones are stored.
  Release();
  // A zero or negative side becomes 1, which keeps the pan and zoom from dividing by zero.
  FWidth = std::max(Width, 1);
  FHeight = std::max(Height, 1);
  Resize(*FStart, FWidth, FHeight, Background);
  Resize(*FEnd, FWidth, FHeight, Background);
  Resize(*FFrame, FWidth, FHeight, Background);
  FStart->Canvas().Draw(0, 0, StartPicture);
  FEnd->Canvas().Draw(0, 0, EndPicture);
  // The wipes repaint the start picture only at progress 0, so this gives them their ground even
  // when the first frame drawn is a later one.
  FFrame->Canvas().Draw(0, 0, StartPicture);
  // The frame is stretched onto by the wipes and the extra transitions.
  SetStretchBltMode(FFrame->Canvas().Handle(), HALFTONE);
  // Setting the HALFTONE mode leaves the brush origin undefined until it is set again.
  SetBrushOrgEx(FFrame->Canvas().Handle(), 0, 0, nullptr);
  BuildRowTables();
  FRandomCount = 0;
}

// FWidth and FHeight bound the byte loops, so they shrink together with the bitmaps and the
// tables.
void TIETransitionFrame::Release() {
  FStart->SetSize(1, 1);
  FEnd->SetSize(1, 1);
  FFrame->SetSize(1, 1);
  FWidth = 1;
  FHeight = 1;
  FRandomCount = 0;
  // The tables pointed into the pixels just freed.
  BuildRowTables();
  // The transition is over: its stretches' band pictures need not wait for the next.
  ReleaseHalftoneBandPictures();
}

void TIETransitionFrame::BuildRowTables() {
  FStartRows = RowTable(*FStart);
  FEndRows = RowTable(*FEnd);
  FFrameRows = RowTable(*FFrame);
}

// Copies row by row, and only the pixels: the padding that aligns each row is left alone.
void TIETransitionFrame::CopyStartToFrame() {
  GdiFlush();
  const std::size_t RowBytes = static_cast<std::size_t>(FWidth) * 3;
  for (std::int32_t Y = 0; Y < FHeight; ++Y) std::memcpy(FFrameRows[Y], FStartRows[Y], RowBytes);
}

void TIETransitionFrame::Draw(TIETransitionType Transition, std::int32_t Progress, TColor Background,
                              const TIEPanZoom& PanZoom) {
  // The weights are unsigned further on, where a progress outside the range would wrap to a huge
  // number.
  const std::int32_t P = std::clamp(Progress, 0, IETransitionFullProgress);
  switch (Transition) {
    case iettNone: return;
    case iettCrossDissolve: BlendFrame(P); return;
    case iettFadeOut: FadeFrame(FStartRows, IETransitionFullProgress - P, Background); return;
    case iettFadeIn: FadeFrame(FEndRows, P, Background); return;
    case iettFadeOutIn:
      // The first half fades the start picture out and the second fades the end picture in.
      // Progress 256 gives the start picture weight 512, progress 512 shows only Background, and
      // 768 gives the end picture weight 512.
      if (P < IETransitionFullProgress / 2) {
        FadeFrame(FStartRows, IETransitionFullProgress - 2 * P, Background);
      } else {
        FadeFrame(FEndRows, 2 * P - IETransitionFullProgress, Background);
      }
      return;
    case iettRandomPoints: DrawRandomPoints(P); return;
    case iettRandomBoxes: DrawRandomBoxes(P); return;
    case iettPanZoom: DrawPanZoom(P, Background, PanZoom); return;
    default: break;
  }
  // These comparisons rely on the order of the enumeration: wipes, pushes, centred, then the extra
  // ones up to iettPanZoom. A new value has to be placed inside the group that draws it.
  if (Transition <= iettFromBottomRight) {
    DrawWipe(Transition, P);
  } else if (Transition <= iettMoveDownUp2) {
    DrawPush(Transition, P);
  } else if (Transition <= iettCenterZoom2) {
    DrawCentred(Transition, P);
  } else if (Transition < iettPanZoom) {
    DrawExtra(Transition, P);
  }
}

// The weights add up to 1024, so the shift by 10 divides by their sum and a byte cannot overflow.
// At progress 256, bytes 200 and 100 give (200 x 768 + 100 x 256) >> 10 = 175.
void TIETransitionFrame::BlendFrame(std::int32_t Progress) {
  GdiFlush();
  const std::uint32_t EndWeight = static_cast<std::uint32_t>(Progress);
  const std::uint32_t StartWeight = IETransitionFullProgress - EndWeight;
  const std::size_t RowBytes = static_cast<std::size_t>(FWidth) * 3;
  for (std::int32_t Y = 0; Y < FHeight; ++Y) {
    const std::uint8_t* S = FStartRows[Y];
    const std::uint8_t* E = FEndRows[Y];
    std::uint8_t* F = FFrameRows[Y];
    for (std::size_t I = 0; I < RowBytes; ++I)
      F[I] = static_cast<std::uint8_t>((S[I] * StartWeight + E[I] * EndWeight) >> 10);
  }
}

// Weight 1024 gives the picture unchanged and 0 the plain colour. At 512, a picture byte of 101
// and a colour byte of 255 give 178.
void TIETransitionFrame::FadeFrame(const std::vector<std::uint8_t*>& Rows, std::int32_t Weight, TColor Colour) {
  GdiFlush();
  // System colours are turned into real ones first; the result has red in its lowest byte.
  const std::uint32_t RGB = static_cast<std::uint32_t>(ColorToRGB(Colour));
  const std::uint32_t PictureWeight = static_cast<std::uint32_t>(Weight);
  const std::uint32_t ColourWeight = IETransitionFullProgress - PictureWeight;
  // The colour's part of each byte of a pixel, blue, green, red.
  const std::uint32_t Blue = ((RGB >> 16) & 0xFF) * ColourWeight;
  const std::uint32_t Green = ((RGB >> 8) & 0xFF) * ColourWeight;
  const std::uint32_t Red = (RGB & 0xFF) * ColourWeight;
  for (std::int32_t Y = 0; Y < FHeight; ++Y) {
    const std::uint8_t* S = Rows[Y];
    std::uint8_t* F = FFrameRows[Y];
    for (std::int32_t X = 0; X < FWidth; ++X, S += 3, F += 3) {
      F[0] = static_cast<std::uint8_t>((S[0] * PictureWeight + Blue) >> 10);
      F[1] = static_cast<std::uint8_t>((S[1] * PictureWeight + Green) >> 10);
      F[2] = static_cast<std::uint8_t>((S[2] * PictureWeight + Red) >> 10);
    }
  }
}

// Count runs from 0 to FWidth, and FirstFrom + Count may not pass FWidth. At either end of the
// range one of the two copies is empty.
void TIETransitionFrame::JoinColumns(const std::vector<std::uint8_t*>& First, std::int32_t FirstFrom,
                                     std::int32_t Count, const std::vector<std::uint8_t*>& Second) {
  GdiFlush();
  const std::size_t FirstBytes = static_cast<std::size_t>(Count) * 3;
  const std::size_t SecondBytes = static_cast<std::size_t>(FWidth - Count) * 3;
  for (std::int32_t Y = 0; Y < FHeight; ++Y) {
    std::memcpy(FFrameRows[Y], First[Y] + static_cast<std::size_t>(FirstFrom) * 3, FirstBytes);
    std::memcpy(FFrameRows[Y] + FirstBytes, Second[Y], SecondBytes);
  }
}

// FirstFrom + Count may not pass FHeight, and SecondShift may not exceed Count, or a row index
// would turn negative.
void TIETransitionFrame::StackRows(const std::vector<std::uint8_t*>& First, std::int32_t FirstFrom, std::int32_t Count,
                                   const std::vector<std::uint8_t*>& Second, std::int32_t SecondShift) {
  GdiFlush();
  const std::size_t RowBytes = static_cast<std::size_t>(FWidth) * 3;
  for (std::int32_t Y = 0; Y < FHeight; ++Y) {
    const std::uint8_t* Source = Y < Count ? First[FirstFrom + Y] : Second[Y - SecondShift];
    std::memcpy(FFrameRows[Y], Source, RowBytes);
  }
}

void TIETransitionFrame::DrawPush(TIETransitionType Transition, std::int32_t Progress) {
  // Progress x side stays below 2^31 for any side the library allows.
  const std::int32_t Columns = Progress * FWidth >> 10;
  const std::int32_t Rows = Progress * FHeight >> 10;
  // Both counts are rounded down, so they can miss the full side by one: width 101 at progress 256
  // gives 25 and 75. Each case therefore uses one count and derives the rest from the side.
  const std::int32_t ColumnsLeft = (IETransitionFullProgress - Progress) * FWidth >> 10;
  const std::int32_t RowsLeft = (IETransitionFullProgress - Progress) * FHeight >> 10;
  switch (Transition) {
    // At width 100 and progress 256, the end picture's columns 75 to 99 come first, then the start
    // picture's 0 to 74, so both move together. The next case takes the end picture's columns 0 to
    // 24 instead, which uncovers it in place.
    case iettMoveLeftRight1: JoinColumns(FEndRows, FWidth - Columns, Columns, FStartRows); break;
    case iettMoveLeftRight2: JoinColumns(FEndRows, 0, Columns, FStartRows); break;
    case iettMoveRightLeft1: JoinColumns(FStartRows, FWidth - ColumnsLeft, ColumnsLeft, FEndRows); break;
    case iettMoveRightLeft2: JoinColumns(FStartRows, 0, ColumnsLeft, FEndRows); break;
    case iettMoveUpDown1: StackRows(FEndRows, FHeight - Rows, Rows, FStartRows, Rows); break;
    case iettMoveUpDown2: StackRows(FEndRows, 0, Rows, FStartRows, Rows); break;
    case iettMoveDownUp1: StackRows(FStartRows, FHeight - RowsLeft, RowsLeft, FEndRows, RowsLeft); break;
    // With a shift of 0 the end picture stands still while the start picture moves up off it.
    default: StackRows(FStartRows, FHeight - RowsLeft, RowsLeft, FEndRows, 0); break;
  }
}

void TIETransitionFrame::DrawExtra(TIETransitionType Transition, std::int32_t Progress) {
  if (Progress == 0) {
    CopyStartToFrame();
    return;
  }
  // The table has no entry for iettNone, hence the minus 1; Draw has already returned for that
  // value.
  const TIEExtraTransitionProc Proc = ExtraTransitions[Transition - 1].Proc;
  if (Proc == nullptr) return;
  TCanvas& Canvas = FFrame->Canvas();
  SetStretchBltMode(Canvas.Handle(), HALFTONE);
  // The procedures count in whole percent, so close frames can share one: progress 5 still gives
  // 0, and 512 gives 50.
  const auto Percent =
      static_cast<std::int32_t>(std::lrint(static_cast<long double>(Progress) / IETransitionFullProgress * 100));
  Proc(Canvas, *FStart, *FEnd, TRect{0, 0, FWidth, FHeight}, 1, Percent);
}
