// The BMP reader: file header, core or information header, palette and
// masks, then the rows, every count and offset measured against the bytes
// that the stream holds before anything is allocated from it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "bmpfilt.h"
#include "bmprle.h"
#include "codecprogress.h"
#include "codecrowprogress.h"
#include "iebitcopy.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iedefs.h"
#include "iedibdecode.h"
#include "iedibformat.h"
#include "ielimits.h"
#include "iemask.h"
#include "ioparams.h"
#include "pixelspermetre.h"
#include "stream.h"

namespace {

// The information header is read into a record of this size; the OS/2 2.x
// fields behind the first 40 bytes are not used.
constexpr std::uint32_t InfoRecordSize = 64;
// A header that claims more colours than this is treated as if it gave no count.
constexpr std::uint32_t MaxPaletteEntries = 256;

constexpr TIEColorBGR White{255, 255, 255};
constexpr TIEColorBGR Black{0, 0, 0};

// Pixels per metre as dots per inch (halves to even); 0 gives the default.
std::int32_t DpiOrDefault(std::int32_t PixelsPerMetre, std::int32_t Default) {
  const std::int32_t Dpi = DpiOfPixelsPerMetre(PixelsPerMetre);
  return Dpi == 0 ? Default : Dpi;
}

// Clamps the index, so a damaged pixel cannot read past the palette: with 3 entries, index 7 gives
// entry 2. The empty case comes first because size() - 1 would wrap around.
TIEColorBGR PaletteEntry(const std::vector<TIEColorBGR>& Palette, std::uint32_t Index) {
  if (Palette.empty()) return Black;
  return Palette[std::min<std::size_t>(Index, Palette.size() - 1)];
}

// Reads one image and is used once. ReadHeaders fills the size, depth and palette fields that
// DecodePixels then works from, and the helpers report failure by returning false, which Read
// alone turns into the abort flag. Offsets in FIn count from FStart, the stream position at
// construction.
class TBmpReader {
 public:
  TBmpReader(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
             std::unique_ptr<TIEMask>& Mask, const TBmpReadOptions& Options)
      : FStream(Stream),
        FStart(Stream.Position()),
        FIn(Stream, FStart, -1),
        FBitmap(Bitmap),
        FParams(Params),
        FProgress(Progress),
        FAborting(CodecAbortFlag(Progress, FUnusedFlag)),
        FMask(Mask),
        FOptions(Options) {}

  void Read() {
    if (!ReadHeaders()) {
      FAborting = true;
    } else if (!FParamsOnly && !DecodePixels()) {
      FAborting = true;
    }
    // The window's position is the stream's while it reads; the caller goes on after what was read.
    FStream.SetPosition(FStart + FIn.Position());
  }

 private:
  // Returns false for a header that cannot be used. On success the parameters are complete and FIn
  // stands at the first byte of pixel data.
  bool ReadHeaders() {
    std::int64_t DataSize = FOptions.DataSize;
    std::int64_t FileSize = 0;
    std::uint32_t PixelOffset = 0;
    if (FOptions.NoFileHeader) {
      FileSize = FStream.Size();
    } else {
      if (!FIn.ReadMatches("BM")) return false;
      FileSize = FIn.ReadInt32LE();
      FIn.Skip(4);
      PixelOffset = FIn.ReadUInt32LE();
    }
    if (DataSize <= 0 && FileSize > 0) DataSize = FileSize;
    // The size field only selects the header reader. The position goes back to it because both
    // readers start at the header's first byte.
    const std::int64_t HeaderStart = FIn.Position();
    const std::uint32_t HeaderSize = FIn.ReadUInt32LE();
    FIn.Seek(HeaderStart);
    if (FIn.Failed()) return false;
    // Cleared before either header reader runs, so a refused header leaves no palette from an
    // earlier image.
    FParams.ColorMap.clear();
    if (!(HeaderSize == DibCoreHeaderSize ? ReadCoreHeader() : ReadInfoHeader(HeaderSize))) return false;

    FParams.Width = FWidth;
    FParams.Height = FHeight;
    FParams.OriginalWidth = FWidth;
    FParams.OriginalHeight = FHeight;
    FParams.BmpCompression = FCompression == DibRunLength8 || FCompression == DibRunLength4 ? 1 : 0;
    SetSampleLayout();
    // The offset counts from the "BM" signature, which is where the window begins. Without an
    // offset the pixels follow the palette or masks directly.
    if (PixelOffset > 0) FIn.Seek(PixelOffset);
    // What is left after the headers: 1000 bytes of data with pixels at 54 leave 946. With no
    // total known, the header's image size stands in.
    FDataLength = DataSize > 0 ? DataSize - FIn.Position() : FImageSize;
    // An image without area has no pixels to decode, and stopping here also keeps the division by
    // FHeight in DecodePixels away from zero.
    FParamsOnly = FOptions.ParamsOnly || FWidth == 0 || FHeight == 0;
    return true;
  }

