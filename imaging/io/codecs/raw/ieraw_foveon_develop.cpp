#include <algorithm>
#include <array>

#include "ieraw_decoding.h"
#include "ieraw_develop.h"

namespace {

constexpr const char* Routine = "foveon_interpolate";

using TTriple = std::array<std::int64_t, 3>;

// A right shift that rounds toward zero, as a division does.
constexpr std::int64_t Shr(std::int64_t Value, std::int32_t Bits) { return Value / (std::int64_t{1} << Bits); }

constexpr std::int16_t HueCurve[] = {0,  1,  2,  2,  3,  4,  5,  6,  6,  7,  8,  9,  9,  10, 11, 11, 12, 13,
                                     13, 14, 14, 15, 16, 16, 17, 17, 18, 18, 18, 19, 19, 20, 20, 20, 21, 21,
                                     21, 22, 22, 22, 23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 25, 25, 25, 25,
                                     25, 25, 25, 25, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26};
constexpr std::int16_t NoiseCurve[] = {0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7};
static_assert(std::size(HueCurve) == 72 && std::size(NoiseCurve) == 20);

// The colour correction curves: a smooth, concave rise from 0 to Top over
// Length values (a parabola through its top at the last value), so that a
// small difference is corrected almost in full and a large one by at most Top.
template <std::size_t Length, std::int32_t Top>
constexpr std::array<std::int16_t, Length> RisingCurve() {
  std::array<std::int16_t, Length> Curve{};
  constexpr std::int64_t Last = Length - 1;
  for (std::int64_t Index = 0; Index <= Last; ++Index) {
    Curve[static_cast<std::size_t>(Index)] =
        static_cast<std::int16_t>((Top * (2 * Index * Last - Index * Index) + Last * Last / 2) / (Last * Last));
  }
  return Curve;
}
constexpr std::array<std::int16_t, 72> RedCurve = RisingCurve<72, 14>();
constexpr std::array<std::int16_t, 36> GreenCurve = RisingCurve<36, 12>();
constexpr std::array<std::int16_t, 110> BlueCurve = RisingCurve<110, 26>();
constexpr std::span<const std::int16_t> ColorCurves[3] = {RedCurve, GreenCurve, BlueCurve};

// Five rows of values derived from the image around the row being changed,
// each computed before its own row changes: a ring of five row buffers.
template <typename TValue>
class TRollingRows {
 public:
  explicit TRollingRows(std::int32_t Length)
      : FLength(static_cast<std::size_t>(Length)), FRows(AllocateWorkingBuffer<TValue>(5 * FLength, Routine)) {}
  TValue* Row(std::int32_t Index) { return &FRows[static_cast<std::size_t>(Index % 5) * FLength]; }

