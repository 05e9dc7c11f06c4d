/*
 * Decodes pixel rows of the bitmap formats into colours, 8-bit or 16-bit greys, floats or 16-bit
 * RGB. Small decoders read one pixel each, and row loops take them as template arguments, so a
 * loop is bound to its format at compile time. The five selector functions at the end map a format
 * to such a loop, or to nullptr where no reader exists, which a caller must test before calling.
 * The readers keep no state between rows, but the 8-bit greys of colour formats follow the current
 * IEGrayWeights. IEPaletteOf prepares the palette that the ie8p readers index.
 */
#include "iepixelrows.h"

#include <cmath>
#include <cstring>

#include "iecolorconvert.h"

namespace {

// Copies the bytes because a row pointer need not be aligned for 16-bit access; the word is taken
// in the machine's byte order. Index counts words, not pixels, and is widened before the
// multiplication so that the byte offset is not computed in 32 bits.
std::uint16_t WordAt(const std::uint8_t* Row, std::int32_t Index) {
  std::uint16_t Value;
  std::memcpy(&Value, Row + 2 * static_cast<std::ptrdiff_t>(Index), 2);
  return Value;
}

float FloatAt(const std::uint8_t* Row, std::int32_t X) {
  float Value;
  std::memcpy(&Value, Row + 4 * static_cast<std::ptrdiff_t>(X), 4);
  return Value;
}

// The weights can be changed and need not add up to 100: with all three at 255, white would give
// 1950, so the sum is limited before it becomes a byte.
std::uint8_t GreyOf(TIEColorBGR Color) { return ClampByte(ColorBGRToGray(Color)); }

TIEColorBGR GreyColor(std::uint8_t Level) { return MakeColorBGR(Level, Level, Level); }

// Per-pixel decoders of the formats; the row readers below loop over them.
using TLevelAt = std::uint8_t (*)(const std::uint8_t* Row, std::int32_t X);
using TColorAt = TIEColorBGR (*)(const std::uint8_t* Row, std::int32_t X, const TIEColorBGR* Palette);

// GetRowBit answers a mask such as 0x80 or 0x01, so the bit is turned into a full level here
// instead of being used as a number.
std::uint8_t BitLevel(const std::uint8_t* Row, std::int32_t X) { return GetRowBit(Row, X) ? 255 : 0; }
std::uint8_t ByteLevel(const std::uint8_t* Row, std::int32_t X) { return Row[X]; }
std::uint8_t WordLevel(const std::uint8_t* Row, std::int32_t X) { return HighByte(WordAt(Row, X)); }
std::uint8_t FloatLevel(const std::uint8_t* Row, std::int32_t X) {
  return static_cast<std::uint8_t>(IEFloatToLevel(FloatAt(Row, X), 255));
}

// Adapts a grey decoder to the TColorAt signature, so that one-channel formats can run through the
// same colour loops; the palette parameter is there for that signature alone.
template <TLevelAt Level>
TIEColorBGR LevelColor(const std::uint8_t* Row, std::int32_t X, const TIEColorBGR* /*Palette*/) {
  return GreyColor(Level(Row, X));
}

// The index is not checked, so Palette must have 256 entries, as the array from IEPaletteOf has.
TIEColorBGR PaletteColor(const std::uint8_t* Row, std::int32_t X, const TIEColorBGR* Palette) {
  return Palette[Row[X]];
}

TIEColorBGR BGRColor(const std::uint8_t* Row, std::int32_t X, const TIEColorBGR* /*Palette*/) {
  const std::uint8_t* P = Row + 3 * static_cast<std::ptrdiff_t>(X);
  return TIEColorBGR{P[0], P[1], P[2]};
}

TIEColorBGR BGRAColor(const std::uint8_t* Row, std::int32_t X, const TIEColorBGR* /*Palette*/) {
  const std::uint8_t* P = Row + 4 * static_cast<std::ptrdiff_t>(X);
  return TIEColorBGR{P[0], P[1], P[2]};
}

// Converts a single pixel, for the grey reader; the colour reader handles whole rows through
// ReadCMYKColors.
TIEColorBGR CMYKColor(const std::uint8_t* Row, std::int32_t X, const TIEColorBGR* /*Palette*/) {
  const std::uint8_t* P = Row + 4 * static_cast<std::ptrdiff_t>(X);
  return CMYKToRGB(TIEColorCMYK{P[0], P[1], P[2], P[3]});
}

// The row stores red first, so pixel X takes words 3X, 3X + 1 and 3X + 2; pixel 2 starts at word
// 6. Low bytes are dropped, not rounded: 0x12FF gives 0x12.
TIEColorBGR RGB48Color(const std::uint8_t* Row, std::int32_t X, const TIEColorBGR* /*Palette*/) {
  return MakeColorBGR(HighByte(WordAt(Row, 3 * X)), HighByte(WordAt(Row, 3 * X + 1)), HighByte(WordAt(Row, 3 * X + 2)));
}

// The second and third bytes are signed, so 0xFF must reach the conversion as -1, not 255.
TIEColorBGR LabColor(const std::uint8_t* Row, std::int32_t X, const TIEColorBGR* /*Palette*/) {
  const std::uint8_t* P = Row + 3 * static_cast<std::ptrdiff_t>(X);
  return CIELabToRGB(TIELabColor{P[0], static_cast<std::int8_t>(P[1]), static_cast<std::int8_t>(P[2])});
}

TIEColorRGB48 RGB48At(const std::uint8_t* Row, std::int32_t X) {
  return TIEColorRGB48{WordAt(Row, 3 * X), WordAt(Row, 3 * X + 1), WordAt(Row, 3 * X + 2)};
}

template <TColorAt Color>
void ReadColors(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* Palette, TIEColorBGR* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = Color(Row, X, Palette);
}

// CMYK rows convert a row at a time: the choice of profiles or formulas is made once.
void ReadCMYKColors(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, TIEColorBGR* Out) {
  // Writing through a byte pointer relies on TIEColorBGR being three bytes, blue first, with no
  // padding; the size is asserted beside its declaration.
  CMYKToBGRRow(Row, 4, reinterpret_cast<std::uint8_t*>(Out), Width);
}

template <TLevelAt Level>
void ReadLevels(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, std::uint8_t* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = Level(Row, X);
}

template <TColorAt Color>
void ReadGreysOfColors(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* Palette, std::uint8_t* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = GreyOf(Color(Row, X, Palette));
}

// Passing nullptr is allowed because RGB48Color ignores its palette. The words are cut to their
// high bytes before weighting, so the grey is that of the 8-bit colour.
void ReadRGB48Greys(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, std::uint8_t* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = GreyOf(RGB48Color(Row, X, nullptr));
}

// 16-bit grey: 8-bit channels weighted 0.212, 0.713, 0.075 times 257.
std::uint16_t Grey16Of(TIEColorBGR C) {
  // The factors add up to 257000, so white gives 255 × 257000 / 1000 = 65535 exactly and the cast
  // cannot wrap. They are fixed: IEGrayWeights has no effect here.
  return static_cast<std::uint16_t>((C.r * 54484 + C.g * 183241 + C.b * 19275) / 1000);
}

template <TColorAt Color>
void ReadGrey16OfColors(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* Palette, std::uint16_t* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = Grey16Of(Color(Row, X, Palette));
}

void ReadGrey16OfBits(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, std::uint16_t* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = GetRowBit(Row, X) ? 65535 : 0;
}

void ReadGrey16OfBytes(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/,
                       std::uint16_t* Out) {
  // 257 spreads a byte over the whole 16-bit range, repeating it in both halves: 0x12 becomes
  // 0x1212 and 255 becomes 65535.
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = static_cast<std::uint16_t>(Row[X] * 257);
}

void ReadGrey16OfFloats(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/,
                        std::uint16_t* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = static_cast<std::uint16_t>(IEFloatToLevel(FloatAt(Row, X), 65535));
}

void ReadGrey16OfRGB48(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/,
                       std::uint16_t* Out) {
  for (std::int32_t X = 0; X < Width; ++X) {
    const TIEColorRGB48 C = RGB48At(Row, X);
    // The weights add up to 1000, so the sum stays at or below 65535000, which fits in 32 bits,
    // and white comes out as 65535. All 16 bits of each channel take part, unlike in
    // ReadRGB48Greys.
    Out[X] = static_cast<std::uint16_t>((C.r * 212 + C.g * 713 + C.b * 75) / 1000);
  }
}

// The weights add up to 1, so dividing by 255 brings white to 1.0. They are independent of
// IEGrayWeights.
float GreyFloatOf(TIEColorBGR C) { return static_cast<float>((C.r * 0.2126L + C.g * 0.7152L + C.b * 0.0722L) / 255); }

template <TColorAt Color>
void ReadFloatsOfColors(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* Palette, float* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = GreyFloatOf(Color(Row, X, Palette));
}

void ReadFloatsOfBits(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, float* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = GetRowBit(Row, X) ? 1.0f : 0.0f;
}

void ReadFloatsOfBytes(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, float* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = static_cast<float>(Row[X] / 255.0L);
}

void ReadFloatsOfWords(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, float* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = static_cast<float>(WordAt(Row, X) / 65535.0L);
}

void ReadFloatsOfRGB48(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, float* Out) {
  for (std::int32_t X = 0; X < Width; ++X) {
    const TIEColorRGB48 C = RGB48At(Row, X);
    // Each term scaled to 8 bits first; white would end just above 1.0, beyond the format's range.
    const long double Grey = (C.r / 256.0L * 0.2126L + C.g / 256.0L * 0.7152L + C.b / 256.0L * 0.0722L) / 255;
    // A white pixel has 65535 / 256 / 255, about 1.0039, and is cut to 1; channels of 0xFF00
    // already reach about 1.0.
    Out[X] = static_cast<float>(Grey < 1 ? Grey : 1);
  }
}

template <TColorAt Color>
void ReadRGB48OfColors(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* Palette, TIEColorRGB48* Out) {
  for (std::int32_t X = 0; X < Width; ++X) {
    const TIEColorBGR C = Color(Row, X, Palette);
    // Multiplying by 257 keeps the ends exact: 0 stays 0 and 255 becomes 65535.
    Out[X] = TIEColorRGB48{static_cast<std::uint16_t>(C.r * 257), static_cast<std::uint16_t>(C.g * 257),
                           static_cast<std::uint16_t>(C.b * 257)};
  }
}

// Copies the full word into the three channels; going through WordLevel would lose its low byte.
void ReadRGB48OfWords(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, TIEColorRGB48* Out) {
  for (std::int32_t X = 0; X < Width; ++X) {
    const std::uint16_t W = WordAt(Row, X);
    Out[X] = TIEColorRGB48{W, W, W};
  }
}

void ReadRGB48OfBits(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, TIEColorRGB48* Out) {
  for (std::int32_t X = 0; X < Width; ++X) {
    const std::uint16_t W = GetRowBit(Row, X) ? 65535 : 0;
    Out[X] = TIEColorRGB48{W, W, W};
  }
}

void ReadRGB48OfFloats(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/,
                       TIEColorRGB48* Out) {
  for (std::int32_t X = 0; X < Width; ++X) {
    const std::uint16_t W = static_cast<std::uint16_t>(IEFloatToLevel(FloatAt(Row, X), 65535));
    Out[X] = TIEColorRGB48{W, W, W};
  }
}

}  // namespace

