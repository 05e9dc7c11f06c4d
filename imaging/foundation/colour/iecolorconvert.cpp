#include "iecolorconvert.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "iecmykprofiledata.h"
#include "ieicc.h"
#include "iezlib.h"

TIEConvertColorRowProc IEConvertColorRowHook = ConvertColorRow;
bool IECMYKColorManagement = false;
bool IEInputColorManagement = false;

namespace {

// The inflated size of the usual CMYK output profile: the first guess of the
// inflated buffer.
constexpr std::int32_t CMYKProfileSizeEstimate = 118188;

enum class TCMYKProfilesState : std::uint8_t { Untried, Ready, Unavailable };

// The CMYK output profile and the system sRGB profile of the single-pixel
// conversions, opened once. Codec threads may ask at the same time: the lock
// guards opening and freeing, the state publishes the outcome.
struct TCMYKProfiles {
  std::mutex Lock;
  std::atomic<TCMYKProfilesState> State{TCMYKProfilesState::Untried};
  // The deflated profile that stands in for the built-in one; empty when none does.
  std::vector<std::uint8_t> Replacement;
  std::unique_ptr<TIEICC> CMYK;
  std::unique_ptr<TIEICC> SRGB;
};
TCMYKProfiles CMYKProfiles;

bool TransformCMYKToBGR(const TIEColorCMYK& CMYK, TIEColorBGR& Color) {
  return CMYKProfiles.CMYK->Transform(*CMYKProfiles.SRGB, ierfCMYKInverted, ierfBGR, IEICCIntentPerceptual,
                                      IEICCTransformFlags, &CMYK, &Color, 1);
}

bool TransformBGRToCMYK(const TIEColorBGR& Color, TIEColorCMYK& CMYK) {
  return CMYKProfiles.SRGB->Transform(*CMYKProfiles.CMYK, ierfBGR, ierfCMYKInverted, IEICCIntentPerceptual,
                                      IEICCTransformFlags, &Color, &CMYK, 1);
}

// With the lock held. Making the two transforms once here lets every later
// pixel reuse them.
bool OpenCMYKProfiles() {
  const std::span<const std::uint8_t> Deflated = CMYKProfiles.Replacement.empty()
                                                     ? IEBuiltinCMYKProfile()
                                                     : std::span<const std::uint8_t>(CMYKProfiles.Replacement);
  std::vector<std::uint8_t> Profile;
  try {
    Profile = ZDecompressBuffer(Deflated.data(), static_cast<std::int32_t>(Deflated.size()), CMYKProfileSizeEstimate);
  } catch (const EZLibError&) {
    return false;
  }
  CMYKProfiles.CMYK = std::make_unique<TIEICC>();
  CMYKProfiles.CMYK->LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
  if (!CMYKProfiles.CMYK->IsValid()) return false;
  CMYKProfiles.SRGB = std::make_unique<TIEICC>();
  CMYKProfiles.SRGB->LoadSystemSRGB();
  TIEColorBGR Color{};
  TIEColorCMYK CMYK{};
  // Without both transforms a pixel could not be converted: the plain formulas serve then.
  return TransformCMYKToBGR(TIEColorCMYK{0, 0, 0, 0}, Color) && TransformBGRToCMYK(TIEColorBGR{0, 0, 0}, CMYK);
}

// With the lock held.
void CloseCMYKProfiles() {
  CMYKProfiles.State.store(TCMYKProfilesState::Untried, std::memory_order_release);
  CMYKProfiles.CMYK.reset();
  CMYKProfiles.SRGB.reset();
}

TIEColorBGR PlainCMYKToRGB(TIEColorCMYK CMYK) {
  return MakeColorBGR(static_cast<std::uint8_t>(CMYK.c * CMYK.k / 255),
                      static_cast<std::uint8_t>(CMYK.m * CMYK.k / 255),
                      static_cast<std::uint8_t>(CMYK.y * CMYK.k / 255));
}

TIEColorCMYK PlainRGBToCMYK(TIEColorBGR Color) {
  std::int32_t K = MaxOf(Color.r, MaxOf(Color.g, Color.b));
  if (K == 0) K = 1;
  return TIEColorCMYK{static_cast<std::uint8_t>(Color.r * 255 / K), static_cast<std::uint8_t>(Color.g * 255 / K),
                      static_cast<std::uint8_t>(Color.b * 255 / K), static_cast<std::uint8_t>(K)};
}

TIEColorBGR ReadBGR(const std::uint8_t* P) { return TIEColorBGR{P[0], P[1], P[2]}; }

void WriteBGR(std::uint8_t* P, TIEColorBGR Color) {
  P[0] = Color.b;
  P[1] = Color.g;
  P[2] = Color.r;
}

// Runs Convert(source pixel, destination pixel) over Count pixels. Each
// source pixel is read before its destination is written.
template <typename TConvert>
void ForEachPixel(std::uint8_t* Src, std::int32_t SrcStride, std::uint8_t* Dst, std::int32_t DstStride,
                  std::int32_t Count, TConvert Convert) {
  for (std::int32_t I = 0; I < Count; ++I) {
    Convert(Src, Dst);
    Src += SrcStride;
    Dst += DstStride;
  }
}

void ConvertFromBGR(std::uint8_t* Src, std::uint8_t* Dst, TIERowColorFormat DstFormat, std::int32_t Count) {
  switch (DstFormat) {
    case ierfBGR: std::memmove(Dst, Src, static_cast<std::size_t>(Count) * 3); break;
    case ierfCMYKInverted:
      ForEachPixel(Src, 3, Dst, 4, Count, [](const std::uint8_t* S, std::uint8_t* D) {
        const TIEColorCMYK CMYK = RGBToCMYK(ReadBGR(S));
        std::memcpy(D, &CMYK, sizeof CMYK);
      });
      break;
    case ierfCIELab:
      ForEachPixel(Src, 3, Dst, 3, Count, [](const std::uint8_t* S, std::uint8_t* D) {
        const TIELabColor Lab = RGBToCIELab(ReadBGR(S));
        std::memcpy(D, &Lab, sizeof Lab);
      });
      break;
    case ierfGray:
      ForEachPixel(Src, 3, Dst, 1, Count, [](const std::uint8_t* S, std::uint8_t* D) {
        *D = static_cast<std::uint8_t>(ColorBGRToGray(ReadBGR(S)));
      });
      break;
    default: break;
  }
}

// Every source format but BGR converts to BGR only.
void ConvertToBGR(std::uint8_t* Src, TIERowColorFormat SrcFormat, std::uint8_t* Dst, std::int32_t Count) {
  switch (SrcFormat) {
    case ierfRGB:
      ForEachPixel(Src, 3, Dst, 3, Count,
                   [](const std::uint8_t* S, std::uint8_t* D) { WriteBGR(D, MakeColorBGR(S[0], S[1], S[2])); });
      break;
    case ierfCMYKInverted:
      ForEachPixel(Src, 4, Dst, 3, Count, [](const std::uint8_t* S, std::uint8_t* D) {
        WriteBGR(D, CMYKToRGB(TIEColorCMYK{S[0], S[1], S[2], S[3]}));
      });
      break;
    case ierfCMYKPlainStride6:
      ForEachPixel(Src, 6, Dst, 3, Count, [](std::uint8_t* S, std::uint8_t* D) {
        for (int I = 0; I < 4; ++I) S[I] = static_cast<std::uint8_t>(255 - S[I]);
        WriteBGR(D, CMYKToRGB(TIEColorCMYK{S[0], S[1], S[2], S[3]}));
      });
      break;
    case ierfCIELab:
      ForEachPixel(Src, 3, Dst, 3, Count, [](const std::uint8_t* S, std::uint8_t* D) {
        WriteBGR(D, CIELabToRGB(TIELabColor{S[0], static_cast<std::int8_t>(S[1]), static_cast<std::int8_t>(S[2])}));
      });
      break;
    case ierfRGB48:
      ForEachPixel(Src, 6, Dst, 3, Count,
                   [](const std::uint8_t* S, std::uint8_t* D) { WriteBGR(D, MakeColorBGR(S[1], S[3], S[5])); });
      break;
    case ierfRGB48BigEndian:
      ForEachPixel(Src, 6, Dst, 3, Count,
                   [](const std::uint8_t* S, std::uint8_t* D) { WriteBGR(D, MakeColorBGR(S[0], S[2], S[4])); });
      break;
    case ierfYCbCr:
      ForEachPixel(Src, 3, Dst, 3, Count, [](const std::uint8_t* S, std::uint8_t* D) {
        TIEColorBGR Color{};
        YCbCrToRGB(Color, S[0], S[1], S[2]);
        WriteBGR(D, Color);
      });
      break;
    default: break;
  }
}

// The embedded profile of the image (or its output profile when it has no
// valid embedded one) converts the row into the default profile; false when
// that does not apply.
bool ConvertThroughImageProfile(void* Src, TIERowColorFormat SrcFormat, void* Dst, TIERowColorFormat DstFormat,
                                std::int32_t Count, TIEICCProfiles* Profiles) {
  if (!IEInputColorManagement || Profiles == nullptr) return false;
  TIEICC* Candidate = Profiles->InputICC();
  if (Profiles->OutputICC() != nullptr && (Candidate == nullptr || !Candidate->IsValid())) {
    Candidate = Profiles->OutputICC();
  }
  if (Candidate == nullptr || !Candidate->IsValid() || Candidate->Applied()) return false;
  TIEICC& Default = Profiles->GetDefaultICC();
  if (!Default.IsValid()) return false;
  return Candidate->Transform(Default, SrcFormat, DstFormat, IEICCIntentPerceptual, IEICCTransformFlags, Src, Dst,
                              Count);
}

}  // namespace

