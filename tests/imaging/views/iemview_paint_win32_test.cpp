// The thumbnail view's cells as painted into its back buffer on a hidden
// form, pixel by pixel against where the cell layout puts them: the image
// scaled and centred in its area, the fill around it, the caption bands, the
// frames, borders and selection marks, the cell of an entry without image,
// the drawn copies kept and dropped, and the painting's events.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms.h"
#include "framework/guitesting.h"
#include "iebitmap.h"
#include "iemview.h"
#include "mviewfixture_win32.h"

namespace {

constexpr TColor ViewColor = 0x203040;
constexpr TColor CellColor = 0x00A0A0;
constexpr TColor ImageColor = 0x3050F0;
constexpr std::int32_t CellW = 60, CellH = 50, Border = 4;

// Colours as TColor values (red lowest).
TColor Rgb(std::uint8_t R, std::uint8_t G, std::uint8_t B) { return R | (G << 8) | (B << 16); }

std::unique_ptr<TIEBitmap> Solid(std::int32_t W, std::int32_t H, TColor Color) {
  auto Bitmap = std::make_unique<TIEBitmap>(W, H, ie24RGB);
  const TIEColorBGR Pixel{static_cast<std::uint8_t>(Color >> 16), static_cast<std::uint8_t>(Color >> 8),
                          static_cast<std::uint8_t>(Color)};
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) Bitmap->SetPixelBGR(X, Y, Pixel);
  }
  return Bitmap;
}

// Every pixel differs from its neighbours: (x, y) is R = 7x, G = 11y, B = x ^ y.
TColor PatternAt(std::int32_t X, std::int32_t Y) {
  return Rgb(static_cast<std::uint8_t>(7 * X), static_cast<std::uint8_t>(11 * Y), static_cast<std::uint8_t>(X ^ Y));
}

std::unique_ptr<TIEBitmap> PatternPicture(std::int32_t W, std::int32_t H) {
  auto Bitmap = std::make_unique<TIEBitmap>(W, H, ie24RGB);
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      const TColor C = PatternAt(X, Y);
      Bitmap->SetPixelBGR(X, Y,
                          TIEColorBGR{static_cast<std::uint8_t>(C >> 16), static_cast<std::uint8_t>(C >> 8),
                                      static_cast<std::uint8_t>(C)});
    }
  }
  return Bitmap;
}

struct TBox {
  std::int32_t Left, Top, Right, Bottom;
  bool Holds(std::int32_t X, std::int32_t Y) const { return Left <= X && X < Right && Top <= Y && Y < Bottom; }
};

class MPaintTest : public MViewFixture {
 protected:
  void SetUp() override {
    MViewFixture::SetUp();
    View->SetScrollBars(ssNone);
    View->HandleNeeded();
    View->SetClientWidth(3 * (CellW + Border) + Border);
    View->SetClientHeight(2 * (CellH + Border) + Border);
    View->SetThreadPoolSize(0);
    View->SetThumbWidth(CellW);
    View->SetThumbHeight(CellH);
    View->SetHorizBorder(Border);
    View->SetVertBorder(Border);
    View->SetGridWidth(3);
    View->SetStyle(iemsFlat);
    View->SetBackground(ViewColor);
    View->SetThumbnailsBackground(CellColor);
  }

  void AddEntries(std::int32_t Count) {
    for (std::int32_t I = 0; I < Count; ++I) View->InsertImageEntry(View->GetEntryCount());
  }

  void Store(std::int32_t Index, std::unique_ptr<TIEBitmap> Bitmap) { View->StoreEntryImage(Index, Bitmap.get()); }

  TBitmap& Painted() {
    View->Refresh(false);
    View->Paint();
    return *View->GetBackBufferTBitmap();
  }

  static TColor At(TBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
    const auto* P = static_cast<const std::uint8_t*>(Bitmap.ScanLine(Y)) + static_cast<std::ptrdiff_t>(X) * 3;
    return Rgb(P[2], P[1], P[0]);
  }

  // The cell of an entry in client coordinates.
  TBox CellOf(std::int32_t Index) const {
    const std::int32_t Left = Border + View->GetEntryColumn(Index) * (CellW + Border);
    const std::int32_t Top = Border + View->GetEntryRow(Index) * (CellH + Border);
    return TBox{Left, Top, Left + CellW, Top + CellH};
  }

  // The image of W x H centred in the area under the upper gap.
  static TBox ImageIn(const TBox& Cell, std::int32_t W, std::int32_t H, std::int32_t UpperGap,
                      std::int32_t AreaHeight) {
    const std::int32_t X = Cell.Left + std::abs(Cell.Right - Cell.Left - W) / 2;
    const std::int32_t Y = Cell.Top + std::abs(AreaHeight - H) / 2 + UpperGap;
    return TBox{X, Y, X + W, Y + H};
  }

