#include "jpegmarkerkeeper.h"

#include <algorithm>
#include <cstring>

#include "iebytereader.h"

namespace {

// Bytes of an APP0 or APP14 payload that a JFIF or Adobe header occupies.
constexpr std::int32_t JfifHeaderLength = 14;
constexpr std::int32_t AdobeHeaderLength = 12;

// Makes at least one byte of the source available; the reader's sources
// never suspend.
void FillWhenEmpty(j_decompress_ptr Info) {
  jpeg_source_mgr& Source = *Info->src;
  if (Source.bytes_in_buffer > 0) return;
  if (!(*Source.fill_input_buffer)(Info) || Source.bytes_in_buffer == 0) ERREXIT(Info, JERR_CANT_SUSPEND);
}

std::uint8_t NextByte(j_decompress_ptr Info) {
  FillWhenEmpty(Info);
  jpeg_source_mgr& Source = *Info->src;
  --Source.bytes_in_buffer;
  return *Source.next_input_byte++;
}

void ReadMarkerBytes(j_decompress_ptr Info, std::uint8_t* Target, std::size_t Count) {
  jpeg_source_mgr& Source = *Info->src;
  while (Count > 0) {
    FillWhenEmpty(Info);
    const std::size_t Piece = std::min(Count, Source.bytes_in_buffer);
    std::memcpy(Target, Source.next_input_byte, Piece);
    Source.next_input_byte += Piece;
    Source.bytes_in_buffer -= Piece;
    Target += Piece;
    Count -= Piece;
  }
}

bool PayloadStartsWith(const std::vector<std::uint8_t>& Payload, const char* Signature, std::size_t Length) {
  return Payload.size() >= Length && std::memcmp(Payload.data(), Signature, Length) == 0;
}

// A JFIF header sets the density and the JFIF colour space; a major version
// other than 1 is read all the same, with a warning.
void ExamineApp0(j_decompress_ptr Info, const std::vector<std::uint8_t>& Payload) {
  if (Payload.size() < JfifHeaderLength || !PayloadStartsWith(Payload, "JFIF", 5)) return;
  Info->saw_JFIF_marker = TRUE;
  Info->JFIF_major_version = Payload[5];
  Info->JFIF_minor_version = Payload[6];
  Info->density_unit = Payload[7];
  Info->X_density = GetBE16(Payload.data() + 8);
  Info->Y_density = GetBE16(Payload.data() + 10);
  if (Info->JFIF_major_version != 1) WARNMS2(Info, JWRN_JFIF_MAJOR, Info->JFIF_major_version, Info->JFIF_minor_version);
}

// An Adobe header names the colour transform of three- and four-component files.
void ExamineApp14(j_decompress_ptr Info, const std::vector<std::uint8_t>& Payload) {
  if (Payload.size() < AdobeHeaderLength || !PayloadStartsWith(Payload, "Adobe", 5)) return;
  Info->saw_Adobe_marker = TRUE;
  Info->Adobe_transform = Payload[11];
}

}  // namespace

void TJpegMarkerKeeper::Attach(j_decompress_ptr Info) {
  FMarkers.Clear();
  FKeptBytes = 0;
  Info->client_data = this;
  jpeg_set_marker_processor(Info, JPEG_COM, ProcessMarker);
  for (int Marker = JPEG_APP0; Marker <= JPEG_APP0 + 15; ++Marker)
    jpeg_set_marker_processor(Info, Marker, ProcessMarker);
}

bool TJpegMarkerKeeper::HasRoomFor(std::int32_t Length) const {
  return FMarkers.Count() < IEMaxKeptMarkers && FKeptBytes + Length <= IEMaxKeptMarkerBytes;
}

boolean TJpegMarkerKeeper::ProcessMarker(j_decompress_ptr Info) {
  TJpegMarkerKeeper& Keeper = *static_cast<TJpegMarkerKeeper*>(Info->client_data);
  const int Marker = Info->unread_marker;
  std::uint8_t LengthField[2];
  LengthField[0] = NextByte(Info);
  LengthField[1] = NextByte(Info);
  const std::int32_t Length = std::int32_t{GetBE16(LengthField)} - 2;
  // A length that does not count itself holds nothing to keep or pass.
  if (Length < 0) return TRUE;
  const bool Keep = Keeper.HasRoomFor(Length);
  // A marker past the caps is still looked at when the library needs its header.
  std::int32_t Wanted = 0;
  if (Keep) {
    Wanted = Length;
  } else if (Marker == JPEG_APP0 || Marker == JPEG_APP0 + 14) {
    Wanted = std::min(Length, JfifHeaderLength);
  }
  if (!Keeper.ResizePayload(Wanted)) ERREXIT1(Info, JERR_OUT_OF_MEMORY, 0);
  ReadMarkerBytes(Info, Keeper.FPayload.data(), Keeper.FPayload.size());
  if (Marker == JPEG_APP0) ExamineApp0(Info, Keeper.FPayload);
  if (Marker == JPEG_APP0 + 14) ExamineApp14(Info, Keeper.FPayload);
  if (Keep && !Keeper.KeepPayload(static_cast<std::uint8_t>(Marker))) ERREXIT1(Info, JERR_OUT_OF_MEMORY, 0);
  if (Length > Wanted) (*Info->src->skip_input_data)(Info, static_cast<long>(Length - Wanted));
  return TRUE;
}

// Both answer false rather than raise: no exception may cross the library's
// frames, and a jump out of a handler would leave its exception behind.
bool TJpegMarkerKeeper::ResizePayload(std::int32_t Length) {
  try {
    FPayload.resize(static_cast<std::size_t>(Length));
    return true;
  } catch (...) {
    return false;
  }
}

bool TJpegMarkerKeeper::KeepPayload(std::uint8_t Marker) {
  try {
    FMarkers.AddMarker(Marker, FPayload.data(), static_cast<std::int32_t>(FPayload.size()));
  } catch (...) {
    return false;
  }
  FKeptBytes += static_cast<std::int64_t>(FPayload.size());
  return true;
}
