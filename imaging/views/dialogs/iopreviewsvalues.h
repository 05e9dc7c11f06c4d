// The save-options dialog's working copy of the options it edits, as plain
// values: taken from an image's parameters, written back into them for the
// format of one page, and the rules and tables that map the dialog's choices
// (colour counts, TIFF compressions) to those values. The dialog's controls
// show and change these values; nothing here needs a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "iepixelhelpers.h"
#include "ioparamspages.h"

class TIOParamsVals;

// The formats that have a page, in the order the dialog offers them.
enum TIOPreviewsFormat : std::uint8_t { ipfJPEG, ipfTIFF, ipfGIF, ipfBMP, ipfPCX, ipfPNG, ipfTGA, ipfJ2000 };
inline constexpr TIOPreviewsFormat IOPreviewsFormats[] = {ipfJPEG, ipfTIFF, ipfGIF, ipfBMP,
                                                          ipfPCX,  ipfPNG,  ipfTGA, ipfJ2000};

// The page's bit in a page set, and the file type its write-back gives.
TIOParamsPages PageBitOf(TIOPreviewsFormat Format);
std::int32_t FileTypeOf(TIOPreviewsFormat Format);
// The page set with ppAUTO resolved: the page of FileType added (none for a
// type without a page).
TIOParamsPages PagesWithFileType(TIOParamsPages Pages, std::int32_t FileType);

struct TIOPreviewsValues {
  // JPEG. Colour space 0 RGB, 1 grey, 2 YCbCr, 3 CMYK, 4 YCbCrK; DCT method
  // 0 integer slow, 1 integer fast, 2 floating point.
  std::int32_t JpegQuality = 0;
  std::uint8_t JpegColorSpace = 0;
  std::uint8_t JpegDCTMethod = 0;
  bool JpegOptimalHuffman = false;
  std::int32_t JpegSmooth = 0;
  bool JpegProgressive = false;
  // JPEG 2000: colour space 0 grey, 1 RGB, 2 YCbCr.
  double J2000Rate = 0;
  std::uint8_t J2000ColorSpace = 0;
  // TIFF: the photometric is the position in the dialog's list, which is the
  // parameters' own value.
  std::uint8_t TiffCompression = 0;
  std::int32_t TiffImageIndex = 0;
  std::uint8_t TiffPhotometric = 0;
  std::int32_t TiffXPos = 0;
  std::int32_t TiffYPos = 0;
  std::string TiffDocumentName;
  std::string TiffImageDescription;
  std::string TiffPageName;
  std::int32_t TiffPageNumber = 0;
  std::int32_t TiffPageCount = 0;
  // Shared by the TIFF pages.
  std::int32_t SamplesPerPixel = 0;
  std::int32_t BitsPerSample = 0;
  // GIF; the delay in hundredths of a second.
  std::int32_t GifImageIndex = 0;
  std::int32_t GifLeft = 0;
  std::int32_t GifTop = 0;
  std::int32_t GifDelay = 0;
  bool GifTransparent = false;
  TIEColorBGR GifTransparentColor{};
  bool GifInterlaced = false;
  TIEColorBGR GifBackground{};
  std::int32_t GifBits = 0;
  // BMP and PCX: compression 0 none, 1 run-length; colours as
  // BmpColorsDepths and PcxColorsDepths index them.
  std::uint8_t BmpCompression = 0;
  std::int32_t BmpColors = 0;
  std::uint8_t PcxCompression = 0;
  std::int32_t PcxColors = 0;
  // PNG: filter 0 none, 1 sub, 2 Paeth; compression level 0 to 9.
  std::int32_t PngColors = 0;
  bool PngInterlaced = false;
  TIEColorBGR PngBackground{};
  std::uint8_t PngFilter = 0;
  std::int32_t PngCompression = 0;
  // TGA: the name goes into the job name, the description into the image
  // identifier, the background into the key colour.
  std::int32_t TgaColors = 0;
  TIEColorBGR TgaBackground{};
  bool TgaCompressed = false;
  std::string TgaName;
  std::string TgaDescription;

