/*
 * Turns a page's bitmap into compressed strips in the stream and records where they lie. For each
 * strip, WriteTiffImageData creates a TTiffStripCoder, has the page's one TTiffRowWriter lay out a
 * row at a time as the tags describe it, and feeds that row to the coder. The coder must be
 * flushed after the last row, before the strip's end is measured. All stages share one abort flag,
 * and the strip tags are added only if it is still clear at the end. JPEG pages take a separate
 * path.
 */
#include <algorithm>
#include <cmath>

#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iecolorconvert.h"
#include "iestreams.h"
#include "iezlib.h"
#include "tifccitt.h"
#include "tiffilt_write.h"

namespace {

// Strips hold about this much bitmap data.
constexpr std::int64_t StripDataSize = 524288;
constexpr std::int32_t PackBitsMaxRun = 128;
// A run of 3 inside literals would cost two bytes plus a header for the literals after it, so it
// saves nothing; a run of 4 saves at least one byte.
constexpr std::int32_t PackBitsMinRun = 4;

// Feeds the rows of one strip to its coder and ends the strip.
class TTiffStripCoder {
 public:
  // The stream, state and flag are held by reference and must outlive the coder. Only deflate is
  // set up here; the LZW and fax states develop as rows arrive.
  TTiffStripCoder(TStream& Stream, const TTiffWriteState& State, std::int32_t Width, TIEAbortFlag& Aborting)
      : FStream(Stream), FState(State), FWidth(Width), FAborting(Aborting) {
    if (State.Compression == TiffCompressionAdobeDeflate) {
      FDeflate = std::make_unique<TZCompressionStream>(Stream, State.DeflateLevel);
    }
  }
  ~TTiffStripCoder() {
    // A strip left by an abort still releases the encoder's state.
    if (FLzwState != nullptr) FState.LzwEncoder(nullptr, 0, FStream, FLzwState);
  }
  // A copy would hand the same FLzwState to the encoder for release a second time.
  TTiffStripCoder(const TTiffStripCoder&) = delete;
  TTiffStripCoder& operator=(const TTiffStripCoder&) = delete;

  // Length counts the bytes of the row, while the fax coders take the width in pixels because
  // their last byte may be only partly used.
  void EncodeRow(const std::uint8_t* Row, std::int32_t Length) {
    switch (FState.Compression) {
      case TiffCompressionCcittRle: EncodeCcittRleRow(Row, FWidth, FStream, FState.FillOrder, FAborting); break;
      case TiffCompressionCcittG3:
      case TiffCompressionCcittG4: EncodeFaxRow(Row); break;
      case TiffCompressionLzw: FState.LzwEncoder(Row, Length, FStream, FLzwState); break;
      case TiffCompressionPackBits: EncodePackBitsRow(Row, Length, FStream, FAborting); break;
      case TiffCompressionAdobeDeflate: GuardDeflate([&] { FDeflate->WriteBuffer(Row, Length); }); break;
      default: StreamWriteChecked(FStream, FAborting, Row, Length); break;
    }
  }

  // Writes what the coder still holds (FlushTiffStripCoder).
  void Flush() {
    // The other codings pass no state from row to row, so nothing is pending for them here.
    if (FState.Compression == TiffCompressionCcittG3 || FState.Compression == TiffCompressionCcittG4) {
      EncodeFaxRow(nullptr);
    } else if (FState.Compression == TiffCompressionLzw) {
      FState.LzwEncoder(nullptr, 0, FStream, FLzwState);
      // Cleared so that the destructor does not end the same state again.
      FLzwState = nullptr;
    } else if (FDeflate != nullptr) {
      GuardDeflate([&] { FDeflate->Finish(); });
    }
  }

 private:
  // Group 3 and Group 4 rows carry bits and the previous row on to the next
  // row; a null row ends the strip.
  void EncodeFaxRow(const std::uint8_t* Row) {
    if (FState.Compression == TiffCompressionCcittG4) {
      EncodeCcittG4Row(Row, FWidth, FStream, FState.FillOrder, FAborting, FFax);
    } else if (FState.Group3TwoD) {
      EncodeCcittG3Row2D(Row, FWidth, FStream, FState.FillOrder, FAborting, FFax);
    } else {
      EncodeCcittG3Row1D(Row, FWidth, FStream, FState.FillOrder, FAborting, FFax);
    }
  }

  // The deflate stream raises when the destination takes less than it is
  // given; for a writer that is a short write like any other.
  template <typename TAction>
  void GuardDeflate(TAction Action) {
    // After an abort nothing more goes to the deflate stream, so an earlier failure is not
    // followed by further writes.
    if (FAborting) return;
    try {
      Action();
    } catch (const EStreamError&) {
      FAborting = true;
    } catch (const EZLibError&) {
      FAborting = true;
    }
  }

