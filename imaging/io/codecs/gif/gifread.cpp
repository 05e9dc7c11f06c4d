// Reading one image of a GIF file.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "codecrowprogress.h"
#include "gifblocks.h"
#include "giffilt.h"
#include "iebitmap.h"
#include "iedefs.h"
#include "ielimits.h"
#include "iemask.h"
#include "ioparams.h"
#include "iosettings.h"
#include "stream.h"

namespace {

// Images this wide or tall are taken only with some data behind them.
constexpr std::int32_t HugeSide = 65000;
constexpr std::int64_t HugeImageLeastData = 2000;

// The zero defaults describe an image with no control block before it: not transparent, no delay,
// disposal 0.
struct TGifGraphicControl {
  std::uint8_t Packed = 0;
  std::uint16_t Delay = 0;
  std::uint8_t TransparentIndex = 0;
};

struct TGifImageDescriptor {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint8_t Packed = 0;
};

// An entry of a table; an index beyond it reads as its last entry.
TIEColorBGR TableEntry(const std::vector<TIEColorBGR>& Table, std::int32_t Index) {
  // An empty table has no last entry, so black is returned. With 4 entries, index 9 reads entry 3.
  // Only the upper end is clamped, so Index must not be negative.
  if (Table.empty()) return IEBlackColor;
  return Table[static_cast<std::size_t>(std::min<std::int32_t>(Index, static_cast<std::int32_t>(Table.size()) - 1))];
}

// Walks the blocks once, counting the images it meets and decoding at most the one that
// Params.ImageIndex() names. Bitmap, parameters and mask are the caller's, written through
// references. An object serves one Read, since the count and the control values are not reset.
class TGifReader {
 public:
  TGifReader(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
             std::unique_ptr<TIEMask>& Mask, bool IgnoreTransparency)
      : FStream(Stream),
        FBitmap(Bitmap),
        FParams(Params),
        FProgress(Progress),
        FParamsOnly(ParamsOnly),
        FMask(Mask),
        FIgnoreTransparency(IgnoreTransparency),
        FAborting(CodecAbortFlag(Progress, FAbortFallback)) {}

  // Returns 0 when the header is refused. Otherwise the count covers the images up to where the
  // walk ended, including a wanted image that failed to decode.
  std::int32_t Read() {
    Report(0);
    if (FAborting) return 0;
    if (!ReadHeader()) {
      FAborting = true;
      return 0;
    }
    Walk();
    FParams.SetImageCount(FImageCount);
    if (!FAborting) Report(100);
    return FImageCount;
  }

 private:
  void Report(std::int32_t Percent) {
    if (FProgress.OnProgress) FProgress.OnProgress(FProgress.Sender, Percent);
  }

  // Fails on a short header, a wrong signature or nothing left after the global table. Only the
  // letters GIF are compared, so the version may be anything. Two-byte values have the low byte
  // first: 0x40, 0x01 is 64 + 256 = 320.
  bool ReadHeader() {
    FStreamSize = FStream.Size();
    std::uint8_t Header[GifHeaderSize];
    if (FStream.Read(Header, GifHeaderSize) != GifHeaderSize || std::memcmp(Header, "GIF", 3) != 0) return false;
    FParams.GifVersion.assign(reinterpret_cast<const char*>(Header), 6);
    FParams.GifScreenWidth = Header[6] | (Header[7] << 8);
    FParams.GifScreenHeight = Header[8] | (Header[9] << 8);
    FParams.GifAspectRatio = Header[12];
    FParams.SetDpiX(IEDefaultDpiX);
    FParams.SetDpiY(IEDefaultDpiY);
    FParams.SamplesPerPixel = 1;
    FGlobalTable = ReadGifColorTable(FStream, GifColorTableEntries(Header[10]));
    if (!FGlobalTable.empty()) FParams.GifBackground = TableEntry(FGlobalTable, Header[11]);
    return FStream.Position() < FStreamSize;
  }

