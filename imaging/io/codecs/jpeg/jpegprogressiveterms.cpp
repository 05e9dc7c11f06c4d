// Gathering the coefficients of a progressive JPEG image that its picture at
// an eighth of the size needs.
#include "jpegprogressiveterms.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <utility>

#include "jpeghuffmanlookup.h"
#include "jpegscanbytes.h"

namespace {

// Also the most components of a frame that Start accepts, and the size of the per-scan arrays.
constexpr int MostComponentsInScan = 4;
// The most blocks in an MCU of an interleaved scan.
constexpr int MostBlocksInMcu = 10;
// The deepest successive approximation the library accepts.
constexpr int DeepestBit = 13;
// The coefficients whose bits must all be known for the library to decode a
// block as it is rather than estimate them from its neighbours.
constexpr int EstimatedCoefficients = 10;
// The end of the restart marker range that begins at JpegRestartMarker0; the eight codes are used
// in turn and wrap round.
constexpr int RestartMarker7 = 0xD7;
// These three are the markers ReadUpToScan understands between two scans; at another one it
// answers false.
constexpr int HuffmanTablesMarker = 0xC4;
constexpr int StartOfScanMarker = 0xDA;
constexpr int RestartIntervalMarker = 0xDD;

// Maps a coefficient's position, row * 8 + column, to its place in TJpegTwoByTwoTerms::Values, or
// to -1 when its value is not stored. Rows and columns 0, 1, 3, 5 and 7 are used, which gives 25
// positions less the DC one: 24 slots. Position 1 gets slot 0, position 3 slot 1, position 8 slot
// 4 and position 63 slot 23, while position 2 gets -1.
constexpr std::array<std::int8_t, DCTSIZE2> TwoByTwoSlots = [] {
  std::array<std::int8_t, DCTSIZE2> Slots{};
  constexpr std::array<int, 5> Used = {0, 1, 3, 5, 7};
  std::int8_t Next = 0;
  for (int Position = 0; Position < DCTSIZE2; ++Position) {
    const bool RowUsed = std::find(Used.begin(), Used.end(), Position / 8) != Used.end();
    const bool ColumnUsed = std::find(Used.begin(), Used.end(), Position % 8) != Used.end();
    // Position 0 is left out because the DC term is kept apart, in the Dc array.
    Slots[static_cast<std::size_t>(Position)] = Position != 0 && RowUsed && ColumnUsed ? Next++ : -1;
  }
  return Slots;
}();

// A table as the file defines it, and its codes once a scan needs them.
struct TDefinedHuffmanTable {
  // While this is false CodesOf gives no codes, so a scan that needs the table is declined.
  bool Defined = false;
  // Entry n counts the codes of n bits, for n from 1 to 16; entry 0 takes no part in the counting.
  std::uint8_t Bits[17] = {};
  std::uint8_t Symbols[256] = {};
  // Null until CodesOf builds it, and null again once the file redefines the table. FScanCodes
  // points into it without owning it.
  std::unique_ptr<TJpegHuffmanCodes> Codes;
};

// One scan's parameters, filled from the library's state for the first scan and from the file for
// later ones. The first Count entries of the arrays are meaningful. The values are unchecked until
// AcceptScan has passed them.
struct TProgressiveScanHeader {
  int Count = 0;
  std::array<int, MostComponentsInScan> Components{};  // indices in the frame
  std::array<int, MostComponentsInScan> DcTables{};
  std::array<int, MostComponentsInScan> AcTables{};
  // Ss to Se is the band of coefficients in zigzag order. Ah is the bit position the band was
  // known from before this scan, 0 in a first scan, and Al the one it is known from afterwards.
  int Ss = 0;
  int Se = 0;
  int Ah = 0;
  int Al = 0;
};

// The MCUs of interleaved scans across and down the frame.
std::size_t McusAcross(j_decompress_ptr Info) {
  // An MCU spans the largest sampling factor times 8 pixels, and the division rounds up: 100
  // pixels at factor 2 give (100 + 15) / 16 = 7 MCUs. Raising the factor to at least 1 keeps the
  // divisor from being zero, as JpegKeptTermsBytes gets here without the checks of Start.
  const auto Width = static_cast<std::size_t>(std::max(Info->max_h_samp_factor, 1)) * DCTSIZE;
  return (std::size_t{Info->image_width} + Width - 1) / Width;
}

std::size_t McusDown(j_decompress_ptr Info) {
  const auto Height = static_cast<std::size_t>(std::max(Info->max_v_samp_factor, 1)) * DCTSIZE;
  return (std::size_t{Info->image_height} + Height - 1) / Height;
}

// The blocks kept of Frame across and down: interleaved scans code whole
// MCUs, the blocks past the image's edge too.
std::pair<std::size_t, std::size_t> KeptBlocks(j_decompress_ptr Info, const jpeg_component_info& Frame) {
  // With one component no scan is interleaved, so there are no padding blocks to make room for.
  if (Info->num_components == 1) return {Frame.width_in_blocks, Frame.height_in_blocks};
  // A component of factor 2 in an image 100 pixels wide, where 2 is the largest factor, gets 7 * 2
  // = 14 blocks across, though 13 would cover its samples. A negative factor counts as 0.
  return {McusAcross(Info) * static_cast<std::size_t>(std::max(Frame.h_samp_factor, 0)),
          McusDown(Info) * static_cast<std::size_t>(std::max(Frame.v_samp_factor, 0))};
}

// Decodes the scans of one progressive image into the caller's kept terms. Start sets up the
// arrays, tables and first header; Gather then repeats AcceptScan, DecodeScan or PassScan, and
// ReadUpToScan until the end of the image. What the library would refuse, warn of or estimate ends
// in jgoDeclined. The object holds references to the library's state, the byte source and the
// output, so these must outlive it.
class TProgressiveGatherer {
 public:
  TProgressiveGatherer(j_decompress_ptr Info, TJpegScanBytes& Bytes, std::vector<TJpegKeptTerms>& Kept)
      : FInfo(Info), FBytes(Bytes), FKept(Kept) {}
  // Must have answered true before Gather is called.
  bool Start();
  TJpegGatherOutcome Gather(const TIEAbortFlag& Aborting);