// CMYK has a row reader of its own; the other formats share the ReadColors loop with their
// decoder.
TIERowReader<TIEColorBGR> IEColorRowReader(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie1g: return ReadColors<LevelColor<BitLevel>>;
    case ie8p: return ReadColors<PaletteColor>;
    case ie8g: return ReadColors<LevelColor<ByteLevel>>;
    case ieGray16: return ReadColors<LevelColor<WordLevel>>;
    case ie24RGB: return ReadColors<BGRColor>;
    case ie32f: return ReadColors<LevelColor<FloatLevel>>;
    case ieCMYK: return ReadCMYKColors;
    case ieRGB48: return ReadColors<RGB48Color>;
    case ieCIELab: return ReadColors<LabColor>;
    case ieRGB32: return ReadColors<BGRAColor>;
    default: return nullptr;
  }
}

// One-channel formats bypass the weights, so their levels stay unchanged even when IEGrayWeights
// do not add up to 100.
TIERowReader<std::uint8_t> IEGrey8RowReader(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie1g: return ReadLevels<BitLevel>;
    case ie8p: return ReadGreysOfColors<PaletteColor>;
    case ie8g: return ReadLevels<ByteLevel>;
    case ieGray16: return ReadLevels<WordLevel>;
    case ie24RGB: return ReadGreysOfColors<BGRColor>;
    case ie32f: return ReadLevels<FloatLevel>;
    case ieCMYK: return ReadGreysOfColors<CMYKColor>;
    case ieRGB48: return ReadRGB48Greys;
    case ieCIELab: return ReadGreysOfColors<LabColor>;
    case ieRGB32: return ReadGreysOfColors<BGRAColor>;
    default: return nullptr;
  }
}

