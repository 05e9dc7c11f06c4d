/*
 * Converts between the save parameters and the dialog's working values, and holds the rules that
 * tie colour depth, photometric and compression together. ParamsToValues loads the values for all
 * formats, while ValuesToParams writes back those of one format and sets the file type to match.
 * Between the two, the TIFF helpers turn depths and codes into list positions and correct one
 * choice when another changes. Nothing here keeps state or touches a control, so results depend on
 * the arguments and the constant tables alone.
 */
#include "iopreviewsvalues.h"

#include <array>

#include "ioparams.h"

namespace {

// Ties a format's page bit to the file type it writes. PageBitOf and FileTypeOf index the table by
// the enumeration without a check, so a new format needs its row at the matching position.
struct TFormatPage {
  TIOParamsPages Bit;
  std::int32_t FileType;
};
// By TIOPreviewsFormat. JPEG 2000 pages write code streams.
constexpr std::array<TFormatPage, 8> FormatPages{
    {{ppJPEG, 3}, {ppTIFF, 1}, {ppGIF, 2}, {ppBMP, 5}, {ppPCX, 4}, {ppPNG, 8}, {ppTGA, 11}, {ppJ2000, 14}}};

// A type without a page gives 0, which adds nothing to the set of pages.
TIOParamsPages PageOfFileType(std::int32_t FileType) {
  // JP2 files (13) share the JPEG 2000 page with code streams.
  if (FileType == 13) return ppJ2000;
  for (const TFormatPage& Page : FormatPages) {
    if (Page.FileType == FileType) return Page.Bit;
  }
  return 0;
}

void SetDepth(TIOParamsVals& Params, TIOPreviewsDepth Depth) {
  Params.BitsPerSample = Depth.BitsPerSample;
  Params.SamplesPerPixel = Depth.SamplesPerPixel;
}

// An index outside the table, including the -1 of a list without a selection, takes the last
// entry.
template <std::size_t N>
TIOPreviewsDepth DepthAt(const TIOPreviewsDepth (&Table)[N], std::int32_t Index) {
  return Index >= 0 && static_cast<std::size_t>(Index) < N ? Table[Index] : Table[N - 1];
}

// Names and codes are parallel: an entry's position must be the same in both, and LzwIndex must
// point at LZW in each. The codes skip 6, so from JPEG on position and code differ: JPEG is at
// position 6 with code 7.
const wchar_t* const CompressionNames[] = {L"UNCOMPRESSED", L"CCITT1D", L"G3FAX1D",  L"G3FAX2D", L"G4FAX",
                                           L"LZW",          L"JPEG",    L"PACKBITS", L"ZIP"};
constexpr std::uint8_t CompressionCodes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9};
constexpr std::int32_t LzwIndex = 5;

}  // namespace

TIOParamsPages PageBitOf(TIOPreviewsFormat Format) { return FormatPages[Format].Bit; }

std::int32_t FileTypeOf(TIOPreviewsFormat Format) { return FormatPages[Format].FileType; }

// Without ppAUTO the set is returned as it is. With it, the page of the file type is added to
// those already asked for, so ppAUTO with file type 13 also offers ppJ2000.
TIOParamsPages PagesWithFileType(TIOParamsPages Pages, std::int32_t FileType) {
  if ((Pages & ppAUTO) == 0) return Pages;
  return static_cast<TIOParamsPages>(Pages | PageOfFileType(FileType));
}

