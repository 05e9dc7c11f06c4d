// The image view's side of PSD layers: a document's layers become a view's
// layers, and a view's layers and their merged picture go into a document.
#pragma once

#include "iepsdviewlayers.h"

// What the view layer registers with the I/O component at start-up.
extern const TIEPsdViewLayers ImagingViewPsdLayers;
