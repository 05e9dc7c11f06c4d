// A page's image data: RunLength, CCITT or JPEG coded, then ASCII85 text.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "codecrowprogress.h"
#include "ieascii85.h"
#include "iebitmap.h"
#include "iepsfilt.h"
#include "ierunlength.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "memorystream.h"
#include "stream.h"
#include "tifccitt.h"

namespace {

// Writes Bytes to Data as one ASCII85 block; answers the characters of its groups.
std::int32_t WriteASCII85Block(TStream& Data, const std::uint8_t* Bytes, std::int32_t Count) {
  // Each begun group of 4 bytes counts as 5 characters: 10 bytes give 3 groups and 15 characters.
  const std::int64_t Groups = (std::int64_t{Count} + 3) / 4 * 5;
  // Besides the groups there is room for two characters per begun 75 and for 8 more, so 15
  // characters get a buffer of 25.
  std::vector<std::uint8_t> Text(static_cast<std::size_t>(Groups + (Groups / 75 + 1) * 2 + 8));
  const std::uint8_t* Src = Bytes;
  std::uint8_t* Dst = Text.data();
  std::int32_t Characters = 0;
  const std::int32_t Written = ASCII85Encode(Src, Count, Dst, Characters);
  Data.WriteBuffer(Text.data(), Written);
  return Characters;
}

std::int32_t WriteRunLengthBlock(TStream& Data, const std::uint8_t* Bytes, std::int32_t Count) {
  // Twice the input and one byte more leaves room for data without repeats, where each byte could
  // need a length byte of its own.
  std::vector<std::uint8_t> Coded(static_cast<std::size_t>(std::int64_t{Count} * 2 + 1));
  const std::int32_t Length = RunLengthEncode(Bytes, Count, Coded.data());
  return WriteASCII85Block(Data, Coded.data(), Length);
}

// Rounds up to whole bytes: 10 pixels take 2.
std::int32_t BilevelRowBytes(const TIEBitmap& Bitmap) { return (Bitmap.GetWidth() + 7) / 8; }

// All rows as one RunLength block.
std::int32_t EncodeBilevelRunLength(TStream& Data, TIEBitmap& Bitmap, TCodecProgress& Progress) {
  const std::int32_t Height = Bitmap.GetHeight(), RowBytes = BilevelRowBytes(Bitmap);
  std::vector<std::uint8_t> Rows(static_cast<std::size_t>(std::int64_t{RowBytes} * Height));
  TCodecRowProgress RowProgress(Progress, Height);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    // Only the bytes that hold pixels are taken, so the rows lie one behind the other without
    // padding between them.
    std::copy_n(Row, RowBytes, Rows.begin() + static_cast<std::ptrdiff_t>(std::int64_t{RowBytes} * Y));
    RowProgress.Advance(1);
  }
  return WriteRunLengthBlock(Data, Rows.data(), static_cast<std::int32_t>(Rows.size()));
}

// Codes the rows into memory, with State carried from row to row because two-dimensional coding
// describes a row by its differences from the one above. An abort ends the loop early, and what
// has been coded by then is still written.
std::int32_t EncodeBilevelCcitt(TStream& Data, TIEBitmap& Bitmap, TCodecProgress& Progress, bool Group4) {
  TIEAbortFlag Fallback = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, Fallback);
  // The choice must agree with the /K value that WriteBilevelDataSource puts on the page: -1 for
  // Group 4, 1 for the other.
  const auto EncodeRow = Group4 ? EncodeCcittG4Row : EncodeCcittG3Row2D;
  constexpr std::int32_t MostSignificantBitFirst = 1;
  TMemoryStream Coded;
  TCcittEncoderState State;
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  TCodecRowProgress RowProgress(Progress, Height);
  for (std::int32_t Y = 0; Y < Height && !Aborting; ++Y) {
    EncodeRow(Bitmap.GetRow(Y), Width, Coded, MostSignificantBitFirst, Aborting, State);
    RowProgress.Advance(1);
  }
  // The null row tells the encoder that no more rows follow. It must come before the text is made
  // from Coded.
  EncodeRow(nullptr, Width, Coded, MostSignificantBitFirst, Aborting, State);
  return WriteASCII85Block(Data, static_cast<const std::uint8_t*>(Coded.Memory()),
                           static_cast<std::int32_t>(Coded.Size()));
}

std::int32_t EncodeColorJpeg(TStream& Data, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  TMemoryStream Coded;
  WriteJpegStream(Coded, Bitmap, Params, Progress);
  return WriteASCII85Block(Data, static_cast<const std::uint8_t*>(Coded.Memory()),
                           static_cast<std::int32_t>(Coded.Size()));
}

// Each row as three RunLength blocks: its red, green and blue bytes.
std::int32_t EncodeColorRunLength(TStream& Data, TIEBitmap& Bitmap, TCodecProgress& Progress) {
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  std::vector<std::uint8_t> Plane(static_cast<std::size_t>(Width));
  // The sum over all blocks, three for each row, as the page announces a single count for all its
  // data.
  std::int32_t Characters = 0;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    // Pixels are stored blue, green, red.
    for (const std::int32_t Channel : {2, 1, 0}) {
      for (std::int32_t X = 0; X < Width; ++X) Plane[static_cast<std::size_t>(X)] = Row[X * 3 + Channel];
      Characters += WriteRunLengthBlock(Data, Plane.data(), Width);
    }
    if (Progress.OnProgress) {
      // The product is taken in 64 bits against overflow; with 200 rows the last one reports 99.
      Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(std::int64_t{Y} * 100 / Height));
    }
  }
  return Characters;
}

}  // namespace

// Chooses the coding by pixel format first and compression second: CCITT applies to bilevel
// bitmaps, JPEG to the others, and the remaining pairings fall to RunLength. WritePsPage picks the
// decoding filters from the same two values, so a change here needs its counterpart there.
std::int32_t EncodePsImageData(TStream& Data, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  const std::uint8_t Compression = Params.PsCompression;
  if (Bitmap.GetPixelFormat() == ie1g) {
    if (Compression == psCcittG4 || Compression == psCcittG3TwoDimensional) {
      return EncodeBilevelCcitt(Data, Bitmap, Progress, Compression == psCcittG4);
    }
    // JPEG does not code bilevel images: they take RunLength too.
    return EncodeBilevelRunLength(Data, Bitmap, Progress);
  }
  if (Compression == psJpeg) return EncodeColorJpeg(Data, Bitmap, Params, Progress);
  return EncodeColorRunLength(Data, Bitmap, Progress);
}
