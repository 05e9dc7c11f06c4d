// Writing icon files: every requested size resampled from the image and
// stored at its own depth, the palettes of 4 and 8 bits quantized.
#include <algorithm>
#include <cmath>
#include <vector>

#include "codecprogress.h"
#include "icofilt.h"
#include "icoformat.h"
#include "iebitmap.h"
#include "iedibformat.h"
#include "ielimits.h"
#include "iequantizer.h"
#include "iestreams.h"
#include "imagingproc.h"
#include "ioparams.h"

namespace {

// Entry 0 of a quantized palette is kept for transparent pixels.
constexpr TIEColorBGR TransparentEntryColor{0, 0, 0};

// Little-endian bytes appended to a buffer.
class TByteWriter {
 public:
  // Keeps the low 8 bits, which U16, U32 and WriteDirectoryEntry count on: a side of 256 goes out
  // as 0.
  void U8(std::uint32_t Value) { FBytes.push_back(static_cast<std::uint8_t>(Value)); }
  void U16(std::uint32_t Value) {
    U8(Value);
    U8(Value >> 8);
  }
  void U32(std::uint32_t Value) {
    U16(Value);
    U16(Value >> 16);
  }
  void Color(TIEColorBGR Color) {
    U8(Color.b);
    U8(Color.g);
    U8(Color.r);
    U8(0);
  }
  void Append(const std::vector<std::uint8_t>& Row) { FBytes.insert(FBytes.end(), Row.begin(), Row.end()); }
  const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
  void Clear() { FBytes.clear(); }

 private:
  std::vector<std::uint8_t> FBytes;
};

// A requested depth of 1, 4, 8 or 32 is kept, and other nonzero values become 24. 0 leaves the
// choice to Params: 3 samples of 8 bits give 24, 4 of 8 give 32, and a combination not listed
// falls to 8.
std::int32_t OutputBitCount(std::int32_t Requested, const TIOParamsVals& Params) {
  switch (Requested) {
    case 1:
    case 4:
    case 8:
    case 32: return Requested;
    case 0: break;
    default: return 24;
  }
  const std::int32_t Samples = Params.SamplesPerPixel;
  const std::int32_t Bits = Params.BitsPerSample;
  if (Samples == 3 && Bits == 8) return 24;
  if (Samples == 4 && Bits == 8) return 32;
  if (Samples == 1 && Bits == 1) return 1;
  if (Samples == 1 && Bits == 4) return 4;
  return 8;
}

// 96 dpi is 96 / 2.54 * 100 = 3779.53, written as 3780.
std::uint32_t PelsPerMeter(std::int32_t Dpi) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::nearbyint(Dpi / 2.54L * 100)));
}

// The image resampled to one icon size, in the pixel format its depth is
// written from, with its alpha channel when the source has one.
void ResampleImage(TIEBitmap& Source, TSize Size, std::int32_t BitCount, TIEBitmap& Image) {
  // Works on a copy, so each size is resampled from the full image and not from the size before
  // it.
  Image.Assign(&Source);
  TImagingProc Processing(nullptr);
  Processing.SetAttachedBitmap(&Image);
  // A 1-bit image has no in-between values for a filter to produce, so it is resampled without
  // one. The format is changed only afterwards, which lets a colour image headed for 1 bit be
  // filtered at full depth first.
  Processing.Resample(Size.cx, Size.cy, Image.GetPixelFormat() == ie1g ? rfNone : rfFastLinear);
  const TIEBitmapPixelFormat Wanted = BitCount == 1 ? ie1g : ie24RGB;
  if (Image.GetPixelFormat() != Wanted) Image.ChangePixelFormat(Wanted);
}

// Anything short of 255 counts as not opaque, so at 4 and 8 bits a half-transparent edge pixel is
// cut out whole.
bool Opaque(TIEBitmap& Image, std::int32_t X, std::int32_t Y) {
  return !Image.HasAlpha() || Image.GetAlphaBitmap()->GetRow(Y)[X] == 255;
}

// The palette written for a quantized depth, and each pixel's index in it.
class TIconPalette {
 public:
  // The quantizer gets one colour fewer than the table holds, 15 of 16 or 255 of 256, to leave
  // room for the transparent entry.
  TIconPalette(TIEBitmap& Image, std::int32_t Entries, TIOParamsVals& Params)
      : FColors(static_cast<std::size_t>(Entries), TransparentEntryColor), FQuantizer(Image, FColors, Entries - 1) {
    Params.ColorMap = FColors;
  }
  void Write(TByteWriter& Out) const {
    Out.Color(TransparentEntryColor);
    // Shifts the colours up by one: FColors[0] lands in entry 1, and the last element, beyond the
    // quantizer's limit, is left out. The table still has FColors.size() entries.
    for (std::size_t Index = 0; Index + 1 < FColors.size(); ++Index) Out.Color(FColors[Index]);
  }
  std::uint8_t IndexAt(TIEBitmap& Image, std::int32_t X, std::int32_t Y) const {
    if (!Opaque(Image, X, Y)) return 0;
    const std::int32_t Index = FQuantizer.ColorIndex(Image.GetPixelBGR(X, Y));
    // The + 1 matches the shift in Write. With 15 colours the quantizer's 0 to 14 become 1 to 15,
    // so 0 is left to transparent pixels.
    return static_cast<std::uint8_t>(std::clamp(Index, 0, FQuantizer.NumColors() - 1) + 1);
  }