  // Pixels of Box that are not Color, at most a few of them described.
  static std::string Mismatches(TBitmap& Bitmap, const TBox& Box, TColor Color) {
    std::string Found;
    std::int32_t Count = 0;
    for (std::int32_t Y = Box.Top; Y < Box.Bottom; ++Y) {
      for (std::int32_t X = Box.Left; X < Box.Right; ++X) {
        if (At(Bitmap, X, Y) == Color) continue;
        if (++Count <= 4) Found += " (" + std::to_string(X) + "," + std::to_string(Y) + ")";
      }
    }
    return Count == 0 ? "" : std::to_string(Count) + " pixels, as" + Found;
  }

  // Pixels of Cell outside Image that are not Color.
  static std::string AroundMismatches(TBitmap& Bitmap, const TBox& Cell, const TBox& Image, TColor Color) {
    std::int32_t Count = 0;
    for (std::int32_t Y = Cell.Top; Y < Cell.Bottom; ++Y) {
      for (std::int32_t X = Cell.Left; X < Cell.Right; ++X) {
        if (!Image.Holds(X, Y) && At(Bitmap, X, Y) != Color) ++Count;
      }
    }
    return Count == 0 ? "" : std::to_string(Count) + " pixels";
  }
};

TEST_F(MPaintTest, ImagesSitScaledAndCentredInTheirAreaOverTheCellColour) {
  struct TCase {
    std::int32_t W, H;
    bool ScaleSmall;
    std::int32_t UpperGap, BottomGap;
    std::int32_t DrawnW, DrawnH;
  };
  // Areas of 60 x (50 - gaps); the drawn sizes are those of the smaller box ratio.
  const TCase Cases[] = {
      {30, 20, true, 0, 0, 60, 40},    {30, 20, false, 0, 0, 30, 20}, {120, 25, true, 0, 0, 60, 12},
      {120, 25, false, 0, 0, 60, 12},  {10, 40, true, 6, 4, 10, 40},  {20, 80, false, 6, 4, 10, 40},
      {240, 100, true, 10, 0, 60, 25}, {7, 5, true, 0, 10, 56, 40},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.W) + "x" + std::to_string(C.H) + " gaps " + std::to_string(C.UpperGap) + "/" +
                 std::to_string(C.BottomGap));
    View->RemoveAllImages();
    View->ScaleSmallImages = C.ScaleSmall;
    View->SetUpperGap(C.UpperGap);
    View->SetBottomGap(C.BottomGap);
    AddEntries(2);
    Store(1, Solid(C.W, C.H, ImageColor));
    TBitmap& Buffer = Painted();
    const TBox Cell = CellOf(1);
    const TBox Image = ImageIn(Cell, C.DrawnW, C.DrawnH, C.UpperGap, CellH - C.UpperGap - C.BottomGap);
    EXPECT_EQ(Mismatches(Buffer, Image, ImageColor), "");
    EXPECT_EQ(AroundMismatches(Buffer, Cell, Image, CellColor), "");
    // The entry without image is only its cell, and between the cells is the view.
    EXPECT_EQ(Mismatches(Buffer, CellOf(0), CellColor), "");
    EXPECT_EQ(Mismatches(Buffer, TBox{0, 0, Border, Cell.Bottom + Border}, ViewColor), "");
    EXPECT_EQ(Mismatches(Buffer, TBox{CellOf(0).Right, 0, Cell.Left, Cell.Bottom}, ViewColor), "");
    const TRect& Rect = View->GetEntry(1)->ImageRect;
    EXPECT_EQ(Rect.Right - Rect.Left, C.DrawnW);
    EXPECT_EQ(Rect.Bottom - Rect.Top, C.DrawnH);
  }
}

TEST_F(MPaintTest, AnImageWithinItsCellIsCopiedPixelForPixel) {
  View->ScaleSmallImages = false;
  AddEntries(5);
  Store(4, PatternPicture(33, 27));
  TBitmap& Buffer = Painted();
  const TBox Image = ImageIn(CellOf(4), 33, 27, 0, CellH);
  std::int32_t Wrong = 0;
  for (std::int32_t Y = 0; Y < 27; ++Y) {
    for (std::int32_t X = 0; X < 33; ++X) Wrong += At(Buffer, Image.Left + X, Image.Top + Y) != PatternAt(X, Y);
  }
  EXPECT_EQ(Wrong, 0);
}

TEST_F(MPaintTest, AlphaBlendsOverTheCellOnlyWhenEnabled) {
  AddEntries(1);
  auto Half = Solid(CellW, CellH, Rgb(255, 255, 255));
  Half->GetAlphaBitmap()->FillAll(128);
  Store(0, std::move(Half));
  const TBox Cell = CellOf(0);
  TColor Blended = At(Painted(), Cell.Left + 5, Cell.Top + 5);
  // Half white over R 160, G 160, B 0.
  EXPECT_NEAR(Blended & 0xFF, 208, 1);
  EXPECT_NEAR((Blended >> 8) & 0xFF, 208, 1);
  EXPECT_NEAR((Blended >> 16) & 0xFF, 128, 1);
  View->SetEnableAlphaChannel(false);
  EXPECT_EQ(At(Painted(), Cell.Left + 5, Cell.Top + 5), Rgb(255, 255, 255));
}