  // Sizes here are unsigned 16-bit values, so there is no top-down form and FTopRow stays 0.
  bool ReadCoreHeader() {
    FIn.Skip(4);
    FWidth = FIn.ReadUInt16LE();
    FHeight = FIn.ReadUInt16LE();
    FIn.Skip(2);
    FBitCount = FIn.ReadUInt16LE();
    if (FIn.Failed()) return false;
    FParams.BmpVersion = 2;
    FParams.SetDpiX(IEDefaultDpiX);
    FParams.SetDpiY(IEDefaultDpiY);
    // Deeper pixels hold their colours themselves, so no palette follows. A 4-bit file has 16
    // entries of 3 bytes, 48 bytes in all.
    if (FBitCount > 8) return true;
    return ReadPalette(1u << FBitCount, 3);
  }

  bool ReadInfoHeader(std::uint32_t HeaderSize) {
    // Zeroed first, so that fields beyond the end of a short header read as 0, which means no
    // compression, default resolution and no colour count.
    std::uint8_t Record[InfoRecordSize] = {};
    if (!FIn.ReadBytes(Record, std::min(HeaderSize, InfoRecordSize))) return false;
    // The palette starts after the whole header, so the tail of a longer one must be passed over:
    // a 124-byte header skips 60 bytes.
    if (HeaderSize > InfoRecordSize && !FIn.Skip(HeaderSize - InfoRecordSize)) return false;
    TIEByteReader Fields(Record, sizeof Record);
    Fields.Skip(4);
    FWidth = Fields.ReadInt32LE();
    const std::int32_t Height = Fields.ReadInt32LE();
    Fields.Skip(2);
    FBitCount = Fields.ReadUInt16LE();
    FCompression = Fields.ReadUInt32LE();
    FImageSize = Fields.ReadUInt32LE();
    const std::int32_t PixelsPerMetreX = Fields.ReadInt32LE();
    const std::int32_t PixelsPerMetreY = Fields.ReadInt32LE();
    std::uint32_t ColorsUsed = Fields.ReadUInt32LE();

    FParams.BmpVersion = HeaderSize == InfoRecordSize ? 3 : HeaderSize == DibInfoHeaderSize ? 1 : 0;
    // No image has a negative width, nor a height whose size has no positive twin.
    if (FWidth < 0 || Height == INT32_MIN) return false;
    FHeight = std::abs(Height);
    // A negative height marks rows stored from the top down. FTopRow then holds the last row
    // index, which makes the row formula in ForEachStoredRow count upwards.
    FTopRow = Height < 0 ? FHeight - 1 : 0;
    FParams.SetDpiX(DpiOrDefault(PixelsPerMetreX, IEDefaultDpiX));
    FParams.SetDpiY(DpiOrDefault(PixelsPerMetreY, IEDefaultDpiY));
    // The order matters: an excessive count becomes 0 first, and depths up to 8 then get their
    // full palette, such as 256 entries for 8 bits. Deeper files keep 0 and have no palette.
    if (ColorsUsed > MaxPaletteEntries) ColorsUsed = 0;
    if (ColorsUsed == 0 && FBitCount <= 8) ColorsUsed = 1u << FBitCount;
    if (!ReadPalette(ColorsUsed, 4)) return false;
    if (FCompression == DibBitFields) {
      for (std::uint32_t& Mask : FMasks) Mask = FIn.ReadUInt32LE();
      if (FIn.Failed()) return false;
    }
    return true;
  }

