// Writing a bitmap as a one-image GIF.
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "codecrowprogress.h"
#include "gifblocks.h"
#include "giffilt.h"
#include "iebilevel.h"
#include "iebitmap.h"
#include "ielimits.h"
#include "iepaletteconvert.h"
#include "iequantizer.h"
#include "iestreams.h"
#include "ioparams.h"
#include "iosettings.h"

namespace {

// The header and the image descriptor hold each side in two bytes.
constexpr std::int32_t MaxGifSide = 0xFFFF;

// A copy of Source in Format; Source stays as it is (a conversion may pass
// through 24 bits on its source).
std::unique_ptr<TIEBitmap> CopyConvertedToFormat(TIEBitmap& Source, TIEBitmapPixelFormat Format) {
  TIEBitmap Scratch;
  Scratch.Assign(&Source);
  auto Result = std::make_unique<TIEBitmap>(Source.GetWidth(), Source.GetHeight(), Format);
  Result->CopyConverted(Scratch);
  return Result;
}

// The bitmap whose pixels become indexes: 1 bit for a depth of 1, else one
// the quantizer takes (24-bit, palette or 8-bit grey).
std::unique_ptr<TIEBitmap> IndexSource(TIEBitmap& Bitmap, std::int32_t Bits) {
  // A null result means that Bitmap can be indexed as it is; otherwise the caller owns the
  // converted copy.
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if (Bits == 1) {
    if (Format == ie1g) return nullptr;
    TIEColorBGR Color0;
    TIEColorBGR Color1;
    if (std::unique_ptr<TIEBitmap> TwoColors = ExtractTwoColorBitmap(Bitmap, Color0, Color1)) return TwoColors;
    return CopyConvertedToFormat(Bitmap, ie1g);
  }
  if (Format == ie24RGB || Format == ie8p || Format == ie8g) return nullptr;
  return CopyConvertedToFormat(Bitmap, ie24RGB);
}

// The low byte goes first: 320, or 0x140, becomes 0x40, 0x01. Bits above the sixteenth are
// dropped.
void PutWord(std::vector<std::uint8_t>& Bytes, std::int32_t Value) {
  Bytes.push_back(static_cast<std::uint8_t>(Value));
  Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
}

// Turns the bitmap into one index per pixel, then writes the header with its palette, the coded
// image, the comments and the trailer. Indexing comes first because it settles the palette that
// WriteHeader puts out. An object serves one Write.
class TGifWriter {
 public:
  TGifWriter(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress)
      : FStream(Stream),
        FBitmap(Bitmap),
        FParams(Params),
        FProgress(Progress),
        FAborting(CodecAbortFlag(Progress, FAbortFallback)) {}

  void Write() {
    Report(0);
    if (FAborting) return;
    const std::int32_t Width = FBitmap.GetWidth();
    const std::int32_t Height = FBitmap.GetHeight();
    // Checked before the index buffer is allocated and before anything is written.
    if (Width < 1 || Height < 1 || Width > MaxGifSide || Height > MaxGifSide ||
        !IEImageSizeAllowed(Width, Height, 8, 8)) {
      FAborting = true;
      return;
    }
    FBits = std::clamp(FParams.BitsPerSample, 1, 8);
    FAlpha = FBitmap.HasAlpha();
    FColors = 1 << FBits;
    // Alpha reserves the table's last index for transparent pixels, which leaves one colour fewer:
    // at 8 bits, 255 colours and index 255 for transparency. GifTransparent changes in the
    // caller's parameters too.
    if (FAlpha) {
      --FColors;
      FParams.GifTransparent = true;
    }
    std::unique_ptr<TIEBitmap> Converted = IndexSource(FBitmap, FBits);
    // Converted owns the pixels that Source may refer to, so it must live until indexing is done.
    TIEBitmap& Source = Converted ? *Converted : FBitmap;
    std::vector<std::uint8_t> Indexes(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
    if (Source.GetPixelFormat() == ie1g) {
      IndexBits(Source, Indexes);
    } else {
      // The quantizer is handed only the first FColors entries, so the reserved one is out of its
      // reach. For 1-bit pixels FQuantizer stays null.
      FQuantizer = std::make_unique<TIEQuantizer>(Source, std::span(FPalette).first(FColors), FColors);
      IndexColors(Source, Indexes);
    }
    Report(30);
    if (FAborting) return;
    WriteHeader(Width, Height, Source.GetPixelFormat() == ie24RGB);
    if (FAborting) return;
    const TGifLzwEncoder Encoder = FParams.GifLzwEncoder != nullptr ? FParams.GifLzwEncoder : IEGifLzwEncoder;
    if (Encoder == nullptr) {
      FAborting = true;
      return;
    }
    Encoder(FStream, Height, Width, FParams.GifInterlaced, Indexes.data(), FBits);
    // The comments follow the image, and the reader still finds them because it walks on to the
    // trailer.
    WriteComments();
    const std::uint8_t Trailer = GifTrailer;
    StreamWriteChecked(FStream, FAborting, &Trailer, 1);
    Report(100);
  }

 private:
  void Report(std::int32_t Percent) {
    if (FProgress.OnProgress) FProgress.OnProgress(FProgress.Sender, Percent);
  }

  void IndexBits(TIEBitmap& Source, std::vector<std::uint8_t>& Indexes) {
    // Black and white stand at 0 and 1, so a pixel's bit is its index. The leftmost pixel is the
    // high bit: X = 10 reads byte 1 shifted right by 7 - 2 = 5.
    FPalette[0] = TIEColorBGR{0, 0, 0};
    FPalette[1] = TIEColorBGR{255, 255, 255};
    const std::int32_t Width = Source.GetWidth();
    for (std::int32_t Y = 0; Y < Source.GetHeight(); ++Y) {
      const std::uint8_t* Row = Source.GetRow(Y);
      std::uint8_t* Out = Indexes.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width);
      for (std::int32_t X = 0; X < Width; ++X) Out[X] = (Row[X / 8] >> (7 - X % 8)) & 1;
    }
  }

