// A vector-object record of a kind with its corners, as the tests make them.
#pragma once

#include <cstdint>

#include "ievectshape.h"

inline TVectShapeRec VectShape(TVectShapeKind Kind, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                               std::int32_t Y2) {
  TVectShapeRec Record;
  Record.Kind = Kind;
  Record.X1 = X1;
  Record.Y1 = Y1;
  Record.X2 = X2;
  Record.Y2 = Y2;
  return Record;
}
