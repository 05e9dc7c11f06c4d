// The thumbnail view's painting: the background and the visible cells drawn
// into the back buffer and copied to the window in one piece, each cell with
// its image, captions, frames, border and selection mark; painting also
// starts the loads of missing images and drops images far from view.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "forms.h"
#include "iecanvas.h"
#include "iecanvashelpers.h"
#include "iegeometry.h"
#include "iemview.h"
#include "ieresample.h"
#include "ieviewunit.h"

namespace {

// How far past its cell a cell's drawing reaches besides its borders,
// selection mark and sunken edge: the internal border around an image on
// the cell's edge, and a pixel to spare.
constexpr std::int32_t CellReachMargin = 2;

// The text as a cell of Width pixels shows it: shortened step by step, with
// "..." in place of what is left out, until it fits or nothing more can go.
std::wstring FitCaptionText(TCanvas& Canvas, const std::wstring& Text, std::int32_t Width, bool EllipsisAtStart) {
  if (Canvas.TextWidth(Text) <= Width) return Text;
  const auto Length = static_cast<std::int32_t>(Text.size());
  std::wstring Shown = Text;
  for (std::int32_t Cut = 2;; ++Cut) {
    const std::int32_t Kept = EllipsisAtStart ? Length - Cut + 1 : Length - Cut;
    if (Kept < 1) break;
    const auto KeptChars = static_cast<std::size_t>(Kept);
    Shown = EllipsisAtStart ? L"..." + Text.substr(Text.size() - KeptChars) : Text.substr(0, KeptChars) + L"...";
    if (Canvas.TextWidth(Shown) <= Width) break;
  }
  return Shown;
}

void FillSolidRect(TCanvas& Canvas, const TRect& Rect, TColor Color) {
  if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top) return;
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(Rect);
}

// A rectangle outline of a one-pixel solid pen, the right and bottom edges
// one pixel inside Right and Bottom.
void OutlineRect(TCanvas& Canvas, const TRect& Rect, TColor Color) {
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(Color);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Rectangle(Rect);
}

// The rectangles of Region, their right and bottom edges inclusive.
std::vector<TRect> RegionRects(HRGN Region) {
  std::vector<TRect> Rects;
  const DWORD Size = GetRegionData(Region, 0, nullptr);
  if (Size < sizeof(RGNDATAHEADER)) return Rects;
  std::vector<std::uint8_t> Data(Size);
  auto* Header = reinterpret_cast<RGNDATA*>(Data.data());
  if (GetRegionData(Region, Size, Header) != Size) return Rects;
  const auto* Each = reinterpret_cast<const RECT*>(Header->Buffer);
  for (DWORD I = 0; I < Header->rdh.nCount; ++I) {
    Rects.push_back(TRect{Each[I].left, Each[I].top, Each[I].right - 1, Each[I].bottom - 1});
  }
  return Rects;
}

// Whether Region reaches into Rect.
bool RegionReaches(HRGN Region, const TRect& Rect) {
  const RECT Bounds{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  return RectInRegion(Region, &Bounds) != FALSE;
}

// Whether Region covers the whole of Rect.
bool RegionHolds(HRGN Region, const RECT& Rect) {
  const HRGN Left = CreateRectRgnIndirect(&Rect);
  if (Left == nullptr) return false;
  const bool Held = CombineRgn(Left, Left, Region, RGN_DIFF) == NULLREGION;
  DeleteObject(Left);
  return Held;
}

}  // namespace

TImagingMView::TCellTarget::TCellTarget(TBitmap& Target, HRGN Region) : Bitmap(Target) {
  Pixels.WrapTBitmap(&Target, false);
  if (Region != nullptr) Clip = RegionRects(Region);
}

void TImagingMView::TCellTarget::DrawWhole(TIEBitmap& Image, std::int32_t X, std::int32_t Y, bool UseAlpha) {
  const std::int32_t W = Image.GetWidth(), H = Image.GetHeight();
  const auto Draw = [&](const TRect* Part) {
    TIEScaleTable XTable, YTable;
    Image.DrawScaledToIEBitmapFull(Pixels, Rows, XTable, YTable, Part, X, Y, W, H, 0, 0, W, H, UseAlpha, false, 255,
                                   rfNone, false, 0);
  };
  if (!Clip) {
    Draw(nullptr);
    return;
  }
  for (const TRect& Part : *Clip) Draw(&Part);
}