  // The quantizer's index of Color, or the nearest palette entry where it has none.
  std::uint8_t QuantizedIndex(TIEColorBGR Color) const {
    // The range check also keeps the reserved transparent index, which equals FColors, from going
    // to an opaque pixel.
    const std::int32_t Index = FQuantizer->ColorIndex(Color);
    if (Index >= 0 && Index < FColors) return static_cast<std::uint8_t>(Index);
    return static_cast<std::uint8_t>(NearestPaletteIndex(std::span(FPalette).first(FColors), Color));
  }

  void IndexColors(TIEBitmap& Source, std::vector<std::uint8_t>& Indexes) {
    const std::int32_t Width = Source.GetWidth();
    const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
    TIEBitmap* Alpha = FAlpha ? FBitmap.GetAlphaBitmap() : nullptr;
    for (std::int32_t Y = 0; Y < Source.GetHeight(); ++Y) {
      const std::uint8_t* Row = Source.GetRow(Y);
      std::uint8_t* Out = Indexes.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width);
      for (std::int32_t X = 0; X < Width; ++X) {
        switch (Format) {
          // A palette index below FColors is kept, which relies on FPalette holding the same
          // colour at that index. At 8 bits with alpha, index 255 is reserved, so such a pixel is
          // looked up by its colour.
          case ie8p: Out[X] = Row[X] < FColors ? Row[X] : QuantizedIndex(Source.GetPaletteColor(Row[X])); break;
          case ie8g: Out[X] = QuantizedIndex(TIEColorBGR{Row[X], Row[X], Row[X]}); break;
          default: Out[X] = QuantizedIndex(reinterpret_cast<const TIEColorBGR*>(Row)[X]); break;
        }
      }
      if (Alpha == nullptr) continue;
      // The alpha row is read after the pixel row: a file-backed bitmap keeps one row at a time.
      const std::uint8_t* AlphaRow = Alpha->GetRow(Y);
      for (std::int32_t X = 0; X < Width; ++X) {
        // There is no partial transparency: an alpha of 254 already makes the pixel transparent.
        // This replaces the index set above, so it must come after the colour loop.
        if (AlphaRow[X] != 255) Out[X] = static_cast<std::uint8_t>(FColors);
      }
    }
  }

  // The palette index of a colour named by the parameters.
  std::uint8_t IndexOfColor(TIEColorBGR Color, bool FromQuantizer) const {
    // FromQuantizer must be false for a 1-bit source, which has no quantizer. WriteHeader passes
    // true only for 24-bit pixels.
    if (FromQuantizer) return QuantizedIndex(Color);
    return static_cast<std::uint8_t>(NearestPaletteIndex(std::span(FPalette).first(FColors), Color));
  }

