#include <algorithm>
#include <memory>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iebits.h"
#include "ielimits.h"
#include "iemask.h"
#include "ioparams.h"
#include "streamprobe.h"
#include "tiffdecode.h"
#include "tiffilt.h"
#include "tiffread.h"
#include "tiffreadtags.h"

namespace {

constexpr std::uint16_t TagExifIfd = 34665;
constexpr std::uint16_t TagGpsIfd = 34853;

void SetAborting(TCodecProgress& Progress) {
  if (Progress.Aborting != nullptr) *Progress.Aborting = true;
}

// The 8-byte header at the position: byte order and first IFD offset.
bool ReadTiffHeader(TStream& Stream, bool& LittleEndian, std::int32_t& FirstOffset) {
  std::uint8_t Header[8];
  return ReadExactly(Stream, Header, sizeof(Header)) && DecodeTiffHeader(Header, LittleEndian, FirstOffset) &&
         FirstOffset != 0;
}

// Loads the IFD that a pointer tag of Page names into Target (same stream,
// byte order and base); false when there is no such pointer or the IFD does
// not load.
bool LoadLinkedIfd(const TTiffIfdContext& Page, std::uint16_t Tag, TTiffIfdContext& Target) {
  Target.LittleEndian = Page.LittleEndian;
  Target.Stream = Page.Stream;
  Target.Base = Page.Base;
  const std::int32_t Offset = GetTiffTagInt(Page, Tag, 0);
  if (Offset <= 0) return false;
  std::int32_t ChainLength = 0;
  return ReadTiffIfd(0, Offset, Target, ChainLength);
}

// The page that a sub-image index asks for replaces the IFD in Page.
bool SelectSubIfd(TTiffIfdContext& Page, std::int32_t SubIndex) {
  const std::int32_t Offset = GetTiffTagItem(Page, TiffTagSubIfds, SubIndex);
  if (Offset <= 0) return true;
  std::int32_t ChainLength = 0;
  return ReadTiffIfd(0, Offset, Page, ChainLength);
}

bool PageHasAlpha(const TTIFFVars& Vars) {
  const std::int32_t Samples = Vars.SamplesPerPixel;
  return (Samples == 4 && Vars.ExtraSample == 2) || (Samples > 3 && Vars.ExtraSamplesCount > 0) ||
         (Samples == 2 && Vars.BitsPerSample == 8) || (Samples == 4 && Vars.Photometric == TiffPhotometricRGB);
}

bool IsOldStyleJpegPage(const TTIFFVars& Vars) {
  return (Vars.Compression == TiffCompressionOldJpeg ||
          (Vars.JPEGInterchangeFormat != 0 && Vars.Compression != TiffCompressionLzw)) &&
         Vars.JPEGProc < 2;
}

TIEBitmapPixelFormat ChoosePixelFormat(const TTIFFVars& Vars, bool NativePixelFormat) {
  const std::int32_t Bits = Vars.BitsPerSample;
  const std::int32_t Samples = Vars.SamplesPerPixel;
  const std::int32_t Photometric = Vars.Photometric;
  const bool Grey = Photometric == TiffPhotometricMinIsWhite || Photometric == TiffPhotometricMinIsBlack;
  if (Bits == 1 && Samples == 1 && Photometric != TiffPhotometricPalette) return ie1g;
  if (!NativePixelFormat) return ie24RGB;
  if (Bits == 8 && Samples == 1 && Photometric == TiffPhotometricPalette) return ie8p;
  if (Bits == 8 && Samples == 1 && Grey) return ie8g;
  if (Bits == 16 && Samples == 1 && Grey) return ieGray16;
  if (Bits == 8 && Samples > 3 && Photometric == TiffPhotometricSeparated) return ieCMYK;
  if (Bits == 16 && Samples == 4 && Photometric == TiffPhotometricSeparated) return ieCMYK;
  if (Bits == 16 && Samples == 3 && Photometric == TiffPhotometricRGB) return ieRGB48;
  return ie24RGB;
}

// The page's alpha plane, opaque until the decoder fills it. False when the
// plane cannot be had.
bool PrepareMask(const TTIFFVars& Vars, std::unique_ptr<TIEMask>& Mask) {
  if (!Vars.IgnoreAlpha && PageHasAlpha(Vars) && Mask == nullptr) Mask = std::make_unique<TIEMask>();
  // An old-style JPEG page may take its size from the JPEG data alone.
  if (Mask == nullptr || Vars.ImageWidth == 0 || Vars.ImageLength == 0) return true;
  if (!Mask->AllocatePlane(Vars.ImageWidth, Vars.ImageLength, 8)) return false;
  Mask->FillPlane(255);
  return true;
}

bool AllocatePage(const TTIFFVars& Vars, bool NativePixelFormat, TIEBitmap& Bitmap) {
  const TIEBitmapPixelFormat Format = ChoosePixelFormat(Vars, NativePixelFormat);
  if (!IEImageSizeAllowed(Vars.ImageWidth, Vars.ImageLength, IEBitmapBitCount[Format], Bitmap.RowAlignment())) {
    return false;
  }
  if (!Bitmap.AllocatePixels(Vars.ImageWidth, Vars.ImageLength, Format)) return false;
  if (Format == ie8p) {
    const std::size_t Count = std::min<std::size_t>(Vars.Palette.size(), 256);
    for (std::size_t Index = 0; Index < Count; ++Index) {
      Bitmap.SetPaletteColor(static_cast<std::int32_t>(Index), Vars.Palette[Index]);
    }
  }
  return true;
}

bool IsTiled(const TTIFFVars& Vars) { return Vars.TileWidth > 0 || Vars.TileLength > 0; }

// Strips or tiles, by what the page has; a page with neither stays as
// allocated.
void DecodeStripsOrTiles(const TTiffIfdContext& Page, TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress) {
  if (IsTiled(Vars)) {
    if (Vars.TileOffsets.empty() && !Vars.StripOffsets.empty()) {
      Vars.TileOffsets = Vars.StripOffsets;
      Vars.TileByteCounts = Vars.StripByteCounts;
    }
    if (!Vars.TileOffsets.empty()) ReadTiffTiles(Page, Vars, Bitmap, Progress);
  } else if (!Vars.StripOffsets.empty()) {
    ReadTiffStrips(Page, Vars, Bitmap, Progress);
  }
}

// Decodes the page into Bitmap; false for a page that cannot be decoded.
bool DecodePage(const TTiffIfdContext& Page, TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress,
                std::unique_ptr<TIEMask>& Mask) {
  if (Vars.ImageWidth < 0 || Vars.ImageLength < 0) return false;
  if (Vars.ThumbnailMode && (Vars.ImageWidth > TiffThumbnailMaxSide || Vars.ImageLength > TiffThumbnailMaxSide)) {
    return false;
  }
  // The size the tags declare passes the limits, and the page's data could
  // fill it, before anything is allocated for it (its alpha plane first).
  // Old-style JPEG data declares its own size, which its reader checks.
  const bool OldStyleJpeg = IsOldStyleJpegPage(Vars);
  if (Vars.ImageWidth > 0 && Vars.ImageLength > 0 &&
      (!IEPixelCountAllowed(Vars.ImageWidth, Vars.ImageLength) ||
       (!OldStyleJpeg && !TiffPageDataSuffices(Page, Vars)))) {
    return false;
  }
  if (!PrepareMask(Vars, Mask)) return false;
  Vars.AlphaMask = Mask.get();
  const TIERowAccessScope WriteOnly(Bitmap, ieraWrite);
  if (OldStyleJpeg) {
    ReadTiffJpeg(Page, Vars, Bitmap, Progress);
    return true;
  }
  if (Vars.ImageWidth == 0 || Vars.ImageLength == 0) return false;
  // The decoder has buffers for this many sample planes.
  if (Vars.PlanarConfiguration == 2 && Vars.SamplesPerPixel > TiffMaxSamplePlanes) return false;
  // Tiles are walked by both of their sides.
  if (IsTiled(Vars) && (Vars.TileWidth <= 0 || Vars.TileLength <= 0)) return false;
  if (!AllocatePage(Vars, Vars.Params->NativePixelFormat, Bitmap)) return false;
  if (Vars.ThumbnailMode) Bitmap.FillAll(0);
  DecodeStripsOrTiles(Page, Vars, Bitmap, Progress);
  return true;
}

// Turns the page upright, and its alpha plane with it, so that the two still
// match when the caller merges them.
void OrientPage(TIEBitmap& Bitmap, TIEMask* Mask, std::int32_t Orientation) {
  ApplyExifOrientation(Bitmap, Orientation);
  if (Mask == nullptr || Mask->Width() == 0) return;
  TIEBitmap Plane;
  Plane.CopyPlaneFromMask(Mask);
  ApplyExifOrientation(Plane, Orientation);
  Plane.CopyPlaneToMask(*Mask);
  Mask->UpdateBoundingBox();
}

// Frees the transform that the row conversion made from the page's profile.
class TInputTransformRelease {
 public:
  explicit TInputTransformRelease(TIOParamsVals* Params) : FParams(Params) {}
  ~TInputTransformRelease() {
    TIEICC* Input = FParams != nullptr ? FParams->IccProfiles().InputICC() : nullptr;
    if (Input != nullptr && Input->HasTransform()) Input->FreeTransform();
  }
  TInputTransformRelease(const TInputTransformRelease&) = delete;
  TInputTransformRelease& operator=(const TInputTransformRelease&) = delete;

