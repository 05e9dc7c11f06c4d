// Decoding a JPEG image at an eighth of its size from its coded data.
#include "jpegeighthscale.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "jpeghuffmanlookup.h"
#include "jpegprogressiveterms.h"
#include "jpegscanbytes.h"

namespace {

// Decodes a JPEG's Huffman-coded blocks into a plane of samples for each component, one or two by
// two a block, and expands the planes to grey or B, G, R pixels. A sequential scan goes through
// Plan, DecodeScan and Convert; a progressive image has its terms gathered first, then goes
// through RenderKept and the same Convert. FPosition and each component's Prediction carry over
// from block to block, so blocks must be decoded in the order of the scan. Input whose result
// might differ from the library's ends in jeoDeclined.
constexpr int Coefficients = 64;
// The library's pointer arrays for DC and AC tables have four slots each, so Plan checks table
// numbers against this before indexing them.
constexpr int HuffmanTables = 4;
// The library computes the two-by-two inverse transform in 16-bit lanes where
// it has vector code. Within these bounds, far beyond what blocks of 8-bit
// samples hold, those lanes and its plain code agree; past them the library
// decodes the image itself.
constexpr std::int32_t MostDequantized = 8191;
constexpr std::int32_t MostFirstPass = 16383;
// Where wrapping the library's plain code to ten bits and saturating its
// vector code give one sample.
constexpr std::int32_t MostSampleOffset = 511;

// The library's sample from an inverse transform's output: wrapped to ten bits, then limited.
inline std::uint8_t LimitedSample(std::int32_t Value) {
  // The mask and the subtraction give a signed ten-bit value: -3 becomes 1021, then -3 again, and
  // the sample is 125. An input of 600 wraps to -424 and gives 0, not 255, as the library's range
  // table does.
  std::int32_t Wrapped = Value & 1023;
  if (Wrapped >= 512) Wrapped -= 1024;
  return static_cast<std::uint8_t>(std::clamp(Wrapped + 128, 0, 255));
}

// A DC difference; false for a code that no table entry has.
inline bool DecodeDifference(const std::uint8_t* Data, std::uint32_t& Position, const TJpegDcLookup& Lookup,
                             const TJpegHuffmanCodes& Codes, std::int32_t& Difference) {
  // The window holds the bits from Position on, the first one at the top, which is why the code
  // below takes Bits >> 16 or shifts by 32 - Size.
  const std::uint32_t Bits = JpegBitWindow(Data, Position);
  const std::uint32_t Entry = Lookup.Entries[JpegLookupIndex(Bits)];
  // The low five bits of an entry count the bits of the code and its difference together, and the
  // upper sixteen hold the signed difference. A count of zero means the table could not resolve
  // the code, which is then decoded on its own below.
  if ((Entry & 31) != 0) {
    Position += Entry & 31;
    Difference = static_cast<std::int16_t>(Entry >> 16);
    return true;
  }
  std::uint8_t Size = 0;
  const int Length = Codes.Decode(Bits >> 16, Size);
  // A DC symbol is the number of difference bits that follow its code; more than 15 is refused.
  if (Length == 0 || Size > 15) return false;
  Position += static_cast<std::uint32_t>(Length);
  Difference = 0;
  // Size 0 means an unchanged DC with no bits to read, and it must not reach the shift below,
  // since shifting 32 bits by 32 is undefined.
  if (Size != 0) {
    // JPEG codes a negative value with a leading 0 bit: for Size 3, the bits 101 mean 5 and 010
    // mean -5.
    Difference = JpegExtendValue(JpegBitWindow(Data, Position) >> (32 - Size), Size);
    Position += Size;
  }
  return true;
}

// Steps over a block's AC coefficients; false for a code that no table entry has.
inline bool SkipCoefficients(const std::uint8_t* Data, std::uint32_t& Position, const TJpegAcSkipLookup& Lookup,
                             const TJpegHuffmanCodes& Codes) {
  // Next is the zigzag index of the coefficient the next code speaks of; it starts at 1 because
  // the DC term is already read.
  std::uint32_t Next = 1;
  for (;;) {
    const std::uint32_t Bits = JpegBitWindow(Data, Position);
    const std::uint32_t Entry = Lookup.Entries[JpegLookupIndex(Bits)];
    // An entry describes two steps: a group of codes, with its bits in the low four bits and its
    // coefficients in the eight above, and the first code alone, with its bits from bit 13 and its
    // coefficients from bit 18. A zero here sends the code to the slow path.
    const std::uint32_t GroupBits = Entry & 15;
    if (GroupBits != 0) {
      const std::uint32_t GroupMove = (Entry >> 4) & 255;
      // A group ending the block must end it before its last coefficient;
      // any other must not run past it.
      if ((Entry & TJpegAcSkipLookup::GroupEnds) != 0) {
        // If the group's coefficients already fill the block, the ending code after them belongs
        // to the next block. With Next at 62 and a move of 2 the sum is 64, so the group is
        // refused and only its first code is taken.
        if (Next + GroupMove < Coefficients) {
          Position += GroupBits;
          return true;
        }
      } else if (Next + GroupMove <= Coefficients) {
        // Landing exactly on 64 is allowed and ends the block: from 60 a move of 4 is taken, but a
        // move of 5 could swallow codes of the next block.
        Position += GroupBits;
        Next += GroupMove;
        if (Next >= Coefficients) return true;
        continue;
      }
      // The group reaches too far, but its first code still belongs to this block because Next is
      // below 64 here.
      Position += (Entry >> 13) & 31;
      if ((Entry & TJpegAcSkipLookup::FirstEnds) != 0) return true;
      Next += (Entry >> 18) & 31;
      if (Next >= Coefficients) return true;
      continue;
    }
    std::uint8_t Symbol = 0;
    const int Length = Codes.Decode(Bits >> 16, Symbol);
    if (Length == 0) return false;
    const std::uint32_t Size = Symbol & 15U;
    const std::uint32_t Run = Symbol >> 4U;
    // Steps over the code and its value bits together, without reading the value. Symbol 0x23, for
    // example, has run 2 and size 3, so Position moves by Length + 3 and Next by 3.
    Position += static_cast<std::uint32_t>(Length) + Size;
    if (Size == 0) {
      // With size 0, run 15 stands for sixteen zeros; any other run ends the block.
      if (Run != 15) return true;
      Next += 16;
    } else {
      Next += Run + 1;
    }
    if (Next >= Coefficients) return true;
  }
}

// Decodes a block's AC coefficients into Block (zeros before); false for a
// code that no table entry has.
inline bool DecodeCoefficients(const std::uint8_t* Data, std::uint32_t& Position, const TJpegAcLookup& Lookup,
                               const TJpegHuffmanCodes& Codes, std::int16_t* Block) {
  std::uint32_t Next = 1;
  while (Next < Coefficients) {
    const std::uint32_t Bits = JpegBitWindow(Data, Position);
    const std::uint32_t Entry = Lookup.Entries[JpegLookupIndex(Bits)];
    // Here the low five bits count the bits of one code with its value, the four bits above them
    // hold the zero run and the upper sixteen the value. Zero low bits again mean that the code
    // must be decoded on its own.
    if ((Entry & 31) != 0) {
      Position += Entry & 31;
      if ((Entry & TJpegAcLookup::EndOfBlock) != 0) return true;
      if ((Entry & TJpegAcLookup::SixteenZeros) != 0) {
        Next += 16;
        continue;
      }
      Next += (Entry >> 5) & 15;
      // Next can be as high as 78 here, 63 plus a run of 15, so this relies on JpegNaturalOrder
      // having entries up to there that point inside Block. Normally, with Next at 5 and a run of
      // 2, the value goes to zigzag place 7 and Next becomes 8.
      Block[JpegNaturalOrder[Next]] = static_cast<std::int16_t>(Entry >> 16);
      ++Next;
      continue;
    }
    std::uint8_t Symbol = 0;
    const int Length = Codes.Decode(Bits >> 16, Symbol);
    if (Length == 0) return false;
    Position += static_cast<std::uint32_t>(Length);
    const std::uint32_t Size = Symbol & 15U;
    const std::uint32_t Run = Symbol >> 4U;
    if (Size == 0) {
      if (Run != 15) return true;
      Next += 16;
      continue;
    }
    // Size is 1 to 15 here, so the shift stays below 32.
    const std::int32_t Value = JpegExtendValue(JpegBitWindow(Data, Position) >> (32 - Size), Size);
    Position += Size;
    Next += Run;
    Block[JpegNaturalOrder[Next]] = static_cast<std::int16_t>(Value);
    ++Next;
  }
  return true;
}

// One pass of the library's two-point inverse transform over In[0], [1],
// [3], [5] and [7]: its two outputs, descaled by Shift bits.
std::array<std::int32_t, 2> TwoPointPass(const std::int32_t* In, int Shift) {
  constexpr std::int32_t Fix0720959822 = 5906;
  constexpr std::int32_t Fix0850430095 = 6967;
  constexpr std::int32_t Fix1272758580 = 10426;
  constexpr std::int32_t Fix3624509785 = 29692;
  // The odd constants are fractions times 8192, and the even term has two more bits. The callers'
  // bounds keep the sums within 32 bits: the factors add up to 85759, and 16383 times that is
  // 1404989697, below 2147483647 even with the rounding added.
  const std::int32_t Even = In[0] * (1 << 15);
  const std::int32_t Odd =
      In[7] * -Fix0720959822 + In[5] * Fix0850430095 + In[3] * -Fix1272758580 + In[1] * Fix3624509785;
  const std::int32_t Rounding = 1 << (Shift - 1);
  return {(Even + Odd + Rounding) >> Shift, (Even - Odd + Rounding) >> Shift};
}

// The library's two-by-two inverse transform of Block into Out (two rows,
// Stride apart); false where the library's vector and plain code could differ.
bool InverseTransformTwoByTwo(const std::int16_t* Block, const std::int16_t* Quant, std::uint8_t* Out,
                              std::size_t Stride) {
  // Only rows and columns 0, 1, 3, 5 and 7 reach a two-by-two output.
  constexpr std::array<int, 5> Used = {0, 1, 3, 5, 7};
  // Both outputs of a pass must be in range, as either one alone could make the vector and plain
  // results differ.
  const auto Within = [](const std::array<std::int32_t, 2>& Pair, std::int32_t Most) {
    return std::abs(Pair[0]) <= Most && std::abs(Pair[1]) <= Most;
  };
  // Two rows of eight, one for each output of the column pass. Columns 2, 4 and 6 stay zero, and
  // TwoPointPass does not read them.
  std::array<std::int32_t, 16> Work{};
  for (const int Column : Used) {
    std::array<std::int32_t, 8> Dequantized{};
    for (const int Row : Used) {
      const int Index = Row * 8 + Column;
      const std::int32_t Value = std::int32_t{Block[Index]} * Quant[Index];
      if (std::abs(Value) > MostDequantized) return false;
      Dequantized[static_cast<std::size_t>(Row)] = Value;
    }
    // A shift of 13 leaves the column results four times too large, to keep precision, and the
    // shift of 20 in the row pass removes that along with the transform's factor of eight. A lone
    // DC of 80 gives 320 here, then 10, and so the sample 138.
    const std::array<std::int32_t, 2> Pair = TwoPointPass(Dequantized.data(), 13);
    if (!Within(Pair, MostFirstPass)) return false;
    Work[static_cast<std::size_t>(Column)] = Pair[0];
    Work[static_cast<std::size_t>(8 + Column)] = Pair[1];
  }
  for (int Row = 0; Row < 2; ++Row) {
    const std::array<std::int32_t, 2> Pair = TwoPointPass(Work.data() + Row * 8, 20);
    // A refusal in the second row leaves the first already written to Out, which does no harm
    // because the callers then give up the whole image.
    if (!Within(Pair, MostSampleOffset)) return false;
    Out[static_cast<std::size_t>(Row) * Stride] = LimitedSample(Pair[0]);
    Out[static_cast<std::size_t>(Row) * Stride + 1] = LimitedSample(Pair[1]);
  }
  return true;
}

// The lookups of the scan's tables, built when a component first needs them.
struct TScanTables {
  // The slots are indexed by table number, so components naming the same table share one build.
  // The component plans keep plain pointers into these, so the tables must live as long as the
  // plans.
  std::array<std::unique_ptr<TJpegHuffmanCodes>, HuffmanTables> DcCodes;
  std::array<std::unique_ptr<TJpegHuffmanCodes>, HuffmanTables> AcCodes;
  std::array<std::unique_ptr<TJpegDcLookup>, HuffmanTables> Dc;
  std::array<std::unique_ptr<TJpegAcSkipLookup>, HuffmanTables> AcSkip;
  std::array<std::unique_ptr<TJpegAcLookup>, HuffmanTables> Ac;
};

// Builds the codes of a table on first use. The slot is filled only once Build has succeeded, so a
// missing or refused table returns null and leaves the slot empty.
const TJpegHuffmanCodes* CodesOf(JHUFF_TBL* Table, std::unique_ptr<TJpegHuffmanCodes>& Codes) {
  if (Codes == nullptr) {
    if (Table == nullptr) return nullptr;
    auto Built = std::make_unique<TJpegHuffmanCodes>();
    if (!Built->Build(Table->bits, Table->huffval)) return nullptr;
    Codes = std::move(Built);
  }
  return Codes.get();
}

// Works as CodesOf does, for any of the three lookup types: a failed Build returns null and
// nothing half-built is kept.
template <typename TLookup>
const TLookup* LookupOf(const TJpegHuffmanCodes& Codes, std::unique_ptr<TLookup>& Lookup) {
  if (Lookup == nullptr) {
    auto Built = std::make_unique<TLookup>();
    if (!Built->Build(Codes)) return nullptr;
    Lookup = std::move(Built);
  }
  return Lookup.get();
}

// One component of the scan: where its blocks go, and how they are decoded.
struct TComponentPlan {
  int WideBlocks = 1;  // blocks across and down in an MCU
  int TallBlocks = 1;
  int Scale = 1;         // samples across a block: its DC alone, or two by two
  // Samples are repeated, not interpolated: a value of 2 gives each sample two neighbouring
  // pixels.
  int ExpandAcross = 1;  // output pixels across and down for each sample
  int ExpandDown = 1;
  // In natural row-by-row order, like the library's quantval and the blocks it is multiplied with.
  std::array<std::int16_t, Coefficients> Quant{};
  // These five point into the decoder's TScanTables and own nothing. Plan sets AcSkip for Scale 1
  // and Ac for Scale 2, leaving the other null; RenderKept needs none of them.
  const TJpegHuffmanCodes* DcCodes = nullptr;
  const TJpegDcLookup* Dc = nullptr;
  const TJpegHuffmanCodes* AcCodes = nullptr;
  const TJpegAcSkipLookup* AcSkip = nullptr;
  const TJpegAcLookup* Ac = nullptr;
  std::vector<std::uint8_t> Plane;
  std::size_t PlaneWidth = 0;
  std::size_t PlaneHeight = 0;
  // The DC value of the component's last block, to which the next difference is added; a restart
  // marker sets it back to 0.
  std::int32_t Prediction = 0;
};

// Decodes one image and owns its planes and tables, but not the decompressor or the bytes. Call
// either Plan and then DecodeScan, or RenderKept alone, and call Convert only after these succeed,
// since it reads whatever the planes hold.
class TEighthScaleDecoder {
 public:
  TEighthScaleDecoder(j_decompress_ptr Info, TJpegScanBytes& Bytes) : FInfo(Info), FBytes(Bytes) {}
  bool Plan();
  TJpegEighthScaleOutcome DecodeScan(const TIEAbortFlag& Aborting);
  // Turns the terms gathered of a progressive image into the planes, a
  // component of the frame each; false where the library would differ.
  bool RenderKept(const std::vector<TJpegKeptTerms>& Kept, const TIEAbortFlag& Aborting);
  bool Convert(std::vector<std::uint8_t>& Pixels) const;

