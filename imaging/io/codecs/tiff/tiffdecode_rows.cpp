// Row decompression of TIFF strips, tiles and planes: uncompressed, CCITT
// fax, PackBits and deflate rows, with bit-order reversal and the unpacking of samples
// narrower than a byte.
#include <algorithm>
#include <cstring>

#include "ielimits.h"
#include "iestreams.h"
#include "iezlib.h"
#include "tifccitt.h"
#include "tiffdecode.h"

namespace {

// Turns the bytes of one strip, tile or sample plane into rows of samples, one for each NextRow
// call. A caller has ComputeTiffRowGeometry work out the row lengths, then builds a
// TTiffRowDecompressor with that geometry and the same unpacking flag. NextRow picks a reader by
// compression, the reader fills FPacked, and Unpack widens narrow samples into FUnpacked where
// wanted. The position is kept between calls in FConsumed, FBitPosition, the LZW state or the
// inflater, so rows come out in order from the first. FDamaged tells rejected LZW or deflate data
// from data that merely ended.
constexpr std::uint8_t ReverseBitOrder(std::uint8_t Value) {
  std::uint8_t Reversed = 0;
  for (int Bit = 0; Bit < 8; ++Bit) {
    Reversed = static_cast<std::uint8_t>((Reversed << 1) | ((Value >> Bit) & 1));
  }
  return Reversed;
}

// The geometry and the decompressor both decide by this, so they must get the same flag: Unpack
// writes as many samples as UnpackedLength says.
bool UnpacksSamples(std::int32_t BitsPerSample, bool UnpackSingleBits) {
  return BitsPerSample < 8 && (BitsPerSample != 1 || UnpackSingleBits);
}

// Grey samples of these depths are stretched to 0..255 once unpacked.
std::int32_t GrayScaleFactor(const TTIFFVars& Vars) {
  // Palette indices and colour samples keep their stored value; scaling an index would pick
  // another colour.
  if (Vars.Photometric != TiffPhotometricMinIsWhite && Vars.Photometric != TiffPhotometricMinIsBlack) return 1;
  // The largest sample times its factor reaches white: 3 * 85 and 15 * 17 are both 255.
  switch (Vars.BitsPerSample) {
    case 2: return 85;
    case 4: return 17;
    case 7: return 2;
    default: return 1;
  }
}

}  // namespace

bool IsTiffFaxCompression(std::int32_t Compression) {
  return Compression == TiffCompressionCcittRle || Compression == TiffCompressionCcittG3 ||
         Compression == TiffCompressionCcittG4;
}

// Each compression accepted here needs a case in NextRow, which otherwise yields no row and
// reports no damage.
bool IsTiffRowCompressionSupported(std::int32_t Compression) {
  return Compression == TiffCompressionNone || Compression == TiffCompressionDeflate ||
         Compression == TiffCompressionPackBits || Compression == TiffCompressionAdobeDeflate ||
         Compression == TiffCompressionLzw || IsTiffFaxCompression(Compression);
}

bool IsTiffYCbCr422(const TTIFFVars& Vars) {
  return Vars.Photometric == TiffPhotometricYCbCr && Vars.SamplesPerPixel == 3 && Vars.BitsPerSample == 8 &&
         Vars.YCbCrSubSampling[0] == 2 && Vars.YCbCrSubSampling[1] == 1;
}

bool ComputeTiffRowGeometry(const TTIFFVars& Vars, std::int32_t Width, std::int32_t SamplesPerPixel,
                            bool UnpackSingleBits, TTiffRowGeometry& Geometry) {
  const std::int32_t Bits = Vars.BitsPerSample;
  if (Width <= 0 || Width > IEMaxImageSide || SamplesPerPixel <= 0 || SamplesPerPixel > TiffMaxDecodedSamples ||
      Bits <= 0 || Bits > 64) {
    return false;
  }
  Geometry.Width = Width;
  Geometry.SamplesPerPixel = SamplesPerPixel;
  // Two pixels share a 32-bit unit of two luma and two chroma bytes: a width of 5 takes 3 units,
  // 12 bytes. A single plane, asked for with one sample, takes the general path below.
  if (IsTiffYCbCr422(Vars) && SamplesPerPixel == Vars.SamplesPerPixel) {
    // Whole units, so that an odd width still gets its last pixel's chroma.
    Geometry.PackedLength = IERowLengthOrZero((Width + 1) / 2, 32, 8);
    Geometry.UnpackedLength = Geometry.PackedLength;
    return Geometry.PackedLength > 0;
  }
  // Ten 4-bit grey pixels take 5 bytes packed and 10 unpacked. A length of 0 means that the row is
  // refused.
  Geometry.PackedLength = IERowLengthOrZero(Width, SamplesPerPixel * Bits, 8);
  Geometry.UnpackedLength =
      UnpacksSamples(Bits, UnpackSingleBits) ? IERowLengthOrZero(Width, SamplesPerPixel * 8, 8) : Geometry.PackedLength;
  return Geometry.PackedLength > 0 && Geometry.UnpackedLength > 0;
}