  TStream& FStream;
  const TTiffWriteState& FState;
  std::int32_t FWidth;
  TIEAbortFlag& FAborting;
  std::unique_ptr<TZCompressionStream> FDeflate;
  // Lives as long as the coder, so every strip starts without a reference row or pending bits from
  // the strip before.
  TCcittEncoderState FFax;
  TTiffLzwEncoderState* FLzwState = nullptr;
};

// Packs values of Bits bits (1 to 8), most significant first.
void PackValue(std::uint8_t* Row, std::int32_t Index, std::int32_t Bits, std::uint32_t Value) {
  const std::int64_t BitPos = std::int64_t{Index} * Bits;
  for (std::int32_t B = Bits - 1; B >= 0; --B) {
    const std::int64_t At = BitPos + (Bits - 1 - B);
    if ((Value >> B) & 1U) Row[At / 8] |= static_cast<std::uint8_t>(0x80U >> (At % 8));
  }
}

std::uint32_t TiffPaletteIndex(const TTiffWriteState& State, TIEColorBGR Color) {
  const std::int32_t Index = State.Quantizer->ColorIndex(Color);
  // The palette has 2 to the power of the depth entries, at most 256, so the clamp also keeps an
  // index within its bits: 0 to 15 for a 4-bit page.
  return static_cast<std::uint32_t>(std::clamp(Index, 0, static_cast<std::int32_t>(State.Palette.size()) - 1));
}

// The rows of a page in the byte layout of its tags.
class TTiffRowWriter {
 public:
  TTiffRowWriter(TIEBitmap& Bitmap, const TTiffWriteState& State)
      : FBitmap(Bitmap),
        FState(State),
        FWidth(Bitmap.GetWidth()),
        FRow(static_cast<std::size_t>((std::int64_t{FWidth} * State.BitsPerSample * State.SamplesPerPixel + 7) / 8)) {
    if (State.Kind == tpkCMYK || State.Kind == tpkCIELab) FConverted.resize(std::size_t{4} * FWidth);
  }

  std::int32_t Length() const { return static_cast<std::int32_t>(FRow.size()); }

  // The result points into FRow, which the next call overwrites, so a row must be encoded before
  // the next one is requested.
  const std::uint8_t* Row(std::int32_t Y) {
    const std::uint8_t* Source = FBitmap.GetRow(Y);
    switch (FBitmap.GetPixelFormat()) {
      // Fax coders take white as 0 bits; the bitmap holds it as 1 bits.
      case ie1g:
        if (IsTiffFaxPage(FState)) {
          std::transform(Source, Source + FRow.size(), FRow.begin(), Complement);
        } else {
          std::copy_n(Source, FRow.size(), FRow.begin());
        }
        break;
      case ie8g: std::copy_n(Source, FRow.size(), FRow.begin()); break;
      case ieGray16: CopyWords(Source, FWidth); break;
      case ieRGB48: CopyWords(Source, FWidth * 3); break;
      // File CMYK counts ink; the bitmap keeps 255 - ink.
      case ieCMYK: std::transform(Source, Source + FRow.size(), FRow.begin(), Complement); break;
      default: ColourRow(Source, Y); break;
    }
    return FRow.data();
  }

 private:
  static std::uint8_t Complement(std::uint8_t Value) { return static_cast<std::uint8_t>(~Value); }

  void CopyWords(const std::uint8_t* Source, std::int32_t Count) {
    const auto* Words = reinterpret_cast<const std::uint16_t*>(Source);
    // Each sample is stored through WriteTiffUInt16 instead of being copied as raw memory, so the
    // byte order in the file is decided there.
    for (std::int32_t I = 0; I < Count; ++I) WriteTiffUInt16(FRow.data() + std::size_t{2} * I, Words[I]);
  }

  void ColourRow(const std::uint8_t* Source, std::int32_t Y) {
    auto* Pixels = reinterpret_cast<const TIEColorBGR*>(Source);
    switch (FState.Kind) {
      case tpkCMYK:
        IEConvertColorRowHook(const_cast<std::uint8_t*>(Source), ierfBGR, FConverted.data(), ierfCMYKInverted, FWidth,
                              nullptr);
        // The conversion yields inverted CMYK, as the bitmap format keeps it, so it is
        // complemented into ink amounts like an ieCMYK row.
        std::transform(FConverted.begin(), FConverted.begin() + FRow.size(), FRow.begin(), Complement);
        break;
      case tpkCIELab:
        IEConvertColorRowHook(const_cast<std::uint8_t*>(Source), ierfBGR, FRow.data(), ierfCIELab, FWidth, nullptr);
        break;
      case tpkGrey:
      case tpkPalette: IndexRow(Pixels); break;
      default: RGBRow(Pixels, Y); break;
    }
  }

