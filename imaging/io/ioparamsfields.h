// The fields of an image's parameters that are plain values: its file and
// geometry, the load and save options of every format and the descriptions
// read from its file. Readers fill them, writers take their options from
// them. A value-initialised record holds every default, so that the
// parameters reset and copy them as a whole.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "iedatetime.h"
#include "iepixelhelpers.h"
#include "iosettings.h"
#include "types.h"

inline constexpr TIEColorBGR IEBlackColor{0, 0, 0};
inline constexpr TIEColorBGR IEWhiteColor{255, 255, 255};

// TiffCompression values: the compression of a page read, or the one to write.
constexpr std::uint8_t TiffCompressionParamNone = 0;
constexpr std::uint8_t TiffCompressionParamCcittHuffman = 1;
constexpr std::uint8_t TiffCompressionParamFax3 = 2;
constexpr std::uint8_t TiffCompressionParamFax3TwoD = 3;
constexpr std::uint8_t TiffCompressionParamFax4 = 4;
constexpr std::uint8_t TiffCompressionParamLzw = 5;
constexpr std::uint8_t TiffCompressionParamOldJpeg = 6;
constexpr std::uint8_t TiffCompressionParamJpeg = 7;
constexpr std::uint8_t TiffCompressionParamPackBits = 8;
constexpr std::uint8_t TiffCompressionParamZip = 9;
constexpr std::uint8_t TiffCompressionParamDeflate = 10;
// Read only: a compression that has none of the values above.
constexpr std::uint8_t TiffCompressionParamOther = 11;

// TiffPhotometInterpret values: those of the photometric tag up to YCbCr, and
// CIE L*a*b* one below its tag value.
constexpr std::uint8_t TiffPhotometricParamWhiteIsZero = 0;
constexpr std::uint8_t TiffPhotometricParamBlackIsZero = 1;
constexpr std::uint8_t TiffPhotometricParamRGB = 2;
constexpr std::uint8_t TiffPhotometricParamPalette = 3;
constexpr std::uint8_t TiffPhotometricParamSeparated = 5;
constexpr std::uint8_t TiffPhotometricParamYCbCr = 6;
constexpr std::uint8_t TiffPhotometricParamCIELab = 7;

// JpegColorSpace values, which TiffJpegColorSpace takes too.
constexpr std::uint8_t JpegColorSpaceRGB = 0;
constexpr std::uint8_t JpegColorSpaceGrey = 1;
constexpr std::uint8_t JpegColorSpaceYCbCr = 2;
constexpr std::uint8_t JpegColorSpaceCMYK = 3;
constexpr std::uint8_t JpegColorSpaceYCbCrK = 4;

struct TIOParamsFields {
  // General. Width and Height are the size of the image last read (some
  // readers take them as the wanted size on input: JPEG scale 0); the
  // original size is the one stored in the file, before any scaling.
  std::int32_t BitsPerSample = 8;
  // The file last read or written; empty after stream operations.
  std::wstring FileName;
  std::int32_t SamplesPerPixel = 3;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t FileType = 0;
  std::int32_t OriginalWidth = 0;
  std::int32_t OriginalHeight = 0;

  // TIFF.
  std::uint8_t TiffCompression = TiffCompressionParamNone;
  std::int32_t TiffSubIndex = -1;  // sub-image of the page; -1 none
  std::uint8_t TiffPhotometInterpret = TiffPhotometricParamRGB;
  std::int32_t TiffPlanarConfig = 1;
  std::int32_t TiffXPos = 0;
  std::int32_t TiffYPos = 0;
  // -1: the whole image; else the tile to read, whose size then is the size read.
  std::int32_t TiffGetTile = -1;
  std::string TiffDocumentName;      // tag 269
  std::string TiffImageDescription;  // tag 270
  std::string TiffPageName;          // tag 285
  std::int32_t TiffPageNumber = -1;  // tag 297
  std::int32_t TiffPageCount = -1;
  TTiffLzwDecoder TiffLzwDecompressor = IETiffLzwDecoder;
  TTiffLzwEncoder TiffLzwCompressor = IETiffLzwEncoder;
  std::int32_t TiffJpegQuality = 80;
  // As JpegColorSpace, except that 4 (YCbCrK, which no TIFF page holds)
  // writes RGB like 0.
  std::uint8_t TiffJpegColorSpace = JpegColorSpaceYCbCr;
  // Deflate level of ZIP pages: 0 fastest, 1 the zlib default, 2 best.
  std::int32_t TiffZipCompression = 1;
  std::int32_t TiffFillOrder = 1;
  // The file last read was "II".
  bool TiffLittleEndian = true;

  // GIF.
  std::string GifVersion = "GIF89a";
  std::int32_t GifLeft = 0;
  std::int32_t GifTop = 0;
  std::int32_t GifDelay = 0;  // hundredths of a second
  bool GifTransparent = false;
  TIEColorBGR GifTransparentColor = IEBlackColor;
  bool GifInterlaced = false;
  std::int32_t GifScreenWidth = 0;
  std::int32_t GifScreenHeight = 0;
  TIEColorBGR GifBackground = IEBlackColor;
  std::int32_t GifAspectRatio = 0;
  std::uint8_t GifDisposal = 2;
  TGifLzwDecoder GifLzwDecoder = IEGifLzwDecoder;
  TGifLzwEncoder GifLzwEncoder = IEGifLzwEncoder;

