// The lossless-JPEG style sensor data of Canon EOS files and of Kodak
// compression 7: a JPEG stream of two interleaved columns whose values are
// predicted from the column pair's start and from their left neighbours.
#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "exceptions.h"
#include "ieraw_compressed.h"
#include "ieraw_decoding.h"
#include "ieraw_huffman.h"
#include "ieraw_kodakcurve.h"

namespace {

constexpr std::uint16_t StartOfImage = 0xFFD8;
constexpr std::uint16_t LowestMarker = 0xFF01;
constexpr std::uint16_t FrameMarker = 0xFFC3;
constexpr std::uint16_t TablesMarker = 0xFFC4;
constexpr std::uint16_t ScanMarker = 0xFFDA;
constexpr std::int32_t LongestSegment = 255;
constexpr std::int64_t ColumnStart = 2048;

// Raw width 5108 is stored as three vertical slices: two of 1680 columns,
// each filled row after row down to the stream's last row, then the rest.
constexpr std::int32_t SlicedRawWidth = 5108;
constexpr std::int32_t NarrowSliceWidth = 1680;
constexpr std::int32_t LastSliceStart = 2 * NarrowSliceWidth;
constexpr std::int32_t LastSliceWidth = 1748;

struct TLosslessFrame {
  std::int32_t Rows = 0;
  std::int32_t Columns = 0;
  // The tree of each column parity; both start at the pool's first node.
  std::array<std::int32_t, 2> Roots{};
  bool HasTables = false;
};

// Builds the tables of a tables segment in turn, each a table number (0 or
// 1) and a count-form code table.
void ReadHuffmanTables(TCameraRawContext& Context, std::span<const std::uint8_t> Segment, TLosslessFrame& Frame) {
  reset_huffman_pool(Context);
  std::size_t At = 0;
  while (At < Segment.size()) {
    const std::uint8_t Table = Segment[At];
    if (Table >= Frame.Roots.size()) throw Exception(": bad decoder table number");
    Frame.Roots[Table] = Context.NextFreeNode;
    At += 1 + build_huffman_tree(Context, Segment.subspan(At + 1));
    Frame.HasTables = true;
  }
}

// Reads the markers up to the start of the scan: the frame's size and the
// trees. Data that is no such stream, a malformed marker, and a scan that
// comes without a frame or tables before it raise: each would decode to a
// picture that holds none of the camera's values.
void ReadLosslessHeaders(TCameraRawContext& Context, TLosslessFrame& Frame) {
  if (Context.Get2() != StartOfImage) throw Exception(": no lossless JPEG data");
  for (;;) {
    const std::uint16_t Marker = Context.Get2();
    const std::int32_t Length = Context.Get2() - 2;
    if (Marker < LowestMarker || Length < 0 || Length > LongestSegment) {
      throw Exception(": bad lossless JPEG marker");
    }
    std::array<std::uint8_t, LongestSegment> Segment{};
    Context.Record.ReadAvailable(Segment.data(), static_cast<std::size_t>(Length));
    if (Marker == FrameMarker) {
      Frame.Rows = GetBE16(&Segment[1]);
      Frame.Columns = 2 * GetBE16(&Segment[3]);
    } else if (Marker == TablesMarker) {
      ReadHuffmanTables(Context, std::span(Segment.data(), static_cast<std::size_t>(Length)), Frame);
    } else if (Marker == ScanMarker) {
      if (Frame.Rows == 0 || Frame.Columns == 0 || !Frame.HasTables) {
        throw Exception(": lossless JPEG scan without frame or tables");
      }
      return;
    }
  }
}

// Whether the frame's values reach the picture's last row, as they land:
// in rows of the raw width, or for raw width 5108 in two slices of the
// frame's rows and a last one of the rest. Slices taller than the sensor
// would hold mostly values that land nowhere.
bool FrameFitsPicture(const TCameraRawContext& Context, const TLosslessFrame& Frame) {
  const std::int64_t PictureRows = std::int64_t{Context.TopMargin} + Context.Height;
  const std::int64_t Values = std::int64_t{Frame.Rows} * Frame.Columns;
  if (Context.RawWidth != SlicedRawWidth) return Values >= PictureRows * Context.RawWidth;
  return Frame.Rows <= Context.RawHeight && Frame.Rows >= PictureRows &&
         Values >= std::int64_t{LastSliceStart} * Frame.Rows + LastSliceWidth * PictureRows;
}

// Where the stream's values land on the sensor, in stream order: row after
// row of the raw width, or slice after slice for raw width 5108.
class TSensorWalk {
 public:
  TSensorWalk(std::int32_t RawWidth, std::int32_t Rows)
      : FSliced(RawWidth == SlicedRawWidth), FSliceWidth(FSliced ? NarrowSliceWidth : RawWidth), FSliceRows(Rows) {}

