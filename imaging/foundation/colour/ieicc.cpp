#include "ieicc.h"

#include <algorithm>
#include <array>
#include <optional>

#include "iebytereader.h"
#include "iepixelhelpers.h"
#include "stream.h"

namespace {

// The colour system's colour types (COLORTYPE) of the row formats.
constexpr std::uint32_t ColorTypeGray = 1;
constexpr std::uint32_t ColorTypeRGB = 2;
constexpr std::uint32_t ColorTypeLab = 5;
constexpr std::uint32_t ColorType3Channel = 6;
constexpr std::uint32_t ColorTypeCMYK = 7;

// Indexed by TIERowColorFormat, as RowPixelStride is: both tables must keep the order of the
// enumerators.
constexpr std::array<std::uint32_t, IERowColorFormatCount> RowColorType = {
    ColorTypeRGB,  ColorTypeRGB, ColorTypeCMYK, ColorTypeCMYK,    ColorTypeLab,
    ColorTypeGray, ColorTypeRGB, ColorTypeRGB,  ColorType3Channel};

constexpr std::uint32_t ICCHeaderSize = 128;
// The header and the tag count that follows it.
constexpr std::uint32_t ICCMinimumSize = ICCHeaderSize + 4;
constexpr std::uint32_t ICCTagEntrySize = 12;
constexpr std::uint32_t ICCSignatureOffset = 36;
// Longer texts, or texts of larger tags, are not taken.
constexpr std::uint32_t ICCTextLimit = 1000;
constexpr std::int32_t ICCTagCountLimit = 1000;

// The profile's bytes, big-endian as all its numbers are.
TIEByteReader ProfileReader(const std::vector<std::uint8_t>& Raw) {
  return TIEByteReader(Raw.data(), Raw.size(), false);
}

// What a colour system could open at all: the declared size inside the bytes,
// the profile signature, and a tag table that ends inside the profile.
bool HasPlausibleHeader(const std::vector<std::uint8_t>& Raw) {
  TIEByteReader Profile = ProfileReader(Raw);
  const std::uint32_t DeclaredSize = Profile.ReadUInt32();
  Profile.Seek(ICCSignatureOffset);
  const bool Signed = Profile.ReadMatches("acsp");
  Profile.Seek(ICCHeaderSize);
  const std::uint32_t TagCount = Profile.ReadUInt32();
  // The lower bound on the declared size must be tested before the subtraction below, which would
  // wrap for less than 132 bytes. Bytes after the declared size are accepted. A declared size of
  // 156 leaves room for (156 - 132) / 12 = 2 tags.
  if (Profile.Failed() || DeclaredSize < ICCMinimumSize || DeclaredSize > Raw.size()) return false;
  return Signed && TagCount <= (DeclaredSize - ICCMinimumSize) / ICCTagEntrySize;
}

// The zero-terminated text at Start when it ends inside the profile and is
// shorter than the limit.
std::optional<std::string> ReadProfileText(const TIEByteReader& Profile, std::uint64_t Start) {
  if (Start >= static_cast<std::uint64_t>(Profile.Size())) return std::nullopt;
  const auto At = static_cast<std::int64_t>(Start);
  return Profile.Window(At, Profile.Size() - At).ReadCString(ICCTextLimit);
}

// Spreads a byte over the full word range: 255 becomes 65535 and 200 becomes 51400 (0xC8C8), whose
// high byte is 200 again.
constexpr std::uint16_t Widen(std::uint8_t Value) { return static_cast<std::uint16_t>(Value * 257); }

// The colour system's colour of one source pixel, as four 16-bit channels.
void WidenPixel(const std::uint8_t* P, TIERowColorFormat Format, std::uint16_t (&W)[4]) {
  W[0] = W[1] = W[2] = W[3] = 0;
  switch (Format) {
    case ierfRGB:
    case ierfCIELab:
    case ierfYCbCr:
      for (int I = 0; I < 3; ++I) W[I] = Widen(P[I]);
      break;
    case ierfBGR:
      for (int I = 0; I < 3; ++I) W[I] = Widen(P[2 - I]);
      break;
    case ierfCMYKInverted:
      // Stored bytes count down from full ink, while the colour system takes amounts of ink: a
      // stored 255 gives 0, a stored 0 gives 65535.
      for (int I = 0; I < 4; ++I) W[I] = static_cast<std::uint16_t>(65535 - Widen(P[I]));
      break;
    case ierfCMYKPlainStride6:
      for (int I = 0; I < 4; ++I) W[I] = Widen(P[I]);
      break;
    case ierfGray: W[0] = Widen(P[0]); break;
    case ierfRGB48:
      for (int I = 0; I < 3; ++I) W[I] = GetLE16(P + 2 * I);
      break;
    case ierfRGB48BigEndian:
      for (int I = 0; I < 3; ++I) W[I] = GetBE16(P + 2 * I);
      break;
  }
}

// Bytes of one pixel in a row of each format.
constexpr std::array<std::int32_t, IERowColorFormatCount> RowPixelStride = {3, 3, 4, 6, 3, 1, 6, 6, 3};

}  // namespace

