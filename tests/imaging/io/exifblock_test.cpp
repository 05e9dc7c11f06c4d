/*
 * Makes EXIF blocks, reads them into TIOParamsVals, builds new ones from those fields and checks
 * which tags and values come through. TTiffBuilder supplies the TIFF part, ExifPayload puts the
 * prefix in front, ReadBlock parses the whole, and TBuiltBlock opens what BuildEXIFBlock returns
 * as TIFF directories. Several tests read, build and read again, since a fault on either side
 * shows in the second result. The last ones damage blocks and look for a TIFF header, preview
 * pictures included, inside other data.
 */
#include "exifblock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iemask.h"
#include "iestreams.h"
#include "ietagshandler.h"
#include "ietifftags.h"
#include "ioparams.h"
#include "memorystream.h"
#include "tiffbuilder.h"
#include "tiffifd.h"
#include "tiffilt.h"

namespace {

// Pointer tags of the first directory: their value is the offset of the EXIF or GPS directory.
constexpr std::uint16_t TagExifIfd = 34665;
constexpr std::uint16_t TagGpsIfd = 34853;

// Offsets in the TIFF part count from its own first byte, so the six bytes can go in front without
// changing any of them.
std::vector<std::uint8_t> ExifPayload(const TTiffBuilder& Tiff) {
  std::vector<std::uint8_t> Payload = {'E', 'x', 'i', 'f', 0, 0};
  const std::vector<std::uint8_t> Bytes = Tiff.Build();
  Payload.insert(Payload.end(), Bytes.begin(), Bytes.end());
  return Payload;
}

bool ReadBlock(const std::vector<std::uint8_t>& Block, TIOParamsVals& Params) {
  return ReadEXIFBlock(Block.data(), static_cast<std::int32_t>(Block.size()), Params);
}

// The directories of a block that BuildEXIFBlock made, as a reader sees them.
class TBuiltBlock {
 public:
  // The stream begins behind the six-byte prefix, so that TIFF offsets are positions in it; Block
  // must have at least that prefix. The three contexts point at this object's own FStream, so an
  // instance must not be copied or moved.
  explicit TBuiltBlock(const std::vector<std::uint8_t>& Block) : FStream(Block.data() + 6, Block.size() - 6) {
    for (TTiffIfdContext* Ifd : {&Ifd0, &Exif, &Gps}) Ifd->Stream = &FStream;
    EXPECT_TRUE(ReadTiffIfd(0, FirstIfdOffset(Block), Ifd0, IfdCount));
    // The counts of the sub-directories are thrown away, so IfdCount stays the number of
    // directories in the main chain, where a thumbnail adds one.
    std::int32_t Ignored = 0;
    const std::int32_t ExifOffset = GetTiffTagInt(Ifd0, TagExifIfd, 0);
    // Offset 0 means that there is no pointer tag. The context then has no entries, and Entry
    // answers nullptr for whatever tag is asked.
    if (ExifOffset > 0) ReadTiffIfd(0, ExifOffset, Exif, Ignored);
    const std::int32_t GpsOffset = GetTiffTagInt(Ifd0, TagGpsIfd, 0);
    if (GpsOffset > 0) ReadTiffIfd(0, GpsOffset, Gps, Ignored);
  }

  // The pointer leads into the Entries of Ifd and is valid as long as those are. FindTiffTag gives
  // a negative index for a missing tag.
  const TTiffTagEntry* Entry(const TTiffIfdContext& Ifd, std::uint16_t Tag) const {
    const std::int32_t Index = FindTiffTag(Ifd, Tag);
    return Index < 0 ? nullptr : &Ifd.Entries[static_cast<std::size_t>(Index)];
  }

  TTiffIfdContext Ifd0, Exif, Gps;
  std::int32_t IfdCount = 0;

 private:
  static std::int32_t FirstIfdOffset(const std::vector<std::uint8_t>& Block) {
    // Six bytes of prefix and four of byte order and magic number come first, so the offset stands
    // at byte 10. The true asks for little-endian, the order of built blocks.
    return static_cast<std::int32_t>(Get32(Block.data() + 10, true));
  }

