// The state keeper of a vector view: the image view's selection and layers,
// and the view's objects, for the processing component's undo lists and the
// I/O component's object files. It takes the place of the image view's
// keeper for the vector view's whole life.
#pragma once

#include "imagingviewstatekeeper.h"

class TImagingVect;

class TImagingVectStateKeeper : public TImagingViewStateKeeper, public TIEObjectsKeeper {
 public:
  explicit TImagingVectStateKeeper(TImagingVect& View);

  TIEObjectsKeeper* ObjectsKeeper() override { return this; }

  void WriteObjects(TStream& Stream) override;
  void WriteObjectsAndLayers(TStream& Stream) override;
  bool ReadObjects(TStream& Stream) override;
  bool ReadObjectsAndLayers(TStream& Stream) override;
  bool ReadObjectsOnBlankImage(TStream& Stream) override;

 private:
  TImagingVect& FVect;
};
