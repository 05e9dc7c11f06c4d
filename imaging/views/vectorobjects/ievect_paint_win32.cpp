// Painting the objects over the view's layers: each object straight onto the
// back buffer, or, when it needs blending (a soft shadow, a mask fill, a
// translucent text), through a layer bitmap with an alpha plane of its own;
// supersampled where GDI+ cannot smooth. While a drag is under way the
// objects are drawn fast, and full quality returns when the button is up.
#include <algorithm>
#include <cstring>

#include "exceptions.h"
#include "iebitmap.h"
#include "iebitmaphost.h"
#include "iecanvas.h"
#include "iegdiplus.h"
#include "iesoftshadow.h"
#include "ietextc.h"
#include "ievect.h"
#include "iewinhelpers.h"
#include "imagingvectstatekeeper.h"
#include "timer.h"

namespace {

constexpr std::uint32_t DragTimerInterval = 50;

// The palette-relative grey whose level is Level: how the alpha plane is
// drawn in the colours of the objects.
TColor AlphaGrey(std::int32_t Level) { return static_cast<TColor>(0x02000000 + std::clamp(Level, 0, 255) * 0x010101); }

// The inclusive rectangle cut to Width x Height; Right < Left when nothing
// is left.
TRect ClampTo(TRect Rect, std::int32_t Width, std::int32_t Height) {
  if (Rect.Left > Rect.Right) std::swap(Rect.Left, Rect.Right);
  if (Rect.Top > Rect.Bottom) std::swap(Rect.Top, Rect.Bottom);
  return TRect{std::max(Rect.Left, 0), std::max(Rect.Top, 0), std::min(Rect.Right, Width - 1),
               std::min(Rect.Bottom, Height - 1)};
}

bool IsEmpty(const TRect& Rect) { return Rect.Right < Rect.Left || Rect.Bottom < Rect.Top; }

TRect Grown(const TRect& Rect, std::int32_t By) {
  return TRect{Rect.Left - By, Rect.Top - By, Rect.Right + By, Rect.Bottom + By};
}

TRect Union(const TRect& A, const TRect& B) {
  if (IsEmpty(A)) return B;
  if (IsEmpty(B)) return A;
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}

// Bytes Rect of the 8-bit Plane to Value.
void FillPlane(TBitmap& Plane, const TRect& Rect, std::uint8_t Value) {
  for (std::int32_t Y = Rect.Top; Y <= Rect.Bottom; ++Y)
    std::memset(static_cast<std::uint8_t*>(Plane.ScanLine(Y)) + Rect.Left, Value,
                static_cast<std::size_t>(Rect.Right - Rect.Left + 1));
}

void FillChannel(TIEBitmap& Channel, const TRect& Rect, std::uint8_t Value) {
  for (std::int32_t Y = Rect.Top; Y <= Rect.Bottom; ++Y)
    std::memset(Channel.GetRow(Y) + Rect.Left, Value, static_cast<std::size_t>(Rect.Right - Rect.Left + 1));
}

// The colours that the alpha pass replaces by the grey of the opacity.
struct TSavedColours {
  explicit TSavedColours(TVectShapeRec& Record)
      : Record(Record),
        Line(Record.LineColor),
        Fill(Record.FillColor),
        LabelFill(Record.LabelFillColor),
        MemoBorder(Record.MemoBorderColor) {
    const TColor Grey = AlphaGrey(Record.Opacity);
    Record.LineColor = Record.FillColor = Record.LabelFillColor = Record.MemoBorderColor = Grey;
  }
  ~TSavedColours() {
    Record.LineColor = Line;
    Record.FillColor = Fill;
    Record.LabelFillColor = LabelFill;
    Record.MemoBorderColor = MemoBorder;
  }
  TSavedColours(const TSavedColours&) = delete;
  TSavedColours& operator=(const TSavedColours&) = delete;

  TVectShapeRec& Record;
  TColor Line, Fill, LabelFill, MemoBorder;
};

}  // namespace

// Here, where the text control and the state keeper are whole types.
TImagingVect::~TImagingVect() = default;

void TImagingVect::RenderLayers(TIEBitmap& Target, bool Decorations, bool DrawBackground, const TRect* Clip) {
  TImagingView::RenderLayers(Target, Decorations, DrawBackground, Clip);
  if (ObjectsHidden || !(Decorations || DrawBackground || ShapesCount() > 0)) return;
  if (Target.GetPixelFormat() != ie24RGB) return;
  // Grips belong to the window: a rendering into an image (the layers
  // flattened or merged) takes the objects alone.
  if (Decorations) {
    PaintShapesOnBackBuffer(*Target.AsTBitmap());
  } else {
    PaintShapes(true, -1, FObjAntialias, *Target.AsTBitmap());
  }
}

