/*
 * Decodes one PCX image into a bitmap and its parameters. The header is checked first, then the
 * palettes are gathered and the parameters filled, and only then is the bitmap allocated. After
 * that one decoder yields a line for each plane into a shared buffer, and the buffer is turned
 * into a bitmap row in the way that the plane and bit counts select. Refusals set the abort flag
 * and return at once, so parameters may already be filled when the pixels are refused.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iedefs.h"
#include "ielimits.h"
#include "ioparams.h"
#include "pcxfilter.h"
#include "pcxformat.h"

namespace {

// The plane layouts that the reader decodes.
enum class TPcxPlaneLayout : std::uint8_t { Palette8, Nibbles, Bilevel, RGBPlanes, FourPlanes, Undecoded };

// Other pairs, such as one plane of 2 bits, are not refused by ReadPcxStream for that reason:
// their parameters are reported and the bitmap is filled with 0.
TPcxPlaneLayout PlaneLayoutOf(std::int32_t Planes, std::int32_t Bits) {
  if (Planes == 1 && Bits == 8) return TPcxPlaneLayout::Palette8;
  if (Planes == 1 && Bits == 4) return TPcxPlaneLayout::Nibbles;
  if (Planes == 1 && Bits == 1) return TPcxPlaneLayout::Bilevel;
  if (Planes == 3 && Bits == 8) return TPcxPlaneLayout::RGBPlanes;
  if (Planes == 4 && Bits == 1) return TPcxPlaneLayout::FourPlanes;
  return TPcxPlaneLayout::Undecoded;
}

// The bytes of one plane line that Width pixels of the layout need.
std::int32_t LineBytesNeeded(TPcxPlaneLayout Layout, std::int32_t Width) {
  switch (Layout) {
    case TPcxPlaneLayout::Palette8:
    case TPcxPlaneLayout::RGBPlanes: return Width;
    // Rounds up so that an odd last pixel still gets its byte: 5 pixels take 3 bytes.
    case TPcxPlaneLayout::Nibbles: return (Width + 1) / 2;
    case TPcxPlaneLayout::Bilevel:
    // Eight pixels to a byte, rounded up: 10 pixels take 17 / 8 = 2 bytes.
    case TPcxPlaneLayout::FourPlanes: return (Width + 7) / 8;
    case TPcxPlaneLayout::Undecoded: break;
  }
  return 0;
}

// Entries of red, green, blue into colours.
template <std::size_t N>
void ReadPcxPalette(const std::uint8_t* RGB, std::array<TIEColorBGR, N>& Palette) {
  for (std::size_t Entry = 0; Entry < N; ++Entry, RGB += 3) Palette[Entry] = MakeColorBGR(RGB[0], RGB[1], RGB[2]);
}

// Bitmap pixels are stored blue first, while the file's palettes and planes come red first.
void PutColor(std::uint8_t* Pixel, TIEColorBGR Color) {
  Pixel[0] = Color.b;
  Pixel[1] = Color.g;
  Pixel[2] = Color.r;
}

// One row of the bitmap from the plane lines, each LineLength bytes.
void LinesToRow(TPcxPlaneLayout Layout, const std::uint8_t* Lines, std::int32_t LineLength, std::int32_t Width,
                const std::array<TIEColorBGR, 16>& HeaderPalette, const std::array<TIEColorBGR, 256>& Palette,
                std::uint8_t* Row) {
  switch (Layout) {
    case TPcxPlaneLayout::Palette8:
      for (std::int32_t X = 0; X < Width; ++X) PutColor(Row + 3 * X, Palette[Lines[X]]);
      break;
    case TPcxPlaneLayout::Nibbles:
      for (std::int32_t X = 0; X < Width; ++X) {
        const std::uint8_t Byte = Lines[X / 2];
        // The left pixel of a pair sits in the high nibble: byte 0x3A gives entries 3 and 10.
        PutColor(Row + 3 * X, HeaderPalette[X % 2 == 0 ? Byte >> 4 : Byte & 0x0F]);
      }
      break;
    // The packed bits already have the form of an ie1g row. Only the bytes that the width needs
    // are copied, because LineLength may include padding that the row has no room for.
    case TPcxPlaneLayout::Bilevel: std::memcpy(Row, Lines, static_cast<std::size_t>(Width + 7) / 8); break;
    case TPcxPlaneLayout::RGBPlanes:
      for (std::int32_t X = 0; X < Width; ++X) {
        // The planes lie LineLength apart, not Width, so padding at the end of each line is
        // skipped.
        PutColor(Row + 3 * X, MakeColorBGR(Lines[X], Lines[LineLength + X], Lines[2 * LineLength + X]));
      }
      break;
    case TPcxPlaneLayout::FourPlanes:
      for (std::int32_t X = 0; X < Width; ++X) {
        std::int32_t Index = 0;
        for (std::int32_t Plane = 0; Plane < 4; ++Plane) {
          const std::uint8_t Byte = Lines[Plane * LineLength + X / 8];
          // The leftmost pixel is the highest bit, and plane 0 gives the lowest bit of the index.
          // X = 10 reads bit 5 of byte 1 in each plane; bits 1, 0, 1, 0 from planes 0 to 3 make
          // index 5.
          Index |= ((Byte >> (7 - X % 8)) & 1) << Plane;
        }
        PutColor(Row + 3 * X, HeaderPalette[Index]);
      }
      break;
    case TPcxPlaneLayout::Undecoded: break;
  }
}

}  // namespace

void ReadPcxStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, std::int64_t DataSize,
                   TCodecProgress& Progress, bool ParamsOnly) {
  TIEAbortFlag NoFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, NoFlag);
  // The window begins at this image's header and ends with its data, so the seeks below count from
  // the header, not from the start of the stream.
  TIEByteReader File(Stream, Stream.Position(), std::max<std::int64_t>(DataSize, 0));
  std::uint8_t Header[pcx::HeaderSize];
  const std::uint8_t Bits = File.ReadBytes(Header, pcx::HeaderSize) ? Header[pcx::BitsPerPixelAt] : 0;
  // Both corners belong to the image, hence the + 1: columns 0 to 639 are 640 pixels.
  const std::int32_t Width = GetLE16(Header + pcx::XMaxAt) - GetLE16(Header + pcx::XMinAt) + 1;
  const std::int32_t Height = GetLE16(Header + pcx::YMaxAt) - GetLE16(Header + pcx::YMinAt) + 1;
  // Bits is also 0 when the header could not be read in full, so a short stream is refused here.
  if (Header[pcx::ManufacturerAt] != pcx::Manufacturer || Header[pcx::EncodingAt] > 1 || Bits == 0 || Bits > 8 ||
      Width < 1 || Height < 1) {
    Aborting = true;
    return;
  }
  const std::int32_t Planes = Header[pcx::PlanesAt];
  const std::int32_t LineLength = GetLE16(Header + pcx::BytesPerLineAt);
  const std::int32_t DpiX = GetLE16(Header + pcx::HorzResolutionAt);
  const std::int32_t DpiY = GetLE16(Header + pcx::VertResolutionAt);
  // A zero in either direction drops both values, so a stored resolution is not paired with a
  // default one.
  const bool NoDpi = DpiX == 0 || DpiY == 0;
  Params.SetDpiX(NoDpi ? IEDefaultDpiX : DpiX);
  Params.SetDpiY(NoDpi ? IEDefaultDpiY : DpiY);

  std::array<TIEColorBGR, pcx::HeaderPaletteEntries> HeaderPalette;
  ReadPcxPalette(Header + pcx::PaletteAt, HeaderPalette);
  std::array<TIEColorBGR, 256> Palette{};
  if (Planes == 1 && Bits > 4) {
    // The last 768 bytes, whatever the marker before them says (and even
    // when they reach back into the header).
    std::uint8_t Trailing[pcx::PaletteBytes];
    // The last seek returns to the first byte after the header, where the line decoder must start.
    if (!File.Seek(File.Size() - pcx::PaletteBytes) || !File.ReadBytes(Trailing, pcx::PaletteBytes) ||
        !File.Seek(pcx::HeaderSize)) {
      Aborting = true;
      return;
    }
    ReadPcxPalette(Trailing, Palette);
  }

  Params.BitsPerSample = Bits;
  Params.SamplesPerPixel = Planes;
  Params.Width = Params.OriginalWidth = Width;
  Params.Height = Params.OriginalHeight = Height;
  Params.PcxVersion = Header[pcx::VersionAt];
  if (Planes == 1 && Bits == 8) {
    Params.ColorMap.assign(Palette.begin(), Palette.end());
  } else if (Planes == 4 && Bits == 1) {
    Params.ColorMap.assign(HeaderPalette.begin(), HeaderPalette.end());
    // Four 1-bit planes are reported as one 4-bit sample, which matches the 16 colours that the
    // combined index can select.
    Params.BitsPerSample = 4;
    Params.SamplesPerPixel = 1;
  } else if (Bits < 8) {
    // 2 bits give 4 entries; 5 to 7 bits would ask for 32 or more, beyond what the header palette
    // holds, so the count stops at 16.
    Params.ColorMap.assign(HeaderPalette.begin(), HeaderPalette.begin() + std::min(1 << Bits, 16));
  } else {
    // Colour planes carry no palette.
    Params.ColorMap.clear();
  }
  // The checks of line length and data size come later, so filled parameters do not prove that the
  // pixels can be decoded.
  if (ParamsOnly) return;

  const TPcxPlaneLayout Layout = PlaneLayoutOf(Planes, Bits);
  // Lines too short for the width, and images that the data cannot hold even
  // at the densest coding, are refused before anything is allocated.
  const auto LineBytes = static_cast<std::uint64_t>(std::int64_t{Height} * Planes * LineLength);
  // The best case for run-length coding is 63 values from 2 bytes, so 6300 line bytes need at
  // least 200 bytes of data.
  const std::uint64_t Densest =
      Header[pcx::EncodingAt] == 1 ? IELeastCodedBytes(LineBytes, {pcx::MaxRunLength, 2}) : LineBytes;
  // LinesToRow reads as far as the width asks without checking LineLength, so the first test is
  // what keeps it inside the buffer.
  if (LineLength < LineBytesNeeded(Layout, Width) || !File.CanRead(Densest) ||
      !Bitmap.AllocatePixels(Width, Height, Layout == TPcxPlaneLayout::Bilevel ? ie1g : ie24RGB)) {
    Aborting = true;
    return;
  }
  if (Layout == TPcxPlaneLayout::Undecoded) {
    Bitmap.FillAll(0);
    return;
  }
  std::vector<std::uint8_t> Lines(static_cast<std::size_t>(Planes) * LineLength);
  // One decoder serves the whole image, since it carries the rest of a run over to the next plane
  // or row.
  pcx::TLineDecoder Decoder(File, Header[pcx::EncodingAt] == 1);
  TCodecRowProgress RowProgress(Progress, Height);
  // The flag is tested before each row, so an abort leaves the remaining rows undecoded.
  for (std::int32_t Row = 0; Row < Height && !Aborting; ++Row) {
    for (std::int32_t Plane = 0; Plane < Planes; ++Plane) {
      Decoder.DecodeLine(Lines.data() + static_cast<std::size_t>(Plane) * LineLength, LineLength);
    }
    LinesToRow(Layout, Lines.data(), LineLength, Width, HeaderPalette, Palette, Bitmap.GetRow(Row));
    RowProgress.Advance(1);
  }
}
