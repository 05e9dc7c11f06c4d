// Painting a skinned window's frame (title bar, title buttons, caption and
// borders) and cutting its region.
#include <algorithm>

#include "application.h"
#include "graphics.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarslicing.h"
#include "zizizartext.h"
#include "zizizarwindow.h"

namespace {

// Frames of "TitleBarButtonImage", each normal, hot and pressed from its first.
constexpr std::int32_t TitleButtonFrames = 18;
// Frames are counted from 1, so a frame's left edge is (frame - 1) times the button width: with
// buttons 20 wide, the close button's normal frame starts at column 300.
constexpr std::int32_t HelpFrame = 4;
constexpr std::int32_t MaximizeFrame = 7;
constexpr std::int32_t RestoreFrame = 10;
constexpr std::int32_t MinimizeFrame = 13;
constexpr std::int32_t CloseFrame = 16;
constexpr std::int32_t IconSize = 16;
// A minimized window's title left end is at most this wide.
constexpr std::int32_t ShortLeftEnd = 50;

// A width of 16 at column 4 takes in columns 4 to 20. Title buttons stand 2 pixels apart, so even
// with both edges included no point belongs to two of them.
bool Inside(TPoint Point, std::int32_t Left, std::int32_t Top, std::int32_t Width, std::int32_t Height) {
  // Edges included, as the buttons' hot areas have always been.
  return Point.X >= Left && Point.X <= Left + Width && Point.Y >= Top && Point.Y <= Top + Height;
}

// The left end of the title cut to 50 columns: its first 25 kept, its last
// 25 squeezed into the rest.
void ShortenLeftEnd(TBitmap& Left, TBitmap& Short) {
  Short.SetPixelFormat(pf24bit);
  Short.SetSize(ShortLeftEnd, Left.Height());
  const std::int32_t Half = ShortLeftEnd / 2;
  DrawPart(Short.Canvas(), {0, 0, Half, Left.Height()}, Left, {0, 0, Half, Left.Height()}, std::nullopt);
  DrawPart(Short.Canvas(), {Half, 0, ShortLeftEnd - 1, Left.Height()}, Left,
           {Left.Width() - Half, 0, Left.Width(), Left.Height()}, std::nullopt);
}

// Tries the given icon, then the application's, then the program's MAINICON resource, and draws
// nothing when all three are missing. Any icon is scaled to 16 x 16.
void DrawIcon16(TCanvas& Canvas, std::int32_t X, std::int32_t Y, HICON Icon) {
  if (Icon == nullptr) {
    if (Application != nullptr) Icon = Application->Icon();
  }
  if (Icon == nullptr) {
    // Shared: the platform keeps it, so painting leaks nothing.
    Icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, IconSize, IconSize, LR_SHARED));
  }
  if (Icon != nullptr) DrawIconEx(Canvas.Handle(), X, Y, Icon, IconSize, IconSize, 0, nullptr, DI_NORMAL);
}

}  // namespace

// With a right border picture the title spans the whole window and starts at 0; otherwise it
// starts after the left border. PaintFrame needs the same origin for placing the title and for
// converting the mouse position, so both must change together.
TPoint TzizIzarWindow::TitleOrigin() const {
  return TPoint{FEngine.RightBorderImage() != nullptr ? 0 : FEngine.FrameBorderWidth(), 0};
}

void TzizIzarWindow::PaintFrame() {
  if (!FEngine.IsSkinning()) return;
  const HWND Window = WindowHandle();
  const HDC DC = GetWindowDC(Window);
  if (DC == nullptr) return;
  // The device context goes back to the platform on both ways out, also when the painting throws.
  try {
    PaintFrame(DC);
  } catch (...) {
    ReleaseDC(Window, DC);
    throw;
  }
  ReleaseDC(Window, DC);
}

