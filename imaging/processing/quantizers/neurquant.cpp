/*
 * Builds a palette by training a line of colour neurons on sampled pixels, then tells which entry
 * is nearest to a colour. NeuQuantCreate runs the trainer in a fixed order: Learn moves the
 * neurons in fixed point, Unbias rounds and numbers them, WritePalette stores them, and BuildIndex
 * sorts them by green into the state. The sort loses the palette order, so the palette must be
 * written before it, and each neuron's number leads back to its entry. NeuQuantIndex then works
 * from the state alone.
 */
#include "neurquant.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "iequantcommon.h"

namespace {

using TNeuron = std::array<std::int32_t, 4>;
enum : std::size_t { NeuronBlue, NeuronGreen, NeuronRed, NeuronIndex };

constexpr std::int32_t ChannelShift = 4;  // fraction bits of the neuron channels
// Stands for a learning rate of 1: at 1024 AlterSingle moves a neuron the whole way to the sample.
constexpr std::int32_t InitialAlpha = 1024;
constexpr std::int32_t Beta = 64;
// Equals Beta << BiasGammaShift (64 * 1024), so wins and decay change bias and frequency in the
// same proportion, and Contest keeps Freq * 1024 + Bias constant for each neuron.
constexpr std::int32_t BetaGamma = 65536;
constexpr std::int32_t FreqDecayShift = 10;
constexpr std::int32_t BiasGammaShift = 10;
constexpr std::int32_t BiasToDistanceShift = 12;
constexpr std::int32_t RadiusShift = 6;
constexpr std::int32_t RadiusDecrease = 30;
constexpr std::int32_t RadPowerShift = 8;
// InitialAlpha times the 256 that RadPowerShift gives, so the largest power in FRadPower stands
// for a full move.
constexpr std::int32_t NeighbourDivisor = 1 << 18;
constexpr std::int32_t LearningCycles = 100;
// Above any possible distance, which is at most 3 * 255 = 765 for 8-bit channels.
constexpr std::int32_t SearchStart = 1000;
// Sampling strides that spread the samples over the image.
constexpr std::int32_t Primes[] = {499, 491, 487};
constexpr std::int32_t LastPrime = 503;

// The whole radius of a neighbourhood: 0 when it would reach no neighbour.
constexpr std::int32_t RadiusLevel(std::int32_t Radius) {
  // The radius has 6 fraction bits: 2048 gives 32, while 64 to 127 give 1, which counts as 0
  // because AlterNeighbours leaves out its end points.
  const std::int32_t Rad = Radius >> RadiusShift;
  return Rad <= 1 ? 0 : Rad;
}

class TNeuQuantTrainer {
 public:
  // Neurons start on the grey diagonal with equal frequencies and no bias.
  explicit TNeuQuantTrainer(std::int32_t NetSize);
  void Learn(TIEBitmap& Bitmap, std::int32_t SampleFac);
  // Rounds the channels to 8 bits and numbers the neurons in network order.
  void Unbias();
  void WritePalette(std::span<TIEColorBGR> Palette) const;
  // Sorts the network by green and builds the green index.
  void BuildIndex(TIENeuQuantState& State);

 private:
  // Finds the neuron to train (smallest biased distance) and moves the
  // frequencies and biases; the nearest neuron is made less likely to win.
  std::int32_t Contest(std::int32_t B, std::int32_t G, std::int32_t R);
  void AlterSingle(std::int32_t Alpha, std::int32_t Index, std::int32_t B, std::int32_t G, std::int32_t R);
  void AlterNeighbours(std::int32_t Rad, std::int32_t Index, std::int32_t B, std::int32_t G, std::int32_t R);
  void ComputeRadPower(std::int32_t Alpha, std::int32_t Rad);

