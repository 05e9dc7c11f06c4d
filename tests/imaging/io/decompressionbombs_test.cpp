// Decompression bombs: tiny files, one per codec, each declaring an image of
// 16384 x 16384 pixels, which the limits gate admits, over a few bytes of
// data. Every one must be refused as a failed load at once, without asking
// for a pixel block of the declared size.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bmpfixtures.h"
#include "dicombuilder.h"
#include "formatregistry.h"
#include "gifbuilder.h"
#include "hostilefiles.h"
#include "iconfixtures.h"
#include "ielimits.h"
#include "iestreams.h"
#include "imaging/testbytes.h"
#include "imagingio.h"
#include "ioparams.h"
#include "j2000fixtures.h"
#include "littleendianbytes.h"
#include "losslessjpegbuilder.h"
#include "memorystream.h"
#include "psdfixtures.h"
#include "tiffbuilder.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr std::uint32_t Side = 16384;
// A few bytes of pixel data behind each header.
const TBytes FewBytes = {0x81, 0x00, 0x7F, 0x12, 0x34, 0x56, 0x78, 0x9A};

void PatchBE32(TBytes& Bytes, std::size_t At, std::uint32_t Value) {
  for (std::size_t Byte = 0; Byte < 4; ++Byte) Bytes[At + Byte] = static_cast<std::uint8_t>(Value >> (24 - 8 * Byte));
}

void PatchBE16(TBytes& Bytes, std::size_t At, std::uint32_t Value) {
  Bytes[At] = static_cast<std::uint8_t>(Value >> 8);
  Bytes[At + 1] = static_cast<std::uint8_t>(Value);
}

void PutLE16(TBytes& Bytes, std::size_t At, std::uint32_t Value) {
  Bytes[At] = static_cast<std::uint8_t>(Value);
  Bytes[At + 1] = static_cast<std::uint8_t>(Value >> 8);
}

TBytes Concatenated(TBytes First, const TBytes& Second) {
  First.insert(First.end(), Second.begin(), Second.end());
  return First;
}

// Bitmap saved in the format of FileType, with Options set first.
TBytes Saved(std::int32_t FileType, TIEBitmap& Bitmap, const std::function<void(TIOParamsVals&)>& Options = {}) {
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->Assign(&Bitmap);
  if (Options) Options(IO.Params());
  TMemoryStream Stream;
  IO.SaveCodecStream(FileType, Stream);
  const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
  return {Data, Data + Stream.Size()};
}

void GreyJpeg2000(TIOParamsVals& Params) { Params.J2000ColorSpace = 0; }

// A 16 x 16 PNG whose header declares the bomb's size.
TBytes PngBomb() {
  TIEBitmap Bitmap(16, 16, ie24RGB);
  Bitmap.FillAll(0);
  TBytes Png = Saved(ioPNG, Bitmap);
  // The header chunk's data start at 16, after its length and type, and its
  // check value covers the type and the data.
  PatchBE32(Png, 16, Side);
  PatchBE32(Png, 20, Side);
  PatchBE32(Png, 29, static_cast<std::uint32_t>(crc32(0, Png.data() + 12, 17)));
  return Png;
}

// A 32 x 32 grey code stream whose image and tile size the bomb's.
TBytes Jpeg2000Bomb() {
  TIEBitmap Bitmap;
  j2000fixtures::PaintPattern(Bitmap, 32, 32);
  TBytes Stream = Saved(ioJ2K, Bitmap, GreyJpeg2000);
  // The size marker: length, capabilities, then the image's extent, its
  // origin and the tiles' extent.
  const auto Size = static_cast<std::size_t>(j2000fixtures::FindCodestreamMarker(Stream, 0x51));
  for (const std::size_t Field : {6, 10, 22, 26}) PatchBE32(Stream, Size + Field, Side);
  return Stream;
}

TBytes PsdBomb() {
  psdfixtures::TPsdDocument Document;
  Document.Width = Side;
  Document.Height = Side;
  Document.Merged = Concatenated({0, 0}, FewBytes);
  return psdfixtures::BuildPsd(Document);
}

