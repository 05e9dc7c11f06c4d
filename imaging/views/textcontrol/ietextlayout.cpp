#include "ietextlayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "iesaturatingmath.h"

namespace {

// Far beyond any box, and far enough from the type's limits that sums of a
// few of them cannot overflow whatever margins a file asks for.
constexpr std::int32_t CoordinateLimit = 1 << 28;

// Control codes take a blank's room and are drawn as one.
char Glyph(char C) {
  const auto Code = static_cast<unsigned char>(C);
  return Code < 31 || Code == 127 ? ' ' : C;
}

// A character drawn after the layout, at a zoom other than 1.
struct TDrawRecord {
  std::int32_t X;
  std::int32_t Baseline;
  char C;
  std::int32_t Index;
  bool Selected;
};

// The height, internal leading and descent of a line: the largest of its
// characters'.
struct TLineMetrics {
  std::int32_t Height = 0;
  std::int32_t Leading = 0;
  std::int32_t Descent = 0;

  void Raise(const TIEGlyphMetrics& Glyph) {
    Height = std::max(Height, Glyph.Height);
    Leading = std::max(Leading, Glyph.Leading);
    Descent = std::max(Descent, Glyph.Descent);
  }
};

class TTextLayout {
 public:
  TTextLayout(TIETextDocument& Document, TIETextSurface& Surface, const TIETextLayoutSettings& Settings, std::int32_t X,
              std::int32_t Y, std::string& PlainText)
      : FDocument(Document), FSurface(Surface), FSettings(Settings), FX(X), FY(Y), FPlainText(PlainText) {}

  void Run(std::int32_t Width, std::int32_t Height);

 private:
  TIEGlyphMetrics Measure(std::int32_t Index);
  // The alignment's offset of the line First .. End (End excluded), and its
  // stretch factor when justified.
  std::int32_t LineStartOffset(std::int32_t First, std::int32_t End, bool LastOfParagraph, long double& Stretch);
  std::uint8_t LineAlignment(std::int32_t First, std::int32_t End) const;
  // Lays out and draws the line from First; answers where the next begins,
  // or -1 when the rest of the text does not fit or the control was given
  // another height.
  std::int32_t Line(std::int32_t First);
  void Emit(std::int32_t X, std::int32_t Baseline, char C, std::int32_t Index, bool Selected);
  void SetCaret(std::int32_t X, std::int32_t Y, std::int32_t Height);
  void SetPlace(std::int32_t Index, std::int32_t X, std::int32_t Y);
  void DrawZoomed();
  void ZoomPlaces();

