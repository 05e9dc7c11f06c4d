/*
 * Keeps the parameters of an image consistent while they are reset, cleared for a load, copied or
 * set singly. Plain fields and EXIF tags are replaced as whole base-class records, but private
 * values, lists and owned objects are handled one by one, so a new member of that kind has to be
 * added to each method that should cover it. Setting a resolution also reaches the owner's view,
 * which is why some methods write the fields directly.
 */
#include "ioparams.h"

#include "iebitmap.h"
#include "imagingio.h"

TIOParamsVals::TIOParamsVals(TImagingIO* Owner) : FOwner(Owner) { SetDefaults(); }

// Defined here, where iebitmap.h is included, because deleting the thumbnail needs the complete
// TIEBitmap.
TIOParamsVals::~TIOParamsVals() = default;

void TIOParamsVals::SetDefaults() {
  static_cast<TIOParamsFields&>(*this) = TIOParamsFields();
  if (FOwner != nullptr) {
    // Comes after the plain fields are reset, which would otherwise overwrite the size; without an
    // owner they keep their defaults.
    const TSize Size = OwnerTBitmapSize(*FOwner);
    Width = Size.cx;
    Height = Size.cy;
  }
  // Set directly: the owner is being built when it makes its parameters, so
  // nothing may reach its view yet.
  FDpiX = FOwner != nullptr ? IEDefaultDpiX : 0;
  FDpiY = FOwner != nullptr ? IEDefaultDpiY : 0;
  FImageCount = 0;
  FTiffAutoOrientation = false;
  FJpegAutoOrientation = false;
  FJpegLoadExifThumbnail = false;
  FCameraRawLoadPreview = false;
  FTiffOrientation = IEOrientationTopLeft;
  IptcInfoList.Clear();
  GifComments.Clear();
  PngTextKeys.Clear();
  PngTextValues.Clear();
  PxmComments.Clear();
  DicomTags.Clear();
  JpegMarkerList.Clear();
  // The marker list is already empty, so the APP1 search in ClearExif finds nothing. The exact
  // EXIF resolution becomes absent, although the whole one has just received its default.
  ClearExif();
  FImagingAnnot.reset();
  FIccProfiles.Clear();
  SetImageIndex(0);
}

void TIOParamsVals::ResetForLoad() {
  IptcInfoList.Clear();
  JpegMarkerList.Clear();
  ClearExif();
  GifComments.Clear();
  DicomTags.Clear();
  PngTextKeys.Clear();
  PngTextValues.Clear();
  // These texts are cleared by name because resetting the whole TIOParamsFields record would also
  // lose the options and geometry.
  TiffDocumentName.clear();
  TiffImageDescription.clear();
  TiffPageName.clear();
  TgaImageId.clear();
  TgaAuthor.clear();
  TgaJobName.clear();
  PxmComments.Clear();
  XmpPacket.clear();
  FImagingAnnot.reset();
  FIccProfiles.FreeInputICC();
}

void TIOParamsVals::Assign(const TIOParamsVals& Source) {
  if (&Source == this) return;
  static_cast<TIOParamsFields&>(*this) = Source;
  static_cast<TIEExifFields&>(*this) = Source;
  // A source read as 72.5 dpi holds 72 here and 72.5 as its exact value. The setter makes both 72
  // and informs this owner's view; the exact value, or its absence, is restored below.
  SetDpiX(Source.FDpiX);
  SetDpiY(Source.FDpiY);
  // After the setters, which set them to the whole resolution.
  FExifXResolution = Source.FExifXResolution;
  FExifYResolution = Source.FExifYResolution;
  SetImageIndex(Source.FImageIndex);
  // Set directly, since SetImageCount would also overwrite MediaFrameCount, which a copy leaves
  // alone.
  FImageCount = Source.FImageCount;
  FTiffAutoOrientation = Source.FTiffAutoOrientation;
  FJpegAutoOrientation = Source.FJpegAutoOrientation;
  FJpegLoadExifThumbnail = Source.FJpegLoadExifThumbnail;
  FCameraRawLoadPreview = Source.FCameraRawLoadPreview;
  // The two orientations are copied separately because they can differ: after ClearExif the EXIF
  // one is absent while the TIFF one remains. SetOrientation would make them equal.
  FTiffOrientation = Source.FTiffOrientation;
  FExifOrientation = Source.FExifOrientation;
  JpegMarkerList.Assign(Source.JpegMarkerList);
  IptcInfoList.Assign(Source.IptcInfoList);
  DicomTags.Assign(Source.DicomTags);
  GifComments.Assign(&Source.GifComments);
  PngTextKeys.Assign(&Source.PngTextKeys);
  PngTextValues.Assign(&Source.PngTextValues);
  PxmComments.Assign(&Source.PxmComments);
  ExifMakerNote.Assign(Source.ExifMakerNote);
  if (Source.ExifThumbnail) {
    if (!ExifThumbnail) ExifThumbnail = std::make_unique<TIEBitmap>();
    ExifThumbnail->Assign(Source.ExifThumbnail.get());
  } else {
    ExifThumbnail.reset();
  }
  if (Source.FImagingAnnot) {
    // Going through the getter gives new annotations this object as their parent, not the source.
    GetImagingAnnot().Assign(*Source.FImagingAnnot);
  } else {
    FImagingAnnot.reset();
  }
  FIccProfiles.Assign(Source.FIccProfiles);
}