// A DICOM file of grey samples, or of three colour samples a pixel, whose
// pixel data hold Frame: encapsulated for the compressed syntaxes, native
// otherwise.
TBytes DicomFile(const char* Syntax, std::uint32_t Rows, std::uint32_t Columns, std::uint16_t Samples,
                 std::uint16_t Bits, const TBytes& Frame) {
  TDicomBuilder Builder(TDicomEncoding::ExplicitLittle, Syntax);
  Builder.Image(static_cast<std::uint16_t>(Rows), static_cast<std::uint16_t>(Columns), Samples, Bits,
                Samples == 1 ? "MONOCHROME2" : "RGB");
  if (std::string(Syntax) == TDicomBuilder::ExplicitLittleSyntax) {
    Builder.Element(0x7FE0, 0x0010, "OW", Frame);
  } else {
    Builder.Encapsulated({Frame}, false);
  }
  return Builder.Bytes;
}

TBytes DicomBomb(const char* Syntax, std::uint16_t Bits, const TBytes& Frame) {
  return DicomFile(Syntax, Side, Side, 1, Bits, Frame);
}

// An RLE frame: its header of segment offsets, then the segments.
TBytes RleFrame(const std::vector<TBytes>& Segments) {
  TBytes Frame;
  AppendLE32(Frame, static_cast<std::uint32_t>(Segments.size()));
  std::uint32_t Offset = 64;
  for (const TBytes& Segment : Segments) {
    AppendLE32(Frame, Offset);
    Offset += static_cast<std::uint32_t>(Segment.size());
  }
  Frame.resize(64, 0);
  for (const TBytes& Segment : Segments) Frame = Concatenated(Frame, Segment);
  return Frame;
}

// A lossless frame of 2 x 2 samples whose frame header declares the bomb's size.
TBytes LosslessFrame() {
  TLosslessJpegPicture Picture;
  Picture.Width = 2;
  Picture.Height = 2;
  Picture.Precision = 16;
  Picture.Samples = {1, 2, 3, 4};
  TBytes Frame = BuildLosslessJpeg(Picture);
  // Start of image, frame marker, length and precision come first.
  PatchBE16(Frame, 7, Side);
  PatchBE16(Frame, 9, Side);
  return Frame;
}

// A 2 x 2 GIF whose logical screen and image declare the bomb's size.
TBytes GifBomb() {
  const std::vector<TIEColorBGR> Table = {{0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0}};
  TGifBuilder Builder(Side, Side, Table, 2);
  Builder.Image(0, 0, 2, 2, {1, 2, 3, 1}, 2);
  TBytes Gif = Builder.Build();
  // The image descriptor follows the header, the screen and the table of 4 entries.
  constexpr std::size_t Descriptor = 13 + 12;
  PutLE16(Gif, Descriptor + 5, Side);
  PutLE16(Gif, Descriptor + 7, Side);
  return Gif;
}

TBytes BmpBomb() {
  constexpr auto Signed = static_cast<std::int32_t>(Side);
  return bmpfixtures::BuildBmp({.Width = Signed, .Height = Signed, .BitCount = 24, .Pixels = FewBytes});
}

// An icon or cursor directory whose one entry leaves the size to its
// 24-bit bitmap's header.
TBytes IconBomb(std::uint16_t Type) {
  const TBytes Dib = iconfixtures::IconDib(Side, 2 * Side, 24, {}, FewBytes);
  return iconfixtures::IconFile(Type, {{.Word1 = 1, .Word2 = 24, .Image = Dib}});
}

// A run-length coded 24-bit TGA.
TBytes TgaBomb() {
  TBytes Tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  AppendLE16(Tga, Side);
  AppendLE16(Tga, Side);
  Tga.insert(Tga.end(), {24, 0});
  return Concatenated(Tga, FewBytes);
}

// A 2 x 2 run-length coded PCX of three planes whose header declares the bomb's size.
TBytes PcxBomb() {
  TIEBitmap Bitmap(2, 2, ie24RGB);
  Bitmap.FillAll(0);
  TBytes Pcx = Saved(ioPCX, Bitmap);
  // The largest coordinates at 8 and 10, the bytes of a plane line at 66.
  PutLE16(Pcx, 8, Side - 1);
  PutLE16(Pcx, 10, Side - 1);
  PutLE16(Pcx, 66, Side);
  return Pcx;
}