  std::int32_t Row() const { return FRow; }
  std::int32_t Column() const { return FSliceStart + FInSlice; }

  void Advance() {
    if (++FInSlice < FSliceWidth) return;
    FInSlice = 0;
    if (++FRow < FSliceRows || InLastSlice()) return;
    FRow = 0;
    FSliceStart += NarrowSliceWidth;
    if (InLastSlice()) FSliceWidth = LastSliceWidth;
  }

  // Whether no later value lands above row Row.
  bool PastRow(std::int64_t Row) const { return InLastSlice() && FRow >= Row; }

 private:
  bool InLastSlice() const { return !FSliced || FSliceStart == LastSliceStart; }

  bool FSliced;
  std::int32_t FSliceWidth;
  std::int32_t FSliceRows;
  std::int32_t FSliceStart = 0;
  std::int32_t FInSlice = 0;
  std::int32_t FRow = 0;
};

}  // namespace

void lossless_huffman_load_raw(TCameraRawContext& Context) {
  BuildKodakToneCurve(Context);
  Context.Order = RawOrderMM;
  TLosslessFrame Frame;
  ReadLosslessHeaders(Context, Frame);
  // A frame that ends above the picture's last row would leave the rest of
  // it black.
  if (Context.RawWidth <= 0 || !FrameFitsPicture(Context, Frame)) {
    throw Exception(": lossless JPEG frame does not fit the picture");
  }
  Context.ZeroAfterFF = true;
  take_bits(Context, -1);

  std::array<std::int64_t, 2> Vertical = {ColumnStart, ColumnStart};
  std::array<std::int64_t, 2> Horizontal{};
  TSensorWalk Walk(Context.RawWidth, Frame.Rows);
  // Values below the picture are neither stored nor measured.
  const std::int64_t EndRow = std::int64_t{Context.TopMargin} + Context.Height;
  std::int64_t MaskedSum = 0;
  std::int32_t Smallest = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t Row = 0; Row < Frame.Rows && !Walk.PastRow(EndRow); ++Row) {
    ReportDecodeProgress(Context, Row, Frame.Rows);
    if (DecodeAborted(Context)) return;
    for (std::int32_t Column = 0; Column < Frame.Columns; ++Column, Walk.Advance()) {
      const std::int32_t Difference = DecodeHuffmanDifference(Context, Frame.Roots[Column & 1]);
      std::int64_t& Predictor = Horizontal[Column & 1];
      if (Column < 2) {
        Predictor = Vertical[Column] += Difference;
      } else {
        Predictor += Difference;
      }
      const std::int32_t Value =
          Context.KodakCurve[static_cast<std::size_t>(std::clamp<std::int64_t>(Predictor, 0, KodakCurveLastIndex))];
      const std::int32_t PictureRow = Walk.Row() - Context.TopMargin;
      const std::int32_t PictureColumn = Walk.Column() - Context.LeftMargin;
      if (PictureRow >= Context.Height) continue;
      if (PictureColumn >= Context.Width) {
        if (PictureRow >= 0) MaskedSum += Value;
        continue;
      }
      Smallest = std::min(Smallest, Value);
      Context.StoreSample(PictureRow, PictureColumn, static_cast<std::uint16_t>(Value * DecodedSampleScale));
    }
  }

  const std::int64_t MaskedSamples = (std::int64_t{Context.RawWidth} - Context.Width) * Context.Height;
  if (MaskedSamples > 0) Context.BlackLevel = static_cast<std::int32_t>(DecodedSampleScale * MaskedSum / MaskedSamples);
  // Kodak's masked columns are no measure: the curve's floor is.
  if (IsKodakFile(Context) && Smallest != std::numeric_limits<std::int32_t>::max()) {
    Context.BlackLevel = DecodedSampleScale * Smallest;
  }
}
