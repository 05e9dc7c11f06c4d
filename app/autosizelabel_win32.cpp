#include <cmath>
#include <memory>
#include <type_traits>

#include "autosizelabel.h"
#include "graphicserrors.h"

namespace {

// Tenths of a degree, in the order of Tangle.
constexpr LONG Escapements[] = {0, 900, 1800, 2700};

struct TDeleteFont {
  void operator()(HFONT Font) const { DeleteObject(Font); }
};
using TOwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, TDeleteFont>;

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
  Target.Font().Assign(&Font());
  // The text's proportions, measured with characters as tall as the
  // rectangle is wide.
  Target.Font().SetHeight(R.Left - R.Right);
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
  const TOwnedFont Stretched(CreateFontIndirectW(&Fitted));
  if (Stretched == nullptr) throw EOutOfResources("Out of system resources");

  // The text colour is the one the canvas set for its own font when it measured.
  const HDC DC = Target.Handle();
  const HGDIOBJ Previous = SelectObject(DC, Stretched.get());
  SetBkMode(DC, TRANSPARENT);
  // A second pass over the first strengthens the anti-aliased edges.
  for (int Pass = 0; Pass < 2; ++Pass) {
    TextOutW(DC, R.Left, R.Top, FText.c_str(), static_cast<int>(FText.size()));
  }
  SelectObject(DC, Previous);
}
