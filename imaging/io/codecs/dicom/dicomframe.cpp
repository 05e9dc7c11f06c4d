// One frame of DICOM pixel data, native or encapsulated, into a bitmap.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "codecprogress.h"
#include "dicomimage.h"
#include "dicomlosslessjpeg.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "ielimits.h"
#include "iestreams.h"
#include "ioparams.h"
#include "jpegfilt.h"

namespace {

enum class TCoding : std::uint8_t { Native, Jpeg, LosslessJpeg, Rle, Unread };

// Sorts a transfer syntax by exact matches first and by prefixes after them. The order matters:
// the JPEG syntaxes also begin with 1.2.840.10008.1.2.4., so an earlier prefix test would turn
// them into Unread. Whole texts are compared, hence the trimmed padding of TransferSyntax.
TCoding CodingOf(std::string_view Syntax) {
  // Baseline and extended (8-bit) JPEG go to the JPEG library alike; 12-bit
  // extended data are refused by it.
  if (Syntax == "1.2.840.10008.1.2.4.50" || Syntax == "1.2.840.10008.1.2.4.51") return TCoding::Jpeg;
  if (Syntax == "1.2.840.10008.1.2.4.57" || Syntax == "1.2.840.10008.1.2.4.70") return TCoding::LosslessJpeg;
  if (Syntax == "1.2.840.10008.1.2.5") return TCoding::Rle;
  // JPEG 2000, JPEG-LS, deflate and the rest of the compressed syntaxes.
  if (Syntax.starts_with("1.2.840.10008.1.2.4.") || Syntax.starts_with("1.2.840.10008.1.2.1.99")) {
    return TCoding::Unread;
  }
  return TCoding::Native;
}

// How samples are laid out in the bitmap.
enum class TDicomLayout : std::uint8_t { None, Grey8, Grey16, Rgb8 };

// Picks the layout from the samples per pixel and the bits of one sample: 1 sample of 12 bits
// gives Grey16, 3 of 8 give Rgb8, 3 of 16 give None. The lossless decoder passes the bits stored,
// the RLE and native ones the bits allocated.
TDicomLayout DicomLayoutOf(std::int32_t Samples, std::int32_t Bits) {
  if (Samples == 1 && Bits >= 1 && Bits <= 8) return TDicomLayout::Grey8;
  if (Samples == 1 && Bits >= 9 && Bits <= 16) return TDicomLayout::Grey16;
  if (Samples == 3 && Bits >= 1 && Bits <= 8) return TDicomLayout::Rgb8;
  return TDicomLayout::None;
}

// None falls into the default together with Rgb8, so callers must turn None away before they
// allocate.
TIEBitmapPixelFormat DicomPixelFormat(TDicomLayout Layout) {
  switch (Layout) {
    case TDicomLayout::Grey8: return ie8g;
    case TDicomLayout::Grey16: return ieGray16;
    default: return ie24RGB;
  }
}

// The bitmap of the image's size in the layout's format; false, with the
// flag set, when the size is empty or beyond the limits.
bool Allocate(TIEBitmap& Bitmap, const TDicomImage& Image, TDicomLayout Layout, TIEAbortFlag& Aborting) {
  const TIEBitmapPixelFormat Format = DicomPixelFormat(Layout);
  if (!IEImageSizeAllowed(Image.Columns, Image.Rows, IEBitmapBitCount[Format], 32) ||
      !Bitmap.AllocatePixels(Image.Columns, Image.Rows, Format)) {
    Aborting = true;
    return false;
  }
  return true;
}

// Reads an item tag (FFFE,E000) and its length; nothing when something else stands there.
std::optional<std::uint32_t> ReadItemHeader(TIEByteReader& Reader) {
  // All eight bytes are consumed even when the tag is a different one, so after an empty result
  // the reader no longer stands at the item.
  const std::uint16_t Group = Reader.ReadUInt16LE();
  const std::uint16_t Element = Reader.ReadUInt16LE();
  const std::uint32_t Length = Reader.ReadUInt32LE();
  if (Reader.Failed() || Group != 0xFFFE || Element != 0xE000) return std::nullopt;
  return Length;
}

// The bytes of the selected frame's item in encapsulated data (the reader
// standing at the offset table's item); the image index is clamped to the
// frames. Nothing when the items do not hold that frame.
std::optional<std::vector<std::uint8_t>> EncapsulatedFrame(TIEByteReader& Reader, const TDicomImage& Image,
                                                           TIOParamsVals& Params) {
  const std::optional<std::uint32_t> TableLength = ReadItemHeader(Reader);
  if (!TableLength || !Reader.CanRead(*TableLength)) return std::nullopt;
  // A request past the end gives the last frame: index 9 of 4 frames becomes 3. The index used is
  // written back for the caller.
  const std::int32_t Index = std::clamp(Params.ImageIndex(), 0, Image.Frames - 1);
  Params.SetImageIndex(Index);
  if (*TableLength != 0) {
    const std::uint32_t Entries = *TableLength / 4;
    if (static_cast<std::uint32_t>(Index) >= Entries) return std::nullopt;
    TIEByteReader Table = Reader.Slice(*TableLength);
    Table.Skip(static_cast<std::uint64_t>(Index) * 4);
    // The offset counts from the first item behind the table, so it is applied as a skip from
    // there; frame 0 normally has offset 0.
    if (!Reader.Skip(Table.ReadUInt32LE())) return std::nullopt;
  } else {
    // Without a table each frame is taken to be one item.
    for (std::int32_t Skipped = 0; Skipped < Index; ++Skipped) {
      const std::optional<std::uint32_t> Length = ReadItemHeader(Reader);
      if (!Length || !Reader.Skip(*Length)) return std::nullopt;
    }
  }
  // Both ways end at the header of the wanted item. Its length is checked against the data left
  // before ReadBytes is asked for that many bytes.
  const std::optional<std::uint32_t> Length = ReadItemHeader(Reader);
  if (!Length || !Reader.CanRead(*Length)) return std::nullopt;
  return Reader.ReadBytes(*Length);
}

// Writes three samples per pixel given in R, G, B order into the bitmap's B, G, R bytes.
void PutRgbRow(std::uint8_t* Row, const std::uint8_t* R, const std::uint8_t* G, const std::uint8_t* B, std::size_t Step,
               std::int32_t Width, std::int32_t Shift) {
  // Step is the distance between two samples of one colour: 3 for interleaved pixels, where R, G
  // and B start one byte apart, and 1 for separate planes. Shift moves samples of fewer than 8
  // bits to the top of the byte.
  for (std::int32_t X = 0; X < Width; ++X) {
    Row[3 * X] = static_cast<std::uint8_t>(B[X * Step] << Shift);
    Row[3 * X + 1] = static_cast<std::uint8_t>(G[X * Step] << Shift);
    Row[3 * X + 2] = static_cast<std::uint8_t>(R[X * Step] << Shift);
  }
}

// Hands the item to the general JPEG reader through a memory stream. Progress points at the
// caller's flag, so what the reader reports there reaches the caller directly; the parameters are
// a throwaway set, which leaves the caller's own out of it.
void DecodeJpegFrame(std::span<const std::uint8_t> Bytes, const TDicomImage& Image, TIEBitmap& Bitmap,
                     TIEAbortFlag& Aborting) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIOParamsVals JpegParams(nullptr);
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadJpegStream(Stream, nullptr, Bitmap, JpegParams, Progress,
                 {.DropAppliedIccMarkers = true, .GatherIcc = true, .NativePixelFormat = true});
  if (!Aborting && Image.SamplesPerPixel == 1 && Bitmap.GetPixelFormat() == ie8g) {
    PostProcessDicomGrey(Bitmap, Image);
  }
}

