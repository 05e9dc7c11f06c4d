// PostScript documents written by the writer, taken apart into lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iepixelhelpers.h"
#include "iepsfilt.h"
#include "ioparams.h"
#include "memorystream.h"

namespace psdocuments {

inline std::string WrittenText(TMemoryStream& Stream) {
  return std::string(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size()));
}

// A one-page document of Bitmap with Params.
inline std::string OnePageDocument(TIEBitmap& Bitmap, TIOParamsVals& Params) {
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WritePsStream(Stream, Bitmap, Params, Progress);
  EXPECT_FALSE(Aborting);
  return WrittenText(Stream);
}

// The lines of a text whose every line ends with CR LF; a bare CR or LF
// fails the calling test.
inline std::vector<std::string> CrLfLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    const std::size_t End = Text.find("\r\n", Start);
    if (End == std::string::npos) {
      ADD_FAILURE() << "text does not end with CR LF";
      break;
    }
    const std::string Line = Text.substr(Start, End - Start);
    EXPECT_EQ(Line.find_first_of("\r\n"), std::string::npos) << "a bare line break in: " << Line;
    Lines.push_back(Line);
    Start = End + 2;
  }
  return Lines;
}

// A bitmap of Width x Height in Format, its pixels distinct from their neighbours.
inline void PaintPattern(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat Format) {
  Bitmap.AllocatePixels(Width, Height, Format);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    if (Format == ie1g) {
      for (std::int32_t X = 0; X < Width; ++X) SetRowBit(Row, X, ((X / 3 + Y / 2) % 3) != 0 || X == Y);
    } else {
      for (std::int32_t X = 0; X < Width; ++X) {
        Row[X * 3] = static_cast<std::uint8_t>(X * 255 / (Width > 1 ? Width - 1 : 1));
        Row[X * 3 + 1] = static_cast<std::uint8_t>(Y * 255 / (Height > 1 ? Height - 1 : 1));
        Row[X * 3 + 2] = static_cast<std::uint8_t>((X / 8 + Y / 8) % 2 ? 200 : 40);
      }
    }
  }
}

}  // namespace psdocuments
