#include "iecolorconvert.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "iecmykprofiledata.h"
#include "iecolorgrid.h"
#include "iecolorgridslot.h"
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

// The two profiles' transform one way, sampled once: every pixel is
// interpolated in it, as a call into the colour system a pixel is slow. Each
// way is filled on its first pixel (a CMYK photo that is only viewed never
// needs the other), under the profiles' lock, and published in its slot. A
// conversion reads the grid through the slot for its whole run, so a grid
// outlives the profiles closed meanwhile until the last such conversion ends.
struct TCMYKGrid {
  std::atomic<TCMYKProfilesState> State{TCMYKProfilesState::Untried};
  TIEColorGridSlot Slot;
};
TCMYKGrid CMYKToRGBGrid;
TCMYKGrid RGBToCMYKGrid;

// Pixels a row hands the grids at a time: its buffers stay on the stack.
constexpr std::int32_t GridChunk = 2048;

// The nodes of the two grids along each channel: bytes from 0 in steps
// that may widen, ending at 255. Steps of CoarseStep above Dense and of
// DenseStep below it.
std::vector<std::uint8_t> GridNodes(int DenseStep, int Dense, int CoarseStep) {
  std::vector<std::uint8_t> Nodes{0};
  for (int Byte = 0; Byte < 255;) {
    Byte = std::min(255, Byte + (Byte < Dense ? std::min(DenseStep, Dense - Byte) : CoarseStep));
    Nodes.push_back(static_cast<std::uint8_t>(Byte));
  }
  return Nodes;
}

// The colour system's transform from one profile to the other, on colours of words.
TIEColorGridSampler Through(TIEICC& From, TIEICC& To, TIERowColorFormat FromFormat, TIERowColorFormat ToFormat) {
  return [&From, &To, FromFormat, ToFormat](const TIEColorWords* In, TIEColorWords* Out, std::int32_t Count) {
    return From.TransformWords(To, FromFormat, ToFormat, IEICCIntentPerceptual, IEICCTransformFlags, In, Out, Count);
  };
}

// With the lock held, the profiles open. Where their colours change fastest
// (many inks; dark colours) the nodes lie closer. Nil when the colour system fails.
std::unique_ptr<const TIEColorGrid> FillGrid(const TCMYKGrid& Grid) {
  TIEICC& CMYK = *CMYKProfiles.CMYK;
  TIEICC& SRGB = *CMYKProfiles.SRGB;
  auto Filled = std::make_unique<TIEColorGrid>();
  const bool Sampled = &Grid == &CMYKToRGBGrid
                           ? Filled->Fill(4, 3, GridNodes(16, 128, 8), Through(CMYK, SRGB, ierfCMYKInverted, ierfBGR))
                           : Filled->Fill(3, 4, GridNodes(2, 64, 5), Through(SRGB, CMYK, ierfBGR, ierfCMYKInverted));
  return Sampled ? std::move(Filled) : nullptr;
}

// With the lock held.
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
  // Without both transforms a pixel could not be converted: the plain formulas serve then.
  TIEColorWords Black{}, Converted{};
  return Through(*CMYKProfiles.CMYK, *CMYKProfiles.SRGB, ierfCMYKInverted, ierfBGR)(&Black, &Converted, 1) &&
         Through(*CMYKProfiles.SRGB, *CMYKProfiles.CMYK, ierfBGR, ierfCMYKInverted)(&Black, &Converted, 1);
}

// With the lock held: opens the profiles unless they were tried since they
// were last freed; true when both convert.
bool ProfilesReadyLocked() {
  if (CMYKProfiles.State.load(std::memory_order_relaxed) == TCMYKProfilesState::Untried) {
    CMYKProfiles.State.store(OpenCMYKProfiles() ? TCMYKProfilesState::Ready : TCMYKProfilesState::Unavailable,
                             std::memory_order_release);
  }
  return CMYKProfiles.State.load(std::memory_order_relaxed) == TCMYKProfilesState::Ready;
}

