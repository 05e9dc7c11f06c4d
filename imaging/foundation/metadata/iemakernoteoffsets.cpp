#include "iemakernoteoffsets.h"

#include "iesystem.h"

namespace {

// RawDataOffset, OriginalDecisionDataOffset (a block that verifies the
// original picture, which the copy no longer is), PreviewImageInfo (whose
// values hold the preview's position and size) and VRDOffset (the recipe
// data at the end of the file).
constexpr std::uint16_t CanonOffsetTags[] = {0x0081, 0x0083, 0x00B6, 0x00D0};
// PreviewImageStart and the PreviewImageLength that goes with it.
constexpr std::uint16_t MinoltaOffsetTags[] = {0x0088, 0x0089};

bool StartsWith(const std::string& Text, const std::string& Prefix) { return Text.rfind(Prefix, 0) == 0; }

}  // namespace

std::span<const std::uint16_t> MakerNoteOffsetTags(const std::string& Make) {
  const std::string Maker = IELowerCase(Make);
  if (StartsWith(Maker, "canon")) return CanonOffsetTags;
  if (StartsWith(Maker, "minolta") || StartsWith(Maker, "konica minolta")) return MinoltaOffsetTags;
  return {};
}
