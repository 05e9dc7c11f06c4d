// A colour system for the builds that have none, installed in its place: CMYK
// and RGB profiles (told apart by the colour space in their header) and
// transforms between them that bend as a real one's do, a gamma of 2.2
// between the inks and RGB and black taken from the largest channel, so that
// the CMYK grids fill, mark bent cells and keep exact colours there too.
// Every handle is allocated, so that the sanitizers see one used after it was
// closed or never closed.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "iecolorconvert.h"
#include "iecolorsystemhook_posix.h"

namespace bendingcolour {

struct TProfile {
  bool CMYK;
};

struct TTransform {
  bool FromCMYK;
};

// The colour system's colour types of RGB and CMYK colours.
constexpr std::uint32_t RGBType = 2;
constexpr std::uint32_t CMYKType = 7;

inline std::atomic<int> OpenHandles{0};

inline void* Counted(void* Handle) {
  ++OpenHandles;
  return Handle;
}

inline void* OpenMemoryProfile(const std::uint8_t* Data, std::uint32_t Size) {
  constexpr std::uint32_t SpaceOffset = 16;
  if (Size < SpaceOffset + 4) return nullptr;
  const bool CMYK = std::memcmp(Data + SpaceOffset, "CMYK", 4) == 0;
  if (!CMYK && std::memcmp(Data + SpaceOffset, "RGB ", 4) != 0) return nullptr;
  return Counted(new TProfile{CMYK});
}

inline void* OpenSystemProfile(const char* FileName) {
  return std::strcmp(FileName, "sRGB Color Space Profile.icm") == 0 ? Counted(new TProfile{false}) : nullptr;
}

inline void CloseProfile(void* Profile) {
  delete static_cast<TProfile*>(Profile);
  --OpenHandles;
}

inline void* CreateTransform(void* Source, void* Target) {
  const bool FromCMYK = static_cast<const TProfile*>(Source)->CMYK;
  return FromCMYK == static_cast<const TProfile*>(Target)->CMYK ? nullptr : Counted(new TTransform{FromCMYK});
}

inline void DeleteTransform(void* Transform) {
  delete static_cast<TTransform*>(Transform);
  --OpenHandles;
}

// Every word's fraction of 65535 raised to Exponent: the grids sample
// hundreds of thousands of colours each time they fill.
inline std::vector<long double> PowerTable(long double Exponent) {
  std::vector<long double> Powers(65536);
  for (std::size_t W = 0; W < Powers.size(); ++W) Powers[W] = std::pow(W / 65535.0L, Exponent);
  return Powers;
}

inline long double GammaDecoded(std::uint16_t Word) {
  static const std::vector<long double> Table = PowerTable(2.2L);
  return Table[Word];
}

inline long double GammaEncoded(std::uint16_t Word) {
  static const std::vector<long double> Table = PowerTable(1 / 2.2L);
  return Table[Word];
}

inline std::uint16_t Word(long double Value) {
  return static_cast<std::uint16_t>(std::lround(std::clamp(Value, 0.0L, 1.0L) * 65535));
}

// Amounts of ink (C, M, Y, K) to R, G, B: the light that the inks leave, in a
// gamma of 2.2.
inline TIEColorWords InksToRGB(const TIEColorWords& Inks) {
  TIEColorWords RGB{};
  const std::uint32_t Paper = 65535u - Inks.Channel[3];
  for (int C = 0; C < 3; ++C) {
    const std::uint32_t Light = ((65535u - Inks.Channel[C]) * Paper + 32767) / 65535;
    RGB.Channel[C] = Word(GammaEncoded(static_cast<std::uint16_t>(Light)));
  }
  return RGB;
}

// The inverse: black makes up for the lightest channel.
inline TIEColorWords RGBToInks(const TIEColorWords& RGB) {
  long double Linear[3];
  for (int C = 0; C < 3; ++C) Linear[C] = GammaDecoded(RGB.Channel[C]);
  const long double Paper = std::max({Linear[0], Linear[1], Linear[2]});
  TIEColorWords Inks{};
  for (int C = 0; C < 3; ++C) Inks.Channel[C] = Paper > 0 ? Word(1 - Linear[C] / Paper) : 0;
  Inks.Channel[3] = Word(1 - Paper);
  return Inks;
}

inline bool TranslateColorWords(void* Transform, const TIEColorWords* Input, std::uint32_t Count,
                                std::uint32_t InputType, TIEColorWords* Output, std::uint32_t OutputType) {
  const bool FromCMYK = static_cast<const TTransform*>(Transform)->FromCMYK;
  if (InputType != (FromCMYK ? CMYKType : RGBType) || OutputType != (FromCMYK ? RGBType : CMYKType)) return false;
  for (std::uint32_t I = 0; I < Count; ++I) Output[I] = FromCMYK ? InksToRGB(Input[I]) : RGBToInks(Input[I]);
  return true;
}

inline constexpr TIEColorSystemHook Hook{OpenMemoryProfile, OpenSystemProfile, CloseProfile,
                                         CreateTransform,   DeleteTransform,   TranslateColorWords};

// Installs the stand-in while it lives, with CMYK colour management on. The
// CMYK profiles are freed on both sides, so that they open through it and
// none that it opened outlives it.
class TInstalled {
 public:
  TInstalled() : FSavedManagement(IECMYKColorManagement) {
    FreeCMYKProfiles();
    InstallColorSystemHook(&Hook);
    IECMYKColorManagement = true;
  }
  ~TInstalled() {
    FreeCMYKProfiles();
    InstallColorSystemHook(nullptr);
    IECMYKColorManagement = FSavedManagement;
  }
  TInstalled(const TInstalled&) = delete;
  TInstalled& operator=(const TInstalled&) = delete;

 private:
  bool FSavedManagement;
};

}  // namespace bendingcolour