// Fills the grid of one way, unless it was tried since the profiles were
// last freed; true when the CMYK profiles convert through it, false when the
// plain formulas convert. Profiles freed meanwhile open again, as on first
// use, so that a photo's rows do not change from one to the other halfway.
bool EnsureGrid(TCMYKGrid& Grid) {
  if (!IECMYKColorManagement || !InitCMYKProfiles()) return false;
  const TCMYKProfilesState State = Grid.State.load(std::memory_order_acquire);
  if (State != TCMYKProfilesState::Untried) return State == TCMYKProfilesState::Ready;
  const std::lock_guard<std::mutex> Guard(CMYKProfiles.Lock);
  if (!ProfilesReadyLocked()) return false;
  if (Grid.State.load(std::memory_order_relaxed) == TCMYKProfilesState::Untried) {
    std::unique_ptr<const TIEColorGrid> Filled = FillGrid(Grid);
    const bool Ready = Filled != nullptr;
    // Published before it is said to be ready, so that a reader never finds the slot empty then.
    Grid.Slot.Publish(std::move(Filled));
    Grid.State.store(Ready ? TCMYKProfilesState::Ready : TCMYKProfilesState::Unavailable, std::memory_order_release);
  }
  return Grid.State.load(std::memory_order_relaxed) == TCMYKProfilesState::Ready;
}

// The grid of one way, held for a whole conversion; nil when the plain
// formulas convert.
class THeldGrid {
 public:
  explicit THeldGrid(TCMYKGrid& Grid) {
    // A grid freed between filling and reading is filled again.
    while (EnsureGrid(Grid)) {
      FReader.emplace(Grid.Slot);
      if (FReader->Grid() != nullptr) return;
      FReader.reset();
    }
  }
  const TIEColorGrid* Grid() const { return FReader ? FReader->Grid() : nullptr; }

 private:
  std::optional<TIEColorGridSlot::TReader> FReader;
};

// The colour system's own colours for the grid's pixels that interpolation
// cannot follow. Callers may be on several threads and the profiles may be
// freed meanwhile: the lock guards the call; none is made when the profiles
// are gone.
TIEColorGridSampler ExactThrough(TCMYKGrid& Grid) {
  return [&Grid](const TIEColorWords* In, TIEColorWords* Out, std::int32_t Count) {
    const std::lock_guard<std::mutex> Guard(CMYKProfiles.Lock);
    if (CMYKProfiles.State.load(std::memory_order_relaxed) != TCMYKProfilesState::Ready) return false;
    return &Grid == &CMYKToRGBGrid
               ? Through(*CMYKProfiles.CMYK, *CMYKProfiles.SRGB, ierfCMYKInverted, ierfBGR)(In, Out, Count)
               : Through(*CMYKProfiles.SRGB, *CMYKProfiles.CMYK, ierfBGR, ierfCMYKInverted)(In, Out, Count);
  };
}