// A DCX file of that one page.
TBytes DcxBomb() {
  TBytes Dcx;
  AppendLE32(Dcx, 0x3ADE68B1);
  AppendLE32(Dcx, 12);
  AppendLE32(Dcx, 0);
  return Concatenated(Dcx, PcxBomb());
}

TBytes PnmBomb(const std::string& Header) {
  return Concatenated(TextBytes(Header + " " + std::to_string(Side) + " " + std::to_string(Side) +
                                (Header == "P1" || Header == "P4" ? "\n" : " 255\n")),
                      Header <= "P3" ? TextBytes("1 0 1 1 0") : FewBytes);
}

TBytes WbmpBomb() {
  // Type, fixed header, then 16384 as a multi-byte integer twice.
  return Concatenated({0, 0, 0x81, 0x80, 0x00, 0x81, 0x80, 0x00}, FewBytes);
}

// A page in one strip that holds a few bytes: 8-bit grey, or bilevel for
// the fax codings.
TBytes TiffBomb(std::uint16_t Compression) {
  const bool Fax = Compression >= 2 && Compression <= 4;
  TTiffBuilder Builder;
  Builder.Long(0, hostilefiles::TagImageWidth, Side);
  Builder.Long(0, hostilefiles::TagImageLength, Side);
  Builder.Short(0, hostilefiles::TagBitsPerSample, Fax ? 1 : 8);
  Builder.Short(0, hostilefiles::TagCompression, Compression);
  Builder.Short(0, hostilefiles::TagPhotometric, Fax ? 0 : 1);
  Builder.Short(0, hostilefiles::TagSamplesPerPixel, 1);
  Builder.Long(0, hostilefiles::TagRowsPerStrip, Side);
  Builder.Strip(0, hostilefiles::AsString(FewBytes));
  return Builder.Build();
}

struct TMadeFile {
  const char* Name;
  std::int32_t FileType;
  std::function<TBytes()> Make;
};

const TMadeFile Bombs[] = {
    {"PNG", ioPNG, PngBomb},
    {"JPEG 2000", ioJ2K, Jpeg2000Bomb},
    {"PSD", ioPSD, PsdBomb},
    {"DICOM RLE", ioDICOM, [] { return DicomBomb(TDicomBuilder::RleSyntax, 8, RleFrame({FewBytes})); }},
    {"DICOM lossless", ioDICOM, [] { return DicomBomb(TDicomBuilder::LosslessSyntax, 16, LosslessFrame()); }},
    {"DICOM native", ioDICOM, [] { return DicomBomb(TDicomBuilder::ExplicitLittleSyntax, 8, FewBytes); }},
    {"GIF", ioGIF, GifBomb},
    {"BMP", ioBMP, BmpBomb},
    {"ICO", ioICO, [] { return IconBomb(1); }},
    {"CUR", ioCUR, [] { return IconBomb(2); }},
    {"TGA", ioTGA, TgaBomb},
    {"PCX", ioPCX, PcxBomb},
    {"DCX", ioDCX, DcxBomb},
    {"PBM plain", ioPXM, [] { return PnmBomb("P1"); }},
    {"PGM plain", ioPXM, [] { return PnmBomb("P2"); }},
    {"PPM plain", ioPXM, [] { return PnmBomb("P3"); }},
    {"PBM", ioPXM, [] { return PnmBomb("P4"); }},
    {"PGM", ioPXM, [] { return PnmBomb("P5"); }},
    {"PPM", ioPXM, [] { return PnmBomb("P6"); }},
    {"WBMP", ioWBMP, WbmpBomb},
    {"TIFF uncompressed", ioTIFF, [] { return TiffBomb(1); }},
    {"TIFF LZW", ioTIFF, [] { return TiffBomb(5); }},
    {"TIFF PackBits", ioTIFF, [] { return TiffBomb(32773); }},
    {"TIFF deflate", ioTIFF, [] { return TiffBomb(8); }},
    {"TIFF fax, modified Huffman", ioTIFF, [] { return TiffBomb(2); }},
    {"TIFF fax, Group 3", ioTIFF, [] { return TiffBomb(3); }},
    {"TIFF fax, Group 4", ioTIFF, [] { return TiffBomb(4); }},
    {"JPEG", ioJPEG, [] { return hostilefiles::JpegDeclaring(Side, Side); }},
};

