// The DICOM reader's built-in data dictionary: the value representation of
// each standard element, by tag.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct TDicomDictionaryEntry {
  std::uint16_t Group;
  std::uint16_t Element;
  // Two letters; "xs" when the representation depends on context, "!!" for
  // the items and delimiters of group FFFE, which have a 4-byte length and
  // no representation.
  std::array<char, 2> VR;
};

constexpr std::size_t DicomDictionarySize = 2525;
// In tag order (written by scripts/generate-dicom-dictionary).
extern const TDicomDictionaryEntry DicomDictionaryEntries[DicomDictionarySize];

// The representation of an element: "xs" for one the dictionary lacks.
std::string_view DicomDictionaryVR(std::uint16_t Group, std::uint16_t Element);