  TIEMemStream FStream;
};

// A little-endian block of a Canon-like photo: IFD0, an EXIF IFD and a GPS IFD.
TTiffBuilder PhotoTiff() {
  TTiffBuilder Tiff;
  // Directory 0 exists from the start; NewIfd adds one and returns its number, and IfdPointer
  // links it to its parent.
  const int Exif = Tiff.NewIfd();
  const int Gps = Tiff.NewIfd();
  Tiff.Ascii(0, 271, "Canon");
  Tiff.Ascii(0, 272, "Canon EOS 40D");
  Tiff.Short(0, 274, 1);
  Tiff.Rational(0, 282, 72, 1);
  Tiff.Rational(0, 283, 72, 1);
  Tiff.Short(0, 296, 2);
  Tiff.IfdPointer(0, TagExifIfd, Exif);
  Tiff.IfdPointer(0, TagGpsIfd, Gps);
  Tiff.Rational(Exif, 33434, 1, 160);
  Tiff.Rational(Exif, 33437, 71, 10);
  Tiff.Numbers(Exif, 34855, 3, {100});
  Tiff.Raw(Exif, 36864, 7, 4, "0221");
  Tiff.Ascii(Exif, 36867, "2008:05:30 15:56:01");
  Tiff.Rational(Exif, 37386, 135, 1);
  // The length is given because the literal contains zero bytes, at which a plain conversion would
  // stop.
  Tiff.Bytes(Gps, 0, std::string("\x02\x02\x00\x00", 4));
  Tiff.Raw(Gps, 1, 2, 2, std::string("N\0", 2));
  Tiff.Rationals(Gps, 2, {{54, 1}, {5938, 100}, {0, 1}});
  Tiff.Raw(Gps, 3, 2, 2, std::string("W\0", 2));
  Tiff.Rationals(Gps, 4, {{1, 1}, {5485, 100}, {0, 1}});
  // The altitude reference comes without an altitude, so a test can tell a field that is there
  // from its absent neighbour.
  Tiff.Bytes(Gps, 5, std::string("\x00", 1));
  Tiff.Raw(Gps, 19, 2, 2, std::string("S\0", 2));
  Tiff.Raw(Gps, 21, 2, 2, std::string("E\0", 2));
  return Tiff;
}

TEST(ExifBlock, ReadsBigEndianBlock) {
  TTiffBuilder Tiff(false);
  const int Exif = Tiff.NewIfd();
  Tiff.Ascii(0, 271, "NIKON");
  Tiff.Short(0, 274, 6);
  Tiff.IfdPointer(0, TagExifIfd, Exif);
  Tiff.Ascii(Exif, 36867, "2004:01:02 03:04:05");  // count 20: 19 characters and the terminator
  Tiff.Short(Exif, 37385, 16);
  Tiff.Rational(Exif, 33437, 28, 10);
  Tiff.Raw(Exif, 41728, 7, 1, "\x03");  // FileSource, one UNDEFINED byte
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadBlock(ExifPayload(Tiff), Params));
  EXPECT_TRUE(Params.ExifHasData);
  EXPECT_EQ(Params.ExifDateTimeOriginal, "2004:01:02 03:04:05");
  EXPECT_EQ(Params.ExifMake, "NIKON");
  EXPECT_EQ(Params.ExifFlash, 16);
  EXPECT_DOUBLE_EQ(Params.ExifFNumber.value_or(0), 2.8);
  EXPECT_EQ(Params.ExifFileSource, 3);
  EXPECT_EQ(Params.ExifOrientation(), 6);
  EXPECT_EQ(Params.TiffOrientation(), 6);
  // Tags the block does not hold stay absent.
  EXPECT_FALSE(Params.ExifExposureTime.has_value());
  // A plain integer marks absence by -1 because 0 is a valid mode; an optional is empty, and a
  // text has no characters.
  EXPECT_EQ(Params.ExifExposureMode, -1);
  EXPECT_TRUE(Params.ExifGPSVersionID.empty());
  EXPECT_TRUE(Params.ExifGPSAltitudeRef.empty());
}

TEST(ExifBlock, RefusesPayloadsThatAreNotExif) {
  // In turn: a wrong fifth byte, another marker's text, a prefix cut before its zero bytes, and no
  // data at all.
  const std::vector<std::vector<std::uint8_t>> Payloads = {
      {'E', 'x', 'i', 'f', 'X', 0, 'I', 'I'}, {'J', 'F', 'I', 'F', 0}, {'E', 'x', 'i', 'f'}, {}};
  for (const auto& Payload : Payloads) {
    TIOParamsVals Params(nullptr);
    // A marker: a refused payload must leave the fields as they were.
    Params.ExifMake = "kept";
    EXPECT_FALSE(ReadBlock(Payload, Params));
    EXPECT_EQ(Params.ExifMake, "kept");
    EXPECT_FALSE(Params.ExifHasData);
    EXPECT_FALSE(Params.ExifThumbnail);
  }
}

TEST(ExifBlock, ReadsGpsDirectory) {
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadBlock(ExifPayload(PhotoTiff()), Params));
  EXPECT_EQ(Params.ExifGPSVersionID, "2.2.0.0");
  // The zero terminator stored with the letter is kept, so the expected text has two characters.
  EXPECT_EQ(Params.ExifGPSLatitudeRef, std::string("N\0", 2));
  EXPECT_DOUBLE_EQ(Params.ExifGPSLatitude[1].value_or(0), 59.38);
  EXPECT_EQ(Params.ExifGPSLongitudeRef, std::string("W\0", 2));
  // The single byte 0 is turned into the digit, which keeps it apart from an absent reference, an
  // empty text.
  EXPECT_EQ(Params.ExifGPSAltitudeRef, "0");
  EXPECT_EQ(Params.ExifGPSDestLatitudeRef, std::string("S\0", 2));
  EXPECT_EQ(Params.ExifGPSDestLongitudeRef, std::string("E\0", 2));
  EXPECT_FALSE(Params.ExifGPSAltitude.has_value());

  TIOParamsVals Copy(nullptr);
  CopyEXIFParams(Params, Copy);
  EXPECT_EQ(Copy.ExifGPSDestLatitudeRef, Params.ExifGPSDestLatitudeRef);
  EXPECT_EQ(Copy.ExifGPSDestLongitudeRef, Params.ExifGPSDestLongitudeRef);
}

TEST(ExifBlock, LeavesThumbnailEmptyWithoutUsableSecondIfd) {
  TTiffBuilder WithoutSecond = PhotoTiff();
  TTiffBuilder TooLarge = PhotoTiff();
  const int Large = TooLarge.NewIfd();
  // Makes it the second directory, where the reader looks for the thumbnail. It is a complete grey
  // image of 640 x 480 bytes, so a lack of data is not why it is turned down.
  TooLarge.Chain(0, Large);
  TooLarge.Long(Large, 256, 640);
  TooLarge.Long(Large, 257, 480);
  TooLarge.Short(Large, 258, 8);
  TooLarge.Short(Large, 277, 1);
  TooLarge.Short(Large, 262, 1);
  TooLarge.Strip(Large, std::string(640 * 480, '\x7F'));
  for (const TTiffBuilder* Tiff : {&WithoutSecond, &TooLarge}) {
    TIOParamsVals Params(nullptr);
    // An old thumbnail is put in place first: the read must replace it with an empty bitmap, not
    // leave it and not set the pointer to null.
    Params.ExifThumbnail = std::make_unique<TIEBitmap>(8, 8, ie24RGB);
    ASSERT_TRUE(ReadBlock(ExifPayload(*Tiff), Params));
    ASSERT_TRUE(Params.ExifThumbnail);
    EXPECT_EQ(Params.ExifThumbnail->GetWidth(), 0);
    EXPECT_EQ(Params.ExifMake, "Canon");
  }
}