TEST_F(MPaintTest, SelectionFramesTheSelectedCellsOnly) {
  View->SetEnableMultiSelect(true);
  View->SetSelectionColor(Rgb(255, 0, 0));
  AddEntries(6);
  View->Refresh(false);
  for (const std::int32_t Index : {1, 3, 5}) {
    const TBox Cell = CellOf(Index);
    View->SelectAtPos(Cell.Left + 5, Cell.Top + 5, ShiftBit(ssCtrl));
  }
  ASSERT_EQ(View->GetSelectionListCount(), 3);
  TBitmap& Buffer = Painted();
  for (std::int32_t Index = 0; Index < 6; ++Index) {
    SCOPED_TRACE(Index);
    const TBox Cell = CellOf(Index);
    const std::int32_t MidX = (Cell.Left + Cell.Right) / 2, MidY = (Cell.Top + Cell.Bottom) / 2;
    const TColor Frame = Index % 2 == 1 ? Rgb(255, 0, 0) : CellColor;
    EXPECT_EQ(At(Buffer, MidX, Cell.Top), Frame);
    EXPECT_EQ(At(Buffer, Cell.Left, MidY), Frame);
    // The unfocused frame is one pixel wide; the outline runs on the cell's far edges.
    EXPECT_EQ(At(Buffer, MidX, Cell.Top + 1), CellColor);
    EXPECT_TRUE(At(Buffer, MidX, Cell.Bottom) == Frame || At(Buffer, MidX, Cell.Bottom - 1) == Frame);
    EXPECT_TRUE(At(Buffer, Cell.Right, MidY) == Frame || At(Buffer, Cell.Right - 1, MidY) == Frame);
  }
  // A hidden selection has no frame.
  View->SetVisibleSelection(false);
  EXPECT_EQ(Mismatches(Painted(), CellOf(1), CellColor), "");
}

TEST_F(MPaintTest, HighlightStyleColoursTheSelectedCellAndItsCaption) {
  View->SetSelectionStyle(iessACD);
  View->SetEnableMultiSelect(true);
  View->ScaleSmallImages = false;
  AddEntries(3);
  Store(2, Solid(20, 10, ImageColor));
  View->GetEntryBottomCaption(2)->AssignText(L"a");
  View->GetEntryBottomCaption(2)->Background = Rgb(0, 0, 255);
  View->SelectImageInternal(2);
  TBitmap& Buffer = Painted();
  const TColor Highlight = ColorToRGB(clHighlight);
  const TBox Cell = CellOf(2);
  // No round frame in this style: the corners and edges keep the cell colour.
  EXPECT_EQ(At(Buffer, Cell.Left, Cell.Top + 10), Highlight);
  EXPECT_EQ(At(Buffer, (Cell.Left + Cell.Right) / 2, Cell.Top), Highlight);
  EXPECT_EQ(At(Buffer, Cell.Right - 1, Cell.Bottom - 1), Highlight);
  EXPECT_EQ(Mismatches(Buffer, CellOf(1), CellColor), "");
}

TEST_F(MPaintTest, BordersOutlineTheCellAndTheImage) {
  View->SetThumbnailsBorderWidth(2);
  View->SetThumbnailsBorderColor(Rgb(0, 0, 255));
  View->SetThumbnailsInternalBorder(true);
  View->SetThumbnailsInternalBorderColor(Rgb(255, 255, 0));
  View->ScaleSmallImages = false;
  AddEntries(2);
  Store(0, Solid(20, 10, ImageColor));
  TBitmap& Buffer = Painted();
  const TBox Cell = CellOf(0);
  for (std::int32_t I = 1; I <= 2; ++I) {
    SCOPED_TRACE(I);
    const TBox Ring{Cell.Left - I, Cell.Top - I, Cell.Right + I, Cell.Bottom + I};
    EXPECT_EQ(Mismatches(Buffer, TBox{Ring.Left, Ring.Top, Ring.Right, Ring.Top + 1}, Rgb(0, 0, 255)), "");
    EXPECT_EQ(Mismatches(Buffer, TBox{Ring.Left, Ring.Top, Ring.Left + 1, Ring.Bottom}, Rgb(0, 0, 255)), "");
    EXPECT_EQ(Mismatches(Buffer, TBox{Ring.Right - 1, Ring.Top, Ring.Right, Ring.Bottom}, Rgb(0, 0, 255)), "");
    EXPECT_EQ(Mismatches(Buffer, TBox{Ring.Left, Ring.Bottom - 1, Ring.Right, Ring.Bottom}, Rgb(0, 0, 255)), "");
  }
  const TBox Image = ImageIn(Cell, 20, 10, 0, CellH);
  const TBox Around{Image.Left - 1, Image.Top - 1, Image.Right + 1, Image.Bottom + 1};
  EXPECT_EQ(Mismatches(Buffer, TBox{Around.Left, Around.Top, Around.Right, Image.Top}, Rgb(255, 255, 0)), "");
  EXPECT_EQ(Mismatches(Buffer, TBox{Around.Left, Image.Bottom, Around.Right, Around.Bottom}, Rgb(255, 255, 0)), "");
  EXPECT_EQ(Mismatches(Buffer, TBox{Around.Left, Image.Top, Image.Left, Image.Bottom}, Rgb(255, 255, 0)), "");
  EXPECT_EQ(Mismatches(Buffer, TBox{Image.Right, Image.Top, Around.Right, Image.Bottom}, Rgb(255, 255, 0)), "");
  EXPECT_EQ(Mismatches(Buffer, Image, ImageColor), "");
  // A cell without image has no inner frame.
  EXPECT_EQ(Mismatches(Buffer, CellOf(1), CellColor), "");
}

