// The box split read straight from its description: one histogram pass, then
// the box of largest variance is cut until the palette is full.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "quanttranscript.h"

namespace transcript {

namespace {

// Counts an image's pixels in 32 x 32 x 32 cells of five bits a channel, cuts that colour cube
// into boxes and looks colours up in the result. The TBoxSplitter constructor does the whole job:
// it starts with one box over the cube and keeps handing the box of largest variance to Split,
// which tries a cut on each channel through TrialSplit. Palette and InverseMap then number the
// finished boxes alike, so an index from the map fits the palette. TBoxSplitTranscript keeps those
// two results and drops the splitter.
constexpr std::int32_t CellCount = 32768;
// What a failed trial split scores: above any real sum of variances. A double,
// as the scores are, so that a failed trial never compares below it.
constexpr double FailedTrialScore = 17523.6;

// Channel 0 is red, 1 green, 2 blue, with levels 0 .. 31. Lo is inclusive and Hi exclusive.
struct TColorBox {
  double Variance = 0;
  std::array<double, 3> Mean{};
  std::int32_t Count = 0;
  std::array<std::array<std::uint32_t, 32>, 3> ChannelHistogram{};
  std::array<std::int32_t, 3> Lo{};
  std::array<std::int32_t, 3> Hi{};
};

// Red 1, green 2, blue 3 gives 1024 + 64 + 3 = 1091; TrialSplit undoes the same shifts.
std::int32_t CellOf(std::int32_t R, std::int32_t G, std::int32_t B) { return R << 10 | G << 5 | B; }

class TBoxSplitter {
 public:
  // FBoxes has its 256 entries from the start, because Split works on references to two of them;
  // NumColors must not exceed that.
  TBoxSplitter(TIEBitmap& Bitmap, std::int32_t NumColors)
      : FHistogram(CellCount), FBoxes(256), FPixelCount(Bitmap.GetWidth() * Bitmap.GetHeight()) {
    TColorBox& First = FBoxes[0];
    for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
      const std::uint8_t* Row = Bitmap.GetRow(Y);
      for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
        const std::int32_t B = Row[X * 3] >> 3, G = Row[X * 3 + 1] >> 3, R = Row[X * 3 + 2] >> 3;
        ++FHistogram[static_cast<std::size_t>(CellOf(R, G, B))];
        ++First.ChannelHistogram[0][static_cast<std::size_t>(R)];
        ++First.ChannelHistogram[1][static_cast<std::size_t>(G)];
        ++First.ChannelHistogram[2][static_cast<std::size_t>(B)];
      }
    }
    First.Lo = {0, 0, 0};
    First.Hi = {32, 32, 32};
    First.Count = FPixelCount;
    ComputeStatistics(First);

    std::int32_t I = 1;
    // Each pass either adds a box or has Split zero the variance of the picked one, so the loop
    // ends even if NumColors is not reached.
    while (I < NumColors) {
      std::int32_t Picked = -1;
      for (std::int32_t Candidate = 0; Candidate < I; ++Candidate) {
        const double Variance = FBoxes[static_cast<std::size_t>(Candidate)].Variance;
        if (Variance > 0 && (Picked < 0 || Variance > FBoxes[static_cast<std::size_t>(Picked)].Variance)) {
          Picked = Candidate;
        }
      }
      if (Picked < 0) break;
      if (Split(FBoxes[static_cast<std::size_t>(Picked)], FBoxes[static_cast<std::size_t>(I)])) ++I;
    }
    FBoxCount = I;
  }

  std::vector<TIEColorBGR> Palette() const {
    std::vector<TIEColorBGR> Result;
    for (std::int32_t B = 0; B < FBoxCount; ++B) {
      const TColorBox& Box = FBoxes[static_cast<std::size_t>(B)];
      // The mean is rounded to a level before scaling, so entries are multiples of 8 up to 248: a
      // mean of 12.6 gives 13, then 104.
      const auto Level = [](double Mean) { return static_cast<std::uint8_t>(std::lrint(Mean) << 3); };
      Result.push_back(TIEColorBGR{Level(Box.Mean[2]), Level(Box.Mean[1]), Level(Box.Mean[0])});
    }
    return Result;
  }