TTiffRowDecompressor::TTiffRowDecompressor(const TTIFFVars& Vars, const TTiffRowGeometry& Geometry,
                                           bool UnpackSingleBits, std::span<std::uint8_t> Data)
    : FVars(Vars), FGeometry(Geometry), FUnpack(UnpacksSamples(Vars.BitsPerSample, UnpackSingleBits)), FData(Data) {}

TTiffRowDecompressor::~TTiffRowDecompressor() {
  // A last call without data hands the state back to the decoder callback that set it.
  if (FLzwState != nullptr) FVars.LzwDecoder({}, 0, FLzwState, FVars.FillOrder);
}

// Returns null at the end of the data or on damage; callers tell the two apart through Damaged().
// The row may lie in the caller's data or in a buffer that the next call overwrites, so it must be
// used before then.
std::uint8_t* TTiffRowDecompressor::NextRow() {
  const auto Length = static_cast<std::size_t>(FGeometry.PackedLength);
  // Whole uncompressed rows of whole-byte samples are used where they lie,
  // without a buffer of their own.
  if (FVars.Compression == TiffCompressionNone && !FUnpack && FVars.BitsPerSample >= 8 && FConsumed < FData.size() &&
      FData.size() - FConsumed >= Length) {
    std::uint8_t* Row = FData.data() + FConsumed;
    FConsumed += Length;
    return Row;
  }
  // The readers take the row length from the size of FPacked.
  FPacked.resize(Length);
  bool Produced = false;
  switch (FVars.Compression) {
    case TiffCompressionNone: Produced = ReadUncompressedRow(); break;
    case TiffCompressionPackBits: Produced = ReadPackBitsRow(); break;
    case TiffCompressionLzw: Produced = ReadLzwRow(); break;
    case TiffCompressionDeflate:
    case TiffCompressionAdobeDeflate: Produced = ReadDeflateRow(); break;
    case TiffCompressionCcittRle:
    case TiffCompressionCcittG3:
    case TiffCompressionCcittG4: Produced = ReadCcittRow(); break;
    default: break;
  }
  if (!Produced) return nullptr;
  if (!FUnpack) return FPacked.data();
  FUnpacked.resize(static_cast<std::size_t>(FGeometry.UnpackedLength));
  Unpack(FPacked.data());
  return FUnpacked.data();
}

bool TTiffRowDecompressor::ReadUncompressedRow() {
  if (FConsumed >= FData.size()) return false;
  const std::size_t Length = FPacked.size();
  const std::size_t Available = std::min(Length, FData.size() - FConsumed);
  std::memcpy(FPacked.data(), FData.data() + FConsumed, Available);
  // A last row cut short is completed with zeros: 4 bytes left of a 10-byte row give 4 bytes and 6
  // zeros.
  std::fill(FPacked.begin() + static_cast<std::ptrdiff_t>(Available), FPacked.end(), std::uint8_t{0});
  // This may step past the end of the data, so the check at the top must come before the unsigned
  // subtraction.
  FConsumed += Length;
  // Samples narrower than a byte are packed by the fill order; whole-byte
  // samples have no bit order to honour.
  if (FVars.FillOrder == 2 && FVars.BitsPerSample < 8) {
    for (std::uint8_t& Byte : FPacked) Byte = ReverseBitOrder(Byte);
  }
  return true;
}

// The caller must have checked that a byte is left.
std::uint8_t TTiffRowDecompressor::NextPackBitsByte() {
  const std::uint8_t Byte = FData[FConsumed++];
  return FVars.FillOrder == 2 ? ReverseBitOrder(Byte) : Byte;
}

bool TTiffRowDecompressor::ReadPackBitsRow() {
  if (FConsumed >= FData.size()) return false;
  // The buffer still holds the previous row; clearing it makes whatever the data does not reach
  // zero.
  std::fill(FPacked.begin(), FPacked.end(), std::uint8_t{0});
  const std::size_t Length = FPacked.size();
  std::size_t Filled = 0;
  // A run that reaches past the row is consumed; its surplus is dropped.
  while (Filled < Length && FConsumed < FData.size()) {
    const auto Header = static_cast<std::int8_t>(NextPackBitsByte());
    // A header of -128 is a no-op and has no data byte after it.
    if (Header == -128) continue;
    if (Header < 0) {
      if (FConsumed >= FData.size()) break;
      const std::uint8_t Value = NextPackBitsByte();
      // A header of -3 repeats the next byte 1 + 3 = 4 times, cut to the room left in the row.
      const std::size_t Count = std::min<std::size_t>(static_cast<std::size_t>(1 - Header), Length - Filled);
      std::fill_n(FPacked.begin() + static_cast<std::ptrdiff_t>(Filled), Count, Value);
      Filled += Count;
    } else {
      // A header of 2 copies 3 bytes. The loop goes on reading once the row is full, so that the
      // next row starts at a header and not inside a literal run.
      for (std::int32_t Index = 0; Index <= Header && FConsumed < FData.size(); ++Index) {
        const std::uint8_t Value = NextPackBitsByte();
        if (Filled < Length) FPacked[Filled++] = Value;
      }
    }
  }
  return true;
}