 private:
  // Set by AcceptScan from the band and Ah, and read by DecodeBlock and Gather.
  enum TScanKind : std::uint8_t { skDcFirst, skDcRefine, skAcFirst, skAcRefine };

  bool FirstScanHeader();
  bool AcceptScan();
  const TJpegHuffmanCodes* CodesOf(TDefinedHuffmanTable& Table);
  TJpegGatherOutcome DecodeScan(const TIEAbortFlag& Aborting);
  bool PassScan();
  bool DecodeBlock(int InScan, std::size_t Block);
  bool DecodeDcFirst(int InScan, std::size_t Block);
  bool DecodeAcFirst(int InScan, std::size_t Block);
  bool DecodeAcRefine(int InScan, std::size_t Block);
  // Reads the marker segments after a scan up to the next scan's header;
  // answers false at anything else, at the end of the image among them.
  bool ReadUpToScan();
  bool ReadScanHeader();
  bool ReadHuffmanTables();
  bool ReadRestartInterval();
  bool AllTermsKnown() const;

  // Takes the next Count bits, the first of them as the highest bit of the value. Count must be 1
  // to 32, as 0 would shift a 32-bit value by 32, which is undefined; callers therefore test for a
  // zero size first. The end of the data is not checked here but by DecodeScan after each MCU.
  std::uint32_t Bits(std::uint32_t Count) {
    const std::uint32_t Value = JpegBitWindow(FBytes.Data(), FPosition) >> (32 - Count);
    FPosition += Count;
    return Value;
  }
  // Tries the quick lookup of short codes first. When no code matches, Length is 0, the position
  // stays where it was and the answer is false.
  bool Symbol(const TJpegHuffmanCodes& Codes, std::uint8_t& Decoded) {
    const std::uint32_t Next = JpegBitWindow(FBytes.Data(), FPosition);
    int Length = Codes.DecodePrefix(JpegLookupIndex(Next), Decoded);
    // A 0 from the prefix lookup sends the next 16 bits, the longest a code can be, through the
    // full decoder.
    if (Length == 0) Length = Codes.Decode(Next >> 16, Decoded);
    FPosition += static_cast<std::uint32_t>(Length);
    return Length != 0;
  }
  // The AC terms of Block of Component, made for it when Create.
  TJpegTwoByTwoTerms* TermsOf(TJpegKeptTerms& Component, std::size_t Block, bool Create);
  void SetCoefficient(TJpegKeptTerms& Component, std::size_t Block, int Position, std::int16_t Value);

