/*
 * Converts between a view's layers and a list of PSD layers, and offers the conversions as a table
 * of functions. The functions take the attachable part of a view and find the image view behind
 * it. Settings, name and pixels are copied separately in both directions.
 */
#include <string>

#include "iebitmap.h"
#include "ielayer.h"
#include "imagingview.h"
#include "imagingviewpsdlayers.h"

namespace {

// Layer names are bytes in a document; each byte stands for one character.
std::wstring NameOfBytes(const std::string& Bytes) {
  std::wstring Name;
  for (const char Byte : Bytes) Name.push_back(static_cast<wchar_t>(static_cast<unsigned char>(Byte)));
  return Name;
}

// Characters up to 0xFF survive the trip through NameOfBytes, so U+00E9 becomes byte 0xE9 and
// returns unchanged; U+20AC does not fit and becomes a question mark.
std::string BytesOfName(const std::wstring& Name) {
  std::string Bytes;
  for (const wchar_t Character : Name) Bytes.push_back(static_cast<char>(Character <= 0xFF ? Character : '?'));
  return Bytes;
}

TImagingView* ImagingViewOf(TIEAttachableView* View) {
  return dynamic_cast<TImagingView*>(TIEView::OfAttachable(View));
}

// Dereferences without a test, so HoldsLayers must have returned true for this view before the
// other functions are called.
TImagingView& ViewOf(TIEAttachableView* View) { return *ImagingViewOf(View); }

bool HoldsLayers(TIEAttachableView* View) { return ImagingViewOf(View) != nullptr; }

void RemoveAllLayers(TIEAttachableView* View) { ViewOf(View).RemoveAllLayers(); }

void CopyLayer(TIELayer& Target, TIEPsdLayer& Source) {
  // Assigns just the settings base that both types share; the target keeps its own bitmap object,
  // which receives the pixels below.
  static_cast<TIELayerSettings&>(Target) = Source;
  Target.LayerName = NameOfBytes(Source.Name);
  Target.LayerBitmap->Assign(&Source.Bitmap());
}

// Layers must not be empty. With Replace and a first layer at 0, 0, that layer goes into layer 0;
// at 10, 20 layer 0 becomes the background and the first layer goes into a new one.
void AddLayers(TIEAttachableView* AView, TIEPsdLayerList& Layers, bool Replace, std::int32_t Width,
               std::int32_t Height) {
  TImagingView& View = ViewOf(AView);
  std::int32_t Target = Replace ? 0 : View.AddLayer();
  if (Layers.front().LeftPos != 0 || Layers.front().TopPos != 0) {
    // A transparent background as large as the document keeps the first
    // layer's place.
    TIELayer& Background = View.GetLayer(Target);
    Background.SetDefaults();
    Background.EditLocked = true;
    if (Background.LayerBitmap->AllocatePixels(Width, Height, ie24RGB)) {
      Background.LayerBitmap->GetAlphaBitmap()->FillAll(0);
    }
    Target = View.AddLayer();
  }
  CopyLayer(View.GetLayer(Target), Layers.front());
  for (std::size_t Index = 1; Index < Layers.size(); ++Index) CopyLayer(View.GetLayer(View.AddLayer()), Layers[Index]);
  View.SyncLayers();
  View.Update();
}

void RenderLayers(TIEAttachableView* AView, TIEBitmap& Target) {
  TImagingView& View = ViewOf(AView);
  const TIEBitmap& Base = *View.GetLayer(0).LayerBitmap;
  Target.SetLocation(ieInMemory);
  // Layer 0 sets the size of the merged picture, which is rendered in ie24RGB and converted to
  // that layer's format afterwards.
  Target.AllocatePixels(Base.GetWidth(), Base.GetHeight(), ie24RGB);
  View.RenderLayersToBitmap(Target);
  Target.ChangePixelFormat(Base.GetPixelFormat());
}

TIEPsdLayerList LayersOf(TIEAttachableView* AView) {
  TImagingView& View = ViewOf(AView);
  TIEPsdLayerList Layers;
  for (std::int32_t Index = 0; Index < View.GetLayerCount(); ++Index) {
    TIELayer& Layer = View.GetLayer(Index);
    TIEPsdLayer& Entry = Layers.emplace_back(*Layer.LayerBitmap);
    static_cast<TIELayerSettings&>(Entry) = Layer;
    Entry.Name = BytesOfName(Layer.LayerName);
    Entry.OwnFilter = Layer.OwnFilter;
  }
  return Layers;
}

}  // namespace

const TIEPsdViewLayers ImagingViewPsdLayers{HoldsLayers, RemoveAllLayers, AddLayers, RenderLayers, LayersOf};
