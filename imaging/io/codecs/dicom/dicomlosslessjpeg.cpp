/*
 * Decodes one lossless JPEG frame into a caller's buffer of 8-bit or 16-bit samples. The markers
 * are read first, up to the scan header, and yield the frame, the Huffman tables, the predictor
 * and the restart interval; tables and frame have to stand before the scan. The coded bytes behind
 * it are then copied without their stuffing, read bit by bit, and turned into differences that are
 * added to predictions from samples already written to the buffer. A fault in the coded data ends
 * the decoding with false, while the samples written until then stay in the buffer.
 */
#include "dicomlosslessjpeg.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

// A frame item this short cannot hold the markers of a frame.
constexpr std::size_t MinimumFrameBytes = 32;
constexpr std::size_t MaxComponents = 4;
constexpr std::size_t MaxTables = 4;
// Lossless differences fall in categories 0 to 16, one code each.
constexpr std::int32_t MaxCategory = 16;
constexpr std::int32_t MaxCodes = 17;

// A Huffman table as canonical codes by length (T.81 F.2.2.3).
struct THuffmanTable {
  // Indexed by code length 1 to 16, index 0 unused. A code of length L belongs to the table when
  // it is at most MaxCode[L], and its symbol stands at FirstSymbol[L] + code - MinCode[L].
  std::array<std::int32_t, 17> MinCode{};
  std::array<std::int32_t, 18> MaxCode{};
  std::array<std::int32_t, 17> FirstSymbol{};
  std::vector<std::uint8_t> Symbols;
};

struct TFrameHeader {
  std::int32_t Precision = 0;
  std::int32_t Height = 0;
  std::int32_t Width = 0;
  std::int32_t Components = 0;
  std::array<std::uint8_t, MaxComponents> Ids{};
};

struct TScanHeader {
  std::array<std::int32_t, MaxComponents> Tables{};
  std::int32_t Predictor = 0;
};

// Builds the decoding table of 16 code counts and their symbols; nothing
// when the counts ask for more codes than their lengths can hold.
std::optional<THuffmanTable> BuildHuffmanTable(const std::uint8_t* Counts, std::span<const std::uint8_t> Symbols) {
  THuffmanTable Table;
  Table.Symbols.assign(Symbols.begin(), Symbols.end());
  std::int32_t Code = 0;
  std::int32_t Index = 0;
  for (std::int32_t Length = 1; Length <= 16; ++Length) {
    // Codes of one length are consecutive, and the next length goes on from the following code
    // with a 0 appended. Counts 0, 1, 5 give code 00, then 010 to 110, so length 3 has MinCode 2,
    // MaxCode 6 and FirstSymbol 1.
    const std::int32_t Count = Counts[Length - 1];
    Table.FirstSymbol[Length] = Index;
    Table.MinCode[Length] = Code;
    Code += Count;
    Index += Count;
    if (Code > (1 << Length)) return std::nullopt;
    Table.MaxCode[Length] = Count > 0 ? Code - 1 : -1;
    Code <<= 1;
  }
  Table.MaxCode[17] = 0x7FFFFFFF;
  return Table;
}

// Bits of the entropy-coded data, most significant first. Reading past the
// end fails instead of inventing bits.
class TBitSource {
 public:
  explicit TBitSource(std::span<const std::uint8_t> Data) : FData(Data) {}

  // 0 or 1; -1 past the end.
  std::int32_t Bit() {
    // A new byte is fetched just when a bit of it is wanted, so FPosition stands right behind the
    // current byte and SkipPastRestartMarker can look for the marker from there.
    if (FBitsLeft == 0) {
      if (FPosition >= FData.size()) return -1;
      FCurrent = FData[FPosition++];
      FBitsLeft = 8;
    }
    --FBitsLeft;
    return (FCurrent >> FBitsLeft) & 1;
  }
  // Count bits as a number; -1 past the end.
  std::int32_t Bits(std::int32_t Count) {
    std::int32_t Value = 0;
    for (std::int32_t I = 0; I < Count; ++I) {
      const std::int32_t B = Bit();
      if (B < 0) return -1;
      Value = (Value << 1) | B;
    }
    return Value;
  }
  // Drops the bits left in the current byte and moves behind the next
  // restart marker; false when there is none.
  bool SkipPastRestartMarker() {
    FBitsLeft = 0;
    while (FPosition + 1 < FData.size()) {
      if (FData[FPosition] == 0xFF && FData[FPosition + 1] >= 0xD0 && FData[FPosition + 1] <= 0xD7) {
        FPosition += 2;
        return true;
      }
      ++FPosition;
    }
    return false;
  }

