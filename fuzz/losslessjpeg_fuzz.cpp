// Decodes arbitrary bytes as a lossless JPEG frame. The first four bytes
// choose the target (width and height up to 64, one or three components, 8
// or 16 bits), the rest is the frame: every read stays inside it and every
// write inside the target.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dicomlosslessjpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 4) return 0;
  TLosslessJpegTarget Target;
  Target.Width = 1 + Data[0] % 64;
  Target.Height = 1 + Data[1] % 64;
  const bool Wide = (Data[2] & 1) != 0;
  Target.Components = !Wide && (Data[2] & 2) != 0 ? 3 : 1;
  const std::size_t Count = static_cast<std::size_t>(Target.Width) * static_cast<std::size_t>(Target.Height) *
                            static_cast<std::size_t>(Target.Components);
  std::vector<std::uint16_t> Samples16(Wide ? Count : 0);
  std::vector<std::uint8_t> Samples8(Wide ? 0 : Count);
  if (Wide) {
    Target.Samples16 = Samples16.data();
  } else {
    Target.Samples8 = Samples8.data();
  }
  DecodeDicomLosslessJpeg(std::span(Data + 4, Size - 4), Target);
  return 0;
}
