// Keeps the COM and APPn markers that the JPEG library reads from a file, in
// file order and in constant time per marker, up to the caps of kept markers;
// markers beyond the caps are read past. (The library's own keeping walks
// its whole list for every marker it adds, which a file of many small markers
// makes quadratic, and keeps every one.) The JFIF and Adobe headers are still
// read for the library, which chooses the colour space by them.
#pragma once

#include <cstdint>
#include <vector>

#include "iemarkers.h"
#include "jpegbridge.h"

class TJpegMarkerKeeper {
 public:
  // Becomes the processor of Info's COM and APPn markers, through Info's
  // client data, and starts with no marker kept. Must outlive Info's reading
  // of headers. Call it through JpegGuarded.
  void Attach(j_decompress_ptr Info);
  // The markers kept, in file order.
  TIEMarkerList& Markers() { return FMarkers; }

 private:
  static boolean ProcessMarker(j_decompress_ptr Info);
  bool HasRoomFor(std::int32_t Length) const;
  // The payload buffer at Length bytes; false when memory ran out.
  bool ResizePayload(std::int32_t Length);
  // Adds the payload buffer as a marker of that code; false when memory ran out.
  bool KeepPayload(std::uint8_t Marker);

  TIEMarkerList FMarkers;
  std::int64_t FKeptBytes = 0;
  std::vector<std::uint8_t> FPayload;
};
