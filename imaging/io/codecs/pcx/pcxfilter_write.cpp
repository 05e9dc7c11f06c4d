/*
 * Writes a bitmap as one PCX image. ChoosePcxLayout settles depth, planes, line length and
 * palette, and makes a converted copy where the pixel format does not suit the depth. The header
 * and the row loop both work from that layout, so the header describes the lines that follow it.
 * Each row is gathered in a buffer and written at once, and an 8-bit image ends with a marker byte
 * and its 256 colours.
 */
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "bytestore.h"
#include "codecrowprogress.h"
#include "iebilevel.h"
#include "iebitmap.h"
#include "ienearest.h"
#include "iequantizer.h"
#include "iestreams.h"
#include "ioparams.h"
#include "pcxfilter.h"
#include "pcxformat.h"

namespace {

// The bitmap the rows come from and how they are laid out.
struct TPcxLayout {
  // The defaults describe the 24-bit case, three planes of 8 bits.
  std::int32_t Depth = 24;
  std::uint8_t Bits = 8;
  std::uint8_t Planes = 3;
  // Bytes of one plane line's values, and the even line length.
  std::int32_t ValueBytes = 0;
  // ValueBytes rounded up to an even number; this is the figure that the header states.
  std::int32_t LineLength = 0;
  // A converted copy of the bitmap, when the bitmap itself is not written.
  std::unique_ptr<TIEBitmap> Converted;
  std::array<TIEColorBGR, 256> Palette{};
  std::unique_ptr<TIEQuantizer> Quantizer;
};

TPcxLayout ChoosePcxLayout(TIEBitmap& Bitmap, const TIOParamsVals& Params) {
  TPcxLayout Layout;
  // BitsPerSample 1 means a bilevel image whatever SamplesPerPixel says. Otherwise the product
  // decides: 4 x 1 gives 4 and 8 x 3 gives 24, while 16 x 1 has no layout and falls back to 24.
  const std::int32_t Depth = Params.BitsPerSample == 1 ? 1 : Params.BitsPerSample * Params.SamplesPerPixel;
  // Depths without a PCX layout of their own are written as 24 bits.
  Layout.Depth = Depth == 1 || Depth == 4 || Depth == 8 ? Depth : 24;
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  if (Layout.Depth == 1) {
    Layout.Bits = 1;
    Layout.Planes = 1;
    Layout.ValueBytes = (Width + 7) / 8;
    // For an ie1g bitmap these entries stay as they are: bit 0 is the zeroed entry 0, black, and
    // bit 1 is white.
    Layout.Palette[1] = MakeColorBGR(255, 255, 255);
    if (Bitmap.GetPixelFormat() != ie1g) {
      Layout.Converted = ExtractTwoColorBitmap(Bitmap, Layout.Palette[0], Layout.Palette[1]);
    }
    // When no two-colour copy came back, the bitmap goes through the general 1-bit conversion.
    // Both entries are set again because the extraction was handed them and may have changed them.
    if (Bitmap.GetPixelFormat() != ie1g && !Layout.Converted) {
      Layout.Palette[0] = MakeColorBGR(0, 0, 0);
      Layout.Palette[1] = MakeColorBGR(255, 255, 255);
      Layout.Converted = std::make_unique<TIEBitmap>(Width, Height, ie1g);
      Layout.Converted->CopyConverted(Bitmap);
    }
  } else {
    // The quantizer and the split into planes both work on 24-bit pixels, so other formats are
    // converted first.
    if (Bitmap.GetPixelFormat() != ie24RGB) {
      Layout.Converted = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
      Layout.Converted->CopyConverted(Bitmap);
    }
    TIEBitmap& Source = Layout.Converted ? *Layout.Converted : Bitmap;
    Layout.Planes = Layout.Depth == 24 ? 3 : 1;
    Layout.Bits = Layout.Depth == 4 ? 4 : 8;
    // Two 4-bit pixels share a byte, with an odd last one taking a byte of its own: 5 pixels need
    // 3 bytes.
    Layout.ValueBytes = Layout.Depth == 4 ? (Width + 1) / 2 : Width;
    if (Layout.Depth != 24) {
      // Allows 1 << 4 = 16 or 1 << 8 = 256 colours. The quantizer is kept in the layout because
      // each row is later mapped to palette indexes with it.
      Layout.Quantizer = std::make_unique<TIEQuantizer>(Source, std::span(Layout.Palette), 1 << Layout.Depth);
    }
  }
  // 7 value bytes give a line of 8. EncodeLine pads odd counts by the same rule, so the length
  // holds for coded and raw lines alike.
  Layout.LineLength = Layout.ValueBytes + Layout.ValueBytes % 2;
  return Layout;
}

std::array<std::uint8_t, pcx::HeaderSize> BuildPcxHeader(const TPcxLayout& Layout, const TIOParamsVals& Params,
                                                         std::int32_t Width, std::int32_t Height) {
  std::array<std::uint8_t, pcx::HeaderSize> Header{};
  std::uint8_t* H = Header.data();
  H[pcx::ManufacturerAt] = pcx::Manufacturer;
  H[pcx::VersionAt] = Params.PcxVersion;
  H[pcx::EncodingAt] = Params.PcxCompression ? 1 : 0;
  H[pcx::BitsPerPixelAt] = Layout.Bits;
  // The minimum corner stays 0 from the zeroed array, so the maximum is the size less one, and the
  // reader's max - min + 1 gives the size back.
  StoreLE16(H + pcx::XMaxAt, static_cast<std::uint32_t>(Width - 1));
  StoreLE16(H + pcx::YMaxAt, static_cast<std::uint32_t>(Height - 1));
  StoreLE16(H + pcx::HorzResolutionAt, static_cast<std::uint32_t>(Params.DpiX()));
  StoreLE16(H + pcx::VertResolutionAt, static_cast<std::uint32_t>(Params.DpiY()));
  // Up to 16 colours fit into the header. The 256 colours of an 8-bit image follow the pixel data
  // instead, and 24-bit images have no palette.
  const std::int32_t HeaderColors = Layout.Depth == 1 ? 2 : Layout.Depth == 4 ? pcx::HeaderPaletteEntries : 0;
  for (std::int32_t Entry = 0; Entry < HeaderColors; ++Entry) {
    std::uint8_t* RGB = H + pcx::PaletteAt + 3 * Entry;
    RGB[0] = Layout.Palette[Entry].r;
    RGB[1] = Layout.Palette[Entry].g;
    RGB[2] = Layout.Palette[Entry].b;
  }
  H[pcx::PlanesAt] = Layout.Planes;
  StoreLE16(H + pcx::BytesPerLineAt, static_cast<std::uint32_t>(Layout.LineLength));
  StoreLE16(H + pcx::PaletteInfoAt, Layout.Depth == 24 ? 0 : 1);
  return Header;
}

// A plane line of ValueBytes values at Source[Offset + Stride x i], coded or
// padded with zeros to the line length.
void AppendLine(std::vector<std::uint8_t>& Out, const TPcxLayout& Layout, bool RunLength, const std::uint8_t* Source,
                std::int32_t Stride, std::int32_t Offset) {
  // EncodeLine adds the padding byte itself, so the coded path must not reach the padding below.
  if (RunLength) {
    pcx::EncodeLine(Out, Source, Layout.ValueBytes, Stride, Offset);
    return;
  }
  for (std::int32_t Index = 0; Index < Layout.ValueBytes; ++Index) Out.push_back(Source[Offset + Stride * Index]);
  Out.resize(Out.size() + static_cast<std::size_t>(Layout.LineLength - Layout.ValueBytes), 0);
}

}  // namespace

void WritePcxStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  TIEAbortFlag NoFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, NoFlag);
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  // The header's words hold the last column and row.
  if (Width < 1 || Height < 1 || Width > 0xFFFF || Height > 0x10000) {
    Aborting = true;
    return;
  }
  const TPcxLayout Layout = ChoosePcxLayout(Bitmap, Params);
  TIEBitmap& Source = Layout.Converted ? *Layout.Converted : Bitmap;
  const auto Header = BuildPcxHeader(Layout, Params, Width, Height);
  // A short write raises the flag, which the row loop tests before its first row.
  StreamWriteChecked(Stream, Aborting, Header.data(), pcx::HeaderSize);

  const bool RunLength = Params.PcxCompression;
  // One byte per pixel suits 8-bit indexes and is more than enough for packed 4-bit ones.
  std::vector<std::uint8_t> Indexes(static_cast<std::size_t>(Width));
  std::vector<std::uint8_t> Out;
  TCodecRowProgress RowProgress(Progress, Height);
  for (std::int32_t Y = 0; Y < Height && !Aborting; ++Y) {
    const std::uint8_t* Row = Source.GetRow(Y);
    Out.clear();
    switch (Layout.Depth) {
      case 1: AppendLine(Out, Layout, RunLength, Row, 1, 0); break;
      // A stride of 3 with offset 2, 1 or 0 picks one channel out of the interleaved pixels, so
      // the planes need no buffer of their own.
      case 24:
        // Red, green and blue planes of the blue-green-red pixels.
        for (std::int32_t Channel = 2; Channel >= 0; --Channel) AppendLine(Out, Layout, RunLength, Row, 3, Channel);
        break;
      default:
        // 4-bit conversion leaves the low nibble after an odd last pixel alone.
        std::fill(Indexes.begin(), Indexes.end(), std::uint8_t{0});
        ConvertPixelRow(Row, Indexes.data(), 24, static_cast<std::uint16_t>(Layout.Depth),
                        static_cast<std::uint16_t>(Width), Layout.Palette, Layout.Quantizer.get());
        // For 4 bits only the first ValueBytes of Indexes are used, two pixels in each.
        AppendLine(Out, Layout, RunLength, Indexes.data(), 1, 0);
        break;
    }
    StreamWriteChecked(Stream, Aborting, Out.data(), static_cast<std::int32_t>(Out.size()));
    RowProgress.Advance(1);
  }
  // The palette has to end the image, because ReadPcxStream takes its colours from the last 768
  // bytes. After an abort it is left out.
  if (Layout.Depth != 8 || Aborting) return;
  const std::uint8_t Marker = pcx::PaletteMarker;
  Stream.Write(&Marker, 1);
  std::uint8_t Trailing[pcx::PaletteBytes];
  for (std::int32_t Entry = 0; Entry < 256; ++Entry) {
    Trailing[3 * Entry] = Layout.Palette[Entry].r;
    Trailing[3 * Entry + 1] = Layout.Palette[Entry].g;
    Trailing[3 * Entry + 2] = Layout.Palette[Entry].b;
  }
  StreamWriteChecked(Stream, Aborting, Trailing, pcx::PaletteBytes);
}
