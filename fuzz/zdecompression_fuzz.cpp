// Feeds arbitrary bytes to the inflating stream and to whole-block inflation:
// damaged data must end in the library's exceptions, never in a fault.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "exceptions.h"
#include "iezlib.h"
#include "memorystream.h"

namespace {

// Keeps each run quick: a small input can still inflate a thousandfold.
constexpr std::int64_t MaxStreamOutput = 16 * 1024 * 1024;
constexpr std::int32_t MaxBufferOutput = 16 * 1024 * 1024;

void InflateThroughStream(TStream& Source) {
  TZDecompressionStream Decompressor(Source);
  std::uint8_t Piece[4096];
  std::int64_t Total = 0;
  // Uneven piece sizes stop output at many places inside zlib's codes.
  for (std::int32_t PieceSize = 1; Total < MaxStreamOutput; PieceSize = (PieceSize + 97) % 4096 + 1) {
    const std::int32_t Got = Decompressor.Read(Piece, PieceSize);
    if (Got <= 0) break;
    Total += Got;
  }
  Decompressor.Seek(std::int64_t{0}, soBeginning);
  Decompressor.Seek(std::int64_t{100}, soCurrent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
  const auto InSize = static_cast<std::int32_t>(Size);
  try {
    TMemoryStream Source;
    Source.WriteBuffer(Data, InSize);
    Source.SetPosition(0);
    InflateThroughStream(Source);
  } catch (const EZLibError&) {
  } catch (const EStreamError&) {
  }
  try {
    ZDecompressBuffer(Data, InSize, 0, MaxBufferOutput);
  } catch (const EZLibError&) {
  }
  return 0;
}
