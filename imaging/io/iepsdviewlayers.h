// The layers of a PSD document go into an image view, and a view's layers
// into a document. Image views live in the view layer above this one, which
// registers these operations once at start-up; until then a PSD load or save
// works on the working bitmap alone.
#pragma once

#include <cstdint>

#include "iepsd.h"

class TIEAttachableView;
class TIEBitmap;

struct TIEPsdViewLayers {
  // Whether View is an image view that holds layers.
  bool (*HoldsLayers)(TIEAttachableView* View);
  // Leaves the view with layer 0 alone, reset and filled with its background.
  void (*RemoveAllLayers)(TIEAttachableView* View);
  // Gives the view the document's layers (taking their bitmaps): from layer 0
  // on with Replace, else behind the view's layers; a transparent, locked
  // background of Width × Height comes first when the first layer is not at
  // the origin.
  void (*AddLayers)(TIEAttachableView* View, TIEPsdLayerList& Layers, bool Replace, std::int32_t Width,
                    std::int32_t Height);
  // Every layer rendered into Target, in memory and in the pixel format of
  // layer 0's bitmap.
  void (*RenderLayers)(TIEAttachableView* View, TIEBitmap& Target);
  // The view's layers with their settings; the bitmaps stay the view's.
  TIEPsdLayerList (*LayersOf)(TIEAttachableView* View);
};

// Hooks must outlive every use (a static table of the view layer).
void SetPsdViewLayers(const TIEPsdViewLayers* Hooks);
// Nil until the view layer is installed.
const TIEPsdViewLayers* PsdViewLayers();
