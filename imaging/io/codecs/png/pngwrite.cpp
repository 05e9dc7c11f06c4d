// The PNG writer: chooses the colour type and depth from SamplesPerPixel,
// BitsPerSample, the pixels and the alpha mask, then builds every row in the
// file's own sample order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "codecrowprogress.h"
#include "graphicserrors.h"
#include "iebilevel.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iepixelhelpers.h"
#include "iequantizer.h"
#include "ioparams.h"
#include "pngbridge.h"
#include "pngfilt.h"

namespace {

constexpr const char* CreateError = "Error on creating PNG";

// How rows are built.
enum class TPngRowKind : std::uint8_t { Bilevel, Palette, Grey8, Grey16, RGB8, RGB16 };

// What ChoosePngLayout decides and BuildRow, PngRowBytes and BackgroundChunk follow. Alpha is
// borrowed from the caller, and so is Source unless a conversion was needed, so the bitmap and
// mask must stay alive until the last row is written.
struct TPngLayout {
  TPngRowKind Kind = TPngRowKind::RGB8;
  int ColorType = PNG_COLOR_TYPE_RGB;
  int Depth = 8;
  // The pixels written: the bitmap itself or Temporary.
  TIEBitmap* Source = nullptr;
  std::unique_ptr<TIEBitmap> Temporary;
  // Needed beyond the choice of layout, because palette rows ask it for the index of each opaque
  // pixel.
  std::unique_ptr<TIEQuantizer> Quantizer;
  std::array<TIEColorBGR, 256> Colors{};
  // Palette entries written; with a mask entry 0 is the transparent background.
  int PaletteCount = 0;
  // The alpha values, or nullptr.
  const TIEMask* Alpha = nullptr;
};

// Everything the library is told before the rows: plain data only, since
// the guarded frame that hands it over skips destructors.
struct TPngSettings {
  png_uint_32 Width;
  png_uint_32 Height;
  int Depth;
  int ColorType;
  int Interlace;
  png_uint_32 XPerMetre;
  png_uint_32 YPerMetre;
  int Filters;
  int Compression;
  png_color Palette[256];
  int PaletteCount;
  // A single value is enough: only palette entry 0 is ever made transparent.
  png_byte Transparent[1];
  int TransparentCount;
  png_color_16 Background;
  // Borrowed; the text records and their strings must last until the header is written.
  png_textp Texts;
  int TextCount;
};

// The converted copy is owned by Layout, so the returned reference is good for as long as Layout
// keeps it.
TIEBitmap& ConvertIntoLayout(TPngLayout& Layout, TIEBitmap& Bitmap, TIEBitmapPixelFormat Format) {
  Layout.Temporary = std::make_unique<TIEBitmap>(Bitmap.GetWidth(), Bitmap.GetHeight(), Format);
  Layout.Temporary->CopyConverted(Bitmap);
  return *Layout.Temporary;
}

// A mask that is missing, solid, of another depth or of another size is not an error; the image is
// then written without alpha. The size test also keeps BuildRow from reading past the mask.
bool MaskFits(const TIEMask* Mask, const TIEBitmap& Bitmap) {
  return Mask != nullptr && !Mask->Solid() && Mask->BitsPerPixel() == 8 && Mask->Width() == Bitmap.GetWidth() &&
         Mask->Height() == Bitmap.GetHeight();
}

TPngLayout ChoosePngLayout(TIEBitmap& Bitmap, TIOParamsVals& Params, const TIEMask* AlphaMask) {
  TPngLayout Layout;
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  const bool WithAlpha = MaskFits(AlphaMask, Bitmap);
  // Decided before the mask is looked at, so a 1-bit file carries no alpha.
  if (Params.SamplesPerPixel == 1 && Params.BitsPerSample == 1) {
    Layout.Kind = TPngRowKind::Bilevel;
    Layout.ColorType = PNG_COLOR_TYPE_GRAY;
    Layout.Depth = 1;
    if (Format == ie1g) {
      Layout.Source = &Bitmap;
    } else {
      TIEColorBGR Dark;
      TIEColorBGR Light;
      Layout.Temporary = ExtractTwoColorBitmap(Bitmap, Dark, Light);
      // When no two-colour bitmap comes back, a plain conversion to 1 bit takes its place.
      Layout.Source = Layout.Temporary ? Layout.Temporary.get() : &ConvertIntoLayout(Layout, Bitmap, ie1g);
    }
    return Layout;
  }
  if (Params.SamplesPerPixel == 1) {
    // Grey sources keep their samples; anything else is quantized from 24 bits.
    Layout.Source = Format == ie8g || Format == ieGray16 || Format == ie24RGB
                        ? &Bitmap
                        : &ConvertIntoLayout(Layout, Bitmap, ie24RGB);
    const bool FromRGB = Layout.Source->GetPixelFormat() == ie24RGB;
    if (WithAlpha) {
      // Entry 0 is the background, left for the pixels that are not opaque.
      const std::int32_t Colors = std::min(1 << Params.BitsPerSample, 255);
      // The quantizer fills the colours from position 1 on, so its own index 0 is file entry 1;
      // PngPaletteIndex adds that shift back.
      Layout.Quantizer = std::make_unique<TIEQuantizer>(*Layout.Source, std::span(Layout.Colors).subspan(1), Colors);
      Layout.Colors[0] = Params.PngBackground;
      // For 8 bits that is 255 colours and the background, 256 entries in all; min(257, 256) keeps
      // to the limit of a PNG palette. Depth keeps its default of 8, also when 16 bits were asked
      // for.
      Layout.PaletteCount = std::min((1 << Params.BitsPerSample) + 1, 256);
      Layout.Kind = TPngRowKind::Palette;
      Layout.ColorType = PNG_COLOR_TYPE_PALETTE;
      Layout.Alpha = AlphaMask;
      return Layout;
    }
    if (FromRGB) Layout.Quantizer = std::make_unique<TIEQuantizer>(*Layout.Source, std::span(Layout.Colors), 256);
    Layout.Depth = Params.BitsPerSample;
    // The order of the test matters: a grey source has no quantizer, so it must not be asked. A
    // 24-bit source is written as grey only if the quantizer found it so.
    if (!FromRGB || Layout.Quantizer->Grey()) {
      Layout.Kind = Layout.Depth == 16 ? TPngRowKind::Grey16 : TPngRowKind::Grey8;
      Layout.ColorType = PNG_COLOR_TYPE_GRAY;
    } else {
      // A palette at depth 16 is refused by the library.
      Layout.Kind = TPngRowKind::Palette;
      Layout.ColorType = PNG_COLOR_TYPE_PALETTE;
      Layout.PaletteCount = 256;
    }
    return Layout;
  }
  // Only the bitmap's format decides the depth here; BitsPerSample has no say in RGB files.
  const bool Wide = Format == ieRGB48;
  Layout.Kind = Wide ? TPngRowKind::RGB16 : TPngRowKind::RGB8;
  Layout.Depth = Wide ? 16 : 8;
  Layout.Source = Wide || Format == ie24RGB ? &Bitmap : &ConvertIntoLayout(Layout, Bitmap, ie24RGB);
  Layout.ColorType = WithAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  if (WithAlpha) Layout.Alpha = AlphaMask;
  return Layout;
}

// The colour of pixel X of a source row at 8 bits a sample.
TIEColorBGR PixelColor(TIEBitmapPixelFormat Format, const std::uint8_t* Row, std::int32_t X) {
  switch (Format) {
    case ie8g: return MakeColorBGR(Row[X], Row[X], Row[X]);
    case ieGray16: {
      const auto High = static_cast<std::uint8_t>(reinterpret_cast<const std::uint16_t*>(Row)[X] >> 8);
      return MakeColorBGR(High, High, High);
    }
    // Reads three bytes a pixel, so this function suits 8- and 16-bit grey and 24-bit rows only.
    // ChoosePngLayout converts other formats before palette or grey rows are built.
    default: return MakeColorBGR(Row[X * 3 + 2], Row[X * 3 + 1], Row[X * 3]);
  }
}

// The palette entry of a colour: the quantizer's answer, after the
// background entry when there is a mask.
std::uint8_t PngPaletteIndex(const TPngLayout& Layout, TIEColorBGR Color) {
  // With a mask, quantizer index 254 becomes entry 255. An index that is negative or would pass
  // the end falls back to the first real colour, entry 1 with a mask and 0 without, so an opaque
  // pixel does not land on the transparent entry.
  const std::int32_t Offset = Layout.Alpha != nullptr ? 1 : 0;
  const std::int32_t Index = Layout.Quantizer->ColorIndex(Color);
  return static_cast<std::uint8_t>(Index >= 0 && Index + Offset < Layout.PaletteCount ? Index + Offset : Offset);
}

// PNG wants the high byte first whatever the machine's order: 0x1234 is stored as 0x12, 0x34.
void PutBigEndian16(std::uint8_t* Out, std::uint16_t Value) {
  Out[0] = static_cast<std::uint8_t>(Value >> 8);
  Out[1] = static_cast<std::uint8_t>(Value);
}

// Out must have room for PngRowBytes bytes. The row is built afresh from Source on each call,
// which lets an interlaced file ask for the same row once per pass.
void BuildRow(const TPngLayout& Layout, std::int32_t Y, std::uint8_t* Out) {
  TIEBitmap& Source = *Layout.Source;
  const std::int32_t Width = Source.GetWidth();
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  const std::uint8_t* Row = Source.GetRow(Y);
  const std::uint8_t* Alpha = Layout.Alpha != nullptr ? Layout.Alpha->RowPointer(Y) : nullptr;
  switch (Layout.Kind) {
    case TPngRowKind::Bilevel: std::memcpy(Out, Row, static_cast<std::size_t>(Width + 7) / 8); break;
    case TPngRowKind::Palette:
      for (std::int32_t X = 0; X < Width; ++X) {
        // Palette transparency is all or nothing here: a mask value of 254 already makes the pixel
        // entry 0, and only 255 keeps its colour.
        Out[X] = Alpha != nullptr && Alpha[X] != 255 ? 0 : PngPaletteIndex(Layout, PixelColor(Format, Row, X));
      }
      break;
    case TPngRowKind::Grey8:
      // Any of the three samples would do, since they are equal on this path. A 16-bit grey source
      // written at depth 8 gives its high byte.
      for (std::int32_t X = 0; X < Width; ++X) Out[X] = PixelColor(Format, Row, X).r;
      break;
    case TPngRowKind::Grey16:
      for (std::int32_t X = 0; X < Width; ++X) {
        // A 16-bit source keeps its full sample; an 8-bit one moves into the high byte, so 200
        // becomes 51200.
        const std::uint16_t Sample = Format == ieGray16 ? reinterpret_cast<const std::uint16_t*>(Row)[X]
                                                        : static_cast<std::uint16_t>(PixelColor(Format, Row, X).r << 8);
        PutBigEndian16(Out + X * 2, Sample);
      }
      break;
    case TPngRowKind::RGB8: {
      const std::size_t Step = Alpha != nullptr ? 4 : 3;
      for (std::int32_t X = 0; X < Width; ++X) {
        std::uint8_t* Pixel = Out + Step * static_cast<std::size_t>(X);
        Pixel[0] = Row[X * 3 + 2];
        Pixel[1] = Row[X * 3 + 1];
        Pixel[2] = Row[X * 3];
        if (Alpha != nullptr) Pixel[3] = Alpha[X];
      }
      break;
    }
    case TPngRowKind::RGB16: {
      const std::size_t Step = Alpha != nullptr ? 8 : 6;
      const auto* Pixels = reinterpret_cast<const TIEColorRGB48*>(Row);
      for (std::int32_t X = 0; X < Width; ++X) {
        std::uint8_t* Pixel = Out + Step * static_cast<std::size_t>(X);
        PutBigEndian16(Pixel, Pixels[X].r);
        PutBigEndian16(Pixel + 2, Pixels[X].g);
        PutBigEndian16(Pixel + 4, Pixels[X].b);
        // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535, fully opaque,
        // and 128 becomes 32896.
        if (Alpha != nullptr) PutBigEndian16(Pixel + 6, static_cast<std::uint16_t>(Alpha[X] * 257));
      }
      break;
    }
  }
}

std::size_t PngRowBytes(const TPngLayout& Layout, std::int32_t Width) {
  const int Channels = Layout.ColorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : Layout.ColorType == PNG_COLOR_TYPE_RGB     ? 3
                                                                    : 1;
  // Must agree with what BuildRow writes. Ten pixels take 2 bytes at 1 bit, 30 as 8-bit RGB and 80
  // as 16-bit RGB with alpha.
  return (static_cast<std::size_t>(Width) * static_cast<std::size_t>(Channels * Layout.Depth) + 7) / 8;
}

png_uint_32 PixelsPerMetre(std::int32_t Dpi) {
  // 96 dpi give 9600 / 2.54 = 3779.5, rounded to 3780, which the reader turns back into 96.
  // Negative values count as 0.
  return static_cast<png_uint_32>(std::nearbyint(static_cast<long double>(std::max(Dpi, 0)) * 100.0L / 2.54L));
}

// The bKGD chunk at the file's depth: a palette image's nearest entry (the
// transparent entry 0 itself with a mask).
png_color_16 BackgroundChunk(const TPngLayout& Layout, TIEColorBGR Color) {
  png_color_16 Chunk{};
  // Brings an 8-bit sample to the file's depth: 200 becomes 51400 at depth 16, 1 at depth 1 and
  // stays 200 at depth 8.
  const auto Scale = [&Layout](std::uint8_t Sample) {
    return static_cast<png_uint_16>(Layout.Depth == 16 ? Sample * 257 : Layout.Depth == 1 ? Sample >> 7 : Sample);
  };
  if (Layout.ColorType == PNG_COLOR_TYPE_PALETTE) {
    std::int32_t Best = 0;
    std::int32_t BestDistance = -1;
    // With a mask the loop does not run at all and Best stays 0. A distance of -1 means nothing
    // has been compared yet, and the strict comparison keeps the first of several equally near
    // entries.
    for (std::int32_t Index = 0; Index < Layout.PaletteCount && Layout.Alpha == nullptr; ++Index) {
      const TIEColorBGR Entry = Layout.Colors[static_cast<std::size_t>(Index)];
      const std::int32_t Distance = (Entry.r - Color.r) * (Entry.r - Color.r) +
                                    (Entry.g - Color.g) * (Entry.g - Color.g) +
                                    (Entry.b - Color.b) * (Entry.b - Color.b);
      if (BestDistance < 0 || Distance < BestDistance) {
        Best = Index;
        BestDistance = Distance;
      }
    }
    Chunk.index = static_cast<png_byte>(Best);
  } else if (Layout.ColorType == PNG_COLOR_TYPE_GRAY) {
    Chunk.gray = Scale(static_cast<std::uint8_t>(ColorBGRToGray(Color)));
  } else {
    Chunk.red = Scale(Color.r);
    Chunk.green = Scale(Color.g);
    Chunk.blue = Scale(Color.b);
  }
  return Chunk;
}

// Values other than 1 and 2 switch row filtering off.
int FilterMask(std::uint8_t Filter) {
  switch (Filter) {
    case 1: return PNG_FILTER_SUB;
    case 2: return PNG_FILTER_PAETH;
    default: return PNG_FILTER_NONE;
  }
}

bool WritePngHeader(png_structp Png, png_infop Info, const TPngSettings& Settings) {
  return PngGuarded(Png, [Png, Info, &Settings] {
    // The size and colour type go in first, since libpng checks the palette against them. The
    // calls up to png_write_info only store settings; that last one sends the signature and chunks
    // to the stream, so everything must be set by then.
    png_set_IHDR(Png, Info, Settings.Width, Settings.Height, Settings.Depth, Settings.ColorType, Settings.Interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(Png, Info, Settings.XPerMetre, Settings.YPerMetre, PNG_RESOLUTION_METER);
    png_set_filter(Png, PNG_FILTER_TYPE_BASE, Settings.Filters);
    png_set_compression_level(Png, Settings.Compression);
    if (Settings.PaletteCount > 0) png_set_PLTE(Png, Info, Settings.Palette, Settings.PaletteCount);
    if (Settings.TransparentCount > 0) {
      png_set_tRNS(Png, Info, Settings.Transparent, Settings.TransparentCount, nullptr);
    }
    png_set_bKGD(Png, Info, &Settings.Background);
    if (Settings.TextCount > 0) png_set_text(Png, Info, Settings.Texts, Settings.TextCount);
    png_write_info(Png, Info);
  });
}

// False only for an error libpng raises. A short write to the stream sets the abort flag instead
// and still answers true, so the row loop has to look at both.
bool WriteRow(png_structp Png, png_bytep Row) {
  return PngGuarded(Png, [Png, Row] { png_write_row(Png, Row); });
}

bool FinishWrite(png_structp Png, png_infop Info) {
  return PngGuarded(Png, [Png, Info] { png_write_end(Png, Info); });
}

}  // namespace

void WritePngStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                    const TIEMask* AlphaMask) {
  TIEAbortFlag NoFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, NoFlag);
  TPngStreamLink Link{&Stream, &Aborting};
  TPngHandle Handle(PngCreateWriter(Link), false);
  if (!Handle.Valid()) throw EInvalidGraphic(CreateError);
  // Corrects the caller's Params too, so a depth of 4 reads 8 afterwards. It has to come before
  // ChoosePngLayout, which shifts by this value and hands it on as the file's depth.
  if (Params.SamplesPerPixel == 1 && Params.BitsPerSample != 1 && Params.BitsPerSample != 8 &&
      Params.BitsPerSample != 16) {
    Params.BitsPerSample = 8;
  }
  const TPngLayout Layout = ChoosePngLayout(Bitmap, Params, AlphaMask);
  const std::int32_t Width = Layout.Source->GetWidth();
  const std::int32_t Height = Layout.Source->GetHeight();

  // Texts stay alive until the info is written; the library copies them.
  const int TextCount = std::min(Params.PngTextKeys.Count(), Params.PngTextValues.Count());
  std::vector<std::string> TextStore;
  // The reserve is required, not just faster: the records below point into these strings, and a
  // growing vector would move them and leave the pointers dangling.
  TextStore.reserve(static_cast<std::size_t>(TextCount) * 2);
  std::vector<png_text> Texts(static_cast<std::size_t>(TextCount));
  // Lists of unequal length are paired up to the end of the shorter one.
  for (int Index = 0; Index < TextCount; ++Index) {
    TextStore.push_back(Params.PngTextKeys.Strings(Index));
    TextStore.push_back(Params.PngTextValues.Strings(Index));
    png_text& Text = Texts[static_cast<std::size_t>(Index)];
    Text.compression = PNG_TEXT_COMPRESSION_NONE;
    Text.key = TextStore[TextStore.size() - 2].data();
    Text.text = TextStore.back().data();
    Text.text_length = TextStore.back().size();
  }

  // Starts out zeroed, so the transparent count stays 0 unless the palette branch below sets it.
  auto Settings = std::make_unique<TPngSettings>();
  Settings->Width = static_cast<png_uint_32>(Width);
  Settings->Height = static_cast<png_uint_32>(Height);
  Settings->Depth = Layout.Depth;
  Settings->ColorType = Layout.ColorType;
  Settings->Interlace = Params.PngInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
  Settings->XPerMetre = PixelsPerMetre(Params.DpiX());
  Settings->YPerMetre = PixelsPerMetre(Params.DpiY());
  Settings->Filters = FilterMask(Params.PngFilter);
  // zlib knows the levels 0 to 9; values outside are moved to the nearer end.
  Settings->Compression = std::clamp(Params.PngCompression, 0, 9);
  Settings->PaletteCount = Layout.PaletteCount;
  for (int Index = 0; Index < Layout.PaletteCount; ++Index) {
    const TIEColorBGR Color = Layout.Colors[static_cast<std::size_t>(Index)];
    Settings->Palette[Index] = png_color{Color.r, Color.g, Color.b};
  }
  // The tRNS chunk may be shorter than the palette; entries it does not list are opaque, so one
  // value covers the background entry and leaves the others solid.
  if (Layout.ColorType == PNG_COLOR_TYPE_PALETTE && Layout.Alpha != nullptr) {
    Settings->Transparent[0] = 0;
    Settings->TransparentCount = 1;
  }
  Settings->Background = BackgroundChunk(Layout, Params.PngBackground);
  Settings->Texts = Texts.data();
  Settings->TextCount = TextCount;

  png_structp Png = Handle.Png();
  // The exception is thrown here, once the library's frames are gone, and Handle frees both
  // structures on the way out.
  if (!WritePngHeader(Png, Handle.Info(), *Settings)) throw EInvalidGraphic(CreateError);
  // With 7 passes libpng is given each full row seven times and picks out the pixels of the
  // current pass itself.
  const int Passes = png_set_interlace_handling(Png);
  std::vector<std::uint8_t> Row(PngRowBytes(Layout, Width));
  TCodecRowProgress RowProgress(Progress, Height * Passes);
  // The flag is tested before each row, so a failed write or a cancelled operation stops the loops
  // without an exception.
  for (int Pass = 0; Pass < Passes && !Aborting; ++Pass) {
    for (std::int32_t Y = 0; Y < Height && !Aborting; ++Y) {
      BuildRow(Layout, Y, Row.data());
      if (!WriteRow(Png, Row.data())) throw EInvalidGraphic(CreateError);
      RowProgress.Advance(1);
    }
  }
  // After an abort the closing chunks are left out and the function returns normally; the caller
  // learns of it from the flag.
  if (!Aborting && !FinishWrite(Png, Handle.Info())) throw EInvalidGraphic(CreateError);
}

void WritePngStreamWithAlpha(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  // Stays null for a bitmap without alpha, which writes an opaque file. It is declared out here
  // because the layout keeps a pointer to the mask until the last row.
  std::unique_ptr<TIEMask> Alpha;
  if (Bitmap.HasAlpha()) {
    Alpha = std::make_unique<TIEMask>();
    Bitmap.GetAlphaBitmap()->CopyPlaneToMask(*Alpha);
  }
  WritePngStream(Stream, Bitmap, Params, Progress, Alpha.get());
}