  TIETextDocument& FDocument;
  TIETextSurface& FSurface;
  const TIETextLayoutSettings& FSettings;
  const std::int32_t FX;
  const std::int32_t FY;
  std::string& FPlainText;
  long double FZoom = 1;
  // The text area: usable width and height, left and top.
  std::int32_t FW = 0;
  std::int32_t FH = 0;
  std::int32_t FX0 = 0;
  std::int32_t FY0 = 0;
  std::int32_t FTop = 0;
  TLineMetrics FLine;
  // Of the last character measured, which the next line starts from.
  TLineMetrics FLast;
  bool FMeasuredAny = false;
  bool FResized = false;
  std::vector<TDrawRecord> FRecords;
};

TIEGlyphMetrics TTextLayout::Measure(std::int32_t Index) {
  TIECharPlace& Place = FDocument.Place(Index);
  if (!Place.Measured) {
    FSurface.ApplyCharFormat(Index);
    TIEGlyphMetrics Metrics = FSurface.MeasureChar(Glyph(FDocument.Char(Index)));
    if (FSettings.LineHeight > 0) Metrics = TIEGlyphMetrics{Metrics.Width, FSettings.LineHeight, 0, 0};
    Place.Metrics = Metrics;
    Place.Measured = true;
  }
  FMeasuredAny = true;
  return Place.Metrics;
}

std::uint8_t TTextLayout::LineAlignment(std::int32_t First, std::int32_t End) const {
  if (FSettings.SingleFormat) return FSettings.DefaultAlignment;
  if (End > First) return FDocument.CharFormat(End - 1).Alignment;
  // An empty line: its line feed's, or the typing format's at the end.
  if (End < FDocument.Count()) return FDocument.CharFormat(End).Alignment;
  return FDocument.TypingFormat().Alignment;
}

std::int32_t TTextLayout::LineStartOffset(std::int32_t First, std::int32_t End, bool LastOfParagraph,
                                          long double& Stretch) {
  Stretch = 1;
  const std::uint8_t Alignment = LineAlignment(First, End);
  if (Alignment != ietaRight && Alignment != ietaCenter && Alignment != ietaJustify) return 0;
  // The right end of the line's last character, a trailing blank left out.
  std::int32_t Last = End - 1;
  if (Last >= First && FDocument.Char(Last) == ' ') --Last;
  const std::int32_t Right = Last >= First ? FDocument.Place(Last).X + FDocument.Place(Last).Metrics.Width : FX0;
  switch (Alignment) {
    case ietaRight: return FW - Right - 1;
    case ietaCenter: return (FW - Right) / 2;
    default:
      if (!LastOfParagraph && Right + 1 > 0) Stretch = static_cast<long double>(FW) / (Right + 1);
      return 0;
  }
}

void TTextLayout::SetCaret(std::int32_t X, std::int32_t Y, std::int32_t Height) {
  FDocument.CaretX = X;
  FDocument.CaretY = Y;
  FDocument.CaretHeight = Height;
}

void TTextLayout::SetPlace(std::int32_t Index, std::int32_t X, std::int32_t Y) {
  FDocument.Place(Index).X = X;
  FDocument.Place(Index).Y = Y;
}

void TTextLayout::Emit(std::int32_t X, std::int32_t Baseline, char C, std::int32_t Index, bool Selected) {
  if (FZoom == 1) {
    FSurface.DrawChar(X, Baseline, C, Selected);
  } else {
    FRecords.push_back(TDrawRecord{X, Baseline, C, Index, Selected});
  }
}

std::int32_t TTextLayout::Line(std::int32_t First) {
  const std::int32_t Count = FDocument.Count();
  FLine = FLast;
  // Measuring: where the line ends, and how high it is.
  std::int32_t Width = 0;
  std::int32_t End = Count;
  std::int32_t Next = Count;
  bool Feed = false;
  for (std::int32_t Index = First; Index < Count; ++Index) {
    SetPlace(Index, FX0 + Width, FY0 + FTop);
    const TIEGlyphMetrics Metrics = Measure(Index);
    FLast = TLineMetrics{Metrics.Height, Metrics.Leading, Metrics.Descent};
    FLine.Raise(Metrics);
    if (FDocument.Char(Index) == '\n') {
      End = Index;
      Next = Index + 1;
      Feed = true;
      break;
    }
    if (Width + Metrics.Width + 2 >= FW) {
      // After the last blank, which stays on this line; a word without one
      // is broken before the character that does not fit.
      std::int32_t Blank = Index;
      while (Blank >= First && FDocument.Char(Blank) != ' ') --Blank;
      End = Next = Blank >= First ? Blank + 1 : Index;
      if (End == First) return -1;
      break;
    }
    Width += Metrics.Width;
  }

  long double Stretch = 1;
  const std::int32_t Offset = LineStartOffset(First, End, Feed || End == Count, Stretch);
  const std::int32_t Baseline = FY + FY0 + FTop + FLine.Height - FLine.Leading;
  const bool Fits = Baseline + FLine.Descent < FY + FY0 + FH;
  const std::int32_t CaretIndex = FDocument.Caret();
  // Natural and drawn offsets, and where the previous character ended.
  long double Natural = Offset;
  std::int32_t Drawn = Offset;
  std::int32_t PreviousEnd = Offset;
  for (std::int32_t Index = First; Index < End; ++Index) {
    const TIEGlyphMetrics Metrics = Measure(Index);
    FSurface.ApplyCharFormat(Index);
    SetPlace(Index, FX0 + Drawn, FY0 + FTop);
    const char C = FDocument.Char(Index);
    if (Fits) {
      const bool Selected = FDocument.Selected(Index);
      // A stretched line's gaps are filled with blanks, so that backgrounds
      // and underlines run on.
      if (Natural != Drawn && PreviousEnd < Drawn) {
        for (std::int32_t GapX = FX + FX0 + PreviousEnd; GapX < FX + FX0 + Drawn; ++GapX) {
          Emit(GapX, Baseline, ' ', Index, Selected);
        }
      }
      const std::int32_t Left = FX + FX0 + Drawn;
      if (Left + Metrics.Width < FX + FX0 + FW) Emit(Left, Baseline, Glyph(C), Index, Selected);
      if (FSettings.CollectPlainText) FPlainText += C;
    } else if (FSettings.AutoHeight && FSurface.CanResize()) {
      // The control paints again at its new height.
      FSurface.Resize(TruncToInt32((Baseline + FLine.Descent + FLine.Height) * FZoom));
      FResized = true;
      return -1;
    }
    if (CaretIndex == Index) SetCaret(FX0 + Drawn, FY0 + FTop, FLine.Height);
    if (CaretIndex == Index + 1) SetCaret(FX0 + Drawn + Metrics.Width, FY0 + FTop, FLine.Height);
    Natural += Metrics.Width;
    PreviousEnd = Drawn + Metrics.Width;
    Drawn = TruncToInt32(Natural * Stretch);
  }

  if (FSettings.CollectPlainText) FPlainText += '\n';
  if (Feed) {
    if (CaretIndex == End + 1) SetCaret(FX0, FY0 + FTop + FLine.Height, FLine.Height);
    if (CaretIndex == 0 && End == 0) SetCaret(FX0, FY0, FLine.Height);
  }
  // The end of the text has a place too, so that the caret can reach it by
  // the mouse and by the line moves.
  if (Next == Count) {
    if (Feed) {
      SetPlace(Count, FX0, FY0 + FTop + FLine.Height);
    } else {
      SetPlace(Count, FX0 + Drawn, FY0 + FTop);
    }
  }
  FTop += FLine.Height + FSettings.LineSpacing;
  return Next;
}

void TTextLayout::DrawZoomed() {
  for (std::size_t Index = 0; Index < FRecords.size(); ++Index) {
    const TDrawRecord& Record = FRecords[Index];
    FSurface.ApplyCharFormat(Record.Index);
    FSurface.ZoomFont(FZoom);
    const std::int32_t Left = FX + TruncToInt32((Record.X - FX) * FZoom);
    const std::int32_t Baseline = FY + TruncToInt32((Record.Baseline - FY) * FZoom);
    if (Index + 1 < FRecords.size() && FRecords[Index + 1].Baseline == Record.Baseline) {
      const std::int32_t NextLeft = FX + TruncToInt32((FRecords[Index + 1].X - FX) * FZoom);
      const std::int32_t Space = FSurface.SpaceWidth();
      if (Space > 0) {
        for (std::int32_t SpaceX = Left; SpaceX < NextLeft; SpaceX += Space) {
          FSurface.DrawChar(SpaceX, Baseline, ' ', Record.Selected);
        }
      }
    }
    FSurface.DrawChar(Left, Baseline, Record.C, Record.Selected);
  }
}

void TTextLayout::ZoomPlaces() {
  for (std::int32_t Index = 0; Index <= FDocument.Count(); ++Index) {
    TIECharPlace& Place = FDocument.Place(Index);
    if (Place.X != -1) Place.X = TruncToInt32(Place.X * FZoom);
    if (Place.Y != -1) Place.Y = TruncToInt32(Place.Y * FZoom);
  }
  SetCaret(TruncToInt32(FDocument.CaretX * FZoom), TruncToInt32(FDocument.CaretY * FZoom),
           TruncToInt32(FDocument.CaretHeight * FZoom));
}

void TTextLayout::Run(std::int32_t Width, std::int32_t Height) {
  FZoom = FSettings.Zoom;
  FPlainText.clear();
  const long double W = Width;
  const long double H = Height;
  FSurface.DrawBox(TRect{FX, FY, FX + RoundToInt32(W * FZoom), FY + RoundToInt32(H * FZoom)});
  const TIETextMargins& Margins = FSettings.Margins;
  FW = TruncLimited(W - W * Margins.Right / 100 - W * Margins.Left / 100, -CoordinateLimit, CoordinateLimit) - 2;
  FH = TruncLimited(H - H * Margins.Bottom / 100 - H * Margins.Top / 100, -CoordinateLimit, CoordinateLimit) - 2;
  FX0 = TruncLimited(W * Margins.Left / 100, -CoordinateLimit, CoordinateLimit) + 1;
  FY0 = TruncLimited(H * Margins.Top / 100, -CoordinateLimit, CoordinateLimit) + 1;

  std::int32_t First = 0;
  while (First >= 0 && First < FDocument.Count()) First = Line(First);
  if (FResized) return;
  if (!FMeasuredAny) {
    FSurface.ApplyCharFormat(FDocument.Count());
    SetCaret(FX0, FY0, FSurface.FontHeight());
    SetPlace(FDocument.Count(), FX0, FY0);
  }
  if (FZoom != 1) {
    DrawZoomed();
    ZoomPlaces();
  }
  if (FSettings.AutoHeight && FDocument.CaretY + FDocument.CaretHeight > TruncToInt32(H * FZoom) &&
      FSurface.CanResize()) {
    FSurface.Resize(FDocument.CaretY + FDocument.CaretHeight + FLine.Descent);
  }
  SetPlace(FDocument.Caret(), FDocument.CaretX, FDocument.CaretY);
  FDocument.SetLaidOut();
}

}  // namespace

void LayoutAndDrawText(TIETextDocument& Document, TIETextSurface& Surface, const TIETextLayoutSettings& Settings,
                       std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height,
                       std::string& PlainText) {
  if (Width <= 1 || Height <= 1 || !(Settings.Zoom > 0) || !std::isfinite(Settings.Zoom)) return;
  if (!Document.Consistent()) return;
  TTextLayout(Document, Surface, Settings, X, Y, PlainText).Run(Width, Height);
}