  j_decompress_ptr FInfo;
  TJpegScanBytes& FBytes;
  // The caller's vector, written as the scans are decoded, so after a decline it may hold part of
  // an image.
  std::vector<TJpegKeptTerms>& FKept;
  // Tables carry over from scan to scan until the file redefines them.
  std::array<TDefinedHuffmanTable, NUM_HUFF_TBLS> FDcTables;
  std::array<TDefinedHuffmanTable, NUM_HUFF_TBLS> FAcTables;
  // The bit position each coefficient of each component is known from, -1
  // before its first scan.
  std::vector<std::array<std::int8_t, DCTSIZE2>> FKnownFrom;
  std::size_t FMcusAcross = 0;
  std::size_t FMcusDown = 0;
  // Counted in MCUs; 0 means the scans have no restart markers. The file can change it between
  // scans.
  std::size_t FRestartInterval = 0;
  int FScans = 0;
  TProgressiveScanHeader FScan;
  TScanKind FKind = skDcFirst;
  // Entries are set for the current scan by AcceptScan and stay null in a DC refining scan, which
  // reads plain bits. They no longer hold once a table is redefined, which happens between scans.
  std::array<const TJpegHuffmanCodes*, MostComponentsInScan> FScanCodes{};
  // Indexed by place in the scan, not by component of the frame.
  std::array<std::int32_t, MostComponentsInScan> FPredictions{};
  // In a first AC scan, the blocks still to come that code nothing. In a refining scan such blocks
  // still carry correction bits.
  std::uint32_t FEndOfBandRun = 0;
  // A position in bits, not bytes, in the data that FBytes holds.
  std::uint32_t FPosition = 0;
};

// Answers false for a frame that the gathering does not handle. It must run after the library has
// read the first scan's header, since tables, restart interval and scan parameters are taken from
// there.
bool TProgressiveGatherer::Start() {
  const int Components = FInfo->num_components;
  if (Components < 1 || Components > MostComponentsInScan || FInfo->max_h_samp_factor <= 0 ||
      FInfo->max_v_samp_factor <= 0)
    return false;
  FMcusAcross = McusAcross(FInfo);
  FMcusDown = McusDown(FInfo);
  FKept.assign(static_cast<std::size_t>(Components), TJpegKeptTerms{});
  FKnownFrom.assign(static_cast<std::size_t>(Components), {});
  for (int Index = 0; Index < Components; ++Index) {
    const jpeg_component_info& Frame = FInfo->comp_info[Index];
    TJpegKeptTerms& Kept = FKept[static_cast<std::size_t>(Index)];
    // Other components need their DC terms alone, so Gather has their AC scans passed over.
    Kept.TwoByTwo = Frame.DCT_scaled_size == 2;
    const auto [Across, Down] = KeptBlocks(FInfo, Frame);
    Kept.BlocksAcross = Across;
    Kept.BlocksDown = Down;
    // Scans of a single component walk the frame's own block counts, so the kept array must be at
    // least that large.
    if (Kept.BlocksAcross < Frame.width_in_blocks || Kept.BlocksDown < Frame.height_in_blocks) return false;
    const std::size_t Blocks = Kept.BlocksAcross * Kept.BlocksDown;
    Kept.Dc.assign(Blocks, 0);
    // Index 0 means that a block has no AC terms yet; see TermsOf.
    if (Kept.TwoByTwo) Kept.AcOf.assign(Blocks, 0);
    FKnownFrom[static_cast<std::size_t>(Index)].fill(-1);
  }
  for (int Table = 0; Table < NUM_HUFF_TBLS; ++Table) {
    // Copies the DC and the AC table of this number alike; the library has already consumed the
    // segments that defined them, so they cannot be read again from FBytes.
    for (auto [From, To] : {std::pair{FInfo->dc_huff_tbl_ptrs[Table], &FDcTables[static_cast<std::size_t>(Table)]},
                            std::pair{FInfo->ac_huff_tbl_ptrs[Table], &FAcTables[static_cast<std::size_t>(Table)]}}) {
      if (From == nullptr) continue;
      To->Defined = true;
      std::copy(std::begin(From->bits), std::end(From->bits), std::begin(To->Bits));
      std::copy(std::begin(From->huffval), std::end(From->huffval), std::begin(To->Symbols));
    }
  }
  FRestartInterval = FInfo->restart_interval;
  return FirstScanHeader();
}

// The library has parsed this header already, so it is copied from its state, where ReadScanHeader
// parses the later ones from the file.
bool TProgressiveGatherer::FirstScanHeader() {
  FScan.Count = FInfo->comps_in_scan;
  if (FScan.Count < 1 || FScan.Count > MostComponentsInScan) return false;
  for (int Index = 0; Index < FScan.Count; ++Index) {
    const jpeg_component_info* const Component = FInfo->cur_comp_info[Index];
    if (Component == nullptr) return false;
    const auto At = static_cast<std::size_t>(Index);
    FScan.Components[At] = Component->component_index;
    FScan.DcTables[At] = Component->dc_tbl_no;
    FScan.AcTables[At] = Component->ac_tbl_no;
  }
  FScan.Ss = FInfo->Ss;
  FScan.Se = FInfo->Se;
  FScan.Ah = FInfo->Ah;
  FScan.Al = FInfo->Al;
  return true;
}

// Builds the codes at first use and keeps them for later scans. Null means that the table is
// undefined or does not build, and AcceptScan turns that into a decline.
const TJpegHuffmanCodes* TProgressiveGatherer::CodesOf(TDefinedHuffmanTable& Table) {
  if (!Table.Defined) return nullptr;
  if (Table.Codes == nullptr) {
    auto Built = std::make_unique<TJpegHuffmanCodes>();
    if (!Built->Build(Table.Bits, Table.Symbols)) return nullptr;
    Table.Codes = std::move(Built);
  }
  return Table.Codes.get();
}

// The checks the library makes of a scan as it starts it: a band it
// decodes, each coefficient refined from the bit it is known from, tables
// it can build.
bool TProgressiveGatherer::AcceptScan() {
  // Caps the number of scans, and so the work that a file of endless small scans can cause.
  if (++FScans > JpegMaxScans) return false;
  const TProgressiveScanHeader& Scan = FScan;
  const bool DcBand = Scan.Ss == 0;
  // A DC scan covers coefficient 0 alone, and an AC scan has a single component: a band of 0 to 5
  // is refused, and 1 to 5 is accepted with one component.
  if (DcBand ? Scan.Se != 0 : (Scan.Ss > Scan.Se || Scan.Se >= DCTSIZE2 || Scan.Count != 1)) return false;
  // A refining scan adds exactly one bit, so Ah 2 calls for Al 1. A first scan, with Ah 0, may
  // start at a bit position up to DeepestBit.
  if ((Scan.Ah != 0 && Scan.Al != Scan.Ah - 1) || Scan.Al > DeepestBit) return false;
  int BlocksInMcu = 0;
  for (int Index = 0; Index < Scan.Count; ++Index) {
    const auto At = static_cast<std::size_t>(Index);
    const int Component = Scan.Components[At];
    // A component named twice in one scan would have its blocks decoded twice.
    for (int Earlier = 0; Earlier < Index; ++Earlier) {
      if (Scan.Components[static_cast<std::size_t>(Earlier)] == Component) return false;
    }
    const jpeg_component_info& Frame = FInfo->comp_info[Component];
    BlocksInMcu += Frame.h_samp_factor * Frame.v_samp_factor;
    std::array<std::int8_t, DCTSIZE2>& Known = FKnownFrom[static_cast<std::size_t>(Component)];
    // The AC scans of a component must come after its first DC scan.
    if (!DcBand && Known[0] < 0) return false;
    for (int Coefficient = Scan.Ss; Coefficient <= Scan.Se; ++Coefficient) {
      std::int8_t& From = Known[static_cast<std::size_t>(Coefficient)];
      // An unseen coefficient, at -1, is matched as 0 and so needs a first scan. After a scan with
      // Al 2 it stands at 2, and the next one must bring Ah 2 and Al 1.
      if (Scan.Ah != std::max<int>(From, 0)) return false;
      // Recorded before the scan is decoded, which is harmless because a scan that fails ends the
      // whole gathering.
      From = static_cast<std::int8_t>(Scan.Al);
    }
    FScanCodes[At] = nullptr;
    if (DcBand && Scan.Ah == 0) {
      const int Table = Scan.DcTables[At];
      if (Table < 0 || Table >= NUM_HUFF_TBLS) return false;
      TDefinedHuffmanTable& Dc = FDcTables[static_cast<std::size_t>(Table)];
      FScanCodes[At] = CodesOf(Dc);
      // The library refuses a DC table of differences longer than 15 bits.
      const int Count = std::accumulate(std::begin(Dc.Bits) + 1, std::end(Dc.Bits), 0);
      // Limited to 256 so that counts adding up to more do not run past the symbols.
      if (std::any_of(Dc.Symbols, Dc.Symbols + std::min(Count, 256), [](std::uint8_t Size) { return Size > 15; }))
        return false;
    } else if (!DcBand) {
      const int Table = Scan.AcTables[At];
      if (Table < 0 || Table >= NUM_HUFF_TBLS) return false;
      FScanCodes[At] = CodesOf(FAcTables[static_cast<std::size_t>(Table)]);
    }
    // Missing codes are accepted for a DC refining scan alone, since it decodes no symbols.
    if (FScanCodes[At] == nullptr && !(DcBand && Scan.Ah != 0)) return false;
  }
  // The limit applies to interleaved scans; with one component an MCU is a single block, whatever
  // its sampling factors.
  if (Scan.Count > 1 && BlocksInMcu > MostBlocksInMcu) return false;
  if (DcBand) {
    FKind = Scan.Ah == 0 ? skDcFirst : skDcRefine;
  } else {
    FKind = Scan.Ah == 0 ? skAcFirst : skAcRefine;
  }
  return true;
}

// AcOf holds a one-based index into Ac: the first block given terms gets 1 and uses Ac[0].
// Creating terms can move the vector's storage, so a pointer obtained earlier must be fetched
// again afterwards.
TJpegTwoByTwoTerms* TProgressiveGatherer::TermsOf(TJpegKeptTerms& Component, std::size_t Block, bool Create) {
  std::uint32_t& Index = Component.AcOf[Block];
  if (Index == 0) {
    if (!Create) return nullptr;
    // Stops before the index outgrows 32 bits; GatherJpegProgressiveTerms catches the exception
    // and declines.
    if (Component.Ac.size() >= std::numeric_limits<std::uint32_t>::max() - 1) throw std::bad_alloc();
    Component.Ac.emplace_back();
    Index = static_cast<std::uint32_t>(Component.Ac.size());
  }
  return &Component.Ac[Index - 1];
}

void TProgressiveGatherer::SetCoefficient(TJpegKeptTerms& Component, std::size_t Block, int Position,
                                          std::int16_t Value) {
  // A zero does not create terms for a block that has none. A zero can arrive here when the shift
  // pushes a value out of 16 bits: 8 shifted by 13 is 65536, which is cut to 0.
  TJpegTwoByTwoTerms* const Terms = TermsOf(Component, Block, Value != 0);
  if (Terms == nullptr) return;
  const std::uint64_t Bit = std::uint64_t{1} << Position;
  // The mask covers positions without a slot too, because a refining scan holds a correction bit
  // for each nonzero coefficient, stored or not.
  Terms->Nonzero = Value != 0 ? Terms->Nonzero | Bit : Terms->Nonzero & ~Bit;
  const int Slot = TwoByTwoSlots[static_cast<std::size_t>(Position)];
  if (Slot >= 0) Terms->Values[static_cast<std::size_t>(Slot)] = Value;
}

bool TProgressiveGatherer::DecodeDcFirst(int InScan, std::size_t Block) {
  const auto At = static_cast<std::size_t>(InScan);
  std::uint8_t Size = 0;
  if (!Symbol(*FScanCodes[At], Size) || Size > 15) return false;
  // A size of 0 has no bits after it and means no change from the previous prediction.
  const std::int32_t Difference = Size == 0 ? 0 : JpegExtendValue(Bits(Size), Size);
  const std::int32_t Prediction = FPredictions[At] + Difference;
  // Declines a prediction outside the limits before it is stored or used for the next block.
  if (Prediction > JpegMostDcPrediction || Prediction < -JpegMostDcPrediction) return false;
  // Kept unshifted, since later differences add to it: a prediction of 5 at Al 1 stays 5 here
  // while the block gets 10.
  FPredictions[At] = Prediction;
  // The block holds the prediction, shifted to its bit, as a 16-bit coefficient.
  FKept[static_cast<std::size_t>(FScan.Components[At])].Dc[Block] =
      static_cast<std::int16_t>(static_cast<std::uint32_t>(Prediction) << FScan.Al);
  return true;
}

bool TProgressiveGatherer::DecodeAcFirst(int InScan, std::size_t Block) {
  // This block lies in a run announced by an earlier one, so it has no codes and its band stays as
  // it is.
  if (FEndOfBandRun != 0) {
    --FEndOfBandRun;
    return true;
  }
  TJpegKeptTerms& Component = FKept[static_cast<std::size_t>(FScan.Components[static_cast<std::size_t>(InScan)])];
  const TJpegHuffmanCodes& Codes = *FScanCodes[static_cast<std::size_t>(InScan)];
  for (int Next = FScan.Ss; Next <= FScan.Se; ++Next) {
    std::uint8_t Decoded = 0;
    if (!Symbol(Codes, Decoded)) return false;
    const std::uint32_t Run = Decoded >> 4U;
    const std::uint32_t Size = Decoded & 15U;
    if (Size != 0) {
      // Skips Run zeros to reach the coefficient. Next was at most 63 and Run is at most 15, so
      // the index into JpegNaturalOrder can reach 78; the loop then ends.
      Next += static_cast<int>(Run);
      const std::int32_t Value = JpegExtendValue(Bits(Size), Size);
      SetCoefficient(Component, Block, JpegNaturalOrder[static_cast<std::size_t>(Next)],
                     static_cast<std::int16_t>(static_cast<std::uint32_t>(Value) << FScan.Al));
    } else if (Run == 15) {
      // Together with the loop's own step this passes 16 zero coefficients.
      Next += 15;
    } else {
      // The run counts this block, hence the 1 taken off: Run 2 followed by the bits 11 gives 4 +
      // 3 - 1 = 6 further blocks. Run 0 reads no bits and leaves 0, which ends this block alone.
      FEndOfBandRun = (1U << Run) + (Run != 0 ? Bits(Run) : 0) - 1;
      break;
    }
  }
  return true;
}

// Adds one bit to the band of a block: correction bits for coefficients already nonzero, and new
// coefficients of plus or minus one at bit Al. The two are mixed in the data, so the walk must
// know exactly which coefficients are nonzero to stay in step with the bits.
bool TProgressiveGatherer::DecodeAcRefine(int InScan, std::size_t Block) {
  TJpegKeptTerms& Component = FKept[static_cast<std::size_t>(FScan.Components[static_cast<std::size_t>(InScan)])];
  const TJpegHuffmanCodes& Codes = *FScanCodes[static_cast<std::size_t>(InScan)];
  const std::int32_t PlusOne = 1 << FScan.Al;
  const std::int32_t MinusOne = -PlusOne;
  TJpegTwoByTwoTerms* Terms = TermsOf(Component, Block, false);
  // A correction bit for each coefficient already nonzero: its next bit.
  const auto Correct = [this, &Terms, PlusOne, MinusOne](int Position) {
    // False tells the caller that the coefficient is still zero, took no bit and counts towards
    // the run of zeros.
    if (Terms == nullptr || (Terms->Nonzero >> Position & 1U) == 0) return false;
    // The bit is read before the slot is looked up, so that a coefficient without one still uses
    // up its bit.
    if (Bits(1) != 0) {
      const int Slot = TwoByTwoSlots[static_cast<std::size_t>(Position)];
      if (Slot >= 0) {
        std::int16_t& Value = Terms->Values[static_cast<std::size_t>(Slot)];
        // Moves the value away from zero: at Al 1 the step is 2, so 4 becomes 6 and -4 becomes -6.
        // A value that has the bit already is left alone.
        if ((Value & PlusOne) == 0) Value = static_cast<std::int16_t>(Value + (Value >= 0 ? PlusOne : MinusOne));
      }
    }
    return true;
  };
  int Next = FScan.Ss;
  // Inside a run no new coefficients are coded, and only the corrections further down remain.
  if (FEndOfBandRun == 0) {
    for (; Next <= FScan.Se; ++Next) {
      std::uint8_t Decoded = 0;
      if (!Symbol(Codes, Decoded)) return false;
      auto Run = static_cast<int>(Decoded >> 4U);
      const std::uint32_t Size = Decoded & 15U;
      std::int32_t NewValue = 0;
      if (Size != 0) {
        // The library warns of a new coefficient of more than one bit.
        if (Size != 1) return false;
        // The sign bit comes before the correction bits of the coefficients that are skipped, so
        // it must be read here, ahead of the loop below.
        NewValue = Bits(1) != 0 ? PlusOne : MinusOne;
      } else if (Run != 15) {
        // Nothing is taken off here, unlike in DecodeAcFirst: this block goes on to the
        // corrections below, which count it off. Run 0 gives 1, and it is back at 0 when the block
        // is done.
        FEndOfBandRun = (1U << Run) + (Run != 0 ? Bits(static_cast<std::uint32_t>(Run)) : 0);
        break;
      }
      // Steps over Run zero coefficients and stops at the next zero one, correcting the nonzero
      // ones on the way. With Run 2 it stops at the third zero. With Run 15 and no new value it
      // stops at the sixteenth, which the outer loop then steps past.
      do {
        if (!Correct(JpegNaturalOrder[static_cast<std::size_t>(Next)]) && --Run < 0) break;
        ++Next;
      } while (Next <= FScan.Se);
      if (NewValue != 0) {
        SetCoefficient(Component, Block, JpegNaturalOrder[static_cast<std::size_t>(Next)],
                       static_cast<std::int16_t>(NewValue));
        // The new coefficient may have created the block's terms or moved them in memory. Correct
        // holds Terms by reference and so sees the new pointer.
        Terms = TermsOf(Component, Block, false);
      }
    }
  }
  if (FEndOfBandRun != 0) {
    // A block of zeros has nothing to correct.
    if (Terms != nullptr) {
      // Goes on from where the codes ended; for a block that was in a run from the start, that is
      // the whole band.
      for (; Next <= FScan.Se; ++Next) Correct(JpegNaturalOrder[static_cast<std::size_t>(Next)]);
    }
    --FEndOfBandRun;
  }
  return true;
}

bool TProgressiveGatherer::DecodeBlock(int InScan, std::size_t Block) {
  switch (FKind) {
    case skDcFirst: return DecodeDcFirst(InScan, Block);
    case skDcRefine: {
      std::int16_t& Dc = FKept[static_cast<std::size_t>(FScan.Components[static_cast<std::size_t>(InScan)])].Dc[Block];
      // In two's complement, setting the bit refines negative values as well: at Al 1, -4 becomes
      // -2. The AC terms are refined away from zero instead.
      if (Bits(1) != 0) Dc = static_cast<std::int16_t>(Dc | (1 << FScan.Al));
      return true;
    }
    case skAcFirst: return DecodeAcFirst(InScan, Block);
    case skAcRefine: return DecodeAcRefine(InScan, Block);
  }
  return false;
}

// Decodes the current scan block by block and leaves FBytes at the marker that ended it, for
// Gather and ReadUpToScan to look at. AcceptScan must have passed the scan, as its codes and kind
// are used unchecked.
TJpegGatherOutcome TProgressiveGatherer::DecodeScan(const TIEAbortFlag& Aborting) {
  const bool Interleaved = FScan.Count > 1;
  const jpeg_component_info& Single = FInfo->comp_info[FScan.Components[0]];
  // A scan of one component codes just the blocks that cover its samples, without the padding to
  // whole MCUs; rows in the kept array are still BlocksAcross apart.
  const std::size_t McusAcross = Interleaved ? FMcusAcross : Single.width_in_blocks;
  const std::size_t McusDown = Interleaved ? FMcusDown : Single.height_in_blocks;
  std::size_t BlocksInMcu = 0;
  for (int Index = 0; Index < FScan.Count; ++Index) {
    const jpeg_component_info& Frame = FInfo->comp_info[FScan.Components[static_cast<std::size_t>(Index)]];
    BlocksInMcu += Interleaved ? static_cast<std::size_t>(Frame.h_samp_factor * Frame.v_samp_factor) : 1;
  }
  const std::size_t Interval = FRestartInterval;
  std::size_t McusToRestart = Interval;
  int NextRestart = 0;
  FPredictions.fill(0);
  FEndOfBandRun = 0;
  FPosition = 0;
  for (std::size_t McuRow = 0; McuRow < McusDown; ++McuRow) {
    // Looked at once per row of MCUs, which keeps the test out of the inner loops.
    if (Aborting) return jgoAborted;
    for (std::size_t McuColumn = 0; McuColumn < McusAcross; ++McuColumn) {
      if (Interval != 0) {
        // Tested ahead of an MCU, not after one, so no restart marker is expected behind the last:
        // 8 MCUs at an interval of 4 call for a single marker.
        if (McusToRestart == 0) {
          if (!FBytes.EndsAt(FPosition, JpegRestartMarker0 + NextRestart)) return jgoDeclined;
          FBytes.NextSegment(FPosition);
          NextRestart = (NextRestart + 1) & 7;
          McusToRestart = Interval;
          // Data after a restart marker stands on its own: differences start from 0 again and no
          // run crosses it.
          FPredictions.fill(0);
          FEndOfBandRun = 0;
        }
        --McusToRestart;
      }
      // Asks for the largest amount an MCU can take up front, so that the block decoders can read
      // bits without checking.
      if (!FBytes.Ensure(FPosition, BlocksInMcu * JpegMostBytesPerBlock)) return jgoDeclined;
      for (int Index = 0; Index < FScan.Count; ++Index) {
        const auto Component = static_cast<std::size_t>(FScan.Components[static_cast<std::size_t>(Index)]);
        const TJpegKeptTerms& Kept = FKept[Component];
        const int Wide = Interleaved ? FInfo->comp_info[Component].h_samp_factor : 1;
        const int Tall = Interleaved ? FInfo->comp_info[Component].v_samp_factor : 1;
        for (int Down = 0; Down < Tall; ++Down) {
          // In an interleaved scan a component's blocks form a Wide by Tall tile in each MCU: with
          // Tall 2, MCU row 3 holds the block rows 6 and 7.
          const std::size_t Row = McuRow * static_cast<std::size_t>(Tall) + static_cast<std::size_t>(Down);
          for (int Across = 0; Across < Wide; ++Across) {
            const std::size_t Column = McuColumn * static_cast<std::size_t>(Wide) + static_cast<std::size_t>(Across);
            // Keeps the writes within the arrays Start allocated.
            if (Row >= Kept.BlocksDown || Column >= Kept.BlocksAcross) return jgoDeclined;
            if (!DecodeBlock(Index, Row * Kept.BlocksAcross + Column)) return jgoDeclined;
          }
        }
      }
      // Codes that ran past the segment's data read the zeros after it,
      // where the library would warn.
      if (FPosition > FBytes.Length() * 8) return jgoDeclined;
    }
  }
  // The scan ends at the marker of what follows it.
  if (!FBytes.Ensure(FPosition, JpegMostBytesPerBlock) || !FBytes.SegmentEnded()) return jgoDeclined;
  const int Marker = FBytes.EndMarker();
  // A restart marker here would mean more data than the scan has blocks for, so the scan is
  // declined, as it is when no marker was found.
  const bool Restart = Marker >= JpegRestartMarker0 && Marker <= RestartMarker7;
  return Marker != 0 && !Restart && FBytes.EndsAt(FPosition, Marker) ? jgoGathered : jgoDeclined;
}

// An AC scan of a component that needs its DC terms alone: only its restart
// markers are looked at, which must be those its blocks call for.
bool TProgressiveGatherer::PassScan() {
  const jpeg_component_info& Frame = FInfo->comp_info[FScan.Components[0]];
  const std::size_t Blocks = std::size_t{Frame.width_in_blocks} * Frame.height_in_blocks;
  // No marker follows the last interval: 10 blocks at an interval of 4 have 2 restarts, and 8
  // blocks have 1.
  const std::size_t Restarts = FRestartInterval != 0 && Blocks != 0 ? (Blocks - 1) / FRestartInterval : 0;
  std::uint64_t Passed = 0;
  for (std::size_t Restart = 0;; ++Restart) {
    if (!FBytes.PassSegment(Passed)) return false;
    const int Marker = FBytes.EndMarker();
    if (Marker == 0) return false;
    // Blocks without a bit of data would make the library warn.
    if (Marker < JpegRestartMarker0 || Marker > RestartMarker7) return Restart == Restarts && Passed != 0;
    // Declines a marker beyond the expected number or out of turn; the ninth one is numbered 0
    // again.
    if (Restart == Restarts || Marker != JpegRestartMarker0 + static_cast<int>(Restart & 7)) return false;
    FBytes.NextSegment(FPosition);
  }
}

bool TProgressiveGatherer::ReadScanHeader() {
  std::array<std::uint8_t, 3> Start{};
  if (!FBytes.ReadAfterMarker(Start.data(), Start.size())) return false;
  const int Count = Start[2];
  // The length counts its own two bytes, the count byte, two bytes per component and three for the
  // band, so three components need exactly 12.
  if (Count < 1 || Count > MostComponentsInScan || ((Start[0] << 8) | Start[1]) != Count * 2 + 6) return false;
  std::array<std::uint8_t, MostComponentsInScan * 2 + 3> Rest{};
  if (!FBytes.ReadAfterMarker(Rest.data(), static_cast<std::size_t>(Count) * 2 + 3)) return false;
  FScan.Count = Count;
  for (int Index = 0; Index < Count; ++Index) {
    const auto At = static_cast<std::size_t>(Index);
    const int Id = Rest[At * 2];
    // The file names components by identifier, while the rest of this code uses their index in the
    // frame.
    const jpeg_component_info* const Found =
        std::find_if(FInfo->comp_info, FInfo->comp_info + FInfo->num_components,
                     [Id](const jpeg_component_info& Frame) { return Frame.component_id == Id; });
    if (Found == FInfo->comp_info + FInfo->num_components) return false;
    FScan.Components[At] = static_cast<int>(Found - FInfo->comp_info);
    // One byte holds both table numbers, so 0x12 means DC table 1 and AC table 2. Their range is
    // checked in AcceptScan, and only for the table that the scan uses.
    FScan.DcTables[At] = Rest[At * 2 + 1] >> 4;
    FScan.AcTables[At] = Rest[At * 2 + 1] & 15;
  }
  const std::size_t Band = static_cast<std::size_t>(Count) * 2;
  FScan.Ss = Rest[Band];
  FScan.Se = Rest[Band + 1];
  // The last byte packs both bit positions: 0x21 is Ah 2 and Al 1.
  FScan.Ah = Rest[Band + 2] >> 4;
  FScan.Al = Rest[Band + 2] & 15;
  return true;
}

// Reads one segment, which may define several tables one after another. A failure can leave
// earlier tables of the segment replaced, which does not matter because the caller then declines
// the image.
bool TProgressiveGatherer::ReadHuffmanTables() {
  std::array<std::uint8_t, 2> Length{};
  if (!FBytes.ReadAfterMarker(Length.data(), Length.size())) return false;
  const std::size_t Declared = (std::size_t{Length[0]} << 8) | Length[1];
  // The length includes its own two bytes, so a smaller one would make the subtraction below wrap
  // round.
  if (Declared < 2) return false;
  std::vector<std::uint8_t> Segment(Declared - 2);
  if (!FBytes.ReadAfterMarker(Segment.data(), Segment.size())) return false;
  std::size_t At = 0;
  // A table needs at least 17 bytes, one for its number and 16 for the counts. Fewer bytes left
  // over end the loop and fail the final test.
  while (Segment.size() - At > 16) {
    const int Index = Segment[At];
    std::uint8_t Bits[17] = {};
    int Count = 0;
    for (int Length = 1; Length <= 16; ++Length) {
      Bits[Length] = Segment[At + static_cast<std::size_t>(Length)];
      Count += Bits[Length];
    }
    At += 17;
    if (Count > 256 || static_cast<std::size_t>(Count) > Segment.size() - At) return false;
    const bool Ac = (Index & 0x10) != 0;
    // Bit 0x10 marks an AC table: 0x11 is AC table 1. Other high bits leave a number too large for
    // the test below, as 0x20 leaves 32.
    const int Table = Ac ? Index - 0x10 : Index;
    if (Table >= NUM_HUFF_TBLS) return false;
    TDefinedHuffmanTable& Defined = (Ac ? FAcTables : FDcTables)[static_cast<std::size_t>(Table)];
    Defined.Defined = true;
    std::copy(std::begin(Bits), std::end(Bits), std::begin(Defined.Bits));
    // Clears the symbols of an earlier, longer definition.
    std::fill(std::begin(Defined.Symbols), std::end(Defined.Symbols), std::uint8_t{0});
    std::copy_n(Segment.begin() + static_cast<std::ptrdiff_t>(At), Count, std::begin(Defined.Symbols));
    // Codes built from the old definition must go, or CodesOf would hand them out for the new one.
    Defined.Codes.reset();
    At += static_cast<std::size_t>(Count);
  }
  return At == Segment.size();
}

bool TProgressiveGatherer::ReadRestartInterval() {
  std::array<std::uint8_t, 4> Segment{};
  // The segment has a fixed size of two length bytes and a two-byte interval.
  if (!FBytes.ReadAfterMarker(Segment.data(), Segment.size()) || ((Segment[0] << 8) | Segment[1]) != 4) return false;
  // An interval of 0 switches restart markers off for the scans that follow.
  FRestartInterval = (std::size_t{Segment[2]} << 8) | Segment[3];
  return true;
}

bool TProgressiveGatherer::ReadUpToScan() {
  for (;;) {
    bool Read = false;
    switch (FBytes.EndMarker()) {
      case StartOfScanMarker:
        if (!ReadScanHeader()) return false;
        // Moves on to the scan's entropy-coded data, which DecodeScan or PassScan reads next.
        FBytes.NextSegment(FPosition);
        return true;
      case HuffmanTablesMarker: Read = ReadHuffmanTables(); break;
      case RestartIntervalMarker: Read = ReadRestartInterval(); break;
      default: return false;
    }
    // The next marker follows at once, as in a file the library reads without a warning.
    FBytes.NextSegment(FPosition);
    // The bytes up to the next marker must be none at all, and a marker must really be there.
    if (!Read || !FBytes.Ensure(FPosition, 0) || !FBytes.SegmentEnded() || FBytes.Length() != 0 ||
        FBytes.EndMarker() == 0)
      return false;
  }
}

// The ten lowest coefficients in zigzag order must stand at 0, refined to their last bit, in every
// component, even one that keeps its DC terms alone. Both -1 and a bit position still above 0
// fail.
bool TProgressiveGatherer::AllTermsKnown() const {
  return std::all_of(FKnownFrom.begin(), FKnownFrom.end(), [](const std::array<std::int8_t, DCTSIZE2>& Known) {
    return std::all_of(Known.begin(), Known.begin() + EstimatedCoefficients,
                       [](std::int8_t From) { return From == 0; });
  });
}

TJpegGatherOutcome TProgressiveGatherer::Gather(const TIEAbortFlag& Aborting) {
  for (;;) {
    if (!AcceptScan()) return jgoDeclined;
    // An AC scan has one component, so the first one decides how the scan is treated.
    const TJpegKeptTerms& First = FKept[static_cast<std::size_t>(FScan.Components[0])];
    if (FKind == skAcFirst || FKind == skAcRefine) {
      if (!First.TwoByTwo) {
        if (!PassScan()) return jgoDeclined;
      } else {
        const TJpegGatherOutcome Outcome = DecodeScan(Aborting);
        if (Outcome != jgoGathered) return Outcome;
      }
    } else {
      const TJpegGatherOutcome Outcome = DecodeScan(Aborting);
      if (Outcome != jgoGathered) return Outcome;
    }
    // Tested before ReadUpToScan, which would answer false at this marker.
    if (FBytes.EndMarker() == JpegEndOfImageMarker) break;
    if (!ReadUpToScan()) return jgoDeclined;
  }
  // DCTSIZE2 left unknown the library would estimate from the blocks around.
  return AllTermsKnown() ? jgoGathered : jgoDeclined;
}

}  // namespace