 private:
  bool DecodeMcu(std::size_t McuRow, std::size_t McuColumn);
  bool DecodeBlock(TComponentPlan& Component, std::uint8_t* Out);

  j_decompress_ptr FInfo;
  TJpegScanBytes& FBytes;
  // The offset in bits, not bytes, of the next code in FBytes.Data().
  std::uint32_t FPosition = 0;
  TScanTables FTables;
  std::array<TComponentPlan, MAX_COMPS_IN_SCAN> FComponents;
  int FComponentCount = 0;
};

// Where the samples of Frame's blocks go: Component's plane of BlocksAcross x
// BlocksDown blocks of one or two by two samples, and the pixels of each.
bool PlanSamples(j_decompress_ptr Info, const jpeg_component_info& Frame, const JQUANT_TBL* Quant,
                 std::size_t BlocksAcross, std::size_t BlocksDown, TComponentPlan& Component) {
  // The library may pick 2 for a coarser component, so that the transform itself makes up for the
  // subsampling.
  Component.Scale = Frame.DCT_scaled_size;
  const int SampledAcross = Frame.h_samp_factor * Component.Scale;
  const int SampledDown = Frame.v_samp_factor * Component.Scale;
  // Samples must repeat a whole number of times to fill the pixels. In 4:2:2, chroma with factors
  // 1 by 1 against maxima of 2 by 1 and Scale 1 expands 2 across and 1 down; in 4:2:0, chroma with
  // Scale 2 expands 1 both ways.
  if (SampledAcross <= 0 || SampledDown <= 0 || Info->max_h_samp_factor % SampledAcross != 0 ||
      Info->max_v_samp_factor % SampledDown != 0)
    return false;
  Component.ExpandAcross = Info->max_h_samp_factor / SampledAcross;
  Component.ExpandDown = Info->max_v_samp_factor / SampledDown;
  if (Quant == nullptr) return false;
  for (int Coefficient = 0; Coefficient < Coefficients; ++Coefficient)
    Component.Quant[static_cast<std::size_t>(Coefficient)] = static_cast<std::int16_t>(Quant->quantval[Coefficient]);
  // The plane covers whole blocks, so it can be wider and taller than the image needs; Convert
  // reads only the part that the output covers.
  Component.PlaneWidth = BlocksAcross * static_cast<std::size_t>(Component.Scale);
  Component.PlaneHeight = BlocksDown * static_cast<std::size_t>(Component.Scale);
  // Every output pixel must find its sample.
  if ((Info->output_width - 1) / static_cast<std::size_t>(Component.ExpandAcross) >= Component.PlaneWidth ||
      (Info->output_height - 1) / static_cast<std::size_t>(Component.ExpandDown) >= Component.PlaneHeight)
    return false;
  Component.Plane.resize(Component.PlaneWidth * Component.PlaneHeight);
  return true;
}

// The library's one-sample inverse transform of a block's DC term.
inline std::uint8_t DcSample(std::int16_t Dc, std::int16_t Quant) {
  // Divides by eight, rounding to nearest: a DC of -5 with quantizer 16 gives -80, then -76 >> 3 =
  // -10, and the sample 118.
  return LimitedSample((std::int32_t{Dc} * Quant + 4) >> 3);
}

// Sets up the geometry, quantizers and tables of each component in the current scan. Any missing
// table or number out of range returns false, which makes the caller decline before a byte of the
// scan is decoded.
bool TEighthScaleDecoder::Plan() {
  FComponentCount = FInfo->comps_in_scan;
  for (int Index = 0; Index < FComponentCount; ++Index) {
    const jpeg_component_info& Info = *FInfo->cur_comp_info[Index];
    TComponentPlan& Component = FComponents[static_cast<std::size_t>(Index)];
    // Taken from the MCU and not from the sampling factors, because the library makes the MCU of a
    // scan with a single component one block whatever its factors are.
    Component.WideBlocks = Info.MCU_width;
    Component.TallBlocks = Info.MCU_height;
    if (!PlanSamples(FInfo, Info, Info.quant_table,
                     static_cast<std::size_t>(FInfo->MCUs_per_row) * static_cast<std::size_t>(Info.MCU_width),
                     static_cast<std::size_t>(FInfo->MCU_rows_in_scan) * static_cast<std::size_t>(Info.MCU_height),
                     Component))
      return false;
    const int DcTable = Info.dc_tbl_no;
    const int AcTable = Info.ac_tbl_no;
    if (DcTable < 0 || DcTable >= HuffmanTables || AcTable < 0 || AcTable >= HuffmanTables) return false;
    Component.DcCodes = CodesOf(FInfo->dc_huff_tbl_ptrs[DcTable], FTables.DcCodes[static_cast<std::size_t>(DcTable)]);
    Component.AcCodes = CodesOf(FInfo->ac_huff_tbl_ptrs[AcTable], FTables.AcCodes[static_cast<std::size_t>(AcTable)]);
    if (Component.DcCodes == nullptr || Component.AcCodes == nullptr) return false;
    Component.Dc = LookupOf(*Component.DcCodes, FTables.Dc[static_cast<std::size_t>(DcTable)]);
    // Only two-by-two blocks need the AC values; for one sample a block it is enough to find where
    // the block ends.
    if (Component.Scale == 1) {
      Component.AcSkip = LookupOf(*Component.AcCodes, FTables.AcSkip[static_cast<std::size_t>(AcTable)]);
    } else {
      Component.Ac = LookupOf(*Component.AcCodes, FTables.Ac[static_cast<std::size_t>(AcTable)]);
    }
    if (Component.Dc == nullptr || (Component.AcSkip == nullptr && Component.Ac == nullptr)) return false;
  }
  return true;
}

bool TEighthScaleDecoder::RenderKept(const std::vector<TJpegKeptTerms>& Kept, const TIEAbortFlag& Aborting) {
  // Counts the components of the frame, since a progressive scan may carry only some of them.
  FComponentCount = FInfo->num_components;
  // Turns JpegTwoByTwoSlot round, giving for each slot of the kept terms its place in a block; a
  // negative slot marks a coefficient that was not kept.
  std::array<int, JpegTwoByTwoTerms> Positions{};
  for (int Position = 0; Position < Coefficients; ++Position) {
    const int Slot = JpegTwoByTwoSlot(Position);
    if (Slot >= 0) Positions[static_cast<std::size_t>(Slot)] = Position;
  }
  for (int Index = 0; Index < FComponentCount; ++Index) {
    const jpeg_component_info& Frame = FInfo->comp_info[Index];
    const TJpegKeptTerms& Terms = Kept[static_cast<std::size_t>(Index)];
    TComponentPlan& Component = FComponents[static_cast<std::size_t>(Index)];
    // The tables stay those of the frame's header: no others come between the scans.
    const int QuantTable = Frame.quant_tbl_no;
    // The terms must also have been gathered for the scale planned here: without the AC terms a
    // two-by-two block could not be transformed.
    if (QuantTable < 0 || QuantTable >= NUM_QUANT_TBLS ||
        !PlanSamples(FInfo, Frame, FInfo->quant_tbl_ptrs[QuantTable], Terms.BlocksAcross, Terms.BlocksDown,
                     Component) ||
        Terms.TwoByTwo != (Component.Scale == 2))
      return false;
    for (std::size_t Row = 0; Row < Terms.BlocksDown; ++Row) {
      // Returns the same false as a decline; the caller tells the two apart by testing Aborting
      // again.
      if (Aborting) return false;
      for (std::size_t Column = 0; Column < Terms.BlocksAcross; ++Column) {
        const std::size_t Block = Row * Terms.BlocksAcross + Column;
        if (!Terms.TwoByTwo) {
          Component.Plane[Row * Component.PlaneWidth + Column] = DcSample(Terms.Dc[Block], Component.Quant[0]);
          continue;
        }
        std::array<std::int16_t, Coefficients> Coefficient{};
        Coefficient[0] = Terms.Dc[Block];
        // AcOf counts from one, with 0 for a block that has no AC terms: 3 means Terms.Ac[2]. Such
        // a block keeps its zeros and is transformed from its DC alone.
        if (const std::uint32_t Ac = Terms.AcOf[Block]; Ac != 0) {
          const TJpegTwoByTwoTerms& Values = Terms.Ac[Ac - 1];
          for (std::size_t Slot = 0; Slot < JpegTwoByTwoTerms; ++Slot)
            Coefficient[static_cast<std::size_t>(Positions[Slot])] = Values.Values[Slot];
        }
        // Each block takes two rows and two columns: block row 1, column 3 in a plane 20 wide
        // starts at 40 + 6 = 46.
        std::uint8_t* const Out = Component.Plane.data() + Row * 2 * Component.PlaneWidth + Column * 2;
        if (!InverseTransformTwoByTwo(Coefficient.data(), Component.Quant.data(), Out, Component.PlaneWidth))
          return false;
      }
    }
  }
  return true;
}

bool TEighthScaleDecoder::DecodeBlock(TComponentPlan& Component, std::uint8_t* Out) {
  const std::uint8_t* const Data = FBytes.Data();
  // Works on a copy, so FPosition moves only when all of the block's codes have been read.
  std::uint32_t Position = FPosition;
  std::int32_t Difference = 0;
  if (!DecodeDifference(Data, Position, *Component.Dc, *Component.DcCodes, Difference)) return false;
  const std::int32_t Prediction = Component.Prediction + Difference;
  // The sum is checked before it is stored, which keeps it from growing without limit over a
  // damaged scan.
  if (Prediction > JpegMostDcPrediction || Prediction < -JpegMostDcPrediction) return false;
  Component.Prediction = Prediction;
  // The block holds the prediction as a 16-bit coefficient.
  const auto Dc = static_cast<std::int16_t>(Prediction);
  if (Component.Scale == 1) {
    if (!SkipCoefficients(Data, Position, *Component.AcSkip, *Component.AcCodes)) return false;
    FPosition = Position;
    *Out = DcSample(Dc, Component.Quant[0]);
    return true;
  }
  // Must start as zeros, since DecodeCoefficients writes only the coefficients that have a code.
  std::array<std::int16_t, Coefficients> Block{};
  Block[0] = Dc;
  if (!DecodeCoefficients(Data, Position, *Component.Ac, *Component.AcCodes, Block.data())) return false;
  FPosition = Position;
  return InverseTransformTwoByTwo(Block.data(), Component.Quant.data(), Out, Component.PlaneWidth);
}

bool TEighthScaleDecoder::DecodeMcu(std::size_t McuRow, std::size_t McuColumn) {
  const std::size_t BlocksInMcu = static_cast<std::size_t>(FInfo->blocks_in_MCU);
  // Asks for the most bytes the whole MCU can take before any of it is decoded, because the block
  // functions read through Data without a bounds check of their own.
  if (!FBytes.Ensure(FPosition, BlocksInMcu * JpegMostBytesPerBlock)) return false;
  for (int Index = 0; Index < FComponentCount; ++Index) {
    TComponentPlan& Component = FComponents[static_cast<std::size_t>(Index)];
    const std::size_t Scale = static_cast<std::size_t>(Component.Scale);
    // Gives the MCU's first plane row in samples. In 4:2:0, MCU row 3 starts at 6 for luma, two
    // blocks of one sample, and also at 6 for chroma, one block of two.
    const std::size_t Top = McuRow * static_cast<std::size_t>(Component.TallBlocks) * Scale;
    const std::size_t Left = McuColumn * static_cast<std::size_t>(Component.WideBlocks) * Scale;
    for (int Down = 0; Down < Component.TallBlocks; ++Down) {
      std::uint8_t* const Row =
          Component.Plane.data() + (Top + static_cast<std::size_t>(Down) * Scale) * Component.PlaneWidth;
      for (int Across = 0; Across < Component.WideBlocks; ++Across) {
        if (!DecodeBlock(Component, Row + Left + static_cast<std::size_t>(Across) * Scale)) return false;
      }
    }
  }
  // Codes that ran past the segment's data read the zeros after it, where
  // the library would warn.
  return FPosition <= FBytes.Length() * 8;
}

// Walks the MCUs row by row and looks at the abort flag once a row. A failed block, a restart
// marker out of place or a scan that does not end where it should declines the whole image.
TJpegEighthScaleOutcome TEighthScaleDecoder::DecodeScan(const TIEAbortFlag& Aborting) {
  const std::size_t Interval = FInfo->restart_interval;
  std::size_t McusToRestart = Interval;
  int NextRestart = 0;
  for (std::size_t McuRow = 0; McuRow < FInfo->MCU_rows_in_scan; ++McuRow) {
    if (Aborting) return jeoAborted;
    for (std::size_t McuColumn = 0; McuColumn < FInfo->MCUs_per_row; ++McuColumn) {
      if (Interval != 0) {
        // Tested before an MCU and not after one, so no restart marker is expected behind the
        // last. With an interval of 4 and 8 MCUs there is one restart, before the fifth, and then
        // the end of the image.
        if (McusToRestart == 0) {
          // The codes must stop right at the expected marker; the markers count from 0 to 7 and
          // start over, so 7 is followed by 0.
          if (!FBytes.EndsAt(FPosition, JpegRestartMarker0 + NextRestart)) return jeoDeclined;
          FBytes.NextSegment(FPosition);
          NextRestart = (NextRestart + 1) & 7;
          McusToRestart = Interval;
          // JPEG starts DC prediction afresh after a restart marker, so keeping the old values
          // would shift all later samples.
          for (int Index = 0; Index < FComponentCount; ++Index)
            FComponents[static_cast<std::size_t>(Index)].Prediction = 0;
        }
        --McusToRestart;
      }
      if (!DecodeMcu(McuRow, McuColumn)) return jeoDeclined;
    }
  }
  // Another scan or leftover data in place of the end marker is declined, even though the planes
  // are full by then.
  return FBytes.EndsAt(FPosition, JpegEndOfImageMarker) ? jeoDecoded : jeoDeclined;
}

// Expands the filled planes to the output size. OutputDecoded admits only one or three components,
// so whatever is not grey has three planes in the order Y, Cb, Cr.
bool TEighthScaleDecoder::Convert(std::vector<std::uint8_t>& Pixels) const {
  const std::size_t Width = FInfo->output_width;
  const std::size_t Height = FInfo->output_height;
  const std::size_t Channels = static_cast<std::size_t>(FInfo->output_components);
  Pixels.resize(Width * Height * Channels);
  if (FComponentCount == 1) {
    const TComponentPlan& Grey = FComponents[0];
    for (std::size_t Y = 0; Y < Height; ++Y) {
      // The division repeats plane rows: with ExpandDown 2, output rows 0 and 1 both read plane
      // row 0.
      const std::uint8_t* const Samples =
          Grey.Plane.data() + Y / static_cast<std::size_t>(Grey.ExpandDown) * Grey.PlaneWidth;
      std::uint8_t* const Out = Pixels.data() + Y * Width;
      for (std::size_t X = 0; X < Width; ++X) Out[X] = Samples[X / static_cast<std::size_t>(Grey.ExpandAcross)];
    }
    return true;
  }
  // The library's YCbCr conversion tables, in 16-bit fractions.
  constexpr int FractionBits = 16;
  constexpr std::int32_t Half = 1 << (FractionBits - 1);
  // Adding 0.5 rounds the positive factors to the nearest fraction: 1.402 becomes 91881.
  const auto Fixed = [](double Value) { return static_cast<std::int32_t>(Value * (1 << FractionBits) + 0.5); };
  std::array<std::int32_t, 256> CrRed{};
  std::array<std::int32_t, 256> CbBlue{};
  std::array<std::int32_t, 256> CrGreen{};
  std::array<std::int32_t, 256> CbGreen{};
  for (std::int32_t Sample = 0; Sample < 256; ++Sample) {
    const std::int32_t Centred = Sample - 128;
    // Red and blue depend on one chroma sample each, so their offsets are rounded to whole numbers
    // here: a Cr of 228 gives 9220868 >> 16 = 140.
    CrRed[static_cast<std::size_t>(Sample)] = (Fixed(1.40200) * Centred + Half) >> FractionBits;
    CbBlue[static_cast<std::size_t>(Sample)] = (Fixed(1.77200) * Centred + Half) >> FractionBits;
    // Green needs both chroma samples, so its two tables keep their fractions until they are
    // summed. Half is added in CbGreen alone, so that the sum is rounded once; Cb and Cr of 128
    // give 32768 >> 16 = 0.
    CrGreen[static_cast<std::size_t>(Sample)] = -Fixed(0.71414) * Centred;
    CbGreen[static_cast<std::size_t>(Sample)] = -Fixed(0.34414) * Centred + Half;
  }
  const auto Limit = [](std::int32_t Value) { return static_cast<std::uint8_t>(std::clamp(Value, 0, 255)); };
  // Works out the plane column of each output column once, sparing three divisions a pixel.
  std::array<std::vector<std::size_t>, 3> Columns;
  for (std::size_t Index = 0; Index < 3; ++Index) {
    Columns[Index].resize(Width);
    for (std::size_t X = 0; X < Width; ++X)
      Columns[Index][X] = X / static_cast<std::size_t>(FComponents[Index].ExpandAcross);
  }
  for (std::size_t Y = 0; Y < Height; ++Y) {
    std::array<const std::uint8_t*, 3> Rows{};
    for (std::size_t Index = 0; Index < 3; ++Index) {
      const TComponentPlan& Component = FComponents[Index];
      Rows[Index] = Component.Plane.data() + Y / static_cast<std::size_t>(Component.ExpandDown) * Component.PlaneWidth;
    }
    std::uint8_t* Out = Pixels.data() + Y * Width * 3;
    for (std::size_t X = 0; X < Width; ++X, Out += 3) {
      const std::int32_t Luma = Rows[0][Columns[0][X]];
      const std::uint8_t Cb = Rows[1][Columns[1][X]];
      const std::uint8_t Cr = Rows[2][Columns[2][X]];
      Out[0] = Limit(Luma + CbBlue[Cb]);
      Out[1] = Limit(Luma + ((CbGreen[Cb] + CrGreen[Cr]) >> FractionBits));
      Out[2] = Limit(Luma + CrRed[Cr]);
    }
  }
  return true;
}

// What both eighth-size decoders decode: 8-bit samples, grey to grey or YCbCr
// to B, G, R, each component one sample or two by two a block.
bool OutputDecoded(j_decompress_ptr Info, const jpeg_component_info* const* Components, int Count) {
  // A min_DCT_scaled_size of 1 is the eighth size. Empty outputs must be refused here, since
  // PlanSamples subtracts 1 from the unsigned width and height, and 0 would wrap round.
  if (Info->arith_code || Info->data_precision != 8 || Info->buffered_image || Info->quantize_colors ||
      Info->raw_data_out || Info->min_DCT_scaled_size != 1 || Info->output_width == 0 || Info->output_height == 0)
    return false;
  const bool Grey = Info->num_components == 1 && Info->jpeg_color_space == JCS_GRAYSCALE &&
                    Info->out_color_space == JCS_GRAYSCALE && Info->output_components == 1;
  const bool Colour = Info->num_components == 3 && Info->jpeg_color_space == JCS_YCbCr &&
                      Info->out_color_space == JCS_EXT_BGR && Info->output_components == 3;
  if (!Grey && !Colour) return false;
  for (int Index = 0; Index < Count; ++Index) {
    const jpeg_component_info* const Component = Components[Index];
    if (Component == nullptr || !Component->component_needed ||
        (Component->DCT_scaled_size != 1 && Component->DCT_scaled_size != 2))
      return false;
  }
  return true;
}

}  // namespace

