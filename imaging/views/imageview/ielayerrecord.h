// A layer to and from the layer record (ielayersstream.h), as the undo keeps
// layers.
#pragma once

#include "ielayersstream.h"

class TIELayer;
class TStream;

// The settings of Layer as both layer forms carry them.
TIELayerFields LayerFieldsOf(const TIELayer& Layer);
// Puts the stored settings into Layer; the identity, geometry and user block
// are left for the caller (each form carries a different subset).
void ApplyLayerSettings(TIELayer& Layer, const TIELayerFields& Fields);

void SaveLayerToStream(const TIELayer& Layer, TStream& Stream, bool WithBitmap);
// The record is read whole before the layer changes: a damaged record raises
// EReadError and leaves the layer as it was. The layer keeps its own user
// block: the record's reference belongs to the process that wrote it.
void LoadLayerFromStream(TIELayer& Layer, TStream& Stream);
