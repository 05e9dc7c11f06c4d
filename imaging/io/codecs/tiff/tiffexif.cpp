#include "tiffexif.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "iemakernoteoffsets.h"
#include "ioparams.h"
#include "numtext.h"
#include "tiffwritetags.h"

namespace {

using TOptionalInt = TIEExifFields::TOptionalInt;
using TOptionalDouble = TIEExifFields::TOptionalDouble;

enum class TExifIfd : std::uint8_t { Main, Exif, Gps };

constexpr std::uint16_t ExifIfdPointerTag = 34665;
constexpr std::uint16_t GpsIfdPointerTag = 34853;
// Bigger maker-note values are left out when writing, to keep the APP1 marker small.
constexpr std::int32_t MakerNoteSizeLimit = 1024;
// The user comment starts with its eight-byte character code.
constexpr std::size_t UserCommentCodeLength = 8;

// How a tag maps onto the parameters. Every kind knows how a missing tag
// reads, so that writing leaves out exactly what the source did not have.
//
// ASCII text; empty is absent. Texts of up to four bytes live in the entry.
struct TTextField {
  std::string TIEExifFields::*Member;
};
// UTF-16LE text in BYTE values with a zero character; empty is absent.
struct TWideTextField {
  std::wstring TIEExifFields::*Member;
};
// UNDEFINED bytes, kept and written back as they are; empty is absent.
struct TUndefinedBytesField {
  std::string TIEExifFields::*Member;
};
// One integer (SHORT, or LONG when it does not fit 16 bits).
struct TIntegerField {
  TOptionalInt TIEExifFields::*Member;
};
// One byte of UNDEFINED type that is read as an integer (FileSource,
// SceneType); a value beyond a byte is written as an integer, never cut.
// With Length, a value stored in several bytes (the value, then zeros) is
// written back in as many.
struct TUndefinedByteField {
  TOptionalInt TIEExifFields::*Member;
  std::uint8_t TIEExifFields::*Length = nullptr;
};
// One integer whose field holds a negative value for absent.
struct TIntegerOrNegativeField {
  std::int32_t TIEExifFields::*Member;
};
// One rational; signed ones are written as SRATIONAL, so that other readers
// see a negative value as negative.
struct TRationalField {
  TOptionalDouble TIEExifFields::*Member;
  bool Signed = false;
};
// One rational whose field holds -1 for absent.
struct TRationalOrMinusOneField {
  double TIEExifFields::*Member;
};
// Several integers or rationals, each item present or not; a tag with fewer
// values than the field leaves the rest absent.
struct TIntegerItemsField {
  std::span<TOptionalInt> (*Items)(TIEExifFields& Fields);
};
struct TRationalItemsField {
  std::span<TOptionalDouble> (*Items)(TIEExifFields& Fields);
};
// Up to four BYTE values in the entry, kept as their dotted decimal text ("2.2.0.0").
struct TDottedBytesField {
  std::string TIEExifFields::*Member;
};
// One BYTE value kept as its decimal text.
struct TDecimalByteField {
  std::string TIEExifFields::*Member;
};
// Tag 270: read into the TIFF and the EXIF description, written from the EXIF one.
struct TImageDescriptionField {};
// Structural: always written, from the TIFF orientation.
struct TOrientationField {};
// Structural: the resolution is kept in dots per inch, so the unit written is always the inch.
struct TResolutionUnitField {};
// Whole dots per inch over 1. The page reader reads them, scaled by the unit.
struct TResolutionField {
  bool Horizontal;
};
// Tag 37510: the character code and the comment.
struct TUserCommentField {};
// Tag 37500, through the maker-note store.
struct TMakerNoteField {};

using TExifField =
    std::variant<TTextField, TWideTextField, TUndefinedBytesField, TIntegerField, TUndefinedByteField,
                 TIntegerOrNegativeField, TRationalField, TRationalOrMinusOneField, TIntegerItemsField,
                 TRationalItemsField, TDottedBytesField, TDecimalByteField, TImageDescriptionField, TOrientationField,
                 TResolutionUnitField, TResolutionField, TUserCommentField, TMakerNoteField>;

struct TExifTagRow {
  std::uint16_t Tag;
  TExifIfd Ifd;
  TExifField Field;
};

using F = TIEExifFields;
constexpr TExifIfd I0 = TExifIfd::Main;
constexpr TExifIfd IE = TExifIfd::Exif;
constexpr TExifIfd IG = TExifIfd::Gps;

// The EXIF and GPS tags that are read and written, both ways from this one table.
const TExifTagRow ExifTagTable[] = {
    {270, I0, TImageDescriptionField{}},
    {271, I0, TTextField{&F::ExifMake}},
    {272, I0, TTextField{&F::ExifModel}},
    {274, I0, TOrientationField{}},
    {282, I0, TResolutionField{true}},
    {283, I0, TResolutionField{false}},
    {296, I0, TResolutionUnitField{}},
    {305, I0, TTextField{&F::ExifSoftware}},
    {306, I0, TTextField{&F::ExifDateTime}},
    {315, I0, TTextField{&F::ExifArtist}},
    {318, I0, TRationalItemsField{[](F& E) { return std::span<TOptionalDouble>(E.ExifWhitePoint); }}},
    {319, I0, TRationalItemsField{[](F& E) { return std::span<TOptionalDouble>(E.ExifPrimaryChromaticities); }}},
    {529, I0, TRationalItemsField{[](F& E) { return std::span<TOptionalDouble>(E.ExifYCbCrCoefficients); }}},
    {531, I0, TIntegerField{&F::ExifYCbCrPositioning}},
    {532, I0, TRationalItemsField{[](F& E) { return std::span<TOptionalDouble>(E.ExifReferenceBlackWhite); }}},
    {18246, I0, TIntegerOrNegativeField{&F::ExifRating}},
    {33432, I0, TTextField{&F::ExifCopyright}},
    {40091, I0, TWideTextField{&F::ExifXPTitle}},
    {40092, I0, TWideTextField{&F::ExifXPComment}},
    {40093, I0, TWideTextField{&F::ExifXPAuthor}},
    {40094, I0, TWideTextField{&F::ExifXPKeywords}},
    {40095, I0, TWideTextField{&F::ExifXPSubject}},

    {33434, IE, TRationalField{&F::ExifExposureTime}},
    {33437, IE, TRationalField{&F::ExifFNumber}},
    {34850, IE, TIntegerField{&F::ExifExposureProgram}},
    {34855, IE, TIntegerItemsField{[](F& E) { return std::span<TOptionalInt>(E.ExifISOSpeedRatings); }}},
    {36864, IE, TUndefinedBytesField{&F::ExifVersion}},
    {36867, IE, TTextField{&F::ExifDateTimeOriginal}},
    {36868, IE, TTextField{&F::ExifDateTimeDigitized}},
    {37121, IE, TUndefinedBytesField{&F::ExifComponentsConfiguration}},
    {37122, IE, TRationalField{&F::ExifCompressedBitsPerPixel}},
    {37377, IE, TRationalField{&F::ExifShutterSpeedValue, true}},
    {37378, IE, TRationalField{&F::ExifApertureValue}},
    {37379, IE, TRationalField{&F::ExifBrightnessValue, true}},
    {37380, IE, TRationalField{&F::ExifExposureBiasValue, true}},
    {37381, IE, TRationalField{&F::ExifMaxApertureValue}},
    {37382, IE, TRationalField{&F::ExifSubjectDistance}},
    {37383, IE, TIntegerField{&F::ExifMeteringMode}},
    {37384, IE, TIntegerField{&F::ExifLightSource}},
    {37385, IE, TIntegerField{&F::ExifFlash}},
    {37386, IE, TRationalField{&F::ExifFocalLength}},
    {37500, IE, TMakerNoteField{}},
    {37510, IE, TUserCommentField{}},
    {37520, IE, TTextField{&F::ExifSubsecTime}},
    {37521, IE, TTextField{&F::ExifSubsecTimeOriginal}},
    {37522, IE, TTextField{&F::ExifSubsecTimeDigitized}},
    {40960, IE, TUndefinedBytesField{&F::ExifFlashPixVersion}},
    {40961, IE, TIntegerField{&F::ExifColorSpace}},
    {40962, IE, TIntegerField{&F::ExifPixelXDimension}},
    {40963, IE, TIntegerField{&F::ExifPixelYDimension}},
    {40964, IE, TTextField{&F::ExifRelatedSoundFile}},
    {41486, IE, TRationalField{&F::ExifFocalPlaneXResolution}},
    {41487, IE, TRationalField{&F::ExifFocalPlaneYResolution}},
    {41488, IE, TIntegerField{&F::ExifFocalPlaneResolutionUnit}},
    {41493, IE, TRationalField{&F::ExifExposureIndex}},
    {41495, IE, TIntegerField{&F::ExifSensingMethod}},
    {41728, IE, TUndefinedByteField{&F::ExifFileSource, &F::ExifFileSourceLength}},
    {41729, IE, TUndefinedByteField{&F::ExifSceneType}},
    {41986, IE, TIntegerOrNegativeField{&F::ExifExposureMode}},
    {41987, IE, TIntegerOrNegativeField{&F::ExifWhiteBalance}},
    {41988, IE, TRationalOrMinusOneField{&F::ExifDigitalZoomRatio}},
    {41989, IE, TIntegerOrNegativeField{&F::ExifFocalLengthIn35mmFilm}},
    {41990, IE, TIntegerOrNegativeField{&F::ExifSceneCaptureType}},
    {41991, IE, TIntegerOrNegativeField{&F::ExifGainControl}},
    {41992, IE, TIntegerOrNegativeField{&F::ExifContrast}},
    {41993, IE, TIntegerOrNegativeField{&F::ExifSaturation}},
    {41994, IE, TIntegerOrNegativeField{&F::ExifSharpness}},
    {41996, IE, TIntegerOrNegativeField{&F::ExifSubjectDistanceRange}},
    {42016, IE, TTextField{&F::ExifImageUniqueID}},

    {0, IG, TDottedBytesField{&F::ExifGPSVersionID}},
    {1, IG, TTextField{&F::ExifGPSLatitudeRef}},
    {2, IG, TRationalItemsField{[](F& E) { return std::span<TOptionalDouble>(E.ExifGPSLatitude); }}},
    {3, IG, TTextField{&F::ExifGPSLongitudeRef}},
    {4, IG, TRationalItemsField{[](F& E) { return std::span<TOptionalDouble>(E.ExifGPSLongitude); }}},
    {5, IG, TDecimalByteField{&F::ExifGPSAltitudeRef}},
    {6, IG, TRationalField{&F::ExifGPSAltitude}},
    {7, IG, TRationalItemsField{[](F& E) { return std::span<TOptionalDouble>(E.ExifGPSTimeStamp); }}},
    {8, IG, TTextField{&F::ExifGPSSatellites}},
    {9, IG, TTextField{&F::ExifGPSStatus}},
    {10, IG, TTextField{&F::ExifGPSMeasureMode}},
    {11, IG, TRationalField{&F::ExifGPSDOP}},
    {12, IG, TTextField{&F::ExifGPSSpeedRef}},
    {13, IG, TRationalField{&F::ExifGPSSpeed}},
    {14, IG, TTextField{&F::ExifGPSTrackRef}},
    {15, IG, TRationalField{&F::ExifGPSTrack}},
    {16, IG, TTextField{&F::ExifGPSImgDirectionRef}},
    {17, IG, TRationalField{&F::ExifGPSImgDirection}},
    {18, IG, TTextField{&F::ExifGPSMapDatum}},
    {19, IG, TTextField{&F::ExifGPSDestLatitudeRef}},
    {20, IG, TRationalItemsField{[](F& E) { return std::span<TOptionalDouble>(E.ExifGPSDestLatitude); }}},
    {21, IG, TTextField{&F::ExifGPSDestLongitudeRef}},
    {22, IG, TRationalItemsField{[](F& E) { return std::span<TOptionalDouble>(E.ExifGPSDestLongitude); }}},
    {23, IG, TTextField{&F::ExifGPSDestBearingRef}},
    {24, IG, TRationalField{&F::ExifGPSDestBearing}},
    {25, IG, TTextField{&F::ExifGPSDestDistanceRef}},
    {26, IG, TRationalField{&F::ExifGPSDestDistance}},
    {29, IG, TTextField{&F::ExifGPSDateStamp}},
};

// Reads one row's tag from Ifd (nullptr: the page has no such directory, so
// the tag is absent) into Params.
class TExifTagReader {
 public:
  TExifTagReader(const TTiffIfdContext* Ifd, std::uint16_t Tag, TIOParamsVals& Params)
      : FIfd(Ifd), FTag(Tag), FIndex(Ifd != nullptr ? FindTiffTag(*Ifd, Tag) : -1), FParams(Params) {}

