/*
 * Finds the two-letter value representation of an element by binary search over a table sorted by
 * tag.
 */
#include "dicomdictionary.h"

#include <algorithm>
#include <iterator>

std::string_view DicomDictionaryVR(std::uint16_t Group, std::uint16_t Element) {
  // The group in the high half makes numeric order equal tag order, which lower_bound relies on.
  const std::uint32_t Key = (std::uint32_t{Group} << 16) | Element;
  const auto KeyOf = [](const TDicomDictionaryEntry& Entry) {
    return (std::uint32_t{Entry.Group} << 16) | Entry.Element;
  };
  const auto* Found =
      std::lower_bound(std::begin(DicomDictionaryEntries), std::end(DicomDictionaryEntries), Key,
                       [&](const TDicomDictionaryEntry& Entry, std::uint32_t Wanted) { return KeyOf(Entry) < Wanted; });
  if (Found == std::end(DicomDictionaryEntries) || KeyOf(*Found) != Key) return "xs";
  return {Found->VR.data(), Found->VR.size()};
}
