// Bitmaps to put on PDF pages, PDFs written from them, and a look at what a
// written file holds: its objects by number and its cross-reference table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codecprogress.h"
#include "iebitmap.h"
#include "ioparams.h"
#include "memorystream.h"
#include "pdffilt.h"

namespace pdffixtures {

// A picture with something in every row and column: 24-bit colours that
// change from pixel to pixel, or a 1-bit pattern of blocks and stripes.
inline void PaintTestPicture(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat Format) {
  Bitmap.AllocatePixels(Width, Height, Format);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Width; ++X) {
      if (Format == ie1g) {
        SetRowBit(Row, X, ((X / 3 + Y / 5) % 2 == 0) != (X == Y));
      } else {
        Row[X * 3] = static_cast<std::uint8_t>(X * 5 + Y);
        Row[X * 3 + 1] = static_cast<std::uint8_t>(Y * 7);
        Row[X * 3 + 2] = static_cast<std::uint8_t>(255 - X * 3);
      }
    }
  }
}

struct TWrittenPdf {
  std::string Bytes;
  bool Aborted = false;
};

inline TWrittenPdf WritePdf(TIEBitmap& Bitmap, TIOParamsVals& Params) {
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  TMemoryStream Stream;
  WritePdfStream(Stream, Bitmap, Params, Progress);
  return {std::string(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size())),
          Aborting.load()};
}

// What lies between "N 0 obj" and "endobj" of object Number; empty when the
// file has no such object.
inline std::string PdfObjectText(const std::string& Pdf, std::int32_t Number) {
  const std::string Opening = "\n" + std::to_string(Number) + " 0 obj\n";
  const std::size_t Start = Pdf.find(Opening);
  if (Start == std::string::npos) return {};
  const std::size_t Body = Start + Opening.size();
  const std::size_t End = Pdf.find("\nendobj\n", Body);
  return End == std::string::npos ? std::string() : Pdf.substr(Body, End - Body);
}

// The data of a stream object's text.
inline std::string PdfStreamData(const std::string& ObjectText) {
  const std::size_t Start = ObjectText.find("\nstream\n");
  const std::size_t End = ObjectText.rfind("\nendstream");
  if (Start == std::string::npos || End == std::string::npos) return {};
  return ObjectText.substr(Start + 8, End - Start - 8);
}

// Every entry of the cross-reference table must point at the line that
// opens its object, and startxref at the table.
inline void ExpectCrossReferencesHit(const std::string& Pdf) {
  const std::size_t StartXref = Pdf.rfind("startxref\n");
  ASSERT_NE(StartXref, std::string::npos);
  const std::size_t Table = std::stoul(Pdf.substr(StartXref + 10));
  ASSERT_EQ(Pdf.compare(Table, 5, "xref\n"), 0);
  const std::size_t CountAt = Table + 5;
  const std::size_t LineEnd = Pdf.find('\n', CountAt);
  const std::int32_t Count = std::stoi(Pdf.substr(CountAt + 2, LineEnd - CountAt - 2));
  // The free entry, then one of 20 bytes for each object.
  std::size_t Entry = LineEnd + 1 + 20;
  for (std::int32_t Number = 1; Number < Count; ++Number, Entry += 20) {
    const std::size_t Offset = std::stoul(Pdf.substr(Entry, 10));
    EXPECT_EQ(Pdf.substr(Entry + 10, 10), " 00000 n \n") << "entry " << Number;
    const std::string Opening = std::to_string(Number) + " 0 obj\n";
    EXPECT_EQ(Pdf.compare(Offset, Opening.size(), Opening), 0) << "object " << Number << " at " << Offset;
  }
  EXPECT_EQ(Pdf.compare(Entry, 8, "trailer\n"), 0);
}

}  // namespace pdffixtures
