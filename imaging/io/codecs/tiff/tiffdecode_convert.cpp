// Conversion of unpacked TIFF samples into bitmap pixels and alpha values, by
// photometric interpretation, samples per pixel and bits per sample.
#include <algorithm>
#include <cstring>

#include "iebytereader.h"
#include "iemask.h"
#include "ietifftags.h"
#include "ioparams.h"
#include "tiffdecode.h"
#include "tiffifd.h"

namespace {

constexpr std::uint16_t TiffTagSoftware = 305;
// 16-bit grey files of this scanner program hold 12-bit values.
constexpr char TwelveBitGraySoftware[] = "Look@Molli v1.1";
// sizeof counts the closing zero byte, so one is taken off. The comparison then covers only the
// visible characters, and a tag with more text after them still matches.
constexpr std::size_t TwelveBitGraySoftwareLength = sizeof(TwelveBitGraySoftware) - 1;

// Of the extra sample kinds only these two count as alpha: 1 for colours already multiplied by it,
// 2 for colours stored plain. Samples of other kinds are passed over.
constexpr std::int32_t ExtraSampleAssociatedAlpha = 1;
constexpr std::int32_t ExtraSampleUnassociatedAlpha = 2;

bool IsGray(std::int32_t Photometric) {
  return Photometric == TiffPhotometricMinIsWhite || Photometric == TiffPhotometricMinIsBlack;
}

// The byte offset of pixel X within a row: X = 20 gives 60 in ie24RGB. In ie1g the remainder of X
// / 8 is dropped, so bilevel segments must start at a multiple of 8; X = 16 gives byte 2.
std::size_t PixelOffset(TIEBitmapPixelFormat Format, std::int32_t X) {
  const auto Pixel = static_cast<std::size_t>(X);
  return Format == ie1g ? Pixel / 8 : Pixel * static_cast<std::size_t>(IEBitmapBitCount[Format] / 8);
}

// ie24RGB pixels lie in memory as blue, green, red, while the arguments come in the order red,
// green, blue.
void PutBGR(std::uint8_t* Pixel, std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue) {
  Pixel[0] = Blue;
  Pixel[1] = Green;
  Pixel[2] = Red;
}

}  // namespace

// Must return true before Convert is called. Only a pointer to Vars is kept, so Vars must outlive
// the converter, and changes to its mask or alpha settings take effect from the next row on.
// ChooseKind has to run before TargetAllowed, which judges the bitmap format by the kind just
// chosen.
bool TTiffSampleConverter::Prepare(const TTiffIfdContext& Context, const TTIFFVars& Vars,
                                   TIEBitmapPixelFormat PixelFormat) {
  FVars = &Vars;
  FTarget = PixelFormat;
  if (Vars.SamplesPerPixel < 1 || Vars.SamplesPerPixel > TiffMaxDecodedSamples) return false;
  return ChooseKind(Context) && TargetAllowed();
}