class MPaintCaptionTest : public MPaintTest {
 protected:
  std::int32_t TextHeightOf(const TIEMText& Caption) {
    TCanvas& Canvas = View->GetCanvas();
    Canvas.Font().Assign(&Caption.Font);
    return Canvas.TextHeight(Caption.Text);
  }

  // Band rows hold the band colour at both ends, some text in between, and
  // the rows around the band hold no text.
  void ExpectBand(TBitmap& Buffer, const TBox& Band, TColor BandColor, TColor Outside) {
    EXPECT_EQ(Mismatches(Buffer, TBox{Band.Left, Band.Top, Band.Left + 1, Band.Bottom}, BandColor), "");
    EXPECT_EQ(Mismatches(Buffer, TBox{Band.Right - 1, Band.Top, Band.Right, Band.Bottom}, BandColor), "");
    EXPECT_NE(Mismatches(Buffer, Band, BandColor), "") << "no text in the band";
    if (Band.Top > 0) EXPECT_EQ(Mismatches(Buffer, TBox{Band.Left, Band.Top - 1, Band.Right, Band.Top}, Outside), "");
  }
};

TEST_F(MPaintCaptionTest, BandsOfTheThreeCaptionsAtTheirPlaces) {
  AddEntries(1);
  TIEMViewEntry& Entry = *View->GetEntry(0);
  Entry.TopText->AssignText(L"top");
  Entry.TopText->Background = Rgb(200, 0, 0);
  View->GetEntryInfoCaption(0)->AssignText(L"info");
  View->GetEntryInfoCaption(0)->Background = Rgb(0, 200, 0);
  View->GetEntryBottomCaption(0)->AssignText(L"bottom");
  View->GetEntryBottomCaption(0)->Background = Rgb(0, 0, 200);
  TBitmap& Buffer = Painted();
  const TBox Cell = CellOf(0);
  const std::int32_t TopH = TextHeightOf(*Entry.TopText);
  const std::int32_t InfoH = TextHeightOf(*Entry.InfoText);
  const std::int32_t BottomH = TextHeightOf(*Entry.BottomText);
  ASSERT_EQ(View->BottomGap(), BottomH + 2);
  ExpectBand(Buffer, TBox{Cell.Left, Cell.Top, Cell.Right, Cell.Top + TopH}, Rgb(200, 0, 0), ViewColor);
  const std::int32_t InfoBottom = Cell.Bottom - View->BottomGap();
  ExpectBand(Buffer, TBox{Cell.Left, InfoBottom - InfoH, Cell.Right, InfoBottom}, Rgb(0, 200, 0), CellColor);
  ExpectBand(Buffer, TBox{Cell.Left, Cell.Bottom - BottomH - 1, Cell.Right, Cell.Bottom}, Rgb(0, 0, 200), CellColor);
  // Between the top band and the info band the cell keeps its colour.
  EXPECT_EQ(Mismatches(Buffer, TBox{Cell.Left, Cell.Top + TopH, Cell.Right, InfoBottom - InfoH}, CellColor), "");
}

TEST_F(MPaintCaptionTest, ClearBrushesAndHiddenCaptionsFillNoBand) {
  AddEntries(1);
  TIEMText& Bottom = *View->GetEntryBottomCaption(0);
  Bottom.AssignText(L"x");
  Bottom.BrushStyle = bsClear;
  Bottom.Background = Rgb(0, 0, 200);
  const TBox Cell = CellOf(0);
  TBitmap& Buffer = Painted();
  EXPECT_EQ(At(Buffer, Cell.Left, Cell.Bottom - 2), CellColor);
  EXPECT_NE(Mismatches(Buffer, Cell, CellColor), "") << "the text is drawn";
  View->DrawCaptions = false;
  EXPECT_EQ(Mismatches(Painted(), Cell, CellColor), "");
}

