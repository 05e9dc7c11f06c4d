#include "stdquant.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "iequantcommon.h"

namespace {

constexpr std::int32_t Levels = 32;  // 5-bit levels per channel
enum : std::int32_t { Red, Green, Blue, ChannelCount };

// What a trial cut that cannot be made scores: more than any real cut, whose
// halves' variances add up to at most 3 x 15.5^2.
constexpr long double FailedCutScore = 17523.6L;

constexpr std::int32_t CellAt(std::int32_t R, std::int32_t G, std::int32_t B) { return R << 10 | G << 5 | B; }

// A box of the cube: the pixels whose levels lie in Lo[c] .. Hi[c] - 1 on
// every channel c (red, green, blue).
struct TIEColorBox {
  // The box's share of the image variance; 0 marks a box not to cut again.
  double Variance = 0;
  double Mean[ChannelCount] = {0, 0, 0};
  std::int64_t Count = 0;
  std::uint64_t ChannelHistogram[ChannelCount][Levels] = {};
  std::int32_t Lo[ChannelCount] = {0, 0, 0};
  std::int32_t Hi[ChannelCount] = {Levels, Levels, Levels};
};

class TBoxSplitter {
 public:
  // Counts the pixels; box 0 is the whole cube.
  explicit TBoxSplitter(TIEBitmap& Bitmap);
  // Cuts boxes until there are BoxLimit or none can be cut; answers the count.
  std::int32_t Split(std::int32_t BoxLimit);
  void WritePalette(std::span<TIEColorBGR> Palette) const;
  void FillInverseMap(TIEBoxSplitState& State) const;

 private:
  void ComputeStatistics(TIEColorBox& Box) const;
  // Cuts Box along Channel where the weighted squared distance of the lower
  // part's mean from the box's mean is largest; false when no cut leaves
  // pixels on both sides.
  bool TryCut(const TIEColorBox& Box, std::int32_t Channel, TIEColorBox& Lower, TIEColorBox& Upper) const;
  // Counts the cells of Lower's range into Lower's channel histograms and out
  // of Upper's, which start as the whole box's.
  void MoveCellsToLower(TIEColorBox& Lower, TIEColorBox& Upper) const;
  // Box keeps the lower part of the best of the three trial cuts and Upper
  // receives the other; on failure Box is marked not to cut again.
  bool CutBox(TIEColorBox& Box, TIEColorBox& Upper) const;

  std::vector<std::uint64_t> FHistogram;
  std::vector<TIEColorBox> FBoxes;
  std::int32_t FBoxCount = 1;
  std::int64_t FPixelCount = 0;
};

// Narrows each channel's range to its occupied levels.
void ShrinkToOccupied(TIEColorBox& Box) {
  for (std::int32_t C = 0; C < ChannelCount; ++C) {
    const std::uint64_t* Counts = Box.ChannelHistogram[C];
    std::int32_t Low = Box.Lo[C];
    std::int32_t High = Box.Hi[C];
    while (Low < High && Counts[Low] == 0) ++Low;
    while (High > Low && Counts[High - 1] == 0) --High;
    if (Low < High) {
      Box.Lo[C] = Low;
      Box.Hi[C] = High;
    }
  }
}

TBoxSplitter::TBoxSplitter(TIEBitmap& Bitmap) : FHistogram(IEBoxSplitCellCount), FBoxes(IEBoxSplitMaxBoxes) {
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  FPixelCount = std::int64_t{Width} * Height;
  TIEColorBox& Whole = FBoxes[0];
  TIERowAccessScope Access(Bitmap, ieraRead);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    const std::uint8_t* Pixel = QuantizerSourceRow(Bitmap, Row);
    for (std::int32_t X = 0; X < Width; ++X, Pixel += 3) {
      const std::int32_t B = Pixel[0] >> 3, G = Pixel[1] >> 3, R = Pixel[2] >> 3;
      ++FHistogram[static_cast<std::size_t>(CellAt(R, G, B))];
      ++Whole.ChannelHistogram[Red][R];
      ++Whole.ChannelHistogram[Green][G];
      ++Whole.ChannelHistogram[Blue][B];
    }
  }
  Whole.Count = FPixelCount;
  ComputeStatistics(Whole);
}