void ConvertColorRow(void* Src, TIERowColorFormat SrcFormat, void* Dst, TIERowColorFormat DstFormat, std::int32_t Count,
                     TIEICCProfiles* Profiles) {
  if (Src == nullptr || Dst == nullptr || Count <= 0) return;
  if (ConvertThroughImageProfile(Src, SrcFormat, Dst, DstFormat, Count, Profiles)) return;
  auto* Source = static_cast<std::uint8_t*>(Src);
  auto* Dest = static_cast<std::uint8_t*>(Dst);
  if (SrcFormat == ierfBGR) {
    ConvertFromBGR(Source, Dest, DstFormat, Count);
  } else if (DstFormat == ierfBGR) {
    ConvertToBGR(Source, SrcFormat, Dest, Count);
  }
}

TIEColorBGR CMYKToRGB(TIEColorCMYK CMYK) {
  TIEColorBGR Color{};
  if (IECMYKColorManagement && InitCMYKProfiles() && TransformCMYKToBGR(CMYK, Color)) return Color;
  return PlainCMYKToRGB(CMYK);
}

TIEColorCMYK RGBToCMYK(TIEColorBGR Color) {
  TIEColorCMYK CMYK{};
  if (IECMYKColorManagement && InitCMYKProfiles() && TransformBGRToCMYK(Color, CMYK)) return CMYK;
  return PlainRGBToCMYK(Color);
}

