// Pixel-format conversion of TIEBitmap: every pair of the ten formats, the
// in-place format change, and the imports from device-independent bitmaps and
// masks and the export into a mask.
#include <array>
#include <cstring>
#include <vector>

#include "iecolorconvert.h"
#include "iecolorrowbands.h"
#include "iedibbitmap.h"
#include "iedithermatrix.h"
#include "iemask.h"
#include "iepixelrows.h"
#include "ieprocessingkernels.h"
#include "ierowbands.h"

namespace {

// Writers of whole rows: Width values of one kind into a destination row of
// one format. Row is the row index, which the dither needs.
void WriteDitheredBits(const std::uint8_t* Greys, std::int32_t Width, std::int32_t Row, std::uint8_t* Out) {
  IEPackRowBits(Out, Width, [Greys, Row](std::int32_t X) { return IEDitherThreshold(X, Row) < Greys[X] / 4; });
}

void WriteBytes(const std::uint8_t* Values, std::int32_t Width, std::int32_t /*Row*/, std::uint8_t* Out) {
  std::memcpy(Out, Values, static_cast<std::size_t>(Width));
}

void WriteWords(const std::uint16_t* Values, std::int32_t Width, std::int32_t /*Row*/, std::uint8_t* Out) {
  std::memcpy(Out, Values, 2 * static_cast<std::size_t>(Width));
}

void WriteFloats(const float* Values, std::int32_t Width, std::int32_t /*Row*/, std::uint8_t* Out) {
  std::memcpy(Out, Values, 4 * static_cast<std::size_t>(Width));
}

void WriteRGB48(const TIEColorRGB48* Values, std::int32_t Width, std::int32_t /*Row*/, std::uint8_t* Out) {
  std::memcpy(Out, Values, sizeof(TIEColorRGB48) * static_cast<std::size_t>(Width));
}

void WriteBGRRow(const TIEColorBGR* Colors, std::int32_t Width, std::int32_t /*Row*/, std::uint8_t* Out) {
  std::memcpy(Out, Colors, sizeof(TIEColorBGR) * static_cast<std::size_t>(Width));
}

void WriteBGRA(const TIEColorBGR* Colors, std::int32_t Width, std::int32_t /*Row*/, std::uint8_t* Out) {
  for (std::int32_t X = 0; X < Width; ++X, Out += 4) {
    Out[0] = Colors[X].b;
    Out[1] = Colors[X].g;
    Out[2] = Colors[X].r;
    Out[3] = 255;
  }
}

void WriteCMYK(const TIEColorBGR* Colors, std::int32_t Width, std::int32_t /*Row*/, std::uint8_t* Out) {
  BGRToCMYKRow(reinterpret_cast<const std::uint8_t*>(Colors), Out, Width);
}

void WriteLab(const TIEColorBGR* Colors, std::int32_t Width, std::int32_t /*Row*/, std::uint8_t* Out) {
  RGBToCIELabRow(Colors, Width, Out);
}

// Palette indexes of a 1-bit row: 0 for a clear bit, 1 for a set one.
void ReadBitIndexes(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* /*Palette*/, std::uint8_t* Out) {
  for (std::int32_t X = 0; X < Width; ++X) Out[X] = GetRowBit(Row, X) ? 1 : 0;
}

// Whether the rows convert on several threads: conversions to and from CMYK,
// which cost far more than reading and writing the rows, between bitmaps
// whose rows are reached from any thread.
bool ConvertsOnThreads(const TIEBitmap& Source, const TIEBitmap& Dest) {
  return (Source.GetPixelFormat() == ieCMYK || Dest.GetPixelFormat() == ieCMYK) &&
         Source.RowsReachableFromAnyThread() && Dest.RowsReachableFromAnyThread();
}

// One pass over the rows: each source row is read into values of kind T,
// which Write stores into the destination row. Read was chosen for the
// source's format once, so no pixel tests the format.
template <typename T, typename TWriter>
void ConvertRows(TIEBitmap& Source, TIEBitmap& Dest, TIERowReader<T> Read, TWriter Write) {
  if (Read == nullptr) return;
  const std::int32_t Width = Dest.GetWidth(), Height = Dest.GetHeight();
  const std::array<TIEColorBGR, 256> Palette = IEPaletteOf(Source);
  TIERowAccessScope SourceAccess(Source, ieraRead);
  TIERowAccessScope DestAccess(Dest, ieraWrite);
  const auto ConvertRow = [&](std::int32_t Row, std::vector<T>& Values) {
    const std::uint8_t* From = Source.GetRow(Row);
    std::uint8_t* To = Dest.GetRow(Row);
    if (From == nullptr || To == nullptr) return;
    Read(From, Width, Palette.data(), Values.data());
    Write(Values.data(), Width, Row, To);
  };
  if (ConvertsOnThreads(Source, Dest)) {
    ScanRowsInBands(
        Height, ColorConversionBands(std::int64_t{Width} * Height),
        [&](std::int32_t Row) {
          std::vector<T> Values(static_cast<std::size_t>(Width));
          ConvertRow(Row, Values);
        },
        [](std::int32_t) {});
    return;
  }
  std::vector<T> Values(static_cast<std::size_t>(Width));
  for (std::int32_t Row = 0; Row < Height; ++Row) ConvertRow(Row, Values);
}

void SetGreyRampPalette(TIEBitmap& Bitmap) {
  for (std::int32_t I = 0; I < 256; ++I) {
    const std::uint8_t V = static_cast<std::uint8_t>(I);
    Bitmap.SetPaletteColor(I, MakeColorBGR(V, V, V));
  }
}

// Which pairs first turn the source itself into ie24RGB: the rare ones, which
// have no rule of their own.
bool GoesThrough24(TIEBitmapPixelFormat From, TIEBitmapPixelFormat To, std::uint8_t DitherMethod) {
  if (From == ie24RGB || To == ie24RGB) return false;
  const bool ConvertedColour = From == ieCMYK || From == ieCIELab || From == ieRGB32;
  switch (To) {
    case ie1g: return ConvertedColour || (From == ieRGB48 && DitherMethod == 1);
    case ie8p: return From != ie1g && From != ie8g && From != ieGray16 && From != ie32f;
    case ieCMYK:
    case ieCIELab: return true;
    case ieRGB32: return false;
    default: return ConvertedColour;
  }
}

void ConvertToBitmap1(TIEBitmap& Source, TIEBitmap& Dest, TIEBitmapPixelFormat From) {
  switch (Dest.DitherMethod) {
    case 0: ConvertRows(Source, Dest, IEGrey8RowReader(From), WriteDitheredBits); break;
    case 1: ProcessingKernels().ConvertToBlackWhite(Source, Dest, IEThresholdMeanColor); break;
    default: break;
  }
}

void ConvertToPalette(TIEBitmap& Source, TIEBitmap& Dest, TIEBitmapPixelFormat From) {
  switch (From) {
    case ie1g:
      for (std::int32_t I = 0; I < 256; ++I) Dest.SetPaletteColor(I, TIEColorBGR{});
      Dest.SetPaletteColor(1, MakeColorBGR(255, 255, 255));
      ConvertRows(Source, Dest, TIERowReader<std::uint8_t>{ReadBitIndexes}, WriteBytes);
      break;
    case ie24RGB: ProcessingKernels().QuantizeToPalette(Source, Dest); break;
    default:  // the grey formats: their 8-bit level indexes the grey ramp
      SetGreyRampPalette(Dest);
      ConvertRows(Source, Dest, IEGrey8RowReader(From), WriteBytes);
      break;
  }
}

// The rule of a pair of different formats, From being the source's format
// after any detour through ie24RGB.
void ConvertBetweenFormats(TIEBitmap& Source, TIEBitmap& Dest, TIEBitmapPixelFormat From) {
  switch (Dest.GetPixelFormat()) {
    case ie1g: ConvertToBitmap1(Source, Dest, From); break;
    case ie8p: ConvertToPalette(Source, Dest, From); break;
    case ie8g: ConvertRows(Source, Dest, IEGrey8RowReader(From), WriteBytes); break;
    case ieGray16: ConvertRows(Source, Dest, IEGrey16RowReader(From), WriteWords); break;
    case ie32f: ConvertRows(Source, Dest, IEGreyFloatRowReader(From), WriteFloats); break;
    case ie24RGB: ConvertRows(Source, Dest, IEColorRowReader(From), WriteBGRRow); break;
    case ieRGB32: ConvertRows(Source, Dest, IEColorRowReader(From), WriteBGRA); break;
    case ieRGB48: ConvertRows(Source, Dest, IERGB48RowReader(From), WriteRGB48); break;
    case ieCMYK: ConvertRows(Source, Dest, IEColorRowReader(From), WriteCMYK); break;
    case ieCIELab: ConvertRows(Source, Dest, IEColorRowReader(From), WriteLab); break;
    default: break;
  }
}

}  // namespace