// The first matching branch wins, and each one fixes the sample layout that its conversion relies
// on without checking again. An 8-bit RGB page of five or more samples with no extra samples
// declared matches none and is refused.
bool TTiffSampleConverter::ChooseKind(const TTiffIfdContext& Context) {
  const std::int32_t P = FVars->Photometric, S = FVars->SamplesPerPixel, B = FVars->BitsPerSample;
  if (P == TiffPhotometricRGB && S >= 5 && FVars->ExtraSamplesCount > 0 && B == 8) {
    // Cleared first, so that preparing the converter again does not carry over the previous
    // answer.
    FExtraAlpha = false;
    // Extra kind Index describes sample 3 + Index, as the colours take samples 0 to 2. With five
    // samples and the kinds 0 and 2, sample 3 is passed over and sample 4 makes FExtraAlpha true.
    for (std::int32_t Index = 0; Index < ExtraSampleCount() && 3 + Index < S; ++Index) {
      const std::int32_t Kind = FVars->ExtraSamples[static_cast<std::size_t>(Index)];
      if (Kind == ExtraSampleAssociatedAlpha || Kind == ExtraSampleUnassociatedAlpha) FExtraAlpha = true;
    }
    FKind = TKind::RGBWithExtraSamples;
  } else if (P == TiffPhotometricRGB && (S == 3 || S == 4) && B == 16) {
    FKind = TKind::RGB48;
  } else if (P == TiffPhotometricRGB && S == 1 && B == 16) {
    FKind = TKind::RGB555;
  } else if (P == TiffPhotometricPalette && B <= 8) {
    // Only two samples of 8 bits are read as index and alpha. With other sample counts the first
    // sample is the index and the rest are skipped.
    FKind = S == 2 && B == 8 ? TKind::PaletteWithAlpha : TKind::Palette;
  } else if (IsGray(P) && S == 1 && (B == 8 || B == 4 || B == 2 || B == 7)) {
    // Depths of 2, 4 and 7 bits arrive from the row decompressor already scaled to 8, so one
    // conversion serves all four.
    FKind = TKind::Gray;
  } else if (IsGray(P) && S == 2 && B == 8) {
    FKind = TKind::GrayWithAlpha;
  } else if (IsGray(P) && S == 1 && B == 16) {
    FKind = TKind::Gray16;
    const std::string Software = GetTiffTagString(Context, TiffTagSoftware);
    // A 12-bit white of 4095 gives 255 when shifted by 4, but only 15, almost black, when shifted
    // by 8. A missing or shorter software string compares unequal and keeps 8.
    FGray16Shift = Software.compare(0, TwelveBitGraySoftwareLength, TwelveBitGraySoftware) == 0 ? 4 : 8;
  } else if (IsGray(P) && S == 1 && B == 1) {
    FKind = TKind::Bilevel;
  } else if (P == TiffPhotometricSeparated && S >= 4 && B == 8) {
    // Inks beyond the fourth are stepped over by the stride at 8 bits; 16-bit pages must have
    // exactly four.
    FKind = TKind::CMYK;
  } else if (P == TiffPhotometricSeparated && S == 4 && B == 16) {
    FKind = TKind::CMYK16;
  } else if (P == TiffPhotometricCIELab && S == 3 && B == 8) {
    FKind = TKind::CIELab;
  } else if (IsTiffYCbCr422(*FVars)) {
    FKind = TKind::YCbCr422;
  } else if (P == TiffPhotometricRGB && (S == 3 || S == 4) && B == 8) {
    FKind = TKind::RGB;
  } else {
    return false;
  }
  return true;
}

// The conversions take a target other than the kind's native format to be ie24RGB and write three
// bytes per pixel. A format let through here without its own branch there would be written with
// the wrong pixel size, perhaps past the row's end.
bool TTiffSampleConverter::TargetAllowed() const {
  switch (FKind) {
    case TKind::RGB48: return FTarget == ie24RGB || FTarget == ieRGB48;
    case TKind::Palette: return FTarget == ie24RGB || FTarget == ie8p;
    case TKind::Gray: return FTarget == ie24RGB || FTarget == ie8g;
    case TKind::Gray16: return FTarget == ie24RGB || FTarget == ieGray16;
    case TKind::Bilevel: return FTarget == ie1g;
    case TKind::CMYK:
    case TKind::CMYK16: return FTarget == ie24RGB || FTarget == ieCMYK;
    default: return FTarget == ie24RGB;
  }
}

// Bilevel rows pack eight pixels into a byte and YCbCr422 rows share colour between two pixels, so
// neither can be gathered from planes one sample per pixel.
bool TTiffSampleConverter::SupportsPlanar() const { return FKind != TKind::Bilevel && FKind != TKind::YCbCr422; }

void TTiffSampleConverter::Convert(std::uint8_t* Samples, std::int32_t Width, TIEBitmap& Bitmap, std::int32_t X,
                                   std::int32_t Y) {
  // A start outside the bitmap writes nothing, and a row reaching past the right edge is cut: 32
  // pixels from X = 90 in a bitmap 100 wide become 10. The conversions below do no bounds checks
  // of their own on the bitmap row.
  if (Y < 0 || Y >= Bitmap.GetHeight() || X < 0 || X >= Bitmap.GetWidth() || Width <= 0) return;
  Width = std::min(Width, Bitmap.GetWidth() - X);
  ConvertRow(Samples, Width, Bitmap.GetRow(Y) + PixelOffset(FTarget, X), X, Y);
}

