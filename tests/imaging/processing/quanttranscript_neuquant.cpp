// The neural-net quantizer read straight from its description: NeuQuant with
// a network of NumColors neurons.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "quanttranscript.h"

namespace transcript {

namespace {

using TNeuron = std::array<std::int32_t, 4>;

// Trains a row of neurons, each a colour, on a sample of an image's pixels, then serves them as a
// palette with a nearest-colour search. While Learn runs, channels are held at 16 times their byte
// value; Contest picks a neuron for each sampled pixel, and that neuron and its neighbours are
// pulled towards the pixel. The order must be Learn, Unbias, BuildIndex, since Unbias returns to
// bytes and notes palette positions before BuildIndex sorts by green. The search in Index relies
// on that sorting.
constexpr std::int32_t InitAlpha = 1024;
constexpr std::int32_t Beta = 64;
constexpr std::int32_t BetaGamma = 65536;
constexpr std::int32_t AlphaRadBias = 262144;

class TNetTrainer {
 public:
  explicit TNetTrainer(std::int32_t NumColors)
      : FNetSize(NumColors),
        FNetwork(static_cast<std::size_t>(NumColors)),
        FBias(static_cast<std::size_t>(NumColors)),
        FFreq(static_cast<std::size_t>(NumColors)),
        FRadPower(static_cast<std::size_t>(NumColors / 8)) {
    for (std::int32_t I = 0; I < FNetSize; ++I) {
      // Neurons start evenly spaced along the grey diagonal: with 256 of them, neuron 1 starts at
      // 16, which is byte level 1.
      const std::int32_t Start = I * 4096 / FNetSize;
      FNetwork[static_cast<std::size_t>(I)] = {Start, Start, Start, 0};
      FFreq[static_cast<std::size_t>(I)] = 65536 / FNetSize;
      FBias[static_cast<std::size_t>(I)] = 0;
    }
  }

  void Learn(TIEBitmap& Bitmap, std::int32_t SampleFac) {
    const std::int32_t Width = Bitmap.GetWidth();
    const std::int32_t PixelCount = Width * Bitmap.GetHeight();
    const std::int32_t LengthCount = 3 * PixelCount;
    const std::int32_t AlphaDec = 30 + (SampleFac - 1) / 3;
    const std::int32_t Samples = LengthCount / (3 * SampleFac);
    std::int32_t Delta = Samples / 100;
    // Fewer than 100 samples would otherwise make I % Delta a division by zero.
    if (Delta == 0) Delta = 1;
    std::int32_t Alpha = InitAlpha;
    std::int32_t Radius = (FNetSize / 8) * 64;
    std::int32_t Rad = RadOf(Radius);
    ComputeRadPower(Rad, Alpha);
    std::int32_t Step = 503;
    // A prime that does not divide the byte count does not divide the pixel count either, so the
    // walk reaches each pixel once before repeating. 998 pixels give 2994 = 6 * 499 bytes, so the
    // step becomes 491.
    for (const std::int32_t Prime : {499, 491, 487}) {
      if (LengthCount % Prime != 0) {
        Step = Prime;
        break;
      }
    }
    std::int32_t P = 0;
    for (std::int32_t I = 0; I < Samples;) {
      const std::uint8_t* Pixel = Bitmap.GetRow(P / Width) + (P % Width) * 3;
      const std::int32_t B = Pixel[0] << 4, G = Pixel[1] << 4, R = Pixel[2] << 4;
      const std::int32_t Winner = Contest(B, G, R);
      AlterSingle(Alpha, Winner, B, G, R);
      if (Rad != 0) AlterNeighbours(Rad, Winner, B, G, R);
      P += Step;
      // Repeated, so that a picture smaller than the step stays in range.
      while (P >= PixelCount) P -= PixelCount;
      ++I;
      // The pull weakens and its reach shrinks as training goes on: with 256 neurons and SampleFac
      // 1, Alpha first goes from 1024 to 990 and Radius from 2048 to 1980, so Rad drops from 32 to
      // 30. The power table depends on both and is rebuilt.
      if (I % Delta == 0) {
        Alpha -= Alpha / AlphaDec;
        Radius -= Radius / 30;
        Rad = RadOf(Radius);
        ComputeRadPower(Rad, Alpha);
      }
    }
  }

  // Channels back to bytes; the palette in network order.
  std::vector<TIEColorBGR> Unbias() {
    std::vector<TIEColorBGR> Palette;
    for (std::int32_t I = 0; I < FNetSize; ++I) {
      TNeuron& Neuron = FNetwork[static_cast<std::size_t>(I)];
      // Adding 8 rounds to the nearest byte; 4088 would give 256, hence the limit.
      for (std::size_t C = 0; C < 3; ++C) Neuron[C] = std::min((Neuron[C] + 8) >> 4, 255);
      Neuron[3] = I;
      Palette.push_back(TIEColorBGR{static_cast<std::uint8_t>(Neuron[0]), static_cast<std::uint8_t>(Neuron[1]),
                                    static_cast<std::uint8_t>(Neuron[2])});
    }
    return Palette;
  }