  // A palette that the data cannot hold is refused rather than read as zeros.
  bool ReadPalette(std::uint32_t Count, std::uint32_t EntrySize) {
    if (!FIn.CanRead(Count, EntrySize)) return false;
    // Sized only after CanRead has confirmed the bytes, so the reads in the loop need no check of
    // their own.
    FParams.ColorMap.resize(Count);
    for (TIEColorBGR& Entry : FParams.ColorMap) {
      std::uint8_t Bytes[4];
      FIn.ReadBytes(Bytes, EntrySize);
      Entry = {Bytes[0], Bytes[1], Bytes[2]};
    }
    return true;
  }

  // A depth missing from the table leaves the sample fields of Params as they were. 16-bit files
  // are described as 5 bits a sample whatever their masks say.
  void SetSampleLayout() {
    struct TLayout {
      std::int32_t BitCount, BitsPerSample, SamplesPerPixel;
    };
    static constexpr TLayout Layouts[] = {{1, 1, 1}, {4, 4, 1}, {8, 8, 1}, {16, 5, 3}, {24, 8, 3}, {32, 8, 4}};
    for (const TLayout& Layout : Layouts) {
      if (Layout.BitCount != FBitCount) continue;
      FParams.BitsPerSample = Layout.BitsPerSample;
      FParams.SamplesPerPixel = Layout.SamplesPerPixel;
    }
  }

  bool Indexed() const { return FBitCount == 4 || FBitCount == 8; }

  bool DecodePixels() {
    const TIEBitmapPixelFormat Format =
        FBitCount == 1 ? ie1g : (Indexed() && FParams.NativePixelFormat ? ie8p : ie24RGB);
    const bool RunLengths =
        (FBitCount == 8 && FCompression == DibRunLength8) || (FBitCount == 4 && FCompression == DibRunLength4);
    // Depths of 16 and more are taken as plain rows whatever the compression field holds; 1-, 4-
    // and 8-bit ones must be uncompressed.
    const bool Rows = FBitCount == 16 || FBitCount == 24 || FBitCount == 32 ||
                      ((FBitCount == 1 || Indexed()) && FCompression == DibUncompressed);
    // Stored rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, padded to 128, so 16
    // bytes.
    const std::int32_t RowLength = Rows ? IERowLengthOrZero(FWidth, FBitCount, 32) : 0;
    // Rows the file does not hold are refused before a bitmap is asked for them.
    if (Rows && (RowLength == 0 || !FIn.CanRead(static_cast<std::uint64_t>(RowLength), FHeight))) return false;
    if (!IEImageSizeAllowed(FWidth, FHeight, Format == ie1g ? 1 : Format == ie8p ? 8 : 24, 32)) return false;
    if (!FBitmap.AllocatePixels(FWidth, FHeight, Format)) return false;
    // Set here because the run-length path does not go through ForEachStoredRow, whose
    // TCodecRowProgress computes the same value.
    FProgress.PercentPerRow = 100.0 / FHeight;
    if (Format == ie8p) CopyPaletteToBitmap();
    if (RunLengths) return DecodeRunLengths();
    // A depth or code that is not decoded leaves the image zero-filled.
    if (!Rows) {
      FBitmap.FillAll(0);
      return true;
    }
    switch (FBitCount) {
      case 1: return Decode1Bit(RowLength);
      case 4:
      case 8: return DecodeIndexed(RowLength);
      case 16: return Decode16Bit(RowLength);
      case 24: return Decode24Bit(RowLength);
      default: return Decode32Bit(RowLength);
    }
  }

  // Indexes beyond the file's palette show its last entry.
  void CopyPaletteToBitmap() {
    const std::vector<TIEColorBGR>& Palette = FParams.ColorMap;
    // Fills every entry of the bitmap's palette, not just those the file supplies.
    for (std::int32_t Index = 0; Index < FBitmap.GetPaletteCount(); ++Index) {
      FBitmap.SetPaletteColor(Index, PaletteEntry(Palette, static_cast<std::uint32_t>(Index)));
    }
    FBitmap.UsedColors = FBitCount == 4 ? 16 : 256;
  }