// ieGray16 also falls to nullptr, although its rows already hold 16-bit words, so a caller must
// handle that format before calling the result.
TIERowReader<std::uint16_t> IEGrey16RowReader(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie1g: return ReadGrey16OfBits;
    case ie8p: return ReadGrey16OfColors<PaletteColor>;
    case ie8g: return ReadGrey16OfBytes;
    case ie24RGB: return ReadGrey16OfColors<BGRColor>;
    case ie32f: return ReadGrey16OfFloats;
    case ieRGB48: return ReadGrey16OfRGB48;
    default: return nullptr;
  }
}

// ie32f gets nullptr here, although its rows already hold floats.
TIERowReader<float> IEGreyFloatRowReader(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie1g: return ReadFloatsOfBits;
    case ie8p: return ReadFloatsOfColors<PaletteColor>;
    case ie8g: return ReadFloatsOfBytes;
    case ieGray16: return ReadFloatsOfWords;
    case ie24RGB: return ReadFloatsOfColors<BGRColor>;
    case ieRGB48: return ReadFloatsOfRGB48;
    default: return nullptr;
  }
}

TIERowReader<TIEColorRGB48> IERGB48RowReader(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie1g: return ReadRGB48OfBits;
    case ie8p: return ReadRGB48OfColors<PaletteColor>;
    // A grey byte becomes an 8-bit colour first and is then widened, so level 128 gives 32896 in
    // all three words.
    case ie8g: return ReadRGB48OfColors<LevelColor<ByteLevel>>;
    case ieGray16: return ReadRGB48OfWords;
    case ie24RGB: return ReadRGB48OfColors<BGRColor>;
    case ie32f: return ReadRGB48OfFloats;
    default: return nullptr;
  }
}

std::array<TIEColorBGR, 256> IEPaletteOf(TIEBaseBitmap& Bitmap) {
  // The braces zero the array, which makes entries past the bitmap's own palette black: with 16
  // colours, index 200 reads black.
  std::array<TIEColorBGR, 256> Palette{};
  // Limits the copy to the array's size; a count of zero leaves all entries black.
  const std::int32_t Count = MinOf(Bitmap.GetPaletteCount(), 256);
  for (std::int32_t I = 0; I < Count; ++I) Palette[static_cast<std::size_t>(I)] = Bitmap.GetPaletteColor(I);
  return Palette;
}

std::int32_t IEFloatToLevel(float Value, std::int32_t Max) {
  // The negated test catches NaN, for which any comparison is false; Value <= 0 would let it
  // through to the integer conversion.
  if (!(Value > 0)) return 0;  // NaN too
  // Returning here also keeps infinity away from the conversion below.
  if (Value >= 1) return Max;
  // The fraction is dropped: 0.5 with Max 255 gives 127.5 and so 127. For the maxima used here,
  // 255 and 65535, the product is exact and below Max, so Max itself is reached from 1.0 up.
  return static_cast<std::int32_t>(static_cast<long double>(Value) * Max);
}
