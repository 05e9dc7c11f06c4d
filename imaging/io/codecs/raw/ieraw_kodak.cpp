// Kodak's compressed sensor data: the DCR blocks of compression 65000 (sensor
// values, or luma and chroma of 2 x 2 pixels) and the DC40/DC50 format.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "exceptions.h"
#include "ieraw_compressed.h"
#include "ieraw_decoding.h"
#include "ieraw_fullcolor.h"
#include "ieraw_huffman.h"
#include "ieraw_kodakcurve.h"

namespace {

constexpr std::int32_t SensorBlockColumns = 256;
constexpr std::int32_t YccBlockColumns = 128;
constexpr std::int32_t MostYccValues = 384;
constexpr std::int32_t LongestCodedLength = 12;
// An uncompressed block packs 8 values of 12 bits into 6 big-endian words.
constexpr std::int32_t PackedGroupValues = 8;
constexpr std::size_t PackedGroupWords = 6;

// The bits of a compressed block: big-endian 16-bit words whose bits are
// taken least significant first.
class TKodakBlockBits {
 public:
  // A block of Count values starts: its first word enters at once when
  // Count mod 8 is 4.
  TKodakBlockBits(TCameraRawContext& Context, std::int32_t Count) : FContext(Context) {
    if (Count % 8 != 4) return;
    std::uint8_t Word[2];
    FContext.Record.ReadAvailable(Word, sizeof(Word));
    FBuffer = GetBE16(Word);
    FCount = 16;
  }

  // The next difference of Length (0..12) bits.
  std::int32_t TakeDifference(std::int32_t Length) {
    if (FCount < Length) {
      std::uint8_t Words[4];
      FContext.Record.ReadAvailable(Words, sizeof(Words));
      FBuffer |= (std::uint64_t{GetBE16(Words)} << FCount) | (std::uint64_t{GetBE16(Words + 2)} << (FCount + 16));
      FCount += 32;
    }
    const auto Bits = static_cast<std::uint32_t>(FBuffer & ((std::uint64_t{1} << Length) - 1));
    FBuffer >>= Length;
    FCount -= Length;
    return SignedDifference(Bits, Length);
  }

 private:
  TCameraRawContext& FContext;
  std::uint64_t FBuffer = 0;
  std::int32_t FCount = 0;
};

// Reads 8 values of 12 bits from an uncompressed block's 6 words: the low
// 12 bits of each word are values 2..7, their top 4 bits make values 0 and 1.
void ReadPackedGroup(TCameraRawContext& Context, std::span<std::int32_t> Values) {
  std::uint8_t Bytes[2 * PackedGroupWords];
  Context.Record.ReadAvailable(Bytes, sizeof(Bytes));
  std::uint16_t Words[PackedGroupWords];
  for (std::size_t Index = 0; Index < PackedGroupWords; ++Index) Words[Index] = GetBE16(Bytes + 2 * Index);
  Values[0] = ((Words[0] >> 12) << 8) | ((Words[2] >> 12) << 4) | (Words[4] >> 12);
  Values[1] = ((Words[1] >> 12) << 8) | ((Words[3] >> 12) << 4) | (Words[5] >> 12);
  for (std::size_t Index = 0; Index < PackedGroupWords; ++Index) Values[2 + Index] = Words[Index] & 0xFFF;
}

// Decodes a block of Count values into Values (zeroed first; room for Count
// rounded up to 8): after the block's 4-bit lengths, two a byte with the low
// nibble first, the coded differences. A length above 12 marks a block
// stored uncompressed, read again from its start in groups of 8 values;
// the answer is then false and Values holds the values themselves.
bool DecodeKodakBlock(TCameraRawContext& Context, std::int32_t Count, std::span<std::int32_t> Values) {
  std::fill(Values.begin(), Values.end(), 0);
  const std::int64_t Start = Context.Position();
  std::array<std::uint8_t, MostYccValues / 2> Packed;
  std::array<std::int32_t, MostYccValues> Lengths{};
  Context.Record.ReadAvailable(Packed.data(), static_cast<std::size_t>(Count / 2));
  bool Compressed = true;
  for (std::int32_t Index = 0; Index < Count / 2 && Compressed; ++Index) {
    const std::uint8_t Byte = Packed[static_cast<std::size_t>(Index)];
    Lengths[static_cast<std::size_t>(2 * Index)] = Byte & 15;
    Lengths[static_cast<std::size_t>(2 * Index + 1)] = Byte >> 4;
    Compressed = (Byte & 15) <= LongestCodedLength && (Byte >> 4) <= LongestCodedLength;
  }
  if (!Compressed) {
    Context.SeekTo(Start);
    for (std::int32_t Index = 0; Index < Count; Index += PackedGroupValues) {
      ReadPackedGroup(Context, Values.subspan(static_cast<std::size_t>(Index), PackedGroupValues));
    }
    return false;
  }
  TKodakBlockBits Bits(Context, Count);
  for (std::int32_t Index = 0; Index < Count; ++Index) {
    Values[static_cast<std::size_t>(Index)] = Bits.TakeDifference(Lengths[static_cast<std::size_t>(Index)]);
  }
  return true;
}

std::uint16_t CurveSample(const TCameraRawContext& Context, std::int64_t Value) {
  return static_cast<std::uint16_t>(
      Context.KodakCurve[static_cast<std::size_t>(std::clamp<std::int64_t>(Value, 0, KodakCurveLastIndex))] *
      DecodedSampleScale);
}

}  // namespace

