#include "tiffilt_write.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iedefs.h"
#include "iestreams.h"
#include "ioparams.h"
#include "tiffexif.h"
#include "tiffifd.h"
#include "tiffilt.h"

namespace {

constexpr std::int32_t TiffHeaderSize = 8;
constexpr std::uint16_t TiffMagic = 42;

// Where a page goes in an existing file: the next-IFD pointer to point at
// it, that pointer's old value (the page's own next pointer), and the pages
// the file holds afterwards.
struct TTiffInsertion {
  std::int64_t PointerPosition = 0;
  std::uint32_t NextIfd = 0;
  std::int32_t Pages = 1;
};

// Walks the IFD chain of the little-endian TIFF at Start (offsets count from
// the stream's start, as the writer writes them) to the pointer of page
// Index, or the last pointer when the chain is shorter (or Index negative).
// False for a file that is not little-endian, or whose chain leaves the
// stream, repeats itself or runs on beyond any real file: nothing may be
// written into such a file.
bool FindTiffInsertion(TStream& Stream, std::int64_t Start, std::int32_t Index, TTiffInsertion& Insertion) {
  TIEByteReader File(Stream, 0, -1, true);
  if (!File.Seek(Start) || !File.ReadByteOrderMark() || !File.LittleEndian()) return false;
  if (Index < 0) Index = std::numeric_limits<std::int32_t>::max();
  std::set<std::uint32_t> Visited;
  File.Skip(2);  // the magic number
  bool Found = false;
  for (std::int32_t I = 0;; ++I) {
    const std::int64_t Pointer = File.Position();
    const std::uint32_t Next = File.ReadUInt32LE();
    if (File.Failed()) return false;
    if (!Found && (I == Index || (Next == 0 && I < Index))) {
      Insertion.PointerPosition = Pointer;
      Insertion.NextIfd = Next;
      Found = true;
    }
    if (Next == 0) {
      Insertion.Pages = I + 1;
      return true;
    }
    if (I + 1 >= MaxTiffIfdChain || !Visited.insert(Next).second || !File.Seek(Next)) return false;
    const std::uint16_t Entries = File.ReadUInt16LE();
    File.Skip(std::uint64_t{Entries} * TiffTagEntrySize);
  }
}

void WriteTiffHeader(TStream& Stream, std::uint32_t FirstIfd, TIEAbortFlag& Aborting) {
  std::uint8_t Header[TiffHeaderSize] = {'I', 'I'};
  WriteTiffUInt16(Header + 2, TiffMagic);
  WriteTiffUInt32(Header + 4, FirstIfd);
  StreamWriteChecked(Stream, Aborting, Header, TiffHeaderSize);
}

void AddMetadataTags(TTiffTagList& Tags, TStream& Stream, TIOParamsVals& Params, TIEAbortFlag& Aborting) {
  if (Params.ExifHasData) {
    WriteTiffExifTags(Tags, Stream, Params, Aborting);
    return;
  }
  AddTiffAsciiTag(Tags, Stream, 270, Params.TiffImageDescription, Aborting);
  AddTiffRationalTag(Tags, Stream, 282, Params.DpiX(), 1, Aborting);
  AddTiffRationalTag(Tags, Stream, 283, Params.DpiY(), 1, Aborting);
  AddTiffShortTag(Tags, 296, 2);
}

// Positions in 1/10,000 units where they fit a 32-bit numerator, else whole units.
void AddPositionTag(TTiffTagList& Tags, TStream& Stream, std::uint16_t Tag, std::int32_t Value,
                    TIEAbortFlag& Aborting) {
  if (Value == 0) return;
  constexpr std::int32_t Scale = 10000;
  const std::int64_t Scaled = std::int64_t{Value} * Scale;
  if (Scaled >= std::numeric_limits<std::int32_t>::min() && Scaled <= std::numeric_limits<std::int32_t>::max()) {
    AddTiffRationalTag(Tags, Stream, Tag, static_cast<std::int32_t>(Scaled), Scale, Aborting);
  } else {
    AddTiffRationalTag(Tags, Stream, Tag, Value, 1, Aborting);
  }
}

void AddColorMapTag(TTiffTagList& Tags, TStream& Stream, const TTiffWriteState& State, TIEAbortFlag& Aborting) {
  const std::size_t Count = State.Palette.size();
  std::vector<std::uint16_t> Map(Count * 3);
  for (std::size_t I = 0; I < Count; ++I) {
    Map[I] = static_cast<std::uint16_t>(State.Palette[I].r * 257);
    Map[Count + I] = static_cast<std::uint16_t>(State.Palette[I].g * 257);
    Map[2 * Count + I] = static_cast<std::uint16_t>(State.Palette[I].b * 257);
  }
  AddTiffShortArrayTag(Tags, Stream, 320, Map, Aborting);
}

// The tags that describe the pixels, and the pixels.
void WritePageImage(TStream& Stream, TTiffPage& Page, TTiffTagList& Tags, TIOParamsVals& Params,
                    TCodecProgress& Progress) {
  TIEAbortFlag& Aborting = *Progress.Aborting;
  TIEBitmap& Bitmap = *Page.Bitmap;
  TTiffWriteState& State = Page.State;
  AddTiffLongTag(Tags, 256, static_cast<std::uint32_t>(Bitmap.GetWidth()));
  AddTiffLongTag(Tags, 257, static_cast<std::uint32_t>(Bitmap.GetHeight()));
  const std::vector<std::uint16_t> Bits(static_cast<std::size_t>(State.SamplesPerPixel),
                                        static_cast<std::uint16_t>(State.BitsPerSample));
  AddTiffShortArrayTag(Tags, Stream, 258, Bits, Aborting);
  AddTiffShortTag(Tags, 259, State.Compression);
  AddTiffShortTag(Tags, 262, TiffPhotometricCode(State.Kind));
  AddTiffAsciiTag(Tags, Stream, 269, Params.TiffDocumentName, Aborting);
  if (IsTiffFaxPage(State)) {
    AddTiffShortTag(Tags, 266, static_cast<std::uint16_t>(State.FillOrder));
    AddTiffShortTag(Tags, 284, 1);
    AddTiffShortTag(Tags, 327, 0);
  }
  if (Aborting) return;
  TIERowAccessScope Access(Bitmap, ieraRead);
  std::optional<TIERowAccessScope> AlphaAccess;
  if (State.Alpha) AlphaAccess.emplace(*Bitmap.GetAlphaBitmap(), ieraRead);
  if (State.Compression == TiffCompressionOldJpeg) {
    WriteTiffOldJpeg(Stream, Bitmap, Tags, State, Progress);
  } else {
    WriteTiffImageData(Stream, Bitmap, Tags, State, Progress);
  }
}

void AddPageTags(TStream& Stream, TTiffPage& Page, TTiffTagList& Tags, TIOParamsVals& Params, TIEAbortFlag& Aborting) {
  const TTiffWriteState& State = Page.State;
  AddTiffShortTag(Tags, 277, static_cast<std::uint16_t>(State.SamplesPerPixel));
  if (State.Predictor == 2) AddTiffShortTag(Tags, 317, 2);
  AddTiffAsciiTag(Tags, Stream, 285, Params.TiffPageName, Aborting);
  AddPositionTag(Tags, Stream, 286, Params.TiffXPos, Aborting);
  AddPositionTag(Tags, Stream, 287, Params.TiffYPos, Aborting);
  if (State.Compression == TiffCompressionCcittG3 || State.Compression == TiffCompressionCcittG4) {
    AddTiffLongTag(Tags, 292, State.Group3TwoD ? 1 : 0);
    AddTiffLongTag(Tags, 293, 0);
  }
  AddTiffLongTag(Tags, 254, 0);
  if (Params.TiffPageNumber >= 0 || Params.TiffPageCount >= 0) {
    // A number that is not known is written as 0, which the format reads as "unknown" for the count.
    const auto Known = [](std::int32_t Value) { return static_cast<std::uint16_t>(std::clamp(Value, 0, 65535)); };
    AddTiffShortArrayTag(Tags, Stream, 297, {Known(Params.TiffPageNumber), Known(Params.TiffPageCount)}, Aborting);
  }
  AddTiffIptcTag(Tags, Stream, Params, Aborting);
  AddTiffXmpTag(Tags, Stream, Params, Aborting);
  AddTiffAnnotationsTag(Tags, Stream, Params, Aborting);
  AddTiffIccTag(Tags, Stream, Params, Aborting);
  if (State.Kind == tpkPalette) {
    AddColorMapTag(Tags, Stream, State, Aborting);
    Params.ColorMap = State.Palette;
  }
}

// Writes the page's directory and links it into the file: the directory
// first, the pointer to it last, so that a failed write leaves the file's
// chain as it was. The pages of the file afterwards, 0 on failure.
std::int32_t LinkTiffPage(TStream& Stream, TTiffTagList& Tags, bool Append, std::int64_t Start,
                          const TTiffInsertion& Insertion, TIEAbortFlag& Aborting) {
  const std::int64_t Ifd = WriteTiffIfd(Stream, Tags, Append ? Insertion.NextIfd : 0, Aborting);
  if (Aborting) return 0;
  const std::int64_t End = Stream.Position();
  if (Append) {
    std::uint8_t Pointer[4];
    WriteTiffUInt32(Pointer, static_cast<std::uint32_t>(Ifd));
    Stream.SetPosition(Insertion.PointerPosition);
    StreamWriteChecked(Stream, Aborting, Pointer, 4);
  } else {
    Stream.SetPosition(Start);
    WriteTiffHeader(Stream, static_cast<std::uint32_t>(Ifd), Aborting);
  }
  Stream.SetPosition(End);
  return Aborting ? 0 : Insertion.Pages;
}

}  // namespace