  std::int32_t FNetSize;
  // Must be declared before FRadPower, whose size is taken from it during construction.
  std::int32_t FInitRad;
  std::vector<TNeuron> FNetwork;
  std::vector<std::int32_t> FBias;
  std::vector<std::int32_t> FFreq;
  std::vector<std::int32_t> FRadPower;
};

// NetSize must be at least 1, as it is a divisor. Below 16 neurons FInitRad is 0 or 1, so no
// neighbours are moved in training.
TNeuQuantTrainer::TNeuQuantTrainer(std::int32_t NetSize)
    : FNetSize(NetSize),
      FInitRad(NetSize / 8),
      FNetwork(static_cast<std::size_t>(NetSize)),
      FBias(static_cast<std::size_t>(NetSize), 0),
      FFreq(static_cast<std::size_t>(NetSize), 65536 / NetSize),
      FRadPower(static_cast<std::size_t>(FInitRad)) {
  for (std::int32_t I = 0; I < NetSize; ++I) {
    const std::int32_t Level = I * 4096 / NetSize;
    FNetwork[static_cast<std::size_t>(I)] = {Level, Level, Level, 0};
  }
}

void TNeuQuantTrainer::ComputeRadPower(std::int32_t Alpha, std::int32_t Rad) {
  const std::int32_t Rad2 = Rad * Rad;
  for (std::int32_t K = 0; K < Rad; ++K) {
    // The power falls off as a parabola: Alpha 1024, Rad 4 and K 2 give 1024 * 192 = 196608, three
    // quarters of NeighbourDivisor. With Rad 0 the loop does not run, so nothing divides by zero.
    FRadPower[static_cast<std::size_t>(K)] = Alpha * (((Rad2 - K * K) << RadPowerShift) / Rad2);
  }
}

std::int32_t TNeuQuantTrainer::Contest(std::int32_t B, std::int32_t G, std::int32_t R) {
  std::int32_t BestDistance = INT32_MAX, BestBiasDistance = INT32_MAX;
  std::int32_t BestPos = 0, BestBiasPos = 0;
  for (std::int32_t I = 0; I < FNetSize; ++I) {
    const TNeuron& N = FNetwork[static_cast<std::size_t>(I)];
    const std::int32_t Distance =
        std::abs(N[NeuronBlue] - B) + std::abs(N[NeuronGreen] - G) + std::abs(N[NeuronRed] - R);
    if (Distance < BestDistance) {
      BestDistance = Distance;
      BestPos = I;
    }
    std::int32_t& Bias = FBias[static_cast<std::size_t>(I)];
    std::int32_t& Freq = FFreq[static_cast<std::size_t>(I)];
    // The bias is signed: the shift keeps its sign.
    const std::int32_t BiasDistance = Distance - (Bias >> BiasToDistanceShift);
    if (BiasDistance < BestBiasDistance) {
      BestBiasDistance = BiasDistance;
      BestBiasPos = I;
    }
    const std::int32_t BetaFreq = Freq >> FreqDecayShift;
    Freq -= BetaFreq;
    Bias += BetaFreq << BiasGammaShift;
  }
  // The win is booked on the nearest neuron, even when another is trained. Losing 65536 of bias
  // adds 65536 >> 12 = 16, one 8-bit level, to its later biased distances, which gives other
  // neurons a turn.
  FFreq[static_cast<std::size_t>(BestPos)] += Beta;
  FBias[static_cast<std::size_t>(BestPos)] -= BetaGamma;
  return BestBiasPos;
}

void TNeuQuantTrainer::AlterSingle(std::int32_t Alpha, std::int32_t Index, std::int32_t B, std::int32_t G,
                                   std::int32_t R) {
  TNeuron& N = FNetwork[static_cast<std::size_t>(Index)];
  N[NeuronBlue] -= (N[NeuronBlue] - B) * Alpha / InitialAlpha;
  N[NeuronGreen] -= (N[NeuronGreen] - G) * Alpha / InitialAlpha;
  N[NeuronRed] -= (N[NeuronRed] - R) * Alpha / InitialAlpha;
}

void TNeuQuantTrainer::AlterNeighbours(std::int32_t Rad, std::int32_t Index, std::int32_t B, std::int32_t G,
                                       std::int32_t R) {
  // Low and High are exclusive, and -1 and FNetSize stop the walk at the ends of the network.
  const std::int32_t Low = std::max(Index - Rad, -1);
  const std::int32_t High = std::min(Index + Rad, FNetSize);
  const auto Move = [&](std::int32_t Neighbour, std::int32_t Power) {
    TNeuron& N = FNetwork[static_cast<std::size_t>(Neighbour)];
    N[NeuronBlue] -= (N[NeuronBlue] - B) * Power / NeighbourDivisor;
    N[NeuronGreen] -= (N[NeuronGreen] - G) * Power / NeighbourDivisor;
    N[NeuronRed] -= (N[NeuronRed] - R) * Power / NeighbourDivisor;
  };
  std::int32_t Up = Index + 1, Down = Index - 1;
  for (std::int32_t D = 1; Up < High || Down > Low; ++D) {
    // D reaches Rad - 1 at most, within the entries ComputeRadPower filled for this Rad. Entry 0
    // would be the winner's own and is not used here.
    const std::int32_t Power = FRadPower[static_cast<std::size_t>(D)];
    if (Up < High) Move(Up++, Power);
    if (Down > Low) Move(Down--, Power);
  }
}

void TNeuQuantTrainer::Learn(TIEBitmap& Bitmap, std::int32_t SampleFac) {
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int64_t PixelCount = std::int64_t{Width} * Bitmap.GetHeight();
  const std::int64_t LengthCount = 3 * PixelCount;
  const std::int32_t AlphaDec = 30 + (SampleFac - 1) / 3;
  // One sample per SampleFac pixels. With fewer pixels than SampleFac this is 0, and the network
  // stays the grey ramp it began as.
  const std::int64_t Samples = LengthCount / (3 * std::int64_t{SampleFac});
  // At least 1, because it is a divisor below. 10000 samples give a Delta of 100, so 100 decay
  // steps.
  const std::int64_t Delta = std::max<std::int64_t>(Samples / LearningCycles, 1);
  std::int32_t Step = LastPrime;
  for (const std::int32_t Prime : Primes) {
    // A prime that does not divide the pixel count makes the steps visit every pixel before one
    // repeats. LastPrime is taken without a test.
    if (LengthCount % Prime != 0) {
      Step = Prime;
      break;
    }
  }
  std::int32_t Alpha = InitialAlpha;
  std::int32_t Radius = FInitRad << RadiusShift;
  std::int32_t Rad = RadiusLevel(Radius);
  ComputeRadPower(Alpha, Rad);
  TIERowAccessScope Access(Bitmap, ieraRead);
  std::int64_t Position = 0;
  for (std::int64_t Sample = 1; Sample <= Samples; ++Sample) {
    const std::uint8_t* Pixel =
        QuantizerSourceRow(Bitmap, static_cast<std::int32_t>(Position / Width)) + 3 * (Position % Width);
    const std::int32_t B = Pixel[0] << ChannelShift, G = Pixel[1] << ChannelShift, R = Pixel[2] << ChannelShift;
    const std::int32_t Winner = Contest(B, G, R);
    AlterSingle(Alpha, Winner, B, G, R);
    if (Rad != 0) AlterNeighbours(Rad, Winner, B, G, R);
    // A step longer than the image wraps as often as needed.
    Position = (Position + Step) % PixelCount;
    // The powers depend on both Alpha and Rad, so they are worked out again. With 256 neurons and
    // SampleFac 1, the first decay takes Alpha from 1024 to 990 and Radius from 2048 to 1980, so
    // Rad from 32 to 30.
    if (Sample % Delta == 0) {
      Alpha -= Alpha / AlphaDec;
      Radius -= Radius / RadiusDecrease;
      Rad = RadiusLevel(Radius);
      ComputeRadPower(Alpha, Rad);
    }
  }
}

void TNeuQuantTrainer::Unbias() {
  for (std::int32_t I = 0; I < FNetSize; ++I) {
    TNeuron& N = FNetwork[static_cast<std::size_t>(I)];
    for (std::size_t C = NeuronBlue; C <= NeuronRed; ++C) {
      // Adding 8 rounds to nearest; from 4088 up that gives 256, hence the limit of 255.
      N[C] = std::min((N[C] + (1 << (ChannelShift - 1))) >> ChannelShift, 255);
    }
    N[NeuronIndex] = I;
  }
}

void TNeuQuantTrainer::WritePalette(std::span<TIEColorBGR> Palette) const {
  for (std::int32_t I = 0; I < FNetSize; ++I) {
    const TNeuron& N = FNetwork[static_cast<std::size_t>(I)];
    Palette[static_cast<std::size_t>(I)] = {static_cast<std::uint8_t>(N[NeuronBlue]),
                                            static_cast<std::uint8_t>(N[NeuronGreen]),
                                            static_cast<std::uint8_t>(N[NeuronRed])};
  }
}

void TNeuQuantTrainer::BuildIndex(TIENeuQuantState& State) {
  const std::int32_t MaxNetPos = FNetSize - 1;
  std::int32_t Previous = 0, Start = 0;
  for (std::int32_t I = 0; I < FNetSize; ++I) {
    std::int32_t SmallPos = I;
    for (std::int32_t J = I + 1; J < FNetSize; ++J) {
      if (FNetwork[static_cast<std::size_t>(J)][NeuronGreen] <
          FNetwork[static_cast<std::size_t>(SmallPos)][NeuronGreen]) {
        SmallPos = J;
      }
    }
    // Whole neurons are swapped so that NeuronIndex travels with its colour.
    std::swap(FNetwork[static_cast<std::size_t>(I)], FNetwork[static_cast<std::size_t>(SmallPos)]);
    const std::int32_t Green = FNetwork[static_cast<std::size_t>(I)][NeuronGreen];
    if (Green != Previous) {
      // A green that occurs gets the middle of its run, an absent one the start of the next larger
      // green. For sorted greens 3, 3, 3, 7, NetIndex[3] is (0 + 3) / 2 = 1 and entries 4 to 6 are
      // 3.
      State.NetIndex[static_cast<std::size_t>(Previous)] = (Start + I) / 2;
      for (std::int32_t V = Previous + 1; V < Green; ++V) State.NetIndex[static_cast<std::size_t>(V)] = I;
      Previous = Green;
      Start = I;
    }
  }
  State.NetIndex[static_cast<std::size_t>(Previous)] = (Start + MaxNetPos) / 2;
  for (std::int32_t V = Previous + 1; V < 256; ++V) State.NetIndex[static_cast<std::size_t>(V)] = MaxNetPos;
  std::size_t Next = 0;
  for (std::size_t V = 0; V <= 256; ++V) {
    while (Next < FNetwork.size() && FNetwork[Next][NeuronGreen] < static_cast<std::int32_t>(V)) ++Next;
    // Position of the first neuron with green V or more; entry 256 is the network size, so a range
    // of greens up to 255 has an end.
    State.FirstOfGreen[V] = static_cast<std::int32_t>(Next);
  }
  for (const TNeuron& N : FNetwork) {
    State.Blue.push_back(static_cast<std::int16_t>(N[NeuronBlue]));
    State.Green.push_back(static_cast<std::int16_t>(N[NeuronGreen]));
    State.Red.push_back(static_cast<std::int16_t>(N[NeuronRed]));
    State.PaletteIndex.push_back(N[NeuronIndex]);
  }
}

}  // namespace