// Estimates the memory of the kept terms before they are gathered. It counts AC terms for each
// block of a two-by-two component, though TermsOf creates them just for blocks with a nonzero
// coefficient; spare capacity of the vectors is not included.
std::uint64_t JpegKeptTermsBytes(j_decompress_ptr Info) {
  std::uint64_t Bytes = 0;
  for (int Index = 0; Index < Info->num_components; ++Index) {
    const jpeg_component_info& Frame = Info->comp_info[Index];
    const auto [Across, Down] = KeptBlocks(Info, Frame);
    std::uint64_t PerBlock = sizeof(std::int16_t);
    if (Frame.DCT_scaled_size == 2) PerBlock += sizeof(std::uint32_t) + sizeof(TJpegTwoByTwoTerms);
    // Widened to 64 bits before multiplying, so that large block counts do not overflow a 32-bit
    // size.
    Bytes += std::uint64_t{Across} * Down * PerBlock;
  }
  return Bytes;
}

// Position is row * 8 + column. The answer is -1 for the DC term, for a position whose value is
// not stored and for one out of range.
int JpegTwoByTwoSlot(int Position) {
  return Position >= 0 && Position < DCTSIZE2 ? TwoByTwoSlots[static_cast<std::size_t>(Position)] : -1;
}

// Kept is complete only when the answer is jgoGathered; after another answer its contents must not
// be used.
TJpegGatherOutcome GatherJpegProgressiveTerms(j_decompress_ptr Info, TJpegScanBytes& Bytes,
                                              std::vector<TJpegKeptTerms>& Kept, const TIEAbortFlag& Aborting) {
  try {
    TProgressiveGatherer Gatherer(Info, Bytes, Kept);
    if (!Gatherer.Start()) return jgoDeclined;
    return Gatherer.Gather(Aborting);
  } catch (const std::bad_alloc&) {
    // Running out of memory is answered like an unsuitable file, not raised to the caller.
    return jgoDeclined;
  }
}