TEST_F(MPaintCaptionTest, ATooLongCaptionIsShortenedToTheCell) {
  AddEntries(2);
  TIEMText& Bottom = *View->GetEntryBottomCaption(0);
  Bottom.AssignText(L"a rather long file name that never fits.jpg");
  Bottom.Background = Rgb(0, 0, 200);
  TBitmap& Buffer = Painted();
  const TBox Cell = CellOf(0);
  const std::int32_t BandTop = Cell.Bottom - TextHeightOf(Bottom) - 1;
  // Nothing of the text spills into the border or the next cell.
  EXPECT_EQ(Mismatches(Buffer, TBox{0, BandTop, Cell.Left, Cell.Bottom}, ViewColor), "");
  EXPECT_EQ(Mismatches(Buffer, TBox{Cell.Right, BandTop, CellOf(1).Left, Cell.Bottom}, ViewColor), "");
  EXPECT_EQ(Mismatches(Buffer, TBox{CellOf(1).Left, BandTop, CellOf(1).Right, Cell.Bottom}, CellColor), "");
}

TEST_F(MPaintCaptionTest, AShortenedCaptionKeepsItsEndOrItsStart) {
  const std::wstring Name = L"holiday_photo_from_the_mountains.jpg";
  for (const bool AtStart : {true, false}) {
    SCOPED_TRACE(AtStart);
    View->RemoveAllImages();
    AddEntries(1);
    TIEMText& Bottom = *View->GetEntryBottomCaption(0);
    Bottom.AssignText(Name);
    Bottom.EllipsisAtStart = AtStart;
    Bottom.Background = Rgb(0, 0, 200);
    Bottom.Font.SetColor(Rgb(255, 255, 255));
    TBitmap& Buffer = Painted();
    // The longest end (or start) that fits beside "...", drawn alone.
    TBitmap Expected;
    Expected.SetPixelFormat(pf24bit);
    Expected.SetSize(CellW, 40);
    TCanvas& Canvas = Expected.Canvas();
    Canvas.Font().Assign(&Bottom.Font);
    std::wstring Shown;
    for (std::size_t Kept = Name.size() - 1; Kept > 0; --Kept) {
      Shown = AtStart ? L"..." + Name.substr(Name.size() - Kept) : Name.substr(0, Kept - 1) + L"...";
      if (Canvas.TextWidth(Shown) <= CellW) break;
    }
    const std::int32_t TextHeight = Canvas.TextHeight(Shown);
    Canvas.Brush().SetColor(Rgb(0, 0, 200));
    Canvas.FillRect(TRect{0, 0, CellW, TextHeight + 1});
    Canvas.TextOut((CellW - Canvas.TextWidth(Shown) - 2) / 2 + 1, 0, Shown);
    const TBox Cell = CellOf(0);
    std::int32_t Different = 0;
    for (std::int32_t Y = 0; Y <= TextHeight; ++Y) {
      for (std::int32_t X = 0; X < CellW; ++X) {
        Different += At(Buffer, Cell.Left + X, Cell.Bottom - TextHeight - 1 + Y) != At(Expected, X, Y);
      }
    }
    EXPECT_EQ(Different, 0) << "expected the caption " << std::string(Shown.begin(), Shown.end());
  }
}

TEST_F(MPaintCaptionTest, RaisedStyleBevelsTheImageAndTheBottomBand) {
  View->SetStyle(iemsACD);
  View->ScaleSmallImages = false;
  AddEntries(1);
  Store(0, Solid(20, 10, ImageColor));
  View->GetEntryBottomCaption(0)->AssignText(L"b");
  TBitmap& Buffer = Painted();
  const TBox Cell = CellOf(0);
  const std::int32_t BottomText = TextHeightOf(*View->GetEntryBottomCaption(0)) + 3;
  const std::int32_t AreaHeight = CellH - View->BottomGap();
  const TBox Image = ImageIn(Cell, 20, 10, 0, AreaHeight);
  // The image's own edge pixels: grey above and left, white below and right.
  EXPECT_EQ(At(Buffer, Image.Left + 5, Image.Top), ColorToRGB(clGray));
  EXPECT_EQ(At(Buffer, Image.Left, Image.Top + 5), ColorToRGB(clGray));
  EXPECT_EQ(At(Buffer, Image.Left + 5, Image.Bottom - 1), ColorToRGB(clWhite));
  EXPECT_EQ(At(Buffer, Image.Right - 1, Image.Top + 5), ColorToRGB(clWhite));
  // The cell above the bottom text: white above and left, black below.
  EXPECT_EQ(At(Buffer, Cell.Left + 30, Cell.Top), ColorToRGB(clWhite));
  EXPECT_EQ(At(Buffer, Cell.Left, Cell.Top + 5), ColorToRGB(clWhite));
  EXPECT_EQ(At(Buffer, Cell.Left + 30, Cell.Bottom - BottomText - 1), ColorToRGB(clBlack));
  // The sunken band of the bottom text.
  EXPECT_EQ(At(Buffer, Cell.Left + 1, Cell.Bottom - BottomText + 2), ColorToRGB(clGray));
  EXPECT_EQ(At(Buffer, Cell.Left + 1, Cell.Bottom - 1), ColorToRGB(clWhite));
}