TIEICC::~TIEICC() { Clear(); }

void TIEICC::LoadFromBuffer(const void* Data, std::int32_t Size) {
  // Copied before clearing: Data may be this profile's own bytes.
  std::vector<std::uint8_t> Copy;
  if (Data != nullptr && Size > 0) {
    const auto* Bytes = static_cast<const std::uint8_t*>(Data);
    Copy.assign(Bytes, Bytes + Size);
  }
  // Also drops the old profile when there is nothing to load, so null data or a size of 0 leaves
  // the object empty.
  Clear();
  FRaw = std::move(Copy);
  if (!FRaw.empty()) OpenProfile();
}

// Copies the bytes and opens a handle of its own from them; handles and transforms are not shared
// between objects. A source opened by LoadSystemSRGB has no bytes to copy.
void TIEICC::Assign(const TIEICC& Source) {
  if (&Source == this) return;
  Clear();
  FRaw = Source.FRaw;
  OpenProfile();
}

void TIEICC::Clear() {
  CloseProfile();
  FRaw.clear();
  FRaw.shrink_to_fit();
  // Must follow CloseProfile, which sets this flag again when it frees a transform.
  FApplied = false;
  FDescription.clear();
  FNotice.clear();
}

void TIEICC::LoadSystemSRGB() {
  Clear();
  FProfile = OpenSystemProfile("sRGB Color Space Profile.icm");
}

// Unless RawOnly is set, the bytes follow their count as four bytes, lowest first: 560 is written
// as 30 02 00 00 in hex. An empty profile then writes just a count of 0.
void TIEICC::SaveToStream(TStream& Stream, bool RawOnly) const {
  if (!RawOnly) {
    const std::uint32_t Size = static_cast<std::uint32_t>(FRaw.size());
    const std::uint8_t SizeBytes[4] = {static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Size >> 8),
                                       static_cast<std::uint8_t>(Size >> 16), static_cast<std::uint8_t>(Size >> 24)};
    Stream.WriteBuffer(SizeBytes, sizeof SizeBytes);
  }
  if (!FRaw.empty()) Stream.WriteBuffer(FRaw.data(), RawLength());
}

void TIEICC::OpenProfile() {
  CloseProfile();
  if (HasPlausibleHeader(FRaw)) FProfile = OpenMemoryProfile(FRaw.data(), static_cast<std::uint32_t>(FRaw.size()));
  // The texts are read even when no handle was opened, since they need nothing but the bytes.
  ReadProfileTexts();
}

void TIEICC::CloseProfile() {
  // The transform was made from this handle, so it goes first; the fields below return to the
  // state of having no transform.
  FreeTransform();
  if (FProfile != nullptr) CloseProfileHandle(FProfile);
  FProfile = nullptr;
  FTransformSrcFormat = ierfRGB;
  FTransformDstFormat = ierfRGB;
  FTransformIntent = 0;
  FTransformFlags = 0;
  FTransformTarget = nullptr;
}

