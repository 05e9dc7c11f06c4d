#include "exifblock.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iebits.h"
#include "iemask.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "streamprobe.h"
#include "tiffilt.h"

namespace {

constexpr std::uint8_t ExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::int32_t ExifSignatureLength = sizeof(ExifSignature);
// How far into a camera raw file its TIFF header is looked for.
constexpr std::int32_t RawHeaderSearchLength = 131072;

// One pass of the TIFF reader over a TIFF at the stream's position, offsets
// counted from there, never with alpha; false when it gave up.
bool ReadTiffPass(TStream& Stream, std::int64_t Start, TIEBitmap* Bitmap, TIOParamsVals& Params, bool ParamsOnly,
                  bool ThumbnailMode) {
  Stream.SetPosition(Start);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  std::int32_t IfdCount = 0;
  std::unique_ptr<TIEMask> NoMask;
  ReadTiffStream(
      Bitmap, Stream, IfdCount, &Params, Progress, NoMask,
      {.ParamsOnly = ParamsOnly, .OffsetsFromStart = true, .IgnoreAlpha = true, .ThumbnailMode = ThumbnailMode});
  return !Aborting;
}

// Decodes page Index as a thumbnail (at most 400 pixels a side) into Bitmap;
// a page that fails leaves Bitmap empty rather than half decoded.
void DecodeThumbnailPage(TStream& Stream, std::int64_t Start, std::int32_t Index, TIOParamsVals& Params,
                         TIEBitmap& Bitmap) {
  Params.SetImageIndex(Index);
  if (!ReadTiffPass(Stream, Start, &Bitmap, Params, false, true)) Bitmap.ReleasePixels(true);
}

bool HasPixels(TIEBitmap& Bitmap) {
  return Bitmap.GetWidth() != 0 && Bitmap.GetHeight() != 0 && Bitmap.GetRowLength() != 0 && Bitmap.GetBitCount() != 0;
}

// The reading of camera raw previews: the one decoded that is not blank, the
// narrower of two; none when both have the same width.
bool PrefersPreview(TIEBitmap& Candidate, TIEBitmap& Other) {
  const std::int32_t Width = Candidate.GetWidth();
  const std::int32_t OtherWidth = Other.GetWidth();
  return Width > 0 && (Width < OtherWidth || OtherWidth == 0) && !Candidate.IsAllZero();
}

}  // namespace

TIEBitmap& EmptyExifThumbnail(TIOParamsVals& Params) {
  if (!Params.ExifThumbnail) Params.ExifThumbnail = std::make_unique<TIEBitmap>();
  Params.ExifThumbnail->ReleasePixels(true);
  return *Params.ExifThumbnail;
}

bool ReadEXIFBlock(const void* Data, std::int32_t Size, TIOParamsVals& Params) {
  if (!IsEXIFBlock(Data, Size)) return false;
  // A temporary without owner: what the TIFF reader sets passes no resolution to a view.
  TIOParamsVals Block(nullptr);
  TIEMemStream Stream(static_cast<const std::uint8_t*>(Data) + std::min(Size, ExifSignatureLength),
                      std::max(Size - ExifSignatureLength, 0));
  TIEBitmap& Thumbnail = EmptyExifThumbnail(Params);
  // IFD0 has no size, so this pass ends with the abort flag set, its fields filled.
  ReadTiffPass(Stream, 0, nullptr, Block, true, false);
  CopyEXIFParams(Block, Params);
  Params.ExifHasData = true;
  DecodeThumbnailPage(Stream, 0, 1, Block, Thumbnail);
  if (HasPixels(Thumbnail)) ApplyExifOrientation(Thumbnail, Params.TiffOrientation());
  return true;
}