  void WriteHeader(std::int32_t Width, std::int32_t Height, bool TrueColorSource) {
    std::vector<std::uint8_t> Bytes;
    // The signature must take exactly six bytes, or every later field would shift: a longer text
    // is cut, a shorter one padded with spaces.
    std::string Version = FParams.GifVersion.substr(0, 6);
    Version.resize(6, ' ');
    Bytes.assign(Version.begin(), Version.end());
    PutWord(Bytes, Width);
    PutWord(Bytes, Height);
    // The global table flag, with the depth less one in two fields: 8 bits give 0x80 | 0x70 | 7 =
    // 0xF7, 4 bits give 0xB3.
    Bytes.push_back(static_cast<std::uint8_t>(0x80 | ((FBits - 1) << 4) | (FBits - 1)));
    Bytes.push_back(IndexOfColor(FParams.GifBackground, TrueColorSource));
    Bytes.push_back(0);
    // The reserved transparent entry, when there is one, keeps what the
    // palette holds there (black, or white for 1-bit pixels).
    for (std::int32_t Index = 0; Index < (1 << FBits); ++Index) {
      const TIEColorBGR Color = FPalette[static_cast<std::size_t>(Index)];
      // All 1 << FBits entries are written, not just FColors, because the packed byte announces
      // that size. Red goes first, unlike in a BGR pixel.
      Bytes.insert(Bytes.end(), {Color.r, Color.g, Color.b});
    }
    const std::uint8_t Transparent =
        FAlpha ? static_cast<std::uint8_t>(FColors) : IndexOfColor(FParams.GifTransparentColor, TrueColorSource);
    // The 4 counts the data bytes before the terminating 0: the packed byte, two of delay and the
    // transparent index. Transparent with disposal 2 packs to 1 | (2 << 2) = 9.
    Bytes.insert(Bytes.end(),
                 {GifExtensionIntroducer, GifGraphicControlLabel, 4,
                  static_cast<std::uint8_t>((FParams.GifTransparent ? 1 : 0) | ((FParams.GifDisposal & 7) << 2))});
    PutWord(Bytes, FParams.GifDelay);
    Bytes.insert(Bytes.end(), {Transparent, 0, GifImageSeparator});
    PutWord(Bytes, FParams.GifLeft);
    PutWord(Bytes, FParams.GifTop);
    PutWord(Bytes, Width);
    PutWord(Bytes, Height);
    // The table flag stays clear here, so the image uses the global table.
    Bytes.push_back(FParams.GifInterlaced ? 0x40 : 0);
    StreamWriteChecked(FStream, FAborting, Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
    Report(70);
  }

  // One comment extension, always; each line in sub-blocks of up to 255
  // bytes, so that no line's length reads as the terminator. Empty lines,
  // which the reader would drop, are left out.
  void WriteComments() {
    std::vector<std::uint8_t> Bytes{GifExtensionIntroducer, GifCommentLabel};
    for (std::int32_t Line = 0; Line < FParams.GifComments.Count(); ++Line) {
      const std::string& Text = FParams.GifComments.Strings(Line);
      // A line of 600 bytes goes out as sub-blocks of 255, 255 and 90, which ReadComments takes as
      // three lines.
      for (std::size_t At = 0; At < Text.size(); At += 255) {
        const std::size_t Length = std::min<std::size_t>(255, Text.size() - At);
        Bytes.push_back(static_cast<std::uint8_t>(Length));
        Bytes.insert(Bytes.end(), Text.begin() + static_cast<std::ptrdiff_t>(At),
                     Text.begin() + static_cast<std::ptrdiff_t>(At + Length));
      }
    }
    // The empty sub-block ends the extension; without it the trailer would be read as a length.
    Bytes.push_back(0);
    StreamWriteChecked(FStream, FAborting, Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  }

  TStream& FStream;
  TIEBitmap& FBitmap;
  TIOParamsVals& FParams;
  TCodecProgress& FProgress;
  TIEAbortFlag FAbortFallback = false;
  TIEAbortFlag& FAborting;
  std::int32_t FBits = 8;
  std::int32_t FColors = 256;
  bool FAlpha = false;
  // Holds 256 entries at every depth, so the header's loop stays in range, and is never resized,
  // so a span over it stays valid.
  std::vector<TIEColorBGR> FPalette = std::vector<TIEColorBGR>(256, TIEColorBGR{0, 0, 0});
  std::unique_ptr<TIEQuantizer> FQuantizer;
};

}  // namespace

void WriteGifStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  TGifWriter(Stream, Bitmap, Params, Progress).Write();
}
