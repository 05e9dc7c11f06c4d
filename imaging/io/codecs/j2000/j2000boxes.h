// The boxes of a JP2 file that are read before the decoder is: the
// contiguous code stream box, whose header is checked first, and the boxes of
// the header that change the code stream's components once they are decoded:
// the colour box, the palette with its component mapping, and the
// channel definitions. Read on their own, they let a parameter read describe
// the image as a decode gives it, from the headers alone.
#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <optional>
#include <vector>

class TStream;

struct TJp2ColourBoxes {
  struct TPaletteColumn {
    std::uint8_t Depth;
    bool Signed;
  };
  // One output channel of a palette: a component, taken as it is (Type 0) or
  // through the palette's column Column (Type 1).
  struct TMapping {
    std::uint16_t Component;
    std::uint8_t Type;
    std::uint8_t Column;
  };
  struct TChannelDefinition {
    std::uint16_t Channel;
    std::uint16_t Type;
    std::uint16_t Association;
  };

  // The first colour specification's enumerated colour space; 0 when it
  // names none (a profile, or no specification).
  std::uint32_t EnumeratedSpace = 0;
  std::vector<TPaletteColumn> PaletteColumns;
  std::vector<TMapping> Mappings;
  std::vector<TChannelDefinition> Channels;
};

// Where a JP2 file's contiguous code stream box holds the code stream: the
// content's start in the stream and its length.
struct TJp2CodestreamPlace {
  std::int64_t Start;
  std::int64_t Length;
};

// The first code stream box of the JP2 file at the stream's position (its
// signature box first); nothing when there is none or a box before it is cut
// short. The position is restored.
std::optional<TJp2CodestreamPlace> FindJp2Codestream(TStream& Stream);

// The colour boxes of the JP2 file at the stream's position (its signature
// box first), read up to its code stream; nothing when the file has no header
// box before it or a box is cut short. The position is restored.
std::optional<TJp2ColourBoxes> ReadJp2ColourBoxes(TStream& Stream);

// Applies the boxes to the components of a code stream's header (which hold
// no samples) as the decoder does to the decoded ones: the colour space named,
// one component per mapping of a palette, at its column's depth, and the
// channel definitions' opacity and colour order. False when a mapping names a
// component that the code stream lacks.
bool ApplyJp2ColourBoxes(const TJp2ColourBoxes& Boxes, std::vector<opj_image_comp_t>& Components,
                         OPJ_COLOR_SPACE& ColorSpace);