// With the lock held.
void CloseCMYKProfiles() {
  CMYKProfiles.State.store(TCMYKProfilesState::Untried, std::memory_order_release);
  CMYKProfiles.CMYK.reset();
  CMYKProfiles.SRGB.reset();
  for (TCMYKGrid* Grid : {&CMYKToRGBGrid, &RGBToCMYKGrid}) {
    Grid->State.store(TCMYKProfilesState::Untried, std::memory_order_release);
    Grid->Slot.Publish(nullptr);
  }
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
template <typename TByte, typename TConvert>
void ForEachPixel(TByte* Src, std::int32_t SrcStride, std::uint8_t* Dst, std::int32_t DstStride, std::int32_t Count,
                  TConvert Convert) {
  for (std::int32_t I = 0; I < Count; ++I) {
    Convert(Src, Dst);
    Src += SrcStride;
    Dst += DstStride;
  }
}

void ConvertFromBGR(std::uint8_t* Src, std::uint8_t* Dst, TIERowColorFormat DstFormat, std::int32_t Count) {
  switch (DstFormat) {
    case ierfBGR: std::memmove(Dst, Src, static_cast<std::size_t>(Count) * 3); break;
    case ierfCMYKInverted: BGRToCMYKRow(Src, Dst, Count); break;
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
    case ierfCMYKInverted: CMYKToBGRRow(Src, 4, Dst, Count); break;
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
// valid embedded one) that converts rows into the default profile; nil when
// that does not apply.
TIEICC* ImageRowProfile(TIEICCProfiles* Profiles) {
  if (!IEInputColorManagement || Profiles == nullptr) return nullptr;
  TIEICC* Candidate = Profiles->InputICC();
  if (Profiles->OutputICC() != nullptr && (Candidate == nullptr || !Candidate->IsValid())) {
    Candidate = Profiles->OutputICC();
  }
  if (Candidate == nullptr || !Candidate->IsValid() || Candidate->Applied()) return nullptr;
  return Profiles->GetDefaultICC().IsValid() ? Candidate : nullptr;
}

// False when the image's profile does not apply.
bool ConvertThroughImageProfile(void* Src, TIERowColorFormat SrcFormat, void* Dst, TIERowColorFormat DstFormat,
                                std::int32_t Count, TIEICCProfiles* Profiles) {
  TIEICC* const Profile = ImageRowProfile(Profiles);
  return Profile != nullptr && Profile->Transform(Profiles->GetDefaultICC(), SrcFormat, DstFormat,
                                                  IEICCIntentPerceptual, IEICCTransformFlags, Src, Dst, Count);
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

bool ColorRowsConvertOnThreads(TIEICCProfiles* Profiles) {
  return IEConvertColorRowHook == ConvertColorRow && ImageRowProfile(Profiles) == nullptr;
}

TIEColorBGR CMYKToRGB(TIEColorCMYK CMYK) {
  TIEColorBGR Color;
  CMYKToBGRRow(reinterpret_cast<const std::uint8_t*>(&CMYK), 4, reinterpret_cast<std::uint8_t*>(&Color), 1);
  return Color;
}

TIEColorCMYK RGBToCMYK(TIEColorBGR Color) {
  TIEColorCMYK CMYK;
  BGRToCMYKRow(reinterpret_cast<const std::uint8_t*>(&Color), reinterpret_cast<std::uint8_t*>(&CMYK), 1);
  return CMYK;
}

void CMYKToBGRRow(const std::uint8_t* Src, std::int32_t SrcStride, std::uint8_t* Dst, std::int32_t Count) {
  const THeldGrid Held(CMYKToRGBGrid);
  if (const TIEColorGrid* Grid = Held.Grid()) {
    std::array<std::uint8_t, GridChunk * 4> Inks;
    std::array<std::uint8_t, GridChunk * 3> RGB;
    for (std::int32_t Done = 0; Done < Count;) {
      const std::int32_t Chunk = std::min(GridChunk, Count - Done);
      // The grid's channels are amounts of ink.
      for (std::int32_t I = 0; I < Chunk; ++I, Src += SrcStride) {
        for (int C = 0; C < 4; ++C)
          Inks[static_cast<std::size_t>(I) * 4 + static_cast<std::size_t>(C)] = static_cast<std::uint8_t>(~Src[C]);
      }
      Grid->LookupRow(Inks.data(), RGB.data(), Chunk, ExactThrough(CMYKToRGBGrid));
      for (std::int32_t I = 0; I < Chunk; ++I, Dst += 3) {
        const std::uint8_t* Colour = &RGB[static_cast<std::size_t>(I) * 3];
        WriteBGR(Dst, MakeColorBGR(Colour[0], Colour[1], Colour[2]));
      }
      Done += Chunk;
    }
  } else {
    ForEachPixel(Src, SrcStride, Dst, 3, Count, [](const std::uint8_t* S, std::uint8_t* D) {
      WriteBGR(D, PlainCMYKToRGB(TIEColorCMYK{S[0], S[1], S[2], S[3]}));
    });
  }
}

void BGRToCMYKRow(const std::uint8_t* Src, std::uint8_t* Dst, std::int32_t Count) {
  const THeldGrid Held(RGBToCMYKGrid);
  if (const TIEColorGrid* Grid = Held.Grid()) {
    std::array<std::uint8_t, GridChunk * 3> RGB;
    for (std::int32_t Done = 0; Done < Count;) {
      const std::int32_t Chunk = std::min(GridChunk, Count - Done);
      for (std::int32_t I = 0; I < Chunk; ++I, Src += 3) {
        RGB[static_cast<std::size_t>(I) * 3] = Src[2];
        RGB[static_cast<std::size_t>(I) * 3 + 1] = Src[1];
        RGB[static_cast<std::size_t>(I) * 3 + 2] = Src[0];
      }
      Grid->LookupRow(RGB.data(), Dst, Chunk, ExactThrough(RGBToCMYKGrid));
      // The grid gives amounts of ink; a pixel stores 255 - ink.
      for (std::int32_t I = 0; I < Chunk * 4; ++I, ++Dst) *Dst = static_cast<std::uint8_t>(~*Dst);
      Done += Chunk;
    }
  } else {
    ForEachPixel(Src, 3, Dst, 4, Count, [](const std::uint8_t* S, std::uint8_t* D) {
      const TIEColorCMYK CMYK = PlainRGBToCMYK(ReadBGR(S));
      std::memcpy(D, &CMYK, sizeof CMYK);
    });
  }
}

bool InitCMYKProfiles() {
  const TCMYKProfilesState State = CMYKProfiles.State.load(std::memory_order_acquire);
  if (State != TCMYKProfilesState::Untried) return State == TCMYKProfilesState::Ready;
  const std::lock_guard<std::mutex> Guard(CMYKProfiles.Lock);
  return ProfilesReadyLocked();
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
