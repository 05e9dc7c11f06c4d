// The BMP writer: headers written first with their sizes at 0, the palette
// and the rows from the bottom row up, then the headers again with the sizes
// that the rows took.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "bmpfilt.h"
#include "bmprle.h"
#include "codecprogress.h"
#include "codecrowprogress.h"
#include "iebilevel.h"
#include "iebitmap.h"
#include "iedibformat.h"
#include "ielimits.h"
#include "iequantizer.h"
#include "iestreams.h"
#include "ioparams.h"
#include "stream.h"

namespace {

// Not part of FHeaderSize, which counts the info or core header alone.
constexpr std::int32_t FileHeaderSize = 14;
constexpr std::uint32_t LongInfoHeaderSize = 64;
constexpr std::int32_t CoreMaxSide = 0xFFFF;
constexpr std::uint8_t EndOfBitmap[2] = {0, 1};

// Pixels per metre of dots per inch, halves to even, kept within 32 bits.
std::int32_t PixelsPerMetreOfDpi(std::int32_t Dpi) {
  // 96 dots per inch give 3779.53, stored as 3780. The clamp has to come before the cast, because
  // converting a floating value that is out of range to an integer is undefined.
  const long double Value = std::nearbyint(static_cast<long double>(Dpi) / 2.54L * 100);
  return static_cast<std::int32_t>(std::clamp<long double>(Value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// Little-endian fields appended one after the other.
class THeaderBytes {
 public:
  // Only the low 16 bits are stored; Put32 relies on this order and puts its low half first, so
  // 0x12345678 becomes 78 56 34 12.
  void Put16(std::uint32_t Value) {
    FBytes.push_back(static_cast<std::uint8_t>(Value));
    FBytes.push_back(static_cast<std::uint8_t>(Value >> 8));
  }
  void Put32(std::uint32_t Value) {
    Put16(Value & 0xFFFFu);
    Put16(Value >> 16);
  }
  // Fills the rest of a header that is longer than the fields written into it with zeros.
  void PadTo(std::size_t Size) { FBytes.resize(Size, 0); }
  const std::vector<std::uint8_t>& Bytes() const { return FBytes; }

 private:
  std::vector<std::uint8_t> FBytes;
};

// A copy of Bitmap in Format; the caller's bitmap is never changed.
std::unique_ptr<TIEBitmap> CopyChangedToFormat(TIEBitmap& Bitmap, TIEBitmapPixelFormat Format) {
  auto Copy = std::make_unique<TIEBitmap>();
  Copy->Assign(&Bitmap);
  Copy->ChangePixelFormat(Format);
  return Copy;
}

class TBmpWriter {
 public:
  TBmpWriter(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool SaveAlpha)
      : FStream(Stream),
        FBitmap(Bitmap),
        FParams(Params),
        FProgress(Progress),
        FAborting(CodecAbortFlag(Progress, FUnusedFlag)),
        FSaveAlpha(SaveAlpha),
        FWidth(Bitmap.GetWidth()),
        FHeight(Bitmap.GetHeight()) {}

  // The header size, bit count and compression are settled before the first WriteHeaders call, as
  // they decide the length of the headers and the form of the palette and rows. Both WriteHeaders
  // calls must write the same number of bytes, or the second would run into the palette or pixels.
  void Write() {
    const bool Core = FParams.BmpVersion == 2;
    // A core header holds 16-bit sides; an empty image has no rows to store.
    if (FWidth < 1 || FHeight < 1 || (Core && (FWidth > CoreMaxSide || FHeight > CoreMaxSide))) {
      // The abort flag is the only report of a refused image; nothing has been written to the
      // stream yet.
      FAborting = true;
      return;
    }
    FHeaderSize = Core ? DibCoreHeaderSize : FParams.BmpVersion == 3 ? LongInfoHeaderSize : DibInfoHeaderSize;
    ChooseBitCount();
    // Run lengths exist only for 4 and 8 bits, so a request for compression at other depths is
    // stored uncompressed.
    FRunLengths = !Core && FParams.BmpCompression == 1 && (FBitCount == 4 || FBitCount == 8);
    // The image may begin in the middle of a stream, so sizes and offsets are counted from here
    // and not from position 0.
    const std::int64_t Start = FStream.Position();
    WriteHeaders(0, 0, 0, 0);
    // The check above guarantees a height of at least 1, so this never divides by zero.
    FProgress.PercentPerRow = 100.0 / FHeight;
    std::int64_t PixelStart = 0;
    switch (FBitCount) {
      case 1: PixelStart = WriteBilevel(); break;
      case 4:
      case 8: PixelStart = WriteIndexed(); break;
      default: PixelStart = WriteTrueColor(); break;
    }
    // After an abort the first headers stay in the stream, with bit count and sizes at 0.
    if (FAborting) return;
    const std::int64_t End = FStream.Position();
    FStream.SetPosition(Start);
    // A 2 by 2 image of 24 bits with a 40-byte info header has its pixels at 54 and two rows of 8
    // bytes, giving file size 70, offset 54 and image size 16.
    WriteHeaders(static_cast<std::uint32_t>(End - Start), static_cast<std::uint32_t>(PixelStart - Start), FBitCount,
                 static_cast<std::uint32_t>(End - PixelStart));
    // Leaves the stream behind the image, so that a caller can append to it.
    FStream.SetPosition(End);
  }

 private:
  // A sample depth of 1 or 4 wins over the samples per pixel. The 32-bit form depends on the
  // bitmap having alpha, not on FSaveAlpha, which only decides what the fourth byte holds.
  void ChooseBitCount() {
    if (FParams.BitsPerSample == 1 || FParams.BitsPerSample == 4) {
      FBitCount = FParams.BitsPerSample;
    } else if (FParams.SamplesPerPixel == 1) {
      FBitCount = 8;
    } else {
      FBitCount = FBitmap.HasAlpha() ? 32 : 24;
    }
  }

  void WriteHeaders(std::uint32_t FileSize, std::uint32_t PixelOffset, std::int32_t BitCount, std::uint32_t ImageSize) {
    THeaderBytes Header;
    // The shift binds before the or, giving 0x4D42, which Put16 stores as B and then M.
    Header.Put16('B' | 'M' << 8);
    Header.Put32(FileSize);
    Header.Put32(0);
    Header.Put32(PixelOffset);
    Header.Put32(FHeaderSize);
    if (FHeaderSize == DibCoreHeaderSize) {
      Header.Put16(static_cast<std::uint32_t>(FWidth));
      Header.Put16(static_cast<std::uint32_t>(FHeight));
      Header.Put16(1);
      Header.Put16(static_cast<std::uint32_t>(BitCount));
    } else {
      // Taken from FBitCount and not from the BitCount argument, which is 0 on the first pass: 2,
      // 16 or 256 entries, and 0 when there is no palette.
      const std::uint32_t Colors = FBitCount <= 8 ? 1u << FBitCount : 0;
      Header.Put32(static_cast<std::uint32_t>(FWidth));
      Header.Put32(static_cast<std::uint32_t>(FHeight));
      Header.Put16(1);
      Header.Put16(static_cast<std::uint32_t>(BitCount));
      Header.Put32(!FRunLengths ? DibUncompressed : FBitCount == 4 ? DibRunLength4 : DibRunLength8);
      Header.Put32(ImageSize);
      Header.Put32(static_cast<std::uint32_t>(PixelsPerMetreOfDpi(FParams.DpiX())));
      Header.Put32(static_cast<std::uint32_t>(PixelsPerMetreOfDpi(FParams.DpiY())));
      Header.Put32(Colors);
      Header.Put32(FBitCount == 24 ? 1u << 24 : FBitCount == 32 ? 1 : Colors);
    }
    Header.PadTo(static_cast<std::size_t>(FileHeaderSize + FHeaderSize));
    Put(Header.Bytes().data(), Header.Bytes().size());
  }

  void Put(const void* Bytes, std::size_t Count) {
    // The abort flag goes along with each write; it is the same flag that WriteRows and Write
    // test.
    StreamWriteChecked(FStream, FAborting, Bytes, static_cast<std::int32_t>(Count));
  }

  // Palette entries as triples after a core header, else as quads.
  void WritePalette(const std::vector<TIEColorBGR>& Palette) {
    std::vector<std::uint8_t> Bytes;
    for (const TIEColorBGR& Entry : Palette) {
      Bytes.insert(Bytes.end(), {Entry.b, Entry.g, Entry.r});
      // FHeaderSize must be final before this point, since it decides whether an entry takes 3 or
      // 4 bytes.
      if (FHeaderSize != DibCoreHeaderSize) Bytes.push_back(0);
    }
    Put(Bytes.data(), Bytes.size());
    // Params belongs to the caller, who finds the palette that was stored in it afterwards.
    FParams.ColorMap = Palette;
  }

  // Rows from the bottom one up, each after its progress report; FillRow
  // fills a zeroed buffer with the stored bytes of one bitmap row and
  // answers how many of them to write.
  template <typename TFillRow>
  void WriteRows(std::size_t BufferSize, TFillRow FillRow) {
    std::vector<std::uint8_t> Buffer(BufferSize);
    // The flag is tested before each row, so an abort set by the progress handler ends the loop
    // only at the next one.
    for (std::int32_t Row = FHeight - 1; Row >= 0 && !FAborting; --Row) {
      if (FProgress.OnProgress) {
        // Counts the rows already done: an image of 4 rows reports 0, 25, 50 and 75.
        FProgress.OnProgress(FProgress.Sender, static_cast<std::int32_t>(static_cast<long double>(FHeight - 1 - Row) *
                                                                         FProgress.PercentPerRow));
      }
      // One buffer serves all rows. Without this, row padding would carry old bytes, and the 4-bit
      // packing, which ors nibbles in, would mix with the row before.
      std::fill(Buffer.begin(), Buffer.end(), 0);
      Put(Buffer.data(), FillRow(Row, Buffer.data()));
    }
  }

  // Stored rows are filled up to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and are
  // stored as 16.
  std::size_t RowLength() const { return static_cast<std::size_t>(IERowLengthOrZero(FWidth, FBitCount, 32)); }

  // A 1-bit bitmap is stored as it is with black and white. Others keep their own two colours when
  // ExtractTwoColorBitmap answers a bitmap, and are converted to ie1g when it answers null.
  std::int64_t WriteBilevel() {
    std::unique_ptr<TIEBitmap> Copy;
    TIEBitmap* Source = &FBitmap;
    std::vector<TIEColorBGR> Palette = {{0, 0, 0}, {255, 255, 255}};
    if (FBitmap.GetPixelFormat() != ie1g) {
      TIEColorBGR Dark{};
      TIEColorBGR Light{};
      Copy = ExtractTwoColorBitmap(FBitmap, Dark, Light);
      if (Copy != nullptr) {
        Palette = {Dark, Light};
      } else {
        Copy = CopyChangedToFormat(FBitmap, ie1g);
      }
      Source = Copy.get();
    }
    WritePalette(Palette);
    const std::int64_t PixelStart = FStream.Position();
    // Opened on the bitmap that is really read. Copy is declared earlier and so destroyed later,
    // which keeps the bitmap alive until the scope has closed.
    const TIERowAccessScope Access(*Source, ieraRead);
    // The bytes that hold pixels: 10 pixels copy 2 bytes, and the rest of the 4-byte row stays
    // zero.
    const auto Bytes = static_cast<std::size_t>((FWidth + 7) / 8);
    WriteRows(RowLength(), [&](std::int32_t Row, std::uint8_t* Out) {
      std::memcpy(Out, Source->GetRow(Row), Bytes);
      return RowLength();
    });
    return PixelStart;
  }

  std::int64_t WriteIndexed() {
    std::unique_ptr<TIEBitmap> Copy;
    TIEBitmap* Source = &FBitmap;
    const TIEBitmapPixelFormat Format = FBitmap.GetPixelFormat();
    if (Format != ie24RGB && Format != ie8p) {
      Copy = CopyChangedToFormat(FBitmap, ie24RGB);
      Source = Copy.get();
    }
    const std::int32_t Colors = 1 << FBitCount;
    std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(Colors));
    // Built before WritePalette, as it works on the same Palette that is then stored, and it later
    // maps the colours of 24-bit rows to indexes.
    const TIEQuantizer Quantizer(*Source, Palette, Colors);
    WritePalette(Palette);
    const std::int64_t PixelStart = FStream.Position();
    const TIERowAccessScope Access(*Source, ieraRead);
    // A palette bitmap already holds indexes, so its pixels bypass the colour search.
    const bool OwnIndexes = Source->GetPixelFormat() == ie8p;
    std::vector<std::uint8_t> Indexes(static_cast<std::size_t>(FWidth));
    const auto IndexesOf = [&](std::int32_t Row) {
      const std::uint8_t* Pixels = Source->GetRow(Row);
      for (std::int32_t X = 0; X < FWidth; ++X) {
        const std::int32_t Index =
            OwnIndexes ? Pixels[X] : Quantizer.ColorIndex(reinterpret_cast<const TIEColorBGR*>(Pixels)[X]);
        // Indexes the palette does not have show its last entry, as the reader reads them.
        Indexes[static_cast<std::size_t>(X)] = static_cast<std::uint8_t>(std::clamp(Index, 0, Colors - 1));
      }
    };
    if (FRunLengths) {
      WriteRows(static_cast<std::size_t>(RleRowBufferSize(FWidth)), [&](std::int32_t Row, std::uint8_t* Out) {
        IndexesOf(Row);
        return static_cast<std::size_t>(FBitCount == 8 ? EncodeRle8Row(Indexes, Out) : EncodeRle4Row(Indexes, Out));
      });
      // The encoders end each row but not the bitmap. These two bytes precede the reading of End
      // in Write, so the image size includes them.
      if (!FAborting) Put(EndOfBitmap, sizeof EndOfBitmap);
      return PixelStart;
    }
    WriteRows(RowLength(), [&](std::int32_t Row, std::uint8_t* Out) {
      IndexesOf(Row);
      for (std::int32_t X = 0; X < FWidth; ++X) {
        const std::uint8_t Index = Indexes[static_cast<std::size_t>(X)];
        if (FBitCount == 8) {
          Out[X] = Index;
        } else {
          // The even column takes the high nibble: indexes 3 and 10 share the byte 0x3A.
          Out[X / 2] = static_cast<std::uint8_t>(Out[X / 2] | (X % 2 == 0 ? Index << 4 : Index));
        }
      }
      return RowLength();
    });
    return PixelStart;
  }

  // No palette is written, so the pixels start directly behind the headers.
  std::int64_t WriteTrueColor() {
    std::unique_ptr<TIEBitmap> Copy;
    TIEBitmap* Source = &FBitmap;
    if (FBitmap.GetPixelFormat() != ie24RGB) {
      Copy = CopyChangedToFormat(FBitmap, ie24RGB);
      Source = Copy.get();
    }
    const std::int64_t PixelStart = FStream.Position();
    const TIERowAccessScope Access(*Source, ieraRead);
    if (FBitCount == 24) {
      const auto Bytes = static_cast<std::size_t>(FWidth) * 3;
      WriteRows(RowLength(), [&](std::int32_t Row, std::uint8_t* Out) {
        // Bitmap rows keep blue, green, red as the file does, so they are copied without swapping.
        std::memcpy(Out, Source->GetRow(Row), Bytes);
        return RowLength();
      });
      return PixelStart;
    }
    // Asked of FBitmap itself and not of the converted copy.
    TIEBitmap* Alpha = FSaveAlpha ? FBitmap.GetAlphaBitmap() : nullptr;
    // A pointer, because the scope is opened only when there is alpha; it must live until
    // WriteRows returns.
    std::unique_ptr<TIERowAccessScope> AlphaAccess;
    if (Alpha != nullptr) AlphaAccess = std::make_unique<TIERowAccessScope>(*Alpha, ieraRead);
    WriteRows(RowLength(), [&](std::int32_t Row, std::uint8_t* Out) {
      const std::uint8_t* Pixels = Source->GetRow(Row);
      const std::uint8_t* AlphaRow = Alpha != nullptr ? Alpha->GetRow(Row) : nullptr;
      for (std::int32_t X = 0; X < FWidth; ++X, Pixels += 3, Out += 4) {
        std::memcpy(Out, Pixels, 3);
        // Without alpha to save, each pixel is stored as fully opaque.
        Out[3] = AlphaRow != nullptr ? AlphaRow[X] : 255;
      }
      return RowLength();
    });
    return PixelStart;
  }

  TStream& FStream;
  TIEBitmap& FBitmap;
  TIOParamsVals& FParams;
  TCodecProgress& FProgress;
  // Must stay declared before FAborting: members are initialised in the order of declaration, and
  // FAborting may be bound to this one.
  TIEAbortFlag FUnusedFlag = false;
  TIEAbortFlag& FAborting;
  bool FSaveAlpha;
  std::int32_t FWidth;
  std::int32_t FHeight;
  std::uint32_t FHeaderSize = DibInfoHeaderSize;
  std::int32_t FBitCount = 24;
  bool FRunLengths = false;
};

}  // namespace

void WriteBmpStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                    bool SaveAlpha) {
  TBmpWriter(Stream, Bitmap, Params, Progress, SaveAlpha).Write();
}