// One depth and one image index in the parameters feed the fields of several formats here. From
// then on each format has its own copy, except that the TIFF fields hold the plain depth.
void ParamsToValues(const TIOParamsVals& Params, TIOPreviewsValues& Values) {
  Values.JpegQuality = Params.JpegQuality;
  Values.JpegColorSpace = Params.JpegColorSpace;
  // A method above 2 is not taken over; Values keeps the one it had.
  if (Params.JpegDCTMethod <= 2) Values.JpegDCTMethod = Params.JpegDCTMethod;
  Values.JpegOptimalHuffman = Params.JpegOptimalHuffman;
  Values.JpegSmooth = Params.JpegSmooth;
  Values.JpegProgressive = Params.JpegProgressive;
  Values.J2000Rate = Params.J2000Rate;
  Values.J2000ColorSpace = Params.J2000ColorSpace;
  Values.TiffCompression = Params.TiffCompression;
  Values.TiffImageIndex = Params.ImageIndex();
  Values.TiffPhotometric = Params.TiffPhotometInterpret;
  Values.TiffXPos = Params.TiffXPos;
  Values.TiffYPos = Params.TiffYPos;
  Values.TiffDocumentName = Params.TiffDocumentName;
  Values.TiffImageDescription = Params.TiffImageDescription;
  Values.TiffPageName = Params.TiffPageName;
  Values.TiffPageNumber = Params.TiffPageNumber;
  Values.TiffPageCount = Params.TiffPageCount;
  Values.SamplesPerPixel = Params.SamplesPerPixel;
  Values.BitsPerSample = Params.BitsPerSample;
  Values.GifImageIndex = Params.ImageIndex();
  Values.GifLeft = Params.GifLeft;
  Values.GifTop = Params.GifTop;
  Values.GifDelay = Params.GifDelay;
  Values.GifTransparent = Params.GifTransparent;
  Values.GifTransparentColor = Params.GifTransparentColor;
  Values.GifInterlaced = Params.GifInterlaced;
  Values.GifBackground = Params.GifBackground;
  Values.GifBits = Params.BitsPerSample;
  Values.BmpCompression = Params.BmpCompression;
  Values.BmpColors = BmpPcxColorsOf(Params.SamplesPerPixel, Params.BitsPerSample);
  Values.PcxCompression = Params.PcxCompression ? 1 : 0;
  Values.PcxColors = BmpPcxColorsOf(Params.SamplesPerPixel, Params.BitsPerSample);
  Values.PngColors = PngTgaColorsOf(Params.SamplesPerPixel, Params.BitsPerSample);
  Values.PngInterlaced = Params.PngInterlaced;
  Values.PngBackground = Params.PngBackground;
  Values.PngFilter = Params.PngFilter;
  Values.PngCompression = Params.PngCompression;
  Values.TgaColors = PngTgaColorsOf(Params.SamplesPerPixel, Params.BitsPerSample);
  Values.TgaBackground = Params.TgaKeyColor;
  Values.TgaCompressed = Params.TgaCompressed;
  Values.TgaName = Params.TgaJobName;
  Values.TgaDescription = Params.TgaImageId;
}

// Leaves the fields that belong only to other formats alone. Depth and image index are shared in
// the parameters, so writing one format replaces what another would read from them.
void ValuesToParams(TIOPreviewsFormat Format, const TIOPreviewsValues& Values, TIOParamsVals& Params) {
  switch (Format) {
    case ipfJPEG:
      Params.JpegQuality = Values.JpegQuality;
      Params.JpegColorSpace = Values.JpegColorSpace;
      Params.JpegDCTMethod = Values.JpegDCTMethod;
      Params.JpegOptimalHuffman = Values.JpegOptimalHuffman;
      Params.JpegSmooth = Values.JpegSmooth;
      Params.JpegProgressive = Values.JpegProgressive;
      break;
    case ipfTIFF:
      Params.TiffCompression = Values.TiffCompression;
      Params.SetImageIndex(Values.TiffImageIndex);
      Params.TiffPhotometInterpret = Values.TiffPhotometric;
      Params.TiffXPos = Values.TiffXPos;
      Params.TiffYPos = Values.TiffYPos;
      Params.TiffDocumentName = Values.TiffDocumentName;
      Params.TiffImageDescription = Values.TiffImageDescription;
      Params.TiffPageName = Values.TiffPageName;
      Params.TiffPageNumber = Values.TiffPageNumber;
      Params.TiffPageCount = Values.TiffPageCount;
      Params.SamplesPerPixel = Values.SamplesPerPixel;
      Params.BitsPerSample = Values.BitsPerSample;
      break;
    case ipfGIF:
      Params.SetImageIndex(Values.GifImageIndex);
      Params.GifLeft = Values.GifLeft;
      Params.GifTop = Values.GifTop;
      Params.GifDelay = Values.GifDelay;
      Params.GifTransparent = Values.GifTransparent;
      Params.GifTransparentColor = Values.GifTransparentColor;
      Params.GifInterlaced = Values.GifInterlaced;
      Params.GifBackground = Values.GifBackground;
      Params.BitsPerSample = Values.GifBits;
      break;
    case ipfBMP:
      Params.BmpCompression = Values.BmpCompression;
      // A depth that the list cannot express was shown as its last entry, and is written back as
      // that entry's depth.
      SetDepth(Params, DepthAt(BmpColorsDepths, Values.BmpColors));
      break;
    case ipfPCX:
      Params.PcxCompression = Values.PcxCompression != 0;
      SetDepth(Params, DepthAt(PcxColorsDepths, Values.PcxColors));
      break;
    case ipfPNG:
      SetDepth(Params, DepthAt(PngTgaColorsDepths, Values.PngColors));
      Params.PngBackground = Values.PngBackground;
      Params.PngInterlaced = Values.PngInterlaced;
      Params.PngFilter = Values.PngFilter;
      Params.PngCompression = Values.PngCompression;
      break;
    case ipfTGA:
      SetDepth(Params, DepthAt(PngTgaColorsDepths, Values.TgaColors));
      Params.TgaKeyColor = Values.TgaBackground;
      Params.TgaCompressed = Values.TgaCompressed;
      Params.TgaJobName = Values.TgaName;
      Params.TgaImageId = Values.TgaDescription;
      break;
    case ipfJ2000:
      // Depths are given bits first: colour space 0 is one sample of 8 bits, any other is three.
      SetDepth(Params, Values.J2000ColorSpace == 0 ? TIOPreviewsDepth{8, 1} : TIOPreviewsDepth{8, 3});
      Params.J2000ColorSpace = Values.J2000ColorSpace;
      Params.J2000Rate = Values.J2000Rate;
      break;
  }
  // Set for every format, which is how the preview learns what to encode. Parameters that came in
  // as type 13 leave the JPEG 2000 page as 14.
  Params.FileType = FileTypeOf(Format);
}

