/*
 * Keeps a JPEG image's application and comment segments as a list of owned payloads and puts them
 * into the order that a save writes. New payloads pass through MakeMarker, which checks and copies
 * them before the list changes. Access by index is range-checked, but IsIccChunk leaves that check
 * to its callers. SortForSave works in three passes, by code, by ICC sequence number and by EXIF
 * position; the last needs the APP1 segments already together.
 */
#include "iemarkers.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "exceptions.h"
#include "ieexif.h"
#include "list.h"
#include "numtext.h"

namespace {

// "ICC_PROFILE", its zero byte, then the chunk's sequence number and the chunk count.
constexpr char IccChunkSignature[] = "ICC_PROFILE";
// The array's size includes the terminating zero and so is 12: the sequence number is byte 12, the
// chunk count byte 13, and a chunk needs at least 14 bytes.
constexpr std::size_t IccSequenceByte = sizeof(IccChunkSignature);
constexpr std::size_t IccChunkMinLength = 14;

}  // namespace

// Both checks come before the copy, so a refused payload throws without touching the list. Null
// data with length 0 passes and gives an empty payload.
TIEMarkerList::TMarker TIEMarkerList::MakeMarker(std::uint8_t Type, const void* Data, std::int32_t Length) {
  if (Length < 0 || Length > IEMaxMarkerPayload) {
    throw Exception("A JPEG marker payload of " + IntToStr(Length) + " bytes does not fit a marker segment (0 to " +
                    IntToStr(IEMaxMarkerPayload) + " bytes)");
  }
  if (Data == nullptr && Length > 0) throw Exception("JPEG marker payload without data");
  const auto* Bytes = static_cast<const std::uint8_t*>(Data);
  return TMarker{Type, std::vector<std::uint8_t>(Bytes, Bytes + Length)};
}

const TIEMarkerList::TMarker& TIEMarkerList::Marker(std::int32_t Index) const {
  CheckListIndex(Index, Count());
  return FMarkers[static_cast<std::size_t>(Index)];
}

std::uint8_t* TIEMarkerList::MarkerData(std::int32_t Index) {
  CheckListIndex(Index, Count());
  return FMarkers[static_cast<std::size_t>(Index)].Payload.data();
}

const std::uint8_t* TIEMarkerList::MarkerData(std::int32_t Index) const { return Marker(Index).Payload.data(); }

std::uint8_t TIEMarkerList::MarkerType(std::int32_t Index) const { return Marker(Index).Type; }

std::int32_t TIEMarkerList::MarkerLength(std::int32_t Index) const {
  return static_cast<std::int32_t>(Marker(Index).Payload.size());
}

std::int32_t TIEMarkerList::IndexOf(std::uint8_t Type) const {
  for (std::int32_t I = 0; I < Count(); ++I) {
    if (FMarkers[static_cast<std::size_t>(I)].Type == Type) return I;
  }
  return -1;
}

void TIEMarkerList::AddMarker(std::uint8_t Type, const void* Data, std::int32_t Length) {
  FMarkers.push_back(MakeMarker(Type, Data, Length));
}

void TIEMarkerList::SetMarker(std::int32_t Index, std::uint8_t Type, const void* Data, std::int32_t Length) {
  CheckListIndex(Index, Count());
  // Copied before the old payload goes: Data may point into it.
  TMarker Replacement = MakeMarker(Type, Data, Length);
  FMarkers[static_cast<std::size_t>(Index)] = std::move(Replacement);
}

void TIEMarkerList::Delete(std::int32_t Index) {
  CheckListIndex(Index, Count());
  FMarkers.erase(FMarkers.begin() + Index);
}

void TIEMarkerList::Assign(const TIEMarkerList& Source) {
  if (&Source != this) FMarkers = Source.FMarkers;
}

// Index must already be in range. The size test comes before memcmp and also guarantees the
// sequence byte that the sorting code reads.
bool TIEMarkerList::IsIccChunk(std::int32_t Index) const {
  const TMarker& M = FMarkers[static_cast<std::size_t>(Index)];
  return M.Type == IEMarkerAPP2 && M.Payload.size() >= IccChunkMinLength &&
         std::memcmp(M.Payload.data(), IccChunkSignature, sizeof(IccChunkSignature)) == 0;
}

std::int32_t TIEMarkerList::CompareEntries(std::int32_t I, std::int32_t J) const {
  CheckListIndex(I, Count());
  CheckListIndex(J, Count());
  if (IsIccChunk(I) && IsIccChunk(J)) {
    // Both bytes are promoted to int, so the difference cannot wrap: chunk 2 against chunk 10
    // gives -8.
    return FMarkers[static_cast<std::size_t>(I)].Payload[IccSequenceByte] -
           FMarkers[static_cast<std::size_t>(J)].Payload[IccSequenceByte];
  }
  return FMarkers[static_cast<std::size_t>(I)].Type - FMarkers[static_cast<std::size_t>(J)].Type;
}

void TIEMarkerList::Exchange(std::int32_t I, std::int32_t J) {
  CheckListIndex(I, Count());
  CheckListIndex(J, Count());
  std::swap(FMarkers[static_cast<std::size_t>(I)], FMarkers[static_cast<std::size_t>(J)]);
}

void TIEMarkerList::SortForSave() {
  // Stable: segments of one code keep their order, which the parts of a
  // block spread over several segments (FlashPix's FPXR) and readers that
  // carry a byte order from one segment to the next rely on.
  std::stable_sort(FMarkers.begin(), FMarkers.end(),
                   [](const TMarker& A, const TMarker& B) { return A.Type < B.Type; });
  // The ICC chunks by their sequence numbers, in the places that they hold.
  std::vector<std::size_t> Places;
  for (std::int32_t I = 0; I < Count(); ++I) {
    if (IsIccChunk(I)) Places.push_back(static_cast<std::size_t>(I));
  }
  std::vector<TMarker> Chunks;
  // Moving the chunks out leaves their places without payloads, so IsIccChunk must be done by now
  // and each place is refilled below. With chunks 3 and 1 at places 4 and 6 and another APP2
  // segment at 5, chunk 1 goes to 4, chunk 3 to 6, and 5 is untouched.
  for (const std::size_t Place : Places) Chunks.push_back(std::move(FMarkers[Place]));
  std::stable_sort(Chunks.begin(), Chunks.end(), [](const TMarker& A, const TMarker& B) {
    return A.Payload[IccSequenceByte] < B.Payload[IccSequenceByte];
  });
  for (std::size_t I = 0; I < Places.size(); ++I) FMarkers[Places[I]] = std::move(Chunks[I]);
  // The EXIF block first among the APP1 segments, the others after it in their order.
  const std::int32_t FirstApp1 = IndexOf(IEMarkerAPP1);
  if (FirstApp1 < 0) return;
  for (std::int32_t I = FirstApp1; I < Count(); ++I) {
    const TMarker& M = FMarkers[static_cast<std::size_t>(I)];
    if (M.Type == IEMarkerAPP1 && IsEXIFBlock(M.Payload.data(), static_cast<std::int32_t>(M.Payload.size()))) {
      // A rotation keeps the order of the others: A, B, EXIF become EXIF, A, B, where a swap would
      // give EXIF, B, A.
      std::rotate(FMarkers.begin() + FirstApp1, FMarkers.begin() + I, FMarkers.begin() + I + 1);
      return;
    }
  }
}