// A cell repainted on its own, as when its thumbnail arrives, comes out as a
// painting of the whole client would draw it, whatever reaches over from its
// neighbours (borders, selection marks, the background's pattern); the rest
// of the back buffer is left alone.
TEST_F(MPaintTest, ARepaintedCellAloneMatchesAWholePainting) {
  struct TCase {
    const char* Name;
    std::function<void()> Set;
  };
  const TCase Cases[] = {
      {"plain", [] {}},
      {"raised style, captions, focused wide selection, borders",
       [this] {
         View->SetStyle(iemsACD);
         View->SetEnableMultiSelect(true);
         View->SelectAtPos(CellOf(1).Left + 5, CellOf(1).Top + 5, 0);
         View->SelectAtPos(CellOf(5).Left + 5, CellOf(5).Top + 5, ShiftBit(ssCtrl));
         View->SetSelectionWidth(7);
         View->SetFocus();
         View->SetThumbnailsBorderWidth(3);
         View->SetThumbnailsBorderColor(Rgb(0, 200, 0));
         View->SetThumbnailsInternalBorder(true);
         View->GetEntryBottomCaption(4)->AssignText(L"a caption for the cell");
         View->GetEntryInfoCaption(2)->AssignText(L"info");
       }},
      {"hatched background under a tiled wallpaper, gradient cells",
       [this] {
         View->SetBackgroundStyle(iebsDiagCross);
         TBitmap Paper;
         Paper.SetSize(23, 17);
         Paper.SetPixelFormat(pf24bit);
         Paper.Canvas().Brush().SetColor(Rgb(200, 30, 90));
         Paper.Canvas().FillRect(TRect{0, 0, 23, 9});
         View->SetWallPaper(&Paper);
         View->SetWallPaperStyle(iewoTile);
         View->SetThumbnailsBackgroundStyle(iebsGradient);
       }},
  };
  Form->Show();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->RemoveAllImages();
    AddEntries(6);
    View->Refresh(false);
    for (std::int32_t I = 0; I < 6; ++I) Store(I, PatternPicture(40 + 9 * I, 30 + 5 * I));
    C.Set();
    View->Refresh(false);
    UpdateWindow(View->Handle());
    TBitmap& Buffer = *View->GetBackBufferTBitmap();
    // A mark far from the cell shows what the repainting left alone.
    Buffer.Canvas().Brush().SetStyle(bsSolid);
    Buffer.Canvas().Brush().SetColor(Rgb(1, 2, 3));
    const TBox Mark{CellOf(0).Left + 2, CellOf(0).Top + 2, CellOf(0).Left + 8, CellOf(0).Top + 8};
    Buffer.Canvas().FillRect(TRect{Mark.Left, Mark.Top, Mark.Right, Mark.Bottom});
    Store(4, Solid(50, 20, ImageColor));
    const TBox Cell = CellOf(4);
    const RECT Changed{Cell.Left, Cell.Top, Cell.Right, Cell.Bottom};
    InvalidateRect(View->Handle(), &Changed, FALSE);
    UpdateWindow(View->Handle());
    EXPECT_EQ(PixelsUnlikeAWholePainting(Buffer, TRect{Mark.Left, Mark.Top, Mark.Right, Mark.Bottom}), 0);
    EXPECT_EQ(Mismatches(Buffer, Mark, Rgb(1, 2, 3)), "");
    EXPECT_EQ(At(Buffer, (Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2), ImageColor);
  }
}

// The cell of the grid's place Index, wherever the entries were laid out.
TBox GridCell(std::int32_t Index) {
  const std::int32_t Left = Border + Index % 3 * (CellW + Border), Top = Border + Index / 3 * (CellH + Border);
  return TBox{Left, Top, Left + CellW, Top + CellH};
}

// Lets the window paint what it was asked to, as the message loop would.
void PaintPending(HWND Window) {
  for (int Round = 0; Round < 10 && GetUpdateRect(Window, nullptr, FALSE) != FALSE; ++Round) UpdateWindow(Window);
}