std::int32_t WriteTiffStream(TStream& Stream, bool Append, TIEBitmap* Bitmap, TIOParamsVals& Params,
                             TCodecProgress& Progress) {
  TIEAbortFlag OwnFlag = false;
  TCodecProgress Page = Progress;
  if (Page.Aborting == nullptr) Page.Aborting = &OwnFlag;
  TIEAbortFlag& Aborting = *Page.Aborting;
  if (Bitmap != nullptr && Bitmap->IsVoid()) {
    Aborting = true;
    return 0;
  }

  const std::int64_t Start = Stream.Position();
  TTiffInsertion Insertion;
  if (Append) {
    if (!FindTiffInsertion(Stream, Start, Params.ImageIndex(), Insertion)) {
      Aborting = true;
      return 0;
    }
    Stream.Seek(std::int64_t{0}, soEnd);
  } else {
    // Zeros until the page is complete: an unfinished file is no TIFF.
    const std::uint8_t Placeholder[TiffHeaderSize] = {};
    StreamWriteChecked(Stream, Aborting, Placeholder, TiffHeaderSize);
  }

  TTiffPage Layout;
  if (Bitmap != nullptr) {
    Layout = PrepareTiffPage(*Bitmap, Params);
    if (Layout.Bitmap == nullptr) Aborting = true;
  }
  TTiffTagList Tags;
  if (!Aborting) AddMetadataTags(Tags, Stream, Params, Aborting);
  if (!Aborting && Layout.Bitmap != nullptr) {
    WritePageImage(Stream, Layout, Tags, Params, Page);
    if (!Aborting) AddPageTags(Stream, Layout, Tags, Params, Aborting);
  }
  if (Aborting) return 0;
  return LinkTiffPage(Stream, Tags, Append, Start, Insertion, Aborting);
}