void TTiffSampleConverter::ConvertRow(std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels, std::int32_t X,
                                      std::int32_t Y) {
  switch (FKind) {
    case TKind::RGBWithExtraSamples: ConvertRGBWithExtraSamples(Samples, Width, Pixels, X, Y); break;
    case TKind::RGB48: ConvertRGB48(Samples, Width, Pixels); break;
    case TKind::RGB555:
      for (std::int32_t Index = 0; Index < Width; ++Index) {
        // Red is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4; the top bit is ignored.
        // Multiplying by 8 takes the largest value, 31, to 248, so 0x7FFF becomes 248 in all three
        // channels.
        const std::uint16_t Value = Get16(Samples + 2 * Index, FVars->LittleEndian);
        PutBGR(Pixels + 3 * Index, static_cast<std::uint8_t>(((Value >> 10) & 31) * 8),
               static_cast<std::uint8_t>(((Value >> 5) & 31) * 8), static_cast<std::uint8_t>((Value & 31) * 8));
      }
      break;
    case TKind::PaletteWithAlpha:
    case TKind::Palette: ConvertPalette(Samples, Width, Pixels, X, Y); break;
    case TKind::Gray:
    case TKind::GrayWithAlpha: ConvertGray(Samples, Width, Pixels, X, Y); break;
    case TKind::Gray16: ConvertGray16(Samples, Width, Pixels); break;
    case TKind::Bilevel: ConvertBilevel(Samples, Width, Pixels); break;
    case TKind::CMYK:
    case TKind::CMYK16: ConvertCMYK(Samples, Width, Pixels); break;
    // Three 8-bit samples per pixel already lie as the colour conversion takes them, so the row
    // goes in without a copy.
    case TKind::CIELab: ConvertColors(Samples, ierfCIELab, Pixels, Width); break;
    case TKind::YCbCr422: ConvertYCbCr422(Samples, Width, Pixels); break;
    case TKind::RGB: ConvertRGB(Samples, Width, Pixels, X, Y); break;
  }
}

// Capped at the array's size, so that an index below the result stays inside ExtraSamples even
// when the declared count is larger.
std::int32_t TTiffSampleConverter::ExtraSampleCount() const {
  return std::min(FVars->ExtraSamplesCount, static_cast<std::int32_t>(FVars->ExtraSamples.size()));
}

// Asking has an effect: the mask is marked as not solid. Callers therefore ask only for layouts
// that carry alpha, and treat nullptr as the order to write colours alone.
TIEMask* TTiffSampleConverter::AlphaTarget() {
  if (FVars->IgnoreAlpha || FVars->AlphaMask == nullptr) return nullptr;
  FVars->AlphaMask->SetSolid(false);
  return FVars->AlphaMask;
}

// The output is always B, G, R, so this serves ie24RGB targets only. Without a parameters object
// the conversion gets no profiles.
void TTiffSampleConverter::ConvertColors(void* Source, TIERowColorFormat Format, std::uint8_t* Pixels,
                                         std::int32_t Width) {
  TIEICCProfiles* Profiles = FVars->Params != nullptr ? &FVars->Params->IccProfiles() : nullptr;
  IEConvertColorRowHook(Source, Format, Pixels, ierfBGR, Width, Profiles);
}

void TTiffSampleConverter::ConvertFirstThreeRGB(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels) {
  const auto Stride = static_cast<std::size_t>(FVars->SamplesPerPixel);
  // FWork keeps its memory from row to row, so it is allocated again only for a wider row. Its
  // contents last until the next conversion that uses it.
  FWork.resize(3 * static_cast<std::size_t>(Width));
  for (std::size_t Index = 0; Index < static_cast<std::size_t>(Width); ++Index) {
    // Closes the gaps that extra samples leave: with five samples per pixel, bytes 5 to 7 move to
    // 3 to 5.
    std::memcpy(&FWork[3 * Index], Samples + Index * Stride, 3);
  }
  ConvertColors(FWork.data(), ierfRGB, Pixels, Width);
}