TEST(ExifBlock, BuiltBlockIsLittleEndianWithOneIfd) {
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadBlock(ExifPayload(PhotoTiff()), Params));
  // A bitmap object without pixels must count as no thumbnail, so no second directory is written.
  Params.ExifThumbnail = std::make_unique<TIEBitmap>();
  const std::vector<std::uint8_t> Block = BuildEXIFBlock(Params);
  const std::vector<std::uint8_t> Start = {0x45, 0x78, 0x69, 0x66, 0x00, 0x00, 0x49, 0x49, 0x2A, 0x00};
  ASSERT_GE(Block.size(), Start.size());
  EXPECT_TRUE(std::equal(Start.begin(), Start.end(), Block.begin()));
  const TBuiltBlock Built(Block);
  EXPECT_EQ(Built.IfdCount, 1);
  EXPECT_NE(Built.Entry(Built.Ifd0, TagExifIfd), nullptr);
  EXPECT_NE(Built.Entry(Built.Ifd0, TagGpsIfd), nullptr);
}

// A block must not gain tags its source did not have: only the orientation,
// the resolution unit and the directory pointers are structural.
TEST(ExifBlock, RebuiltBlockHoldsOnlyTagsTheSourceHad) {
  TTiffBuilder Tiff;
  const int Exif = Tiff.NewIfd();
  Tiff.Ascii(0, 271, "Canon");
  Tiff.IfdPointer(0, TagExifIfd, Exif);
  Tiff.Ascii(Exif, 36867, "2008:05:30 15:56:01");
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadBlock(ExifPayload(Tiff), Params));
  const TBuiltBlock Built(BuildEXIFBlock(Params));
  std::vector<std::uint16_t> ExifTags;
  for (const TTiffTagEntry& Entry : Built.Exif.Entries) ExifTags.push_back(Entry.Tag);
  EXPECT_EQ(ExifTags, std::vector<std::uint16_t>{36867});
  EXPECT_EQ(Built.Entry(Built.Ifd0, TagGpsIfd), nullptr);
  // Of these the source had only 271 and the pointer 34665; 274 and 296 are added in building.
  for (const std::uint16_t Tag : {271, 274, 296, 34665}) EXPECT_NE(Built.Entry(Built.Ifd0, Tag), nullptr) << Tag;
  // The white point, chromaticity, YCbCr, black-white and rating tags: unset numbers must not turn
  // into stored zeros.
  for (const std::uint16_t Tag : {318, 319, 529, 531, 532, 18246})
    EXPECT_EQ(Built.Entry(Built.Ifd0, Tag), nullptr) << Tag;
}

TEST(ExifBlock, WritesExposureModeOnlyWhenPresent) {
  struct TCase {
    std::int32_t ExposureMode;
    bool Written;
  };
  // -1 means absent and must leave no entry, while 0 is a mode of its own and must be written.
  for (const TCase Case : {TCase{-1, false}, TCase{0, true}, TCase{2, true}}) {
    TIOParamsVals Params(nullptr);
    Params.ExifHasData = true;
    Params.ExifExposureMode = Case.ExposureMode;
    const TBuiltBlock Built(BuildEXIFBlock(Params));
    const TTiffTagEntry* Entry = Built.Entry(Built.Exif, 41986);
    ASSERT_EQ(Entry != nullptr, Case.Written) << Case.ExposureMode;
    if (Entry != nullptr) EXPECT_EQ(GetTiffTagInt(Built.Exif, 41986, -1), Case.ExposureMode);
  }
}

TEST(ExifBlock, GpsRefOfTwoBytesKeepsItsEntry) {
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadBlock(ExifPayload(PhotoTiff()), Params));
  const TBuiltBlock Built(BuildEXIFBlock(Params));
  const TTiffTagEntry* LatitudeRef = Built.Entry(Built.Gps, 1);
  ASSERT_NE(LatitudeRef, nullptr);
  EXPECT_EQ(LatitudeRef->Type, 2);
  // The count includes the terminator. Two bytes fit in the entry's four-byte value field, so the
  // text is read from there.
  EXPECT_EQ(LatitudeRef->Count, 2u);
  EXPECT_EQ(GetTiffTagInlineText(Built.Gps, 1), std::string("N\0", 2));
  const TTiffTagEntry* Version = Built.Entry(Built.Gps, 0);
  ASSERT_NE(Version, nullptr);
  EXPECT_EQ(Version->Type, 1);
  // The dotted text goes back to four plain bytes, not to the seven characters of 2.2.0.0.
  EXPECT_EQ(GetTiffTagInlineText(Built.Gps, 0), std::string("\x02\x02\x00\x00", 4));
}