// Entry 3 takes whatever the first three do not match, so 1 sample of 16 bits gives 3 just as 3
// samples of 8 do.
std::int32_t BmpPcxColorsOf(std::int32_t SamplesPerPixel, std::int32_t BitsPerSample) {
  if (SamplesPerPixel == 1 && BitsPerSample == 1) return 0;
  if (SamplesPerPixel == 1 && BitsPerSample == 4) return 1;
  if (SamplesPerPixel == 1 && BitsPerSample == 8) return 2;
  return 3;
}

// With one sample, any depth other than 1 bit counts as entry 1, so 4 bits and 8 bits look the
// same.
std::int32_t PngTgaColorsOf(std::int32_t SamplesPerPixel, std::int32_t BitsPerSample) {
  if (SamplesPerPixel != 1) return 2;
  return BitsPerSample == 1 ? 0 : 1;
}

// Works out an entry from the depth, then lets the photometric overrule it. One sample of 4 bits
// is tc16 with a palette but tc256 with a grey photometric, and separated or CIELab images are
// tc16M at any depth. With RGB or palette, a depth that matches no entry gives -1.
std::int32_t TiffColorsOf(std::int32_t SamplesPerPixel, std::int32_t BitsPerSample, std::uint8_t Photometric) {
  std::int32_t Colors = -1;
  if (SamplesPerPixel == 1) {
    if (BitsPerSample == 1) Colors = tcBW;
    if (BitsPerSample >= 2 && BitsPerSample <= 4) Colors = tc16;
    if (BitsPerSample >= 5 && BitsPerSample <= 8) Colors = tc256;
    if (BitsPerSample == 16) Colors = tc65536;
  } else if (SamplesPerPixel == 3 && BitsPerSample == 8) {
    Colors = tc16M;
  }
  if (Photometric >= TiffPhotometricParamSeparated && Photometric <= TiffPhotometricParamCIELab) return tc16M;
  if (Photometric >= TiffPhotometricParamRGB && Photometric <= 4) return Colors == tcBW ? tc16M : Colors;
  return BitsPerSample == 1 ? tcBW : tc256;
}

// Depths the short list lacks, such as 4 samples of 8 bits, give -1 and leave it without a
// selection.
std::int32_t TiffShortColorsOf(std::int32_t SamplesPerPixel, std::int32_t BitsPerSample) {
  if (SamplesPerPixel == 1) {
    if (BitsPerSample == 1) return tsc2;
    if (BitsPerSample >= 2 && BitsPerSample <= 4) return tsc16;
    if (BitsPerSample >= 5 && BitsPerSample <= 8) return tsc256;
  }
  if (SamplesPerPixel == 3 && BitsPerSample == 8) return tsc16777216;
  return -1;
}

// The colours to show after the photometric changed. The grey ones allow two colours or 256, so
// tc16 becomes tc256; a palette forces tc256 even from tcBW. Codes not listed leave the colours
// alone.
std::int32_t TiffColorsForPhotometric(std::uint8_t Photometric, std::int32_t Colors) {
  switch (Photometric) {
    case TiffPhotometricParamWhiteIsZero:
    case TiffPhotometricParamBlackIsZero: return Colors == tcBW ? tcBW : tc256;
    case TiffPhotometricParamRGB:
    case TiffPhotometricParamSeparated:
    case TiffPhotometricParamYCbCr:
    case TiffPhotometricParamCIELab: return tc16M;
    case TiffPhotometricParamPalette: return tc256;
    default: return Colors;
  }
}