  // Stored row k goes to bitmap row |TopRow - (Height - 1 - k)|, after the
  // progress step; the rows stop when Aborting is set.
  template <typename TDecodeRow>
  bool ForEachStoredRow(std::int32_t RowLength, TDecodeRow DecodeRow) {
    std::vector<std::uint8_t> Buffer(static_cast<std::size_t>(RowLength));
    const TIERowAccessScope Access(FBitmap, ieraWrite);
    TCodecRowProgress RowProgress(FProgress, FHeight);
    for (std::int32_t K = 0; K < FHeight; ++K) {
      // A row is counted when the next one starts, so the first call reports 0 and four rows give
      // 0, 25, 50 and 75.
      RowProgress.Advance(K == 0 ? 0 : 1);
      // Tested after the progress step, since the callback may set the flag. Stopping on request
      // is not a decoding failure, so the result is true and earlier rows stay.
      if (FAborting) return true;
      if (!FIn.ReadBytes(Buffer.data(), Buffer.size())) return false;
      // With 10 rows, stored row 0 goes to row 9 when FTopRow is 0, and to row 0 when FTopRow is
      // 9.
      const std::int32_t Row = std::abs(FTopRow - (FHeight - 1 - K));
      DecodeRow(Buffer.data(), FBitmap.GetRow(Row), Row);
    }
    return true;
  }

  bool Decode1Bit(std::int32_t RowLength) {
    // Copies the pixel bytes without the file's padding: 10 pixels take 2 bytes of a 4-byte stored
    // row.
    const auto Bytes = static_cast<std::size_t>((FWidth + 7) / 8);
    const bool Done = ForEachStoredRow(RowLength, [&](const std::uint8_t* Source, std::uint8_t* Target, std::int32_t) {
      std::memcpy(Target, Source, Bytes);
    });
    // Set bits are white in the bitmap; a white-then-black palette stores them the other way round.
    const std::vector<TIEColorBGR>& Palette = FParams.ColorMap;
    if (Palette.size() == 2 && Palette[0] == White && Palette[1] == Black) InvertBitmapData(FBitmap);
    return Done;
  }

  bool DecodeIndexed(std::int32_t RowLength) {
    const bool FourBit = FBitCount == 4;
    const std::vector<TIEColorBGR>& Palette = FParams.ColorMap;
    const bool Native = FBitmap.GetPixelFormat() == ie8p;
    return ForEachStoredRow(RowLength, [&](const std::uint8_t* Source, std::uint8_t* Target, std::int32_t) {
      for (std::int32_t X = 0; X < FWidth; ++X) {
        // The high half of a byte is the left pixel: 0x3A gives index 3, then 10.
        const std::uint8_t Index = !FourBit ? Source[X] : (X % 2 == 0 ? Source[X / 2] >> 4 : Source[X / 2] & 0x0F);
        if (Native) {
          Target[X] = Index;
        } else {
          reinterpret_cast<TIEColorBGR*>(Target)[X] = PaletteEntry(Palette, Index);
        }
      }
    });
  }

  bool Decode16Bit(std::int32_t RowLength) {
    const TBitField16Colors Colors(FMasks[0], FMasks[1], FMasks[2]);
    return ForEachStoredRow(RowLength, [&](const std::uint8_t* Source, std::uint8_t* Target, std::int32_t) {
      auto* Pixels = reinterpret_cast<TIEColorBGR*>(Target);
      for (std::int32_t X = 0; X < FWidth; ++X) Pixels[X] = Colors(GetLE16(Source + X * 2));
    });
  }

  // The file stores blue, green, red, the same order as the bitmap's pixels, so rows are copied
  // without their padding.
  bool Decode24Bit(std::int32_t RowLength) {
    const auto Bytes = static_cast<std::size_t>(FWidth) * 3;
    return ForEachStoredRow(RowLength, [&](const std::uint8_t* Source, std::uint8_t* Target, std::int32_t) {
      std::memcpy(Target, Source, Bytes);
    });
  }

