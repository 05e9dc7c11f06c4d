// ICC colour profiles and their colour transforms over the platform's colour
// system (on Windows mscms.dll, bound at run time; elsewhere none, so that no
// profile opens).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iecolorconvert.h"
#include "iecolorgrid.h"
#include "object.h"

class TStream;

// Loads the colour system once and binds its entry points; true when it is
// loaded. A failed load is not retried until FreeColorSystem.
bool LoadColorSystem();
// Releases the colour system at shut-down. Profiles and transforms still open
// keep it loaded until the last of them is closed.
void FreeColorSystem();

// The rendering intent and transform flags (best mode, relative colorimetric)
// with which every transform is made.
constexpr std::int32_t IEICCIntentPerceptual = 0;
constexpr std::int32_t IEICCTransformFlags = 0x20003;

// One ICC profile: a private copy of its bytes, the colour system's profile
// opened on them (or on a system profile file) and the last transform made
// from it to another profile.
class TIEICC : public TObject {
 public:
  TIEICC() = default;
  ~TIEICC() override;

  // Clear, then copy Size bytes and open them. Nothing is copied for a
  // negative size or nil data.
  void LoadFromBuffer(const void* Data, std::int32_t Size);
  // Clear, then copy Source's bytes and open them.
  void Assign(const TIEICC& Source);
  // Closes transform and profile, frees the bytes; Applied becomes false.
  void Clear();
  // Opens the system profile "sRGB Color Space Profile.icm" by name; the
  // object then holds no bytes.
  void LoadSystemSRGB();
  // Unless RawOnly, the size as a 4-byte little-endian integer first.
  void SaveToStream(TStream& Stream, bool RawOnly) const;

  bool IsValid() const { return FProfile != nullptr; }
  bool HasTransform() const { return FTransform != nullptr; }
  // Deletes the transform, if any, and then counts the profile as applied.
  void FreeTransform();
  // The destination formats that Transform writes: ierfBGR, ierfCMYKInverted.
  static bool IsTransformDestination(TIERowColorFormat Format);
  // Converts Count pixels from this profile to Target, reusing the transform
  // while the formats, intent, flags and target stay the same. Every transform
  // is made with IEICCIntentPerceptual and IEICCTransformFlags: Intent and
  // Flags only tell transforms apart. True when Dst was written.
  bool Transform(TIEICC& Target, TIERowColorFormat SrcFormat, TIERowColorFormat DstFormat, std::int32_t Intent,
                 std::int32_t Flags, const void* Src, void* Dst, std::int32_t Count);
  // As Transform, through the same transform, on colours given and taken as
  // the colour system's words rather than as row pixels.
  bool TransformWords(TIEICC& Target, TIERowColorFormat SrcFormat, TIERowColorFormat DstFormat, std::int32_t Intent,
                      std::int32_t Flags, const TIEColorWords* Src, TIEColorWords* Dst, std::int32_t Count);
  // Converts an ie8g, ie24RGB, ieCMYK, ieRGB48 or ieCIELab bitmap to an
  // ie24RGB or ieCMYK one through this profile and Target, keeping its alpha
  // channel. False, with the bitmap unchanged, for other formats or when the
  // transform fails.
  bool ConvertBitmap(TIEBitmap& Bitmap, TIEBitmapPixelFormat TargetPixelFormat, TIEICC& Target);

  const std::vector<std::uint8_t>& Raw() const { return FRaw; }
  std::int32_t RawLength() const { return static_cast<std::int32_t>(FRaw.size()); }
  // Set when a transform of this profile was freed: its colours were applied.
  bool Applied() const { return FApplied; }
  // The texts of the 'desc' and 'cprt' tags.
  const std::string& Description() const { return FDescription; }
  const std::string& Notice() const { return FNotice; }

 private:
  // The colour system's profile and transform handles.
  using TColorHandle = void*;

  // Opens the bytes when their header is plausible, then reads the texts.
  void OpenProfile();
  void CloseProfile();
  void ReadProfileTexts();
  bool EnsureTransform(TIEICC& Target, TIERowColorFormat SrcFormat, TIERowColorFormat DstFormat, std::int32_t Intent,
                       std::int32_t Flags);

  // The colour system, per platform. Each answers nil or false when it is not there.
  static TColorHandle OpenMemoryProfile(const std::uint8_t* Data, std::uint32_t Size);
  static TColorHandle OpenSystemProfile(const char* FileName);
  static void CloseProfileHandle(TColorHandle Profile);
  static TColorHandle CreateTransformHandle(TColorHandle Source, TColorHandle Target);
  static void DeleteTransformHandle(TColorHandle Transform);
  static bool TranslateColorWords(TColorHandle Transform, const TIEColorWords* Input, std::uint32_t Count,
                                  std::uint32_t InputType, TIEColorWords* Output, std::uint32_t OutputType);

  std::vector<std::uint8_t> FRaw;
  TColorHandle FProfile = nullptr;
  TColorHandle FTransform = nullptr;
  // What the transform was made for.
  TIERowColorFormat FTransformSrcFormat = ierfRGB;
  TIERowColorFormat FTransformDstFormat = ierfRGB;
  std::int32_t FTransformIntent = 0;
  std::int32_t FTransformFlags = 0;
  TColorHandle FTransformTarget = nullptr;
  bool FApplied = false;
  std::string FDescription;
  std::string FNotice;
};

// The input (embedded), output and default profiles of an image, each made
// on first use; the default one holds the system sRGB profile. The I/O
// parameters own one set and hand it to the row conversion.
class TIEICCProfiles {
 public:
  TIEICC& GetInputICC();
  TIEICC& GetOutputICC();
  TIEICC& GetDefaultICC();
  // Nil until made.
  TIEICC* InputICC() const { return FInput.get(); }
  TIEICC* OutputICC() const { return FOutput.get(); }
  TIEICC* DefaultICC() const { return FDefault.get(); }

  void FreeInputICC() { FInput.reset(); }
  // Frees all three.
  void Clear();
  // Each profile that Source has is made here and copied (the default one
  // is opened on the system sRGB profile again); each that it lacks is freed.
  void Assign(const TIEICCProfiles& Source);

 private:
  std::unique_ptr<TIEICC> FInput;
  std::unique_ptr<TIEICC> FOutput;
  std::unique_ptr<TIEICC> FDefault;
};