  void Walk() {
    while (!FAborting) {
      const std::uint8_t Byte = ReadGifBlockByte(FStream);
      if (Byte == GifTrailer) return;
      // A byte that starts neither kind of block is passed over.
      if (Byte == GifExtensionIntroducer) {
        ReadExtension();
      } else if (Byte == GifImageSeparator) {
        if (!ReadImage()) return;
      }
    }
  }

  void ReadExtension() {
    const std::uint8_t Label = ReadGifBlockByte(FStream);
    // FImageCount is the zero-based index of the next image, so a control block is kept just when
    // it stands ahead of the wanted image. Comments are collected wherever they stand.
    if (Label == GifGraphicControlLabel && FImageCount == FParams.ImageIndex()) {
      ReadGraphicControl();
    } else if (Label == GifCommentLabel) {
      ReadComments();
    } else {
      SkipGifSubBlocks(FStream);
    }
  }

  // Block starts zeroed, so bytes that a block shorter than 4 lacks read as 0; bytes past the
  // fourth are ignored. The skip at the end leaves the stream at the next block.
  void ReadGraphicControl() {
    std::uint8_t Size = 0;
    if (FStream.Read(&Size, 1) != 1 || Size == 0) return;
    std::uint8_t Block[255]{};
    if (FStream.Read(Block, Size) != Size) return;
    FControl = {Block[0], static_cast<std::uint16_t>(Block[1] | (Block[2] << 8)), Block[3]};
    SkipGifSubBlocks(FStream);
  }

  // Each sub-block becomes a comment line of its own. Length is at most 255, so it fits Text. A
  // truncated sub-block still gives the bytes that came, then reading stops.
  void ReadComments() {
    for (;;) {
      std::uint8_t Length = 0;
      if (FStream.Read(&Length, 1) != 1 || Length == 0) return;
      char Text[256]{};
      const std::int32_t Got = FStream.Read(Text, Length);
      if (Got <= 0) return;
      // The line ends at its first zero byte.
      const std::string Line(Text, strnlen(Text, static_cast<std::size_t>(Got)));
      if (!Line.empty()) FParams.GifComments.Add(Line);
      if (Got != Length) return;
    }
  }

  // False when the walk ends here.
  bool ReadImage() {
    std::uint8_t Bytes[GifDescriptorSize];
    if (FStream.Read(Bytes, GifDescriptorSize) != GifDescriptorSize) return false;
    const TGifImageDescriptor Descriptor{Bytes[0] | (Bytes[1] << 8), Bytes[2] | (Bytes[3] << 8),
                                         Bytes[4] | (Bytes[5] << 8), Bytes[6] | (Bytes[7] << 8), Bytes[8]};
    std::vector<TIEColorBGR> LocalTable = ReadGifColorTable(FStream, GifColorTableEntries(Descriptor.Packed));
    // Compared before the count goes up: with ImageIndex() 0 the first image is the wanted one.
    const bool Wanted = FImageCount == FParams.ImageIndex();
    ++FImageCount;
    if (!Wanted) {
      SkipImageData();
      return true;
    }
    return ReadWantedImage(Descriptor, LocalTable);
  }

  // The LZW code size stands ahead of the sub-blocks and must be taken alone, or it would be read
  // as a sub-block length.
  void SkipImageData() {
    ReadGifBlockByte(FStream);
    SkipGifSubBlocks(FStream);
  }