  // Needs State.Quantizer: ChooseSamples leaves a 24-bit page grey or palette outside JPEG only
  // when there is one.
  void IndexRow(const TIEColorBGR* Pixels) {
    const std::int32_t Bits = FState.BitsPerSample;
    // PackValue only sets bits, so those of the previous row must go; the 8-bit and 16-bit
    // branches overwrite every byte.
    if (Bits != 8 && Bits != 16) std::fill(FRow.begin(), FRow.end(), std::uint8_t{0});
    for (std::int32_t X = 0; X < FWidth; ++X) {
      const std::uint32_t Index = TiffPaletteIndex(FState, Pixels[X]);
      if (Bits == 8) {
        FRow[static_cast<std::size_t>(X)] = static_cast<std::uint8_t>(Index);
      } else if (Bits == 16) {
        // Multiplying by 257 spreads 0 to 255 over the full 16-bit range: 255 becomes 65535 and
        // 128 becomes 32896.
        WriteTiffUInt16(FRow.data() + std::size_t{2} * X, static_cast<std::uint16_t>(Index * 257));
      } else {
        PackValue(FRow.data(), X, Bits, Index);
      }
    }
  }

  void RGBRow(const TIEColorBGR* Pixels, std::int32_t Y) {
    // Alpha rows are never differenced, since ChooseSamples sets predictor 2 only for pages
    // without alpha.
    if (FState.Alpha) {
      const std::uint8_t* Alpha = FBitmap.GetAlphaBitmap()->GetRow(Y);
      for (std::int32_t X = 0; X < FWidth; ++X) {
        std::uint8_t* To = FRow.data() + 4 * static_cast<std::size_t>(X);
        To[0] = Pixels[X].r;
        To[1] = Pixels[X].g;
        To[2] = Pixels[X].b;
        To[3] = Alpha[X];
      }
      return;
    }
    std::uint8_t* To = FRow.data();
    if (FState.Predictor != 2) {
      for (std::int32_t X = 0; X < FWidth; ++X, To += 3) {
        To[0] = Pixels[X].r;
        To[1] = Pixels[X].g;
        To[2] = Pixels[X].b;
      }
      return;
    }
    // Horizontal differencing: each pixel less its left neighbour, taken
    // from the bitmap's row, so that no sample waits for the one before.
    TIEColorBGR Left{0, 0, 0};
    for (std::int32_t X = 0; X < FWidth; ++X, To += 3) {
      const TIEColorBGR Pixel = Pixels[X];
      // Differences wrap modulo 256: red 100 followed by 90 stores 246, and a reader adding 100 +
      // 246 gets 90 back in eight bits. The first pixel is stored unchanged because Left starts at
      // zero.
      To[0] = static_cast<std::uint8_t>(Pixel.r - Left.r);
      To[1] = static_cast<std::uint8_t>(Pixel.g - Left.g);
      To[2] = static_cast<std::uint8_t>(Pixel.b - Left.b);
      Left = Pixel;
    }
  }

  TIEBitmap& FBitmap;
  const TTiffWriteState& FState;
  std::int32_t FWidth;
  std::vector<std::uint8_t> FRow;
  std::vector<std::uint8_t> FConverted;
};

std::int32_t RowsPerStrip(TIEBitmap& Bitmap, const TTiffWriteState& State) {
  const std::int32_t Height = Bitmap.GetHeight();
  // A deflate page is one strip, so a single compression stream covers all its rows.
  if (State.Compression == TiffCompressionAdobeDeflate) return Height;
  // With 2000 rows of 6000 bytes, 12000000 / 524288 gives 22 strips and 2000 / 22 gives 90 rows
  // each; the rows left over form a shorter last strip. The product is taken in 64 bits because it
  // can exceed 32.
  const std::int64_t Strips = std::max<std::int64_t>(Height * std::int64_t{Bitmap.GetRowLength()} / StripDataSize, 1);
  // Rows longer than a strip's worth still make strips of one row.
  return static_cast<std::int32_t>(std::max<std::int64_t>(Height / Strips, 1));
}

void AddStripTags(TTiffTagList& TagList, TStream& Stream, std::int32_t RowsPerStrip,
                  const std::vector<std::uint32_t>& Offsets, const std::vector<std::uint32_t>& ByteCounts,
                  TIEAbortFlag& Aborting) {
  AddTiffLongTag(TagList, 278, static_cast<std::uint32_t>(RowsPerStrip));
  AddTiffLongArrayTag(TagList, Stream, 273, Offsets, Aborting);
  AddTiffLongArrayTag(TagList, Stream, 279, ByteCounts, Aborting);
}

}  // namespace

