// Horizontal differencing (TIFF predictor 2): each sample was stored as its
// difference to the same sample of the pixel on its left.
#include "iebytereader.h"
#include "ietifftags.h"
#include "tiffdecode.h"

namespace {

bool HasDifferencedRows(const TTIFFVars& Vars) {
  return Vars.Predictor == 2 && (Vars.Compression == TiffCompressionLzw || Vars.Compression == TiffCompressionDeflate ||
                                 Vars.Compression == TiffCompressionAdobeDeflate);
}

void Write16(std::uint8_t* P, std::uint16_t Value, bool LittleEndian) {
  const auto Low = static_cast<std::uint8_t>(Value), High = static_cast<std::uint8_t>(Value >> 8);
  P[0] = LittleEndian ? Low : High;
  P[1] = LittleEndian ? High : Low;
}

}  // namespace

void UndoTiffPredictor(const TTIFFVars& Vars, std::uint8_t* Row, std::int32_t Width, std::int32_t SamplesPerPixel) {
  if (!HasDifferencedRows(Vars) || Width < 2 || SamplesPerPixel < 1) return;
  const std::size_t Count = static_cast<std::size_t>(Width) * static_cast<std::size_t>(SamplesPerPixel);
  const auto Stride = static_cast<std::size_t>(SamplesPerPixel);
  if (Vars.BitsPerSample == 8) {
    for (std::size_t Index = Stride; Index < Count; ++Index) {
      Row[Index] = static_cast<std::uint8_t>(Row[Index] + Row[Index - Stride]);
    }
  } else if (Vars.BitsPerSample == 16) {
    // 16-bit samples stay in the file's byte order, as the conversion expects them.
    for (std::size_t Index = Stride; Index < Count; ++Index) {
      std::uint8_t* Sample = Row + 2 * Index;
      const std::uint16_t Left = Get16(Sample - 2 * Stride, Vars.LittleEndian);
      const std::uint16_t Difference = Get16(Sample, Vars.LittleEndian);
      Write16(Sample, static_cast<std::uint16_t>(Left + Difference), Vars.LittleEndian);
    }
  }
}