  // Sorts the network by green and fills NetIndex.
  std::vector<TNeuron> BuildIndex(std::array<std::int32_t, 256>& NetIndex) {
    const std::int32_t MaxNetPos = FNetSize - 1;
    std::int32_t Previous = 0, Start = 0;
    for (std::int32_t I = 0; I < FNetSize; ++I) {
      std::int32_t SmallPos = I;
      for (std::int32_t J = I + 1; J < FNetSize; ++J) {
        if (FNetwork[static_cast<std::size_t>(J)][1] < FNetwork[static_cast<std::size_t>(SmallPos)][1]) SmallPos = J;
      }
      std::swap(FNetwork[static_cast<std::size_t>(I)], FNetwork[static_cast<std::size_t>(SmallPos)]);
      const std::int32_t Green = FNetwork[static_cast<std::size_t>(I)][1];
      // A green in use maps to the middle of its run, an unused one below the largest to the first
      // neuron above it. Greens 10, 10, 20 give entry 10 = (0 + 2) / 2 = 1 and entries 11 .. 19 =
      // 2.
      if (Green != Previous) {
        NetIndex[static_cast<std::size_t>(Previous)] = (Start + I) / 2;
        for (std::int32_t V = Previous + 1; V < Green; ++V) NetIndex[static_cast<std::size_t>(V)] = I;
        Previous = Green;
        Start = I;
      }
    }
    NetIndex[static_cast<std::size_t>(Previous)] = (Start + MaxNetPos) / 2;
    for (std::int32_t V = Previous + 1; V < 256; ++V) NetIndex[static_cast<std::size_t>(V)] = MaxNetPos;
    return FNetwork;
  }

 private:
  static std::int32_t RadOf(std::int32_t Radius) {
    const std::int32_t Rad = Radius >> 6;
    // A reach of 1 would cover the winner alone, which AlterSingle moves anyway.
    return Rad <= 1 ? 0 : Rad;
  }

  // The pull falls with the square of the distance: Rad 32 and Alpha 1024 give 262144 at K = 0 and
  // 1024 * 192 = 196608 at K = 16, three quarters of it.
  void ComputeRadPower(std::int32_t Rad, std::int32_t Alpha) {
    for (std::int32_t K = 0; K < Rad; ++K) {
      FRadPower[static_cast<std::size_t>(K)] = Alpha * (((Rad * Rad - K * K) << 8) / (Rad * Rad));
    }
  }

  // Returns the neuron nearest after bias but charges the win to the one nearest without it, so
  // frequent winners give way to idle neurons. A win lowers the bias by 65536, which after the
  // shift by 12 counts as 16 more distance in the next contest.
  std::int32_t Contest(std::int32_t B, std::int32_t G, std::int32_t R) {
    std::int32_t BestDistance = INT32_MAX, BestBiasDistance = INT32_MAX;
    std::int32_t BestPos = -1, BestBiasPos = -1;
    for (std::int32_t I = 0; I < FNetSize; ++I) {
      const TNeuron& Neuron = FNetwork[static_cast<std::size_t>(I)];
      const std::int32_t Distance = std::abs(Neuron[0] - B) + std::abs(Neuron[1] - G) + std::abs(Neuron[2] - R);
      if (Distance < BestDistance) {
        BestDistance = Distance;
        BestPos = I;
      }
      const std::int32_t BiasDistance = Distance - (FBias[static_cast<std::size_t>(I)] >> 12);
      if (BiasDistance < BestBiasDistance) {
        BestBiasDistance = BiasDistance;
        BestBiasPos = I;
      }
      const std::int32_t BetaFreq = FFreq[static_cast<std::size_t>(I)] >> 10;
      FFreq[static_cast<std::size_t>(I)] -= BetaFreq;
      // Lost frequency returns as bias at 1 to 1024, and a win trades 64 for 65536 at the same
      // rate, so 1024 * FFreq + FBias stays constant for each neuron.
      FBias[static_cast<std::size_t>(I)] += BetaFreq << 10;
    }
    FFreq[static_cast<std::size_t>(BestPos)] += Beta;
    FBias[static_cast<std::size_t>(BestPos)] -= BetaGamma;
    return BestBiasPos;
  }