bool InitCMYKProfiles() {
  const TCMYKProfilesState State = CMYKProfiles.State.load(std::memory_order_acquire);
  if (State != TCMYKProfilesState::Untried) return State == TCMYKProfilesState::Ready;
  const std::lock_guard<std::mutex> Guard(CMYKProfiles.Lock);
  if (CMYKProfiles.State.load(std::memory_order_relaxed) == TCMYKProfilesState::Untried) {
    CMYKProfiles.State.store(OpenCMYKProfiles() ? TCMYKProfilesState::Ready : TCMYKProfilesState::Unavailable,
                             std::memory_order_release);
  }
  return CMYKProfiles.State.load(std::memory_order_relaxed) == TCMYKProfilesState::Ready;
}

void FreeCMYKProfiles() {
  const std::lock_guard<std::mutex> Guard(CMYKProfiles.Lock);
  CloseCMYKProfiles();
}

void SetCMYKProfileData(const void* Deflated, std::int32_t Size) {
  const std::lock_guard<std::mutex> Guard(CMYKProfiles.Lock);
  CloseCMYKProfiles();
  const auto* Bytes = static_cast<const std::uint8_t*>(Deflated);
  if (Bytes == nullptr || Size <= 0) {
    CMYKProfiles.Replacement.clear();
  } else {
    CMYKProfiles.Replacement.assign(Bytes, Bytes + Size);
  }
}
