// Feeds arbitrary bytes to the imaging annotation reader as a whole block.
// Whatever it reads must stay inside the bytes, and the block built from the
// marks it read must read back to the same marks: their attributes, points,
// texts, text heights and picture sizes (a picture that could not be read
// is written as none).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "ieimagingannot.h"

namespace {

using TMark = std::tuple<TIEImagingObject::TAttributes, std::vector<std::int32_t>, std::string, std::int32_t,
                         std::int32_t, std::int32_t>;

std::vector<TMark> MarksOf(const TIEImagingAnnot& Annot) {
  std::vector<TMark> Marks;
  for (const TIEImagingObject& Object : Annot.Objects) {
    std::vector<std::int32_t> Points;
    for (const TPoint& Point : Object.Points()) Points.insert(Points.end(), {Point.X, Point.Y});
    const bool HasPicture = Object.Image() != nullptr && !Object.Image()->IsVoid();
    Marks.emplace_back(Object.Attributes, Points, Object.Text(), Object.FontHeight(),
                       HasPicture ? Object.Image()->GetWidth() : 0, HasPicture ? Object.Image()->GetHeight() : 0);
  }
  return Marks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEImagingAnnot Annot;
  Annot.LoadFromBuffer(Data, Size);
  const std::vector<std::uint8_t> Block = Annot.SaveToBuffer();
  TIEImagingAnnot Again;
  Again.LoadFromBuffer(Block.data(), Block.size());
  if (MarksOf(Again) != MarksOf(Annot)) std::abort();
  return 0;
}