  void AlterSingle(std::int32_t Alpha, std::int32_t I, std::int32_t B, std::int32_t G, std::int32_t R) {
    TNeuron& Neuron = FNetwork[static_cast<std::size_t>(I)];
    // At Alpha 1024 the neuron lands on the pixel; at 512, a channel at 160 moves to 120 for a
    // pixel at 80.
    Neuron[0] -= (Neuron[0] - B) * Alpha / InitAlpha;
    Neuron[1] -= (Neuron[1] - G) * Alpha / InitAlpha;
    Neuron[2] -= (Neuron[2] - R) * Alpha / InitAlpha;
  }

  void AlterNeighbours(std::int32_t Rad, std::int32_t I, std::int32_t B, std::int32_t G, std::int32_t R) {
    // Both bounds are exclusive: neuron 2 with Rad 4 moves 3, 4, 5 and 1, 0. D therefore stays
    // below Rad, inside the filled part of the table.
    const std::int32_t Lo = std::max(I - Rad, -1);
    const std::int32_t Hi = std::min(I + Rad, FNetSize);
    const auto Move = [&](std::int32_t Index, std::int32_t Power) {
      TNeuron& Neuron = FNetwork[static_cast<std::size_t>(Index)];
      Neuron[0] -= (Neuron[0] - B) * Power / AlphaRadBias;
      Neuron[1] -= (Neuron[1] - G) * Power / AlphaRadBias;
      Neuron[2] -= (Neuron[2] - R) * Power / AlphaRadBias;
    };
    std::int32_t Up = I + 1, Down = I - 1, D = 1;
    while (Up < Hi || Down > Lo) {
      const std::int32_t Power = FRadPower[static_cast<std::size_t>(D++)];
      if (Up < Hi) Move(Up++, Power);
      if (Down > Lo) Move(Down--, Power);
    }
  }

  std::int32_t FNetSize;
  std::vector<TNeuron> FNetwork;
  std::vector<std::int32_t> FBias, FFreq, FRadPower;
};

}  // namespace

TNeuQuantTranscript::TNeuQuantTranscript(TIEBitmap& Bitmap, std::int32_t NumColors, std::int32_t SampleFac) {
  TNetTrainer Trainer(NumColors);
  Trainer.Learn(Bitmap, SampleFac);
  FPalette = Trainer.Unbias();
  FNetwork = Trainer.BuildIndex(FNetIndex);
}

// Walks outwards from the entry for the colour's green and drops a side once its green distance
// alone reaches the best total; the sorting means nothing further along that side can be nearer.
// Byte channels differ by 765 in total at most, so the first neuron looked at beats the starting
// 1000.
std::int32_t TNeuQuantTranscript::Index(TIEColorBGR Color) const {
  const std::int32_t NetSize = static_cast<std::int32_t>(FNetwork.size());
  const std::int32_t B = Color.b, G = Color.g, R = Color.r;
  std::int32_t BestDistance = 1000, Best = -1;
  std::int32_t Up = FNetIndex[G], Down = Up - 1;
  // Sum of the channel distances, counted only when it can beat the best.
  const auto Consider = [&](const TNeuron& Neuron, std::int32_t GreenDistance) {
    // The green distance is negative when the colour is greener than the whole network, as the
    // walk then starts at the last neuron, below it.
    const std::int32_t Distance = std::abs(GreenDistance) + std::abs(Neuron[0] - B) + std::abs(Neuron[2] - R);
    if (Distance < BestDistance) {
      BestDistance = Distance;
      Best = Neuron[3];
    }
  };
  while (Up < NetSize || Down >= 0) {
    if (Up < NetSize) {
      const TNeuron& Neuron = FNetwork[static_cast<std::size_t>(Up)];
      const std::int32_t GreenDistance = Neuron[1] - G;
      if (GreenDistance >= BestDistance) {
        Up = NetSize;
      } else {
        ++Up;
        Consider(Neuron, GreenDistance);
      }
    }
    if (Down >= 0) {
      const TNeuron& Neuron = FNetwork[static_cast<std::size_t>(Down)];
      const std::int32_t GreenDistance = G - Neuron[1];
      if (GreenDistance >= BestDistance) {
        Down = -1;
      } else {
        --Down;
        Consider(Neuron, GreenDistance);
      }
    }
  }
  return Best;
}

std::int32_t NeuQuantSamplingFactorTranscript(std::int64_t PixelCount) {
  if (PixelCount < 2000) return 1;
  // 150000 pixels give 13 + 2 = 15.
  const long double Factor = std::nearbyint((PixelCount - 2000) * 13 / 148000.0L + 2);
  return static_cast<std::int32_t>(std::clamp(Factor, 1.0L, 30.0L));
}

std::int32_t NeuQuantQualityFactorTranscript(std::int32_t Quality) {
  // Quality 100 gives 1, 50 gives 14 + 1 = 15 and 0 gives 30.
  return static_cast<std::int32_t>(std::trunc((100 - Quality) / 100.0L * 29)) + 1;
}

}  // namespace transcript