// Composes the title off screen, copies it to DC and then paints the borders straight onto DC. The
// painting also does the hit testing: it sets FHotPart and the flags for the buttons shown, so
// these describe the last title painted.
void TzizIzarWindow::PaintFrame(HDC DC) {
  if (!FEngine.IsSkinning()) return;
  const HWND Window = WindowHandle();
  RECT Bounds;
  GetWindowRect(Window, &Bounds);
  const std::int32_t WW = Bounds.right - Bounds.left, WH = Bounds.bottom - Bounds.top;
  const std::int32_t BW = FEngine.FrameBorderWidth();
  const bool IsMinimized = IsIconic(Window) != FALSE;
  const bool Maximized = IsZoomed(Window) != FALSE;
  const TColor Background = FEngine.GetFormBackgroundColor();
  TCanvas Target(DC);
  const TzizIzarFrameRes& Images = FEngine.FrameImages();
  bool MinimizedPicture = false;

  if (FHasTitleBar && !IsMaximizedMDIChild()) {
    TBitmap Title;
    Title.SetPixelFormat(pf24bit);
    // A window narrower than its two borders has no title between them.
    Title.SetSize(FEngine.RightBorderImage() != nullptr ? WW : std::max(WW - 2 * BW, 0),
                  std::max(TitleBarHeight(), FCaptionHeight));
    TCanvas& P = Title.Canvas();
    const std::int32_t PW = Title.Width(), PH = Title.Height();
    const auto Whole = [](const TBitmap& Image) { return TRect{0, 0, Image.Width(), Image.Height()}; };
    // One picture stands for the whole minimized window. The icon, buttons and caption are still
    // drawn over it, but the borders are skipped later so that they do not cover it.
    if (TBitmap* Minimized = Images.Image(fpTitleMinimized); IsMinimized && Minimized != nullptr) {
      DrawPart(P, {0, 0, WW, WH}, *Minimized, Whole(*Minimized), std::nullopt);
      MinimizedPicture = true;
    } else {
      // X is where the right end begins and LeftWidth where the left end stops; the middle is
      // stretched between them. In a title 400 wide with ends of 120 and 80, the middle fills
      // columns 120 to 320.
      std::int32_t X = PW;
      if (TBitmap* Right = Images.Image(fpTitleRight)) {
        X = PW - Right->Width();
        P.Draw(X, 0, *Right);
      }
      std::int32_t LeftWidth = 0;
      if (TBitmap* Left = Images.Image(fpTitleLeft)) {
        // Shortened only when the left end would run into the right one. With a title 160 wide and
        // a right end of 60, X is 100; a left end of 120 is cut to 50 and the middle gets columns
        // 50 to 100. The test against ShortLeftEnd keeps a narrow picture from being widened.
        if ((IsMinimized || FIsDialog) && Left->Width() > X && Left->Width() > ShortLeftEnd) {
          TBitmap Short;
          ShortenLeftEnd(*Left, Short);
          P.Draw(0, 0, Short);
          LeftWidth = Short.Width();
        } else {
          P.Draw(0, 0, *Left);
          LeftWidth = Left->Width();
        }
      }
      std::int32_t MiddleHeight = 0;
      if (TBitmap* Middle = Images.Image(fpTitleClient); Middle != nullptr && LeftWidth < X) {
        DrawPart(P, {LeftWidth, 0, X, Middle->Height()}, *Middle, Whole(*Middle), std::nullopt);
        MiddleHeight = Middle->Height();
      }
      // A title taller than its middle picture gets the background in the rows below it, except in
      // the border columns.
      if (MiddleHeight < PH) {
        const std::int32_t Inset = FHasBorder ? BW : 0;
        FillRectColor(P, {Inset, MiddleHeight, PW - Inset, PH}, Background);
      }
    }

    // The buttons, right to left, the hot one under the mouse.
    POINT Cursor;
    GetCursorPos(&Cursor);
    const TPoint Origin = TitleOrigin();
    // Screen position to title position: with the window at 100, an origin of 4 and the mouse at
    // 150, Hit.X is 46.
    const TPoint Hit{Cursor.x - Bounds.left - Origin.X, Cursor.y - Bounds.top - Origin.Y};
    // Cleared on each title painting, so that a part the mouse has left or a button no longer
    // offered does not linger.
    FHotPart = tpNone;
    FCloseShown = FMaximizeShown = FMinimizeShown = false;
    TBitmap* Buttons = Images.Image(fpTitleButtons);
    // Without a button picture both sizes are 0 and DrawButton returns before drawing, but the
    // flags for the buttons shown are still set.
    const std::int32_t BWidth = Buttons != nullptr ? Buttons->Width() / TitleButtonFrames : 0;
    const std::int32_t BHeight = Buttons != nullptr ? Buttons->Height() : 0;
    const TSkinKey Key =
        FEngine.GetSkinBoolean("TitleBarButtonTransparentBool") ? TSkinKey(SkinTransparentColor) : std::nullopt;
    std::int32_t Y = FEngine.GetSkinInteger("TitleBarButtonTopInt");
    if (IsMinimized) {
      // Centres the buttons in 26 rows and moves them down by 2 if they would end above row 22: a
      // height of 18 gives 4, a height of 14 gives 6 and then 8.
      Y = std::max((26 - BHeight) / 2, 0);
      if (BHeight + Y < 22) Y += 2;
    } else if (Y <= 3) {
      Y = 4;
    }
    std::int32_t X0 = std::max(FEngine.GetSkinInteger("TitleBarButtonLeftOffsetInt"), 0);
    if (HasSystemIcon()) {
      DrawIcon16(P, X0 + 4, Y, IconHandle());
      if (Inside(Hit, X0 + 4, Y, IconSize, IconSize)) FHotPart = tpIcon;
      // The caption starts 2 pixels after the icon, which covers 4 to 20 from the old X0.
      X0 += 22;
    }
    // XR is the left edge of the next button to draw. A title 400 wide with an offset of -6 and
    // buttons 20 wide puts the first at 374 and the second at 352.
    std::int32_t XR =
        IsMinimized ? PW - BWidth - 5 : PW + FEngine.GetSkinInteger("TitleBarButtonRightOffsetInt") - BWidth;
    const auto DrawButton = [&](std::int32_t Frame, TzizIzarTitlePart Part, std::int32_t HotFrame,
                                std::int32_t PressedFrame) {
      // The hit test comes before the drawing because it chooses the frame. The pressed frame
      // needs the mouse over the button as well as FFramePressed.
      if (Inside(Hit, XR, Y, BWidth, BHeight)) {
        FHotPart = Part;
        Frame = FFramePressed ? PressedFrame : HotFrame;
      }
      if (Buttons == nullptr) return;
      const std::int32_t Left = (Frame - 1) * BWidth;
      DrawPart(P, {XR, Y, XR + BWidth, Y + BHeight}, *Buttons, {Left, 0, Left + BWidth, BHeight}, Key);
    };
    // Only a button that is present moves XR, so the next one closes up to the right when one is
    // missing.
    if (HasCloseButton()) {
      DrawButton(CloseFrame, tpClose, CloseFrame + 1, CloseFrame + 2);
      FCloseShown = true;
      XR -= BWidth + 2;
    }
    if (HasMaximizeButton()) {
      const std::int32_t Frame = Maximized ? RestoreFrame : MaximizeFrame;
      DrawButton(Frame, tpMaximize, Frame + 1, Frame + 2);
      FMaximizeShown = true;
      XR -= BWidth + 2;
    }
    if (HasMinimizeButton()) {
      DrawButton(MinimizeFrame, tpMinimize, MinimizeFrame + 1, MinimizeFrame + 2);
      FMinimizeShown = true;
      XR -= BWidth + 2;
    }
    // XR is not moved after the help button: it stays at that button's left edge, which is where
    // the caption has to end.
    if (HasHelpButton()) DrawButton(HelpFrame, tpHelp, HelpFrame + 1, HelpFrame + 2);

    P.Font().SetName(L"Tahoma");
    P.Font().SetStyle(FontStyleBit(fsBold));
    P.Font().SetColor(FFrameActive ? FEngine.TitleFontColor() : clInactiveCaption);
    P.Brush().SetStyle(bsClear);
    const std::wstring Caption = FitTextWithEllipsis(P, GetCaption(), XR - X0);
    // Centred on the icon's 16 rows: text 13 high starts 1 row below Y.
    P.TextOut(X0, Y + (IconSize - P.TextHeight(L"H")) / 2, Caption);
    Target.Draw(Origin.X, Origin.Y, Title);
  }

  if (!FHasBorder || MinimizedPicture) return;
  const std::int32_t Top = TitleBarHeight();
  const std::int32_t BottomHeight = FEngine.BottomBorderHeight();
  const TColor BorderColor = FEngine.GetSkinInteger("FormBorderColor");
  // A side picture is stretched between the title and the bottom border, while the plain colour
  // fills the side's full height.
  const auto PaintSide = [&](const TRect& Rect, TBitmap* Image) {
    if (Image != nullptr) {
      DrawPart(Target, {Rect.Left, Rect.Top + Top, Rect.Right, Rect.Bottom - BottomHeight}, *Image,
               {0, 0, Image->Width(), Image->Height()}, std::nullopt);
    } else {
      FillRectColor(Target, Rect, BorderColor);
    }
  };
  PaintSide({0, 0, BW, WH}, Images.Image(fpLeftBorder));
  PaintSide({WW - BW, 0, WW, WH}, Images.Image(fpRightBorder));
  // A skin without a bottom border height gets a bottom as thick as the sides.
  const TRect Bottom{0, WH - (BottomHeight != 0 ? BottomHeight : BW), WW, WH};
  if (TBitmap* BottomImage = Images.Image(fpBottomBorder)) {
    TBitmap Strip;
    Strip.SetPixelFormat(pf24bit);
    Strip.SetSize(WW, BottomImage->Height());
    // The strip is filled first, so anything the three slices leave open shows the background.
    FillRectColor(Strip.Canvas(), {0, 0, WW, BottomImage->Height()}, Background);
    DrawThreeSliceH(*BottomImage, Strip.Canvas(), {0, 0, WW, BottomImage->Height()}, false);
    Target.Draw(Bottom.Left, Bottom.Top, Strip);
  } else {
    FillRectColor(Target, Bottom, BorderColor);
  }
  // With a border of 1, columns 1 to 3 on the left and the matching three on the right are filled,
  // so that no unpainted gap remains beside the client area. Next to the menu bar row they take
  // the menu bar's colour instead.
  if (BW < 4) {
    // What the border leaves of the room kept for it.
    const std::int32_t Menu = MenuBarHeight();
    FillRectColor(Target, {BW, Menu + Top, 4, WH - BW}, Background);
    FillRectColor(Target, {BW, WH - 4, WW - BW, WH - BW}, Background);
    FillRectColor(Target, {WW - 4, Menu + Top, WW - BW, WH - BW}, Background);
    if (Menu > 0) {
      FillRectColor(Target, {BW, Top, 4, Menu + Top}, FEngine.GetMenuBarColor());
      FillRectColor(Target, {WW - 4, Top, WW - BW, Menu + Top}, FEngine.GetMenuBarColor());
    }
  }
}