void TImagingMView::Paint() {
  if (FPaintLock > 0 || (ComponentState() & csDestroying) != 0 || !HandleAllocated()) return;
  const std::int32_t W = ClientWidth(), H = ClientHeight();
  if (W <= 0 || H <= 0) return;
  // A new buffer holds nothing to keep.
  const bool Kept = FBackBuffer->GetWidth() == W && FBackBuffer->GetHeight() == H;
  if (!Kept) FBackBuffer->AllocatePixels(W, H, ie24RGB);
  TBitmap& Host = *FBackBuffer->AsTBitmap();
  const HDC Screen = Canvas().Handle();
  const TIEViewGlobals& Globals = ViewGlobals();
  const bool Copied = Globals.ScreenBitsPerPixel >= 24 || Globals.RemoteSession;
  RECT Part{0, 0, W, H};
  // A thumbnail that arrives repaints its own cell: the rest of the buffer
  // is what the window shows already.
  if (Kept && Copied && FPaintRegion != nullptr && CanPaintPart() && GetRgnBox(FPaintRegion, &Part) != ERROR) {
    PaintArea(Host, FPaintRegion);
  } else {
    Part = RECT{0, 0, W, H};
    PaintTo(Host);
  }
  GdiFlush();
  if (Copied) {
    BitBlt(Screen, Part.left, Part.top, Part.right - Part.left, Part.bottom - Part.top, Host.Canvas().Handle(),
           Part.left, Part.top, SRCCOPY);
  } else {
    // Fewer colours on the screen than in the buffer: halftoning dithers them.
    SetStretchBltMode(Screen, HALFTONE);
    SetBrushOrgEx(Screen, 0, 0, nullptr);
    StretchBlt(Screen, 0, 0, W, H, Host.Canvas().Handle(), 0, 0, W, H, SRCCOPY);
  }
}

void TImagingMView::PaintTo(TBitmap& Bitmap) { PaintArea(Bitmap, nullptr); }

bool TImagingMView::CanPaintPart() const {
  // Events may draw anywhere; a direct chessboard fills the whole client
  // whatever the clipping; shadows darken what lies around their cells.
  if (OnBeforeImageDraw || OnBeforeImageDrawEx || OnImageDraw || OnImageDraw2 || FCellsOverflow) return false;
  if (FBackgroundStyle == iebsChessboard) return false;
  switch (FThumbnailsBackgroundStyle) {
    case iebsChessboard:
    case iebsPhotoLike:
    case iebsSoftShadow:
    case iebsCropShadow: return false;
    default: return true;
  }
}

TRect TImagingMView::CellReach(const TIEMViewEntry& Entry, bool Selected) const {
  // A selection mark's pen straddles the cell's outline and is smoothed.
  const std::int32_t Mark = Selected ? std::max({FSelectionWidth, UnfocusedSelectionWidth, 0}) : 0;
  const std::int32_t Edge = FThumbnailsBackgroundStyle == iebsCropped ? GetSystemMetrics(SM_CXEDGE) : 0;
  const std::int32_t Margin = std::max(FThumbnailsBorderWidth, 0) + Mark + Edge + CellReachMargin;
  const std::int32_t Left = Entry.CellX - FOriginX, Top = Entry.CellY - FOriginY;
  return TRect{Left - Margin, Top - Margin, Left + FThumbWidth + Margin, Top + FThumbHeight + Margin};
}

void TImagingMView::PaintArea(TBitmap& Bitmap, HRGN Region) {
  const TRect Client{0, 0, ClientWidth(), ClientHeight()};
  TCanvas& Canvas = Bitmap.Canvas();
  // The background is laid out over the whole client, so that its patterns
  // and gradients meet what is kept around the region.
  if (Region != nullptr) SelectClipRgn(Canvas.Handle(), Region);
  if (Region == nullptr) FCellsOverflow = false;
  PaintViewBackground(ComponentState(), Canvas, &Bitmap, BackgroundSettings(), TRect{}, Client);
  TCellPass Pass;
  TCellTarget Target(Bitmap, Region);
  while (!PaintCellsOnce(Target, Pass, Region)) {
    // An unreadable entry was removed: the cells are painted again.
  }
  if (Region != nullptr) SelectClipRgn(Canvas.Handle(), nullptr);
  PreloadAfter(Pass.LastVisible);
  DropFarImages(Pass.FirstVisible, Pass.LastVisible);
  if (OnDrawProgress && FDisplayMode == mdGrid && GetEntryCount() > 1) OnDrawProgress(this, 100, 0);
  if (OnAllDisplayed && FAllDisplayed && !Pass.HadAllDisplayed) OnAllDisplayed(this);
}