// A user comment of only its eight-byte character code (then nothing, or zero
// bytes) reads as blank and goes back with the whole code, so that no reader
// takes a cut code ("ASCII") for the comment; a comment with text keeps it.
TEST(ExifBlock, BlankUserCommentStaysBlank) {
  const std::string Code("ASCII\0\0\0", 8);
  struct TCase {
    const char* What;
    std::string Stored;
    std::string Comment;
  };
  const TCase Cases[] = {
      {"code only", Code, ""},
      {"code and zero bytes", Code + std::string(24, '\0'), ""},
      {"code and text", Code + "Hello", "Hello"},
  };
  for (const TCase& Case : Cases) {
    TTiffBuilder Tiff;
    const int Exif = Tiff.NewIfd();
    Tiff.Ascii(0, 271, "Canon");
    Tiff.IfdPointer(0, TagExifIfd, Exif);
    // Type 7 is UNDEFINED, and its count is in bytes: 8, 32 and 13 for the three cases.
    Tiff.Raw(Exif, 37510, 7, static_cast<std::uint32_t>(Case.Stored.size()), Case.Stored);
    TIOParamsVals Params(nullptr);
    ASSERT_TRUE(ReadBlock(ExifPayload(Tiff), Params)) << Case.What;
    EXPECT_EQ(Params.ExifUserCommentCode, Code) << Case.What;
    EXPECT_EQ(Params.ExifUserComment, Case.Comment) << Case.What;
    const std::vector<std::uint8_t> Block = BuildEXIFBlock(Params);
    const TBuiltBlock Built(Block);
    ASSERT_NE(Built.Entry(Built.Exif, 37510), nullptr) << Case.What;
    std::string Written = GetTiffTagInlineText(Built.Exif, 37510);
    ASSERT_GE(Written.size(), 8u) << Case.What;
    EXPECT_EQ(Written.substr(0, 8), Code) << Case.What;
    // Cuts the zeros at the end. For a blank comment that takes the code's own zeros as well and
    // leaves the five letters, hence the size check below: substr(8) throws on a shorter text.
    Written.erase(Written.find_last_not_of('\0') + 1);
    EXPECT_EQ(Written.size() > 8 ? Written.substr(8) : "", Case.Comment) << Case.What;
  }
}

