#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "autosizelabel.h"
#include "graphicserrors.h"

namespace {

// Tenths of a degree, in the order of Tangle.
constexpr LONG Escapements[] = {0, 900, 1800, 2700};

struct TDeleteFont {
  void operator()(HFONT Font) const { DeleteObject(Font); }
};
using TOwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, TDeleteFont>;

TOwnedFont CreateFontOrRaise(const LOGFONTW& Font) {
  TOwnedFont Created(CreateFontIndirectW(&Font));
  if (Created == nullptr) throw EOutOfResources("Out of system resources");
  return Created;
}

// The largest character cell the system renders: a text scaled past the
// screen has only part of one glyph to show, yet a rendered glyph costs its
// whole size in memory.
POINT LargestRenderedCell() {
  return POINT{GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// The height of the font whose glyph outlines are scaled up to a text too
// large to render: fine enough that scaling shows no steps.
constexpr LONG OutlineReferenceHeight = 1024;

// Fills the outline of Text as drawn with Font at Origin, in the text
// colour: the outline is taken from the font scaled down to
// OutlineReferenceHeight and scaled back up, so that no glyph is rendered
// and only the pixels within the clipping are filled.
void FillTextOutline(HDC DC, const LOGFONTW& Font, const std::wstring& Text, POINT Origin) {
  const long double Scale = static_cast<long double>(Font.lfHeight) / OutlineReferenceHeight;
  LOGFONTW Reference = Font;
  Reference.lfHeight = OutlineReferenceHeight;
  Reference.lfWidth = Font.lfWidth == 0 ? 0 : std::max<LONG>(1, std::lround(Font.lfWidth / Scale));
  // Across, the reference's rounded width scales back to the font's own.
  const long double ScaleAcross =
      Reference.lfWidth == 0 ? Scale : static_cast<long double>(Font.lfWidth) / Reference.lfWidth;
  const TOwnedFont ReferenceFont = CreateFontOrRaise(Reference);
  const HGDIOBJ Previous = SelectObject(DC, ReferenceFont.get());
  BeginPath(DC);
  TextOutW(DC, 0, 0, Text.c_str(), static_cast<int>(Text.size()));
  EndPath(DC);
  SelectObject(DC, Previous);
  const int Count = GetPath(DC, nullptr, nullptr, 0);
  if (Count <= 0) return;
  std::vector<POINT> Points(static_cast<std::size_t>(Count));
  std::vector<BYTE> Kinds(static_cast<std::size_t>(Count));
  GetPath(DC, Points.data(), Kinds.data(), Count);
  for (POINT& Point : Points) {
    Point.x = Origin.x + std::lround(Point.x * ScaleAcross);
    Point.y = Origin.y + std::lround(Point.y * Scale);
  }
  BeginPath(DC);
  PolyDraw(DC, Points.data(), Kinds.data(), Count);
  EndPath(DC);
  const HBRUSH Ink = CreateSolidBrush(GetTextColor(DC));
  if (Ink == nullptr) throw EOutOfResources("Out of system resources");
  const HGDIOBJ PreviousBrush = SelectObject(DC, Ink);
  const int PreviousFill = SetPolyFillMode(DC, WINDING);
  FillPath(DC);
  SetPolyFillMode(DC, PreviousFill);
  SelectObject(DC, PreviousBrush);
  DeleteObject(Ink);
}

// How far Text drawn from 0 with the context's font reaches across: its
// advance, and the last glyph's overhang past it (an italic's slant).
std::int32_t TextReach(HDC DC, const std::wstring& Text) {
  SIZE Advance{};
  GetTextExtentPoint32W(DC, Text.c_str(), static_cast<int>(Text.size()), &Advance);
  ABC Last{};
  if (!Text.empty() && GetCharABCWidthsW(DC, Text.back(), Text.back(), &Last) && Last.abcC < 0) {
    return Advance.cx - Last.abcC;
  }
  return Advance.cx;
}

}  // namespace

TAutoSizeLabel::TAutoSizeLabel(TComponent* AOwner) : TLabel(AOwner), FText(L"Merhaba") {
  SetCaption(L"");
  SetAutoSize(false);
  Font().SetName(L"Arial");
  SetBounds(Left(), Top(), 200, 200);
}

void TAutoSizeLabel::SetAngle(Tangle Value) {
  if (Value == FAngle) return;
  FAngle = Value;
  Invalidate();
}

void TAutoSizeLabel::SetText(const std::wstring& Value) {
  if (Value == FText) return;
  FText = Value;
  Invalidate();
}

void TAutoSizeLabel::Paint() {
  // The label paints only its background: the text is drawn here.
  SetCaption(L"");
  TCanvas& Target = Canvas();
  // A previous painting left the brush clear.
  Target.Brush().SetStyle(bsSolid);
  TLabel::Paint();

  const TRect R{0, 0, Width(), Height()};
  const POINT Largest = LargestRenderedCell();
  Target.Font().Assign(&Font());
  // The text's proportions, measured with characters as tall as the
  // rectangle is wide, or as the screen is wide when the rectangle is
  // wider: the proportions are the same.
  Target.Font().SetHeight(std::max<std::int32_t>(R.Left - R.Right, -Largest.x));
  Target.Brush().SetStyle(bsClear);
  const std::int32_t Measured = Target.TextWidth(FText);
  // Nothing to stretch (no text, or none of it takes room).
  if (Measured <= 0) return;
  TEXTMETRICW Metrics{};
  GetTextMetricsW(Target.Handle(), &Metrics);

  LOGFONTW Fitted{};
  GetObjectW(Target.Font().Handle(), sizeof Fitted, &Fitted);
  Fitted.lfEscapement = Escapements[FAngle];
  // The average character width that makes the whole text as wide as the rectangle.
  const long double Characters = static_cast<long double>(Measured) / Metrics.tmAveCharWidth;
  Fitted.lfWidth = static_cast<LONG>(std::nearbyint(static_cast<long double>(R.Right - R.Left) / Characters));
  // Positive: the whole character cell fills the rectangle's height.
  Fitted.lfHeight = R.Bottom - R.Top;

  // The text colour is the one the canvas set for its own font when it measured.
  const HDC DC = Target.Handle();
  SetBkMode(DC, TRANSPARENT);
  if (Fitted.lfHeight > Largest.y || Fitted.lfWidth > Largest.x) {
    FillTextOutline(DC, Fitted, FText, POINT{R.Left, R.Top});
    return;
  }
  TOwnedFont Stretched = CreateFontOrRaise(Fitted);
  const HGDIOBJ Previous = SelectObject(DC, Stretched.get());
  // The stretched characters are whole pixels wide, so the text comes out
  // only about as wide as the rectangle: where it is wider, it is narrowed
  // until no letter is cut at the right edge.
  const std::int32_t Room = R.Right - R.Left;
  for (std::int32_t Reach = TextReach(DC, FText); Reach > Room && Fitted.lfWidth > 1; Reach = TextReach(DC, FText)) {
    Fitted.lfWidth = std::clamp<LONG>(static_cast<LONG>(static_cast<std::int64_t>(Fitted.lfWidth) * Room / Reach), 1,
                                      Fitted.lfWidth - 1);
    TOwnedFont Narrower = CreateFontOrRaise(Fitted);
    SelectObject(DC, Narrower.get());
    Stretched = std::move(Narrower);
  }
  // A second pass over the first strengthens the anti-aliased edges.
  for (int Pass = 0; Pass < 2; ++Pass) {
    TextOutW(DC, R.Left, R.Top, FText.c_str(), static_cast<int>(FText.size()));
  }
  SelectObject(DC, Previous);
}
