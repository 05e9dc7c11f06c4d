// The data elements of the DICOM file last read, in file order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "object.h"

struct TIEDICOMTag {
  std::uint16_t Group = 0;
  std::uint16_t Element = 0;
  // The value representation's two letters; both zero when none was given.
  std::array<char, 2> VR{};
  // Length value bytes and a terminating zero, so that texts read as
  // zero-terminated; empty when the element has no data.
  std::vector<std::uint8_t> Data;
  // The number of value bytes: 0 with no data.
  std::int32_t Length = 0;
};

class TIEDICOMTags : public TObject {
 public:
  const std::vector<TIEDICOMTag>& Tags() const { return FTags; }

  // Appends an element and returns its index. VR counts only with exactly two
  // characters. With Length > 0 the record takes Data over (at least Length
  // bytes, else Exception is raised) and ends it with a zero after Length
  // bytes; with Length ≤ 0, or without data, it keeps no data and Length 0.
  std::int32_t AddTag(std::uint16_t Group, std::uint16_t Element, const std::string& VR, std::vector<std::uint8_t> Data,
                      std::int32_t Length);
  void Clear() { FTags.clear(); }
  void Assign(const TIEDICOMTags& Source);

 private:
  std::vector<TIEDICOMTag> FTags;
};
