/*
 * Writes a bitmap as a Targa file in one forward pass. The depth and colour table are settled
 * first, because that step may also change Params, which the header and the row loop then read.
 * After the header, identifier and optional map, each row is converted to the file's depth, then
 * run-length coded or copied, and written from the top down. The extension area and the footer
 * that points to it come last. Write results are gathered in the abort flag that Progress
 * supplies.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "bytestore.h"
#include "codecrowprogress.h"
#include "iebilevel.h"
#include "iebitmap.h"
#include "iemask.h"
#include "ienearest.h"
#include "iepixelhelpers.h"
#include "iequantizer.h"
#include "iestreams.h"
#include "ietgafil.h"
#include "ioparams.h"
#include "tgaformat.h"

namespace {

// The header stores the length with the terminating zero in one byte: 254 + 1 = 255 just fits.
constexpr std::size_t MaxIdLength = 254;
// A packet header keeps the length less one in seven bits, so 128 is stored as 0x7F.
constexpr std::int32_t MaxRunLength = 128;
// One below the packet limit, because the row's last pixel may still join: 127 + 1 = 128.
constexpr std::int32_t MaxRawLength = 127;

// What the rows are written from and as.
struct TTgaLayout {
  // Bits per pixel in the file: 1, 4, 8, 24 or 32.
  std::int32_t Depth = 24;
  // The 1-bit picture of a 24-bit image written at 1 bit.
  std::unique_ptr<TIEBitmap> Bilevel;
  std::array<TIEColorBGR, tga::PaletteSize> Table{};
  // Set only when a 24-bit image is written at 4 or 8 bits; otherwise the row conversion gets a
  // null pointer.
  std::unique_ptr<TIEQuantizer> Quantizer;
};

// Besides choosing the depth this edits Params: TgaCompressed is cleared for 1, 4 and 32 bits, and
// ColorMap is replaced when colours are reduced. It must therefore run before the header is built
// or TgaCompressed is read.
TTgaLayout ChooseTgaLayout(TIEBitmap& Bitmap, TIOParamsVals& Params, const TIEMask* AlphaMask) {
  TTgaLayout Layout;
  // No quantizer fills the table for an ie1g source, so at 4 bits this white goes into the file's
  // map as it stands.
  Layout.Table[1] = MakeColorBGR(255, 255, 255);
  const bool FromRGB = Bitmap.GetPixelFormat() == ie24RGB;
  const std::int32_t Bits = Params.BitsPerSample;
  if (Params.SamplesPerPixel == 1 && (Bits == 1 || Bits == 4 || Bits == 8)) {
    Layout.Depth = Bits;
    if (Bits == 1) {
      Params.TgaCompressed = false;
      if (!FromRGB) return Layout;
      TIEColorBGR Dark;
      TIEColorBGR Light;
      // When this gives no bitmap, an ie1g one is made by conversion instead. The two colours are
      // not kept, as a 1-bit file gets no map here.
      Layout.Bilevel = ExtractTwoColorBitmap(Bitmap, Dark, Light);
      if (!Layout.Bilevel) {
        Layout.Bilevel = std::make_unique<TIEBitmap>(Bitmap.GetWidth(), Bitmap.GetHeight(), ie1g);
        Layout.Bilevel->CopyConverted(Bitmap);
      }
      return Layout;
    }
    if (Bits == 4) Params.TgaCompressed = false;
    if (FromRGB) {
      const std::int32_t Colors = 1 << Bits;
      Layout.Quantizer = std::make_unique<TIEQuantizer>(Bitmap, std::span(Layout.Table), Colors);
      // Only the part in use is handed back: 16 entries for 4 bits, 256 for 8.
      Params.ColorMap.assign(Layout.Table.begin(), Layout.Table.begin() + Colors);
    }
    return Layout;
  }
  // The row loop takes Width alpha bytes from each mask row without further checks, so a mask of
  // another size or depth is left out and the file stays at 24 bits.
  const bool MaskFits = AlphaMask != nullptr && AlphaMask->BitsPerPixel() == 8 &&
                        AlphaMask->Width() == Bitmap.GetWidth() && AlphaMask->Height() == Bitmap.GetHeight();
  if (MaskFits && !AlphaMask->Solid()) {
    Layout.Depth = 32;
    Params.TgaCompressed = false;
  }
  return Layout;
}

// One bit per pixel is always grey, 4 bits always mapped, and 8 bits go by TgaGrayscale; the other
// depths are true colour. Compression adds its bit to whichever type results.
std::array<std::uint8_t, tga::HeaderSize> BuildTgaHeader(const TIOParamsVals& Params, std::int32_t Depth,
                                                         std::int32_t Width, std::int32_t Height,
                                                         std::size_t IdLength) {
  std::array<std::uint8_t, tga::HeaderSize> Header{};
  const bool Grey = Depth == 1 || (Depth == 8 && Params.TgaGrayscale);
  const bool Mapped = (Depth == 4 || Depth == 8) && !Grey;
  Header[tga::IdLengthAt] = static_cast<std::uint8_t>(IdLength + 1);
  Header[tga::ColorMapTypeAt] = Mapped ? 1 : 0;
  const std::uint8_t Type = Grey ? tga::GreyType : Mapped ? tga::ColorMappedType : tga::TrueColorType;
  Header[tga::ImageTypeAt] = Type | (Params.TgaCompressed ? tga::RunLengthType : 0);
  // An 8-bit grey file gets these fields too, though its map type is 0; ReadTgaStream goes by the
  // map type and reads no map there.
  if (Depth == 4 || Depth == 8) {
    StoreLE16(Header.data() + tga::MapLengthAt, 1u << Depth);
    Header[tga::MapEntrySizeAt] = 24;
  }
  StoreLE16(Header.data() + tga::XOriginAt, static_cast<std::uint32_t>(Params.TgaXOrigin));
  StoreLE16(Header.data() + tga::YOriginAt, static_cast<std::uint32_t>(Params.TgaYOrigin));
  StoreLE16(Header.data() + tga::WidthAt, static_cast<std::uint32_t>(Width));
  StoreLE16(Header.data() + tga::HeightAt, static_cast<std::uint32_t>(Height));
  Header[tga::DepthAt] = static_cast<std::uint8_t>(Depth);
  // Rows are written from Y = 0 downwards, so the descriptor has to say top to bottom or readers
  // would flip the picture.
  Header[tga::DescriptorAt] = tga::TopToBottom | (Depth == 32 ? tga::EightAlphaBits : 0);
  return Header;
}

// Run-length packets of Count pixels of PixelSize bytes: runs of two or more
// equal pixels, and raw packets between them.
void EncodeTgaRow(const std::uint8_t* Pixels, std::int32_t Count, std::int32_t PixelSize,
                  std::vector<std::uint8_t>& Out) {
  const auto Same = [&](std::int32_t A, std::int32_t B) {
    return std::memcmp(Pixels + A * PixelSize, Pixels + B * PixelSize, static_cast<std::size_t>(PixelSize)) == 0;
  };
  const auto Append = [&](std::int32_t First, std::int32_t Length) {
    const std::uint8_t* From = Pixels + First * PixelSize;
    Out.insert(Out.end(), From, From + Length * PixelSize);
  };
  // The output holds one row only, so no packet crosses a row's end. As an example, pixels A A B C
  // C become 0x81 A, 0x00 B, 0x81 C: a run of two, one raw pixel, and another run of two.
  Out.clear();
  std::int32_t At = 0;
  while (At < Count) {
    std::int32_t Run = 1;
    while (At + Run < Count && Run < MaxRunLength && Same(At, At + Run)) ++Run;
    if (Run >= 2) {
      Out.push_back(static_cast<std::uint8_t>((Run - 1) | 0x80));
      Append(At, 1);
      At += Run;
      continue;
    }
    // A raw packet stops before two equal neighbours, which start a run; the
    // row's last pixel joins it.
    std::int32_t Raw = 0;
    while (Raw < MaxRawLength && At + Raw < Count - 1 && !Same(At + Raw, At + Raw + 1)) ++Raw;
    // This also keeps the loop moving. A run of 1 means that the pixel is the row's last or
    // differs from the next, so Raw is at least 1 from here on.
    if (At + Raw == Count - 1) ++Raw;
    Out.push_back(static_cast<std::uint8_t>(Raw - 1));
    Append(At, Raw);
    At += Raw;
  }
}

// Packed rows round up to whole bytes: 5 pixels take 1 byte at 1 bit and 3 bytes at 4 bits. No
// other padding is added.
std::size_t TgaRowBytes(std::int32_t Depth, std::int32_t Width) {
  const auto W = static_cast<std::size_t>(Width);
  switch (Depth) {
    case 1: return (W + 7) / 8;
    case 4: return (W + 1) / 2;
    case 8: return W;
    case 24: return W * 3;
    default: return W * 4;
  }
}

}  // namespace

void WriteTgaStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                    const TIEMask* AlphaMask) {
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if (Format != ie24RGB && Format != ie1g) return;
  TIEAbortFlag NoFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, NoFlag);
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  // The header's words hold the size.
  if (Width < 1 || Height < 1 || Width > 0xFFFF || Height > 0xFFFF) {
    Aborting = true;
    return;
  }
  // The footer's offset counts from here, so an image may start in the middle of a stream.
  const std::int64_t Start = Stream.Position();
  TTgaLayout Layout = ChooseTgaLayout(Bitmap, Params, AlphaMask);
  TIEBitmap& Source = Layout.Bilevel ? *Layout.Bilevel : Bitmap;
  const std::int32_t Depth = Layout.Depth;
  // The same test as in BuildTgaHeader: samples become grey levels exactly when an 8-bit file has
  // no map to look them up in.
  const bool GreyLevels = Depth == 8 && Params.TgaGrayscale;
  const bool RunLength = Params.TgaCompressed;

  const std::string Id = Params.TgaImageId.substr(0, MaxIdLength);
  const auto Header = BuildTgaHeader(Params, Depth, Width, Height, Id.size());
  StreamWriteChecked(Stream, Aborting, Header.data(), tga::HeaderSize);
  // The identifier and its terminating zero.
  StreamWriteChecked(Stream, Aborting, Id.c_str(), static_cast<std::int32_t>(Id.size() + 1));
  if (Header[tga::ColorMapTypeAt] == 1) {
    std::vector<std::uint8_t> Map;
    for (std::int32_t Entry = 0; Entry < (1 << Depth); ++Entry) {
      // Three bytes per entry, to match the entry size of 24 bits in the header; 256 entries make
      // 768 bytes.
      Map.insert(Map.end(), {Layout.Table[Entry].b, Layout.Table[Entry].g, Layout.Table[Entry].r});
    }
    StreamWriteChecked(Stream, Aborting, Map.data(), static_cast<std::int32_t>(Map.size()));
  }

  const std::uint16_t SourceBits = Source.GetPixelFormat() == ie1g ? 1 : 24;
  // A 32-bit row is converted as 24-bit colour first; its alpha comes from the mask afterwards.
  const std::uint16_t ConvertedBits = Depth == 32 ? 24 : static_cast<std::uint16_t>(Depth);
  std::vector<std::uint8_t> Converted(static_cast<std::size_t>(Width) * 3 + 1);
  std::vector<std::uint8_t> Row(TgaRowBytes(Depth, Width));
  std::vector<std::uint8_t> Coded;
  TCodecRowProgress RowProgress(Progress, Height);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    // 4-bit conversion leaves the low nibble after an odd last pixel alone.
    std::fill(Converted.begin(), Converted.end(), std::uint8_t{0});
    ConvertPixelRow(Source.GetRow(Y), Converted.data(), SourceBits, ConvertedBits, static_cast<std::uint16_t>(Width),
                    Layout.Table, Layout.Quantizer.get());
    if (GreyLevels) {
      for (std::int32_t X = 0; X < Width; ++X) {
        // Replaces each palette index in place by the grey level of its colour.
        Converted[X] = static_cast<std::uint8_t>(ColorBGRToGray(Layout.Table[Converted[X]]));
      }
    }
    if (RunLength) {
      // Only 8 and 24 bits can still be compressed at this point, so the pixel size is 1 or 3
      // bytes.
      EncodeTgaRow(Converted.data(), Width, Depth / 8, Coded);
      StreamWriteChecked(Stream, Aborting, Coded.data(), static_cast<std::int32_t>(Coded.size()));
    } else {
      if (Depth == 32) {
        const std::uint8_t* Alphas = AlphaMask->RowPointer(Y);
        for (std::int32_t X = 0; X < Width; ++X) {
          // Widens three colour bytes to four, with alpha last, where UnitsToPixels looks for it.
          std::memcpy(&Row[4 * X], &Converted[3 * X], 3);
          Row[4 * X + 3] = Alphas[X];
        }
      } else {
        // The size of Row decides how much is written; Converted is always larger, having room for
        // 24-bit pixels.
        std::memcpy(Row.data(), Converted.data(), Row.size());
      }
      StreamWriteChecked(Stream, Aborting, Row.data(), static_cast<std::int32_t>(Row.size()));
    }
    RowProgress.Advance(1);
  }

  // Taken after the last row, since compressed rows make the length of the image data unknown
  // beforehand.
  const std::int64_t ExtensionAt = Stream.Position();
  const auto Extension = tga::BuildExtensionArea(Params);
  StreamWriteChecked(Stream, Aborting, Extension.data(), tga::ExtensionSize);
  const auto Footer = tga::BuildFooter(static_cast<std::uint32_t>(ExtensionAt - Start));
  StreamWriteChecked(Stream, Aborting, Footer.data(), tga::FooterSize);
}
