/*
 * Decodes the pixels of one icon image into a bitmap and, if wanted, an 8-bit mask.
 * DecodeIconImage supplies the mask and a TIconDecoder, whose Decode checks the depth, the palette
 * and the room in the stream, allocates, and picks a routine by depth. The colour rows come first
 * and the 1-bit mask rows after them, both bottom row first and both read through one row buffer.
 * Up to 8 bits, a second pass over the mask rows changes the marked pixels; at 32 bits the alpha
 * bytes become the mask, unless all are zero and the mask rows are there.
 */
#include "iconimage.h"

#include <algorithm>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iedibformat.h"
#include "ielimits.h"
#include "iemask.h"

namespace {

// Holds references, so the reader, image and bitmap must outlive it. FMask may be null; marked
// pixels are then changed in the bitmap without being recorded.
class TIconDecoder {
 public:
  TIconDecoder(TIEByteReader& Reader, const TIconImage& Image, TIEBitmap& Bitmap, TIEMask* Mask,
               TCodecProgress& Progress)
      : FReader(Reader),
        FImage(Image),
        FBitmap(Bitmap),
        FMask(Mask),
        FProgress(Progress),
        FColorRowLength(IERowLengthOrZero(Image.Width, Image.BitCount, DibRowAlignment)),
        FMaskRowLength(IERowLengthOrZero(Image.Width, 1, DibRowAlignment)),
        FMaskOffset(Image.RowsOffset + std::int64_t{FColorRowLength} * Image.Height) {}

  // False comes from the checks and allocations. A stop between rows still returns true, with the
  // remaining rows not decoded.
  bool Decode() {
    const std::int32_t Bits = FImage.BitCount;
    if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 24 && Bits != 32) return false;
    // An empty palette would make the last index in DecodeIndexed wrap around.
    if (Bits <= 8 && FImage.Palette.empty()) return false;
    if (FColorRowLength == 0 || FMaskRowLength == 0) return false;
    // A depth of up to 8 bits paints marked pixels, so its mask must be there too.
    if (!FReader.Fits(static_cast<std::uint64_t>(FImage.RowsOffset), static_cast<std::uint64_t>(FImage.Height),
                      static_cast<std::uint64_t>(FColorRowLength)) ||
        (Bits <= 8 && !HoldsMask())) {
      return false;
    }
    if (!FBitmap.AllocatePixels(FImage.Width, FImage.Height, Bits == 1 ? ie1g : ie24RGB)) return false;
    if (FMask != nullptr) {
      if (!FMask->AllocatePlane(FImage.Width, FImage.Height, 8)) return false;
      FMask->FillPlane(255);
      FMask->SetSolid(false);
    }
    FRow.resize(static_cast<std::size_t>(std::max(FColorRowLength, FMaskRowLength)));
    FProgress.PercentPerRow = 100.0 / FImage.Height;
    FProgress.RowsDone = 0;
    switch (Bits) {
      case 1: DecodeBilevel(); break;
      case 4:
      case 8: DecodeIndexed(); break;
      case 24: DecodeRows([this](std::int32_t Y) { DecodeRGBRow(Y); }); break;
      default: DecodeRGBA(); break;
    }
    return true;
  }

 private:
  bool HoldsMask() const {
    return FReader.Fits(static_cast<std::uint64_t>(FMaskOffset), static_cast<std::uint64_t>(FImage.Height),
                        static_cast<std::uint64_t>(FMaskRowLength));
  }
  bool Stopped() const { return FProgress.Aborting != nullptr && *FProgress.Aborting; }
  // In an image of 32 rows, file row 0 is bitmap row 31.
  std::int32_t TargetRow(std::int32_t FileRow) const { return FImage.Height - 1 - FileRow; }

  // Reads the colour rows bottom-up, DecodeRow(Y) turning the row buffer into row Y.
  template <typename TDecodeRow>
  bool DecodeRows(TDecodeRow DecodeRow) {
    FReader.Seek(FImage.RowsOffset);
    for (std::int32_t FileRow = 0; FileRow < FImage.Height; ++FileRow) {
      // Asked before each row; the false result lets callers skip their mask pass.
      if (Stopped()) return false;
      FReader.ReadBytes(FRow.data(), static_cast<std::size_t>(FColorRowLength));
      DecodeRow(TargetRow(FileRow));
      ++FProgress.RowsDone;
      if (FProgress.OnProgress) {
        FProgress.OnProgress(FProgress.Sender, static_cast<std::int32_t>(FProgress.RowsDone * FProgress.PercentPerRow));
      }
    }
    return true;
  }

  // Calls Marked(X, Y) for every pixel that the AND mask marks.
  template <typename TMarked>
  void ForEachMarked(TMarked Marked) {
    FReader.Seek(FMaskOffset);
    for (std::int32_t FileRow = 0; FileRow < FImage.Height; ++FileRow) {
      FReader.ReadBytes(FRow.data(), static_cast<std::size_t>(FMaskRowLength));
      const std::int32_t Y = TargetRow(FileRow);
      for (std::int32_t X = 0; X < FImage.Width; ++X) {
        if (GetRowBit(FRow.data(), X) != 0) Marked(X, Y);
      }
    }
  }

