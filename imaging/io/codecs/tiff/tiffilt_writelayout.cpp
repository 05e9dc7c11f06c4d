#include <algorithm>
#include <span>

#include "iebilevel.h"
#include "iebitmap.h"
#include "ioparams.h"
#include "tiffilt_write.h"

namespace {

// The TiffJpegColorSpace value that JpegColorSpace gives to YCbCrK, which no
// TIFF page holds: RGB pages in RGB JPEG streams.
constexpr std::uint8_t JpegRGBOnly = JpegColorSpaceYCbCrK;

// A new bitmap of Format filled from Source. CopyConverted takes the alpha
// channel of its source and may convert the source itself, so the caller's
// bitmap is never handed to it: only a copy of ours is.
void ConvertPage(TTiffPage& Page, TIEBitmapPixelFormat Format) {
  std::unique_ptr<TIEBitmap> Source = std::move(Page.Copy);
  if (Source == nullptr) {
    Source = std::make_unique<TIEBitmap>();
    Source->Assign(Page.Bitmap);
  }
  auto Converted = std::make_unique<TIEBitmap>(Source->GetWidth(), Source->GetHeight(), Format);
  Page.Bitmap = nullptr;
  if (Converted->IsVoid() || Source->IsVoid()) return;
  Converted->CopyConverted(*Source);
  Page.Copy = std::move(Converted);
  Page.Bitmap = Page.Copy.get();
}

// A 1-bit page: an image of exactly two colours keeps them apart (the darker
// one black); any other is thresholded by the pixel-format conversion.
void MakeBilevelPage(TTiffPage& Page) {
  TIEColorBGR Dark{};
  TIEColorBGR Light{};
  if (std::unique_ptr<TIEBitmap> TwoColors = ExtractTwoColorBitmap(*Page.Bitmap, Dark, Light)) {
    Page.Copy = std::move(TwoColors);
    Page.Bitmap = Page.Copy.get();
    return;
  }
  ConvertPage(Page, ie1g);
}

// The bilevel page, or the 24-bit page that every other choice starts from.
void ConvertWorkingPage(TTiffPage& Page, bool Bilevel) {
  if (Bilevel) {
    MakeBilevelPage(Page);
  } else {
    ConvertPage(Page, ie24RGB);
  }
}

TIEBitmapPixelFormat PagePixelFormat(const TTiffPage& Page) { return Page.Bitmap->GetPixelFormat(); }

// Formats that no row writer takes, the bilevel choice, and grey or palette
// bitmaps whose rows are not what the page asks for (a palette image is
// re-indexed through the quantizer, whose palette may differ from its own).
void ChooseWorkingFormat(TTiffPage& Page, const TIOParamsVals& Params) {
  const bool Bilevel = Params.BitsPerSample == 1 && Params.SamplesPerPixel == 1;
  const bool OneSample = Params.SamplesPerPixel == 1;
  switch (PagePixelFormat(Page)) {
    case ie1g:
      if (!Bilevel) ConvertPage(Page, ie24RGB);
      return;
    case ie32f:
    case ieCIELab:
    case ieRGB32:
    case ie8p: ConvertWorkingPage(Page, Bilevel); return;
    case ie8g:
      if (Bilevel || !OneSample || Params.BitsPerSample != 8) ConvertWorkingPage(Page, Bilevel);
      return;
    case ieGray16:
      if (Bilevel || !OneSample || Params.BitsPerSample != 16) ConvertWorkingPage(Page, Bilevel);
      return;
    default:
      if (Bilevel) MakeBilevelPage(Page);
      return;
  }
}

// Grey or palette pages of 2 to 8 or 16 bits: a palette for the bitmap, and
// the photometric interpretation the image calls for.
void ChoosePalette(TTiffPage& Page, TIOParamsVals& Params) {
  const std::int32_t Bits = Params.BitsPerSample;
  if (Params.SamplesPerPixel != 1 || !((Bits >= 2 && Bits <= 8) || Bits == 16)) return;
  const std::int32_t NumColors = std::min(1 << std::min(Bits, 8), 256);
  TTiffWriteState& State = Page.State;
  State.Palette.assign(static_cast<std::size_t>(NumColors), TIEColorBGR{0, 0, 0});
  State.Quantizer = std::make_unique<TIEQuantizer>(*Page.Bitmap, std::span<TIEColorBGR>(State.Palette), NumColors);
  if (Params.TiffCompression != TiffCompressionParamLzw && Params.TiffCompression != TiffCompressionParamPackBits &&
      Params.TiffCompression != TiffCompressionParamZip) {
    Params.TiffCompression = TiffCompressionParamNone;
  }
  if (State.Quantizer->Grey()) {
    Params.TiffPhotometInterpret = TiffPhotometricParamBlackIsZero;
  } else {
    Params.TiffPhotometInterpret = TiffPhotometricParamPalette;
    if (Params.BitsPerSample == 16) Params.BitsPerSample = 8;
  }
}

void SetRGB(TIOParamsVals& Params, std::int32_t Samples, std::int32_t Bits) {
  Params.SamplesPerPixel = Samples;
  Params.BitsPerSample = Bits;
  Params.TiffPhotometInterpret = TiffPhotometricParamRGB;
}

void ApplyConsistencyRules(const TTiffPage& Page, TIOParamsVals& Params) {
  const TIEBitmapPixelFormat Format = PagePixelFormat(Page);
  std::uint8_t& Photometric = Params.TiffPhotometInterpret;
  if (Photometric == TiffPhotometricParamPalette && Params.SamplesPerPixel > 1) Photometric = TiffPhotometricParamRGB;
  if (Format == ieRGB48) SetRGB(Params, 3, 16);
  if (Params.BitsPerSample > 8 && Params.SamplesPerPixel != 1) SetRGB(Params, 3, 8);
  if ((Photometric == TiffPhotometricParamWhiteIsZero || Photometric == TiffPhotometricParamBlackIsZero) &&
      Params.BitsPerSample == 8 && Params.SamplesPerPixel == 3) {
    Photometric = TiffPhotometricParamRGB;
  }
  if (Photometric == TiffPhotometricParamRGB && Params.SamplesPerPixel == 1 && Params.BitsPerSample == 1) {
    Photometric = TiffPhotometricParamBlackIsZero;
  }
  if (Photometric == TiffPhotometricParamYCbCr && Params.TiffCompression != TiffCompressionParamJpeg)
    Photometric = TiffPhotometricParamRGB;
  if (Photometric == TiffPhotometricParamRGB && Params.SamplesPerPixel > 3) Params.SamplesPerPixel = 3;
  if (Format == ieRGB48) SetRGB(Params, 3, 16);
  if (Format == ieCMYK) {
    Params.SamplesPerPixel = 4;
    Params.BitsPerSample = 8;
    Photometric = TiffPhotometricParamSeparated;
  }
}

TTiffPhotometricKind KindOf(TIOParamsVals& Params) {
  switch (Params.TiffPhotometInterpret) {
    case TiffPhotometricParamWhiteIsZero:
    case TiffPhotometricParamBlackIsZero: return tpkGrey;
    case TiffPhotometricParamPalette: return tpkPalette;
    case TiffPhotometricParamSeparated: Params.SamplesPerPixel = 4; return tpkCMYK;
    case TiffPhotometricParamCIELab: return tpkCIELab;
    default: return tpkRGB;
  }
}

TTiffPhotometricKind JpegKind(std::uint8_t ColorSpace) {
  switch (ColorSpace) {
    case JpegColorSpaceGrey: return tpkGrey;
    case JpegColorSpaceYCbCr: return tpkYCbCr;
    case JpegColorSpaceCMYK: return tpkCMYK;
    default: return tpkRGB;
  }
}

std::int32_t DeflateLevel(std::int32_t ZipCompression) {
  switch (ZipCompression) {
    case 0: return 1;
    case 2: return 3;
    // 1 and values without a meaning: zlib's default.
    default: return 2;
  }
}

void ChooseCompression(const TIOParamsVals& Params, TTiffWriteState& State) {
  switch (Params.TiffCompression) {
    case TiffCompressionParamCcittHuffman: State.Compression = TiffCompressionCcittRle; break;
    case TiffCompressionParamFax3:
    case TiffCompressionParamFax3TwoD:
      State.Compression = TiffCompressionCcittG3;
      State.Group3TwoD = Params.TiffCompression == TiffCompressionParamFax3TwoD;
      break;
    case TiffCompressionParamFax4: State.Compression = TiffCompressionCcittG4; break;
    case TiffCompressionParamLzw:
      State.LzwEncoder = Params.TiffLzwCompressor != nullptr ? Params.TiffLzwCompressor : IETiffLzwEncoder;
      State.Compression = State.LzwEncoder != nullptr ? TiffCompressionLzw : TiffCompressionNone;
      break;
    case TiffCompressionParamOldJpeg:
    case TiffCompressionParamJpeg:
      State.Compression =
          Params.TiffCompression == TiffCompressionParamJpeg ? TiffCompressionJpeg : TiffCompressionOldJpeg;
      State.JpegQuality = Params.TiffJpegQuality;
      // A colour space without a meaning takes the default, YCbCr.
      State.JpegColorSpace = Params.TiffJpegColorSpace > JpegRGBOnly ? JpegColorSpaceYCbCr : Params.TiffJpegColorSpace;
      State.Kind = JpegKind(State.JpegColorSpace);
      if (State.JpegColorSpace == JpegRGBOnly) State.JpegColorSpace = JpegColorSpaceRGB;
      break;
    case TiffCompressionParamPackBits: State.Compression = TiffCompressionPackBits; break;
    case TiffCompressionParamZip:
    case TiffCompressionParamDeflate:
      State.Compression = TiffCompressionAdobeDeflate;
      State.DeflateLevel = DeflateLevel(Params.TiffZipCompression);
      break;
    default: State.Compression = TiffCompressionNone; break;
  }
}

bool IsJpeg(const TTiffWriteState& State) {
  return State.Compression == TiffCompressionJpeg || State.Compression == TiffCompressionOldJpeg;
}

std::int32_t SamplesOfKind(TTiffPhotometricKind Kind) {
  switch (Kind) {
    case tpkGrey:
    case tpkWhiteIsZero:
    case tpkPalette: return 1;
    case tpkCMYK: return 4;
    default: return 3;
  }
}

// Depth and samples follow the rows that will be written, whatever the
// parameters asked for: a JPEG stream is always of 8-bit samples, a grey or
// palette page needs a bitmap whose rows give indexes, and only RGB rows
// carry an alpha sample.
void ChooseSamples(TTiffPage& Page, const TIOParamsVals& Params) {
  TTiffWriteState& State = Page.State;
  if (IsJpeg(State) && PagePixelFormat(Page) != ie24RGB) ConvertPage(Page, ie24RGB);
  if (Page.Bitmap == nullptr) return;
  // Only bilevel rows have fax codes; other pages are stored uncompressed.
  if (IsTiffFaxPage(State) && PagePixelFormat(Page) != ie1g) State.Compression = TiffCompressionNone;
  switch (PagePixelFormat(Page)) {
    case ie1g:
      State.Kind = IsTiffFaxPage(State) ? tpkWhiteIsZero : tpkGrey;
      State.BitsPerSample = 1;
      break;
    case ie8g:
      State.Kind = tpkGrey;
      State.BitsPerSample = 8;
      break;
    case ieGray16:
      State.Kind = tpkGrey;
      State.BitsPerSample = 16;
      break;
    case ieCMYK:
      State.Kind = tpkCMYK;
      State.BitsPerSample = 8;
      break;
    case ieRGB48:
      State.Kind = tpkRGB;
      State.BitsPerSample = 16;
      break;
    default:
      if ((State.Kind == tpkGrey || State.Kind == tpkPalette) && State.Quantizer != nullptr && !IsJpeg(State)) {
        State.BitsPerSample = Params.BitsPerSample;
      } else {
        if (State.Kind == tpkPalette || (State.Kind == tpkGrey && !IsJpeg(State))) State.Kind = tpkRGB;
        State.BitsPerSample = 8;
      }
      break;
  }
  State.SamplesPerPixel = SamplesOfKind(State.Kind);
  const bool AlphaCompression = State.Compression == TiffCompressionNone || State.Compression == TiffCompressionLzw ||
                                State.Compression == TiffCompressionPackBits;
  TIEBitmap& Bitmap = *Page.Bitmap;
  State.Alpha = PagePixelFormat(Page) == ie24RGB && State.Kind == tpkRGB && AlphaCompression && Bitmap.HasAlpha() &&
                !Bitmap.GetAlphaBitmap()->Solid;
  if (State.Alpha) State.SamplesPerPixel = 4;
  // Differencing is only built for rows of 8-bit R, G, B.
  const bool Differenced = State.Compression == TiffCompressionLzw && PagePixelFormat(Page) == ie24RGB &&
                           State.Kind == tpkRGB && !State.Alpha;
  State.Predictor = Differenced ? 2 : 1;
}

}  // namespace