// Every field of the table, set to a value of its own.
void FillEveryExifField(TIOParamsVals& Params) {
  Params.ExifHasData = true;
  Params.ExifImageDescription = "A description";
  Params.ExifMake = "Make";
  Params.ExifModel = "Model X";
  // Orientation and resolution go through setters, as they are also visible as TiffOrientation,
  // DpiX and DpiY.
  Params.SetExifOrientation(3);
  Params.SetExifXResolution(300);
  Params.SetExifYResolution(240);
  Params.ExifResolutionUnit = 2;
  Params.ExifSoftware = "Software 1.0";
  Params.ExifDateTime = "2020:01:02 03:04:05";
  Params.ExifArtist = "Artist";
  Params.ExifCopyright = "Copyright";
  Params.ExifWhitePoint = {0.3127, 0.329};
  Params.ExifPrimaryChromaticities = {0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
  Params.ExifYCbCrCoefficients = {0.299, 0.587, 0.114};
  Params.ExifYCbCrPositioning = 2;
  Params.ExifReferenceBlackWhite = {0, 255, 128, 255, 128, 255};
  Params.ExifRating = 4;
  Params.ExifXPTitle = L"Title \u00e9";
  Params.ExifXPComment = L"Comment";
  Params.ExifXPAuthor = L"Author";
  Params.ExifXPKeywords = L"one;two";
  Params.ExifXPSubject = L"Subject";
  Params.ExifExposureTime = 0.004;
  Params.ExifFNumber = 5.6;
  Params.ExifExposureProgram = 2;
  Params.ExifISOSpeedRatings = {400, 800};
  Params.ExifVersion = "0230";
  Params.ExifDateTimeOriginal = "2020:01:02 03:04:06";
  Params.ExifDateTimeDigitized = "2020:01:02 03:04:07";
  Params.ExifCompressedBitsPerPixel = 4;
  Params.ExifShutterSpeedValue = 7.965784;
  Params.ExifApertureValue = 4.970854;
  Params.ExifBrightnessValue = -1.25;
  Params.ExifExposureBiasValue = -0.333333;
  Params.ExifMaxApertureValue = 3.625;
  Params.ExifSubjectDistance = 1.5;
  Params.ExifMeteringMode = 5;
  Params.ExifLightSource = 4;
  Params.ExifFlash = 16;
  Params.ExifFocalLength = 50;
  Params.ExifUserCommentCode = std::string("ASCII\0\0\0", 8);
  Params.ExifUserComment = "A comment";
  Params.ExifSubsecTime = "12";
  Params.ExifSubsecTimeOriginal = "34";
  Params.ExifSubsecTimeDigitized = "56";
  Params.ExifFlashPixVersion = "0100";
  Params.ExifColorSpace = 1;
  Params.ExifPixelXDimension = 70000;  // beyond a SHORT
  Params.ExifPixelYDimension = 480;
  Params.ExifRelatedSoundFile = "SOUND.WAV";
  // 3888 / 0.88 is 4418.1818..., which has no finite decimal form, so a fraction over a million
  // would not read back the same.
  Params.ExifFocalPlaneXResolution = 3888.0 / 0.88;
  Params.ExifFocalPlaneYResolution = 2592.0 / 0.59;
  Params.ExifFocalPlaneResolutionUnit = 2;
  Params.ExifExposureIndex = 400;
  Params.ExifSensingMethod = 2;
  Params.ExifFileSource = 3;
  Params.ExifSceneType = 1;
  // Zero here and in some fields below is a real value and must survive the round trip, unlike an
  // absent one.
  Params.ExifExposureMode = 0;
  Params.ExifWhiteBalance = 1;
  Params.ExifDigitalZoomRatio = 0;
  Params.ExifFocalLengthIn35mmFilm = 80;
  Params.ExifSceneCaptureType = 0;
  Params.ExifGainControl = 1;
  Params.ExifContrast = 2;
  Params.ExifSaturation = 0;
  Params.ExifSharpness = 1;
  Params.ExifSubjectDistanceRange = 3;
  Params.ExifImageUniqueID = "0123456789ABCDEF0123456789ABCDEF";
  Params.ExifGPSVersionID = "2.3.0.0";
  Params.ExifGPSLatitudeRef = "N";
  Params.ExifGPSLatitude = {48, 51, 29.5};
  Params.ExifGPSLongitudeRef = "E";
  Params.ExifGPSLongitude = {2, 17, 40.2};
  Params.ExifGPSAltitudeRef = "1";
  Params.ExifGPSAltitude = 35.5;
  Params.ExifGPSTimeStamp = {12, 30, 15};
  Params.ExifGPSSatellites = "07";
  Params.ExifGPSStatus = "A";
  Params.ExifGPSMeasureMode = "3";
  Params.ExifGPSDOP = 1.2;
  Params.ExifGPSSpeedRef = "K";
  Params.ExifGPSSpeed = 12.5;
  Params.ExifGPSTrackRef = "T";
  Params.ExifGPSTrack = 270.25;
  Params.ExifGPSImgDirectionRef = "M";
  Params.ExifGPSImgDirection = 90.5;
  Params.ExifGPSMapDatum = "WGS-84";
  Params.ExifGPSDestLatitudeRef = "S";
  Params.ExifGPSDestLatitude = {33, 51, 54};
  Params.ExifGPSDestLongitudeRef = "W";
  Params.ExifGPSDestLongitude = {151, 12, 36};
  Params.ExifGPSDestBearingRef = "T";
  Params.ExifGPSDestBearing = 180;
  Params.ExifGPSDestDistanceRef = "K";
  Params.ExifGPSDestDistance = 16990.5;
  Params.ExifGPSDateStamp = "2020:01:02";
  // A complete small directory: one entry, tag 1, type 3 (SHORT), count 1, value 7. The value sits
  // in the entry, so nothing follows the 14 bytes.
  const std::uint8_t MakerNote[] = {1, 0, 0x01, 0x00, 3, 0, 1, 0, 0, 0, 7, 0, 0, 0};
  Params.ExifMakerNote.Data().WriteBuffer(MakerNote, sizeof MakerNote);
  Params.ExifMakerNote.ParseTags();
}

// Read -> build -> read keeps every field, and building again gives the same bytes.
TEST(ExifBlock, RoundTripKeepsEveryField) {
  TIOParamsVals Source(nullptr);
  FillEveryExifField(Source);
  const std::vector<std::uint8_t> First = BuildEXIFBlock(Source);
  TIOParamsVals Read(nullptr);
  ASSERT_TRUE(ReadBlock(First, Read));
  // Comparing whole blocks also covers the fields that are not compared one by one below.
  EXPECT_EQ(BuildEXIFBlock(Read), First);
  // Values that may be negative are signed for every reader.
  const TBuiltBlock Built(First);
  // Type 10 is a signed fraction. The shutter speed is positive here, so the type must follow from
  // the tag and not from the sign of the value.
  for (const std::uint16_t Tag : {37377, 37379, 37380}) EXPECT_EQ(Built.Entry(Built.Exif, Tag)->Type, 10) << Tag;

  EXPECT_EQ(Read.ExifImageDescription, Source.ExifImageDescription);
  EXPECT_EQ(Read.ExifModel, Source.ExifModel);
  EXPECT_EQ(Read.TiffOrientation(), 3);
  EXPECT_EQ(Read.ExifXResolution(), 300.0);
  EXPECT_EQ(Read.DpiY(), 240);
  EXPECT_EQ(Read.ExifXPTitle, Source.ExifXPTitle);
  EXPECT_EQ(Read.ExifRating, 4);
  EXPECT_EQ(Read.ExifWhitePoint, Source.ExifWhitePoint);
  EXPECT_EQ(Read.ExifReferenceBlackWhite, Source.ExifReferenceBlackWhite);
  EXPECT_EQ(Read.ExifISOSpeedRatings, Source.ExifISOSpeedRatings);
  // Exact comparison of doubles: 0.004 stored as a fraction such as 4 / 1000 divides back to the
  // very same number.
  EXPECT_EQ(Read.ExifExposureTime, Source.ExifExposureTime);
  EXPECT_EQ(Read.ExifExposureBiasValue, Source.ExifExposureBiasValue);
  EXPECT_EQ(Read.ExifBrightnessValue, -1.25);
  EXPECT_EQ(Read.ExifVersion, "0230");
  EXPECT_EQ(Read.ExifUserCommentCode, Source.ExifUserCommentCode);
  EXPECT_EQ(Read.ExifUserComment, Source.ExifUserComment);
  EXPECT_EQ(Read.ExifPixelXDimension, 70000);
  // A value that millionths cannot hold is written as a fraction that reads back the same.
  EXPECT_EQ(Read.ExifFocalPlaneXResolution, Source.ExifFocalPlaneXResolution);
  // An empty optional does not equal 0.0, so this also proves that the field is present.
  EXPECT_EQ(Read.ExifDigitalZoomRatio, 0.0);
  EXPECT_EQ(Read.ExifSubjectDistanceRange, 3);
  EXPECT_EQ(Read.ExifImageUniqueID, Source.ExifImageUniqueID);
  EXPECT_EQ(Read.ExifGPSVersionID, "2.3.0.0");
  EXPECT_EQ(Read.ExifGPSLatitude, Source.ExifGPSLatitude);
  EXPECT_EQ(Read.ExifGPSAltitudeRef, "1");
  EXPECT_EQ(Read.ExifGPSDestLongitudeRef, "W");
  EXPECT_EQ(Read.ExifGPSDestDistance, Source.ExifGPSDestDistance);
  EXPECT_EQ(Read.ExifGPSDateStamp, Source.ExifGPSDateStamp);
  EXPECT_EQ(Read.ExifMakerNote.Context().Entries.size(), 1u);
}

// The thumbnail is held upright; the block stores it turned as the main
// image is, so that a viewer that applies the orientation shows it upright.
TEST(ExifBlock, ThumbnailIsStoredInTheOrientationWritten) {
  TIOParamsVals Source(nullptr);
  Source.ExifHasData = true;
  Source.SetExifOrientation(6);
  Source.ExifThumbnail = std::make_unique<TIEBitmap>(64, 32, ie24RGB);
  TIEBitmap& Upright = *Source.ExifThumbnail;
  for (std::int32_t Y = 0; Y < 32; ++Y) {
    for (std::int32_t X = 0; X < 64; ++X)
      Upright.SetPixelBGR(X, Y, X < 32 ? TIEColorBGR{0, 0, 255} : TIEColorBGR{255, 0, 0});
  }
  const std::vector<std::uint8_t> Block = BuildEXIFBlock(Source);
  TBuiltBlock Built(Block);
  EXPECT_EQ(Built.IfdCount, 2);

  // What is stored: the upright picture turned a quarter counter-clockwise.
  TIEMemStream Stream(Block.data() + 6, static_cast<std::int64_t>(Block.size() - 6));
  TIOParamsVals Page(nullptr);
  // Index 1 is the second directory, the thumbnail's.
  Page.SetImageIndex(1);
  TIEBitmap Stored;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  std::int32_t IfdCount = 0;
  std::unique_ptr<TIEMask> Mask;
  ReadTiffStream(&Stored, Stream, IfdCount, &Page, Progress, Mask,
                 {.OffsetsFromStart = true, .IgnoreAlpha = true, .ThumbnailMode = true});
  ASSERT_FALSE(Aborting);
  // 6 is the older of the two JPEG codes of TIFF, the one that EXIF thumbnails use.
  EXPECT_EQ(Page.TiffCompression, 6);
  ASSERT_EQ(Stored.GetWidth(), 32);
  ASSERT_EQ(Stored.GetHeight(), 64);
  // The limit is 200 and not 255 because JPEG changes the colours slightly.
  EXPECT_GT(Stored.GetPixelBGR(16, 8).b, 200);  // top of the stored image: the upright right half, blue
  EXPECT_GT(Stored.GetPixelBGR(16, 56).r, 200);

  TIOParamsVals Read(nullptr);
  ASSERT_TRUE(ReadBlock(Block, Read));
  ASSERT_TRUE(Read.ExifThumbnail);
  ASSERT_EQ(Read.ExifThumbnail->GetWidth(), 64);
  ASSERT_EQ(Read.ExifThumbnail->GetHeight(), 32);
  EXPECT_GT(Read.ExifThumbnail->GetPixelBGR(8, 16).r, 200);
  EXPECT_GT(Read.ExifThumbnail->GetPixelBGR(56, 16).b, 200);
}

TEST(ExifBlock, WideTextsDoNotGrowAtEverySave) {
  TIOParamsVals Params(nullptr);
  Params.ExifHasData = true;
  Params.ExifXPTitle = L"Title";
  for (int Save = 0; Save < 2; ++Save) {
    const std::vector<std::uint8_t> Block = BuildEXIFBlock(Params);
    const TBuiltBlock Built(Block);
    const TTiffTagEntry* Title = Built.Entry(Built.Ifd0, 40091);
    ASSERT_NE(Title, nullptr);
    // Twelve bytes: five letters and a terminator of two bytes each. Were the terminator kept as
    // part of the text on reading, the second save would give 14.
    EXPECT_EQ(Title->Count, 12u);
    TIOParamsVals Read(nullptr);
    ASSERT_TRUE(ReadBlock(Block, Read));
    EXPECT_EQ(Read.ExifXPTitle, L"Title");
    Params.ExifXPTitle = Read.ExifXPTitle;
  }
}

// The maker note comes back little-endian, without values of 1,024 bytes or more.
TEST(ExifBlock, MakerNoteIsWrittenBackWithoutLargeValues) {
  TTiffBuilder Tiff(false);
  const int Exif = Tiff.NewIfd();
  Tiff.IfdPointer(0, TagExifIfd, Exif);
  Tiff.Raw(0, 0xC000, 7, 3000, std::string(3000, 'p'));  // so that the note's values point inside the file
  // Three big-endian entries: a SHORT 7 in the entry, 2,000 and 8 UNDEFINED bytes at offset 8.
  const std::string Note = std::string("\0\x03", 2) + std::string("\0\x01\0\x03\0\0\0\x01\0\x07\0\0", 12) +
                           std::string("\0\x02\0\x07\0\0\x07\xD0\0\0\0\x08", 12) +
                           std::string("\0\x03\0\x07\0\0\0\x08\0\0\0\x08", 12) + std::string(4, '\0');
  // The note has 2 bytes of count, three entries of 12 and 4 zero bytes, 42 in all. Its offsets
  // count from the start of the TIFF data around it, not from the note.
  Tiff.Raw(Exif, 37500, 7, static_cast<std::uint32_t>(Note.size()), Note);
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadBlock(ExifPayload(Tiff), Params));
  ASSERT_EQ(Params.ExifMakerNote.Context().Entries.size(), 3u);

  TIOParamsVals Read(nullptr);
  ASSERT_TRUE(ReadBlock(BuildEXIFBlock(Params), Read));
  const std::vector<TTiffTagEntry>& Entries = Read.ExifMakerNote.Context().Entries;
  ASSERT_EQ(Entries.size(), 2u);
  EXPECT_EQ(Entries[0].Tag, 1);
  // In the big-endian note this SHORT fills the first two bytes of its field. Read as one 32-bit
  // number the field would give 7 x 65,536 = 458,752, so the value has to be converted by its
  // type.
  EXPECT_EQ(Entries[0].ValueOffset, 7u);
  EXPECT_EQ(Entries[1].Tag, 3);
  EXPECT_EQ(Entries[1].Count, 8u);
}

