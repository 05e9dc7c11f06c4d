// Decodes arbitrary bytes as GIF image data and as a TIFF LZW strip, whose
// sizes and options come from the first bytes. Every code, however
// damaged, stays inside the tables, the data and the destination.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "iestreams.h"
#include "lzwcoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 4) return 0;
  const std::int32_t Width = 1 + Data[0] % 64;
  const std::int32_t Height = 1 + Data[1] % 64;
  const bool Interlaced = (Data[2] & 1) != 0;
  const std::int32_t FillOrder = (Data[2] & 2) != 0 ? 2 : 1;
  const std::span<const std::uint8_t> Codes(Data + 3, Size - 3);

  std::vector<std::uint8_t> Pixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
  TIEMemStream Stream(Codes.data(), static_cast<std::int64_t>(Codes.size()));
  DecodeGifLzw(Stream, Height, Width, Interlaced, Pixels.data());

  // Rows of Width bytes, Height of them, as the TIFF reader asks for them.
  TTiffLzwDecoderState* State = nullptr;
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    if (DecodeTiffLzw(Codes, Width, State, FillOrder) == nullptr) break;
  }
  DecodeTiffLzw({}, 0, State, FillOrder);
  return 0;
}