void kodak_dcr_load_raw(TCameraRawContext& Context) {
  BuildKodakToneCurve(Context);
  std::array<std::int32_t, SensorBlockColumns> Values{};
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    ReportDecodeProgress(Context, Row, Context.Height);
    if (DecodeAborted(Context)) return;
    bool Compressed = true;
    std::array<std::int64_t, 2> Predictors{};
    for (std::int32_t Column = 0; Column < Context.Width; ++Column) {
      const std::int32_t InBlock = Column % SensorBlockColumns;
      if (InBlock == 0) {
        Compressed = DecodeKodakBlock(Context, std::min(SensorBlockColumns, Context.Width - Column), Values);
        Predictors = {};
      }
      const std::int32_t Coded = Values[static_cast<std::size_t>(InBlock)];
      const std::int64_t Value = Compressed ? Predictors[Column & 1] += Coded : Coded;
      Context.StoreSample(Row, Column, CurveSample(Context, Value));
    }
  }
}

void kodak_dcr_ycc_load_raw(TCameraRawContext& Context) {
  BuildKodakToneCurve(Context);
  std::array<std::int32_t, MostYccValues> Values{};
  for (std::int32_t Row = 0; Row < Context.Height; Row += 2) {
    ReportDecodeProgress(Context, Row, Context.Height);
    if (DecodeAborted(Context)) return;
    std::array<std::int64_t, 2> LumaPredictors{};
    std::int64_t Cb = 0;
    std::int64_t Cr = 0;
    std::size_t Next = 0;
    for (std::int32_t Column = 0; Column < Context.Width; Column += 2) {
      if (Column % YccBlockColumns == 0) {
        const std::int64_t Needed = ((std::int64_t{Context.Width} - Column + 1) * 3) & ~std::int64_t{3};
        // A segment stored uncompressed gives its values in the differences' place.
        DecodeKodakBlock(Context, static_cast<std::int32_t>(std::min<std::int64_t>(MostYccValues, Needed)), Values);
        LumaPredictors = {};
        Cb = 0;
        Cr = 0;
        Next = 0;
      }
      // Two luma pairs, each predicted from the pair before, then the chroma.
      std::array<std::int64_t, 4> Luma;
      for (std::size_t Pair = 0; Pair < 2; ++Pair) {
        Luma[2 * Pair] = LumaPredictors[Pair] + Values[Next++];
        Luma[2 * Pair + 1] = Luma[2 * Pair] + Values[Next++];
        LumaPredictors[Pair] = Luma[2 * Pair + 1];
      }
      Cb += Values[Next++];
      Cr += Values[Next++];
      for (std::int32_t Index = 0; Index < 4; ++Index) {
        TCameraRawPixel* const Pixel = FullColorPixel(Context, Row + Index / 2, Column + Index % 2);
        if (Pixel == nullptr) continue;
        const std::int64_t Y = Luma[static_cast<std::size_t>(Index)];
        // Channels whose curve index is not above 0 keep what they hold.
        const std::int64_t CurveIndexes[3] = {Y + Cr, Y, Y + Cb};
        for (std::size_t Channel = 0; Channel < 3; ++Channel) {
          if (CurveIndexes[Channel] > 0) (*Pixel)[Channel] = CurveSample(Context, CurveIndexes[Channel]);
        }
      }
    }
  }
}

void kodak_dc40_load_raw(TCameraRawContext& /*Context*/) {
  // The format's 18 token trees are the camera maker's, and most of them are
  // not known here: no band can be decoded, so the file is refused.
  throw Exception(": no decoder tables for Kodak DC40 and DC50 raw data");
}