  void operator()(const TTextField& Field) { FParams.*Field.Member = Text(); }
  void operator()(const TWideTextField& Field) {
    std::wstring Value = Present() ? GetTiffTagWideString(*FIfd, FTag) : std::wstring();
    // The zero character that ends the stored text is not part of it: the
    // writer adds one, and keeping it would add a character at every save.
    while (!Value.empty() && Value.back() == L'\0') Value.pop_back();
    FParams.*Field.Member = Value;
  }
  void operator()(const TUndefinedBytesField& Field) {
    FParams.*Field.Member = Present() ? GetTiffTagInlineText(*FIfd, FTag) : std::string();
  }
  void operator()(const TIntegerField& Field) {
    FParams.*Field.Member = Present() ? TOptionalInt(Integer()) : std::nullopt;
  }
  void operator()(const TUndefinedByteField& Field) {
    FParams.*Field.Member = Present() ? TOptionalInt(Integer()) : std::nullopt;
    if (Field.Length == nullptr) return;
    FParams.*Field.Length = 0;
    if (!Present()) return;
    const TTiffTagEntry& Entry = FIfd->Entries[static_cast<std::size_t>(FIndex)];
    // Up to the four bytes that the entry holds itself.
    if (Entry.Type == TiffTypeUndefined && Entry.Count > 1) {
      FParams.*Field.Length = static_cast<std::uint8_t>(std::min<std::uint32_t>(Entry.Count, 4));
    }
  }
  void operator()(const TIntegerOrNegativeField& Field) { FParams.*Field.Member = Present() ? Integer() : -1; }
  void operator()(const TRationalField& Field) {
    FParams.*Field.Member = Present() ? TOptionalDouble(GetTiffTagRationalValueItem(*FIfd, FTag, 0)) : std::nullopt;
  }
  void operator()(const TRationalOrMinusOneField& Field) {
    FParams.*Field.Member = Present() ? GetTiffTagRationalValueItem(*FIfd, FTag, 0) : -1.0;
  }
  void operator()(const TIntegerItemsField& Field) {
    const std::span<TOptionalInt> Items = Field.Items(FParams);
    for (std::size_t Index = 0; Index < Items.size(); ++Index) {
      Items[Index] =
          HasItem(Index) ? TOptionalInt(GetTiffTagItem(*FIfd, FTag, static_cast<std::int32_t>(Index))) : std::nullopt;
    }
  }
  void operator()(const TRationalItemsField& Field) {
    const std::span<TOptionalDouble> Items = Field.Items(FParams);
    for (std::size_t Index = 0; Index < Items.size(); ++Index) {
      Items[Index] = HasItem(Index)
                         ? TOptionalDouble(GetTiffTagRationalValueItem(*FIfd, FTag, static_cast<std::int32_t>(Index)))
                         : std::nullopt;
    }
  }
  void operator()(const TDottedBytesField& Field) {
    std::string Dotted;
    if (Present()) {
      for (const char Byte : GetTiffTagInlineText(*FIfd, FTag)) {
        if (!Dotted.empty()) Dotted += '.';
        Dotted += IntToStr(static_cast<std::uint8_t>(Byte));
      }
    }
    FParams.*Field.Member = Dotted;
  }
  void operator()(const TDecimalByteField& Field) {
    FParams.*Field.Member = Present() ? IntToStr(GetTiffTagInt(*FIfd, FTag, 0)) : std::string();
  }
  void operator()(const TImageDescriptionField&) {
    FParams.TiffImageDescription = Text();
    // Also where the writer takes it from, so that a page saved again keeps it.
    FParams.ExifImageDescription = FParams.TiffImageDescription;
  }
  void operator()(const TOrientationField&) { FParams.SetExifOrientation(GetTiffTagInt(*FIfd, FTag, 1)); }
  void operator()(const TResolutionUnitField&) {
    FParams.ExifResolutionUnit = Present() ? TOptionalInt(GetTiffTagInt(*FIfd, FTag, 0)) : std::nullopt;
  }
  // The page reader sets the resolution, scaled to dots per inch by the unit.
  void operator()(const TResolutionField&) {}
  void operator()(const TUserCommentField&) {
    const std::string Comment = Text();
    if (Comment.empty()) {
      FParams.ExifUserCommentCode.clear();
      FParams.ExifUserComment.clear();
      return;
    }
    // The text lost its trailing zero bytes, which in a blank comment are the
    // end of the code ("ASCII" and three zeros): they are put back, so that
    // the code is written whole and other readers do not take a cut code for
    // the comment.
    FParams.ExifUserCommentCode = Comment.substr(0, UserCommentCodeLength);
    FParams.ExifUserCommentCode.resize(UserCommentCodeLength, '\0');
    FParams.ExifUserComment = Comment.size() > UserCommentCodeLength ? Comment.substr(UserCommentCodeLength) : "";
  }
  void operator()(const TMakerNoteField&) {
    if (Present()) {
      ReadTiffMakerNote(*FIfd, FTag, FParams.ExifMakerNote);
    } else {
      FParams.ExifMakerNote.Clear();
    }
  }