bool JpegEighthScaleApplies(j_decompress_ptr Info) {
  // Ss 0, Se 63 and both Ah and Al 0 mean that the one scan carries all coefficients at full
  // precision, so its blocks can be finished as they are read.
  if (Info->progressive_mode || Info->comps_in_scan != Info->num_components || jpeg_has_multiple_scans(Info) ||
      Info->Ss != 0 || Info->Se != Coefficients - 1 || Info->Ah != 0 || Info->Al != 0 || Info->MCUs_per_row == 0 ||
      Info->MCU_rows_in_scan == 0)
    return false;
  return OutputDecoded(Info, Info->cur_comp_info, Info->comps_in_scan);
}

bool JpegProgressiveEighthScaleApplies(j_decompress_ptr Info) {
  // The count must be checked before the loop below, as both this array and the decoder's
  // FComponents have MAX_COMPS_IN_SCAN slots.
  if (!Info->progressive_mode || Info->num_components > MAX_COMPS_IN_SCAN) return false;
  std::array<const jpeg_component_info*, MAX_COMPS_IN_SCAN> Components{};
  for (int Index = 0; Index < Info->num_components; ++Index)
    Components[static_cast<std::size_t>(Index)] = &Info->comp_info[Index];
  return OutputDecoded(Info, Components.data(), Info->num_components);
}