// The tags of a maker's note that point at data outside the note (which is
// not carried) are left out, by the maker's own tag numbers; every other
// entry and its values are kept.
TEST(ExifBlock, MakerNoteLeavesOutTheMakersOffsetTags) {
  // A little-endian store: tag 0x00B6 (seven LONGs) and 0x0006 (eight bytes
  // of text) have their values behind the entries, the others in the entry.
  const std::vector<TTiffTagEntry> Entries = {{0x0001, TiffTypeShort, 1, 7},    {0x0006, TiffTypeAscii, 8, 0},
                                              {0x0081, TiffTypeLong, 1, 5000},  {0x0083, TiffTypeLong, 1, 3326},
                                              {0x0088, TiffTypeLong, 1, 13030}, {0x0089, TiffTypeLong, 1, 26},
                                              {0x00B6, TiffTypeLong, 7, 0},     {0x00D0, TiffTypeLong, 1, 9000}};
  // Two bytes of count and eight entries take 98 bytes, so the first outside value starts at 98
  // and the next at 106.
  std::vector<std::uint8_t> Store(2 + 12 * Entries.size());
  WriteTiffUInt16(Store.data(), static_cast<std::uint16_t>(Entries.size()));
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    TTiffTagEntry Entry = Entries[I];
    if (TiffValueLength(Entry) > 4) {
      // The offset is the size before the store grows, which is where the value will start. Each
      // value is filled with a letter of its own, B for the second entry and G for the seventh, so
      // a mix-up shows.
      Entry.ValueOffset = static_cast<std::uint32_t>(Store.size());
      Store.resize(Store.size() + TiffValueLength(Entry), static_cast<std::uint8_t>('A' + I));
    }
    // The address is taken after the resize, which may have moved the bytes.
    EncodeTiffTagEntry(Entry, Store.data() + 2 + 12 * I);
  }

  const struct {
    // The make alone selects which tags go. Both Minolta spellings must match in spite of capitals
    // and a trailing blank, while another maker's name or an empty one drops nothing.
    const char* Make;
    std::vector<std::uint16_t> Kept;
  } Cases[] = {
      {"Canon", {0x0001, 0x0006, 0x0088, 0x0089}},
      {"Minolta Co., Ltd.", {0x0001, 0x0006, 0x0081, 0x0083, 0x00B6, 0x00D0}},
      {"KONICA MINOLTA ", {0x0001, 0x0006, 0x0081, 0x0083, 0x00B6, 0x00D0}},
      // The same numbers mean other things in other makers' notes.
      {"NIKON CORPORATION", {0x0001, 0x0006, 0x0081, 0x0083, 0x0088, 0x0089, 0x00B6, 0x00D0}},
      {"", {0x0001, 0x0006, 0x0081, 0x0083, 0x0088, 0x0089, 0x00B6, 0x00D0}},
  };
  // A stored entry's values: the bytes behind the entries that it points at, or its field.
  const auto Values = [](const TIETagsHandler& Note, std::uint16_t Tag) {
    // For a missing tag the index is negative, becomes huge as size_t, and at() throws instead of
    // reading elsewhere.
    const TTiffTagEntry& Entry = Note.Context().Entries.at(static_cast<std::size_t>(FindTiffTag(Note.Context(), Tag)));
    if (TiffValueLength(Entry) <= 4) {
      std::vector<std::uint8_t> Field(4);
      WriteTiffUInt32(Field.data(), Entry.ValueOffset);
      return Field;
    }
    // Offsets count from the start of the note's own store. They may differ between the two notes
    // once entries are dropped, so the bytes are compared and not the offsets.
    const std::uint8_t* At = Note.DataBytes() + Entry.ValueOffset;
    return std::vector<std::uint8_t>(At, At + TiffValueLength(Entry));
  };
  for (const auto& Case : Cases) {
    TIOParamsVals Params(nullptr);
    Params.ExifHasData = true;
    Params.ExifMake = Case.Make;
    Params.ExifMakerNote.Data().WriteBuffer(Store.data(), static_cast<std::int32_t>(Store.size()));
    Params.ExifMakerNote.ParseTags();
    TIOParamsVals Read(nullptr);
    ASSERT_TRUE(ReadBlock(BuildEXIFBlock(Params), Read)) << Case.Make;
    std::vector<std::uint16_t> Kept;
    for (const TTiffTagEntry& Entry : Read.ExifMakerNote.Context().Entries) Kept.push_back(Entry.Tag);
    ASSERT_EQ(Kept, Case.Kept) << Case.Make;
    for (const std::uint16_t Tag : Kept) {
      EXPECT_EQ(Values(Read.ExifMakerNote, Tag), Values(Params.ExifMakerNote, Tag)) << Case.Make << " " << Tag;
    }
  }
}