 private:
  bool Present() const { return FIndex >= 0; }
  bool HasItem(std::size_t Index) const {
    return Present() && Index < FIfd->Entries[static_cast<std::size_t>(FIndex)].Count;
  }
  std::string Text() const { return Present() ? GetTiffTagString(*FIfd, FTag) : std::string(); }
  // The first value. Cameras store some one-byte values (FileSource,
  // SceneType) as UNDEFINED: their byte, whatever the file's byte order.
  std::int32_t Integer() const {
    if (FIfd->Entries[static_cast<std::size_t>(FIndex)].Type == TiffTypeUndefined) {
      const std::string Bytes = GetTiffTagInlineText(*FIfd, FTag);
      return Bytes.empty() ? 0 : static_cast<std::uint8_t>(Bytes[0]);
    }
    return GetTiffTagInt(*FIfd, FTag, 0);
  }

  const TTiffIfdContext* FIfd;
  std::uint16_t FTag;
  std::int32_t FIndex;
  TIOParamsVals& FParams;
};

// A 16-bit value as SHORT; anything else (a LONG of the source) as LONG, so
// that no value is cut short.
void AddIntegerTag(TTiffTagList& TagList, std::uint16_t Tag, std::int32_t Value) {
  if (Value >= 0 && Value <= std::numeric_limits<std::uint16_t>::max()) {
    AddTiffShortTag(TagList, Tag, static_cast<std::uint16_t>(Value));
  } else {
    AddTiffLongTag(TagList, Tag, static_cast<std::uint32_t>(Value));
  }
}

// The items up to the last present one; the absent ones in between as 0.
template <typename TValue, typename TItem>
std::vector<TValue> PresentItems(std::span<const std::optional<TItem>> Items) {
  std::size_t Count = Items.size();
  while (Count > 0 && !Items[Count - 1].has_value()) --Count;
  std::vector<TValue> Values;
  for (std::size_t Index = 0; Index < Count; ++Index) Values.push_back(static_cast<TValue>(Items[Index].value_or(0)));
  return Values;
}

// Adds one row's tag to TagList when Params holds it, writing long values to Stream.
class TExifTagWriter {
 public:
  TExifTagWriter(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, TIOParamsVals& Params,
                 TIEAbortFlag& Aborting)
      : FTagList(TagList), FStream(Stream), FTag(Tag), FParams(Params), FAborting(Aborting) {}