  // JPEG. DCT method: 0 accurate integer, 1 fast integer, 2 floating point.
  // Chroma subsampling (YCbCr only): 0 2x1, 1 2x2, 2 1x1. Scale on load:
  // 0 automatic (the largest reduction that keeps at least Width x Height),
  // 1 full, 2 half, 3 quarter, 4 eighth.
  std::uint8_t JpegColorSpace = JpegColorSpaceYCbCr;
  std::int32_t JpegQuality = 80;
  std::uint8_t JpegDCTMethod = 0;
  std::uint8_t JpegChromaSubsampling = 1;
  bool JpegOptimalHuffman = false;
  std::int32_t JpegSmooth = 0;
  bool JpegProgressive = false;
  std::uint8_t JpegScale = 1;
  std::int32_t JpegScaleUsed = 1;  // denominator of the last load
  // Warnings of the last decode and the code of the last one.
  std::int32_t JpegWarningTotal = 0;
  std::int32_t JpegWarningCode = 0;
  // The last decode's data ended before its picture did: the file is cut short.
  bool JpegDataEnded = false;

  // JPEG 2000. Colour space: 0 grey, 1 RGB, 2 YCbCr. Progression: 0 layer-
  // resolution-component-position, 1 resolution-layer-component-position.
  std::uint8_t J2000ColorSpace = 1;
  double J2000Rate = 1.0;
  std::uint8_t J2000Progression = 0;

  // PCX.
  std::uint8_t PcxVersion = 5;
  bool PcxCompression = true;  // run-length

  // BMP. Version: 0 Windows 1, 1 Windows 3, 2 OS/2 1, 3 OS/2 2. Compression:
  // 0 none, 1 run-length (RLE4 or RLE8). Without BmpWithAlpha readers ignore
  // and writers omit the alpha channel.
  std::uint8_t BmpVersion = 1;
  std::uint8_t BmpCompression = 0;
  bool BmpWithAlpha = false;

  // ICO and CUR. The sizes and depths written into an icon file, up to the
  // first zero size.
  TIEColorBGR IcoBackground = IEWhiteColor;
  std::int32_t CurHotSpotX = 0;
  std::int32_t CurHotSpotY = 0;
  TIEColorBGR CurBackground = IEWhiteColor;
  std::array<TSize, 16> IcoSizes{{{64, 64}}};
  std::array<std::int32_t, 16> IcoBitCounts{8};

  // PNG. Filter: 0 none, 1 sub, 2 Paeth.
  bool PngInterlaced = false;
  TIEColorBGR PngBackground = IEBlackColor;
  std::uint8_t PngFilter = 0;
  std::int32_t PngCompression = 5;

  // TGA. The strings and values after the identifier go into the TGA 2.0
  // extension area. An 8-bit image with TgaGrayscale is written as grey
  // levels rather than colour-mapped.
  std::int32_t TgaXOrigin = 0;
  std::int32_t TgaYOrigin = 0;
  bool TgaCompressed = true;
  std::string TgaImageId;
  std::string TgaAuthor;
  TIEDateTime TgaDate = IELocalNow();
  std::string TgaJobName;
  TIEColorBGR TgaKeyColor = IEBlackColor;
  double TgaAspectRatio = 1.0;
  double TgaGamma = 2.2;
  bool TgaGrayscale = false;

  // Metadata kept as values.
  std::string XmpPacket;
  // Readers keep the file's own pixel format.
  bool NativePixelFormat = false;
  // The palette of the image last read or written.
  std::vector<TIEColorBGR> ColorMap;

  std::int32_t AviFrameCount = 0;
  std::int32_t AviFrameDelay = 0;  // milliseconds

  // PostScript and PDF. Paper sizes in points. PostScript compression:
  // 0 run-length, 1 CCITT Group 4, 2 CCITT Group 3 2-D, 3 JPEG. PDF: 0 none,
  // 1 run-length, 2 CCITT Group 4, 3 CCITT Group 3 2-D, 4 JPEG, 5 LZW.
  std::int32_t PsPaperWidth = 595;
  std::int32_t PsPaperHeight = 842;
  std::uint8_t PsCompression = 1;
  std::string PsTitle = "No Title";
  std::int32_t PdfPaperWidth = 595;
  std::int32_t PdfPaperHeight = 842;
  std::uint8_t PdfCompression = 2;
  std::string PdfTitle;
  std::string PdfAuthor;
  std::string PdfSubject;
  std::string PdfKeywords;
  std::string PdfCreator;
  std::string PdfProducer;

  // Camera raw development.
  bool CameraRawHalfSize = false;
  double CameraRawGamma = 0.6;
  double CameraRawBrightness = 1.0;
  double CameraRawRedScale = 1.0;
  double CameraRawBlueScale = 1.0;
  bool CameraRawBilinearOnly = true;
  bool CameraRawAutoBalance = false;
  bool CameraRawCameraBalance = false;
  bool CameraRawSplitGreens = false;
  std::string CameraRawCameraName;
  // Develop the sensor data to match the embedded preview's histogram.
  bool CameraRawMatchPreview = false;

  // Headerless raw pixels: BGR rather than RGB order, 0 interleaved or
  // 1 planar, the row alignment in bits and the header bytes to skip.
  bool RawPixelBgr = false;
  std::uint8_t RawPixelPlanar = 0;
  std::int32_t RawPixelRowAlign = 8;
  std::int32_t RawPixelHeaderSize = 0;

  // PSD.
  bool PsdLoadLayers = false;
  bool PsdReplaceLayers = true;
};
