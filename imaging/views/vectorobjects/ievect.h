// The vector-object view: an image view that keeps a list of vector objects
// (lines, boxes, texts, ...) above its layers. The objects are not part of
// the bitmap; the view paints them over the layers it inherits.
#pragma once

#include "ievectobjects.h"
#include "imagingview.h"

class TImagingVect : public TImagingView, public TIEVectObjects {
 public:
  explicit TImagingVect(TComponent* AOwner);

  // Removes every object and repaints.
  void RemoveAllShapes();
};