  void operator()(const TTextField& Field) { AddText(FParams.*Field.Member); }
  void operator()(const TWideTextField& Field) {
    AddTiffWideTextTag(FTagList, FStream, FTag, FParams.*Field.Member, FAborting);
  }
  void operator()(const TUndefinedBytesField& Field) {
    const std::string& Bytes = FParams.*Field.Member;
    if (Bytes.empty()) return;
    AddTiffDataTag(FTagList, FStream, FTag, TiffTypeUndefined, static_cast<std::uint32_t>(Bytes.size()),
                   reinterpret_cast<const std::uint8_t*>(Bytes.data()), FAborting);
  }
  void operator()(const TIntegerField& Field) {
    if (const TOptionalInt& Value = FParams.*Field.Member) AddIntegerTag(FTagList, FTag, *Value);
  }
  void operator()(const TUndefinedByteField& Field) {
    const TOptionalInt& Value = FParams.*Field.Member;
    if (!Value) return;
    if (*Value < 0 || *Value > std::numeric_limits<std::uint8_t>::max()) {
      AddIntegerTag(FTagList, FTag, *Value);
      return;
    }
    std::uint8_t Bytes[4] = {static_cast<std::uint8_t>(*Value), 0, 0, 0};
    const std::uint8_t Length = Field.Length != nullptr ? FParams.*Field.Length : 0;
    AddTiffDataTag(FTagList, FStream, FTag, TiffTypeUndefined, std::clamp<std::uint32_t>(Length, 1, 4), Bytes,
                   FAborting);
  }
  void operator()(const TIntegerOrNegativeField& Field) {
    if (const std::int32_t Value = FParams.*Field.Member; Value >= 0) AddIntegerTag(FTagList, FTag, Value);
  }
  void operator()(const TRationalField& Field) {
    const TOptionalDouble& Value = FParams.*Field.Member;
    if (!Value) return;
    if (Field.Signed) {
      AddSignedRational(*Value);
    } else {
      AddRational(*Value);
    }
  }
  void operator()(const TRationalOrMinusOneField& Field) {
    if (const double Value = FParams.*Field.Member; Value != -1.0) AddRational(Value);
  }
  void operator()(const TIntegerItemsField& Field) {
    const std::vector<std::int32_t> Values = PresentItems<std::int32_t, std::int32_t>(Field.Items(FParams));
    if (Values.empty()) return;
    std::vector<std::uint16_t> Shorts;
    for (const std::int32_t Value : Values) Shorts.push_back(static_cast<std::uint16_t>(Value));
    AddTiffShortArrayTag(FTagList, FStream, FTag, Shorts, FAborting);
  }
  void operator()(const TRationalItemsField& Field) {
    const std::vector<long double> Values = PresentItems<long double, double>(Field.Items(FParams));
    if (!Values.empty()) AddTiffRationalArrayTag(FTagList, FStream, FTag, Values, FAborting);
  }
  void operator()(const TDottedBytesField& Field) {
    const std::string& Dotted = FParams.*Field.Member;
    if (Dotted.empty()) return;
    // A piece that is no number gives 0; only four bytes fit the entry.
    std::vector<std::uint8_t> Bytes;
    std::size_t Start = 0;
    while (Bytes.size() < 4) {
      const std::size_t Dot = Dotted.find('.', Start);
      Bytes.push_back(static_cast<std::uint8_t>(StrToIntDef(Dotted.substr(Start, Dot - Start), 0)));
      if (Dot == std::string::npos) break;
      Start = Dot + 1;
    }
    AddTiffInlineByteTag(FTagList, FTag, Bytes);
  }
  void operator()(const TDecimalByteField& Field) {
    const std::string& Decimal = FParams.*Field.Member;
    if (!Decimal.empty()) AddTiffByteTag(FTagList, FTag, static_cast<std::uint8_t>(StrToIntDef(Decimal, 0)));
  }
  void operator()(const TImageDescriptionField&) { AddText(FParams.ExifImageDescription); }
  void operator()(const TOrientationField&) {
    AddTiffShortTag(FTagList, FTag, static_cast<std::uint16_t>(FParams.TiffOrientation()));
  }
  void operator()(const TResolutionUnitField&) { AddTiffShortTag(FTagList, FTag, InchResolutionUnit); }
  void operator()(const TResolutionField& Field) {
    const std::optional<double> Value = Field.Horizontal ? FParams.ExifXResolution() : FParams.ExifYResolution();
    if (!Value) return;
    // Whole dots per inch; values beyond a LONG (or none at all) are left out.
    const long double Whole = std::trunc(static_cast<long double>(*Value));
    if (!(Whole >= 1 && Whole <= std::numeric_limits<std::int32_t>::max())) return;
    AddTiffRationalTag(FTagList, FStream, FTag, static_cast<std::int32_t>(Whole), 1, FAborting);
  }
  // UNDEFINED, as the format has it: the code says how the comment's bytes
  // are to be read, and no terminator follows them.
  void operator()(const TUserCommentField&) {
    const std::string Bytes = FParams.ExifUserCommentCode + FParams.ExifUserComment;
    if (Bytes.empty()) return;
    AddTiffDataTag(FTagList, FStream, FTag, TiffTypeUndefined, static_cast<std::uint32_t>(Bytes.size()),
                   reinterpret_cast<const std::uint8_t*>(Bytes.data()), FAborting);
  }
  // The note's values move, and the data outside it that some of its tags
  // point at is not carried: those tags would send a reader to wrong bytes.
  void operator()(const TMakerNoteField&) {
    AddTiffMakerNoteTag(FTagList, FStream, FTag, MakerNoteSizeLimit, MakerNoteOffsetTags(FParams.ExifMake), FAborting,
                        FParams.ExifMakerNote);
  }

