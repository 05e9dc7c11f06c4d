/*
 * Makes the GDI fonts, pens and brushes behind the graphics objects, on demand from plain
 * attributes. GetHandle calls the type's CreateHandle when no handle is held and keeps the result;
 * Changed drops it, so that the next request builds an object from the current attributes. A
 * change of attributes must therefore end in Changed, as each Assign does.
 */
#include <cwchar>

#include "graphics.h"
#include "graphicserrors.h"
#include "screendc.h"

namespace {

HGDIOBJ Checked(HGDIOBJ Object) {
  if (Object == nullptr) throw EOutOfResources("Out of system resources");
  return Object;
}

}  // namespace

TGraphicsObject::~TGraphicsObject() {
  if (FHandle != nullptr) DeleteObject(FHandle);
}

// If CreateHandle throws, FHandle stays null and the next call tries again.
HGDIOBJ TGraphicsObject::GetHandle() {
  if (FHandle == nullptr) FHandle = CreateHandle();
  return FHandle;
}

void TGraphicsObject::Changed() { ReplaceHandle(nullptr); }

void TGraphicsObject::AdoptHandle(HGDIOBJ Handle) { ReplaceHandle(Handle); }

// Takes ownership of Handle. OnChange runs while the old object still exists, so a handler can
// take it out of a device context before it is deleted; OnChanged runs once the new handle, or
// null, is in place.
void TGraphicsObject::ReplaceHandle(HGDIOBJ Handle) {
  if (OnChange) OnChange(*this);
  if (FHandle != nullptr) DeleteObject(FHandle);
  FHandle = Handle;
  if (OnChanged) OnChanged(*this);
}

// Starts at 8 points: at 96 pixels per inch, 8 * 96 / 72 rounds to 11 and is stored as -11, which
// Size turns back into 8. The negative sign asks the platform for a character height rather than a
// cell height.
TFont::TFont() : FPixelsPerInch(TScreenDC().DeviceCaps(LOGPIXELSY)), FHeight(-MulDiv(8, FPixelsPerInch, 72)) {}

void TFont::Assign(const TPersistent* Source) {
  const auto* Font = dynamic_cast<const TFont*>(Source);
  if (Font == nullptr) {
    TGraphicsObject::Assign(Source);
    return;
  }
  FName = Font->FName;
  FHeight = Font->FHeight;
  FColor = Font->FColor;
  FStyle = Font->FStyle;
  FCharset = Font->FCharset;
  Changed();
}

std::int32_t TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(std::int32_t Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

HGDIOBJ TFont::CreateHandle() const {
  // Zeroed first, so that the face name stays terminated even when wcsncpy copies all the
  // characters it may.
  LOGFONTW Font{};
  Font.lfHeight = FHeight;
  Font.lfWeight = (FStyle & FontStyleBit(fsBold)) != 0 ? FW_BOLD : FW_NORMAL;
  Font.lfItalic = (FStyle & FontStyleBit(fsItalic)) != 0;
  Font.lfUnderline = (FStyle & FontStyleBit(fsUnderline)) != 0;
  Font.lfStrikeOut = (FStyle & FontStyleBit(fsStrikeOut)) != 0;
  Font.lfCharSet = FCharset;
  Font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  Font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  Font.lfQuality = DEFAULT_QUALITY;
  Font.lfPitchAndFamily = DEFAULT_PITCH;
  // The platform keeps at most LF_FACESIZE - 1 characters of a face name.
  std::wcsncpy(Font.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
  return Checked(CreateFontIndirectW(&Font));
}

void TPen::Assign(const TPersistent* Source) {
  const auto* Pen = dynamic_cast<const TPen*>(Source);
  if (Pen == nullptr) {
    TGraphicsObject::Assign(Source);
    return;
  }
  FColor = Pen->FColor;
  FWidth = Pen->FWidth;
  FStyle = Pen->FStyle;
  FMode = Pen->FMode;
  Changed();
}

HGDIOBJ TPen::CreateHandle() const {
  // Indexed by FStyle, so the order here must match the pen style enumeration.
  static const int Styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
  return Checked(CreatePen(Styles[FStyle], FWidth, static_cast<COLORREF>(ColorToRGB(FColor))));
}

void TBrush::Assign(const TPersistent* Source) {
  const auto* Brush = dynamic_cast<const TBrush*>(Source);
  if (Brush == nullptr) {
    TGraphicsObject::Assign(Source);
    return;
  }
  FColor = Brush->FColor;
  FStyle = Brush->FStyle;
  Changed();
}

HGDIOBJ TBrush::CreateHandle() const {
  LOGBRUSH Brush{};
  Brush.lbColor = static_cast<COLORREF>(ColorToRGB(FColor));
  if (FStyle == bsSolid) {
    Brush.lbStyle = BS_SOLID;
  } else if (FStyle == bsClear) {
    Brush.lbStyle = BS_HOLLOW;
  } else {
    // The hatch styles follow the platform's HS_ values in order.
    Brush.lbStyle = BS_HATCHED;
    Brush.lbHatch = static_cast<ULONG_PTR>(FStyle - bsHorizontal);
  }
  return Checked(CreateBrushIndirect(&Brush));
}
