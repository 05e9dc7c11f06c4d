#include "iequantizer.h"

#include <algorithm>
#include <array>
#include <new>

#include "exceptions.h"
#include "iepixelhelpers.h"
#include "neurquant.h"
#include "stdquant.h"

std::int32_t QuantizerMethod = -1;
std::int32_t NeuQuantQuality = -1;

// The distinct colours of an image in first-seen order, with a hash table of
// their positions so that each pixel costs one probe or two.
class TIEExactColors {
 public:
  explicit TIEExactColors(std::int32_t Capacity) : FCapacity(Capacity) {
    // At least twice as many slots as colours keeps the probe runs short.
    while ((std::size_t{1} << FSlotBits) < 2 * static_cast<std::size_t>(Capacity)) ++FSlotBits;
    FSlots.assign(std::size_t{1} << FSlotBits, -1);
    FColors.reserve(static_cast<std::size_t>(Capacity));
  }

  // False when the colour is new and the list already holds Capacity colours.
  bool Add(TIEColorBGR Color) {
    const std::size_t Slot = SlotOf(Color);
    if (FSlots[Slot] >= 0) return true;
    if (static_cast<std::int32_t>(FColors.size()) == FCapacity) return false;
    FSlots[Slot] = static_cast<std::int32_t>(FColors.size());
    FColors.push_back(Color);
    return true;
  }

  // The colour's position, or -1.
  std::int32_t IndexOf(TIEColorBGR Color) const { return FSlots[SlotOf(Color)]; }
  const std::vector<TIEColorBGR>& Colors() const { return FColors; }

 private:
  // The slot that holds the colour, or the empty slot where it would go.
  std::size_t SlotOf(TIEColorBGR Color) const {
    const std::uint32_t Key = Color.b | std::uint32_t{Color.g} << 8 | std::uint32_t{Color.r} << 16;
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t Slot = (Key * 2654435761u) >> (32 - FSlotBits);  // multiplicative hashing: the top bits
    while (FSlots[Slot] >= 0 && FColors[static_cast<std::size_t>(FSlots[Slot])] != Color) Slot = (Slot + 1) & Mask;
    return Slot;
  }

  std::int32_t FCapacity;
  std::int32_t FSlotBits = 1;
  std::vector<TIEColorBGR> FColors;
  std::vector<std::int32_t> FSlots;
};

namespace {

// The image's colours, scanned from the top row down and left to right; none
// as soon as there are more than NumColors.
std::unique_ptr<TIEExactColors> CollectExactColors(TIEBitmap& Bitmap, std::int32_t NumColors) {
  auto Colors = std::make_unique<TIEExactColors>(NumColors);
  const std::int32_t Width = Bitmap.GetWidth();
  TIERowAccessScope Access(Bitmap, ieraRead);
  for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) {
    const std::uint8_t* Pixel = QuantizerSourceRow(Bitmap, Row);
    for (std::int32_t X = 0; X < Width; ++X, Pixel += 3) {
      if (!Colors->Add({Pixel[0], Pixel[1], Pixel[2]})) return nullptr;
    }
  }
  return Colors;
}

}  // namespace

TIEQuantizer::TIEQuantizer(TIEBitmap& Bitmap, std::span<TIEColorBGR> Palette, std::int32_t NumColors)
    : FNumColors(NumColors) {
  CheckQuantizerArguments(Palette, NumColors);
  try {
    FGrey = Bitmap.HasEqualChannels();
    const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
    if (!FGrey && Format == ie24RGB) {
      FExactColors = CollectExactColors(Bitmap, NumColors);
      if (FExactColors != nullptr) {
        std::copy(FExactColors->Colors().begin(), FExactColors->Colors().end(), Palette.begin());
      } else {
        RunQuantizer(Bitmap, Palette);
      }
    } else if (Format == ie8p) {
      TakeSourcePalette(Bitmap, Palette);
    } else if (FGrey) {
      WriteGreyRamp(Palette);
    }
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  }
}