 private:
  static constexpr std::uint16_t InchResolutionUnit = 2;

  void AddText(const std::string& Text) { AddTiffAsciiTag(FTagList, FStream, FTag, Text, FAborting); }
  void AddRational(double Value) {
    AddTiffRationalValueTag(FTagList, FStream, FTag, static_cast<long double>(Value), FAborting);
  }
  void AddSignedRational(double Value) {
    std::int32_t Denominator = 0;
    const std::int32_t Numerator = FloatToTiffRational(static_cast<long double>(Value), Denominator);
    std::uint8_t Bytes[8];
    WriteTiffUInt32(Bytes, static_cast<std::uint32_t>(Numerator));
    WriteTiffUInt32(Bytes + 4, static_cast<std::uint32_t>(Denominator));
    AddTiffDataTag(FTagList, FStream, FTag, TiffTypeSRational, 1, Bytes, FAborting);
  }

  TTiffTagList& FTagList;
  TStream& FStream;
  std::uint16_t FTag;
  TIOParamsVals& FParams;
  TIEAbortFlag& FAborting;
};

// Adds the tags of one directory that Params holds.
void AddExifIfdTags(TExifIfd Ifd, TTiffTagList& TagList, TStream& Stream, TIOParamsVals& Params,
                    TIEAbortFlag& Aborting) {
  for (const TExifTagRow& Row : ExifTagTable) {
    if (Row.Ifd == Ifd) std::visit(TExifTagWriter(TagList, Stream, Row.Tag, Params, Aborting), Row.Field);
  }
}

// Writes the directory and points to it from IFD0.
void AddIfdPointerTag(TTiffTagList& TagList, std::uint16_t Tag, TStream& Stream, TTiffTagList& IfdTags,
                      TIEAbortFlag& Aborting) {
  AddTiffLongTag(TagList, Tag, static_cast<std::uint32_t>(WriteTiffIfd(Stream, IfdTags, 0, Aborting)));
}

}  // namespace

