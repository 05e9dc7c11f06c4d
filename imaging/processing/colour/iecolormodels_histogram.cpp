#include <cmath>
#include <cstring>
#include <limits>

#include "iecolormodels.h"

namespace {

constexpr std::int32_t RGBChannels = 3;
constexpr std::int32_t LevelCount = 256;

using TLevelMap = std::array<std::uint8_t, LevelCount>;

// Where the sample of Channel (0 blue, 1 green, 2 red) of pixel X lies in a
// row: ie24RGB keeps blue first, ieRGB48 red first in 16-bit words.
std::size_t SampleOffset(bool Wide, std::int32_t X, std::int32_t Channel) {
  return Wide ? static_cast<std::size_t>(X) * 6 + 4 - 2 * Channel : static_cast<std::size_t>(X) * 3 + Channel;
}

// The 8-bit level of a sample: a 16-bit one (host order) by its high byte.
std::uint8_t SampleLevel(const std::uint8_t* Sample, bool Wide) {
  if (!Wide) return *Sample;
  std::uint16_t Word;
  std::memcpy(&Word, Sample, sizeof(Word));
  return static_cast<std::uint8_t>(Word >> 8);
}

void StoreLevel(std::uint8_t* Sample, bool Wide, std::uint8_t Level) {
  if (!Wide) {
    *Sample = Level;
    return;
  }
  const auto Word = static_cast<std::uint16_t>(Level * 257);
  std::memcpy(Sample, &Word, sizeof(Word));
}

TIEChannelHistogram ChannelHistogram(TIEBitmap& Bitmap, std::int32_t Channel, bool Wide) {
  TIEChannelHistogram Histogram{};
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  TIERowAccessScope Access(Bitmap, ieraRead);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    if (Row == nullptr) continue;
    for (std::int32_t X = 0; X < Width; ++X) ++Histogram[SampleLevel(Row + SampleOffset(Wide, X, Channel), Wide)];
  }
  return Histogram;
}

// Cumulative counts scaled to 0..255: (count of samples <= i) × 255 / Total.
std::array<long double, LevelCount> ScaledCumulative(const TIEChannelHistogram& Histogram, std::int64_t Total) {
  std::array<long double, LevelCount> Cumulative{};
  std::int64_t Running = 0;
  for (std::int32_t Level = 0; Level < LevelCount; ++Level) {
    Running += Histogram[Level];
    Cumulative[Level] = static_cast<long double>(Running) * 255 / Total;
  }
  return Cumulative;
}

// Equalisation: every level goes to Trunc of its scaled cumulative count,
// which never exceeds 255 because no count exceeds the total.
TLevelMap EqualisationMap(const TIEChannelHistogram& Histogram, std::int64_t Total) {
  const std::array<long double, LevelCount> Cumulative = ScaledCumulative(Histogram, Total);
  TLevelMap Map{};
  for (std::int32_t Level = 0; Level < LevelCount; ++Level) {
    Map[Level] = static_cast<std::uint8_t>(std::trunc(Cumulative[Level]));
  }
  return Map;
}

// Every level goes to the first reference level whose scaled cumulative count
// lies nearest to it.
TLevelMap NearestReferenceMap(const TIEChannelHistogram& ReferenceHistogram, std::int64_t ReferencePixelCount) {
  const std::array<long double, LevelCount> Reference = ScaledCumulative(ReferenceHistogram, ReferencePixelCount);
  TLevelMap Map{};
  for (std::int32_t Level = 0; Level < LevelCount; ++Level) {
    long double BestDistance = std::numeric_limits<long double>::infinity();
    for (std::int32_t Candidate = 0; Candidate < LevelCount; ++Candidate) {
      const long double Distance = std::fabs(Level - Reference[Candidate]);
      if (Distance < BestDistance) {
        BestDistance = Distance;
        Map[Level] = static_cast<std::uint8_t>(Candidate);
      }
    }
  }
  return Map;
}

void ApplyLevelMap(TIEBitmap& Bitmap, std::int32_t Channel, bool Wide, const TLevelMap& Map) {
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  TIERowAccessScope Access(Bitmap, ieraRead | ieraWrite);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    if (Row == nullptr) continue;
    for (std::int32_t X = 0; X < Width; ++X) {
      std::uint8_t* Sample = Row + SampleOffset(Wide, X, Channel);
      StoreLevel(Sample, Wide, Map[SampleLevel(Sample, Wide)]);
    }
  }
}

std::int64_t PixelCount(TIEBitmap& Bitmap) { return static_cast<std::int64_t>(Bitmap.GetWidth()) * Bitmap.GetHeight(); }

}  // namespace

void HistogramMatchChannel(TIEBitmap& Target, std::int32_t Channel, const TIEChannelHistogram& ReferenceHistogram,
                           std::int64_t ReferencePixelCount) {
  const TIEBitmapPixelFormat Format = Target.GetPixelFormat();
  if (Format != ie24RGB && Format != ieRGB48) return;
  if (Channel < 0 || Channel >= RGBChannels || ReferencePixelCount < 1 || PixelCount(Target) < 1) return;
  const bool Wide = Format == ieRGB48;
  const TLevelMap Equalised = EqualisationMap(ChannelHistogram(Target, Channel, Wide), PixelCount(Target));
  const TLevelMap Nearest = NearestReferenceMap(ReferenceHistogram, ReferencePixelCount);
  // Equalising and then mapping every sample is one lookup through both maps.
  TLevelMap Combined{};
  for (std::int32_t Level = 0; Level < LevelCount; ++Level) Combined[Level] = Nearest[Equalised[Level]];
  ApplyLevelMap(Target, Channel, Wide, Combined);
}

void MatchHistograms(TIEBitmap& Reference, TIEBitmap& Target) {
  if (Reference.GetPixelFormat() != ie24RGB || PixelCount(Reference) < 1 || PixelCount(Target) < 1) return;
  const std::int64_t ReferencePixelCount = PixelCount(Reference);
  // All three histograms are taken first, so that Target may be Reference itself.
  std::array<TIEChannelHistogram, RGBChannels> ReferenceHistograms;
  for (std::int32_t Channel = 0; Channel < RGBChannels; ++Channel) {
    ReferenceHistograms[Channel] = ChannelHistogram(Reference, Channel, false);
  }
  for (std::int32_t Channel = 0; Channel < RGBChannels; ++Channel) {
    HistogramMatchChannel(Target, Channel, ReferenceHistograms[Channel], ReferencePixelCount);
  }
}