TIEQuantizer::~TIEQuantizer() = default;

void TIEQuantizer::RunQuantizer(TIEBitmap& Bitmap, std::span<TIEColorBGR> Palette) {
  const std::int32_t Choice = QuantizerMethod;
  if (Choice == 1 || (Choice == -1 && FNumColors < 128)) {
    FMethod = 1;
    FBoxSplit = BoxSplitCreate(Bitmap, Palette, FNumColors);
  } else {
    FMethod = 0;
    FNeuQuant = NeuQuantCreate(Bitmap, Palette, NeuQuantQuality, FNumColors);
  }
}

// An ie8p source keeps its palette, grey or not, and ColorIndex searches it:
// answering a grey palette by the grey ramp's rule would point at entries that
// hold other greys.
void TIEQuantizer::TakeSourcePalette(TIEBitmap& Bitmap, std::span<TIEColorBGR> Palette) {
  FUsesSourcePalette = true;
  FSourcePalette.resize(static_cast<std::size_t>(Bitmap.GetPaletteCount()));
  for (std::int32_t I = 0; I < Bitmap.GetPaletteCount(); ++I) {
    FSourcePalette[static_cast<std::size_t>(I)] = Bitmap.GetPaletteColor(I);
  }
  const std::size_t Copied = std::min(FSourcePalette.size(), static_cast<std::size_t>(FNumColors));
  std::copy_n(FSourcePalette.begin(), Copied, Palette.begin());
}

void TIEQuantizer::WriteGreyRamp(std::span<TIEColorBGR> Palette) const {
  for (std::int32_t I = 0; I < FNumColors; ++I) {
    const auto Level = static_cast<std::uint8_t>(256.0L / FNumColors * I);
    Palette[static_cast<std::size_t>(I)] = {Level, Level, Level};
  }
}

std::int32_t TIEQuantizer::ColorIndex(TIEColorBGR Color) const {
  if (FExactColors != nullptr) return FExactColors->IndexOf(Color);
  if (FUsesSourcePalette) {
    return static_cast<std::int32_t>(std::find(FSourcePalette.begin(), FSourcePalette.end(), Color) -
                                     FSourcePalette.begin());
  }
  if (FGrey) return Color.r * FNumColors / 256;
  if (FBoxSplit != nullptr) return BoxSplitIndex(*FBoxSplit, Color);
  if (FNeuQuant != nullptr) return NeuQuantIndex(*FNeuQuant, Color);
  return 0;
}

void QuantizeToPalette(TIEBitmap& Source, TIEBitmap& Dest) {
  std::array<TIEColorBGR, 256> Palette{};
  try {
    // The palette has room for 256 entries whatever UsedColors says.
    const TIEQuantizer Quantizer(Source, Palette, ClampInt(Dest.UsedColors, 1, 256));
    for (std::int32_t I = 0; I < 256; ++I) Dest.SetPaletteColor(I, Palette[static_cast<std::size_t>(I)]);
    const std::int32_t Width = std::min(Dest.GetWidth(), Source.GetWidth());
    const std::int32_t Height = std::min(Dest.GetHeight(), Source.GetHeight());
    TIERowAccessScope SourceAccess(Source, ieraRead);
    TIERowAccessScope DestAccess(Dest, ieraWrite);
    for (std::int32_t Row = 0; Row < Height; ++Row) {
      const auto* Colors = reinterpret_cast<const TIEColorBGR*>(Source.GetRow(Row));
      std::uint8_t* Out = Dest.GetRow(Row);
      if (Colors == nullptr || Out == nullptr) continue;
      for (std::int32_t X = 0; X < Width; ++X) {
        const std::int32_t Index = Quantizer.ColorIndex(Colors[X]);
        Out[X] = static_cast<std::uint8_t>(Index >= 0 && Index < 256 ? Index : 0);
      }
    }
  } catch (const Exception&) {
    // No memory for the quantizer: the pixels stay as allocated, as for a pair without a rule.
  }
}