TEST(ExifBlock, CopyKeepsThumbnailAndDataFlagOfDestination) {
  TIOParamsVals Source(nullptr);
  FillEveryExifField(Source);
  // Set apart from ExifImageDescription so that the check below shows which of the two reaches the
  // copy: the TIFF one does.
  Source.TiffImageDescription = "From the TIFF reader";
  TIOParamsVals Dest(nullptr);
  CopyEXIFParams(Source, Dest);
  // The flag is true in the source, so this shows that it is not copied.
  EXPECT_FALSE(Dest.ExifHasData);
  EXPECT_FALSE(Dest.ExifThumbnail);
  EXPECT_EQ(Dest.ExifImageDescription, "From the TIFF reader");
  EXPECT_EQ(Dest.TiffOrientation(), 3);
  EXPECT_EQ(Dest.DpiX(), 300);
  EXPECT_EQ(Dest.ExifGPSDestLatitude, Source.ExifGPSDestLatitude);
  EXPECT_EQ(Dest.ExifMakerNote.DataSize(), Source.ExifMakerNote.DataSize());
}

// Every prefix and some damaged variants of a real block read without harm.
TEST(ExifBlock, DamagedBlocksReadSafely) {
  TIOParamsVals Source(nullptr);
  FillEveryExifField(Source);
  const std::vector<std::uint8_t> Block = BuildEXIFBlock(Source);
  // The shortest input is the bare prefix, without a TIFF header. It still counts as an EXIF
  // block, with true returned and the flag set, because the prefix alone decides that.
  for (std::size_t Length = 6; Length < Block.size(); Length += 3) {
    TIOParamsVals Params(nullptr);
    EXPECT_TRUE(ReadEXIFBlock(Block.data(), static_cast<std::int32_t>(Length), Params));
    EXPECT_TRUE(Params.ExifHasData);
  }
  // Starts behind the prefix, since a block whose prefix is damaged is refused.
  for (std::size_t At = 6; At < Block.size(); At += 5) {
    std::vector<std::uint8_t> Damaged = Block;
    Damaged[At] ^= 0xFF;
    TIOParamsVals Params(nullptr);
    EXPECT_TRUE(ReadBlock(Damaged, Params));
  }
}