  // The placement, size and control fields are set before decoding, so they stand even if it
  // fails; ColorMap and BitsPerSample follow after it. With FParamsOnly the data is skipped, and
  // the walk goes on to count the remaining images.
  bool ReadWantedImage(const TGifImageDescriptor& Descriptor, const std::vector<TIEColorBGR>& LocalTable) {
    Report(30);
    if (FAborting) return false;
    // An image's own table replaces the global one entirely. If both are empty, the transparent
    // colour is black, the depth becomes 8 and StorePixels refuses the image.
    const std::vector<TIEColorBGR>& Table = !LocalTable.empty() ? LocalTable : FGlobalTable;
    FParams.GifTransparentColor = TableEntry(Table, FControl.TransparentIndex);
    FParams.GifLeft = Descriptor.Left;
    FParams.GifTop = Descriptor.Top;
    FParams.Width = Descriptor.Width;
    FParams.Height = Descriptor.Height;
    FParams.OriginalWidth = Descriptor.Width;
    FParams.OriginalHeight = Descriptor.Height;
    FParams.GifDelay = FControl.Delay;
    FParams.GifTransparent = (FControl.Packed & 1) != 0;
    FParams.GifInterlaced = (Descriptor.Packed & 0x40) != 0;
    // A Packed of 9 (binary 1001) has bit 0 set, so transparent, and gives 9 >> 2 = 2 as the
    // disposal.
    FParams.GifDisposal = static_cast<std::uint8_t>((FControl.Packed >> 2) & 7);
    std::vector<std::uint8_t> Indexes;
    if (FParamsOnly) {
      SkipImageData();
    } else if (!DecodeIndexes(Descriptor, Indexes)) {
      return false;
    }
    FParams.ColorMap = Table;
    // A table of 2^n entries: its n is the file's depth.
    const auto Entries = static_cast<std::uint32_t>(Table.size());
    FParams.BitsPerSample = Entries == 0 ? 8 : std::countr_zero(Entries);
    if (!FParamsOnly) StorePixels(Descriptor, Indexes);
    return !FAborting;
  }

  // Fills Indexes with one byte per pixel, row by row. Every failure ends the walk, but a lack of
  // memory leaves FAborting as it was.
  bool DecodeIndexes(const TGifImageDescriptor& Descriptor, std::vector<std::uint8_t>& Indexes) {
    const TGifLzwDecoder Decoder = FParams.GifLzwDecoder != nullptr ? FParams.GifLzwDecoder : IEGifLzwDecoder;
    // The codes left in the stream must be able to fill the image before
    // its indexes are allocated.
    const std::uint64_t Pixels =
        static_cast<std::uint64_t>(Descriptor.Width) * static_cast<std::uint64_t>(Descriptor.Height);
    if (Decoder == nullptr ||
        !IECodedDataSuffices(Pixels, IELeastCodedBytes(Pixels, IELzwCoding), FStreamSize - FStream.Position()) ||
        !IEImageSizeAllowed(Descriptor.Width, Descriptor.Height, 8, 8)) {
      FAborting = true;
      return false;
    }
    try {
      // Pixels that the decoder does not write keep index 0. The sides are widened first, as 65535
      // x 65535 does not fit in 32 signed bits.
      Indexes.assign(static_cast<std::size_t>(Descriptor.Width) * static_cast<std::size_t>(Descriptor.Height), 0);
    } catch (const std::bad_alloc&) {
      // Memory that cannot be had ends the walk; the image stays unread.
      return false;
    }
    const std::int64_t Start = FStream.Position();
    Decoder(FStream, Descriptor.Height, Descriptor.Width, (Descriptor.Packed & 0x40) != 0, Indexes.data());
    // A stream position that did not move is the sign that the decoder failed.
    if (FStream.Position() == Start) {
      FAborting = true;
      return false;
    }
    Report(70);
    return !FAborting;
  }

