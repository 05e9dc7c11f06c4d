// The EXIF and GPS tags of an image as plain values, one field per tag that
// the TIFF reader fills and the TIFF writer writes back.
//
// Every field can tell "the file had no such tag" from any value, so that a
// save never invents a tag the source did not carry:
// - texts: empty means absent;
// - ExifRating, ExifExposureMode to ExifSubjectDistanceRange (the ten listed
//   with -1 below) and ExifDigitalZoomRatio: -1 means absent;
// - every other number is a std::optional, each item of an array on its own.
// A value-initialised record is the cleared state: every tag absent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct TIEExifFields {
  using TOptionalDouble = std::optional<double>;
  using TOptionalInt = std::optional<std::int32_t>;

  // The parameters hold EXIF data: set by the EXIF block reader, the camera
  // raw EXIF reader and the TIFF reader when a TIFF has an EXIF directory.
  bool ExifHasData = false;

  // Main image directory. Orientation and the X and Y resolution live with
  // the parameters, whose setters keep them in step with the TIFF orientation
  // and with DpiX and DpiY.
  std::string ExifImageDescription;
  std::string ExifMake;
  std::string ExifModel;
  std::string ExifSoftware;
  std::string ExifArtist;
  std::string ExifDateTime;
  std::string ExifCopyright;  // tag 33432
  TOptionalInt ExifResolutionUnit;
  std::array<TOptionalDouble, 2> ExifWhitePoint;
  std::array<TOptionalDouble, 6> ExifPrimaryChromaticities;
  std::array<TOptionalDouble, 3> ExifYCbCrCoefficients;
  TOptionalInt ExifYCbCrPositioning;
  std::array<TOptionalDouble, 6> ExifReferenceBlackWhite;
  std::int32_t ExifRating = -1;  // tag 18246; any negative value is absent
  // Tags 40091 to 40095.
  std::wstring ExifXPTitle;
  std::wstring ExifXPComment;
  std::wstring ExifXPAuthor;
  std::wstring ExifXPKeywords;
  std::wstring ExifXPSubject;

  // EXIF directory.
  TOptionalDouble ExifExposureTime;
  TOptionalDouble ExifFNumber;
  TOptionalInt ExifExposureProgram;
  std::array<TOptionalInt, 2> ExifISOSpeedRatings;
  std::string ExifVersion;  // the four characters, "0220" for one
  // Tag 37121, the order of the components as its bytes (1, 2, 3, 0 for Y, Cb, Cr).
  std::string ExifComponentsConfiguration;
  std::string ExifDateTimeOriginal;  // "YYYY:MM:DD HH:MM:SS" as the file stores it
  std::string ExifDateTimeDigitized;
  TOptionalDouble ExifCompressedBitsPerPixel;
  TOptionalDouble ExifShutterSpeedValue;
  TOptionalDouble ExifApertureValue;
  TOptionalDouble ExifBrightnessValue;
  TOptionalDouble ExifExposureBiasValue;
  TOptionalDouble ExifMaxApertureValue;
  TOptionalDouble ExifSubjectDistance;
  TOptionalInt ExifMeteringMode;
  TOptionalInt ExifLightSource;
  TOptionalInt ExifFlash;
  TOptionalDouble ExifFocalLength;
  // Tag 37510 split after its eight-byte character code.
  std::string ExifUserCommentCode;
  std::string ExifUserComment;
  std::string ExifSubsecTime;
  std::string ExifSubsecTimeOriginal;
  std::string ExifSubsecTimeDigitized;
  std::string ExifFlashPixVersion;
  TOptionalInt ExifColorSpace;
  TOptionalInt ExifPixelXDimension;
  TOptionalInt ExifPixelYDimension;
  std::string ExifRelatedSoundFile;
  TOptionalDouble ExifFocalPlaneXResolution;
  TOptionalDouble ExifFocalPlaneYResolution;
  TOptionalInt ExifFocalPlaneResolutionUnit;
  TOptionalDouble ExifExposureIndex;
  TOptionalInt ExifSensingMethod;
  TOptionalInt ExifFileSource;
  // The bytes that the source stored FileSource in, when more than its one
  // (Sigma's cameras write the value and three zero bytes); a copy stores it
  // alike. 0 otherwise.
  std::uint8_t ExifFileSourceLength = 0;
  TOptionalInt ExifSceneType;
  std::int32_t ExifExposureMode = -1;
  std::int32_t ExifWhiteBalance = -1;
  double ExifDigitalZoomRatio = -1.0;
  std::int32_t ExifFocalLengthIn35mmFilm = -1;
  std::int32_t ExifSceneCaptureType = -1;
  std::int32_t ExifGainControl = -1;
  std::int32_t ExifContrast = -1;
  std::int32_t ExifSaturation = -1;
  std::int32_t ExifSharpness = -1;
  std::int32_t ExifSubjectDistanceRange = -1;
  std::string ExifImageUniqueID;

  // GPS directory. The version is the dotted text of its bytes ("2.2.0.0");
  // the altitude reference is the decimal text of its byte.
  std::string ExifGPSVersionID;
  std::string ExifGPSLatitudeRef;
  std::array<TOptionalDouble, 3> ExifGPSLatitude;
  std::string ExifGPSLongitudeRef;
  std::array<TOptionalDouble, 3> ExifGPSLongitude;
  std::string ExifGPSAltitudeRef;
  TOptionalDouble ExifGPSAltitude;
  std::array<TOptionalDouble, 3> ExifGPSTimeStamp;
  std::string ExifGPSSatellites;
  std::string ExifGPSStatus;
  std::string ExifGPSMeasureMode;
  TOptionalDouble ExifGPSDOP;
  std::string ExifGPSSpeedRef;
  TOptionalDouble ExifGPSSpeed;
  std::string ExifGPSTrackRef;
  TOptionalDouble ExifGPSTrack;
  std::string ExifGPSImgDirectionRef;
  TOptionalDouble ExifGPSImgDirection;
  std::string ExifGPSMapDatum;
  std::string ExifGPSDestLatitudeRef;
  std::array<TOptionalDouble, 3> ExifGPSDestLatitude;
  std::string ExifGPSDestLongitudeRef;
  std::array<TOptionalDouble, 3> ExifGPSDestLongitude;
  std::string ExifGPSDestBearingRef;
  TOptionalDouble ExifGPSDestBearing;
  std::string ExifGPSDestDistanceRef;
  TOptionalDouble ExifGPSDestDistance;
  std::string ExifGPSProcessingMethod;
  std::string ExifGPSAreaInformation;
  std::string ExifGPSDateStamp;
  TOptionalInt ExifGPSDifferential;

  // Indexed access to the array tags. An index outside the array raises
  // EListError; a getter answers nullopt for an absent item.
  void SetExifISOSpeedRating(std::int32_t Index, std::int32_t Value);
  TOptionalInt GetExifISOSpeedRating(std::int32_t Index) const;
  void SetExifWhitePoint(std::int32_t Index, double Value);
  TOptionalDouble GetExifWhitePoint(std::int32_t Index) const;
  void SetExifPrimaryChromaticities(std::int32_t Index, double Value);
  TOptionalDouble GetExifPrimaryChromaticities(std::int32_t Index) const;
  void SetExifYCbCrCoefficients(std::int32_t Index, double Value);
  TOptionalDouble GetExifYCbCrCoefficients(std::int32_t Index) const;
  void SetExifReferenceBlackWhite(std::int32_t Index, double Value);
  TOptionalDouble GetExifReferenceBlackWhite(std::int32_t Index) const;
};
