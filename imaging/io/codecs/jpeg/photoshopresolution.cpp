#include "photoshopresolution.h"

#include <algorithm>
#include <iterator>

#include "bytestore.h"
#include "iebytereader.h"

namespace {

constexpr std::uint8_t ResolutionResourceId[6] = {'8', 'B', 'I', 'M', 0x03, 0xED};
constexpr std::int64_t ResolutionDataSize = 16;

// 16.16 fixed point; a resolution beyond 65535 wraps, as the field can hold no more.
std::uint32_t FixedResolution(std::int32_t Dpi) { return static_cast<std::uint32_t>(Dpi) << 16; }

}  // namespace

bool UpdatePhotoshopResolution(std::uint8_t* Data, std::int32_t Length, std::int32_t DpiX, std::int32_t DpiY) {
  if (Data == nullptr || Length <= 0) return false;
  const std::uint8_t* Begin = Data;
  const std::uint8_t* End = Data + Length;
  const std::uint8_t* Found = std::search(Begin, End, std::begin(ResolutionResourceId), std::end(ResolutionResourceId));
  if (Found == End) return false;
  // Every step is checked against what is left, so that a damaged block is
  // neither read nor written past its end.
  TIEByteReader Block(Data, static_cast<std::size_t>(Length), false);
  Block.Seek((Found - Begin) + static_cast<std::int64_t>(sizeof(ResolutionResourceId)));
  // The resource name: a Pascal string padded to an even length (two zero
  // bytes when empty, as it always is for this resource).
  Block.ReadPascalString();
  const std::uint32_t Size = Block.ReadUInt32();
  if (Block.Failed() || Size < ResolutionDataSize || !Block.CanRead(ResolutionDataSize)) return false;
  std::uint8_t* Resolution = Data + Block.Position();
  StoreBE32(Resolution, FixedResolution(DpiX));
  StoreBE16(Resolution + 4, 1);
  StoreBE16(Resolution + 6, 1);
  StoreBE32(Resolution + 8, FixedResolution(DpiY));
  StoreBE16(Resolution + 12, 1);
  StoreBE16(Resolution + 14, 1);
  return true;
}