void TIEBitmap::CopyConverted(TIEBitmap& Source) {
  if (&Source == this || FLocation == ieTBitmap) return;
  if (Source.GetWidth() != FWidth || Source.GetHeight() != FHeight) return;
  TIEBitmapPixelFormat From = Source.GetPixelFormat();
  if (From == FPixelFormat) {
    // A conversion to the same format keeps the pixels rather than leaving
    // the new storage undefined.
    CopyRowsFrom(Source);
    for (std::int32_t I = 0; I < FPaletteLength; ++I) SetPaletteColor(I, Source.GetPaletteColor(I));
  } else if (From != ieNoFormat && !IsVoid()) {
    if (GoesThrough24(From, FPixelFormat, DitherMethod)) {
      Source.ConvertPixelsTo(ie24RGB);
      From = Source.GetPixelFormat();
    }
    // A source that could not become ie24RGB (a framework bitmap that keeps
    // its format, or no memory) is not read with another format's layout.
    if (From != ieNoFormat && Source.GetWidth() == FWidth && Source.GetHeight() == FHeight &&
        !GoesThrough24(From, FPixelFormat, DitherMethod)) {
      ConvertBetweenFormats(Source, *this, From);
    }
  }
  // An alpha channel never gets one of its own.
  if (!FServesAsAlpha) FAlphaBitmap = std::move(Source.FAlphaBitmap);
}