void TIEICC::FreeTransform() {
  if (FTransform != nullptr) {
    DeleteTransformHandle(FTransform);
    // Remembers, after the transform is gone, that there was one; the flag lasts until Clear.
    FApplied = true;
  }
  FTransform = nullptr;
}

void TIEICC::ReadProfileTexts() {
  FDescription.clear();
  FNotice.clear();
  TIEByteReader Profile = ProfileReader(FRaw);
  Profile.Seek(ICCHeaderSize);
  const std::int32_t TagCount = Profile.ReadInt32();
  if (Profile.Failed() || TagCount < 0 || TagCount > ICCTagCountLimit) return;
  for (std::int32_t I = 0; I < TagCount; ++I) {
    const std::string Signature = Profile.ReadString(4);
    const std::uint32_t Offset = Profile.ReadUInt32();
    const std::uint32_t Size = Profile.ReadUInt32();
    // A damaged entry ends the search but keeps the texts found before it, whereas an oversized
    // tag below is merely passed over.
    if (Profile.Failed() || !Profile.Fits(Offset, Size)) return;
    if (Size >= ICCTextLimit) continue;
    // textType holds its text after the type signature and a reserved word;
    // textDescriptionType after a further length word.
    if (Signature == "cprt") {
      // The sum is made in 64 bits, as an offset close to 4 GB would wrap in 32 and point back
      // into the profile's start.
      if (auto Text = ReadProfileText(Profile, std::uint64_t{Offset} + 8)) FNotice = std::move(*Text);
    } else if (Signature == "desc") {
      if (auto Text = ReadProfileText(Profile, std::uint64_t{Offset} + 12)) FDescription = std::move(*Text);
    }
  }
}

// Limited to the two layouts that Transform can pack; another one needs a branch in its output
// loop too.
bool TIEICC::IsTransformDestination(TIERowColorFormat Format) {
  return Format == ierfBGR || Format == ierfCMYKInverted;
}

bool TIEICC::EnsureTransform(TIEICC& Target, TIERowColorFormat SrcFormat, TIERowColorFormat DstFormat,
                             std::int32_t Intent, std::int32_t Flags) {
  if (SrcFormat >= IERowColorFormatCount || !IsTransformDestination(DstFormat)) return false;
  // A failed creation leaves FTransform null, so the next call tries again even with the same
  // arguments.
  if (FTransform == nullptr || SrcFormat != FTransformSrcFormat || DstFormat != FTransformDstFormat ||
      Intent != FTransformIntent || Flags != FTransformFlags || Target.FProfile != FTransformTarget) {
    FreeTransform();
    if (FProfile != nullptr && Target.FProfile != nullptr) {
      FTransform = CreateTransformHandle(FProfile, Target.FProfile);
    }
    FTransformSrcFormat = SrcFormat;
    FTransformDstFormat = DstFormat;
    FTransformIntent = Intent;
    FTransformFlags = Flags;
    FTransformTarget = Target.FProfile;
  }
  return FTransform != nullptr;
}