 private:
  std::span<const std::uint8_t> FData;
  std::size_t FPosition = 0;
  std::uint8_t FCurrent = 0;
  std::int32_t FBitsLeft = 0;
};

// The difference category of the next code; -1 for a code the table lacks
// or data that end.
std::int32_t DecodeCategory(TBitSource& Bits, const THuffmanTable& Table) {
  std::int32_t Code = 0;
  for (std::int32_t Length = 1; Length <= 16; ++Length) {
    const std::int32_t B = Bits.Bit();
    if (B < 0) return -1;
    Code = (Code << 1) | B;
    // No lower bound is needed: a code above MaxCode of one length is, with one more bit, at least
    // MinCode of the next. With the codes 00 and 010 to 110, the bits 011 fail at lengths 1 and 2
    // and give index 1 + 3 - 2 = 2 at length 3.
    if (Code <= Table.MaxCode[Length]) {
      const std::size_t Index = static_cast<std::size_t>(Table.FirstSymbol[Length] + Code - Table.MinCode[Length]);
      return Index < Table.Symbols.size() ? Table.Symbols[Index] : -1;
    }
  }
  return -1;
}

// A prediction difference (T.81 H.1.2.2): nothing when the data end.
std::optional<std::int32_t> DecodeDifference(TBitSource& Bits, const THuffmanTable& Table) {
  const std::int32_t Category = DecodeCategory(Bits, Table);
  if (Category < 0 || Category > MaxCategory) return std::nullopt;
  if (Category == 0) return 0;
  // Category 16 has the single value 32768, and no extra bits follow its code.
  if (Category == 16) return 32768;
  const std::int32_t Value = Bits.Bits(Category);
  if (Value < 0) return std::nullopt;
  // Values with the top bit clear are the negative half. In category 3, 4 to 7 stand for
  // themselves and 0 to 3 for -7 to -4; 2 gives 2 - 7 = -5.
  return Value >= (1 << (Category - 1)) ? Value : Value - ((1 << Category) - 1);
}

// The marker segments up to the scan header: the frame, the tables, the scan
// and the restart interval; the entropy-coded data follow at DataStart.
struct THeaders {
  std::optional<TFrameHeader> Frame;
  bool Lossless = false;
  std::array<std::optional<THuffmanTable>, MaxTables> Tables;
  std::optional<TScanHeader> Scan;
  std::int32_t RestartInterval = 0;
  std::size_t DataStart = 0;
};

bool ReadFrameHeader(std::span<const std::uint8_t> Segment, TFrameHeader& Frame) {
  if (Segment.size() < 6) return false;
  Frame.Precision = Segment[0];
  Frame.Height = (Segment[1] << 8) | Segment[2];
  Frame.Width = (Segment[3] << 8) | Segment[4];
  Frame.Components = Segment[5];
  if (Frame.Components < 1 || static_cast<std::size_t>(Frame.Components) > MaxComponents) return false;
  if (Segment.size() < 6 + 3 * static_cast<std::size_t>(Frame.Components)) return false;
  for (std::int32_t C = 0; C < Frame.Components; ++C) Frame.Ids[C] = Segment[6 + 3 * C];
  return true;
}

bool ReadDicomHuffmanTables(std::span<const std::uint8_t> Segment, THeaders& Headers) {
  std::size_t At = 0;
  // One segment may carry several tables, each a byte with the table number, 16 counts and the
  // symbols. The checks below keep At within the segment, so the unsigned subtraction cannot wrap.
  while (Segment.size() - At > 17) {
    const std::size_t Id = Segment[At] & 0x0F;
    const std::uint8_t* Counts = &Segment[At + 1];
    std::int32_t Total = 0;
    for (std::int32_t I = 0; I < 16; ++I) Total += Counts[I];
    At += 17;
    if (Total > MaxCodes || Id >= MaxTables || Segment.size() - At < static_cast<std::size_t>(Total)) return false;
    const std::span<const std::uint8_t> Symbols = Segment.subspan(At, static_cast<std::size_t>(Total));
    for (const std::uint8_t Symbol : Symbols) {
      if (Symbol > MaxCategory) return false;
    }
    Headers.Tables[Id] = BuildHuffmanTable(Counts, Symbols);
    if (!Headers.Tables[Id]) return false;
    At += static_cast<std::size_t>(Total);
  }
  return true;
}