// Joins an upper half with corner D and a lower half with corner E, so the top and bottom of the
// window can be rounded differently.
void TzizIzarWindow::UpdateRegion() const {
  if (!CanHaveRegion()) return;
  const HWND Window = WindowHandle();
  RECT Bounds;
  GetWindowRect(Window, &Bounds);
  const std::int32_t WW = Bounds.right - Bounds.left, WH = Bounds.bottom - Bounds.top;
  const std::int32_t Half = WH / 2;
  const std::int32_t D = FEngine.GetSkinInteger("FormRoundCornerInt");
  const std::int32_t E = std::max(FEngine.GetSkinInteger("FormBottomRoundCornerInt"), 0);
  // A round rectangle with only the corners on one side kept round: the
  // other side's corners are squared off by rectangles over them.
  const auto Part = [&](std::int32_t Top, std::int32_t Bottom, std::int32_t Corner, std::int32_t SquareTop) {
    // A round rectangle region leaves out its last column and row, hence the extra 1 on each.
    const HRGN Round = CreateRoundRectRgn(0, Top, WW + 1, Bottom + 1, Corner, Corner);
    const HRGN Left = CreateRectRgn(0, SquareTop, 2 * Corner, SquareTop + 2 * Corner);
    const HRGN Right = CreateRectRgn(WW - 2 * Corner, SquareTop, WW, SquareTop + 2 * Corner);
    CombineRgn(Round, Round, Left, RGN_OR);
    CombineRgn(Round, Round, Right, RGN_OR);
    DeleteObject(Left);
    DeleteObject(Right);
    return Round;
  };
  // In a window 300 high with D at 10, squares of 20 at rows 130 to 150 fill the upper half's
  // bottom corners. The lower half is squared from row 150 down, so the halves meet without
  // notches. An E of 0 gives empty squares and plain corners.
  const HRGN Upper = Part(0, Half, D, Half - 2 * D);
  const HRGN Lower = Part(Half, WH, E, Half);
  // Combining copies the lower half into Upper, so Lower can be deleted at once.
  CombineRgn(Upper, Upper, Lower, RGN_OR);
  DeleteObject(Lower);
  // The window owns the region from here on.
  if (SetWindowRgn(Window, Upper, TRUE) == 0) DeleteObject(Upper);
}
