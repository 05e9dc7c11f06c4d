// The JPEG application and comment markers kept with an image, so that a save
// can write them back: marker code and a private copy of each payload.
#pragma once

#include <cstdint>
#include <vector>

#include "object.h"

// Marker codes the library looks at.
constexpr std::uint8_t IEMarkerAPP0 = 0xE0;
constexpr std::uint8_t IEMarkerAPP1 = 0xE1;
constexpr std::uint8_t IEMarkerAPP2 = 0xE2;
constexpr std::uint8_t IEMarkerAPP13 = 0xED;
constexpr std::uint8_t IEMarkerAPP14 = 0xEE;
constexpr std::uint8_t IEMarkerCOM = 0xFE;

// The most payload bytes one marker segment holds: its 16-bit length field
// counts itself too.
constexpr std::int32_t IEMaxMarkerPayload = 65533;

// The most markers, and payload bytes in all, that a read keeps from one
// file: far more than any camera or editor writes (an ICC profile or an
// extended XMP packet takes a few dozen markers), and few enough that a file
// of nothing but markers costs a read little. Markers beyond them are read
// past; the image still reads.
constexpr std::int32_t IEMaxKeptMarkers = 1000;
constexpr std::int64_t IEMaxKeptMarkerBytes = std::int64_t{16} << 20;

class TIEMarkerList : public TObject {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(FMarkers.size()); }
  // The first payload byte, valid until the entry changes; nil for an empty
  // payload. Index errors raise EListError.
  std::uint8_t* MarkerData(std::int32_t Index);
  const std::uint8_t* MarkerData(std::int32_t Index) const;
  std::uint8_t MarkerType(std::int32_t Index) const;
  std::int32_t MarkerLength(std::int32_t Index) const;
  // The first entry of that code, -1 when there is none.
  std::int32_t IndexOf(std::uint8_t Type) const;

  // Both copy Length bytes from Data. A payload that no marker segment can
  // hold (over IEMaxMarkerPayload bytes), a negative length or nil data with
  // a positive length raise Exception and leave the list as it was: such a
  // marker could only be written as a corrupt file.
  void AddMarker(std::uint8_t Type, const void* Data, std::int32_t Length);
  void SetMarker(std::int32_t Index, std::uint8_t Type, const void* Data, std::int32_t Length);

  void Clear() { FMarkers.clear(); }
  void Delete(std::int32_t Index);
  // Replaces the entries by copies of Source's, in order.
  void Assign(const TIEMarkerList& Source);

  // The save order: ascending marker code, and ICC profile chunks (APP2
  // "ICC_PROFILE") by their sequence numbers.
  std::int32_t CompareEntries(std::int32_t I, std::int32_t J) const;
  void Exchange(std::int32_t I, std::int32_t J);
  // Sorts into save order, keeping the order of segments of one code but for
  // the ICC chunks, and then moves the EXIF block to the first APP1 position.
  void SortForSave();

 private:
  struct TMarker {
    std::uint8_t Type;
    std::vector<std::uint8_t> Payload;
  };

  static TMarker MakeMarker(std::uint8_t Type, const void* Data, std::int32_t Length);
  const TMarker& Marker(std::int32_t Index) const;
  bool IsIccChunk(std::int32_t Index) const;

  std::vector<TMarker> FMarkers;
};