// Repainting one cell loads no image for a cell it leaves as it is, and a
// neighbour whose border reaches into it, loaded there, is then painted
// whole: the buffer ends as a painting of the whole client.
TEST_F(MPaintTest, ARepaintedCellLoadsOnlyTheCellsItPaintsAndPaintsThemWhole) {
  Form->Show();
  View->SetThumbnailsBorderWidth(3);
  AddEntries(6);
  for (const std::int32_t I : {0, 1, 3, 5}) Store(I, Solid(CellW, CellH, ImageColor));
  View->Refresh(false);
  PaintPending(View->Handle());
  // Entries 2 and 4, without images so far, are now asked for theirs; only
  // entry 4 has one to give.
  const auto Given = Solid(CellW, CellH, Rgb(250, 40, 20));
  std::vector<std::int32_t> Requested;
  View->OnImageIDRequestEx = [&](TObject*, std::int32_t ID, TIEBitmap*& Bitmap) {
    Requested.push_back(ID);
    if (ID == 4) Bitmap = Given.get();
  };
  View->GetEntry(2)->ImageID = 2;
  View->GetEntry(4)->ImageID = 4;
  const TBox Cell = CellOf(3);
  const RECT Changed{Cell.Left, Cell.Top, Cell.Right, Cell.Bottom};
  InvalidateRect(View->Handle(), &Changed, FALSE);
  UpdateWindow(View->Handle());
  EXPECT_EQ(Requested, std::vector<std::int32_t>{4});
  PaintPending(View->Handle());
  TBitmap& Buffer = *View->GetBackBufferTBitmap();
  EXPECT_EQ(Mismatches(Buffer, CellOf(4), Rgb(250, 40, 20)), "");
  EXPECT_EQ(PixelsUnlikeAWholePainting(Buffer, TRect{}), 0);
}

