// Nikon's compressed NEF data: one fixed Huffman tree of difference
// lengths, values predicted from the column pair's start (per row parity)
// and from their left neighbours, and a tone curve stored in the file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "exceptions.h"
#include "ieraw_compressed.h"
#include "ieraw_decoding.h"
#include "ieraw_huffman.h"

namespace {

constexpr std::array<std::uint8_t, 29> NikonTree = {0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0,  0,  0, 0,
                                                    0, 5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12};

}  // namespace

void nikon_compressed_load_raw(TCameraRawContext& Context) {
  reset_huffman_pool(Context);
  build_huffman_tree(Context, NikonTree);

  Context.SeekTo(Context.CurveOffset);
  std::array<std::int64_t, 4> Vertical{};
  for (std::int64_t& Predictor : Vertical) Predictor = Context.Get2();
  const std::uint16_t CurveSize = Context.Get2();
  // An empty curve maps no value: it fails as its allocation would.
  if (CurveSize == 0) throw Exception(": Out of memory in nikon_compressed_load_raw()");
  std::vector<std::uint16_t> Curve = AllocateWorkingBuffer<std::uint16_t>(CurveSize, "nikon_compressed_load_raw");
  for (std::uint16_t& Value : Curve) Value = Context.Get2();

  Context.SeekTo(Context.DataOffset);
  Context.ZeroAfterFF = false;
  take_bits(Context, -1);
  std::array<std::int64_t, 2> Horizontal{};
  const std::int64_t StoredEnd = std::int64_t{Context.LeftMargin} + Context.Width;
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    ReportDecodeProgress(Context, Row, Context.Height);
    if (DecodeAborted(Context)) return;
    for (std::int32_t Column = 0; Column < Context.RawWidth; ++Column) {
      const std::int32_t Difference = DecodeHuffmanDifference(Context, 0);
      std::int64_t& Predictor = Horizontal[Column & 1];
      if (Column < 2) {
        Predictor = Vertical[static_cast<std::size_t>(2 * (Row & 1) + Column)] += Difference;
      } else {
        Predictor += Difference;
      }
      if (Column < Context.LeftMargin || Column >= StoredEnd) continue;
      const std::int64_t Index = std::clamp<std::int64_t>(Predictor, 0, CurveSize - 1);
      Context.StoreSample(Row, Column - Context.LeftMargin,
                          static_cast<std::uint16_t>(Curve[static_cast<std::size_t>(Index)] * DecodedSampleScale));
    }
  }
}