void TImagingVect::PaintShapesOnBackBuffer(TBitmap& Dest) {
  PaintShapes(true, -1, FObjAntialias, Dest);
  if (FMeasureBand) DrawShape(*FMeasureBand, IEVectTemplate, false, 1, nullptr, true, false, Dest);
  DrawSelectionGrips(Dest.Canvas());
  if ((VectInteract & VectInteractBit(viEditPolyline)) != 0) DrawPolylineHandles(Dest.Canvas());
}

void TImagingVect::PaintShapes(bool Mapping, std::int32_t hobj, bool SoftAntialias, TBitmap& Dest) {
  const bool Fast = FFastDrag && FastDragDrawing;
  const bool Supersampled = FObjectsRenderFlag && ShapesCount() > 0 && !IsGdiPlusEnabled();
  const auto PaintOne = [&](std::int32_t Handle) {
    TVectShapeRec* Record = GetShape(Handle);
    if (Record == nullptr) return;
    if (Supersampled) {
      PaintThroughLayer(*Record, Handle, SoftAntialias ? 2 : 1, Mapping, Dest);
      return;
    }
    const bool Text = Record->Kind == vskText || Record->Kind == vskMemo;
    const bool Direct = Fast || (!Record->Shadow.Enabled && !Record->MaskFill && (Record->Opacity >= 255 || !Text));
    if (Direct) {
      DrawShape(*Record, Handle, false, 1, nullptr, Mapping, true, Dest);
    } else {
      PaintThroughLayer(*Record, Handle, 1, Mapping, Dest);
    }
  };
  if (hobj == -1) {
    for (const std::int32_t Handle : ZOrder()) PaintOne(Handle);
  } else {
    PaintOne(hobj);
  }
  GdiFlush();
}

bool TImagingVect::PrepareLayer(std::int32_t Width, std::int32_t Height) {
  if (FLayer && FLayer->GetWidth() == Width && FLayer->GetHeight() == Height) return true;
  FLayer.reset();
  FLayerAlpha.reset();
  auto Layer = std::make_unique<TIEBitmap>();
  Layer->SetLocation(ieTBitmap);
  if (!Layer->AllocatePixels(Width, Height, ie24RGB)) return false;
  std::unique_ptr<TIEBitmap> Alpha = TIEBitmap::CreateAlpha(Width, Height, ieInMemory);
  if (Alpha->GetWidth() != Width || Alpha->GetHeight() != Height) return false;
  Alpha->FillAll(0);
  Layer->SetAlphaBitmap(std::move(Alpha));
  auto Plane = std::make_unique<TBitmap>();
  try {
    Plane->SetPixelFormat(pf8bit);
    Plane->SetSize(Width, Height);
  } catch (const Exception&) {
    return false;
  }
  SetGrayPalette(*Plane);
  FillPlane(*Plane, TRect{0, 0, Width - 1, Height - 1}, 0);
  FLayer = std::move(Layer);
  FLayerAlpha = std::move(Plane);
  FLayerFill = clNone;
  FLayerDirty = TRect{0, 0, -1, -1};
  return true;
}