void DecodeLosslessFrame(std::span<const std::uint8_t> Bytes, const TDicomImage& Image, TIEBitmap& Bitmap,
                         TIEAbortFlag& Aborting) {
  const TDicomLayout Layout = DicomLayoutOf(Image.SamplesPerPixel, Image.BitsStored);
  if (Layout == TDicomLayout::None) return;
  const std::int32_t Width = Image.Columns;
  const std::size_t Pixels = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Image.Rows);
  // Every sample takes a code of at least one bit: a frame too short for its
  // size is refused before the bitmap and the samples are allocated for it.
  constexpr TIECodingDensity OneBitASample{8, 1};
  const std::uint64_t SampleBytes = Layout == TDicomLayout::Grey16 ? 2 : 1;
  const std::uint64_t Samples = std::uint64_t{Pixels} * static_cast<std::uint32_t>(Image.SamplesPerPixel);
  if (!IECodedDataSuffices(Samples * SampleBytes, IELeastCodedBytes(Samples, OneBitASample),
                           static_cast<std::int64_t>(Bytes.size()))) {
    Aborting = true;
    return;
  }
  if (!Allocate(Bitmap, Image, Layout, Aborting)) return;
  // Just one of the two sample pointers may be set: DecodeDicomLosslessJpeg refuses a target with
  // both or neither. The arrays start as zeros, so samples the decoder does not reach stay 0.
  TLosslessJpegTarget Target{.Width = Width, .Height = Image.Rows, .Components = Image.SamplesPerPixel};
  std::vector<std::uint16_t> Wide;
  std::vector<std::uint8_t> Narrow;
  if (Layout == TDicomLayout::Grey16) {
    Wide.resize(Pixels);
    Target.Samples16 = Wide.data();
  } else {
    Narrow.resize(Pixels * static_cast<std::size_t>(Image.SamplesPerPixel));
    Target.Samples8 = Narrow.data();
  }
  // A failure does not end the method: the rows decoded before the damage are still copied,
  // followed by zeros, and just the grey processing is skipped.
  if (!DecodeDicomLosslessJpeg(Bytes, Target)) Aborting = true;
  for (std::int32_t Y = 0; Y < Image.Rows; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    const std::size_t First = static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width);
    if (Layout == TDicomLayout::Grey16) {
      std::memcpy(Row, Wide.data() + First, static_cast<std::size_t>(Width) * 2);
    } else if (Layout == TDicomLayout::Grey8) {
      std::memcpy(Row, Narrow.data() + First, static_cast<std::size_t>(Width));
    } else {
      const std::uint8_t* Rgb = Narrow.data() + First * 3;
      PutRgbRow(Row, Rgb, Rgb + 1, Rgb + 2, 3, Width, 0);
    }
  }
  if (!Aborting && Layout != TDicomLayout::Rgb8) PostProcessDicomGrey(Bitmap, Image);
}