TJpegEighthScaleOutcome DecodeJpegAtEighthScale(j_decompress_ptr Info, TJpegScanBytes& Bytes,
                                                std::vector<std::uint8_t>& Pixels, const TIEAbortFlag& Aborting) {
  if (!JpegEighthScaleApplies(Info)) return jeoDeclined;
  // Running out of memory is treated as a decline, not an error. Pixels is resized and written
  // only in Convert, after the whole scan has decoded.
  try {
    TEighthScaleDecoder Decoder(Info, Bytes);
    if (!Decoder.Plan()) return jeoDeclined;
    const TJpegEighthScaleOutcome Outcome = Decoder.DecodeScan(Aborting);
    if (Outcome != jeoDecoded) return Outcome;
    return Decoder.Convert(Pixels) ? jeoDecoded : jeoDeclined;
  } catch (const std::bad_alloc&) {
    return jeoDeclined;
  }
}

std::int64_t JpegProgressiveEighthScaleHeldBytes(j_decompress_ptr Info) {
  // The terms, a plane of samples a component, and the pixels.
  std::uint64_t Bytes = JpegKeptTermsBytes(Info);
  for (int Index = 0; Index < Info->num_components; ++Index) {
    const jpeg_component_info& Frame = Info->comp_info[Index];
    // A negative value would become a huge unsigned number, so it is raised to 0 first.
    const auto Scale = static_cast<std::uint64_t>(std::max(Frame.DCT_scaled_size, 0));
    // Adding the sampling factor covers the padding to whole MCUs: 5 blocks with a factor of 2 are
    // padded to 6, and 7 are counted.
    Bytes += std::uint64_t{Frame.width_in_blocks + static_cast<JDIMENSION>(std::max(Frame.h_samp_factor, 0))} *
             (Frame.height_in_blocks + static_cast<JDIMENSION>(std::max(Frame.v_samp_factor, 0))) * Scale * Scale;
  }
  Bytes +=
      std::uint64_t{Info->output_width} * Info->output_height * static_cast<std::uint64_t>(Info->output_components);
  // Capped so that the conversion to a signed type cannot give a negative size.
  return static_cast<std::int64_t>(std::min<std::uint64_t>(Bytes, std::numeric_limits<std::int64_t>::max()));
}

TJpegEighthScaleOutcome DecodeProgressiveJpegAtEighthScale(j_decompress_ptr Info, TJpegScanBytes& Bytes,
                                                           std::vector<std::uint8_t>& Pixels,
                                                           const TIEAbortFlag& Aborting) {
  if (!JpegProgressiveEighthScaleApplies(Info)) return jeoDeclined;
  try {
    std::vector<TJpegKeptTerms> Kept;
    // Reads all the scans before anything is rendered, since a later scan can still refine the
    // terms of any block.
    const TJpegGatherOutcome Gathered = GatherJpegProgressiveTerms(Info, Bytes, Kept, Aborting);
    if (Gathered != jgoGathered) return Gathered == jgoAborted ? jeoAborted : jeoDeclined;
    TEighthScaleDecoder Decoder(Info, Bytes);
    if (!Decoder.RenderKept(Kept, Aborting)) return Aborting ? jeoAborted : jeoDeclined;
    // Frees the terms before Convert allocates the pixels, as the planes now hold all it needs.
    Kept.clear();
    Kept.shrink_to_fit();
    return Decoder.Convert(Pixels) ? jeoDecoded : jeoDeclined;
  } catch (const std::bad_alloc&) {
    return jeoDeclined;
  }
}
