#include "j2000boxes.h"

#include <algorithm>
#include <utility>

#include "iebytereader.h"
#include "stream.h"
#include "streamprobe.h"

namespace {

struct TBox {
  std::uint32_t Type = 0;
  // The reader stands at the content's start; Length bytes of content follow.
  std::uint64_t Length = 0;
};

constexpr std::uint32_t BoxType(const char (&Name)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(Name[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(Name[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(Name[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(Name[3]));
}

// A colour specification by an enumerated space, not by a profile.
constexpr std::uint8_t EnumeratedMethod = 1;
// A channel definition's association with the whole image rather than one colour.
constexpr std::uint16_t WholeImage = 0;
constexpr std::uint16_t NoAssociation = 65535;

// The next box's type and content length; nothing when its header is cut
// short or its length is smaller than its header.
std::optional<TBox> NextBox(TIEByteReader& Reader) {
  const std::int64_t Start = Reader.Position();
  std::uint64_t Length = Reader.ReadUInt32BE();
  TBox Box;
  Box.Type = Reader.ReadUInt32BE();
  if (Length == 1) {
    Length = Reader.ReadUInt64BE();
  } else if (Length == 0) {
    // The last box runs to the end.
    Length = static_cast<std::uint64_t>(Reader.Size() - Start);
  }
  const auto HeaderLength = static_cast<std::uint64_t>(Reader.Position() - Start);
  if (Reader.Failed() || Length < HeaderLength) return std::nullopt;
  Box.Length = Length - HeaderLength;
  return Box;
}

void ReadColour(TIEByteReader Content, TJp2ColourBoxes& Boxes) {
  const std::uint8_t Method = Content.ReadUInt8();
  Content.Skip(2);  // precedence, approximation
  const std::uint32_t Space = Content.ReadUInt32BE();
  if (!Content.Failed() && Method == EnumeratedMethod) Boxes.EnumeratedSpace = Space;
}

void ReadPaletteBox(TIEByteReader Content, TJp2ColourBoxes& Boxes) {
  Content.Skip(2);  // entries
  const std::uint8_t Columns = Content.ReadUInt8();
  for (std::uint8_t Column = 0; Column < Columns && !Content.Failed(); ++Column) {
    const std::uint8_t Size = Content.ReadUInt8();
    Boxes.PaletteColumns.push_back({static_cast<std::uint8_t>((Size & 0x7F) + 1), (Size & 0x80) != 0});
  }
  if (Content.Failed()) Boxes.PaletteColumns.clear();
}

// Braced lists read their fields in order.
void ReadMappings(TIEByteReader Content, TJp2ColourBoxes& Boxes) {
  while (Content.Remaining() >= 4) {
    Boxes.Mappings.push_back({Content.ReadUInt16BE(), Content.ReadUInt8(), Content.ReadUInt8()});
  }
}

void ReadChannelDefinitions(TIEByteReader Content, TJp2ColourBoxes& Boxes) {
  const std::uint16_t Count = Content.ReadUInt16BE();
  for (std::uint16_t Index = 0; Index < Count && Content.Remaining() >= 6; ++Index) {
    Boxes.Channels.push_back({Content.ReadUInt16BE(), Content.ReadUInt16BE(), Content.ReadUInt16BE()});
  }
}

// The boxes inside the header box; only the first colour specification counts.
bool ReadHeaderBoxes(TIEByteReader Header, TJp2ColourBoxes& Boxes) {
  bool ColourRead = false;
  while (Header.Remaining() > 0) {
    const std::optional<TBox> Box = NextBox(Header);
    if (!Box) return false;
    TIEByteReader Content = Header.Slice(static_cast<std::int64_t>(std::min<std::uint64_t>(Box->Length, INT64_MAX)));
    if (Header.Failed()) return false;
    switch (Box->Type) {
      case BoxType("colr"):
        if (!ColourRead) ReadColour(std::move(Content), Boxes);
        ColourRead = true;
        break;
      case BoxType("pclr"): ReadPaletteBox(std::move(Content), Boxes); break;
      case BoxType("cmap"): ReadMappings(std::move(Content), Boxes); break;
      case BoxType("cdef"): ReadChannelDefinitions(std::move(Content), Boxes); break;
      default: break;
    }
  }
  return true;
}

OPJ_COLOR_SPACE ColorSpaceOf(std::uint32_t EnumeratedSpace) {
  switch (EnumeratedSpace) {
    case 12: return OPJ_CLRSPC_CMYK;
    case 16: return OPJ_CLRSPC_SRGB;
    case 17: return OPJ_CLRSPC_GRAY;
    case 18: return OPJ_CLRSPC_SYCC;
    case 24: return OPJ_CLRSPC_EYCC;
    default: return OPJ_CLRSPC_UNKNOWN;
  }
}

}  // namespace

std::optional<TJp2CodestreamPlace> FindJp2Codestream(TStream& Stream) {
  const TStreamPositionKeeper Keeper(Stream);
  const std::int64_t Start = Stream.Position();
  TIEByteReader File(Stream, Start, -1, false);
  while (File.Remaining() > 0) {
    const std::optional<TBox> Box = NextBox(File);
    if (!Box) return std::nullopt;
    if (Box->Type == BoxType("jp2c")) {
      // A box longer than the file holds what the file holds.
      const auto Length =
          static_cast<std::int64_t>(std::min<std::uint64_t>(Box->Length, static_cast<std::uint64_t>(File.Remaining())));
      return TJp2CodestreamPlace{Start + File.Position(), Length};
    }
    if (!File.Skip(Box->Length)) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<TJp2ColourBoxes> ReadJp2ColourBoxes(TStream& Stream) {
  const TStreamPositionKeeper Keeper(Stream);
  TIEByteReader File(Stream, Stream.Position(), -1, false);
  // Every box takes at least its header, so the walk ends with the file.
  while (File.Remaining() > 0) {
    const std::optional<TBox> Box = NextBox(File);
    if (!Box || Box->Type == BoxType("jp2c")) return std::nullopt;
    if (Box->Type == BoxType("jp2h")) {
      TJp2ColourBoxes Boxes;
      TIEByteReader Header = File.Slice(static_cast<std::int64_t>(std::min<std::uint64_t>(Box->Length, INT64_MAX)));
      if (File.Failed() || !ReadHeaderBoxes(std::move(Header), Boxes)) return std::nullopt;
      return Boxes;
    }
    if (!File.Skip(Box->Length)) return std::nullopt;
  }
  return std::nullopt;
}

bool ApplyJp2ColourBoxes(const TJp2ColourBoxes& Boxes, std::vector<opj_image_comp_t>& Components,
                         OPJ_COLOR_SPACE& ColorSpace) {
  ColorSpace = ColorSpaceOf(Boxes.EnumeratedSpace);
  // A palette without its mapping is not applied.
  if (!Boxes.PaletteColumns.empty() && !Boxes.Mappings.empty()) {
    if (Boxes.Mappings.size() < Boxes.PaletteColumns.size()) return false;
    std::vector<opj_image_comp_t> Mapped;
    for (std::size_t Channel = 0; Channel < Boxes.PaletteColumns.size(); ++Channel) {
      const std::uint16_t Component = Boxes.Mappings[Channel].Component;
      if (Component >= Components.size()) return false;
      opj_image_comp_t Made = Components[Component];
      Made.prec = Boxes.PaletteColumns[Channel].Depth;
      Made.sgnd = Boxes.PaletteColumns[Channel].Signed ? 1 : 0;
      Mapped.push_back(Made);
    }
    Components = std::move(Mapped);
  }
  // Each definition marks its channel's kind; a colour channel associated
  // with another colour's place changes places with that channel, and the
  // later definitions follow the move.
  std::vector<TJp2ColourBoxes::TChannelDefinition> Definitions = Boxes.Channels;
  for (std::size_t Index = 0; Index < Definitions.size(); ++Index) {
    const TJp2ColourBoxes::TChannelDefinition Definition = Definitions[Index];
    const std::size_t Channel = Definition.Channel;
    if (Channel >= Components.size()) continue;
    if (Definition.Association == WholeImage || Definition.Association == NoAssociation) {
      Components[Channel].alpha = Definition.Type;
      continue;
    }
    const std::size_t Place = Definition.Association - 1u;
    if (Place >= Components.size()) continue;
    if (Channel != Place && Definition.Type == 0) {
      std::swap(Components[Channel], Components[Place]);
      for (std::size_t Later = Index + 1; Later < Definitions.size(); ++Later) {
        if (Definitions[Later].Channel == Channel) {
          Definitions[Later].Channel = static_cast<std::uint16_t>(Place);
        } else if (Definitions[Later].Channel == Place) {
          Definitions[Later].Channel = static_cast<std::uint16_t>(Channel);
        }
      }
    }
    Components[Channel].alpha = Definition.Type;
  }
  return true;
}