// An RLE segment (PackBits runs) into Out, cut at its end; the rest of Out
// stays as it was.
void DecodeRleSegment(std::span<const std::uint8_t> Segment, std::span<std::uint8_t> Out) {
  // A header of 0 to 127 copies the next header + 1 bytes, -1 to -127 repeats the next byte 1 -
  // header times, and -128 does nothing. The bytes FE 07 thus give 07 07 07, as FE is -2.
  std::size_t In = 0;
  std::size_t Done = 0;
  while (In < Segment.size() && Done < Out.size()) {
    const auto Header = static_cast<std::int8_t>(Segment[In++]);
    if (Header >= 0) {
      const std::size_t Count =
          std::min({static_cast<std::size_t>(Header) + 1, Segment.size() - In, Out.size() - Done});
      std::memcpy(Out.data() + Done, Segment.data() + In, Count);
      // In moves by the full count the header names, not the clipped one. It may pass the end of
      // the segment, which the loop condition then catches before the next subtraction.
      In += static_cast<std::size_t>(Header) + 1;
      Done += Count;
    } else if (Header != -128 && In < Segment.size()) {
      const std::size_t Count = std::min(static_cast<std::size_t>(1 - Header), Out.size() - Done);
      std::memset(Out.data() + Done, Segment[In++], Count);
      Done += Count;
    }
  }
}

