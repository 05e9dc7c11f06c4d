// Counting the entropy-coded bytes of a JPEG stream's scans.
#include "jpegscandata.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "jpegfilt.h"
#include "stream.h"

namespace {

// Bytes asked of the stream at a time.
constexpr std::int32_t ScanDataChunk = 1 << 16;
constexpr std::uint8_t StartOfScan = 0xDA;

// The bytes of Pending, then of the stream, a chunk at a time.
class TRawBytes {
 public:
  TRawBytes(const std::uint8_t* Pending, std::size_t Length, TStream* Stream)
      : FAt(Pending), FEnd(Pending + Length), FStream(Stream) {}

  // Whether bytes are in hand, reading the next chunk when none are; false
  // at the end of the data.
  bool InHand() { return FAt != FEnd || Refill(); }
  const std::uint8_t* At() const { return FAt; }
  std::size_t Left() const { return static_cast<std::size_t>(FEnd - FAt); }
  // Passes Count of the bytes in hand.
  void Advance(std::size_t Count) { FAt += Count; }
  bool Next(std::uint8_t& Byte) {
    if (!InHand()) return false;
    Byte = *FAt++;
    return true;
  }
  // Passes Count bytes; false when the data ends first.
  bool Skip(std::size_t Count) {
    while (Count != 0) {
      if (!InHand()) return false;
      const std::size_t Step = std::min(Count, Left());
      FAt += Step;
      Count -= Step;
    }
    return true;
  }

 private:
  bool Refill() {
    if (FStream == nullptr) return false;
    if (FChunk.empty()) FChunk.resize(ScanDataChunk);
    std::int32_t Got = 0;
    try {
      Got = FStream->Read(FChunk.data(), ScanDataChunk);
    } catch (...) {
      // A stream that fails holds no more data.
    }
    if (Got <= 0) {
      FStream = nullptr;
      return false;
    }
    FAt = FChunk.data();
    FEnd = FAt + Got;
    return true;
  }

  const std::uint8_t* FAt;
  const std::uint8_t* FEnd;
  TStream* FStream;
  std::vector<std::uint8_t> FChunk;
};

// Passes the segment whose marker was just read, by its length field; false
// when the data ends first. A length below 2 leaves nothing to pass but the
// field itself.
bool SkipSegment(TRawBytes& Bytes) {
  std::uint8_t High = 0;
  std::uint8_t Low = 0;
  if (!Bytes.Next(High) || !Bytes.Next(Low)) return false;
  const std::size_t Length = (std::size_t{High} << 8) | Low;
  return Bytes.Skip(std::max<std::size_t>(Length, 2) - 2);
}

// Reads the scan header whose marker was just read into Scan; false when the
// data ends first. A header that does not hold what it declares is passed
// without being read.
bool ReadScanHeader(TRawBytes& Bytes, TJpegScanRecord& Scan) {
  std::uint8_t High = 0;
  std::uint8_t Low = 0;
  if (!Bytes.Next(High) || !Bytes.Next(Low)) return false;
  const std::size_t Length = std::max<std::size_t>((std::size_t{High} << 8) | Low, 2) - 2;
  // The component count, two bytes a component, the band and the bit positions.
  std::array<std::uint8_t, 1 + 2 * 4 + 3> Header{};
  const std::size_t Held = std::min(Length, Header.size());
  for (std::size_t Index = 0; Index < Held; ++Index) {
    if (!Bytes.Next(Header[Index])) return false;
  }
  const std::size_t Components = Held != 0 ? Header[0] : 0;
  if (Components >= 1 && Components <= Scan.ComponentIds.size() && Held >= 1 + 2 * Components + 3) {
    Scan.HeaderRead = true;
    Scan.Components = static_cast<int>(Components);
    for (std::size_t Index = 0; Index < Components; ++Index) Scan.ComponentIds[Index] = Header[1 + 2 * Index];
    Scan.Ss = Header[1 + 2 * Components];
    Scan.Se = Header[2 + 2 * Components];
    Scan.Ah = Header[3 + 2 * Components] >> 4;
  }
  return Bytes.Skip(Length - Held);
}

void CountFrom(TRawBytes& Bytes, std::uint64_t Enough, std::size_t MaxScans, std::vector<TJpegScanRecord>& Scans) {
  if (MaxScans == 0) return;
  Scans.assign(1, TJpegScanRecord{});
  std::uint64_t Count = 0;
  bool InScan = true;
  while (Count < Enough) {
    if (!Bytes.InHand()) break;
    // Up to the next marker prefix: data in a scan, stray bytes between segments.
    const std::size_t Span =
        InScan ? static_cast<std::size_t>(std::min<std::uint64_t>(Bytes.Left(), Enough - Count)) : Bytes.Left();
    const auto* const Prefix = static_cast<const std::uint8_t*>(std::memchr(Bytes.At(), JpegMarkerPrefix, Span));
    const std::size_t Run = Prefix != nullptr ? static_cast<std::size_t>(Prefix - Bytes.At()) : Span;
    if (InScan) {
      Count += Run;
      Scans.back().CodedBytes += Run;
    }
    Bytes.Advance(Run);
    if (Prefix == nullptr) continue;
    Bytes.Advance(1);
    std::uint8_t Marker = JpegMarkerPrefix;
    while (Marker == JpegMarkerPrefix) {
      if (!Bytes.Next(Marker)) return;
    }
    if (Marker == 0) {
      // A stuffed prefix is a data byte in a scan, a stray one elsewhere.
      if (InScan) {
        ++Count;
        ++Scans.back().CodedBytes;
      }
      continue;
    }
    if (JpegMarkerStandsAlone(Marker)) continue;
    if (Marker != StartOfScan && !JpegSegmentPassed(Marker)) break;
    if (Marker == StartOfScan && Scans.size() == MaxScans) break;
    InScan = Marker == StartOfScan;
    if (!InScan) {
      if (!SkipSegment(Bytes)) break;
      continue;
    }
    Scans.emplace_back();
    if (!ReadScanHeader(Bytes, Scans.back())) break;
  }
}

}  // namespace

std::vector<TJpegScanRecord> CountJpegScanData(const std::uint8_t* Pending, std::size_t PendingLength, TStream* Stream,
                                               std::uint64_t Enough, std::size_t MaxScans) {
  const std::int64_t Resume = Stream != nullptr ? Stream->Position() : 0;
  TRawBytes Bytes(Pending, PendingLength, Stream);
  std::vector<TJpegScanRecord> Scans;
  CountFrom(Bytes, Enough, MaxScans, Scans);
  if (Stream != nullptr) Stream->SetPosition(Resume);
  return Scans;
}
