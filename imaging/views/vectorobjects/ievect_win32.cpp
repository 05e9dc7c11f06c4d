/*
 * Sets up the vector view and ties its objects to the image view beneath it: defaults, copying,
 * fonts and icons of objects, measuring units and event dispatch. The constructor fills the
 * template record through the same setters that serve ordinary objects, and those skip the redraw
 * for the template. Units per pixel are cached, and the setters of unit, scale and resolution
 * compute them anew. Changes to the objects are announced through DoVectorialChanged, or through
 * DoVectorialChangedOnce for a run of changes that should be heard of once.
 */
#include <bit>
#include <memory>

#include "iebitmap.h"
#include "ievect.h"
#include "ievecttextlook.h"
#include "iewinhelpers.h"
#include "imagingvectstatekeeper.h"

namespace {

// SetShapeFont copies one structure onto the other bit by bit. Equal size is all that is checked
// here; the fields must also keep the same order.
static_assert(sizeof(LOGFONTA) == sizeof(TIELogFontA));

// The system's stock error icon, the picture that new picture objects show
// until they are given one.
constexpr std::int32_t StockErrorIcon = 32513;
constexpr std::int32_t TemplateIconSide = 64;

// Inches per pixel are multiplied by these to give each unit; 0 for pixels,
// which keep one unit a pixel whatever the resolution. Only the low 7 bits
// name the unit; a value of no unit counts pixels.
long double UnitsPerInch(TIEUnits Unit) {
  switch (Unit & 0x7F) {
    case ieuINCHES: return 1;
    case ieuKM: return 2.54L / 100000;
    case ieuMETERS: return 2.54L / 100;
    case ieuCENTIMETERS: return 2.54L;
    case ieuMILLIMETERS: return 2.54L * 10;
    case ieuMICRONS: return 2.54L * 10000;
    case ieuNANOMETERS: return 2.54L * 10000000;
    default: return 0;
  }
}

}  // namespace

TImagingVect::TImagingVect(TComponent* AOwner) : TImagingView(AOwner) {
  GripBrush.SetColor(0xBAFFFF);
  HintFont.SetColor(clBlack);
  HintFont.SetStyle(FontStyleBit(fsBold));
  HintBrush.SetColor(0x60FFFF);
  TFont TemplateFont;
  TemplateFont.Assign(&Font());
  TemplateFont.SetName(L"Arial");
  // This also gives the template its line colour, taken from the font's colour.
  SetShapeFont(IEVectTemplate, TemplateFont);
  SetShapeIcon(IEVectTemplate, StockErrorIcon, TemplateIconSide, TemplateIconSide);
  Template().RulerUnit = FMUnit;
  RecomputeUnitsPerPixel();
  // The keeper is handed the view itself, so it is made last, when the template and the units are
  // in place.
  FVectStateKeeper = std::make_unique<TImagingVectStateKeeper>(*this);
}

void TImagingVect::Assign(const TPersistent* Source) {
  TImagingView::Assign(Source);
  const auto* Other = dynamic_cast<const TImagingVect*>(Source);
  // A view assigned itself keeps its objects.
  if ((Source != nullptr && Other == nullptr) || Other == this) return;
  RemoveAllShapes();
  if (Other == nullptr) return;
  Other->CopyAllShapesTo(*this);
  SetUnitScale(Other->UnitScale());
  // RemoveAllShapes has already reported a change, so a handler hears twice: of the emptied view,
  // then of the copied objects.
  DoVectorialChanged();
  Update();
}

void TImagingVect::RemoveAllShapes() {
  // Ends an open text edit first, so that its text is in the object when the undo snapshot is
  // taken. The snapshot in turn must come before the objects are cleared.
  ResetMouseState();
  SaveShapesUndo();
  ClearShapes();
  DoVectorialChanged();
  Update();
}

void TImagingVect::UpdateUnlessTemplate(std::int32_t hobj) {
  // The template is not drawn, so changing it needs no redraw.
  if (hobj != IEVectTemplate) Update();
}

void TImagingVect::SetShapeFont(std::int32_t hobj, TFont& Font) {
  TVectShapeRec* Record = GetShape(hobj);
  if (Record == nullptr) return;
  LOGFONTA LogFont{};
  // The ANSI call matches the single-byte face name of the record. The structure starts zeroed, so
  // a call that fails leaves zeros and not stray bytes.
  GetObjectA(Font.Handle(), sizeof(LogFont), &LogFont);
  Record->Font = std::bit_cast<TIELogFontA>(LogFont);
  Record->LineColor = Font.Color();
  UpdateUnlessTemplate(hobj);
}

TFontStyles TImagingVect::GetShapeFontStyles(std::int32_t hobj) const {
  const TVectShapeRec* Record = GetShape(hobj);
  // The font is optional in a record; an object without one reports no styles.
  if (Record == nullptr || !Record->Font) return 0;
  return FontStylesOf(*Record->Font);
}

void TImagingVect::SetShapeUserData(std::int32_t hobj, void* Data) {
  TVectShapeRec* Record = GetShape(hobj);
  if (Record == nullptr) return;
  Record->UserData.SetPointer(Data);
  UpdateUnlessTemplate(hobj);
}

void TImagingVect::SetShapeUserDataSize(std::int32_t hobj, std::int32_t Size) {
  TVectShapeRec* Record = GetShape(hobj);
  if (Record == nullptr) return;
  Record->UserData.SetSize(Size);
  UpdateUnlessTemplate(hobj);
}