void TTiffSampleConverter::ConvertRGBWithExtraSamples(const std::uint8_t* Samples, std::int32_t Width,
                                                      std::uint8_t* Pixels, std::int32_t X, std::int32_t Y) {
  TIEMask* Mask = FExtraAlpha ? AlphaTarget() : nullptr;
  if (Mask == nullptr) {
    ConvertFirstThreeRGB(Samples, Width, Pixels);
    return;
  }
  const std::int32_t S = FVars->SamplesPerPixel;
  for (std::int32_t Index = 0; Index < Width; ++Index) {
    const std::uint8_t* Pixel = Samples + static_cast<std::ptrdiff_t>(Index) * S;
    std::uint8_t* Out = Pixels + 3 * Index;
    PutBGR(Out, Pixel[0], Pixel[1], Pixel[2]);
    // When several extra samples are alpha, each writes the same mask value and the last one
    // stays.
    for (std::int32_t Extra = 0; Extra < ExtraSampleCount() && 3 + Extra < S; ++Extra) {
      const std::int32_t Kind = FVars->ExtraSamples[static_cast<std::size_t>(Extra)];
      const std::uint8_t Alpha = Pixel[3 + Extra];
      if (Kind == ExtraSampleAssociatedAlpha) {
        Mask->WriteValue(X + Index, Y, Alpha);
        // Colours stored multiplied by alpha are divided back; data that
        // exceeds its alpha saturates rather than wrapping around.
        const long double Divisor = std::max(1.0L / 255, Alpha / 255.0L);
        // A colour of 64 under alpha 128 becomes 127, the fraction being cut off, and 200 under
        // alpha 100 would be 510 and is held at 255. The divisor never falls below 1/255, so alpha
        // 0 causes no division by zero and a colour of 0 stays 0.
        for (std::int32_t Channel = 0; Channel < 3; ++Channel) {
          const auto Value = static_cast<std::int64_t>(Out[Channel] / Divisor);
          Out[Channel] = static_cast<std::uint8_t>(std::min<std::int64_t>(Value, 255));
        }
      } else if (Kind == ExtraSampleUnassociatedAlpha) {
        Mask->WriteValue(X + Index, Y, Alpha);
      }
    }
  }
}

void TTiffSampleConverter::ConvertRGB48(std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels) {
  const std::size_t Stride = 2 * static_cast<std::size_t>(FVars->SamplesPerPixel);
  const bool LittleEndian = FVars->LittleEndian;
  // Samples are brought from the file's byte order to the machine's and stored at full depth; the
  // stride passes over a fourth sample.
  if (FTarget == ieRGB48) {
    for (std::size_t Index = 0; Index < static_cast<std::size_t>(Width); ++Index) {
      const std::uint8_t* Pixel = Samples + Index * Stride;
      const TIEColorRGB48 Color{Get16(Pixel, LittleEndian), Get16(Pixel + 2, LittleEndian),
                                Get16(Pixel + 4, LittleEndian)};
      std::memcpy(Pixels + Index * sizeof(TIEColorRGB48), &Color, sizeof(TIEColorRGB48));
    }
    return;
  }
  // The bytes are not swapped here; the format tells the colour conversion which order they are
  // in.
  const TIERowColorFormat Format = LittleEndian ? ierfRGB48 : ierfRGB48BigEndian;
  if (FVars->SamplesPerPixel == 3) {
    ConvertColors(Samples, Format, Pixels, Width);
    return;
  }
  FWork.resize(6 * static_cast<std::size_t>(Width));
  for (std::size_t Index = 0; Index < static_cast<std::size_t>(Width); ++Index) {
    std::memcpy(&FWork[6 * Index], Samples + Index * Stride, 6);
  }
  ConvertColors(FWork.data(), Format, Pixels, Width);
}