 private:
  // Has to stay declared above FQuantizer: members are built in this order, and the quantizer's
  // constructor is handed this vector.
  std::vector<TIEColorBGR> FColors;
  TIEQuantizer FQuantizer;
};

// The colour rows, bottom row first, each padded to 4 bytes.
void WriteColorRows(TByteWriter& Out, TIEBitmap& Image, std::int32_t BitCount, const TIconPalette* Palette) {
  const std::int32_t Width = Image.GetWidth();
  std::vector<std::uint8_t> Row(static_cast<std::size_t>(IERowLengthOrZero(Width, BitCount, DibRowAlignment)));
  for (std::int32_t Y = Image.GetHeight() - 1; Y >= 0; --Y) {
    // One buffer serves all rows. The 4-bit case ORs into it and no case writes the padding, so
    // old bits have to go first.
    std::fill(Row.begin(), Row.end(), 0);
    const std::uint8_t* Source = Image.GetRow(Y);
    switch (BitCount) {
      // The packed row fits as it is, since EncodeIconImage writes black as colour 0 and white as
      // colour 1.
      case 1: std::copy_n(Source, (Width + 7) / 8, Row.begin()); break;
      case 24: std::copy_n(Source, static_cast<std::size_t>(Width) * 3, Row.begin()); break;
      case 32:
        for (std::int32_t X = 0; X < Width; ++X) {
          std::copy_n(Source + static_cast<std::size_t>(X) * 3, 3, Row.begin() + X * 4);
          Row[static_cast<std::size_t>(X) * 4 + 3] = Image.HasAlpha() ? Image.GetAlphaBitmap()->GetRow(Y)[X] : 255;
        }
        break;
      case 8:
        for (std::int32_t X = 0; X < Width; ++X) Row[static_cast<std::size_t>(X)] = Palette->IndexAt(Image, X, Y);
        break;
      default:
        for (std::int32_t X = 0; X < Width; ++X) {
          const std::uint8_t Index = Palette->IndexAt(Image, X, Y);
          // The left pixel takes the high four bits: index 3 at X 0 and 10 at X 1 make 0x3A.
          Row[static_cast<std::size_t>(X / 2)] |= X % 2 == 0 ? Index << 4 : Index;
        }
        break;
    }
    Out.Append(Row);
  }
}

// The AND mask, bottom row first: transparent pixels of the alpha channel
// marked, except at 24 bits, which keep every pixel.
void WriteAndMask(TByteWriter& Out, TIEBitmap& Image, std::int32_t BitCount) {
  const std::int32_t Width = Image.GetWidth();
  std::vector<std::uint8_t> Row(static_cast<std::size_t>(IERowLengthOrZero(Width, 1, DibRowAlignment)));
  for (std::int32_t Y = Image.GetHeight() - 1; Y >= 0; --Y) {
    std::fill(Row.begin(), Row.end(), 0);
    // At 24 bits the rows still go out, all zero, because a reader expects the mask after the
    // colour rows.
    if (BitCount != 24) {
      for (std::int32_t X = 0; X < Width; ++X) SetRowBit(Row.data(), X, !Opaque(Image, X, Y));
    }
    Out.Append(Row);
  }
}

// One image: its header, palette, colour rows and AND mask.
void EncodeIconImage(TByteWriter& Out, TIEBitmap& Image, std::int32_t BitCount, TIOParamsVals& Params) {
  const std::int32_t Width = Image.GetWidth();
  const std::int32_t Height = Image.GetHeight();
  const std::int32_t ColorRowLength = IERowLengthOrZero(Width, BitCount, DibRowAlignment);
  Out.U32(DibInfoHeaderSize);
  Out.U32(static_cast<std::uint32_t>(Width));
  // Colour and mask rows are counted together: 32 rows are written as 64.
  Out.U32(static_cast<std::uint32_t>(Height) * 2);
  Out.U16(1);  // planes
  Out.U16(static_cast<std::uint32_t>(BitCount));
  Out.U32(0);  // no compression
  Out.U32(BitCount > 8
              ? 0
              : static_cast<std::uint32_t>(std::int64_t{Height} * ColorRowLength + std::int64_t{Width} * Height / 8));
  Out.U32(PelsPerMeter(Params.DpiX()));
  Out.U32(PelsPerMeter(Params.DpiY()));
  Out.U32(0);  // colours used
  Out.U32(0);  // colours important
  std::unique_ptr<TIconPalette> Palette;
  if (BitCount == 1) {
    Out.Color({0, 0, 0});
    Out.Color({255, 255, 255});
  } else if (BitCount <= 8) {
    // Also sets Params.ColorMap, so after several quantized images it holds the palette of the
    // last one.
    Palette = std::make_unique<TIconPalette>(Image, 1 << BitCount, Params);
    Palette->Write(Out);
  }
  // Palette is null at 1, 24 and 32 bits, whose cases in WriteColorRows do not touch it.
  WriteColorRows(Out, Image, BitCount, Palette.get());
  WriteAndMask(Out, Image, BitCount);
}

