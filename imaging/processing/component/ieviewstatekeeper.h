// The selection and the layers of an image view live in the view layer, above
// the processing and I/O layers: a view that has them registers a keeper for
// its attachable side, through which the processing component limits area
// operations to the selection and stores and restores the selection and the
// layers in its undo lists, and the I/O component reads and writes layers files.
// A vector view's keeper also reaches its objects, for the same undo lists and
// for the I/O component's object files.
#pragma once

#include <cstdint>

#include "guid.h"
#include "types.h"

class TIEAttachableView;
class TIEBitmap;
class TIEMask;
class TStream;

// The vector objects of a vector view, which its keeper gives access to.
class TIEObjectsKeeper {
 public:
  virtual ~TIEObjectsKeeper() = default;

  // The objects stream of the view's objects, and the layers-and-objects
  // stream of its layers (bitmaps as deflated raw dumps) and objects.
  virtual void WriteObjects(TStream& Stream) = 0;
  virtual void WriteObjectsAndLayers(TStream& Stream) = 0;
  // Replace the view's objects (and layers) with the stream's. False, the
  // view unchanged, when the stream does not start as it must; damage raises
  // and leaves the view as it was.
  virtual bool ReadObjects(TStream& Stream) = 0;
  virtual bool ReadObjectsAndLayers(TStream& Stream) = 0;
  // ReadObjects, then the image becomes a white one, transparent where the
  // view shows alpha, that reaches to the objects' right and bottom.
  virtual bool ReadObjectsOnBlankImage(TStream& Stream) = 0;
};

class TIEViewStateKeeper {
 public:
  virtual ~TIEViewStateKeeper() = default;

  // The selection record, written and read back.
  virtual void WriteSelectionState(TStream& Stream) = 0;
  virtual void ReadSelectionState(TStream& Stream) = 0;
  // The mask of the current layer's selection, whatever the selection's
  // state; a mask may remain after its selection ended.
  virtual TIEMask& SelectionMask() = 0;
  virtual bool SelectionActive() const = 0;
  virtual const TPoint* SelectionPoints() const = 0;
  virtual std::int32_t SelectionPointCount() const = 0;

  // Layers, counted in layer order.
  virtual std::int32_t LayerCount() const = 0;
  virtual std::int32_t CurrentLayerIndex() const = 0;
  virtual TIEBitmap& LayerBitmap(std::int32_t Index) = 0;
  virtual TGUID LayerGuid(std::int32_t Index) const = 0;
  // One layer record: the record length (int32, itself included) and the
  // layer's GUID come first. The bitmap goes with it only when asked.
  virtual void WriteLayerRecord(std::int32_t Index, TStream& Stream, bool WithBitmap) = 0;
  virtual void ReadLayerRecord(std::int32_t Index, TStream& Stream) = 0;
  // Shows the layers once records were read into them.
  virtual void LayersRestored() = 0;

  // Replaces the view's layers with those of the layers stream at the
  // stream's position. False, the view unchanged, when the stream does not
  // start with the layers signature; damage raises and leaves the view as it was.
  virtual bool ReadLayers(TStream& Stream) = 0;
  // Writes every layer of the view as a layers stream, the bitmaps by Codec
  // (-1 deflated raw dumps, else a file type).
  virtual void WriteLayers(TStream& Stream, std::int32_t Codec) = 0;

  // Nil for a view that keeps no vector objects.
  virtual TIEObjectsKeeper* ObjectsKeeper() { return nullptr; }
};

// One keeper per view; registering again replaces it. GUI thread only.
void RegisterViewStateKeeper(const TIEAttachableView* View, TIEViewStateKeeper* Keeper);
void UnregisterViewStateKeeper(const TIEAttachableView* View);
// Nil when the view keeps no selection or layers (or View is nil).
TIEViewStateKeeper* FindViewStateKeeper(const TIEAttachableView* View);