// Each byte of a sample lies in a plane of its own. The method reads the 64-byte header (a segment
// count and 15 offsets, little-endian), unpacks the segments into one buffer of planes and weaves
// the planes into bitmap rows.
void DecodeRleFrame(std::span<const std::uint8_t> Bytes, const TDicomImage& Image, TIEBitmap& Bitmap,
                    TIEAbortFlag& Aborting) {
  constexpr std::size_t HeaderSize = 64;
  const TDicomLayout Layout = DicomLayoutOf(Image.SamplesPerPixel, Image.BitsAllocated);
  // BitsAllocated must be exactly 8 or 16: 12 bits would pass as Grey16, but the planes hold whole
  // bytes. The flag stays clear and the bitmap untouched.
  if (Layout == TDicomLayout::None || Image.BitsAllocated != (Layout == TDicomLayout::Grey16 ? 16 : 8)) return;
  const std::uint32_t Needed = Layout == TDicomLayout::Grey8 ? 1 : Layout == TDicomLayout::Grey16 ? 2 : 3;
  if (Bytes.size() < HeaderSize || GetLE32(Bytes.data()) < Needed) {
    Aborting = true;
    return;
  }
  std::uint32_t Offsets[16];
  for (std::size_t S = 0; S < 15; ++S) Offsets[S] = GetLE32(Bytes.data() + 4 + 4 * S);
  // The entry behind the last segment gets the end of the data, so that segment S can end at
  // Offsets[S + 1]. With 3 segments that is Offsets[3]; counts of 15 or more use the sixteenth
  // entry.
  Offsets[GetLE32(Bytes.data()) < 15 ? GetLE32(Bytes.data()) : 15] = static_cast<std::uint32_t>(Bytes.size());
  for (std::uint32_t S = 0; S < Needed; ++S) {
    if (Offsets[S] < HeaderSize || Offsets[S] > Bytes.size()) {
      Aborting = true;
      return;
    }
  }
  const std::size_t Pixels = static_cast<std::size_t>(Image.Columns) * static_cast<std::size_t>(Image.Rows);
  // Segments that cannot fill their planes even with the longest runs are
  // refused before the bitmap and the planes are allocated for them.
  const std::uint64_t PlaneBytes = std::uint64_t{Pixels} * Needed;
  if (!IECodedDataSuffices(PlaneBytes, IELeastCodedBytes(PlaneBytes, IEPackBitsCoding),
                           static_cast<std::int64_t>(Bytes.size() - HeaderSize))) {
    Aborting = true;
    return;
  }
  if (!Allocate(Bitmap, Image, Layout, Aborting)) return;
  // Zero-filled, so a segment that ends early leaves the rest of its plane at 0.
  std::vector<std::uint8_t> Planes(Pixels * Needed);
  for (std::uint32_t S = 0; S < Needed; ++S) {
    // An end before the start gives an empty segment, one beyond the data gives all that is left.
    const std::size_t End = std::clamp<std::size_t>(Offsets[S + 1], Offsets[S], Bytes.size());
    DecodeRleSegment(Bytes.subspan(Offsets[S], End - Offsets[S]), std::span(Planes).subspan(S * Pixels, Pixels));
  }
  const auto Width = static_cast<std::size_t>(Image.Columns);
  for (std::int32_t Y = 0; Y < Image.Rows; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    const std::uint8_t* Plane = Planes.data() + static_cast<std::size_t>(Y) * Width;
    if (Layout == TDicomLayout::Grey8) {
      std::memcpy(Row, Plane, Width);
    } else if (Layout == TDicomLayout::Grey16) {
      // The first segment holds the high bytes, the second the low ones.
      for (std::size_t X = 0; X < Width; ++X) {
        Row[2 * X] = Plane[Pixels + X];
        Row[2 * X + 1] = Plane[X];
      }
    } else {
      PutRgbRow(Row, Plane, Plane + Pixels, Plane + 2 * Pixels, 1, Image.Columns, 0);
    }
  }
  if (Layout != TDicomLayout::Rgb8) PostProcessDicomGrey(Bitmap, Image);
}