 private:
  TIOParamsVals* FParams;
};

}  // namespace

void ReadTiffStream(TIEBitmap* Bitmap, TStream& Stream, std::int32_t& IfdCount, TIOParamsVals* Params,
                    TCodecProgress& Progress, std::unique_ptr<TIEMask>& Mask, const TTiffReadOptions& Options) {
  const auto [ParamsOnly, OffsetsFromStart, IgnoreAlpha, ThumbnailMode] = Options;
  const TInputTransformRelease ReleaseTransform(Params);
  IfdCount = 0;
  TTIFFVars Vars;
  TTiffIfdContext Page;
  Page.Stream = &Stream;
  Page.Base = OffsetsFromStart ? Stream.Position() : 0;
  std::int32_t FirstOffset = 0;
  if (!ReadTiffHeader(Stream, Page.LittleEndian, FirstOffset)) return SetAborting(Progress);
  // Without parameters no IFD is loaded: the chain is only counted.
  const std::int32_t PageIndex = Params != nullptr ? Params->ImageIndex() : -1;
  if (!ReadTiffIfd(PageIndex, FirstOffset, Page, IfdCount) || Params == nullptr) return SetAborting(Progress);
  if (Params->TiffSubIndex >= 0 && !SelectSubIfd(Page, Params->TiffSubIndex)) return SetAborting(Progress);

  TTiffIfdContext ExifIfd;
  TTiffIfdContext GpsIfd;
  const bool HasExifIfd = LoadLinkedIfd(Page, TagExifIfd, ExifIfd);
  if (GetTiffTagInt(Page, TagExifIfd, 0) > 0) Params->ExifHasData = true;
  const bool HasGpsIfd = LoadLinkedIfd(Page, TagGpsIfd, GpsIfd);

  Vars.LittleEndian = Page.LittleEndian;
  Vars.Params = Params;
  Vars.IgnoreAlpha = IgnoreAlpha;
  Vars.ThumbnailMode = ThumbnailMode;
  Vars.LzwDecoder = Params->TiffLzwDecompressor != nullptr ? Params->TiffLzwDecompressor : IETiffLzwDecoder;
  if (!ReadTiffPageTags(Page, Params->TiffGetTile, Vars)) return SetAborting(Progress);
  ReadTiffPageMetadata(Page, *Params);
  FillTiffPageParams(Vars, Page, HasExifIfd ? &ExifIfd : nullptr, HasGpsIfd ? &GpsIfd : nullptr, IfdCount, *Params);

  // A page without size (the first IFD of an EXIF block) has parameters only.
  if ((Params->Width == 0 || Params->Height == 0) && !ThumbnailMode) return SetAborting(Progress);
  if (Vars.Compression == TiffCompressionLzw && Vars.LzwDecoder == nullptr) return SetAborting(Progress);
  if (ParamsOnly || Bitmap == nullptr) return;

  if (!DecodePage(Page, Vars, *Bitmap, Progress, Mask)) return SetAborting(Progress);
  if (Params->TiffAutoOrientation()) OrientPage(*Bitmap, Mask.get(), Vars.Orientation);
}

std::int32_t GetTiffImageCount(TStream& Stream) {
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  std::unique_ptr<TIEMask> NoMask;
  std::int32_t Count = 0;
  ReadTiffStream(nullptr, Stream, Count, nullptr, Progress, NoMask, {.ParamsOnly = true, .OffsetsFromStart = true});
  return Count;
}
