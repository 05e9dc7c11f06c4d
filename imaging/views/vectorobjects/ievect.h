// The vector-object view: an image view that keeps a list of vector objects
// (lines, boxes, texts, ...) above its layers. The objects are not part of
// the bitmap; the view paints them over the layers it inherits.
#pragma once

#include <cstdint>
#include <vector>

#include "imagingview.h"

enum TVectShapeKind : std::uint8_t {
  vskNone,
  vskLine,
  vskBox,
  vskEllipse,
  vskArc,
  vskPicture,
  vskText,
  vskRuler,
  vskPolyline,
  vskAngle,
  vskMemo,
  vskLabelLine,
  vskCustom
};

// One object: its corners in bitmap coordinates (inclusive) and its kind.
struct TVectShapeRec {
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 63;
  std::int32_t Y2 = 63;
  TVectShapeKind Kind = vskNone;
  // 255 draws directly; less blends.
  std::int32_t Opacity = 255;
};

class TImagingVect : public TImagingView {
 public:
  explicit TImagingVect(TComponent* AOwner);

  std::int32_t ShapesCount() const { return static_cast<std::int32_t>(FShapes.size()); }
  // Removes every object and repaints.
  void RemoveAllShapes();

 private:
  std::vector<TVectShapeRec> FShapes;
};
