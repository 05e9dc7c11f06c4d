/*
 * Builds the list of DICOM elements one record at a time, checking each declared length against
 * the bytes supplied. A record joins the list only once it is complete, so an exception over short
 * data leaves the list as it was.
 */
#include "iedicomtags.h"

#include <utility>

#include "exceptions.h"
#include "numtext.h"

std::int32_t TIEDICOMTags::AddTag(std::uint16_t Group, std::uint16_t Element, const std::string& VR,
                                  std::vector<std::uint8_t> Data, std::int32_t Length) {
  TIEDICOMTag Tag;
  Tag.Group = Group;
  Tag.Element = Element;
  if (VR.size() == 2) Tag.VR = {VR[0], VR[1]};
  if (Length > 0 && !Data.empty()) {
    if (Data.size() < static_cast<std::size_t>(Length)) {
      throw Exception("DICOM element data of " + IntToStr(static_cast<std::int64_t>(Data.size())) +
                      " bytes is shorter than its length " + IntToStr(Length));
    }
    // Cuts surplus bytes or grows by one: Length 4 with 6 bytes keeps 5, the fifth overwritten by
    // zero.
    Data.resize(static_cast<std::size_t>(Length) + 1);
    Data[static_cast<std::size_t>(Length)] = 0;
    Tag.Data = std::move(Data);
    Tag.Length = Length;
  }
  FTags.push_back(std::move(Tag));
  return static_cast<std::int32_t>(FTags.size()) - 1;
}

void TIEDICOMTags::Assign(const TIEDICOMTags& Source) {
  if (&Source != this) FTags = Source.FTags;
}