  void StorePixels(const TGifImageDescriptor& Descriptor, const std::vector<std::uint8_t>& Indexes) {
    const std::vector<TIEColorBGR>& Map = FParams.ColorMap;
    if (Map.empty()) {
      FAborting = true;
      return;
    }
    // One bit a pixel is used only for a map of black then white, in that order, so that each bit
    // equals its index.
    const bool Bilevel =
        FParams.BitsPerSample == 1 && Map.size() == 2 && Map[0] == IEBlackColor && Map[1] == TIEColorBGR{255, 255, 255};
    if (!Bilevel && (Descriptor.Width > HugeSide || Descriptor.Height > HugeSide) &&
        FStreamSize - FStream.Position() < HugeImageLeastData) {
      FAborting = true;
      return;
    }
    const TIEBitmapPixelFormat Format = Bilevel ? ie1g : (FParams.NativePixelFormat ? ie8p : ie24RGB);
    if (!FBitmap.AllocatePixels(Descriptor.Width, Descriptor.Height, Format)) {
      FAborting = true;
      return;
    }
    const std::int32_t Width = Descriptor.Width;
    // The highest valid index, to which larger ones are clamped: with 16 entries, index 200
    // becomes 15.
    const auto Last = static_cast<std::uint8_t>(Map.size() - 1);
    if (!FIgnoreTransparency && FParams.GifTransparent) MakeMask(Descriptor, Indexes);
    if (Format == ie8p) {
      for (std::size_t Index = 0; Index < Map.size(); ++Index) {
        FBitmap.SetPaletteColor(static_cast<std::int32_t>(Index), Map[Index]);
      }
      FBitmap.UsedColors = static_cast<std::int32_t>(Map.size());
    }
    for (std::int32_t Y = 0; Y < Descriptor.Height; ++Y) {
      const std::uint8_t* Source = Indexes.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width);
      std::uint8_t* Row = FBitmap.GetRow(Y);
      switch (Format) {
        case ie8p:
          for (std::int32_t X = 0; X < Width; ++X) Row[X] = std::min(Source[X], Last);
          break;
        case ie1g:
          // Cleared first, because the loop below only sets bits. Pixel 10 is bit 0x80 >> 2 = 0x20
          // of byte 1.
          std::memset(Row, 0, static_cast<std::size_t>(Width + 7) / 8);
          for (std::int32_t X = 0; X < Width; ++X) {
            if (Source[X] != 0) Row[X / 8] = static_cast<std::uint8_t>(Row[X / 8] | (0x80 >> (X % 8)));
          }
          break;
        default: {
          auto* Pixels = reinterpret_cast<TIEColorBGR*>(Row);
          for (std::int32_t X = 0; X < Width; ++X) Pixels[X] = Map[std::min(Source[X], Last)];
        }
      }
    }
  }

  // Gives 255 to opaque pixels and 0 to transparent ones. If the plane cannot be allocated, the
  // image is kept without a mask.
  void MakeMask(const TGifImageDescriptor& Descriptor, const std::vector<std::uint8_t>& Indexes) {
    if (!FMask) FMask = std::make_unique<TIEMask>();
    if (!FMask->AllocatePlane(Descriptor.Width, Descriptor.Height, 8)) {
      FMask.reset();
      return;
    }
    FMask->FillPlane(255);
    for (std::int32_t Y = 0; Y < Descriptor.Height; ++Y) {
      const std::uint8_t* Source =
          Indexes.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(Descriptor.Width);
      std::uint8_t* Row = FMask->RowPointer(Y);
      for (std::int32_t X = 0; X < Descriptor.Width; ++X) {
        // The raw index is compared, not the clamped one, so an index beyond the table can still
        // be the transparent one.
        if (Source[X] == FControl.TransparentIndex) Row[X] = 0;
      }
    }
    FMask->UpdateSolid();
    // A mask that hides nothing is dropped, so the caller gets null.
    if (FMask->Solid()) FMask.reset();
  }

  TStream& FStream;
  TIEBitmap& FBitmap;
  TIOParamsVals& FParams;
  TCodecProgress& FProgress;
  const bool FParamsOnly;
  std::unique_ptr<TIEMask>& FMask;
  const bool FIgnoreTransparency;
  // Must stay declared before FAborting: members are initialized in this order, and that reference
  // is bound by a call that takes this flag.
  TIEAbortFlag FAbortFallback = false;
  TIEAbortFlag& FAborting;
  std::int64_t FStreamSize = 0;
  std::vector<TIEColorBGR> FGlobalTable;
  TGifGraphicControl FControl;
  std::int32_t FImageCount = 0;
};

}  // namespace

void ReadGifStream(TStream& Stream, TIEBitmap& Bitmap, std::int32_t& ImageCount, TIOParamsVals& Params,
                   TCodecProgress& Progress, bool ParamsOnly, std::unique_ptr<TIEMask>& Mask, bool IgnoreTransparency) {
  ImageCount = 0;
  TGifReader Reader(Stream, Bitmap, Params, Progress, ParamsOnly, Mask, IgnoreTransparency);
  ImageCount = Reader.Read();
}