bool TIEICC::Transform(TIEICC& Target, TIERowColorFormat SrcFormat, TIERowColorFormat DstFormat, std::int32_t Intent,
                       std::int32_t Flags, const void* Src, void* Dst, std::int32_t Count) {
  if (!EnsureTransform(Target, SrcFormat, DstFormat, Intent, Flags)) return false;
  // Tested after EnsureTransform, so that a call with a count of 0 tells whether the conversion is
  // possible.
  if (Count <= 0) return true;
  if (Src == nullptr || Dst == nullptr) return false;

  // A chunk at a time keeps long rows from needing a second row-sized buffer.
  constexpr std::int32_t ChunkSize = 256;
  std::array<TIEColorWords, ChunkSize> Input;
  std::array<TIEColorWords, ChunkSize> Output;
  const auto* Source = static_cast<const std::uint8_t*>(Src);
  auto* Dest = static_cast<std::uint8_t*>(Dst);
  const std::int32_t SrcStride = RowPixelStride[SrcFormat];
  const std::int32_t DstStride = RowPixelStride[DstFormat];
  for (std::int32_t Done = 0; Done < Count;) {
    // 600 pixels go as 256, 256 and 88. A chunk is read whole before its results are written, so
    // Src and Dst may be the same buffer where output pixels are no wider than input pixels.
    const std::int32_t Chunk = std::min(ChunkSize, Count - Done);
    for (std::int32_t I = 0; I < Chunk; ++I) {
      WidenPixel(Source, SrcFormat, Input[static_cast<std::size_t>(I)].Channel);
      Source += SrcStride;
    }
    if (!TranslateColorWords(FTransform, Input.data(), static_cast<std::uint32_t>(Chunk), RowColorType[SrcFormat],
                             Output.data(), RowColorType[DstFormat])) {
      // Chunks converted before the failure stay written in Dst.
      return false;
    }
    for (std::int32_t I = 0; I < Chunk; ++I) {
      const auto& W = Output[static_cast<std::size_t>(I)].Channel;
      if (DstFormat == ierfBGR) {
        Dest[0] = HighByte(W[2]);
        Dest[1] = HighByte(W[1]);
        Dest[2] = HighByte(W[0]);
      } else {
        // Turns ink amounts back into inverted bytes: the word 0x3000 has the high byte 0x30 and
        // is written as 0xCF.
        for (int C = 0; C < 4; ++C) Dest[C] = static_cast<std::uint8_t>(HighByte(W[C]) ^ 0xFF);
      }
      Dest += DstStride;
    }
    Done += Chunk;
  }
  return true;
}

// Takes and gives the colour system's own words in one call, so the formats merely select colour
// types: words for ierfCMYKInverted are plain ink amounts, and those for ierfBGR stay in R, G, B
// order.
bool TIEICC::TransformWords(TIEICC& Target, TIERowColorFormat SrcFormat, TIERowColorFormat DstFormat,
                            std::int32_t Intent, std::int32_t Flags, const TIEColorWords* Src, TIEColorWords* Dst,
                            std::int32_t Count) {
  if (!EnsureTransform(Target, SrcFormat, DstFormat, Intent, Flags)) return false;
  if (Count <= 0) return true;
  if (Src == nullptr || Dst == nullptr) return false;
  return TranslateColorWords(FTransform, Src, static_cast<std::uint32_t>(Count), RowColorType[SrcFormat], Dst,
                             RowColorType[DstFormat]);
}

TIEICC& TIEICCProfiles::GetInputICC() {
  if (!FInput) FInput = std::make_unique<TIEICC>();
  return *FInput;
}

TIEICC& TIEICCProfiles::GetOutputICC() {
  if (!FOutput) FOutput = std::make_unique<TIEICC>();
  return *FOutput;
}

TIEICC& TIEICCProfiles::GetDefaultICC() {
  if (!FDefault) {
    FDefault = std::make_unique<TIEICC>();
    FDefault->LoadSystemSRGB();
  }
  return *FDefault;
}

// Ends the life of the profiles, and with them of references that the getters returned.
void TIEICCProfiles::Clear() {
  FInput.reset();
  FOutput.reset();
  FDefault.reset();
}

void TIEICCProfiles::Assign(const TIEICCProfiles& Source) {
  if (&Source == this) return;
  const auto CopyProfile = [](std::unique_ptr<TIEICC>& Dest, const TIEICC* From) {
    if (From == nullptr) {
      Dest.reset();
      return;
    }
    // An existing profile object is reused, so references to it stay valid.
    if (!Dest) Dest = std::make_unique<TIEICC>();
    Dest->Assign(*From);
  };
  CopyProfile(FInput, Source.InputICC());
  CopyProfile(FOutput, Source.OutputICC());
  if (Source.DefaultICC() == nullptr) {
    FDefault.reset();
  } else {
    // Opened afresh rather than copied, because a profile from LoadSystemSRGB holds no bytes for
    // Assign to take. A default already present here is kept.
    GetDefaultICC();
  }
}
