#include "ievect.h"

TImagingVect::TImagingVect(TComponent* AOwner) : TImagingView(AOwner) {}

void TImagingVect::RemoveAllShapes() {
  ClearShapes();
  Update();
}