bool IsTiffFaxPage(const TTiffWriteState& State) {
  return State.Compression == TiffCompressionCcittRle || State.Compression == TiffCompressionCcittG3 ||
         State.Compression == TiffCompressionCcittG4;
}

std::uint16_t TiffPhotometricCode(TTiffPhotometricKind Kind) {
  switch (Kind) {
    case tpkWhiteIsZero: return TiffPhotometricMinIsWhite;
    case tpkGrey: return TiffPhotometricMinIsBlack;
    case tpkPalette: return TiffPhotometricPalette;
    case tpkYCbCr: return TiffPhotometricYCbCr;
    case tpkCMYK: return TiffPhotometricSeparated;
    case tpkCIELab: return TiffPhotometricCIELab;
    default: return TiffPhotometricRGB;
  }
}

TTiffPage PrepareTiffPage(TIEBitmap& Bitmap, TIOParamsVals& Params) {
  TTiffPage Page;
  Page.Bitmap = &Bitmap;
  ChooseWorkingFormat(Page, Params);
  if (Page.Bitmap == nullptr) return Page;
  ChoosePalette(Page, Params);
  ApplyConsistencyRules(Page, Params);
  Page.State.Kind = KindOf(Params);
  ChooseCompression(Params, Page.State);
  Page.State.FillOrder = Params.TiffFillOrder == 2 ? 2 : 1;
  ChooseSamples(Page, Params);
  return Page;
}