void TImagingVect::PaintThroughLayer(TVectShapeRec& Record, std::int32_t hobj, std::int32_t Factor, bool Mapping,
                                     TBitmap& Dest) {
  const bool Supersampled = FObjectsRenderFlag && !IsGdiPlusEnabled();
  const std::int32_t Width = Dest.Width() * Factor, Height = Dest.Height() * Factor;
  if (!PrepareLayer(Width, Height)) {
    // Without room for a layer the object is still shown, unblended.
    DrawShape(Record, hobj, false, 1, nullptr, Mapping, true, Dest);
    return;
  }
  TIEBitmap& Layer = *FLayer;
  TBitmap& LayerHost = *Layer.AsTBitmap();
  // The layer under the object takes the line colour, so that smoothed
  // edges blend towards it; only what earlier objects left needs it again
  // while the colour stays.
  if (!Supersampled || Factor == 2) {
    const TColor Colour = ColorToRGB(Record.LineColor);
    TCanvas& Canvas = LayerHost.Canvas();
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Colour);
    const TRect Whole{0, 0, Width - 1, Height - 1};
    const TRect Refill = Colour == FLayerFill ? FLayerDirty : Whole;
    if (!IsEmpty(Refill)) Canvas.FillRect(TRect{Refill.Left, Refill.Top, Refill.Right + 1, Refill.Bottom + 1});
    FLayerFill = Colour;
    FLayerDirty = TRect{0, 0, -1, -1};
    GdiFlush();
  }
  if (Record.MaskFill) {
    // What lies under the box is what the mask tints.
    const TRect Box = ClampTo(
        TRect{Mapping ? BitmapToClientX(Record.X1) : Record.X1, Mapping ? BitmapToClientY(Record.Y1) : Record.Y1,
              Mapping ? BitmapToClientX(Record.X2) : Record.X2, Mapping ? BitmapToClientY(Record.Y2) : Record.Y2},
        Dest.Width(), Dest.Height());
    if (!IsEmpty(Box)) {
      TIEBitmap Under;
      Under.WrapTBitmap(&Dest, false);
      const std::int32_t BoxWidth = Box.Right - Box.Left + 1, BoxHeight = Box.Bottom - Box.Top + 1;
      Under.StretchBoxTo(Layer, Box.Left * Factor, Box.Top * Factor, BoxWidth * Factor, BoxHeight * Factor, Box.Left,
                         Box.Top, BoxWidth, BoxHeight, rfNone, 255);
      FillChannel(
          *Layer.GetAlphaBitmap(),
          TRect{Box.Left * Factor, Box.Top * Factor, (Box.Right + 1) * Factor - 1, (Box.Bottom + 1) * Factor - 1}, 0);
    }
  }
  if (!DrawShape(Record, hobj, false, Factor, &Layer, Mapping, true, LayerHost)) return;
  TRect Drawn = Grown(Record.DrawnBounds, Record.DrawnMargin);
  const bool PictureItself = Record.Kind == vskPicture && Record.PictureIndex >= 0;
  if (PictureItself) {
    // A picture's alpha is its own, limited to the opacity.
    DrawShape(Record, hobj, false, Factor, &Layer, Mapping, true, LayerHost);
  } else {
    {
      const TSavedColours Saved(Record);
      DrawShape(Record, hobj, true, Factor, nullptr, Mapping, true, *FLayerAlpha);
    }
    GdiFlush();
    Drawn = Union(Drawn, Grown(Record.DrawnBounds, Record.DrawnMargin));
  }
  TRect Blend = ClampTo(Drawn, Width, Height);
  if (IsEmpty(Blend)) return;
  TIEBitmap& Alpha = *Layer.GetAlphaBitmap();
  if (!PictureItself) {
    for (std::int32_t Y = Blend.Top; Y <= Blend.Bottom; ++Y) {
      std::memcpy(Alpha.GetRow(Y) + Blend.Left, static_cast<std::uint8_t*>(FLayerAlpha->ScanLine(Y)) + Blend.Left,
                  static_cast<std::size_t>(Blend.Right - Blend.Left + 1));
    }
    FillPlane(*FLayerAlpha, Blend, 0);
  }
  if (Record.Shadow.Enabled && !(FFastDrag && FastDragDrawing)) {
    const TIEVSoftShadow& Shadow = Record.Shadow;
    const std::int32_t Growth =
        AddSoftShadowInRect(Layer, Shadow.ShiftX * Factor, Shadow.ShiftY * Factor, Shadow.Radius * Factor,
                            Shadow.Strength, Shadow.ShadowColor, Blend.Left, Blend.Top, Blend.Right, Blend.Bottom);
    Blend = ClampTo(Grown(Blend, Growth), Width, Height);
  }
  if (Supersampled && Factor == 2) Blend = Grown(Blend, -2);
  if (!IsEmpty(Blend)) {
    TIEDestRowTable Rows;
    TIEScaleTable XTable, YTable;
    const std::int32_t BlendWidth = Blend.Right - Blend.Left + 1, BlendHeight = Blend.Bottom - Blend.Top + 1;
    Layer.DrawScaledToTBitmapFull(Dest, Rows, XTable, YTable, nullptr, Blend.Left / Factor, Blend.Top / Factor,
                                  BlendWidth / Factor, BlendHeight / Factor, Blend.Left, Blend.Top, BlendWidth,
                                  BlendHeight, true, false, 255, Factor > 1 ? rfTriangle : rfNone, true, 0);
  }
  // The layer's alpha is kept clear outside the object being drawn.
  const TRect Used = ClampTo(Drawn, Width, Height);
  FillChannel(Alpha, Union(Used, Blend), 0);
  FLayerDirty = Union(FLayerDirty, Union(Used, Blend));
}

void TImagingVect::Paint() {
  const bool TimerRunning = FDragTimer != nullptr && FDragTimer->Enabled();
  if (!TimerRunning && !(FFastDrag && FastDragDrawing) && IsPrimaryMouseButtonDown()) {
    FFastDrag = true;
    if (FDragTimer == nullptr) {
      FDragTimer = new TTimer(this);
      FDragTimer->SetInterval(DragTimerInterval);
      FDragTimer->SetOnTimer([this](TObject*) { DragTimerTick(); });
    }
    FDragTimer->SetEnabled(true);
  }
  TImagingView::Paint();
  RedrawMeasureHint();
}

void TImagingVect::DragTimerTick() {
  if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) return;
  if (FDragTimer != nullptr) FDragTimer->SetEnabled(false);
  FFastDrag = false;
  Update();
}

void TImagingVect::SetObjectsRenderFlag(bool Value) {
  FObjectsRenderFlag = Value;
  Update();
}