void TIEBitmap::ConvertPixelsTo(TIEBitmapPixelFormat PixelFormat) {
  if (PixelFormat >= IEPixelFormatCount) return;
  if (FLocation == ieTBitmap) {
    ConvertHostPixelsTo(PixelFormat);
    return;
  }
  TIEBitmap Temporary;
  MoveTo(Temporary);
  if (!AllocatePixels(Temporary.FWidth, Temporary.FHeight, PixelFormat)) return;
  if (Temporary.FPixelFormat != ieNoFormat) CopyConverted(Temporary);
}

void TIEBitmap::ChangePixelFormat(TIEBitmapPixelFormat PixelFormat) {
  if (PixelFormat != GetPixelFormat()) ConvertPixelsTo(PixelFormat);
}

void TIEBitmap::ImportDibPixels(TIEDibbitmap* Dib) {
  if (Dib == nullptr) return;
  TIEBaseBitmap& From = *Dib;
  TIEBitmapPixelFormat Format;
  switch (From.GetBitCount()) {
    case 1: Format = ie1g; break;
    case 8: Format = ie8g; break;
    case 24: Format = ie24RGB; break;
    default: return;
  }
  const std::int32_t Width = From.GetWidth(), Height = From.GetHeight();
  if (FLocation == ieTBitmap) {
    if (!AdoptHostFormat(Width, Height, Format, FRowAlignment)) return;
  } else if (!AllocatePixels(Width, Height, Format)) {
    return;
  }
  const std::int32_t Bytes = MinOf(FRowLength, From.GetRowLength());
  TIERowAccessScope Access(*this, ieraWrite);
  for (std::int32_t Row = 0; Row < FHeight; ++Row) {
    std::uint8_t* To = GetRow(Row);
    const std::uint8_t* Source = From.GetRow(Row);
    if (To != nullptr && Source != nullptr) std::memcpy(To, Source, static_cast<std::size_t>(Bytes));
  }
}

void TIEBitmap::CopyPlaneFromMask(TIEMask* Mask) {
  if (Mask == nullptr) {
    FillAll(255);
    return;
  }
  TIEBitmapPixelFormat Format;
  switch (Mask->BitsPerPixel()) {
    case 1: Format = ie1g; break;
    case 8: Format = ie8g; break;
    default: return;
  }
  if (!AllocatePixels(Mask->Width(), Mask->Height(), Format)) return;
  const std::int32_t Bytes = MinOf(FRowLength, Mask->RowLength());
  TIERowAccessScope Access(*this, ieraWrite);
  for (std::int32_t Row = 0; Row < FHeight; ++Row) {
    std::uint8_t* To = GetRow(Row);
    const std::uint8_t* From = Mask->RowPointer(Row);
    if (To != nullptr && From != nullptr) std::memcpy(To, From, static_cast<std::size_t>(Bytes));
  }
  Solid = Mask->Solid();
}

void TIEBitmap::CopyPlaneToMask(TIEMask& Mask) {
  const TIEBitmapPixelFormat Format = GetPixelFormat();
  if (Format != ie1g && Format != ie8g && Format != ie24RGB) return;
  if (!Mask.AllocatePlane(FWidth, FHeight, Format == ie1g ? 1 : 8)) return;
  const std::int32_t Bytes = MinOf(FRowLength, Mask.RowLength());
  TIERowAccessScope Access(*this, ieraRead);
  for (std::int32_t Row = 0; Row < FHeight; ++Row) {
    const std::uint8_t* From = GetRow(Row);
    if (From == nullptr) continue;
    if (Format == ie24RGB) {
      // Masks count 255 as fully selected, so the grey level is stored whole.
      IEGrey8RowReader(ie24RGB)(From, FWidth, nullptr, Mask.RowPointer(Row));
    } else {
      std::memcpy(Mask.RowPointer(Row), From, static_cast<std::size_t>(Bytes));
    }
  }
  if (Format != ie24RGB) Mask.SetSolid(Solid);
}