bool TTiffRowDecompressor::ReadLzwRow() {
  // Without a decoder the strip ends as if its data had run out, since FDamaged stays unset.
  if (FDamaged || FVars.LzwDecoder == nullptr) return false;
  const std::uint8_t* Row =
      FVars.LzwDecoder(FData, static_cast<std::int32_t>(FPacked.size()), FLzwState, FVars.FillOrder);
  if (Row == nullptr) {
    FDamaged = true;
    return false;
  }
  // The decoder's row is read-only to us, while UndoTiffPredictor changes rows in place, so it
  // gets a copy.
  std::memcpy(FPacked.data(), Row, FPacked.size());
  return true;
}

bool TTiffRowDecompressor::ReadDeflateRow() {
  if (FDamaged) return false;
  // The strip is inflated once, a row at a time, never past what a row takes.
  if (!FInflater) {
    // The inflater reads from this stream on every later row, so the stream is kept as a member
    // beside it.
    FDeflateSource = std::make_unique<TIEMemStream>(FData.data(), static_cast<std::int64_t>(FData.size()));
    FInflater = std::make_unique<TZDecompressionStream>(*FDeflateSource);
  }
  const auto Length = static_cast<std::int32_t>(FPacked.size());
  std::int32_t Filled = 0;
  try {
    // A read may return less than asked for, so it is repeated until the row is full or the data
    // ends.
    while (Filled < Length) {
      const std::int32_t Got = FInflater->Read(FPacked.data() + Filled, Length - Filled);
      if (Got <= 0) break;
      Filled += Got;
    }
  } catch (const EZDecompressionError&) {
    // Damage is final: the partly filled row is dropped and later calls fail at once.
    FDamaged = true;
    return false;
  }
  // Nothing at all means the end of the strip; a partial row is still delivered, padded with
  // zeros.
  if (Filled == 0) return false;
  std::fill(FPacked.begin() + Filled, FPacked.end(), std::uint8_t{0});
  return true;
}

bool TTiffRowDecompressor::ReadCcittRow() {
  const std::span<const std::uint8_t> Data = FData;
  const std::int32_t Width = FGeometry.Width;
  if (FVars.Compression == TiffCompressionCcittRle) {
    // Every row starts on a whole byte.
    if (FConsumed >= FData.size()) return false;
    FConsumed += DecodeCcittRleRow(FPacked.data(), Data.subspan(FConsumed), FVars.FillOrder, Width);
    return true;
  }
  // These rows can start inside a byte, so the position counts bits: bit 17 lies in byte 2 and
  // needs at least 3 bytes of data.
  if (static_cast<std::uint64_t>(FBitPosition) / 8 >= FData.size()) return false;
  const bool TwoDimensional =
      FVars.Compression == TiffCompressionCcittG4 || (FVars.T4Options & TiffT4TwoDimensional) != 0;
  if (!TwoDimensional) {
    FBitPosition = DecodeCcittG3Row1D(FPacked.data(), Data, FVars.FillOrder, FBitPosition, Width);
    return true;
  }
  // Two-dimensional codes describe a row by its differences from the one above. The first row has
  // none, so an all-white one, with every bit set, stands in.
  if (FReferenceRow.empty()) FReferenceRow.assign(FPacked.size(), 0xFF);
  // A G4 page whose options have the fill bits flag is decoded in this mode too.
  const bool Group3Mode = FVars.Compression == TiffCompressionCcittG3 || (FVars.T4Options & TiffT4FillBits) != 0;
  FBitPosition = DecodeCcitt2DRow(FPacked.data(), Data, Group3Mode, FVars.FillOrder, FBitPosition, FReferenceRow.data(),
                                  FReferenceChanges, Width);
  return true;
}

void TTiffRowDecompressor::Unpack(const std::uint8_t* Packed) {
  const std::int32_t Bits = FVars.BitsPerSample;
  const std::int32_t Scale = GrayScaleFactor(FVars);
  const std::uint32_t Mask = (1u << Bits) - 1;
  const std::size_t Count = FUnpacked.size();
  std::size_t BitPosition = 0;
  for (std::size_t Index = 0; Index < Count; ++Index, BitPosition += static_cast<std::size_t>(Bits)) {
    // Samples are read most significant bit first and may straddle two bytes.
    const std::size_t Byte = BitPosition / 8;
    // Past the last packed byte a zero is used, so nothing is read beyond the buffer.
    const std::uint32_t Pair =
        (std::uint32_t{Packed[Byte]} << 8) | (Byte + 1 < FPacked.size() ? std::uint32_t{Packed[Byte + 1]} : 0u);
    // A 3-bit sample at bit 6 gives a shift of 16 - 6 - 3 = 7: two bits come from the first byte
    // and one from the next. With at most 7 bits a sample the shift never falls below 2.
    const auto Shift = static_cast<std::uint32_t>(16 - static_cast<std::int32_t>(BitPosition % 8) - Bits);
    const std::uint32_t Sample = (Pair >> Shift) & Mask;
    FUnpacked[Index] = static_cast<std::uint8_t>(Sample * static_cast<std::uint32_t>(Scale));
  }
}
