// Everything known about one image besides its pixels: its file, geometry
// and resolution, the load and save options of every format, and the
// metadata read from its file or to be written into it. Each I/O component
// owns one; codecs make temporaries without an owner.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "iebits.h"
#include "iedicomtags.h"
#include "ieicc.h"
#include "ieimagingannot.h"
#include "ieiptc.h"
#include "iemarkers.h"
#include "ietagshandler.h"
#include "ioexiffields.h"
#include "ioparamsfields.h"
#include "object.h"
#include "stringlist.h"

class TImagingIO;

// The plain fields (TIOParamsFields) and the EXIF and GPS tags
// (TIEExifFields) are public members; the values whose setters keep other
// values in step are reached through those setters.
class TIOParamsVals : public TObject, public TIOParamsFields, public TIEExifFields {
 public:
  // Owner may be nil: then the resolution starts at 0 and reaches no view.
  explicit TIOParamsVals(TImagingIO* Owner);
  ~TIOParamsVals() override;

  TImagingIO* Owner() const { return FOwner; }

  // Every field to its default; clears the lists, the markers, the EXIF
  // data, the DICOM tags and frees the annotations and the ICC profiles. The
  // media frame count and delay stay.
  void SetDefaults();
  // What every loader runs before decoding: drops the metadata of the image
  // last read (IPTC, markers, EXIF, comments, DICOM tags, PNG texts, TIFF and
  // TGA texts, XMP, the annotations, the embedded ICC profile) and keeps
  // geometry, resolution and options.
  void ResetForLoad();
  // Every EXIF and GPS tag absent, no thumbnail, an empty maker note; the
  // first APP1 marker that holds an EXIF block is deleted.
  void ClearExif();
  // Copies everything but the owner and the media frame count and delay;
  // the resolution goes through the setters.
  void Assign(const TIOParamsVals& Source);
  // Copies the save options that the save dialog edits.
  void CopySaveOptions(const TIOParamsVals& Source);

  // Resolution in dots per inch; 0 is none. The setters also set the EXIF
  // resolution and give the value to the owner's attached view.
  std::int32_t DpiX() const { return FDpiX; }
  std::int32_t DpiY() const { return FDpiY; }
  void SetDpiX(std::int32_t Value);
  void SetDpiY(std::int32_t Value);
  // The EXIF resolution keeps the exact value (absent until set); DpiX / DpiY
  // take it rounded, halves to even, limited to the 32-bit range.
  std::optional<double> ExifXResolution() const { return FExifXResolution; }
  std::optional<double> ExifYResolution() const { return FExifYResolution; }
  void SetExifXResolution(double Value);
  void SetExifYResolution(double Value);

  // The image to read in a multi-image file: one value for every format (the
  // TIFF page, DCX page, GIF frame, ICO and CUR image, AVI and DICOM frame);
  // when appending a TIFF page, where it goes.
  std::int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(std::int32_t Value);
  // The images of the file last read: one value for every format. The
  // setter also sets the AVI and media frame counts.
  std::int32_t ImageCount() const { return FImageCount; }
  void SetImageCount(std::int32_t Value);

  // Rotate or flip by the orientation after reading; the setter sets the
  // TIFF and the JPEG switch, the save options copy only the TIFF one.
  bool TiffAutoOrientation() const { return FTiffAutoOrientation; }
  bool JpegAutoOrientation() const { return FJpegAutoOrientation; }
  void SetAutoOrientation(bool Value);
  // Load the embedded EXIF thumbnail instead of the image.
  bool JpegLoadExifThumbnail() const { return FJpegLoadExifThumbnail; }
  void SetLoadExifThumbnail(bool Value);
  // Load a camera raw file's embedded preview instead of developing it.
  bool CameraRawLoadPreview() const { return FCameraRawLoadPreview; }
  void SetLoadRawPreview(bool Value);

  // The TIFF orientation, and the EXIF one, which is absent until set (the
  // EXIF clearing drops it; the TIFF orientation stays). Both setters set both.
  std::int32_t TiffOrientation() const { return FTiffOrientation; }
  std::optional<std::int32_t> ExifOrientation() const { return FExifOrientation; }
  void SetOrientation(std::int32_t Value);
  void SetExifOrientation(std::int32_t Value);

  // The input (embedded), output and default (system sRGB) profiles, each
  // made on first use.
  TIEICC& GetInputICC() { return FIccProfiles.GetInputICC(); }
  TIEICC& GetOutputICC() { return FIccProfiles.GetOutputICC(); }
  TIEICC& GetDefaultICC() { return FIccProfiles.GetDefaultICC(); }
  // The three together, as the row conversion takes them.
  TIEICCProfiles& IccProfiles() { return FIccProfiles; }

  // The imaging annotations of a TIFF page, made on first use with these
  // parameters as their parent; the defaults and every load free them.
  TIEImagingAnnot& GetImagingAnnot();
  // The annotations when they were made, else nil.
  const TIEImagingAnnot* ImagingAnnot() const { return FImagingAnnot.get(); }

  // Owned metadata.
  TIEMarkerList JpegMarkerList;
  TIEIPTCInfoList IptcInfoList;
  TIEDICOMTags DicomTags;
  TStringList GifComments;
  TStringList PngTextKeys;
  TStringList PngTextValues;
  TStringList PxmComments;
  // EXIF tag 37500, kept raw for writing back.
  TIETagsHandler ExifMakerNote;
  // Nil until a reader makes it.
  std::unique_ptr<TIEBitmap> ExifThumbnail;

  // Written by the media frame reader only: neither the defaults nor Assign
  // touch them.
  std::int32_t MediaFrameCount = 0;
  std::int32_t MediaFrameDelay = 0;  // milliseconds

 private:
  // The size of the framework bitmap behind the owner's working bitmap, 0 x 0
  // when it has none (always where there are no framework bitmaps).
  static TSize OwnerTBitmapSize(TImagingIO& Owner);

  TImagingIO* FOwner;
  std::int32_t FDpiX = 0;
  std::int32_t FDpiY = 0;
  std::optional<double> FExifXResolution;
  std::optional<double> FExifYResolution;
  std::int32_t FImageIndex = 0;
  std::int32_t FImageCount = 0;
  bool FTiffAutoOrientation = false;
  bool FJpegAutoOrientation = false;
  bool FJpegLoadExifThumbnail = false;
  bool FCameraRawLoadPreview = false;
  std::int32_t FTiffOrientation = IEOrientationTopLeft;
  std::optional<std::int32_t> FExifOrientation;
  TIEICCProfiles FIccProfiles;
  std::unique_ptr<TIEImagingAnnot> FImagingAnnot;
};

// Served by the I/O component: gives a resolution that a parameters object
// received to the view attached to Owner, when there is one (nothing for a
// nil Owner).
void IEPassResolutionToOwnerView(TImagingIO* Owner, bool Horizontal, std::int32_t Dpi);

// One line for the open dialog: the format's description, its first
// extension, and the main options of the file last read ("JPEG Bitmap (JPG)
// YCbCr"). Without a registry row the description part is empty.
std::wstring DescribeFileParams(const TIOParamsVals& Params);