bool TImagingMView::PaintCellsOnce(TCellTarget& Target, TCellPass& Pass, HRGN Region) {
  const std::int32_t Count = GetEntryCount();
  const std::int32_t Cells = FDisplayMode == mdSingle && Count > 0 ? 1 : Count;
  const auto HasImage = [this](const TIEMViewEntry& Entry) {
    TIELockScope Lock(FLock);
    return static_cast<bool>(Entry.StoreSlot) || static_cast<bool>(Entry.DisplaySlot);
  };
  // The single cell of playback shows the frame being played.
  const std::int32_t First =
      FDisplayMode == mdSingle && FPlaying && Count > 0 ? std::clamp(FPlayIndex, 0, Count - 1) : 0;
  Pass = TCellPass{};
  Pass.HadAllDisplayed = FAllDisplayed;
  FAllDisplayed = true;
  for (std::int32_t Step = 0; Step < Cells; ++Step) {
    const std::int32_t Index = (First + Step) % Count;
    if (OnDrawProgress && Cells > 1) {
      OnDrawProgress(this, static_cast<std::int32_t>(static_cast<long double>(Step) / Cells * 100), Index);
    }
    if (!IsThumbnailVisible(Index)) {
      if (Pass.FirstVisible >= 0 && Pass.LastVisible < 0) Pass.LastVisible = Index - 1;
      continue;
    }
    if (Pass.FirstVisible < 0) Pass.FirstVisible = Index;
    TIEMViewEntry& Entry = *FEntries[static_cast<std::size_t>(Index)];
    const bool Listed = Index == FSelectedImage || (FEnableMultiSelect && IsEntrySelected(Index));
    const bool Selected = Listed && FVisibleSelection && FDisplayMode == mdGrid;
    // A cell outside the region stays as the window shows it, its load
    // included: an image loaded for it would not be painted.
    const bool Painted = Region == nullptr || RegionReaches(Region, CellReach(Entry, Selected));
    if (!HasImage(Entry)) {
      Pass.HadAllDisplayed = false;
      if (!Painted) {
        FAllDisplayed = false;
        continue;
      }
      // The selected entry is loaded at once, the others by the pool when it
      // takes them.
      const bool Queued = Index != FSelectedImage && FThreadPoolSize > 0 && RequestImage(Index);
      if (!Queued && !LoadImageNow(Index) && FRemoveCorrupted) {
        // The cells after it move: they are laid out again and the whole
        // client is painted again.
        RemoveImage(Index);
        return false;
      }
      // The region holds only part of a cell whose image came now: the rest
      // is painted next.
      if (Region != nullptr && HasImage(Entry) && !RegionHolds(Region, ArrivedCellBounds(Entry))) {
        InvalidateArrivedCell(&Entry);
      }
    }
    if (!HasImage(Entry)) FAllDisplayed = false;
    if (Painted) PaintCell(Target, Entry, Index, Selected);
  }
  if (Pass.FirstVisible >= 0 && Pass.LastVisible < 0) Pass.LastVisible = First + Cells - 1;
  return true;
}

void TImagingMView::PreloadAfter(std::int32_t LastVisible) {
  if (PreloadCount <= 0 || FThreadPoolSize <= 0 || LastVisible < 0) return;
  const std::int32_t End = std::min(LastVisible + 1 + PreloadCount, GetEntryCount());
  TIELockScope Lock(FLock);
  ClearPriorityList();
  for (std::int32_t Index = LastVisible + 1; Index < End; ++Index) {
    const TIEMViewEntry& Entry = *FEntries[static_cast<std::size_t>(Index)];
    if (Entry.StoreSlot || Entry.DisplaySlot) continue;
    AddToPriorityList(Index);
    RequestImage(Index);
  }
}

