// Marker walks over a JPEG stream without the JPEG library: its length, and
// the ICC profile that its APP2 markers carry in chunks.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "iebufferedstream.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "streamprobe.h"

namespace {

constexpr std::int32_t ScanBufferSize = 8192;
constexpr std::uint8_t EndOfImage = 0xD9;

// "ICC_PROFILE" with its zero byte, then the sequence number and the count of
// the chunk, then the profile bytes.
constexpr char IccIdentifier[] = "ICC_PROFILE";
constexpr std::size_t IccSequenceOffset = sizeof(IccIdentifier);
constexpr std::size_t IccCountOffset = IccSequenceOffset + 1;
constexpr std::size_t IccChunkHeaderSize = IccCountOffset + 1;

bool ReadStreamByte(TStream& Stream, std::uint8_t& Byte) { return Stream.Read(&Byte, 1) == 1; }

// The 16-bit length field of a segment, which counts itself; false at the
// end of the data and for a length below 2, which no segment can have.
bool ReadSegmentLength(TStream& Stream, std::int32_t& Length) {
  std::uint8_t Field[2];
  if (!ReadExactly(Stream, Field, 2)) return false;
  Length = GetBE16(Field);
  return Length >= 2;
}

enum TIccScanStep : std::uint8_t { issGoOn, issSkipSegment, issReadApp2, issStop };

// What the profile gathering does at each marker: it walks the headers up to
// the first frame header.
TIccScanStep IccScanStepOf(std::uint8_t Marker) {
  if (Marker <= 0xBF || (Marker >= 0xD0 && Marker <= 0xD8) || Marker == 0xFF) return issGoOn;
  if (Marker == 0xE2) return issReadApp2;
  if (Marker == 0xC4 || Marker == 0xC8 || Marker == 0xCC || Marker >= 0xDA) return issSkipSegment;
  return issStop;
}

bool IsIccChunk(const std::vector<std::uint8_t>& Payload) {
  return Payload.size() >= IccChunkHeaderSize && std::memcmp(Payload.data(), IccIdentifier, sizeof(IccIdentifier)) == 0;
}

// The chunks of one profile by sequence number. Numbers are 1 to the count
// that the chunks state; a chunk outside that range or a second chunk of one
// number is damaged data and is left out.
class TIccChunks {
 public:
  // Answers the chunk count that Payload states.
  std::int32_t Add(const std::vector<std::uint8_t>& Payload) {
    const std::uint8_t Sequence = Payload[IccSequenceOffset];
    const std::uint8_t ChunkCount = Payload[IccCountOffset];
    if (Sequence >= 1 && Sequence <= ChunkCount && !FPresent[Sequence - 1]) {
      FPresent[Sequence - 1] = true;
      FSlots[Sequence - 1].assign(Payload.begin() + IccChunkHeaderSize, Payload.end());
      FTotal += FSlots[Sequence - 1].size();
      ++FAccepted;
    }
    return ChunkCount;
  }
  std::int32_t Accepted() const { return FAccepted; }
  std::vector<std::uint8_t> Joined() const {
    std::vector<std::uint8_t> Profile;
    Profile.reserve(FTotal);
    for (const std::vector<std::uint8_t>& Slot : FSlots) Profile.insert(Profile.end(), Slot.begin(), Slot.end());
    return Profile;
  }

 private:
  static constexpr std::size_t SlotCount = 255;
  std::array<std::vector<std::uint8_t>, SlotCount> FSlots;
  std::array<bool, SlotCount> FPresent{};
  std::size_t FTotal = 0;
  std::int32_t FAccepted = 0;
};

}  // namespace

std::int32_t GetJpegStreamLength(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEBufferedReadStream Reader(Stream, ScanBufferSize, true);
  std::uint8_t Byte;
  while (ReadStreamByte(Reader, Byte)) {
    if (Byte != JpegMarkerPrefix) continue;
    std::uint8_t Marker;
    if (!ReadStreamByte(Reader, Marker) || Marker == EndOfImage) break;
    if ((Marker >= 0xC0 && Marker <= 0xCF) || Marker >= 0xDA) {
      std::int32_t Length;
      // A length below 2 would walk backwards for ever.
      if (!ReadSegmentLength(Reader, Length)) break;
      Reader.Seek(std::int64_t{Length} - 2, soCurrent);
    }
  }
  // A segment that claims more than is there ends at the end of the data.
  const std::int64_t Length = std::min(Reader.Position(), Reader.Size());
  return static_cast<std::int32_t>(std::min<std::int64_t>(Length, std::numeric_limits<std::int32_t>::max()));
}

void GatherJpegIcc(TStream& Stream, TIOParamsVals& Params) {
  TStreamPositionKeeper Keeper(Stream);
  TIEBufferedReadStream Reader(Stream, ScanBufferSize, true);
  TIccChunks Chunks;
  std::vector<std::uint8_t> Payload;
  std::uint8_t Byte;
  bool Done = false;
  while (!Done && ReadStreamByte(Reader, Byte)) {
    if (Byte != JpegMarkerPrefix) continue;
    std::uint8_t Marker;
    if (!ReadStreamByte(Reader, Marker)) break;
    std::int32_t Length = 0;
    switch (IccScanStepOf(Marker)) {
      case issGoOn: break;
      case issSkipSegment:
        Done = !ReadSegmentLength(Reader, Length);
        if (!Done) Reader.Seek(std::int64_t{Length} - 2, soCurrent);
        break;
      case issReadApp2:
        Done = !ReadSegmentLength(Reader, Length);
        if (Done) break;
        Payload.resize(static_cast<std::size_t>(Length - 2));
        Done = !ReadExactly(Reader, Payload.data(), Length - 2);
        if (!Done && IsIccChunk(Payload)) {
          const std::int32_t ChunkCount = Chunks.Add(Payload);
          Done = Chunks.Accepted() >= ChunkCount;
        }
        break;
      case issStop: Done = true; break;
    }
  }
  const std::vector<std::uint8_t> Profile = Chunks.Joined();
  if (!Profile.empty()) Params.GetInputICC().LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
}