std::int32_t AppendExifThumbnailPage(TStream& Stream, TIEBitmap& Thumbnail, TCodecProgress& Progress) {
  TIEAbortFlag OwnFlag = false;
  TCodecProgress Page = Progress;
  if (Page.Aborting == nullptr) Page.Aborting = &OwnFlag;
  TIEAbortFlag& Aborting = *Page.Aborting;
  const std::int64_t Start = Stream.Position();
  TTiffInsertion Insertion;
  if (Thumbnail.IsVoid() || !FindTiffInsertion(Stream, Start, 1, Insertion)) {
    Aborting = true;
    return 0;
  }
  Stream.Seek(std::int64_t{0}, soEnd);
  TIOParamsVals Params(nullptr);
  Params.SetDpiX(IEDefaultDpiX);
  Params.SetDpiY(IEDefaultDpiY);
  Params.TiffCompression = TiffCompressionParamOldJpeg;
  TTiffPage Layout = PrepareTiffPage(Thumbnail, Params);
  if (Layout.Bitmap == nullptr) Aborting = true;
  // A JPEG thumbnail's directory names its compression, its resolution and
  // where its JPEG stream is; the tags of a page of strips are not allowed
  // in it.
  TTiffTagList Tags;
  if (!Aborting) AddMetadataTags(Tags, Stream, Params, Aborting);
  AddTiffShortTag(Tags, 259, TiffCompressionOldJpeg);
  if (!Aborting) {
    TIERowAccessScope Access(*Layout.Bitmap, ieraRead);
    WriteTiffJpegInterchange(Stream, *Layout.Bitmap, Tags, Layout.State, Page);
  }
  if (Aborting) return 0;
  return LinkTiffPage(Stream, Tags, true, Start, Insertion, Aborting);
}