struct TWrittenImage {
  TSize Size;
  std::int32_t BitCount;
  std::uint32_t Bytes;
  std::uint32_t Offset;
};

void WriteDirectoryEntry(TByteWriter& Out, const TWrittenImage& Image) {
  const bool Indexed = Image.BitCount <= 8;
  Out.U8(static_cast<std::uint32_t>(Image.Size.cx));
  Out.U8(static_cast<std::uint32_t>(Image.Size.cy));
  // 256 does not fit the byte and is written as 255; 4 bits give 16.
  Out.U8(Indexed ? std::min(1u << Image.BitCount, 255u) : 0);
  Out.U8(0);
  Out.U16(Indexed ? 0 : 1);
  Out.U16(Indexed ? 0 : static_cast<std::uint32_t>(Image.BitCount));
  Out.U32(Image.Bytes);
  Out.U32(Image.Offset);
}

}  // namespace

std::int32_t IcoSaveImageCount(const TIOParamsVals& Params) {
  std::int32_t Count = 0;
  while (Count < static_cast<std::int32_t>(Params.IcoSizes.size()) && Params.IcoSizes[Count].cx > 0) ++Count;
  return Count;
}

void WriteIcoStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                    std::span<const TSize> Sizes, std::span<const std::int32_t> BitCounts) {
  TIEAbortFlag& Aborting = *Progress.Aborting;
  const auto Count = static_cast<std::int32_t>(std::min(Sizes.size(), BitCounts.size()));
  // A directory without images is no icon, and a size must hold a pixel.
  if (Count == 0 || Count > UINT16_MAX ||
      std::any_of(Sizes.begin(), Sizes.end(), [](TSize Size) { return Size.cx < 1 || Size.cy < 1; })) {
    Aborting = true;
    return;
  }
  const std::int64_t Start = Stream.Position();
  TByteWriter Out;
  Out.U16(0);
  Out.U16(1);
  Out.U16(static_cast<std::uint32_t>(Count));
  StreamWriteChecked(Stream, Aborting, Out.Bytes().data(), static_cast<std::int32_t>(Out.Bytes().size()));
  // The directory is written once the images' places are known.
  const std::vector<std::uint8_t> Placeholder(static_cast<std::size_t>(Count) * ico::DirectoryEntrySize);
  StreamWriteChecked(Stream, Aborting, Placeholder.data(), static_cast<std::int32_t>(Placeholder.size()));
  const double PercentPerImage = 100.0 / Count;
  Params.ColorMap.clear();
  // Feeds OutputBitCount: for an image not in ie24RGB, a requested depth of 0 now resolves to 1
  // bit.
  if (Bitmap.GetPixelFormat() != ie24RGB) {
    Params.BitsPerSample = 1;
    Params.SamplesPerPixel = 1;
  }
  std::vector<TWrittenImage> Written;
  for (std::int32_t K = 0; K < Count && !Aborting; ++K) {
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(K * PercentPerImage));
    if (Aborting) return;
    const std::int32_t BitCount = OutputBitCount(BitCounts[static_cast<std::size_t>(K)], Params);
    const TSize Size = Sizes[static_cast<std::size_t>(K)];
    TIEBitmap Image;
    ResampleImage(Bitmap, Size, BitCount, Image);
    // A resample that did not reach the asked size ends the save, as the directory entry would not
    // match the pixels.
    if (Image.GetWidth() != Size.cx || Image.GetHeight() != Size.cy) {
      Aborting = true;
      return;
    }
    Out.Clear();
    EncodeIconImage(Out, Image, BitCount, Params);
    const std::int64_t ImageStart = Stream.Position();
    StreamWriteChecked(Stream, Aborting, Out.Bytes().data(), static_cast<std::int32_t>(Out.Bytes().size()));
    // Offsets count from the start of the directory, not of the stream, so an icon may be written
    // after other data.
    Written.push_back({Size, BitCount, static_cast<std::uint32_t>(Out.Bytes().size()),
                       static_cast<std::uint32_t>(ImageStart - Start)});
  }
  // An aborted save leaves the zero placeholder in the directory's place.
  if (Aborting) return;
  Out.Clear();
  for (const TWrittenImage& Image : Written) WriteDirectoryEntry(Out, Image);
  const std::int64_t End = Stream.Position();
  // Overwrites the placeholder, which is exactly as long as the entries, then goes back so the
  // caller finds the stream after the last image.
  Stream.SetPosition(Start + ico::DirectoryHeaderSize);
  StreamWriteChecked(Stream, Aborting, Out.Bytes().data(), static_cast<std::int32_t>(Out.Bytes().size()));
  Stream.SetPosition(End);
}