// An unreadable entry removed while painting, the whole client or one cell,
// moves the cells after it up, and the buffer ends as a painting of the whole
// client.
TEST_F(MPaintTest, AnEntryRemovedWhilePaintingMovesTheCellsAfterIt) {
  const auto ColorOf = [](std::int32_t Entry) {
    return Rgb(static_cast<std::uint8_t>(40 * Entry), static_cast<std::uint8_t>(200 - 30 * Entry), 100);
  };
  Form->Show();
  View->SetRemoveCorrupted(true);
  for (const bool OneCell : {false, true}) {
    SCOPED_TRACE(OneCell ? "repainting one cell" : "painting the whole client");
    View->RemoveAllImages();
    AddEntries(6);
    for (std::int32_t I = 0; I < 6; ++I) {
      if (I != 1) Store(I, Solid(CellW, CellH, ColorOf(I)));
    }
    if (!OneCell) View->SetEntryFileName(1, L"Z:\\nowhere\\missing.jpg");
    View->Refresh(false);
    PaintPending(View->Handle());
    if (OneCell) {
      View->SetEntryFileName(1, L"Z:\\nowhere\\missing.jpg");
      const TBox Cell = CellOf(1);
      const RECT Changed{Cell.Left, Cell.Top, Cell.Right, Cell.Bottom};
      InvalidateRect(View->Handle(), &Changed, FALSE);
      PaintPending(View->Handle());
    }
    ASSERT_EQ(View->GetEntryCount(), 5);
    TBitmap& Buffer = *View->GetBackBufferTBitmap();
    for (std::int32_t I = 0; I < 5; ++I) {
      const TBox Cell = GridCell(I);
      EXPECT_EQ(At(Buffer, (Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2), ColorOf(I < 1 ? I : I + 1))
          << "entry " << I;
    }
    EXPECT_EQ(PixelsUnlikeAWholePainting(Buffer, TRect{}), 0);
  }
}

TEST_F(MPaintTest, DrawnCopiesAreReusedUntilUpdateDropsThem) {
  AddEntries(1);
  Store(0, Solid(CellW, CellH, ImageColor));
  const TBox Cell = CellOf(0);
  EXPECT_EQ(Mismatches(Painted(), Cell, ImageColor), "");
  ASSERT_TRUE(View->GetEntry(0)->DisplaySlot);
  // The stored image changes behind the copy: the cell still shows the copy.
  TIEBitmap* Stored = View->GetEntryBitmap(0);
  Stored->FillAll(0);
  View->ReleaseEntryBitmap(Stored, true);
  EXPECT_EQ(Mismatches(Painted(), Cell, ImageColor), "");
  View->Update();
  EXPECT_FALSE(View->GetEntry(0)->DisplaySlot);
  View->Paint();
  EXPECT_EQ(Mismatches(*View->GetBackBufferTBitmap(), Cell, Rgb(0, 0, 0)), "");
  View->KeepCellCopies = false;
  View->Update();
  View->Paint();
  EXPECT_FALSE(View->GetEntry(0)->DisplaySlot);
}

TEST_F(MPaintTest, EventsOfOnePaintingInTheirOrder) {
  AddEntries(3);
  Store(1, Solid(10, 10, ImageColor));
  std::vector<std::string> Heard;
  View->OnBeforeImageDraw = [&](TObject*, std::int32_t I, std::int32_t L, std::int32_t T, TCanvas&) {
    Heard.push_back("before " + std::to_string(I) + " " + std::to_string(L) + "," + std::to_string(T));
  };
  View->OnImageDraw = [&](TObject*, std::int32_t I, std::int32_t, std::int32_t, TCanvas&) {
    Heard.push_back("drawn " + std::to_string(I));
  };
  View->OnImageDraw2 = [&](TObject*, std::int32_t I, std::int32_t, std::int32_t, const TRect& R, TCanvas&) {
    Heard.push_back("image " + std::to_string(I) + " " + std::to_string(R.Left) + "," + std::to_string(R.Top) + "-" +
                    std::to_string(R.Right) + "," + std::to_string(R.Bottom));
  };
  View->OnDrawProgress = [&](TObject*, std::int32_t Percent, std::int32_t I) {
    Heard.push_back("progress " + std::to_string(Percent) + " " + std::to_string(I));
  };
  Painted();
  // Entry 1's 10 x 10 image grows to 50 x 50 in the 60 x 50 cell at (68, 4).
  const std::vector<std::string> Expected = {"progress 0 0",  "before 0 4,4",   "drawn 0", "image 0 4,4-4,4",
                                             "progress 33 1", "before 1 68,4",  "drawn 1", "image 1 73,4-123,54",
                                             "progress 66 2", "before 2 132,4", "drawn 2", "image 2 132,4-132,4",
                                             "progress 100 0"};
  EXPECT_EQ(Heard, Expected);
  // One cell in the single display mode: no progress at all.
  Heard.clear();
  View->SetDisplayMode(mdSingle);
  Painted();
  EXPECT_EQ(Heard, (std::vector<std::string>{"before 0 0,0", "drawn 0", "image 0 0,0-0,0"}));
}

TEST_F(MPaintTest, AnExtendedHookMovesAndResizesTheCellAndHidesTheFrame) {
  View->SetSelectionColor(Rgb(255, 0, 0));
  AddEntries(1);
  Store(0, Solid(10, 10, ImageColor));
  View->SelectImageInternal(0);
  View->OnBeforeImageDrawEx = [](TObject*, std::int32_t, std::int32_t, std::int32_t, TBitmap&, TRect& ThumbRect) {
    ThumbRect = TRect{10, 5, 40, 35};
  };
  TBitmap& Buffer = Painted();
  const TBox Cell = CellOf(0);
  const TBox Moved{Cell.Left + 10, Cell.Top + 5, Cell.Left + 40, Cell.Top + 35};
  EXPECT_EQ(Mismatches(Buffer, ImageIn(Moved, 30, 30, 0, 30), ImageColor), "");
  EXPECT_EQ(Mismatches(Buffer, TBox{Cell.Left, Cell.Top, Cell.Right, Moved.Top}, ViewColor), "");
}

TEST_F(MPaintTest, AllDisplayedFiresOnceWhenTheLastMissingImageArrives) {
  AddEntries(2);
  Store(0, Solid(10, 10, ImageColor));
  std::int32_t Fired = 0;
  View->OnAllDisplayed = [&](TObject*) { ++Fired; };
  Painted();
  EXPECT_EQ(Fired, 0);
  Store(1, Solid(10, 10, ImageColor));
  Painted();
  EXPECT_EQ(Fired, 1);
  Painted();
  View->Update();
  Painted();
  EXPECT_EQ(Fired, 1);
}

TEST_F(MPaintTest, StoredImagesFarFromTheVisibleCellsAreDropped) {
  AddEntries(30);
  for (std::int32_t I = 0; I < 30; ++I) {
    Store(I, Solid(10, 10, ImageColor));
    View->SetEntryFileName(I, L"Z:\\nowhere\\" + std::to_wstring(I) + L".jpg");
  }
  // An entry without a source keeps its image wherever it is.
  View->InsertImageEntry(30);
  Store(30, Solid(10, 10, ImageColor));
  View->DropDistance = 2;
  Painted();
  // Six cells are visible: 0 .. 5, so entries 8 and after lose their images.
  for (std::int32_t I = 0; I < 31; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(static_cast<bool>(View->GetEntry(I)->StoreSlot), I <= 7 || I == 30);
  }
}

TEST_F(MPaintTest, AnUnreadableVisibleEntryIsRemovedWhenAskedTo) {
  AddEntries(3);
  Store(0, Solid(10, 10, ImageColor));
  Store(2, Solid(10, 10, ImageColor));
  View->SetEntryFileName(1, L"Z:\\nowhere\\missing.jpg");
  View->SetRemoveCorrupted(true);
  Painted();
  EXPECT_EQ(View->GetEntryCount(), 2);
  EXPECT_EQ(View->GetEntryFileName(1), L"");
}

}  // namespace