void TTiffSampleConverter::ConvertPalette(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels,
                                          std::int32_t X, std::int32_t Y) {
  const auto Stride = static_cast<std::size_t>(FVars->SamplesPerPixel);
  // Indices are copied without a look into the colour map. Pages with palette alpha do not come
  // this way, since TargetAllowed gives them only ie24RGB.
  if (FTarget == ie8p) {
    for (std::size_t Index = 0; Index < static_cast<std::size_t>(Width); ++Index)
      Pixels[Index] = Samples[Index * Stride];
    return;
  }
  TIEMask* Mask = FKind == TKind::PaletteWithAlpha ? AlphaTarget() : nullptr;
  const std::vector<TIEColorBGR>& Palette = FVars->Palette;
  for (std::size_t Index = 0; Index < static_cast<std::size_t>(Width); ++Index) {
    const std::uint8_t Entry = Samples[Index * Stride];
    // An index beyond the colour map (or a page without one) reads as black.
    const TIEColorBGR Color = Entry < Palette.size() ? Palette[Entry] : TIEColorBGR{0, 0, 0};
    PutBGR(Pixels + 3 * Index, Color.r, Color.g, Color.b);
    if (Mask != nullptr) {
      // The second sample is inverted on its way to the mask: 0 is written as 255, and 255 as 0.
      Mask->WriteValue(X + static_cast<std::int32_t>(Index), Y,
                       static_cast<std::uint8_t>(255 - Samples[Index * Stride + 1]));
    }
  }
}

void TTiffSampleConverter::ConvertGray(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels,
                                       std::int32_t X, std::int32_t Y) {
  const bool WhiteIsZero = FVars->Photometric == TiffPhotometricMinIsWhite;
  const auto Stride = static_cast<std::size_t>(FVars->SamplesPerPixel);
  TIEMask* Mask = FKind == TKind::GrayWithAlpha ? AlphaTarget() : nullptr;
  for (std::size_t Index = 0; Index < static_cast<std::size_t>(Width); ++Index) {
    const std::uint8_t Sample = Samples[Index * Stride];
    // White-is-zero samples are turned round, 200 becoming 55. The alpha sample is written below
    // as it is.
    const auto Gray = static_cast<std::uint8_t>(WhiteIsZero ? 255 - Sample : Sample);
    if (FTarget == ie8g) {
      Pixels[Index] = Gray;
    } else {
      PutBGR(Pixels + 3 * Index, Gray, Gray, Gray);
    }
    if (Mask != nullptr) Mask->WriteValue(X + static_cast<std::int32_t>(Index), Y, Samples[Index * Stride + 1]);
  }
}

void TTiffSampleConverter::ConvertGray16(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels) {
  const bool WhiteIsZero = FVars->Photometric == TiffPhotometricMinIsWhite;
  for (std::int32_t Index = 0; Index < Width; ++Index) {
    const std::uint16_t Sample = Get16(Samples + 2 * Index, FVars->LittleEndian);
    // Inverted over the full 16 bits, before any shift, so that the ieGray16 target gets the
    // complete value too.
    const auto Value = static_cast<std::uint16_t>(WhiteIsZero ? 65535 - Sample : Sample);
    if (FTarget == ieGray16) {
      std::memcpy(Pixels + 2 * Index, &Value, 2);
    } else {
      // The cast keeps the low eight bits, which makes the 12-bit case work on white-is-zero pages
      // as well: 100 is inverted to 65435, shifted by 4 to 4089, and its low byte is 249.
      const auto Gray = static_cast<std::uint8_t>(Value >> FGray16Shift);
      PutBGR(Pixels + 3 * Index, Gray, Gray, Gray);
    }
  }
}

