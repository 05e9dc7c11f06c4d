// The PNG reader: libpng's transformations bring every colour type to the
// few pixel formats the library keeps, and rows that carry alpha or 1-bit
// palette indices pass through a staging buffer on their way to the bitmap.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iedefs.h"
#include "ielimits.h"
#include "iepixelhelpers.h"
#include "ioparams.h"
#include "pixelspermetre.h"
#include "pngbridge.h"
#include "pngfilt.h"

namespace {

// The image as the file stores it. These values stay the same when libpng is asked to convert
// rows, so the later decisions on format, palette and staging can still go by the file's own depth
// and colour type. Grey() is false for grey with alpha.
struct TPngHeader {
  png_uint_32 Width = 0;
  png_uint_32 Height = 0;
  int Depth = 0;
  int ColorType = 0;
  int Interlace = 0;

  bool Palette() const { return ColorType == PNG_COLOR_TYPE_PALETTE; }
  bool Grey() const { return ColorType == PNG_COLOR_TYPE_GRAY; }
};

// Header belongs to the caller and is captured by reference, which keeps the guarded call free of
// destructors. False means libpng met an error, and Header may then be unfilled.
bool ReadPngHeader(png_structp Png, png_infop Info, TPngHeader& Header) {
  return PngGuarded(Png, [Png, Info, &Header] {
    png_read_info(Png, Info);
    png_get_IHDR(Png, Info, &Header.Width, &Header.Height, &Header.Depth, &Header.ColorType, &Header.Interlace, nullptr,
                 nullptr);
  });
}

// A sample of the given depth brought to 8 bits.
std::uint8_t SampleTo8Bits(png_uint_16 Value, int Depth) {
  // Depth 16 keeps the high byte, so 0xABCD gives 0xAB. Lower depths are stretched to the full
  // range: at depth 4 the value 7 gives 7 * 255 / 15 = 119. The chunk's field is 16 bits wide and
  // may exceed the depth's maximum, hence the cap at 255.
  if (Depth >= 16) return static_cast<std::uint8_t>(Value >> 8);
  const int Maximum = (1 << Depth) - 1;
  return static_cast<std::uint8_t>(std::min(255, Value * 255 / Maximum));
}

// The bKGD colour at 8 bits a sample, taken at the image's own depth (a
// palette image's background is its palette entry).
void ReadBackground(png_structp Png, png_infop Info, const TPngHeader& Header, TIOParamsVals& Params) {
  png_color_16p Background = nullptr;
  // Without a bKGD chunk, PngBackground keeps the value it came with.
  if (png_get_bKGD(Png, Info, &Background) == 0 || Background == nullptr) return;
  if (Header.Palette()) {
    png_colorp Entries = nullptr;
    int Count = 0;
    // An index past the end of the palette is ignored in the same way, which also keeps the lookup
    // below in bounds.
    if (png_get_PLTE(Png, Info, &Entries, &Count) == 0 || Background->index >= Count) return;
    const png_color& Entry = Entries[Background->index];
    Params.PngBackground = MakeColorBGR(Entry.red, Entry.green, Entry.blue);
  } else if ((Header.ColorType & PNG_COLOR_MASK_COLOR) == 0) {
    const std::uint8_t Level = SampleTo8Bits(Background->gray, Header.Depth);
    Params.PngBackground = MakeColorBGR(Level, Level, Level);
  } else {
    Params.PngBackground =
        MakeColorBGR(SampleTo8Bits(Background->red, Header.Depth), SampleTo8Bits(Background->green, Header.Depth),
                     SampleTo8Bits(Background->blue, Header.Depth));
  }
}

void FillPngParams(png_structp Png, png_infop Info, const TPngHeader& Header, TIOParamsVals& Params) {
  // Keys and values are cleared and then added in pairs, so equal positions in both lists belong
  // together. A missing key or text becomes an empty string to keep that pairing.
  Params.PngTextKeys.Clear();
  Params.PngTextValues.Clear();
  png_textp Texts = nullptr;
  int TextCount = 0;
  if (png_get_text(Png, Info, &Texts, &TextCount) > 0 && Texts != nullptr) {
    for (int Index = 0; Index < TextCount; ++Index) {
      Params.PngTextKeys.Add(Texts[Index].key != nullptr ? Texts[Index].key : "");
      Params.PngTextValues.Add(Texts[Index].text != nullptr ? std::string(Texts[Index].text, Texts[Index].text_length)
                                                            : std::string());
    }
  }
  ReadBackground(Png, Info, Header, Params);
  // PNG limits both sides to 2^31 - 1, so the casts to a signed 32-bit value lose nothing.
  Params.Width = static_cast<std::int32_t>(Header.Width);
  Params.OriginalWidth = Params.Width;
  Params.Height = static_cast<std::int32_t>(Header.Height);
  Params.OriginalHeight = Params.Height;
  // Depth and samples describe the file, not the bitmap: a 16-bit RGB image reports 16 and 3
  // though its pixels are kept at 8 bits.
  Params.BitsPerSample = Header.Depth;
  switch (Header.ColorType) {
    case PNG_COLOR_TYPE_RGB: Params.SamplesPerPixel = 3; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: Params.SamplesPerPixel = 2; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: Params.SamplesPerPixel = 4; break;
    default: Params.SamplesPerPixel = 1;
  }
  png_uint_32 XPerMetre = 0;
  png_uint_32 YPerMetre = 0;
  int Unit = PNG_RESOLUTION_UNKNOWN;
  std::int32_t DpiX = 0;
  std::int32_t DpiY = 0;
  // Other units give only an aspect ratio and are passed over. 2835 pixels per metre become 2835 /
  // 100 * 2.54 = 72.009, so 72 dpi. Zero, from a missing chunk or a tiny value rounded down, is
  // replaced by the default below.
  if (png_get_pHYs(Png, Info, &XPerMetre, &YPerMetre, &Unit) != 0 && Unit == PNG_RESOLUTION_METER) {
    DpiX = DpiOfPixelsPerMetre(XPerMetre);
    DpiY = DpiOfPixelsPerMetre(YPerMetre);
  }
  Params.SetDpiX(DpiX == 0 ? IEDefaultDpiX : DpiX);
  Params.SetDpiY(DpiY == 0 ? IEDefaultDpiY : DpiY);
  // Emptied for images without a palette too, so no colours of an earlier image remain.
  // DecodePixels takes its palette from here, which is why the parameters must be filled in first.
  Params.ColorMap.clear();
  png_colorp Entries = nullptr;
  int Count = 0;
  if (Header.Palette() && png_get_PLTE(Png, Info, &Entries, &Count) != 0) {
    for (int Index = 0; Index < Count; ++Index) {
      Params.ColorMap.push_back(MakeColorBGR(Entries[Index].red, Entries[Index].green, Entries[Index].blue));
    }
  }
  Params.PngInterlaced = Header.Interlace != PNG_INTERLACE_NONE;
}

// Rows kept as they are: 8- and 16-bit grey and palette images with
// NativePixelFormat.
bool IsNativeCase(const TPngHeader& Header, const TIOParamsVals& Params) {
  return Params.NativePixelFormat && (Header.Depth == 8 || Header.Depth == 16) && (Header.Grey() || Header.Palette());
}

// Must run before UpdateInfo, which makes libpng work out the row layout that follows from these
// requests. 1-bit images get no request and arrive packed.
void RequestTransformations(png_structp Png, const TPngHeader& Header, bool Native) {
  if (Native) {
    // PNG stores the high byte first, while ieGray16 rows are read as 16-bit numbers in memory
    // order.
    if (Header.Depth == 16) png_set_swap(Png);
    return;
  }
  const int Depth = Header.Depth;
  // Turns palette indices into colours and grey of 2 to 7 bits into 8-bit samples. A 4-bit palette
  // image thus arrives as three bytes a pixel, or four with transparency.
  if ((Header.Palette() && Depth >= 2) || (Header.Grey() && Depth >= 2 && Depth <= 7)) png_set_expand(Png);
  if (Depth == 16) png_set_strip_16(Png);
  if (Depth >= 2 && Depth <= 7) png_set_packing(Png);
  // Palette images carry the colour bit in their colour type and are left out here; grey with
  // alpha is included.
  if ((Header.ColorType & PNG_COLOR_MASK_COLOR) == 0 && Depth > 1) png_set_gray_to_rgb(Png);
  if (Depth > 1) {
    // The bitmap holds pixels as B, G, R. Transparency given by a tRNS chunk becomes a fourth
    // channel, so DecodePixels treats it just like stored alpha.
    png_set_bgr(Png);
    png_set_tRNS_to_alpha(Png);
  }
}

// A 1-bit palette image falls through to ie24RGB, since its two colours need not be black and
// white; its indices are expanded row by row.
TIEBitmapPixelFormat BitmapFormat(const TPngHeader& Header, bool Native) {
  if (Header.Depth == 1 && !Header.Palette()) return ie1g;
  if (Native) {
    if (Header.Palette()) return ie8p;
    return Header.Depth == 8 ? ie8g : ieGray16;
  }
  return ie24RGB;
}

// The bytes of a row that libpng delivers for the bitmap's format.
png_size_t ExpectedRowBytes(TIEBitmapPixelFormat Format, png_uint_32 Width, int Channels, bool PackedIndices) {
  if (Format == ie1g || PackedIndices) return (png_size_t{Width} + 7) / 8;
  if (Format == ie8p || Format == ie8g) return Width;
  if (Format == ieGray16) return png_size_t{Width} * 2;
  return png_size_t{Width} * static_cast<png_size_t>(Channels);
}

bool ReadPngRow(png_structp Png, png_bytep Row) {
  return PngGuarded(Png, [Png, Row] { png_read_row(Png, Row, nullptr); });
}

// The info pointer is null, so chunks after the pixels are read through but not kept; texts stored
// there do not reach Params.
bool FinishRead(png_structp Png) {
  return PngGuarded(Png, [Png] { png_read_end(Png, nullptr); });
}

bool UpdateInfo(png_structp Png, png_infop Info) {
  return PngGuarded(Png, [Png, Info] { png_read_update_info(Png, Info); });
}

// Where staged rows go: B,G,R,A into the row and its alpha, or packed
// palette indices (most significant bit first) to their palette colours.
void SplitAlphaRow(const std::uint8_t* Staged, std::uint8_t* Pixels, std::uint8_t* Alpha, std::int32_t Width) {
  for (std::int32_t X = 0; X < Width; ++X) {
    // Pixel 2 has its colour in staged bytes 8 to 10, which go to bytes 6 to 8, and its alpha in
    // byte 11.
    std::memcpy(Pixels + X * 3, Staged + X * 4, 3);
    Alpha[X] = Staged[X * 4 + 3];
  }
}

void ExpandBilevelPaletteRow(const std::uint8_t* Staged, std::uint8_t* Pixels, std::int32_t Width,
                             const std::vector<TIEColorBGR>& Palette) {
  // A palette with fewer than two colours is padded with the default colour, so either bit value
  // has something to show.
  const TIEColorBGR Entry0 = Palette.empty() ? TIEColorBGR{} : Palette[0];
  const TIEColorBGR Entry1 = Palette.size() < 2 ? TIEColorBGR{} : Palette[1];
  for (std::int32_t X = 0; X < Width; ++X) {
    // Pixel 10 is tested in byte 1 with mask 0x80 >> 2 = 0x20.
    const bool Set = (Staged[X / 8] & (0x80 >> (X % 8))) != 0;
    std::memcpy(Pixels + X * 3, Set ? &Entry1 : &Entry0, 3);
  }
}

// Whether DataLeft bytes of the stream can hold the image's rows as the file
// stores them, each behind its filter byte, deflated at best.
bool PngDataMayFill(png_structp Png, png_infop Info, const TPngHeader& Header, std::int64_t DataLeft) {
  // Has to be asked before the transformations take effect, while the row size is still the
  // file's. An 8-bit RGB image 100 pixels wide counts 301 bytes a row; the 64-bit type keeps the
  // product with the height from wrapping at 32 bits.
  const std::uint64_t StoredBytes = (std::uint64_t{png_get_rowbytes(Png, Info)} + 1) * Header.Height;
  return IECodedDataSuffices(StoredBytes, IELeastCodedBytes(StoredBytes, IEDeflateCoding), DataLeft);
}

void DecodePixels(png_structp Png, png_infop Info, const TPngHeader& Header, std::int64_t DataLeft, TIEBitmap& Bitmap,
                  TIOParamsVals& Params, TCodecProgress& Progress, TIEAbortFlag& Aborting) {
  const auto Width = static_cast<std::int32_t>(Header.Width);
  const auto Height = static_cast<std::int32_t>(Header.Height);
  // Both tests come before any pixel memory is taken, so a header that claims a huge image with
  // little data behind it costs nothing.
  if (!IEPixelCountAllowed(Width, Height) || !PngDataMayFill(Png, Info, Header, DataLeft)) {
    Aborting = true;
    return;
  }
  const bool Native = IsNativeCase(Header, Params);
  RequestTransformations(Png, Header, Native);
  // Also has to precede UpdateInfo. The answer is 7 for an Adam7 image and 1 otherwise.
  const int Passes = png_set_interlace_handling(Png);
  if (!UpdateInfo(Png, Info)) {
    Aborting = true;
    return;
  }
  const TIEBitmapPixelFormat Format = BitmapFormat(Header, Native);
  const int Channels = png_get_channels(Png, Info);
  const bool WithAlpha = Channels == 4;
  const bool PackedIndices = Header.Palette() && Header.Depth == 1;
  const png_size_t RowBytes = png_get_rowbytes(Png, Info);
  // libpng writes RowBytes into each target and the loops below index by Format, so both views
  // must agree. Any mismatch ends here, before a row could overrun its buffer.
  if (RowBytes != ExpectedRowBytes(Format, Header.Width, Channels, PackedIndices) ||
      (Format == ie24RGB && !PackedIndices && Channels != 3 && Channels != 4)) {
    Aborting = true;
    return;
  }
  const bool Staged = WithAlpha || PackedIndices;
  const bool Interlaced = Passes > 1;
  // The staging buffer holds one row, or the whole image while the passes of
  // an interlaced file fill it in.
  if (Staged && Interlaced && !IEImageSizeAllowed(Width, Height, WithAlpha ? 32 : 1, 8)) {
    Aborting = true;
    return;
  }
  if (!Bitmap.AllocatePixels(Width, Height, Format)) {
    Aborting = true;
    return;
  }
  // Slots beyond the file's palette get the default colour, so an index the file never defined
  // still has a known one.
  if (Format == ie8p) {
    for (std::int32_t Index = 0; Index < Bitmap.GetPaletteCount(); ++Index) {
      const auto Slot = static_cast<std::size_t>(Index);
      Bitmap.SetPaletteColor(Index, Slot < Params.ColorMap.size() ? Params.ColorMap[Slot] : TIEColorBGR{});
    }
  }
  std::vector<std::uint8_t> Staging;
  // With alpha, 100 by 50 pixels need 400 bytes, or 400 * 50 = 20000 when interlaced.
  if (Staged) Staging.resize(RowBytes * (Interlaced ? Header.Height : 1));
  TIEBitmap* Alpha = nullptr;
  if (WithAlpha) {
    Alpha = Bitmap.GetAlphaBitmap();
    Alpha->Solid = false;
  }
  // Each pass counts all rows: 100 interlaced rows make 700 steps.
  TCodecRowProgress RowProgress(Progress, Height * Passes);
  for (int Pass = 0; Pass < Passes && !Aborting; ++Pass) {
    for (std::int32_t Row = 0; Row < Height && !Aborting; ++Row) {
      // A pass writes only its own pixels into the row it is given, so the earlier ones must still
      // be there. Bitmap rows and the per-row staging slots keep them; a single shared staging row
      // is enough only without interlacing.
      std::uint8_t* Target =
          Staged ? Staging.data() + (Interlaced ? RowBytes * static_cast<png_size_t>(Row) : 0) : Bitmap.GetRow(Row);
      if (!ReadPngRow(Png, Target)) {
        Aborting = true;
        break;
      }
      // Repeated on every pass with what has arrived so far; the last pass leaves the complete
      // row.
      if (WithAlpha) {
        SplitAlphaRow(Target, Bitmap.GetRow(Row), Alpha->GetRow(Row), Width);
      } else if (PackedIndices) {
        ExpandBilevelPaletteRow(Target, Bitmap.GetRow(Row), Width, Params.ColorMap);
      }
      RowProgress.Advance(1);
    }
  }
  // Reads on to the end of the file's chunks, so damage behind the pixels also counts as failure.
  // After an abort there is no point in going on.
  if (!Aborting && !FinishRead(Png)) Aborting = true;
}

}  // namespace

void ReadPngStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                   bool ParamsOnly) {
  TIEAbortFlag NoFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, NoFlag);
  try {
    // Declared before Handle, so it is destroyed after the library structure that points to it.
    TPngStreamLink Link{&Stream, &Aborting};
    TPngHandle Handle(PngCreateReader(Link), true);
    TPngHeader Header;
    if (!Handle.Valid() || !ReadPngHeader(Handle.Png(), Handle.Info(), Header)) {
      Aborting = true;
      return;
    }
    FillPngParams(Handle.Png(), Handle.Info(), Header, Params);
    if (ParamsOnly) return;
    // The header chunks are already consumed, so only the bytes still ahead are counted as pixel
    // data.
    DecodePixels(Handle.Png(), Handle.Info(), Header, Stream.Size() - Stream.Position(), Bitmap, Params, Progress,
                 Aborting);
  } catch (...) {
    // Allocation failures and other exceptions end as the flag too; the caller does not have to
    // catch anything.
    Aborting = true;
  }
}