void TIOParamsVals::CopySaveOptions(const TIOParamsVals& Source) {
  BitsPerSample = Source.BitsPerSample;
  SamplesPerPixel = Source.SamplesPerPixel;
  TiffCompression = Source.TiffCompression;
  TiffPhotometInterpret = Source.TiffPhotometInterpret;
  TiffPlanarConfig = Source.TiffPlanarConfig;
  // Written without SetOrientation, so the EXIF orientation of the target stays as it was.
  FTiffOrientation = Source.FTiffOrientation;
  TiffLzwDecompressor = Source.TiffLzwDecompressor;
  TiffLzwCompressor = Source.TiffLzwCompressor;
  FTiffAutoOrientation = Source.FTiffAutoOrientation;
  TiffJpegQuality = Source.TiffJpegQuality;
  TiffJpegColorSpace = Source.TiffJpegColorSpace;
  TiffZipCompression = Source.TiffZipCompression;
  TiffFillOrder = Source.TiffFillOrder;
  GifInterlaced = Source.GifInterlaced;
  GifLzwDecoder = Source.GifLzwDecoder;
  GifLzwEncoder = Source.GifLzwEncoder;
  JpegColorSpace = Source.JpegColorSpace;
  JpegQuality = Source.JpegQuality;
  JpegDCTMethod = Source.JpegDCTMethod;
  JpegChromaSubsampling = Source.JpegChromaSubsampling;
  JpegOptimalHuffman = Source.JpegOptimalHuffman;
  JpegSmooth = Source.JpegSmooth;
  JpegProgressive = Source.JpegProgressive;
  J2000ColorSpace = Source.J2000ColorSpace;
  J2000Rate = Source.J2000Rate;
  J2000Progression = Source.J2000Progression;
  PcxCompression = Source.PcxCompression;
  BmpVersion = Source.BmpVersion;
  BmpCompression = Source.BmpCompression;
  BmpWithAlpha = Source.BmpWithAlpha;
  PngInterlaced = Source.PngInterlaced;
  PngFilter = Source.PngFilter;
  PngCompression = Source.PngCompression;
  TgaCompressed = Source.TgaCompressed;
  TgaGrayscale = Source.TgaGrayscale;
}

// The reference is valid only until SetDefaults, ResetForLoad or an Assign from a source without
// annotations frees the object.
TIEImagingAnnot& TIOParamsVals::GetImagingAnnot() {
  if (!FImagingAnnot) FImagingAnnot = std::make_unique<TIEImagingAnnot>(this);
  return *FImagingAnnot;
}

void TIOParamsVals::SetDpiX(std::int32_t Value) {
  FDpiX = Value;
  // Overwrites an exact fraction with the whole number, so SetExifXResolution stores its own value
  // after this call.
  FExifXResolution = Value;
  IEPassResolutionToOwnerView(FOwner, true, Value);
}

void TIOParamsVals::SetDpiY(std::int32_t Value) {
  FDpiY = Value;
  FExifYResolution = Value;
  IEPassResolutionToOwnerView(FOwner, false, Value);
}

void TIOParamsVals::SetImageIndex(std::int32_t Value) { FImageIndex = Value; }

void TIOParamsVals::SetImageCount(std::int32_t Value) {
  FImageCount = Value;
  AviFrameCount = Value;
  MediaFrameCount = Value;
}

void TIOParamsVals::SetAutoOrientation(bool Value) {
  FTiffAutoOrientation = Value;
  FJpegAutoOrientation = Value;
}

void TIOParamsVals::SetLoadExifThumbnail(bool Value) { FJpegLoadExifThumbnail = Value; }

void TIOParamsVals::SetLoadRawPreview(bool Value) { FCameraRawLoadPreview = Value; }

void TIOParamsVals::SetOrientation(std::int32_t Value) {
  FTiffOrientation = Value;
  FExifOrientation = Value;
}

void TIOParamsVals::SetExifOrientation(std::int32_t Value) { SetOrientation(Value); }