// Each call codes one row by itself, so no run crosses a row boundary. The bytes A A A A A B C
// become 252 A (a run of 5) and then 1 B C (two literals).
void EncodePackBitsRow(const std::uint8_t* Row, std::int32_t Length, TStream& Stream, TIEAbortFlag& Aborting) {
  std::vector<std::uint8_t> Out;
  Out.reserve(static_cast<std::size_t>(Length) + static_cast<std::size_t>(Length) / PackBitsMaxRun + 2);
  std::int32_t LiteralStart = 0;
  // Writes the pending bytes up to End as literals of at most 128, each headed by its count less
  // one: 300 bytes go out as 128, 128 and 44. Does nothing when none are pending.
  const auto FlushLiteral = [&](std::int32_t End) {
    while (LiteralStart < End) {
      const std::int32_t Count = std::min(End - LiteralStart, PackBitsMaxRun);
      Out.push_back(static_cast<std::uint8_t>(Count - 1));
      Out.insert(Out.end(), Row + LiteralStart, Row + LiteralStart + Count);
      LiteralStart += Count;
    }
  };
  std::int32_t At = 0;
  while (At < Length) {
    std::int32_t Run = 1;
    while (At + Run < Length && Run < PackBitsMaxRun && Row[At + Run] == Row[At]) ++Run;
    if (Run >= PackBitsMinRun) {
      // Pending literals precede the run in the row, so they must be written first.
      FlushLiteral(At);
      // Runs of 4 to 128 give the header bytes 253 down to 129, so 128, which PackBits readers
      // skip as a no-op, never occurs.
      Out.push_back(static_cast<std::uint8_t>(1 - Run));
      Out.push_back(Row[At]);
      At += Run;
      LiteralStart = At;
    } else {
      // LiteralStart stays where it is, so a short run simply joins the pending literal.
      At += Run;
    }
  }
  FlushLiteral(Length);
  StreamWriteChecked(Stream, Aborting, Out.data(), static_cast<std::int32_t>(Out.size()));
}

void WriteTiffImageData(TStream& Stream, TIEBitmap& Bitmap, TTiffTagList& TagList, TTiffWriteState& State,
                        TCodecProgress& Progress) {
  TIEAbortFlag& Aborting = *Progress.Aborting;
  if (State.Compression == TiffCompressionJpeg) {
    // Writes the whole page as one strip and adds the strip tags itself, so the path below must
    // not run as well.
    WriteTiffJpegStrip(Stream, Bitmap, TagList, State, Progress);
    return;
  }
  const std::int32_t Height = Bitmap.GetHeight();
  const std::int32_t StripRows = RowsPerStrip(Bitmap, State);
  Progress.PercentPerRow = 100.0 / Height;
  TTiffRowWriter Rows(Bitmap, State);
  std::vector<std::uint32_t> Offsets;
  std::vector<std::uint32_t> ByteCounts;
  for (std::int32_t Top = 0; Top < Height && !Aborting; Top += StripRows) {
    const std::int64_t Offset = Stream.Position();
    {
      // A new coder for every strip keeps the strips independently decodable. Its scope closes
      // before the end position is read.
      TTiffStripCoder Coder(Stream, State, Bitmap.GetWidth(), Aborting);
      const std::int32_t Bottom = std::min(Height, Top + StripRows);
      for (std::int32_t Y = Top; Y < Bottom && !Aborting; ++Y) {
        ReportCodecRow(Progress, Y);
        Coder.EncodeRow(Rows.Row(Y), Rows.Length());
      }
      // After an abort the strip is not finished; the coder's destructor only releases the LZW
      // state.
      if (!Aborting) Coder.Flush();
    }
    const std::int64_t End = Stream.Position();
    // Offsets are stored as 32-bit values. A position beyond that range sets the flag, so the
    // narrowed values pushed below never reach a tag.
    if (!FitsTiffOffset(End)) Aborting = true;
    Offsets.push_back(static_cast<std::uint32_t>(Offset));
    ByteCounts.push_back(static_cast<std::uint32_t>(End - Offset));
  }
  if (Aborting) return;
  // Added after the last strip, since the arrays are complete only then and any data they put into
  // the stream must not land between strips.
  AddStripTags(TagList, Stream, StripRows, Offsets, ByteCounts, Aborting);
  // The colours are stored as they are, not multiplied by alpha: unassociated alpha.
  if (State.Alpha) AddTiffShortTag(TagList, 338, 2);
}