  std::vector<std::uint8_t> InverseMap() const {
    // Cells that Shrink cut away belong to no box and keep index 0.
    std::vector<std::uint8_t> Map(CellCount, 0);
    for (std::int32_t B = 0; B < FBoxCount; ++B) {
      const TColorBox& Box = FBoxes[static_cast<std::size_t>(B)];
      ForEachCell(Box, [&](std::int32_t Cell) { Map[static_cast<std::size_t>(Cell)] = static_cast<std::uint8_t>(B); });
    }
    return Map;
  }

 private:
  template <typename F>
  static void ForEachCell(const TColorBox& Box, F&& Visit) {
    for (std::int32_t R = Box.Lo[0]; R < Box.Hi[0]; ++R) {
      for (std::int32_t G = Box.Lo[1]; G < Box.Hi[1]; ++G) {
        for (std::int32_t B = Box.Lo[2]; B < Box.Hi[2]; ++B) Visit(CellOf(R, G, B));
      }
    }
  }

  // S2 - Mean^2 * Count is the sum of squared deviations; dividing by the pixels of the whole
  // picture makes large boxes weigh more. One pixel each at levels 0 and 4, in a picture of 8,
  // gives S1 = 4, S2 = 16, mean 2 and (16 - 4 * 2) / 8 = 1. The narrowing to double after each
  // step affects the last bits, which can decide which box is cut.
  void ComputeStatistics(TColorBox& Box) const {
    if (Box.Count == 0) {
      Box.Variance = 0;
      return;
    }
    double Sum = 0;
    for (std::size_t C = 0; C < 3; ++C) {
      double S1 = 0, S2 = 0;
      for (std::int32_t J = Box.Lo[C]; J < Box.Hi[C]; ++J) {
        const std::uint32_t H = Box.ChannelHistogram[C][static_cast<std::size_t>(J)];
        S1 = static_cast<double>(S1 + static_cast<long double>(J) * H);
        S2 = static_cast<double>(S2 + static_cast<long double>(J) * J * H);
      }
      Box.Mean[C] = static_cast<double>(static_cast<long double>(S1) / Box.Count);
      Sum = static_cast<double>(Sum + (S2 - static_cast<long double>(Box.Mean[C]) * Box.Mean[C] * Box.Count));
    }
    Box.Variance = static_cast<double>(static_cast<long double>(Sum) / FPixelCount);
  }

  // Lo/Hi of every channel narrowed to the levels that hold pixels.
  static void Shrink(TColorBox& Box) {
    for (std::size_t C = 0; C < 3; ++C) {
      std::int32_t Lo = Box.Lo[C], Hi = Box.Hi[C];
      while (Lo < Hi && Box.ChannelHistogram[C][static_cast<std::size_t>(Lo)] == 0) ++Lo;
      while (Hi > Lo && Box.ChannelHistogram[C][static_cast<std::size_t>(Hi - 1)] == 0) --Hi;
      Box.Lo[C] = Lo;
      Box.Hi[C] = Hi;
    }
  }

