/*
 * Turns the tags of one TIFF directory into values the rest of the codec can use. ReadTiffPageTags
 * gathers what decoding needs into TTIFFVars: size, sample layout, compression, strip and tile
 * tables and the palette. FillTiffPageParams then copies the descriptive part of those variables
 * to TIOParamsVals, so it has to run after a successful ReadTiffPageTags. ReadTiffPageMetadata
 * depends on neither and moves the embedded IPTC, XMP, annotation and ICC blocks straight from the
 * directory to the parameters. Tags that are missing or hold unusable values are mostly replaced
 * by defaults; only disagreeing sample depths make a page unreadable here.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "imagingio.h"
#include "ioparams.h"
#include "tiffexif.h"
#include "tiffreadtags.h"

namespace {

// These numbers are fixed by the TIFF format or by registered private use and are matched against
// the entries of the file, so they cannot be renumbered. The width, length and photometric tags
// are not in this list because their constants come from an included header.
constexpr std::uint16_t TagBitsPerSample = 258;
constexpr std::uint16_t TagCompression = 259;
constexpr std::uint16_t TagFillOrder = 266;
constexpr std::uint16_t TagDocumentName = 269;
constexpr std::uint16_t TagImageDescription = 270;
constexpr std::uint16_t TagStripOffsets = 273;
constexpr std::uint16_t TagOrientation = 274;
constexpr std::uint16_t TagSamplesPerPixel = 277;
constexpr std::uint16_t TagRowsPerStrip = 278;
constexpr std::uint16_t TagStripByteCounts = 279;
constexpr std::uint16_t TagXResolution = 282;
constexpr std::uint16_t TagYResolution = 283;
constexpr std::uint16_t TagPlanarConfiguration = 284;
constexpr std::uint16_t TagPageName = 285;
constexpr std::uint16_t TagXPosition = 286;
constexpr std::uint16_t TagYPosition = 287;
constexpr std::uint16_t TagT4Options = 292;
constexpr std::uint16_t TagT6Options = 293;
constexpr std::uint16_t TagResolutionUnit = 296;
constexpr std::uint16_t TagPageNumber = 297;
constexpr std::uint16_t TagPredictor = 317;
constexpr std::uint16_t TagColorMap = 320;
constexpr std::uint16_t TagTileWidth = 322;
constexpr std::uint16_t TagTileLength = 323;
constexpr std::uint16_t TagTileOffsets = 324;
constexpr std::uint16_t TagTileByteCounts = 325;
constexpr std::uint16_t TagExtraSamples = 338;
constexpr std::uint16_t TagJPEGTables = 347;
constexpr std::uint16_t TagJPEGProc = 512;
constexpr std::uint16_t TagJPEGInterchangeFormat = 513;
constexpr std::uint16_t TagJPEGInterchangeFormatLength = 514;
constexpr std::uint16_t TagYCbCrSubSampling = 530;
constexpr std::uint16_t TagXmp = 700;
constexpr std::uint16_t TagImagingAnnotations = 32932;
constexpr std::uint16_t TagIptc = 33723;
constexpr std::uint16_t TagIccProfile = 34675;

// The unit tag uses 2 for inches, which is also the default below, so 3 is the one value that
// changes a resolution.
constexpr std::int32_t ResolutionUnitCentimetre = 3;
// Deeper samples than this make no palette: 2^16 entries is the most a
// colour map can hold.
constexpr std::int32_t MaxColorMapBits = 16;

// BitsPerSample: one value for every sample, and all of them must agree.
bool ReadBitsPerSample(const TTiffIfdContext& Page, std::int32_t& BitsPerSample) {
  const std::int32_t Index = FindTiffTag(Page, TagBitsPerSample);
  // The test for a missing tag comes first, because a negative index must not reach the cast and
  // the subscript. A missing tag gives 1 bit, the default of the format.
  if (Index < 0 || Page.Entries[static_cast<std::size_t>(Index)].Count <= 1) {
    BitsPerSample = GetTiffTagInt(Page, TagBitsPerSample, 1);
    return true;
  }
  const std::vector<std::int32_t> Values = GetTiffTagArray(Page, TagBitsPerSample);
  if (Values.empty()) return true;
  // Comparing neighbours is enough to prove all values equal: 8, 8, 8 passes and gives 8, while 5,
  // 6, 5 fails at the first pair and the page is refused.
  if (std::adjacent_find(Values.begin(), Values.end(), std::not_equal_to<>()) != Values.end()) return false;
  BitsPerSample = Values.back();
  return true;
}

// Entry i takes red, green and blue from values i, N + i and 2N + i; 16-bit
// maps keep their high bytes. Values the file lacks read as 0.
std::vector<TIEColorBGR> ReadTiffColorMap(const TTiffIfdContext& Page, std::int32_t BitsPerSample) {
  // The depth is checked before it is used as a shift count, which also bounds the allocation. A
  // page without a usable map gets an empty palette, not an error.
  if (FindTiffTag(Page, TagColorMap) < 0 || BitsPerSample < 1 || BitsPerSample > MaxColorMapBits) return {};
  const std::size_t EntryCount = std::size_t{1} << BitsPerSample;
  std::vector<std::int32_t> Values = GetTiffTagArray(Page, TagColorMap);
  // The map is forced to exactly three planes, so a short one is padded and a long one is cut. For
  // 8 bits that is 256 entries and 768 values. As the depth is at least 1, there are always values
  // for max_element to point at.
  Values.resize(3 * EntryCount, 0);
  const std::int32_t Largest = *std::max_element(Values.begin(), Values.end());
  const auto Level = [&](std::size_t At) {
    // The width of the values is judged from the whole map, not entry by entry. If the largest is
    // 255 or less, they are taken as 8-bit levels unchanged; a single larger value makes every
    // level use its high byte, so 65535 becomes 255 and 128 becomes 0.
    return static_cast<std::uint8_t>(Largest < 256 ? Values[At] : Values[At] >> 8);
  };
  std::vector<TIEColorBGR> Palette(EntryCount);
  for (std::size_t I = 0; I < EntryCount; ++I) {
    // The colour is built blue first, while the file stores the red plane first, hence the
    // descending offsets. With 4 bits, entry 1 takes blue from value 33, green from 17 and red
    // from 1.
    Palette[I] = TIEColorBGR{Level(2 * EntryCount + I), Level(EntryCount + I), Level(I)};
  }
  return Palette;
}

// Translates the compression number of the file to the code used in the parameters. An unlisted
// scheme is reported as "other" and is not an error at this point.
std::uint8_t CompressionCode(std::int32_t Compression, std::int32_t T4Options) {
  switch (Compression) {
    case TiffCompressionNone: return TiffCompressionParamNone;
    case TiffCompressionCcittRle: return TiffCompressionParamCcittHuffman;
    case TiffCompressionCcittG3:
      // Group 3 is one number in the file but two codes in the parameters; the two-dimensional bit
      // of T4Options decides between them.
      return (T4Options & TiffT4TwoDimensional) != 0 ? TiffCompressionParamFax3TwoD : TiffCompressionParamFax3;
    case TiffCompressionCcittG4: return TiffCompressionParamFax4;
    case TiffCompressionLzw: return TiffCompressionParamLzw;
    case TiffCompressionOldJpeg: return TiffCompressionParamOldJpeg;
    case TiffCompressionJpeg: return TiffCompressionParamJpeg;
    case TiffCompressionDeflate: return TiffCompressionParamDeflate;
    case TiffCompressionPackBits: return TiffCompressionParamPackBits;
    case TiffCompressionAdobeDeflate: return TiffCompressionParamZip;
    default: return TiffCompressionParamOther;
  }
}

// A position scaled to inches, limited to the 32-bit range.
std::int32_t TruncatedPosition(long double Value) {
  constexpr long double Lowest = std::numeric_limits<std::int32_t>::min();
  constexpr long double Highest = std::numeric_limits<std::int32_t>::max();
  // NaN has to be caught before the clamp, which would pass it through, and converting NaN or an
  // out-of-range value to an integer is undefined. Truncation goes towards zero: -2.7 gives -2,
  // and 3e9 ends at 2147483647.
  if (std::isnan(Value)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::trunc(Value), Lowest, Highest));
}

// Limits the size before narrowing it, since a blob over 2 GB would otherwise turn into a negative
// length.
std::int32_t BlobLength(const std::vector<std::uint8_t>& Blob) {
  return static_cast<std::int32_t>(std::min<std::size_t>(Blob.size(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// The order of the steps matters: tile sizes come before the image size, the image length before
// the rows per strip, and the depth before the palette. When the result is false, Vars is only
// partly filled and must not be used for decoding.
bool ReadTiffPageTags(const TTiffIfdContext& Page, std::int32_t TiffGetTile, TTIFFVars& Vars) {
  Vars.TileWidth = GetTiffTagInt(Page, TagTileWidth, -1);
  Vars.TileLength = GetTiffTagInt(Page, TagTileLength, -1);
  // -1 asks for the whole page. Any other value makes one tile the image, so everything later that
  // uses ImageWidth and ImageLength works in tile dimensions.
  if (TiffGetTile == -1) {
    Vars.ImageWidth = GetTiffTagInt(Page, TiffTagImageWidth, 0);
    Vars.ImageLength = GetTiffTagInt(Page, TiffTagImageLength, 0);
  } else {
    Vars.ImageWidth = Vars.TileWidth;
    Vars.ImageLength = Vars.TileLength;
  }
  Vars.SamplesPerPixel = GetTiffTagInt(Page, TagSamplesPerPixel, 1);
  if (!ReadBitsPerSample(Page, Vars.BitsPerSample)) return false;

  Vars.RowsPerStrip = GetTiffTagInt(Page, TagRowsPerStrip, Vars.ImageLength);
  // -1 is the usual "one strip"; zero or other negative counts would never
  // advance through the page.
  if (Vars.RowsPerStrip <= 0) Vars.RowsPerStrip = Vars.ImageLength;
  // A missing photometric tag counts as RGB (2). For one-bit, single-sample pages with compression
  // 1 to 4 the rule further down then turns this into white-is-zero.
  Vars.Photometric = GetTiffTagInt(Page, TiffTagPhotometric, 2);
  Vars.PlanarConfiguration = GetTiffTagInt(Page, TagPlanarConfiguration, 1);
  Vars.Orientation = GetTiffTagInt(Page, TagOrientation, 1);
  Vars.Compression = GetTiffTagInt(Page, TagCompression, 1);
  Vars.Predictor = GetTiffTagInt(Page, TagPredictor, 1);
  Vars.ResolutionUnit = GetTiffTagInt(Page, TagResolutionUnit, 2);
  Vars.XResolution = GetTiffTagRational(Page, TagXResolution);
  Vars.YResolution = GetTiffTagRational(Page, TagYResolution);
  Vars.T4Options = GetTiffTagInt(Page, TagT4Options, 0);
  Vars.T6Options = GetTiffTagInt(Page, TagT6Options, 0);
  Vars.FillOrder = GetTiffTagInt(Page, TagFillOrder, 1);
  Vars.XPosition = GetTiffTagRational(Page, TagXPosition);
  Vars.YPosition = GetTiffTagRational(Page, TagYPosition);
  Vars.JPEGProc = GetTiffTagInt(Page, TagJPEGProc, 0);
  Vars.JPEGInterchangeFormat = GetTiffTagInt(Page, TagJPEGInterchangeFormat, 0);
  Vars.JPEGInterchangeFormatLength = GetTiffTagInt(Page, TagJPEGInterchangeFormatLength, 0);
  Vars.ExtraSample = GetTiffTagInt(Page, TagExtraSamples, 0);
  const std::vector<std::int32_t> ExtraSamples = GetTiffTagArray(Page, TagExtraSamples);
  // The count is limited to what the destination holds, so the copy below cannot run past its end
  // however many values the file lists.
  Vars.ExtraSamplesCount =
      static_cast<std::int32_t>(std::min<std::size_t>(ExtraSamples.size(), Vars.ExtraSamples.size()));
  std::copy_n(ExtraSamples.begin(), Vars.ExtraSamplesCount, Vars.ExtraSamples.begin());
  for (std::int32_t Index = 0; Index < 2; ++Index) {
    const std::int32_t Factor = GetTiffTagItem(Page, TagYCbCrSubSampling, Index);
    // Each factor is replaced on its own: 0 becomes 2, the default of the format, so a pair of 1
    // and 0 is read as 1 and 2.
    Vars.YCbCrSubSampling[static_cast<std::size_t>(Index)] = Factor == 0 ? 2 : Factor;
  }
  Vars.StripOffsets = GetTiffTagArray(Page, TagStripOffsets);
  Vars.StripByteCounts = GetTiffTagArray(Page, TagStripByteCounts);
  Vars.TileOffsets = GetTiffTagArray(Page, TagTileOffsets);
  Vars.TileByteCounts = GetTiffTagArray(Page, TagTileByteCounts);
  Vars.JPEGTables = GetTiffTagBlob(Page, TagJPEGTables);

  // Bilevel pages that call themselves RGB are fax pages: white is zero.
  if (Vars.SamplesPerPixel == 1 && Vars.BitsPerSample == 1 && Vars.Compression >= TiffCompressionNone &&
      Vars.Compression <= TiffCompressionCcittG4 && Vars.Photometric == TiffPhotometricRGB) {
    Vars.Photometric = TiffPhotometricMinIsWhite;
  }
  // Read whatever the photometric value is, so a filled palette alone does not mean that this is a
  // palette page.
  Vars.Palette = ReadTiffColorMap(Page, Vars.BitsPerSample);
  return true;
}

// A page without IPTC or XMP clears those fields, so nothing stays from a page read earlier into
// the same Params. Annotations and the ICC profile are touched only when the page has the tag.
void ReadTiffPageMetadata(const TTiffIfdContext& Page, TIOParamsVals& Params) {
  if (FindTiffTag(Page, TagIptc) >= 0) {
    const std::vector<std::uint8_t> Iptc = GetTiffTagBlob(Page, TagIptc);
    Params.IptcInfoList.LoadFromBuffer(Iptc.data(), BlobLength(Iptc));
  } else {
    Params.IptcInfoList.Clear();
  }

  Params.XmpPacket.clear();
  const std::int32_t XmpIndex = FindTiffTag(Page, TagXmp);
  if (XmpIndex >= 0) {
    const std::uint16_t Type = Page.Entries[static_cast<std::size_t>(XmpIndex)].Type;
    // A packet stored with another type is ignored and leaves the string empty, as cleared above.
    if (Type == TiffTypeByte || Type == TiffTypeUndefined) {
      const std::vector<std::uint8_t> Xmp = GetTiffTagBlob(Page, TagXmp);
      Params.XmpPacket.assign(Xmp.begin(), Xmp.end());
    }
  }

  const std::int32_t AnnotationsEntry = FindTiffTag(Page, TagImagingAnnotations);
  if (AnnotationsEntry >= 0) {
    // The block is its count of bytes, whatever the type says of their size.
    std::vector<std::uint8_t> Annotations = GetTiffTagBlob(Page, TagImagingAnnotations);
    // Taking the smaller size means the block is only ever cut, never padded: with a count of 100,
    // a 400-byte blob keeps 100 bytes and a 60-byte blob stays at 60.
    Annotations.resize(
        std::min<std::size_t>(Annotations.size(), Page.Entries[static_cast<std::size_t>(AnnotationsEntry)].Count));
    Params.GetImagingAnnot().LoadFromBuffer(Annotations.data(), Annotations.size());
  }

  if (FindTiffTag(Page, TagIccProfile) >= 0) {
    const std::vector<std::uint8_t> Icc = GetTiffTagBlob(Page, TagIccProfile);
    Params.GetInputICC().LoadFromBuffer(Icc.data(), BlobLength(Icc));
  }
}

// Vars.LittleEndian is not set by ReadTiffPageTags, so the caller has to supply it. When a tile
// was requested, the original size reported here is also that of the tile.
void FillTiffPageParams(const TTIFFVars& Vars, const TTiffIfdContext& Page, const TTiffIfdContext* ExifIfd,
                        const TTiffIfdContext* GpsIfd, std::int32_t IfdCount, TIOParamsVals& Params) {
  Params.BitsPerSample = Vars.BitsPerSample;
  Params.SamplesPerPixel = Vars.SamplesPerPixel;
  Params.Width = Vars.ImageWidth;
  Params.OriginalWidth = Vars.ImageWidth;
  Params.Height = Vars.ImageLength;
  Params.OriginalHeight = Vars.ImageLength;
  Params.TiffLittleEndian = Vars.LittleEndian;
  Params.SetImageCount(IfdCount);
  Params.SetOrientation(Vars.Orientation);
  Params.TiffCompression = CompressionCode(Vars.Compression, Vars.T4Options);
  // Codes in this run are stored unchanged, while CIELab has a parameter code of its own. Any
  // other value leaves the field as it was.
  if (Vars.Photometric >= TiffPhotometricMinIsWhite && Vars.Photometric <= TiffPhotometricYCbCr) {
    Params.TiffPhotometInterpret = static_cast<std::uint8_t>(Vars.Photometric);
  } else if (Vars.Photometric == TiffPhotometricCIELab) {
    Params.TiffPhotometInterpret = TiffPhotometricParamCIELab;
  }
  Params.TiffPlanarConfig = Vars.PlanarConfiguration;
  Params.TiffDocumentName = GetTiffTagString(Page, TagDocumentName);
  Params.TiffImageDescription = GetTiffTagString(Page, TagImageDescription);
  Params.TiffPageName = GetTiffTagString(Page, TagPageName);
  // The page number tag holds a pair: item 0 is the number of this page, item 1 the total.
  Params.TiffPageNumber = GetTiffTagItem(Page, TagPageNumber, 0);
  Params.TiffPageCount = GetTiffTagItem(Page, TagPageNumber, 1);
  Params.TiffFillOrder = Vars.FillOrder;
  Params.ColorMap = Vars.Palette;

  ReadTiffExifTags(Page, ExifIfd, GpsIfd, Params);

  // After the EXIF tags, so that the resolution in inches is what stays.
  const long double Factor = Vars.ResolutionUnit == ResolutionUnitCentimetre ? 2.54L : 1.0L;
  // Dots per centimetre become dots per inch, so 100 is stored as 254.
  Params.SetExifXResolution(static_cast<double>(Vars.XResolution * Factor));
  Params.SetExifYResolution(static_cast<double>(Vars.YResolution * Factor));
  // A file without a resolution gets the library's default one.
  if (Params.DpiX() == 0) Params.SetDpiX(IEDefaultDpiX);
  // The axes are tested separately, so one can keep its own resolution while the other gets the
  // default.
  if (Params.DpiY() == 0) Params.SetDpiY(IEDefaultDpiY);
  Params.TiffXPos = TruncatedPosition(Vars.XPosition * Factor);
  Params.TiffYPos = TruncatedPosition(Vars.YPosition * Factor);
}