  void MarkTransparent(std::int32_t X, std::int32_t Y) {
    if (FMask != nullptr) FMask->RowPointer(Y)[X] = 0;
  }

  void DecodeBilevel() {
    const auto RowBytes = static_cast<std::size_t>((FImage.Width + 7) / 8);
    if (!DecodeRows([&](std::int32_t Y) { std::copy_n(FRow.data(), RowBytes, FBitmap.GetRow(Y)); })) return;
    const bool WhiteBackground = FImage.Background == TIEColorBGR{255, 255, 255};
    ForEachMarked([&](std::int32_t X, std::int32_t Y) {
      MarkTransparent(X, Y);
      std::uint8_t* Row = FBitmap.GetRow(Y);
      // The pixel's bit is combined with the background by exclusive or: on white, 0 becomes 1 and
      // 1 becomes 0; on any other background the bit stays.
      SetRowBit(Row, X, (GetRowBit(Row, X) != 0) != WhiteBackground);
    });
  }

  void DecodeIndexed() {
    const std::int32_t Bits = FImage.BitCount;
    const auto Last = static_cast<std::uint32_t>(FImage.Palette.size() - 1);
    const bool Decoded = DecodeRows([&](std::int32_t Y) {
      auto* Pixel = reinterpret_cast<TIEColorBGR*>(FBitmap.GetRow(Y));
      for (std::int32_t X = 0; X < FImage.Width; ++X) {
        const std::uint8_t Byte = FRow[static_cast<std::size_t>(Bits == 8 ? X : X / 2)];
        // Two 4-bit pixels share a byte, the left one in the high half: X = 5 takes the low half
        // of byte 2, so 0xA3 gives 3.
        const std::uint32_t Index = Bits == 8 ? Byte : (X % 2 == 0 ? Byte >> 4 : Byte & 0x0F);
        // An index beyond the palette reads its last entry: with 10 entries, 12 becomes 9.
        Pixel[X] = FImage.Palette[std::min(Index, Last)];
      }
    });
    if (!Decoded) return;
    ForEachMarked([&](std::int32_t X, std::int32_t Y) {
      MarkTransparent(X, Y);
      reinterpret_cast<TIEColorBGR*>(FBitmap.GetRow(Y))[X] = FImage.Background;
    });
  }

  void DecodeRGBRow(std::int32_t Y) {
    // The padding at the row's end is left behind: for 5 pixels, 15 bytes of 16 are copied.
    std::copy_n(FRow.data(), static_cast<std::size_t>(FImage.Width) * 3, FBitmap.GetRow(Y));
  }

  void DecodeRGBA() {
    bool EveryAlphaZero = true;
    const bool Decoded = DecodeRows([&](std::int32_t Y) {
      std::uint8_t* Pixel = FBitmap.GetRow(Y);
      std::uint8_t* Alpha = FMask != nullptr ? FMask->RowPointer(Y) : nullptr;
      for (std::int32_t X = 0; X < FImage.Width; ++X, Pixel += 3) {
        const std::uint8_t* Source = FRow.data() + static_cast<std::size_t>(X) * 4;
        std::copy_n(Source, 3, Pixel);
        if (Alpha != nullptr) Alpha[X] = Source[3];
        // One nonzero alpha anywhere in the image is enough to keep the alpha bytes as the mask.
        EveryAlphaZero = EveryAlphaZero && Source[3] == 0;
      }
    });
    // Icons made before alpha existed keep their transparency in the AND mask.
    if (!Decoded || FMask == nullptr || !EveryAlphaZero || !HoldsMask()) return;
    // The alpha pass has left the mask all zero, which would make every pixel transparent, so it
    // is made opaque again before the marks are set.
    FMask->FillPlane(255);
    FMask->SetSolid(false);
    ForEachMarked([&](std::int32_t X, std::int32_t Y) { MarkTransparent(X, Y); });
  }

  TIEByteReader& FReader;
  const TIconImage& FImage;
  TIEBitmap& FBitmap;
  TIEMask* FMask;
  TCodecProgress& FProgress;
  const std::int32_t FColorRowLength;
  const std::int32_t FMaskRowLength;
  // Computed from FColorRowLength, so it must stay declared after it. At 32 x 32 and 4 bits, a row
  // takes 16 bytes and the mask starts 512 bytes after RowsOffset.
  const std::int64_t FMaskOffset;
  std::vector<std::uint8_t> FRow;
};

}  // namespace

bool DecodeIconImage(TIEByteReader& Reader, const TIconImage& Image, TIEBitmap& Bitmap, std::unique_ptr<TIEMask>* Mask,
                     TCodecProgress& Progress) {
  // A mask that the caller already holds is used again; a new one stays with the caller even if
  // decoding fails.
  if (Mask != nullptr && *Mask == nullptr) *Mask = std::make_unique<TIEMask>();
  TIconDecoder Decoder(Reader, Image, Bitmap, Mask != nullptr ? Mask->get() : nullptr, Progress);
  return Decoder.Decode();
}