std::int32_t NeuQuantSamplingFactor(std::int64_t PixelCount) {
  if (PixelCount < 2000) return 1;
  // 150000 pixels give 13 + 2 = 15, so 10000 samples; 1002000 pixels give 90, cut to 30.
  const long double Factor = std::nearbyint(static_cast<long double>(PixelCount - 2000) * 13 / 148000 + 2);
  return Factor > 30 ? 30 : static_cast<std::int32_t>(Factor);
}

std::int32_t NeuQuantQualityFactor(std::int32_t Quality, std::int64_t PixelCount) {
  if (Quality == -1) return NeuQuantSamplingFactor(PixelCount);
  const std::int32_t Limited = std::clamp(Quality, 0, 100);
  // Quality 100 gives 1, 50 gives 14 + 1 = 15 and 0 gives 30, so the factor is never 0.
  return static_cast<std::int32_t>((100 - Limited) / 100.0L * 29) + 1;
}

std::unique_ptr<TIENeuQuantState> NeuQuantCreate(TIEBitmap& Bitmap, std::span<TIEColorBGR> Palette,
                                                 std::int32_t Quality, std::int32_t NumColors) {
  CheckQuantizerArguments(Palette, NumColors);
  CheckTrueColorSource(Bitmap);
  const std::int64_t PixelCount = std::int64_t{Bitmap.GetWidth()} * Bitmap.GetHeight();
  TNeuQuantTrainer Trainer(NumColors);
  Trainer.Learn(Bitmap, NeuQuantQualityFactor(Quality, PixelCount));
  Trainer.Unbias();
  Trainer.WritePalette(Palette);
  auto State = std::make_unique<TIENeuQuantState>();
  Trainer.BuildIndex(*State);
  return State;
}

