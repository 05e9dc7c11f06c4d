#include <limits>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iestreams.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "tiffilt_write.h"

namespace {

constexpr std::uint8_t JpegStartOfScan = 0xDA;

// The bitmap as a JPEG stream with the page's quality and colour space, into
// Stream at its position; parameters of its own carry no markers of the image.
void EncodeJpeg(TStream& Stream, TIEBitmap& Bitmap, const TTiffWriteState& State, TCodecProgress& Progress) {
  TIOParamsVals JpegParams(nullptr);
  JpegParams.JpegQuality = State.JpegQuality;
  JpegParams.JpegColorSpace = State.JpegColorSpace;
  WriteJpegStream(Stream, Bitmap, JpegParams, Progress);
}

// The offset of the start-of-scan marker, found by walking the marker
// segments (the bytes FF DA may also occur inside a table), or -1.
std::int64_t FindStartOfScan(const std::uint8_t* Data, std::int64_t Size) {
  std::int64_t At = 2;  // after the start of image
  while (At + 1 < Size) {
    if (Data[At] != JpegMarkerPrefix) return -1;
    const std::uint8_t Marker = Data[At + 1];
    if (Marker == JpegMarkerPrefix) {
      ++At;  // fill byte
      continue;
    }
    if (Marker == JpegStartOfScan) return At;
    const bool Standalone = Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7);
    if (Standalone) {
      At += 2;
      continue;
    }
    if (At + 3 >= Size) return -1;
    At += 2 + std::int64_t{GetBE16(Data + At + 2)};
  }
  return -1;
}

}  // namespace

void WriteTiffJpegStrip(TStream& Stream, TIEBitmap& Bitmap, TTiffTagList& TagList, TTiffWriteState& State,
                        TCodecProgress& Progress) {
  TIEAbortFlag& Aborting = *Progress.Aborting;
  const std::int64_t Offset = Stream.Position();
  EncodeJpeg(Stream, Bitmap, State, Progress);
  const std::int64_t End = Stream.Position();
  if (!FitsTiffOffset(End)) Aborting = true;
  if (Aborting) return;
  AddTiffLongTag(TagList, 278, static_cast<std::uint32_t>(Bitmap.GetHeight()));
  AddTiffLongTag(TagList, 273, static_cast<std::uint32_t>(Offset));
  AddTiffLongTag(TagList, 279, static_cast<std::uint32_t>(End - Offset));
}

std::int64_t WriteTiffJpegInterchange(TStream& Stream, TIEBitmap& Bitmap, TTiffTagList& TagList, TTiffWriteState& State,
                                      TCodecProgress& Progress) {
  TIEAbortFlag& Aborting = *Progress.Aborting;
  // Encoded in memory first: the scan must be found in it, and the page's
  // stream need not be readable.
  TMemoryStream Jpeg;
  EncodeJpeg(Jpeg, Bitmap, State, Progress);
  if (Aborting) return -1;
  const std::int64_t Length = Jpeg.Size();
  const std::int64_t ScanOffset = FindStartOfScan(static_cast<const std::uint8_t*>(Jpeg.Memory()), Length);
  const std::int64_t Position = Stream.Position();
  if (ScanOffset < 0 || Length > std::numeric_limits<std::int32_t>::max() || !FitsTiffOffset(Position + Length)) {
    Aborting = true;
    return -1;
  }
  StreamWriteChecked(Stream, Aborting, Jpeg.Memory(), static_cast<std::int32_t>(Length));
  if (Aborting) return -1;
  AddTiffLongTag(TagList, 513, static_cast<std::uint32_t>(Position));
  AddTiffLongTag(TagList, 514, static_cast<std::uint32_t>(Length));
  return ScanOffset;
}

void WriteTiffOldJpeg(TStream& Stream, TIEBitmap& Bitmap, TTiffTagList& TagList, TTiffWriteState& State,
                      TCodecProgress& Progress) {
  const std::int64_t Position = Stream.Position();
  const std::int64_t ScanOffset = WriteTiffJpegInterchange(Stream, Bitmap, TagList, State, Progress);
  if (*Progress.Aborting) return;
  const std::int64_t Length = Stream.Position() - Position;
  AddTiffLongTag(TagList, 278, static_cast<std::uint32_t>(Bitmap.GetHeight()));
  AddTiffLongTag(TagList, 273, static_cast<std::uint32_t>(Position + ScanOffset));
  AddTiffLongTag(TagList, 279, static_cast<std::uint32_t>(Length - ScanOffset));
  AddTiffShortTag(TagList, 512, 1);
  AddTiffShortArrayTag(TagList, Stream, 530, {2, 2}, *Progress.Aborting);
}