// The variance is taken over the whole image's pixel count, so that boxes
// compare by their share of it.
void TBoxSplitter::ComputeStatistics(TIEColorBox& Box) const {
  if (Box.Count == 0) {
    Box.Variance = 0;
    return;
  }
  double Sum = 0;
  for (std::int32_t C = 0; C < ChannelCount; ++C) {
    std::uint64_t S1 = 0, S2 = 0;
    for (std::int32_t J = Box.Lo[C]; J < Box.Hi[C]; ++J) {
      const std::uint64_t Count = Box.ChannelHistogram[C][J];
      S1 += Count * static_cast<std::uint64_t>(J);
      S2 += Count * static_cast<std::uint64_t>(J * J);
    }
    Box.Mean[C] = static_cast<double>(static_cast<long double>(S1) / Box.Count);
    const long double Mean = Box.Mean[C];
    Sum = static_cast<double>(Sum + (static_cast<long double>(S2) - Mean * Mean * Box.Count));
  }
  Box.Variance = static_cast<double>(static_cast<long double>(Sum) / FPixelCount);
}

bool TBoxSplitter::TryCut(const TIEColorBox& Box, std::int32_t Channel, TIEColorBox& Lower, TIEColorBox& Upper) const {
  const std::int32_t Lo = Box.Lo[Channel], Hi = Box.Hi[Channel];
  if (Lo + 1 == Hi) return false;
  const std::uint64_t* Counts = Box.ChannelHistogram[Channel];
  const std::int64_t N = Box.Count;
  const long double M = Box.Mean[Channel];
  const auto First = static_cast<std::int32_t>(std::nearbyint((Lo + M) * 0.5L));
  const auto Last = static_cast<std::int32_t>(std::nearbyint((Hi + M) * 0.5L));
  std::int64_t Cum = 0;
  for (std::int32_t E = Lo; E < First; ++E) Cum += static_cast<std::int64_t>(Counts[E]);
  long double S = 0.0L;
  long double Best = -1.0L;
  std::int32_t Cut = First;
  std::int64_t LowCount = N;
  // Every pixel lies below Hi, so the scan stops by Hi - 1 at the latest.
  for (std::int32_t E = First; E <= std::min(Last, Hi - 1); ++E) {
    Cum += static_cast<std::int64_t>(Counts[E]);
    if (Cum == N) break;
    S = S + static_cast<long double>(Counts[E] * static_cast<std::uint64_t>(E)) / N;
    const long double Score = static_cast<long double>(Cum) / (N - Cum) * ((M - S) * (M - S));
    if (Score > Best) {
      Best = Score;
      Cut = E;
      LowCount = Cum;
    }
  }
  Lower = Box;
  Upper = Box;
  Lower.Count = LowCount;
  Lower.Hi[Channel] = Cut + 1;
  Upper.Count = N - LowCount;
  Upper.Lo[Channel] = Cut + 1;
  if (Lower.Count == 0 || Upper.Count == 0) return false;
  MoveCellsToLower(Lower, Upper);
  ShrinkToOccupied(Lower);
  ShrinkToOccupied(Upper);
  ComputeStatistics(Lower);
  ComputeStatistics(Upper);
  return true;
}

void TBoxSplitter::MoveCellsToLower(TIEColorBox& Lower, TIEColorBox& Upper) const {
  for (auto& Counts : Lower.ChannelHistogram) std::fill(std::begin(Counts), std::end(Counts), 0);
  for (std::int32_t R = Lower.Lo[Red]; R < Lower.Hi[Red]; ++R) {
    for (std::int32_t G = Lower.Lo[Green]; G < Lower.Hi[Green]; ++G) {
      for (std::int32_t B = Lower.Lo[Blue]; B < Lower.Hi[Blue]; ++B) {
        const std::uint64_t Count = FHistogram[static_cast<std::size_t>(CellAt(R, G, B))];
        if (Count == 0) continue;
        Lower.ChannelHistogram[Red][R] += Count;
        Lower.ChannelHistogram[Green][G] += Count;
        Lower.ChannelHistogram[Blue][B] += Count;
        Upper.ChannelHistogram[Red][R] -= Count;
        Upper.ChannelHistogram[Green][G] -= Count;
        Upper.ChannelHistogram[Blue][B] -= Count;
      }
    }
  }
}