// Native samples: the frame that the image index selects among those the
// value holds, checked to be there before anything is allocated.
void DecodeNativeFrame(TIEByteReader& Reader, std::int64_t ValueLength, const TDicomImage& Image, TIOParamsVals& Params,
                       TIEBitmap& Bitmap, TIEAbortFlag& Aborting) {
  const TDicomLayout Layout = DicomLayoutOf(Image.SamplesPerPixel, Image.BitsAllocated);
  if (Layout == TDicomLayout::None || Image.BitsAllocated != (Layout == TDicomLayout::Grey16 ? 16 : 8)) return;
  if (!IEPixelCountAllowed(Image.Columns, Image.Rows)) {
    Aborting = true;
    return;
  }
  const std::int64_t SampleBytes = Layout == TDicomLayout::Grey16 ? 2 : 1;
  const std::int64_t PlaneBytes = std::int64_t{Image.Columns} * Image.Rows * SampleBytes;
  const std::int64_t FrameBytes = PlaneBytes * Image.SamplesPerPixel;
  // A negative ValueLength means undefined, and all that the reader has left counts as the value.
  // A length beyond that is cut to it.
  const std::int64_t Available = ValueLength >= 0 ? std::min(ValueLength, Reader.Remaining()) : Reader.Remaining();
  // Whole frames alone count. 1000000 bytes with frames of 262144 (512 x 512, 8 bits) hold 3, even
  // if the header promises 10; the index is then clamped to 0 to 2.
  const std::int64_t FramesHeld = std::min<std::int64_t>(Available / FrameBytes, Image.Frames);
  if (FramesHeld < 1) {
    Aborting = true;
    return;
  }
  const auto Index = static_cast<std::int32_t>(std::clamp<std::int64_t>(Params.ImageIndex(), 0, FramesHeld - 1));
  Params.SetImageIndex(Index);
  if (!Allocate(Bitmap, Image, Layout, Aborting)) return;
  const std::int64_t Start = Reader.Position() + Index * FrameBytes;
  const auto Width = static_cast<std::size_t>(Image.Columns);
  // Samples of fewer than 8 stored bits are shifted up to fill the byte: 6 bits give a shift of 2,
  // and 63 becomes 252. The 16-bit samples do not use it.
  const std::int32_t Shift = 8 - std::clamp(Image.BitsStored, 1, 8);
  const bool Planar = Image.Planar == 1;
  std::vector<std::uint8_t> Line(Width * static_cast<std::size_t>(SampleBytes) * 3);
  for (std::int32_t Y = 0; Y < Image.Rows; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    const std::int64_t RowBytes = static_cast<std::int64_t>(Width) * SampleBytes;
    if (Layout == TDicomLayout::Rgb8 && Planar) {
      for (std::int64_t P = 0; P < 3; ++P) {
        Reader.Seek(Start + P * PlaneBytes + Y * RowBytes);
        Reader.ReadBytes(Line.data() + P * RowBytes, static_cast<std::size_t>(RowBytes));
      }
      PutRgbRow(Row, Line.data(), Line.data() + Width, Line.data() + 2 * Width, 1, Image.Columns, Shift);
      continue;
    }
    Reader.Seek(Start + Y * RowBytes * Image.SamplesPerPixel);
    Reader.ReadBytes(Line.data(), static_cast<std::size_t>(RowBytes * Image.SamplesPerPixel));
    if (Layout == TDicomLayout::Rgb8) {
      PutRgbRow(Row, Line.data(), Line.data() + 1, Line.data() + 2, 3, Image.Columns, Shift);
    } else if (Layout == TDicomLayout::Grey8) {
      for (std::size_t X = 0; X < Width; ++X) Row[X] = static_cast<std::uint8_t>(Line[X] << Shift);
    } else {
      for (std::size_t X = 0; X < Width; ++X) {
        // Brings the file's byte order to that of the machine, which TGreySamples expects when it
        // copies samples out with memcpy.
        const std::uint16_t Sample = Get16(Line.data() + 2 * X, Image.LittleEndian);
        std::memcpy(Row + 2 * X, &Sample, 2);
      }
    }
  }
  if (Reader.Failed()) Aborting = true;
  // 8-bit samples get just the MONOCHROME1 inversion, with no rescale or window; 16-bit ones go
  // through the full grey processing.
  if (Layout == TDicomLayout::Grey8) InvertDicomMonochrome1(Bitmap, Image);
  if (Layout == TDicomLayout::Grey16) PostProcessDicomGrey(Bitmap, Image);
}

}  // namespace

// Peeks at the first four bytes to tell items from plain samples: FE FF 00 E0 is the item tag
// FFFE,E000 in little-endian order. What it finds must agree with the transfer syntax, or the flag
// is set.
void DecodeDicomFrame(TIEByteReader& Reader, std::int64_t ValueLength, const TDicomImage& Image, TIOParamsVals& Params,
                      TIEBitmap& Bitmap, TIEAbortFlag& Aborting) {
  const TCoding Coding = CodingOf(Image.TransferSyntax);
  std::uint8_t Tag[4] = {};
  const std::int64_t ValueStart = Reader.Position();
  const bool Encapsulated =
      Reader.ReadBytes(Tag, 4) && Tag[0] == 0xFE && Tag[1] == 0xFF && Tag[2] == 0x00 && Tag[3] == 0xE0;
  if (!Encapsulated) {
    // Compressed data always come in items.
    if (Coding != TCoding::Native || !Reader.Seek(ValueStart)) {
      Aborting = true;
      return;
    }
    DecodeNativeFrame(Reader, ValueLength, Image, Params, Bitmap, Aborting);
    return;
  }
  Reader.Seek(ValueStart);
  if (Coding == TCoding::Native || Coding == TCoding::Unread) {
    Aborting = true;
    return;
  }
  const std::optional<std::vector<std::uint8_t>> Frame = EncapsulatedFrame(Reader, Image, Params);
  if (!Frame) {
    Aborting = true;
    return;
  }
  switch (Coding) {
    case TCoding::Jpeg: DecodeJpegFrame(*Frame, Image, Bitmap, Aborting); break;
    case TCoding::LosslessJpeg: DecodeLosslessFrame(*Frame, Image, Bitmap, Aborting); break;
    default: DecodeRleFrame(*Frame, Image, Bitmap, Aborting); break;
  }
}