TEST(ExifBlock, FindsRawTiffHeader) {
  struct TCase {
    std::vector<std::uint8_t> Data;
    std::int64_t Expected;
  };
  std::vector<std::uint8_t> LittleAt12(64, 0);
  const std::uint8_t Little[] = {0x49, 0x49, 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00};
  std::copy(std::begin(Little), std::end(Little), LittleAt12.begin() + 12);
  // A big-endian header whose first IFD lies beyond the data, then a valid one.
  std::vector<std::uint8_t> BigBeyond(64, 0);
  // The first directory would be at 0x1000 = 4,096, while the data has 64 bytes; the search must
  // go on and find the header at 20.
  const std::uint8_t Big[] = {0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x10, 0x00};
  std::copy(std::begin(Big), std::end(Big), BigBeyond.begin() + 2);
  std::copy(std::begin(Little), std::end(Little), BigBeyond.begin() + 20);
  // Olympus' variant of the magic number.
  std::vector<std::uint8_t> Olympus = {0x49, 0x49, 0x52, 0x4F, 0x08, 0x00, 0x00, 0x00, 0, 0};
  const TCase Cases[] = {{LittleAt12, 12},
                         {BigBeyond, 20},
                         {Olympus, 0},
                         {{0x49, 0x49, 0x2A, 0x00, 0x08}, -1},
                         {std::vector<std::uint8_t>(32, 0x49), -1}};
  for (const TCase& Case : Cases) {
    TMemoryStream Stream;
    // Two bytes in front show that the search starts at the current position and that the answer
    // is counted from there: the header at byte 14 of the stream gives 12.
    Stream.WriteBuffer("xy", 2);
    Stream.WriteBuffer(Case.Data.data(), static_cast<std::int32_t>(Case.Data.size()));
    Stream.SetPosition(2);
    EXPECT_EQ(FindRawTIFFHeader(Stream), Case.Expected);
    EXPECT_EQ(Stream.Position(), 2);
  }
}

// A two-page TIFF behind some leading bytes, as in a camera raw file.
std::unique_ptr<TMemoryStream> RawFile(std::int32_t SecondWidth) {
  auto Stream = std::make_unique<TMemoryStream>();
  Stream->WriteBuffer("RAWHEADER123", 12);
  TMemoryStream Tiff;
  for (std::int32_t Page = 0; Page < 2; ++Page) {
    TIEBitmap Preview(Page == 0 ? 160 : SecondWidth, 120, ie24RGB);
    Preview.FillAll(Page == 0 ? 80 : 160);
    TIOParamsVals Params(nullptr);
    if (Page == 0) {
      Params.ExifHasData = true;
      Params.ExifMake = "RawMaker";
    }
    Params.SetImageIndex(Page);
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    // Each write starts at the beginning of the TIFF; with the flag true, the second adds its page
    // to the first.
    Tiff.SetPosition(0);
    WriteTiffStream(Tiff, Page == 1, &Preview, Params, Progress);
    EXPECT_FALSE(Aborting);
  }
  Tiff.SetPosition(0);
  // A count of 0 stands for the whole of Tiff, which lands behind the 12 leading bytes.
  Stream->CopyFrom(Tiff, 0);
  Stream->SetPosition(0);
  return Stream;
}

TEST(ExifBlock, ReadRawExifKeepsTheNarrowerDecodedPreview) {
  struct TCase {
    std::int32_t SecondWidth;
    std::int32_t ExpectedWidth;
  };
  // A second page over 400 pixels is refused; two previews of equal width give none.
  for (const TCase Case : {TCase{500, 160}, TCase{160, 0}, TCase{120, 120}}) {
    std::unique_ptr<TMemoryStream> Stream = RawFile(Case.SecondWidth);
    const std::int64_t Header = FindRawTIFFHeader(*Stream);
    ASSERT_EQ(Header, 12);
    // ReadRawEXIF expects the stream at the TIFF header and leaves it there, as checked below.
    Stream->SetPosition(Header);
    TIOParamsVals Params(nullptr);
    EXPECT_TRUE(ReadRawEXIF(*Stream, Params));
    EXPECT_EQ(Stream->Position(), 12);
    EXPECT_TRUE(Params.ExifHasData);
    EXPECT_EQ(Params.ExifMake, "RawMaker");
    ASSERT_TRUE(Params.ExifThumbnail);
    // Widths of 160 and 500 leave the first page, 160 and 120 the second; at 160 and 160 neither
    // is narrower, so the result is an empty bitmap.
    EXPECT_EQ(Params.ExifThumbnail->GetWidth(), Case.ExpectedWidth) << Case.SecondWidth;
  }
}

}  // namespace