  bool Decode32Bit(std::int32_t RowLength) {
    TIEMask* Alpha = nullptr;
    if (!FOptions.IgnoreAlpha) {
      if (FMask == nullptr) FMask = std::make_unique<TIEMask>();
      if (!FMask->AllocatePlane(FWidth, FHeight, 8)) return false;
      // Rows that are never reached because the load was stopped stay opaque.
      FMask->FillPlane(255);
      Alpha = FMask.get();
    }
    bool AllZero = true;
    bool AllOpaque = true;
    const bool Done =
        ForEachStoredRow(RowLength, [&](const std::uint8_t* Source, std::uint8_t* Target, std::int32_t Row) {
          std::uint8_t* AlphaRow = Alpha != nullptr ? Alpha->RowPointer(Row) : nullptr;
          for (std::int32_t X = 0; X < FWidth; ++X, Source += 4, Target += 3) {
            std::memcpy(Target, Source, 3);
            if (AlphaRow == nullptr) continue;
            AlphaRow[X] = Source[3];
            AllZero = AllZero && Source[3] == 0;
            AllOpaque = AllOpaque && Source[3] == 255;
          }
        });
    if (Alpha != nullptr) {
      // Fourth bytes that are all 0 are padding, not transparency.
      if (AllZero || AllOpaque) {
        // This also drops a mask object that the caller passed in, so FMask may be null
        // afterwards.
        FMask.reset();
      } else {
        // Runs after the last row, because the box depends on the finished mask values.
        Alpha->UpdateBoundingBox();
      }
    }
    return Done;
  }

  // Fails only when the codes end early and the file declared more data than is there. With 300
  // bytes present, a declared 500 fails and a declared 300 is accepted with the unreached pixels
  // left at zero.
  bool DecodeRunLengths() {
    // Pixels that the codes never reach stay zero: black, or palette entry 0.
    FBitmap.FillAll(0);
    const std::int64_t Present = FIn.Remaining();
    // Read from the stream as the codes go, so that no buffer is sized from the file.
    TIEByteReader Data = FIn.Slice(std::clamp<std::int64_t>(FDataLength, 0, Present));
    const std::span<const TIEColorBGR> Palette = FParams.ColorMap;
    bool Complete;
    if (FBitmap.GetPixelFormat() == ie8p) {
      // The depth picks the code format and the bitmap's pixel format picks the output. Indexed
      // output needs no palette argument because CopyPaletteToBitmap has already run.
      Complete = FBitCount == 8 ? DecodeRle8ToIndex(FBitmap, Data, FTopRow, FProgress)
                                : DecodeRle4ToIndex(FBitmap, Data, FTopRow, FProgress);
    } else {
      Complete = FBitCount == 8 ? DecodeRle8ToRgb(FBitmap, Data, FTopRow, FProgress, Palette)
                                : DecodeRle4ToRgb(FBitmap, Data, FTopRow, FProgress, Palette);
    }
    // Codes that stop short are a failure only when the file promised more than it holds.
    return Complete || FDataLength <= Present;
  }

  TStream& FStream;
  // Must stay declared before FIn, whose construction uses it.
  std::int64_t FStart;
  TIEByteReader FIn;
  TIEBitmap& FBitmap;
  TIOParamsVals& FParams;
  TCodecProgress& FProgress;
  // Takes the place of the caller's flag when the progress record designates none, so FAborting
  // can be set and tested without a null check.
  TIEAbortFlag FUnusedFlag = false;
  TIEAbortFlag& FAborting;
  std::unique_ptr<TIEMask>& FMask;
  const TBmpReadOptions& FOptions;

  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  std::int32_t FTopRow = 0;
  std::int32_t FBitCount = 0;
  std::uint32_t FCompression = DibUncompressed;
  std::uint32_t FImageSize = 0;
  // Five bits each for red, green and blue, used by 16-bit files that bring no masks.
  std::uint32_t FMasks[3] = {0x7C00, 0x03E0, 0x001F};
  // Can be negative when the pixel offset lies beyond the declared size; DecodeRunLengths clamps
  // it before use.
  std::int64_t FDataLength = 0;
  bool FParamsOnly = false;
};

}  // namespace

// The reader keeps references to all its arguments, so it lives only for this call.
void ReadBmpStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                   std::unique_ptr<TIEMask>& Mask, const TBmpReadOptions& Options) {
  TBmpReader(Stream, Bitmap, Params, Progress, Mask, Options).Read();
}