 private:
  std::size_t FLength;
  std::vector<TValue> FRows;
};

// Every pixel sharpened against the one before it (by its value before this
// step), then corrected by weights of its squares, cubes and cross products.
void SharpenAndCorrect(TCameraRawContext& Context) {
  static constexpr std::int32_t Weights[3][3][3] = {
      {{4141, 37726, 11265}, {-30437, 16066, -41102}, {326, -413, 362}},
      {{1770, -1316, 3480}, {-2139, 213, -4998}, {-2381, 3496, -2008}},
      {{-3838, -24025, -12968}, {20144, -12195, 30272}, {-631, -2025, 822}}};
  static constexpr double Gains[3] = {1.0321, 1.0, 1.1124};
  for (std::int32_t Row = 0; Row < Context.ImageHeight; ++Row) {
    TCameraRawPixel Previous = CameraRawPixel(Context, Row, 0);
    for (std::int32_t Column = 0; Column < Context.ImageWidth; ++Column) {
      TCameraRawPixel& Pixel = CameraRawPixel(Context, Row, Column);
      TTriple Sharp;
      for (std::size_t C = 0; C < 3; ++C) {
        const std::int64_t Difference = std::int64_t{Pixel[C]} - Previous[C];
        Sharp[C] = Pixel[C] + Shr((Difference + Difference * Difference / 16384) * 13107, 14);
      }
      Previous = Pixel;
      TTriple Terms[3];
      for (std::size_t C = 0; C < 3; ++C) {
        Terms[0][C] = Sharp[C] * Sharp[C] >> 14;
        Terms[2][C] = Sharp[C] * Terms[0][C] >> 14;
        Terms[1][2 - C] = Sharp[(C + 1) % 3] * Sharp[(C + 2) % 3] >> 14;
      }
      for (std::size_t C = 0; C < 3; ++C) {
        std::int64_t Sum = 0;
        for (std::size_t Term = 0; Term < 3; ++Term) {
          for (std::size_t K = 0; K < 3; ++K) Sum += Weights[C][Term][K] * Terms[Term][K];
        }
        const double Value = static_cast<double>(Sharp[C] + Shr(Sum, 14)) * Gains[C];
        Pixel[C] = TruncatedSample(Value, 32000);
      }
    }
  }
}

// Red sharpened against a 5 x 5 average of red (rows and columns 2..size-3).
void SharpenRed(TCameraRawContext& Context) {
  const std::int32_t Height = Context.ImageHeight;
  const std::int32_t Width = Context.ImageWidth;
  if (Height < 5 || Width < 5) return;
  TRollingRows<std::int32_t> Smoothed(Width);
  const auto SmoothRow = [&](std::int32_t Row) {
    std::int32_t* const Out = Smoothed.Row(Row);
    for (std::int32_t Column = 2; Column < Width - 2; ++Column) {
      const auto Red = [&](std::int32_t At) -> std::int32_t { return CameraRawPixel(Context, Row, At)[0]; };
      Out[Column] =
          (6 * Red(Column) + 4 * (Red(Column - 1) + Red(Column + 1)) + Red(Column - 2) + Red(Column + 2) + 8) >> 4;
    }
  };
  for (std::int32_t Row = 0; Row < 4; ++Row) SmoothRow(Row);
  for (std::int32_t Row = 2; Row < Height - 2; ++Row) {
    SmoothRow(Row + 2);
    std::int64_t PreviousAverage = 0;
    for (std::int32_t Column = 2; Column < Width - 2; ++Column) {
      const auto M = [&](std::int32_t K) -> std::int64_t { return Smoothed.Row(Row - 2 + K)[Column]; };
      const std::int64_t Average = Shr(6 * M(2) + 4 * (M(1) + M(3)) + M(0) + M(4) + 8, 4);
      if (Column == 2) PreviousAverage = Average;
      std::uint16_t& Red = CameraRawPixel(Context, Row, Column)[0];
      Red = LimitedSample(Red + Shr(Red - Shr(7 * Average + PreviousAverage, 3), 2), 10000);
      PreviousAverage = Average;
    }
  }
}

// Each inner pixel limited to the range of its eight neighbours; the one
// before it counts with its value before limiting.
void LimitToNeighbours(TCameraRawContext& Context) {
  for (std::int32_t Row = 1; Row < Context.ImageHeight - 1; ++Row) {
    TCameraRawPixel Previous = CameraRawPixel(Context, Row, 0);
    for (std::int32_t Column = 1; Column < Context.ImageWidth - 1; ++Column) {
      TCameraRawPixel& Pixel = CameraRawPixel(Context, Row, Column);
      const TCameraRawPixel Original = Pixel;
      const TCameraRawPixel* const Others[7] = {
          &CameraRawPixel(Context, Row, Column + 1),     &CameraRawPixel(Context, Row - 1, Column - 1),
          &CameraRawPixel(Context, Row - 1, Column),     &CameraRawPixel(Context, Row - 1, Column + 1),
          &CameraRawPixel(Context, Row + 1, Column - 1), &CameraRawPixel(Context, Row + 1, Column),
          &CameraRawPixel(Context, Row + 1, Column + 1)};
      for (std::size_t C = 0; C < 3; ++C) {
        std::uint16_t Low = Previous[C];
        std::uint16_t High = Previous[C];
        for (const TCameraRawPixel* Other : Others) {
          Low = std::min(Low, (*Other)[C]);
          High = std::max(High, (*Other)[C]);
        }
        Pixel[C] = std::clamp(Original[C], Low, High);
      }
      Previous = Original;
    }
  }
}

// The hues smoothed over 5 x 5 pixels while each pixel keeps its total, with
// a soft threshold against noise (rows and columns 2..size-3).
void SmoothHues(TCameraRawContext& Context) {
  const std::int32_t Height = Context.ImageHeight;
  const std::int32_t Width = Context.ImageWidth;
  if (Height < 5 || Width < 5) return;
  TRollingRows<TTriple> Sums(Width);
  const auto SumRow = [&](std::int32_t Row) {
    TTriple* const Out = Sums.Row(Row);
    for (std::int32_t Column = 2; Column < Width - 2; ++Column) {
      Out[Column] = {};
      for (std::int32_t At = Column - 2; At <= Column + 2; ++At) {
        for (std::size_t C = 0; C < 3; ++C) Out[Column][C] += CameraRawPixel(Context, Row, At)[C];
      }
    }
  };
  for (std::int32_t Row = 0; Row < 4; ++Row) SumRow(Row);
  for (std::int32_t Row = 2; Row < Height - 2; ++Row) {
    SumRow(Row + 2);
    for (std::int32_t Column = 2; Column < Width - 2; ++Column) {
      TCameraRawPixel& Pixel = CameraRawPixel(Context, Row, Column);
      TTriple Total{};
      for (std::int32_t K = 0; K < 5; ++K) {
        for (std::size_t C = 0; C < 3; ++C) Total[C] += Sums.Row(Row - 2 + K)[Column][C];
      }
      const std::int64_t AllTotals = 1500 + Total[0] + Total[1] + Total[2];
      const std::int64_t Ratio = (60 + std::int64_t{Pixel[0]} + Pixel[1] + Pixel[2]) * 65536 / AllTotals;
      TTriple Smoothed;
      for (std::size_t C = 0; C < 3; ++C) {
        Smoothed[C] =
            foveon_apply_curve(HueCurve, Shr(Total[C] * Ratio, 16) - Pixel[C]) + Pixel[C] - (C == 1 ? 1 : 0) - 13;
        Smoothed[C] -= foveon_apply_curve(NoiseCurve, Smoothed[C]);
      }
      const std::int64_t Mean = Shr(Smoothed[0] + 2 * Smoothed[1] + Smoothed[2], 2);
      for (std::size_t C = 0; C < 3; ++C) {
        Pixel[C] = LimitedSample(Smoothed[C] - foveon_apply_curve(NoiseCurve, Smoothed[C] - Mean), 65535);
      }
    }
  }
}

void TransformColors(TCameraRawContext& Context) {
  static constexpr std::int32_t Transform[3][3] = {{7576, -2933, 1279}, {-11594, 29911, -12394}, {4000, -18850, 20772}};
  for (TCameraRawPixel& Pixel : Context.Image) {
    const TCameraRawPixel Original = Pixel;
    for (std::size_t Out = 0; Out < 3; ++Out) {
      std::int64_t Sum = 4096;
      for (std::size_t C = 0; C < 3; ++C) Sum += Transform[Out][C] * std::int64_t{Original[C]};
      Pixel[Out] = LimitedSample(Shr(Sum, 13), 24000);
    }
  }
}

// The averages of the whole 4 x 4 blocks, each block row but the last one
// blended with the block row below it (bottom row first). The weights
// 1840 / 4096 for the row below and 141 x 16 / 4096 for the block's own
// average add up to one, so the blend keeps the picture's level from the
// bottom to the top.
std::vector<TTriple> BlockAverages(TCameraRawContext& Context, std::int32_t BlockRows, std::int32_t BlockColumns) {
  std::vector<TTriple> Blocks = AllocateWorkingBuffer<TTriple>(
      static_cast<std::size_t>(BlockRows) * static_cast<std::size_t>(BlockColumns), Routine);
  const auto BlockAt = [&](std::int32_t Row, std::int32_t Column) -> TTriple& {
    return Blocks[static_cast<std::size_t>(Row) * static_cast<std::size_t>(BlockColumns) +
                  static_cast<std::size_t>(Column)];
  };
  for (std::int32_t Row = BlockRows - 1; Row >= 0; --Row) {
    for (std::int32_t Column = 0; Column < BlockColumns; ++Column) {
      TTriple Sum{};
      for (std::int32_t Y = Row * 4; Y < Row * 4 + 4; ++Y) {
        for (std::int32_t X = Column * 4; X < Column * 4 + 4; ++X) {
          for (std::size_t C = 0; C < 3; ++C) Sum[C] += CameraRawPixel(Context, Y, X)[C];
        }
      }
      for (std::size_t C = 0; C < 3; ++C) {
        BlockAt(Row, Column)[C] =
            Row == BlockRows - 1 ? Sum[C] >> 4 : Shr(BlockAt(Row + 1, Column)[C] * 1840 + Sum[C] * 141, 12);
      }
    }
  }
  return Blocks;
}

// One step of the low-pass filter that smooths the block averages.
TTriple Filtered(const TTriple& Input, const TTriple& State) {
  TTriple Result;
  for (std::size_t C = 0; C < 3; ++C) Result[C] = Shr(Input[C] * 1485 + State[C] * 6707, 13);
  return Result;
}

// Each pixel of the whole blocks pulled toward the hue of the smoothed block
// averages at its brightness, by the colour curves.
void CorrectHuesToBlocks(TCameraRawContext& Context) {
  const std::int32_t BlockRows = Context.ImageHeight / 4;
  const std::int32_t BlockColumns = Context.ImageWidth / 4;
  if (BlockRows == 0 || BlockColumns == 0) return;
  const std::vector<TTriple> Blocks = BlockAverages(Context, BlockRows, BlockColumns);
  const std::int32_t Width = BlockColumns * 4;
  std::vector<TTriple> Smooth = AllocateWorkingBuffer<TTriple>(static_cast<std::size_t>(Width), Routine);
  std::vector<TTriple> Vertical = Smooth;
  for (std::int32_t Row = 0; Row < BlockRows * 4; ++Row) {
    if (Row % 4 == 0) {
      // Right to left from the blocks, then left to right, each pass starting
      // settled at its first value so that a flat row stays flat.
      const TTriple* const BlockRow =
          &Blocks[static_cast<std::size_t>(Row / 4) * static_cast<std::size_t>(BlockColumns)];
      TTriple State = BlockRow[BlockColumns - 1];
      for (std::int32_t Column = Width - 1; Column >= 0; --Column) {
        State = Filtered(BlockRow[Column / 4], State);
        Smooth[static_cast<std::size_t>(Column)] = State;
      }
      State = Smooth[0];
      for (TTriple& Value : Smooth) {
        State = Filtered(Value, State);
        Value = State;
      }
    }
    for (std::int32_t Column = 0; Column < Width; ++Column) {
      TTriple& Smoothed = Vertical[static_cast<std::size_t>(Column)];
      Smoothed = Row == 0 ? Smooth[static_cast<std::size_t>(Column)]
                          : Filtered(Smooth[static_cast<std::size_t>(Column)], Smoothed);
      TCameraRawPixel& Pixel = CameraRawPixel(Context, Row, Column);
      const std::int64_t Ratio =
          (60 + std::int64_t{Pixel[0]} + Pixel[1] + Pixel[2]) * 65536 / (60 + Smoothed[0] + Smoothed[1] + Smoothed[2]);
      TTriple Pull;
      for (std::size_t C = 0; C < 3; ++C) {
        Pull[C] = foveon_apply_curve(ColorCurves[C], Shr(Ratio * Smoothed[C], 16) - Pixel[C]);
      }
      const std::int64_t Mean = Shr(Pull[0] + Pull[1] + Pull[2], 3);
      for (std::size_t C = 0; C < 3; ++C) Pixel[C] = LimitedSample(Pixel[C] + Pull[C] - Mean, 65535);
    }
  }
}

}  // namespace

std::int32_t foveon_apply_curve(std::span<const std::int16_t> Curve, std::int64_t Index) {
  const auto Count = static_cast<std::int64_t>(Curve.size());
  if (Count == 0) return 0;
  const std::int32_t Last = Curve.back();
  if (Index <= -Count) return -Last - 1;
  if (Index < 0) return -Curve[static_cast<std::size_t>(-Index)];
  if (Index < Count) return Curve[static_cast<std::size_t>(Index)];
  return Last + 1;
}

void foveon_interpolate(TCameraRawContext& Context) {
  SharpenAndCorrect(Context);
  SharpenRed(Context);
  LimitToNeighbours(Context);
  SmoothHues(Context);
  TransformColors(Context);
  CorrectHuesToBlocks(Context);
}