  friend bool operator==(const TIOPreviewsValues&, const TIOPreviewsValues&) = default;
};

// Every working value from Params. A DCT method the encoder does not know
// leaves the value as it was.
void ParamsToValues(const TIOParamsVals& Params, TIOPreviewsValues& Values);
// The values of Format's page into Params, with Format's file type.
void ValuesToParams(TIOPreviewsFormat Format, const TIOPreviewsValues& Values, TIOParamsVals& Params);

// A depth as bits per sample and samples per pixel.
struct TIOPreviewsDepth {
  std::int32_t BitsPerSample;
  std::int32_t SamplesPerPixel;
};
// The colour choices of the BMP page ("B/W", "16", "256", "16M", "16M
// (32bit)"), the PCX page ("B/W", "16", "256", "16M") and the PNG and TGA
// pages ("B/W", "256", "16M"), each the depth it writes.
inline constexpr TIOPreviewsDepth BmpColorsDepths[] = {{1, 1}, {4, 1}, {8, 1}, {8, 3}, {8, 3}};
inline constexpr TIOPreviewsDepth PcxColorsDepths[] = {{1, 1}, {4, 1}, {8, 1}, {8, 3}};
inline constexpr TIOPreviewsDepth PngTgaColorsDepths[] = {{1, 1}, {8, 1}, {8, 3}};
// The choice that shows a source's depth. A depth the pages cannot write
// (32-bit colour, 16-bit grey, ...) is full colour: the nearest they offer,
// which keeps the picture.
// The BMP and PCX pages share their first four choices.
std::int32_t BmpPcxColorsOf(std::int32_t SamplesPerPixel, std::int32_t BitsPerSample);
std::int32_t PngTgaColorsOf(std::int32_t SamplesPerPixel, std::int32_t BitsPerSample);

// The TIFF colour choices of the full page ("B/W", "16", "256", "65536",
// "16M") and of the short page ("2", "16", "256", "16777216").
enum TTiffColors : std::int32_t { tcBW, tc16, tc256, tc65536, tc16M };
inline constexpr TIOPreviewsDepth TiffColorsDepths[] = {{1, 1}, {4, 1}, {8, 1}, {16, 1}, {8, 3}};
enum TTiffShortColors : std::int32_t { tsc2, tsc16, tsc256, tsc16777216 };
inline constexpr TIOPreviewsDepth TiffShortColorsDepths[] = {{1, 1}, {4, 1}, {8, 1}, {8, 3}};
// The full page's choice for a depth and photometric; -1 when none fits.
std::int32_t TiffColorsOf(std::int32_t SamplesPerPixel, std::int32_t BitsPerSample, std::uint8_t Photometric);
// The short page's choice for a depth; -1 when none fits.
std::int32_t TiffShortColorsOf(std::int32_t SamplesPerPixel, std::int32_t BitsPerSample);
// The full page's rules that keep its choices consistent: the colours after
// the user chose Photometric, and the photometric after the user chose Colors.
std::int32_t TiffColorsForPhotometric(std::uint8_t Photometric, std::int32_t Colors);
std::uint8_t TiffPhotometricForColors(std::int32_t Colors, std::uint8_t Photometric);
// The depth a compression writes whatever is chosen: CCITT codes bilevel,
// JPEG full colour; none for the others.
std::optional<TIOPreviewsDepth> TiffCompressionDepth(std::uint8_t Compression);
// The short page's rules: the depth and photometric that choosing a
// compression sets, and the compression left when a depth is chosen that
// Compression cannot write.
void ApplyTiffShortCompression(std::uint8_t Compression, TIOPreviewsValues& Values);
std::uint8_t TiffShortCompressionForDepth(std::uint8_t Compression, TIOPreviewsDepth Depth);

// The TIFF compression choices: their texts (LZW only when the library has
// an LZW encoder), and the code of each choice and back. A code without a
// choice is "UNCOMPRESSED".
std::vector<std::wstring> TiffCompressionNames(bool WithLzw);
std::int32_t CompressionToIndex(std::uint8_t Code, bool WithLzw);
std::uint8_t IndexToCompression(std::int32_t Index, bool WithLzw);