TEST(DecompressionBombs, EachIsRefusedAtOnceWithoutAllocatingItsSize) {
  constexpr std::int64_t MostBytes = 100 << 20;
  for (const TMadeFile& Bomb : Bombs) {
    SCOPED_TRACE(Bomb.Name);
    const TBytes File = Bomb.Make();
    ASSERT_LT(File.size(), 4096u);
    TImagingIO IO(nullptr);
    // The header is read as the bomb's: a refusal for a damaged header would prove nothing.
    TIEMemStream Header(File.data(), static_cast<std::int64_t>(File.size()));
    IO.ReadStreamParamsAs(Header, Bomb.FileType);
    EXPECT_EQ(IO.Params().Width, static_cast<std::int32_t>(Side));

    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    ResetIELargestAdmittedBytes();
    const auto Start = std::chrono::steady_clock::now();
    IO.LoadCodecStream(Bomb.FileType, Stream);
    const auto Took = std::chrono::steady_clock::now() - Start;
    EXPECT_TRUE(IO.Aborting());
    EXPECT_LT(IELargestAdmittedBytes(), MostBytes);
    // Refused before any decoding: milliseconds, or a fraction of a second
    // for a JPEG 2000 stream's coarse pass. The ceiling is far above that, so
    // that a busy machine under a sanitizer or an emulator never trips it,
    // and far below what decoding a bomb in full takes (tens of seconds).
    EXPECT_LT(Took, std::chrono::seconds(10));
  }
}

// Files whose pixel data take just over 4 MiB, each coded as densely as its
// coding allows: no bound on the data present may refuse them.
TEST(DecompressionBombs, FilesPackedAtTheirDensestStillRead) {
  const auto Png = [] {
    TIEBitmap Black(1500, 1000, ie24RGB);
    Black.FillAll(0);
    return Saved(ioPNG, Black);
  };
  const auto Gif = [] {
    TGifBuilder Builder(2200, 2000, {{0, 0, 0}, {255, 255, 255}}, 1);
    Builder.Image(0, 0, 2200, 2000, TBytes(2200 * 2000, 1), 1);
    return Builder.Build();
  };
  const auto Jpeg = [] {
    TIEBitmap Grey(1300, 1200, ie24RGB);
    Grey.FillAll(128);
    return Saved(ioJPEG, Grey);
  };
  const auto Jpeg2000 = [] {
    // Grey, which the decoder holds in four bytes a sample.
    TIEBitmap Black(1100, 1000, ie24RGB);
    Black.FillAll(0);
    return Saved(ioJ2K, Black, GreyJpeg2000);
  };
  const auto Rle = [] {
    // Each colour plane in runs of 128 samples, two bytes a run.
    TBytes Plane;
    for (std::int32_t Run = 0; Run < 1300 * 1200 / 128; ++Run) Plane.insert(Plane.end(), {0x81, 0x40});
    return DicomFile(TDicomBuilder::RleSyntax, 1200, 1300, 3, 8, RleFrame({Plane, Plane, Plane}));
  };
  const TMadeFile Dense[] = {{"PNG", ioPNG, Png},
                             {"GIF", ioGIF, Gif},
                             {"JPEG", ioJPEG, Jpeg},
                             {"JPEG 2000", ioJ2K, Jpeg2000},
                             {"DICOM RLE", ioDICOM, Rle}};
  for (const TMadeFile& File : Dense) {
    SCOPED_TRACE(File.Name);
    const TBytes Bytes = File.Make();
    TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    TImagingIO IO(nullptr);
    IO.LoadCodecStream(File.FileType, Stream);
    EXPECT_FALSE(IO.Aborting());
    EXPECT_GT(IO.WorkingBitmap()->GetWidth(), 1000);
  }
}

}  // namespace