void TImagingMView::DropFarImages(std::int32_t FirstVisible, std::int32_t LastVisible) {
  if (DropDistance < 0 || FirstVisible < 0) return;
  const std::int32_t Distance = std::max(PreloadCount, DropDistance);
  TIELockScope Lock(FLock);
  for (std::int32_t Index = 0; Index < GetEntryCount(); ++Index) {
    TIEMViewEntry& Entry = *FEntries[static_cast<std::size_t>(Index)];
    const bool Far = Index < FirstVisible - Distance || Index > LastVisible + Distance;
    if (!Far || !Entry.StoreSlot || !HasImageSource(Index)) continue;
    // The image goes back to its source; the cell keeps its drawn copy.
    if (Index == FSelectedImage) ReturnSelectedBitmap(false);
    FImageList->RemoveImage(Entry.StoreSlot);
    Entry.StoreSlot = TIEVirtualImage();
  }
}

bool TImagingMView::DrawCellImage(TCellTarget& Target, TIEMViewEntry& Entry, std::int32_t X, std::int32_t Y,
                                  std::int32_t CellWidth, std::int32_t AreaHeight, TRect& Drawn) {
  const auto Place = [&](std::int32_t W, std::int32_t H) {
    Drawn = TRect{X + std::abs(CellWidth - W) / 2, Y + std::abs(AreaHeight - H) / 2, 0, 0};
    Drawn.Right = Drawn.Left + W;
    Drawn.Bottom = Drawn.Top + H;
    Entry.ImageRect = TRect{0, 0, W, H};
  };
  if (Entry.DisplaySlot) {
    TIEBitmap* Copy = FCacheList->CheckoutBitmap(Entry.DisplaySlot);
    if (Copy == nullptr) return false;
    Place(Copy->GetWidth(), Copy->GetHeight());
    Target.DrawWhole(*Copy, Drawn.Left, Drawn.Top, true);
    FCacheList->ReturnBitmap(Copy, false);
    return true;
  }
  if (!Entry.StoreSlot || FImageList->GetImageWidth(Entry.StoreSlot) < 1) return false;
  TIEBitmap* Stored = FImageList->CheckoutBitmap(Entry.StoreSlot);
  if (Stored == nullptr) return false;
  const std::int32_t W0 = Stored->GetWidth(), H0 = Stored->GetHeight();
  std::int32_t W = W0, H = H0;
  if (ScaleSmallImages || W0 > CellWidth || H0 > AreaHeight) FitSizeInBox(W0, H0, CellWidth, AreaHeight, W, H);
  Place(W, H);
  // Resampling greys the hidden pixels of its source: the store keeps its own.
  std::unique_ptr<TIEBitmap> Unmasked;
  TIEBitmap* Source = Stored;
  if (Stored->HasAlpha()) {
    Unmasked = std::make_unique<TIEBitmap>();
    Unmasked->Assign(Stored);
    Source = Unmasked.get();
  }
  TIEBitmap Scaled(W, H, ie24RGB);
  const bool ReducedBilevel = Source->GetPixelFormat() == ie1g && (W < W0 || H < H0);
  ResampleBitmap(*Source, Scaled, ReducedBilevel ? rfFastLinear : DrawFilter);
  FImageList->ReturnBitmap(Stored, false);
  Target.DrawWhole(Scaled, Drawn.Left, Drawn.Top, FEnableAlphaChannel);
  if (KeepCellCopies) {
    Entry.DisplaySlot = FCacheList->StoreBitmap(Scaled);
    if (Entry.DisplaySlot) {
      FCacheList->SetOriginalWidth(Entry.DisplaySlot, FImageList->GetOriginalWidth(Entry.StoreSlot));
      FCacheList->SetOriginalHeight(Entry.DisplaySlot, FImageList->GetOriginalHeight(Entry.StoreSlot));
    }
  }
  return true;
}

void TImagingMView::PaintThumbnail(TBitmap& Bitmap, TIEMViewEntry& Entry, std::int32_t Index, bool Selected) {
  TCellTarget Target(Bitmap, nullptr);
  PaintCell(Target, Entry, Index, Selected);
}

