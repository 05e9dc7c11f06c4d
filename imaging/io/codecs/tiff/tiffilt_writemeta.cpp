/*
 * Each function here takes one metadata block from the page's parameters and passes it to
 * AddTiffDataTag with a tag number, a TIFF type and a count in units of that type. A block that is
 * absent or empty adds no tag and leaves the abort flag as it was.
 */
#include "ioparams.h"
#include "tiffilt_write.h"

void AddTiffIptcTag(TTiffTagList& TagList, TStream& Stream, TIOParamsVals& Params, TIEAbortFlag& Aborting) {
  std::vector<std::uint8_t> Block = Params.IptcInfoList.SaveToBuffer(false);
  // An empty block must leave here, or a tag with a count of zero would be added.
  if (Block.empty()) return;
  // The tag counts LONGs: the block is padded so that the count covers only bytes we wrote.
  const auto Longs = static_cast<std::uint32_t>((Block.size() + 3) / 4);
  // A block of 10 bytes gives (10 + 3) / 4 = 3 LONGs and grows to 12 bytes, the last two zero.
  Block.resize(std::size_t{Longs} * 4, 0);
  AddTiffDataTag(TagList, Stream, 33723, TiffTypeLong, Longs, Block.data(), Aborting);
}

void AddTiffXmpTag(TTiffTagList& TagList, TStream& Stream, const TIOParamsVals& Params, TIEAbortFlag& Aborting) {
  const std::string& Packet = Params.XmpPacket;
  if (Packet.empty()) return;
  AddTiffDataTag(TagList, Stream, 700, TiffTypeByte, static_cast<std::uint32_t>(Packet.size()),
                 reinterpret_cast<const std::uint8_t*>(Packet.data()), Aborting);
}

void AddTiffAnnotationsTag(TTiffTagList& TagList, TStream& Stream, const TIOParamsVals& Params,
                           TIEAbortFlag& Aborting) {
  if (Params.ImagingAnnot() == nullptr) return;
  const std::vector<std::uint8_t> Block = Params.ImagingAnnot()->SaveToBuffer();
  if (Block.empty()) return;
  AddTiffDataTag(TagList, Stream, 32932, TiffTypeByte, static_cast<std::uint32_t>(Block.size()), Block.data(),
                 Aborting);
}

void AddTiffIccTag(TTiffTagList& TagList, TStream& Stream, TIOParamsVals& Params, TIEAbortFlag& Aborting) {
  const TIEICC* Profile = Params.IccProfiles().InputICC();
  // The null test comes first because the other three conditions call into the profile.
  if (Profile == nullptr || !Profile->IsValid() || Profile->Applied() || Profile->Raw().empty()) return;
  AddTiffDataTag(TagList, Stream, 34675, TiffTypeUndefined, static_cast<std::uint32_t>(Profile->Raw().size()),
                 Profile->Raw().data(), Aborting);
}