  bool TrialSplit(const TColorBox& Box, std::size_t C, TColorBox& Lower, TColorBox& Upper) const {
    if (Box.Lo[C] + 1 == Box.Hi[C]) return false;
    const auto& H = Box.ChannelHistogram[C];
    const std::int32_t N = Box.Count;
    const long double M = Box.Mean[C];
    // Cuts are tried between the two midpoints towards the mean: Lo 0, Hi 32 and a mean of 10 give
    // 5 .. 21.
    const auto L = static_cast<std::int32_t>(std::nearbyint((Box.Lo[C] + M) * 0.5L));
    const auto U = static_cast<std::int32_t>(std::nearbyint((Box.Hi[C] + M) * 0.5L));
    std::int64_t Cum = 0;
    for (std::int32_t J = Box.Lo[C]; J < L; ++J) Cum += H[static_cast<std::size_t>(J)];
    double S = 0.0, Best = -1.0;
    std::int32_t Cut = L;
    // Stays N when the loop stops before scoring a cut; Upper is then empty and the trial fails.
    std::int64_t LowCount = N;
    for (std::int32_t E = L; E <= U && E < 32; ++E) {
      Cum += H[static_cast<std::size_t>(E)];
      // No pixel would remain above the cut, and the score would divide by zero.
      if (Cum == N) break;
      S = static_cast<double>(S + static_cast<long double>(H[static_cast<std::size_t>(E)]) * E / N);
      const auto Score = static_cast<double>(static_cast<long double>(Cum) / (N - Cum) * (M - S) * (M - S));
      if (Score > Best) {
        Best = Score;
        Cut = E;
        LowCount = Cum;
      }
    }
    Lower = Box;
    Upper = Box;
    Lower.Count = static_cast<std::int32_t>(LowCount);
    Lower.Hi[C] = Cut + 1;
    Upper.Count = N - static_cast<std::int32_t>(LowCount);
    Upper.Lo[C] = Cut + 1;
    if (Lower.Count == 0 || Upper.Count == 0) return false;
    Lower.ChannelHistogram = {};
    // Visiting the lower half is enough: Upper began as a copy of Box, so taking the same counts
    // away leaves its own histogram. All three channels change, not just the one that is cut.
    ForEachCell(Lower, [&](std::int32_t Cell) {
      const std::uint32_t Count = FHistogram[static_cast<std::size_t>(Cell)];
      if (Count == 0) return;
      const std::array<std::size_t, 3> Levels{static_cast<std::size_t>(Cell >> 10),
                                              static_cast<std::size_t>(Cell >> 5 & 31),
                                              static_cast<std::size_t>(Cell & 31)};
      for (std::size_t Channel = 0; Channel < 3; ++Channel) {
        Lower.ChannelHistogram[Channel][Levels[Channel]] += Count;
        Upper.ChannelHistogram[Channel][Levels[Channel]] -= Count;
      }
    });
    Shrink(Lower);
    Shrink(Upper);
    ComputeStatistics(Lower);
    ComputeStatistics(Upper);
    return true;
  }

  // Scores each channel by the summed variance of its two halves and keeps the lowest, with ties
  // going to red, then green. Picked becomes the lower half and Next the upper; if no channel can
  // be cut, Picked gets variance 0 and is not chosen again.
  bool Split(TColorBox& Picked, TColorBox& Next) const {
    if (Picked.Variance == 0 || Picked.Count == 0) {
      Picked.Variance = 0;
      return false;
    }
    std::array<TColorBox, 3> Lowers, Uppers;
    std::array<double, 3> Scores{};
    for (std::size_t C = 0; C < 3; ++C) {
      Scores[C] = TrialSplit(Picked, C, Lowers[C], Uppers[C])
                      ? static_cast<double>(static_cast<long double>(Lowers[C].Variance) + Uppers[C].Variance)
                      : FailedTrialScore;
    }
    std::size_t Chosen;
    if (Scores[0] < FailedTrialScore && Scores[0] <= Scores[1] && Scores[0] <= Scores[2]) {
      Chosen = 0;
    } else if (Scores[1] < FailedTrialScore && Scores[1] <= Scores[0] && Scores[1] <= Scores[2]) {
      Chosen = 1;
    } else if (Scores[2] < FailedTrialScore) {
      Chosen = 2;
    } else {
      Picked.Variance = 0;
      return false;
    }
    Picked = Lowers[Chosen];
    Next = Uppers[Chosen];
    return true;
  }

  std::vector<std::uint32_t> FHistogram;
  std::vector<TColorBox> FBoxes;
  std::int32_t FPixelCount;
  // Entries of FBoxes in use, fewer than NumColors when no box has variance left.
  std::int32_t FBoxCount = 0;
};

}  // namespace

TBoxSplitTranscript::TBoxSplitTranscript(TIEBitmap& Bitmap, std::int32_t NumColors) {
  const TBoxSplitter Splitter(Bitmap, NumColors);
  FPalette = Splitter.Palette();
  FInverseMap = Splitter.InverseMap();
}

std::int32_t TBoxSplitTranscript::Index(TIEColorBGR Color) const {
  return FInverseMap[static_cast<std::size_t>(CellOf(Color.r >> 3, Color.g >> 3, Color.b >> 3))];
}

}  // namespace transcript