void TImagingMView::PaintCell(TCellTarget& Target, TIEMViewEntry& Entry, std::int32_t Index, bool Selected) {
  TIELockScope Lock(FLock);
  TBitmap& Bitmap = Target.Bitmap;
  TCanvas& Canvas = Bitmap.Canvas();
  std::int32_t CellWidth = FThumbWidth, CellHeight = FThumbHeight;
  std::int32_t Left = Entry.CellX - FOriginX, Top = Entry.CellY - FOriginY;
  if (OnBeforeImageDraw) OnBeforeImageDraw(this, Index, Left, Top, Canvas);
  if (OnBeforeImageDrawEx) {
    TRect ThumbRect{0, 0, CellWidth, CellHeight};
    OnBeforeImageDrawEx(this, Index, Left, Top, Bitmap, ThumbRect);
    CellWidth = ThumbRect.Right - ThumbRect.Left;
    CellHeight = ThumbRect.Bottom - ThumbRect.Top;
    Left += ThumbRect.Left;
    Top += ThumbRect.Top;
  }
  const std::int32_t UpperGap = DrawCaptions ? FUpperGap : FGivenUpperGap;
  const std::int32_t BottomGap = DrawCaptions ? FBottomGap : FGivenBottomGap;
  const auto Shows = [this](const TIEMText& Caption) { return DrawCaptions && !Caption.Text.empty(); };
  std::int32_t InfoHeight = 0;
  if (Shows(*Entry.InfoText)) {
    Canvas.Font().Assign(&Entry.InfoText->Font);
    InfoHeight = Canvas.TextHeight(Entry.InfoText->Text);
  }
  const std::int32_t AreaHeight = CellHeight - BottomGap - UpperGap - InfoHeight;
  const bool MarkedCell = Selected && FSelectionStyle == iessACD;
  const TColor CellColor =
      MarkedCell ? SelectionACDColor : (FDrawImageBackground ? Entry.Background : FThumbnailsBackground);
  const TRect Cell{Left, Top, Left + CellWidth, Top + CellHeight};
  if (FFillCells) {
    TIEViewBackground Settings = BackgroundSettings();
    Settings.Style = FThumbnailsBackgroundStyle;
    Settings.Background = CellColor;
    Settings.WallPaper = nullptr;
    PaintViewBackground(ComponentState(), Canvas, &Bitmap, Settings, Cell, TRect{Left, Top, CellWidth, CellHeight});
  }

  TRect Image{Left, Top + UpperGap, Left, Top + UpperGap};
  const bool HasImage = DrawCellImage(Target, Entry, Left, Top + UpperGap, CellWidth, AreaHeight, Image);
  const auto Outside = [&Cell](std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H) {
    return X < Cell.Left || Y < Cell.Top || X + W > Cell.Right || Y + H > Cell.Bottom;
  };
  if (HasImage && Outside(Image.Left, Image.Top, Image.Right - Image.Left, Image.Bottom - Image.Top)) {
    FCellsOverflow = true;
  }
  if (HasImage) {
    if (FFillCells) {
      FillSolidRect(Canvas, TRect{Left, Top, Image.Left, Cell.Bottom}, CellColor);
      FillSolidRect(Canvas, TRect{Image.Right, Top, Cell.Right, Cell.Bottom}, CellColor);
      FillSolidRect(Canvas, TRect{Image.Left, Top, Image.Right, Image.Top}, CellColor);
      FillSolidRect(Canvas, TRect{Image.Left, Image.Bottom, Image.Right, Cell.Bottom}, CellColor);
    }
    // After the fill around the image, which would otherwise cover it.
    if (FThumbnailsInternalBorder) {
      OutlineRect(Canvas, TRect{Image.Left - 1, Image.Top - 1, Image.Right + 1, Image.Bottom + 1},
                  FThumbnailsInternalBorderColor);
    }
  }

  std::int32_t BottomTextHeight = 0;
  const auto Caption = [&](const TIEMText& Text) {
    Canvas.Font().Assign(&Text.Font);
    Canvas.Brush().SetStyle(Text.BrushStyle);
    if (MarkedCell) {
      Canvas.Font().SetColor(SelectionACDTextColor);
      Canvas.Brush().SetColor(SelectionACDColor);
    } else if (Text.BrushStyle != bsClear) {
      Canvas.Brush().SetColor(Text.Background);
    }
    return FitCaptionText(Canvas, Text.Text, CellWidth, Text.EllipsisAtStart);
  };
  // A shown text wider or taller than its cell reaches past the cell.
  const auto Write = [&](std::int32_t X, std::int32_t Y, const std::wstring& Shown, const TSize& Extent) {
    if (Outside(X, Y, Extent.cx, Extent.cy)) FCellsOverflow = true;
    Canvas.TextOut(X, Y, Shown);
  };
  const auto Band = [&](const TIEMText& Text, std::int32_t BandTop, std::int32_t BandBottom) {
    if (Text.BrushStyle == bsClear) return;
    Canvas.FillRect(TRect{Left, BandTop, Cell.Right, BandBottom});
  };
  if (Shows(*Entry.TopText)) {
    const std::wstring Shown = Caption(*Entry.TopText);
    const TSize Extent = Canvas.TextExtent(Shown);
    if (FStyle == iemsFlat) Band(*Entry.TopText, Top, Top + Extent.cy);
    Write(Left + (CellWidth - Extent.cx) / 2, Top, Shown, Extent);
  }
  if (Shows(*Entry.InfoText)) {
    const std::wstring Shown = Caption(*Entry.InfoText);
    const TSize Extent = Canvas.TextExtent(Shown);
    const std::int32_t BandBottom = Cell.Bottom - BottomGap;
    if (FStyle == iemsFlat) Band(*Entry.InfoText, BandBottom - InfoHeight, BandBottom);
    Write(Left + (CellWidth - Extent.cx) / 2, BandBottom - InfoHeight, Shown, TSize{Extent.cx, InfoHeight});
  }
  if (Shows(*Entry.BottomText)) {
    const std::wstring Shown = Caption(*Entry.BottomText);
    const TSize Extent = Canvas.TextExtent(Shown);
    const std::int32_t TextHeight = Extent.cy;
    const std::int32_t TextTop = Cell.Bottom - TextHeight - 1;
    Band(*Entry.BottomText, TextTop, Cell.Bottom);
    Write(Left + (CellWidth - Extent.cx - 2) / 2 + 1, TextTop, Shown, Extent);
    BottomTextHeight = TextHeight + 3;
  }

  if (FStyle == iemsACD) {
    if (HasImage) Draw3DFrame(Canvas, Image.Left, Image.Top, Image.Right - 1, Image.Bottom - 1, clGray, clWhite);
    if (UpperGap != 0 || BottomGap != 0 || Shows(*Entry.InfoText)) {
      if (Cell.Bottom - BottomTextHeight - 1 < Top) FCellsOverflow = true;
      Draw3DFrame(Canvas, Left, Top, Cell.Right - 1, Cell.Bottom - BottomTextHeight - 1, clWhite, clBlack);
    }
    if (Shows(*Entry.BottomText)) {
      Draw3DFrame(Canvas, Left, Cell.Bottom - BottomTextHeight + 2, Cell.Right - 1, Cell.Bottom - 1, clGray, clWhite);
    }
  }
  if (OnImageDraw) OnImageDraw(this, Index, Left, Top, Canvas);
  if (OnImageDraw2) OnImageDraw2(this, Index, Left, Top, Image, Canvas);
  for (std::int32_t I = 1; I <= FThumbnailsBorderWidth; ++I) {
    OutlineRect(Canvas, TRect{Left - I, Top - I, Cell.Right + I, Cell.Bottom + I}, FThumbnailsBorderColor);
  }
  if (Selected && FSelectionStyle != iessACD && !OnBeforeImageDrawEx) {
    TIECanvas Mark(Canvas);
    Mark.Brush().SetStyle(bsClear);
    Mark.Pen().SetStyle(psSolid);
    Mark.Pen().SetColor(FSelectionColor);
    Mark.Pen().SetWidth(static_cast<float>(Focused() ? FSelectionWidth : UnfocusedSelectionWidth));
    Mark.RoundRect(Left, Top, Cell.Right, Cell.Bottom, 4, 4);
  }
}

void TImagingMView::RealizeDrawDibPalette() {
  TCustomForm* MainForm = ApplicationMainForm();
  if (MainForm == nullptr || !MainForm->HandleAllocated()) {
    Invalidate();
    return;
  }
  const HDC DC = GetDC(MainForm->Handle());
  const UINT Changed = IEDrawDibRealize(FDrawDib, DC, FALSE);
  ReleaseDC(MainForm->Handle(), DC);
  if (Changed > 0) Invalidate();
}