// The opposite direction, after the colours changed. Either grey photometric is kept for tcBW and
// tc256, and others are replaced: RGB becomes BlackIsZero with tcBW and a palette with tc256.
// Entries not listed, such as tc16M, keep the photometric.
std::uint8_t TiffPhotometricForColors(std::int32_t Colors, std::uint8_t Photometric) {
  switch (Colors) {
    case tcBW: return Photometric > TiffPhotometricParamBlackIsZero ? TiffPhotometricParamBlackIsZero : Photometric;
    case tc16: return TiffPhotometricParamPalette;
    case tc256:
      return Photometric == TiffPhotometricParamRGB || Photometric > TiffPhotometricParamPalette
                 ? TiffPhotometricParamPalette
                 : Photometric;
    default: return Photometric;
  }
}

// The depth a compression insists on: one bit for the fax family, three samples of 8 bits for
// JPEG. An empty result means that the present depth may stay.
std::optional<TIOPreviewsDepth> TiffCompressionDepth(std::uint8_t Compression) {
  if (Compression >= TiffCompressionParamCcittHuffman && Compression <= TiffCompressionParamFax4) {
    return TIOPreviewsDepth{1, 1};
  }
  if (Compression == TiffCompressionParamJpeg) return TIOPreviewsDepth{8, 3};
  return std::nullopt;
}

// Changes the photometric along with the depth, so that the two fit: one sample gets BlackIsZero,
// three get YCbCr. A compression without a fixed depth changes nothing.
void ApplyTiffShortCompression(std::uint8_t Compression, TIOPreviewsValues& Values) {
  const std::optional<TIOPreviewsDepth> Depth = TiffCompressionDepth(Compression);
  if (!Depth) return;
  Values.BitsPerSample = Depth->BitsPerSample;
  Values.SamplesPerPixel = Depth->SamplesPerPixel;
  Values.TiffPhotometric = Depth->SamplesPerPixel == 1 ? TiffPhotometricParamBlackIsZero : TiffPhotometricParamYCbCr;
}

// The reverse of ApplyTiffShortCompression: here the depth was chosen and the compression has to
// give way. Fax with 8 bits, or JPEG with one sample of 1 bit, becomes uncompressed; PackBits is
// kept at any depth.
std::uint8_t TiffShortCompressionForDepth(std::uint8_t Compression, TIOPreviewsDepth Depth) {
  if (Depth.BitsPerSample > 1 && Compression <= TiffCompressionParamFax4) return TiffCompressionParamNone;
  if (Compression == TiffCompressionParamJpeg && Depth.BitsPerSample != 8 && Depth.SamplesPerPixel != 3) {
    return TiffCompressionParamNone;
  }
  return Compression;
}

// Positions in this list are what CompressionToIndex and IndexToCompression count in, provided
// they are given the same WithLzw.
std::vector<std::wstring> TiffCompressionNames(bool WithLzw) {
  std::vector<std::wstring> Names;
  for (std::int32_t Index = 0; Index < static_cast<std::int32_t>(std::size(CompressionNames)); ++Index) {
    if (Index != LzwIndex || WithLzw) Names.emplace_back(CompressionNames[Index]);
  }
  return Names;
}

std::int32_t CompressionToIndex(std::uint8_t Code, bool WithLzw) {
  if (!WithLzw && Code == TiffCompressionParamLzw) {
    // A page to be written with LZW, which cannot be written now, gets the
    // other lossless choice.
    return CompressionToIndex(TiffCompressionParamPackBits, false);
  }
  for (std::int32_t Index = 0; Index < static_cast<std::int32_t>(std::size(CompressionCodes)); ++Index) {
    if (CompressionCodes[Index] != Code) continue;
    return !WithLzw && Index > LzwIndex ? Index - 1 : Index;
  }
  // A code missing from the table, such as 6, is shown as uncompressed.
  return 0;
}

std::uint8_t IndexToCompression(std::int32_t Index, bool WithLzw) {
  // Steps over the LZW entry that is not in the list: index 5 without LZW is table position 6, the
  // JPEG code 7. No selection (-1) stays negative and gives 0, uncompressed, as does an index past
  // the end.
  const std::int32_t Listed = !WithLzw && Index >= LzwIndex ? Index + 1 : Index;
  if (Listed < 0 || Listed >= static_cast<std::int32_t>(std::size(CompressionCodes))) return 0;
  return CompressionCodes[Listed];
}