bool ReadScanHeader(std::span<const std::uint8_t> Segment, THeaders& Headers) {
  if (!Headers.Frame || Segment.empty()) return false;
  const std::size_t Count = Segment[0];
  // One scan has to carry all components in frame order: the samples are read interleaved, so a
  // scan of a single component of three is refused.
  if (Count != static_cast<std::size_t>(Headers.Frame->Components) || Segment.size() < 1 + 2 * Count + 3) return false;
  TScanHeader Scan;
  // Each component of the frame takes its table by the selector of the scan.
  for (std::size_t S = 0; S < Count; ++S) {
    const std::uint8_t Id = Segment[1 + 2 * S];
    if (Id != Headers.Frame->Ids[S]) return false;
    Scan.Tables[S] = Segment[2 + 2 * S] >> 4;
  }
  Scan.Predictor = Segment[1 + 2 * Count];
  if (Scan.Predictor < 1 || Scan.Predictor > 7) return false;
  Headers.Scan = Scan;
  return true;
}

std::optional<THeaders> ReadHeaders(std::span<const std::uint8_t> Data) {
  THeaders Headers;
  // Behind the start of image marker.
  std::size_t At = 2;
  while (At + 1 < Data.size() && Data[At] == 0xFF) {
    const std::uint8_t Code = Data[At + 1];
    At += 2;
    if (Code == 0x00 || Code == 0x01 || Code == 0xFF || (Code >= 0xD0 && Code <= 0xD7)) continue;
    if (Data.size() - At < 2) return std::nullopt;
    const std::size_t Length = (Data[At] << 8) | Data[At + 1];
    // The length counts its own two bytes, so below 2 it is invalid and Length - 2 would wrap.
    if (Length < 2 || Data.size() - At < Length) return std::nullopt;
    const std::span<const std::uint8_t> Segment = Data.subspan(At + 2, Length - 2);
    At += Length;
    // C0 to CF are frame headers except C4, C8 and CC. Each kind is recorded, but only C3 counts
    // as lossless, and DecodeDicomLosslessJpeg refuses the others.
    if (Code >= 0xC0 && Code <= 0xCF && Code != 0xC4 && Code != 0xC8 && Code != 0xCC) {
      TFrameHeader Frame;
      if (Headers.Frame || !ReadFrameHeader(Segment, Frame)) return std::nullopt;
      Headers.Frame = Frame;
      Headers.Lossless = Code == 0xC3;
    } else if (Code == 0xC4) {
      if (!ReadDicomHuffmanTables(Segment, Headers)) return std::nullopt;
    } else if (Code == 0xDD) {
      if (Segment.size() < 2) return std::nullopt;
      Headers.RestartInterval = (Segment[0] << 8) | Segment[1];
    } else if (Code == 0xDA) {
      if (!ReadScanHeader(Segment, Headers)) return std::nullopt;
      Headers.DataStart = At;
      return Headers;
    }
  }
  return std::nullopt;
}

// The entropy-coded data without their stuffed zero bytes, up to the end of
// image marker; restart markers stay.
std::vector<std::uint8_t> Unstuffed(std::span<const std::uint8_t> Coded) {
  std::vector<std::uint8_t> Out;
  Out.reserve(Coded.size());
  for (std::size_t I = 0; I < Coded.size(); ++I) {
    Out.push_back(Coded[I]);
    // FF 00 becomes FF, FF D9 ends the data and drops its FF, and FF followed by something else,
    // such as a restart marker, is kept. An FF as the last byte is kept too.
    if (Coded[I] != 0xFF || I + 1 >= Coded.size()) continue;
    if (Coded[I + 1] == 0x00) {
      ++I;
    } else if (Coded[I + 1] == 0xD9) {
      Out.pop_back();
      break;
    }
  }
  return Out;
}