void TTiffSampleConverter::ConvertBilevel(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels) {
  // ie1g holds white as 1: white-is-zero rows are inverted, except fax rows,
  // which the fax decoders deliver with their white runs as 1. On a
  // black-is-zero page those runs are black, whichever fax coding holds them.
  const std::int32_t P = FVars->Photometric, Compression = FVars->Compression;
  const bool Fax = IsTiffFaxCompression(Compression);
  const bool Invert = (P == TiffPhotometricMinIsWhite && !Fax) || (P == TiffPhotometricMinIsBlack && Fax);
  // Rounded up to whole bytes, so 10 pixels copy 2 bytes and the last byte's six unused bits are
  // overwritten too.
  const std::size_t Bytes = (static_cast<std::size_t>(Width) + 7) / 8;
  for (std::size_t Index = 0; Index < Bytes; ++Index) {
    Pixels[Index] = Invert ? static_cast<std::uint8_t>(~Samples[Index]) : Samples[Index];
  }
}

void TTiffSampleConverter::ConvertCMYK(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels) {
  // The file counts ink up from 0; CMYK pixels hold 255 for no ink.
  const bool Wide = FKind == TKind::CMYK16;
  const std::size_t SampleBytes = Wide ? 2 : 1;
  const std::size_t Stride = SampleBytes * static_cast<std::size_t>(FVars->SamplesPerPixel);
  // The high byte of a 16-bit sample comes first in big-endian files.
  const std::size_t HighByte = Wide && FVars->LittleEndian ? 1 : 0;
  // A CMYK bitmap is written directly. For ie24RGB the inks go to the work buffer first, because
  // they still need the colour conversion.
  std::uint8_t* Out = FTarget == ieCMYK ? Pixels : nullptr;
  if (Out == nullptr) {
    FWork.resize(4 * static_cast<std::size_t>(Width));
    Out = FWork.data();
  }
  for (std::size_t Index = 0; Index < static_cast<std::size_t>(Width); ++Index) {
    for (std::size_t Ink = 0; Ink < 4; ++Ink) {
      // Only the high byte of a 16-bit ink is used: 0x1234 lies as 34 12 in a little-endian file,
      // so the byte at offset 1, 18, is taken and stored as 237.
      Out[4 * Index + Ink] = static_cast<std::uint8_t>(255 - Samples[Index * Stride + Ink * SampleBytes + HighByte]);
    }
  }
  if (FTarget != ieCMYK) ConvertColors(Out, ierfCMYKInverted, Pixels, Width);
}

void TTiffSampleConverter::ConvertYCbCr422(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels) {
  // An odd width still needs its last whole unit: 5 pixels take 3 units, so 12 bytes are read from
  // Samples. The sixth pixel is only unpacked into the work buffer, as the conversion is given
  // Width.
  const std::size_t Units = (static_cast<std::size_t>(Width) + 1) / 2;
  FWork.resize(6 * Units);
  for (std::size_t Unit = 0; Unit < Units; ++Unit) {
    const std::uint8_t* In = Samples + 4 * Unit;
    std::uint8_t* Out = &FWork[6 * Unit];
    // Both pixels of a unit get the same Cb and Cr, with no smoothing between units: 10, 20, 30,
    // 40 becomes 10, 30, 40 and 20, 30, 40.
    Out[0] = In[0];
    Out[1] = In[2];
    Out[2] = In[3];
    Out[3] = In[1];
    Out[4] = In[2];
    Out[5] = In[3];
  }
  ConvertColors(FWork.data(), ierfYCbCr, Pixels, Width);
}

void TTiffSampleConverter::ConvertRGB(std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels, std::int32_t X,
                                      std::int32_t Y) {
  // A fourth sample is taken as alpha whatever kind the page declares for it, and the colours are
  // not divided by it. When no mask is wanted, the last branch below drops that sample.
  TIEMask* Mask = FVars->SamplesPerPixel == 4 ? AlphaTarget() : nullptr;
  if (Mask != nullptr) {
    for (std::int32_t Index = 0; Index < Width; ++Index) {
      const std::uint8_t* Pixel = Samples + 4 * Index;
      PutBGR(Pixels + 3 * Index, Pixel[0], Pixel[1], Pixel[2]);
      Mask->WriteValue(X + Index, Y, Pixel[3]);
    }
  } else if (FVars->SamplesPerPixel == 3) {
    ConvertColors(Samples, ierfRGB, Pixels, Width);
  } else {
    ConvertFirstThreeRGB(Samples, Width, Pixels);
  }
}