// Height comes before Width here, the reverse of SetSize and LoadImageW below; a caller that swaps
// them gets a turned box.
void TImagingVect::SetShapeIcon(std::int32_t hobj, std::int32_t Icon, std::int32_t Height, std::int32_t Width) {
  TBitmap Drawn;
  Drawn.SetPixelFormat(pf24bit);
  Drawn.SetSize(Width, Height);
  // A shared icon belongs to the system and must not be destroyed here. If it cannot be loaded,
  // the bitmap is still set as the picture, without an icon on it.
  if (HICON Handle =
          static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(Icon), IMAGE_ICON, Width, Height, LR_SHARED)))
    DrawIconEx(Drawn.Canvas().Handle(), 0, 0, Handle, Width, Height, 0, nullptr, DI_NORMAL);
  TIEBitmap Picture;
  Picture.AssignTBitmap(&Drawn);
  SetShapePicture(hobj, &Picture);
  UpdateUnlessTemplate(hobj);
}

void TImagingVect::CopyAllShapesTo(TImagingVect& Other) const {
  TIEVectObjects::CopyAllShapesTo(Other);
  Other.Update();
}

void TImagingVect::DeselectAllAndUpdate() {
  DeselectAll();
  Update();
}

TRect TImagingVect::SelectionBounds() const {
  // The cast is there only because GetDisplayedBitmap is not const; nothing but the size is read.
  TIEBitmap* Bitmap = const_cast<TImagingVect*>(this)->GetDisplayedBitmap();
  return SelectionBounds(Bitmap->GetWidth(), Bitmap->GetHeight());
}

void TImagingVect::ComputeUnitsPerPixel(double& X, double& Y, TIEUnits Unit) const {
  const long double Factor = UnitsPerInch(Unit);
  // Centimetres at 100 dpi give 2.54 / 100 = 0.0254 a pixel, and a scale of 2 makes that 0.0508.
  // Pixels skip the resolution but are still multiplied by the scale.
  const long double PerPixelX = Factor == 0 ? 1.0L : Factor / DpiX();
  const long double PerPixelY = Factor == 0 ? 1.0L : Factor / DpiY();
  X = static_cast<double>(PerPixelX * FUnitScale);
  Y = static_cast<double>(PerPixelY * FUnitScale);
}

void TImagingVect::RecomputeUnitsPerPixel() { ComputeUnitsPerPixel(FUnitsPerPixelX, FUnitsPerPixelY, FMUnit); }

void TImagingVect::SetMUnit(TIEUnits Value) {
  FMUnit = Value;
  // The template follows the view's unit, as the constructor set it up; objects that already exist
  // keep theirs.
  Template().RulerUnit = Value;
  RecomputeUnitsPerPixel();
}

void TImagingVect::SetUnitScale(double Value) {
  FUnitScale = Value;
  RecomputeUnitsPerPixel();
  Update();
}

void TImagingVect::SetResolutionX(std::int32_t Dpi) {
  // The base class must take the new resolution first, since the units are computed from DpiX.
  TImagingView::SetResolutionX(Dpi);
  RecomputeUnitsPerPixel();
  Update();
}

void TImagingVect::SetResolutionY(std::int32_t Dpi) {
  TImagingView::SetResolutionY(Dpi);
  RecomputeUnitsPerPixel();
  Update();
}

void TImagingVect::SetZoomObjectsWidth(bool Value) {
  FZoomObjectsWidth = Value;
  Update();
}

void TImagingVect::SetBitmapResampleFilter(TResampleFilter Value) {
  FBitmapResampleFilter = Value;
  Update();
}

void TImagingVect::SetObjAntialias(bool Value) {
  if (FObjAntialias == Value) return;
  FObjAntialias = Value;
  Update();
}

void TImagingVect::SelectionChanged() {
  if (OnSelectObject) OnSelectObject(this);
}

void TImagingVect::DoVectorialChanged() {
  FObjectsChanged = true;
  // Clearing the flag lets the next DoVectorialChangedOnce report again.
  FChangedOnce = false;
  if (OnVectorialChanged) OnVectorialChanged(this);
}

// Of several calls in a row only the first reaches the handler; the others stay silent until
// DoVectorialChanged is called. FObjectsChanged is not set here, so the run should end with that
// call.
void TImagingVect::DoVectorialChangedOnce() {
  if (FChangedOnce) return;
  if (OnVectorialChanged) OnVectorialChanged(this);
  FChangedOnce = true;
}

// The offsets are references, so that what a handler makes of them can reach the caller.
void TImagingVect::DoObjectMoveResize(std::int32_t hobj, std::int32_t Grip, std::int32_t& OffsetX,
                                      std::int32_t& OffsetY) {
  if (OnObjectMoveResize) OnObjectMoveResize(this, hobj, Grip, OffsetX, OffsetY);
}

void TImagingVect::DoObjectClick(std::int32_t hobj) {
  if (OnObjectClick) OnObjectClick(this, hobj);
}

void TImagingVect::DoObjectDblClick(std::int32_t hobj) {
  if (OnObjectDblClick) OnObjectDblClick(this, hobj);
}

void TImagingVect::DoObjectOver(std::int32_t hobj) {
  if (OnObjectOver) OnObjectOver(this, hobj);
}

void TImagingVect::DoNewObject(std::int32_t hobj) {
  if (OnNewObject) OnNewObject(this, hobj);
}

void TImagingVect::DoUserSelectObject(std::int32_t hobj) {
  if (OnUserSelectObject) OnUserSelectObject(this, hobj);
}

void TImagingVect::DoUserDeselectObject(std::int32_t hobj) {
  if (OnUserDeselectObject) OnUserDeselectObject(this, hobj);
}