template <typename TSample>
bool DecodeSamples(TBitSource& Bits, const THeaders& Headers, std::span<const THuffmanTable*> Tables,
                   TSample* Samples) {
  const TFrameHeader& Frame = *Headers.Frame;
  const std::int32_t Predictor = Headers.Scan->Predictor;
  const std::int32_t Components = Frame.Components;
  const std::size_t RowSamples = static_cast<std::size_t>(Frame.Width) * static_cast<std::size_t>(Components);
  const std::int32_t Mask = sizeof(TSample) == 1 ? 0xFF : 0xFFFF;
  const std::int32_t Initial = 1 << (Frame.Precision - 1);
  std::int32_t UntilRestart = Headers.RestartInterval;
  // The restart interval's first sample, and the rest of its first row,
  // are predicted as the image's.
  std::int32_t IntervalRow = 0;
  std::int32_t IntervalStart = 0;
  for (std::int32_t Y = 0; Y < Frame.Height; ++Y) {
    TSample* Row = Samples + static_cast<std::size_t>(Y) * RowSamples;
    // Not read while null: IntervalRow is 0 until a restart, and a restart in row 0 keeps it 0, so
    // row 0 takes its predictions from the left or from Initial.
    const TSample* Above = Y > 0 ? Row - RowSamples : nullptr;
    for (std::int32_t X = 0; X < Frame.Width; ++X) {
      // The interval counts whole pixels of all components. An interval of 0 means no restarts,
      // and the counter is then not looked at.
      if (Headers.RestartInterval > 0 && UntilRestart == 0) {
        if (!Bits.SkipPastRestartMarker()) return false;
        UntilRestart = Headers.RestartInterval;
        IntervalRow = Y;
        IntervalStart = X;
      }
      for (std::int32_t C = 0; C < Components; ++C) {
        const std::optional<std::int32_t> Difference = DecodeDifference(Bits, *Tables[C]);
        if (!Difference) return false;
        const std::size_t Here = static_cast<std::size_t>(X) * Components + C;
        std::int32_t Prediction;
        if (Y == IntervalRow && X == IntervalStart) {
          Prediction = Initial;
        } else if (Y == IntervalRow) {
          Prediction = Row[Here - Components];
        } else if (X == 0) {
          Prediction = Above[Here];
        } else {
          const std::int32_t Ra = Row[Here - Components];
          const std::int32_t Rb = Above[Here];
          const std::int32_t Rc = Above[Here - Components];
          // Ra is left, Rb above, Rc above left. With Ra 100, Rb 110 and Rc 105, predictors 4 to 7
          // give 105, 102, 107 and 105. The shifts round down: (100 - 105) >> 1 is -3.
          switch (Predictor) {
            case 1: Prediction = Ra; break;
            case 2: Prediction = Rb; break;
            case 3: Prediction = Rc; break;
            case 4: Prediction = Ra + Rb - Rc; break;
            case 5: Prediction = Ra + ((Rb - Rc) >> 1); break;
            case 6: Prediction = Rb + ((Ra - Rc) >> 1); break;
            default: Prediction = (Ra + Rb) >> 1; break;
          }
        }
        // Sums wrap around at the sample's width: for 8-bit samples 250 + 10 is stored as 4. For
        // 16-bit samples adding 32768 therefore equals subtracting it, so that difference needs no
        // sign.
        Row[Here] = static_cast<TSample>((Prediction + *Difference) & Mask);
      }
      --UntilRestart;
    }
  }
  return true;
}

}  // namespace

bool DecodeDicomLosslessJpeg(std::span<const std::uint8_t> Data, const TLosslessJpegTarget& Target) {
  if (Data.size() < MinimumFrameBytes) return false;
  const std::optional<THeaders> Headers = ReadHeaders(Data);
  if (!Headers || !Headers->Lossless) return false;
  const TFrameHeader& Frame = *Headers->Frame;
  const bool Wide = Target.Samples16 != nullptr;
  const std::int32_t MaxPrecision = Wide ? 16 : 8;
  if ((Target.Samples16 == nullptr) == (Target.Samples8 == nullptr)) return false;
  // The match with the target guards the buffer, which the caller sized from its own numbers and
  // not from the frame's.
  if (Frame.Width != Target.Width || Frame.Height != Target.Height || Frame.Components != Target.Components ||
      Frame.Precision < 2 || Frame.Precision > MaxPrecision || Frame.Width < 1 || Frame.Height < 1) {
    return false;
  }
  std::array<const THuffmanTable*, MaxComponents> Tables{};
  for (std::int32_t C = 0; C < Frame.Components; ++C) {
    const std::size_t Id = static_cast<std::size_t>(Headers->Scan->Tables[C]);
    if (Id >= MaxTables || !Headers->Tables[Id]) return false;
    // Points into Headers, which therefore has to live until the samples are decoded.
    Tables[C] = &*Headers->Tables[Id];
  }
  const std::vector<std::uint8_t> Coded = Unstuffed(Data.subspan(Headers->DataStart));
  TBitSource Bits(Coded);
  const std::span<const THuffmanTable*> Used(Tables.data(), static_cast<std::size_t>(Frame.Components));
  return Wide ? DecodeSamples(Bits, *Headers, Used, Target.Samples16)
              : DecodeSamples(Bits, *Headers, Used, Target.Samples8);
}