bool TBoxSplitter::CutBox(TIEColorBox& Box, TIEColorBox& Upper) const {
  if (Box.Variance == 0 || Box.Count == 0) {
    Box.Variance = 0;
    return false;
  }
  TIEColorBox Lowers[ChannelCount], Uppers[ChannelCount];
  long double Scores[ChannelCount];
  for (std::int32_t C = 0; C < ChannelCount; ++C) {
    Scores[C] = TryCut(Box, C, Lowers[C], Uppers[C]) ? static_cast<long double>(Lowers[C].Variance) + Uppers[C].Variance
                                                     : FailedCutScore;
  }
  std::int32_t Chosen;
  if (Scores[Red] < FailedCutScore && Scores[Red] <= Scores[Green] && Scores[Red] <= Scores[Blue]) {
    Chosen = Red;
  } else if (Scores[Green] < FailedCutScore && Scores[Green] <= Scores[Red] && Scores[Green] <= Scores[Blue]) {
    Chosen = Green;
  } else if (Scores[Blue] < FailedCutScore) {
    Chosen = Blue;
  } else {
    Box.Variance = 0;
    return false;
  }
  Box = Lowers[Chosen];
  Upper = Uppers[Chosen];
  return true;
}

std::int32_t TBoxSplitter::Split(std::int32_t BoxLimit) {
  while (FBoxCount < BoxLimit) {
    std::int32_t Picked = -1;
    double Largest = 0;
    for (std::int32_t B = 0; B < FBoxCount; ++B) {
      if (FBoxes[static_cast<std::size_t>(B)].Variance > Largest) {
        Largest = FBoxes[static_cast<std::size_t>(B)].Variance;
        Picked = B;
      }
    }
    if (Picked < 0) break;
    if (CutBox(FBoxes[static_cast<std::size_t>(Picked)], FBoxes[static_cast<std::size_t>(FBoxCount)])) ++FBoxCount;
  }
  return FBoxCount;
}

void TBoxSplitter::WritePalette(std::span<TIEColorBGR> Palette) const {
  // Level means back to 8-bit components: multiples of 8 in 0 .. 248.
  const auto Component = [](double Mean) {
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(std::nearbyint(Mean)) << 3);
  };
  for (std::int32_t B = 0; B < FBoxCount; ++B) {
    const TIEColorBox& Box = FBoxes[static_cast<std::size_t>(B)];
    Palette[static_cast<std::size_t>(B)] =
        MakeColorBGR(Component(Box.Mean[Red]), Component(Box.Mean[Green]), Component(Box.Mean[Blue]));
  }
}

void TBoxSplitter::FillInverseMap(TIEBoxSplitState& State) const {
  for (std::int32_t Index = 0; Index < FBoxCount; ++Index) {
    const TIEColorBox& Box = FBoxes[static_cast<std::size_t>(Index)];
    for (std::int32_t R = Box.Lo[Red]; R < Box.Hi[Red]; ++R) {
      for (std::int32_t G = Box.Lo[Green]; G < Box.Hi[Green]; ++G) {
        for (std::int32_t B = Box.Lo[Blue]; B < Box.Hi[Blue]; ++B) {
          State.InverseMap[static_cast<std::size_t>(CellAt(R, G, B))] = static_cast<std::uint8_t>(Index);
        }
      }
    }
  }
}

}  // namespace

std::unique_ptr<TIEBoxSplitState> BoxSplitCreate(TIEBitmap& Bitmap, std::span<TIEColorBGR> Palette,
                                                 std::int32_t NumColors) {
  CheckQuantizerArguments(Palette, NumColors);
  CheckTrueColorSource(Bitmap);
  TBoxSplitter Splitter(Bitmap);
  auto State = std::make_unique<TIEBoxSplitState>();
  State->BoxCount = Splitter.Split(std::min(NumColors, IEBoxSplitMaxBoxes));
  Splitter.WritePalette(Palette);
  Splitter.FillInverseMap(*State);
  return State;
}