void ReadTiffExifTags(const TTiffIfdContext& Ifd0, const TTiffIfdContext* ExifIfd, const TTiffIfdContext* GpsIfd,
                      TIOParamsVals& Params) {
  for (const TExifTagRow& Row : ExifTagTable) {
    const TTiffIfdContext* Ifd = Row.Ifd == TExifIfd::Main ? &Ifd0 : Row.Ifd == TExifIfd::Exif ? ExifIfd : GpsIfd;
    std::visit(TExifTagReader(Ifd, Row.Tag, Params), Row.Field);
  }
}

void WriteTiffExifTags(TTiffTagList& TagList, TStream& Stream, TIOParamsVals& Params, TIEAbortFlag& Aborting) {
  AddExifIfdTags(TExifIfd::Main, TagList, Stream, Params, Aborting);
  TTiffTagList ExifTags;
  AddExifIfdTags(TExifIfd::Exif, ExifTags, Stream, Params, Aborting);
  AddIfdPointerTag(TagList, ExifIfdPointerTag, Stream, ExifTags, Aborting);
  // A GPS directory only when there is GPS data to put in it.
  TTiffTagList GpsTags;
  AddExifIfdTags(TExifIfd::Gps, GpsTags, Stream, Params, Aborting);
  if (!GpsTags.empty()) AddIfdPointerTag(TagList, GpsIfdPointerTag, Stream, GpsTags, Aborting);
}