std::vector<std::uint8_t> BuildEXIFBlock(TIOParamsVals& Params) {
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WriteTiffStream(Stream, false, nullptr, Params, Progress);
  if (Params.ExifThumbnail && HasPixels(*Params.ExifThumbnail)) {
    // The thumbnail is kept upright; it is stored as the main image is, so
    // that the orientation written applies to both.
    TIEBitmap* Stored = Params.ExifThumbnail.get();
    TIEBitmap Turned;
    if (const std::int32_t Inverse = InverseExifOrientation(Params.TiffOrientation());
        Inverse != IEOrientationTopLeft) {
      Turned.Assign(Stored);
      ApplyExifOrientation(Turned, Inverse);
      Stored = &Turned;
    }
    const std::int64_t TagsOnlySize = Stream.Size();
    Stream.SetPosition(0);
    AppendExifThumbnailPage(Stream, *Stored, Progress);
    // A thumbnail that could not be written leaves the block as it was without it.
    if (Aborting) Stream.SetSize(TagsOnlySize);
  }
  const auto TiffSize = static_cast<std::size_t>(Stream.Size());
  std::vector<std::uint8_t> Block(ExifSignatureLength + TiffSize);
  std::memcpy(Block.data(), ExifSignature, ExifSignatureLength);
  if (TiffSize > 0) std::memcpy(Block.data() + ExifSignatureLength, Stream.Memory(), TiffSize);
  return Block;
}

void CopyEXIFParams(const TIOParamsVals& Source, TIOParamsVals& Dest) {
  const bool DestHasData = Dest.ExifHasData;
  static_cast<TIEExifFields&>(Dest) = Source;
  Dest.ExifHasData = DestHasData;
  // The TIFF reader puts tag 270 into the TIFF description.
  Dest.ExifImageDescription = Source.TiffImageDescription;
  Dest.SetExifOrientation(Source.ExifOrientation().value_or(Source.TiffOrientation()));
  // A resolution the source lacks leaves the destination's as it is.
  if (const std::optional<double> XResolution = Source.ExifXResolution()) Dest.SetExifXResolution(*XResolution);
  if (const std::optional<double> YResolution = Source.ExifYResolution()) Dest.SetExifYResolution(*YResolution);
  Dest.ExifMakerNote.Assign(Source.ExifMakerNote);
}

std::int64_t FindRawTIFFHeader(TStream& Stream) {
  const TStreamPositionKeeper Keeper(Stream);
  const std::int64_t StreamSize = Stream.Size();
  std::vector<std::uint8_t> Buffer(
      static_cast<std::size_t>(std::clamp<std::int64_t>(BytesLeft(Stream), 0, RawHeaderSearchLength)));
  const std::int32_t Got = ReadUpTo(Stream, Buffer.data(), static_cast<std::int32_t>(Buffer.size()));
  for (std::int32_t Offset = 0; Offset + 8 <= Got; ++Offset) {
    const std::uint8_t* Header = Buffer.data() + Offset;
    const std::uint16_t ByteOrder = GetLE16(Header);
    if (ByteOrder != 0x4949 && ByteOrder != 0x4D4D) continue;
    const bool LittleEndian = ByteOrder == 0x4949;
    const std::uint16_t Magic = Get16(Header + 2, LittleEndian);
    const auto FirstIfd = static_cast<std::int32_t>(Get32(Header + 4, LittleEndian));
    if (FirstIfd < 0 || FirstIfd >= StreamSize) continue;
    // The TIFF magic, and those of two camera raw variants.
    if (Magic == 42 || Magic == 0x4F52 || Magic == 0x5352) return Offset;
  }
  return -1;
}

bool ReadRawEXIF(TStream& Stream, TIOParamsVals& Params) {
  const TStreamPositionKeeper Keeper(Stream);
  const std::int64_t Start = Keeper.Start();
  TIOParamsVals Raw(nullptr);
  TIEBitmap& Thumbnail = EmptyExifThumbnail(Params);
  ReadTiffPass(Stream, Start, nullptr, Raw, true, false);
  CopyEXIFParams(Raw, Params);
  Params.ExifHasData = true;
  TIEBitmap First;
  TIEBitmap Second;
  DecodeThumbnailPage(Stream, Start, 0, Raw, First);
  DecodeThumbnailPage(Stream, Start, 1, Raw, Second);
  if (PrefersPreview(First, Second)) {
    First.MoveTo(Thumbnail);
  } else if (PrefersPreview(Second, First)) {
    Second.MoveTo(Thumbnail);
  }
  return true;
}