std::int32_t NeuQuantIndex(const TIENeuQuantState& State, TIEColorBGR Color) {
  const std::int32_t B = Color.b, G = Color.g, R = Color.r;
  // The answer is the neuron at the least distance (the sum of the channel
  // distances, below SearchStart) that a walk outwards from NetIndex[G] (up,
  // down, up, down...) meets first. The neurons are sorted by green, and a
  // neuron's green distance is part of its distance: once the least distance
  // within a window of greens around G is no more than the window's half
  // width, no neuron outside it can be as near. So the distances are worked
  // out window by window (the loop vectorises), then the walk stops at the
  // first neuron at the least distance.
  std::array<std::int16_t, IEQuantizerMaxColors> Distances;
  std::int32_t Least = SearchStart;
  const auto Measure = [&](std::int32_t From, std::int32_t To) {
    std::int16_t Nearest = SearchStart;
    for (auto I = static_cast<std::size_t>(From); I < static_cast<std::size_t>(To); ++I) {
      const auto Distance = static_cast<std::int16_t>(std::abs(State.Blue[I] - B) + std::abs(State.Green[I] - G) +
                                                      std::abs(State.Red[I] - R));
      Distances[I] = Distance;
      Nearest = std::min(Nearest, Distance);
    }
    Least = std::min<std::int32_t>(Least, Nearest);
  };
  const auto FirstAtGreen = [&State](std::int32_t Green) {
    return State.FirstOfGreen[static_cast<std::size_t>(std::clamp(Green, 0, 256))];
  };
  // Wide enough that the first window mostly settles it for a palette of a photo.
  constexpr std::int32_t FirstHalfWidth = 10;
  std::int32_t Low = FirstAtGreen(G - FirstHalfWidth), High = FirstAtGreen(G + FirstHalfWidth + 1);
  Measure(Low, High);
  // A Least of 25 widens the window to G - 25 .. G + 25. If the first window held no neuron, Least
  // is still 1000 and the half width of 999 takes in the whole network.
  if (Least > FirstHalfWidth) {
    const std::int32_t HalfWidth = std::min(Least, SearchStart - 1);
    const std::int32_t WideLow = FirstAtGreen(G - HalfWidth), WideHigh = FirstAtGreen(G + HalfWidth + 1);
    Measure(WideLow, Low);
    Measure(High, WideHigh);
    Low = WideLow;
    High = WideHigh;
  }
  // True just for a state with no neurons, for which the walk below would never end.
  if (Least >= SearchStart) return -1;
  // The bounds tests must come before the reads, because Distances is uninitialised outside the
  // window. Up and Down together pass every position, so the walk meets a neuron at Least.
  for (std::int32_t Up = State.NetIndex[static_cast<std::size_t>(G)], Down = Up - 1;; ++Up, --Down) {
    if (Up >= Low && Up < High && Distances[static_cast<std::size_t>(Up)] == Least) {
      return State.PaletteIndex[static_cast<std::size_t>(Up)];
    }
    if (Down >= Low && Down < High && Distances[static_cast<std::size_t>(Down)] == Least) {
      return State.PaletteIndex[static_cast<std::size_t>(Down)];
    }
  }
}
