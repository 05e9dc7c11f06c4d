// One page: placement, the image operator with its data source, and the data.
#include <string>

#include "iebitmap.h"
#include "iegeometry.h"
#include "iepsfilt.h"
#include "iestreams.h"
#include "ioparams.h"
#include "memorystream.h"
#include "numtext.h"
#include "stream.h"

namespace {

std::string Str(std::int64_t Value) { return IntToStr(Value); }

// Writes the data sources and the last two operands of colorimage. JPEG data is one source with
// the colours interleaved, hence "false 3"; RunLength data has one procedure per colour, hence
// "true 3".
void WriteColorImageOperator(TStream& Stream, std::int32_t Width, std::uint8_t Compression) {
  if (Compression == psJpeg) {
    WriteLineCRLF(Stream, "currentfile /ASCII85Decode filter << >> /DCTDecode filter");
    WriteLineCRLF(Stream, "false 3");
    return;
  }
  // Each row arrives as three planes, one string each.
  for (const char* Plane : {"r", "g", "b"}) {
    WriteLineCRLF(Stream, std::string("/") + Plane + "str " + Str(Width) + " string def");
  }
  for (const char* Plane : {"r", "g", "b"}) {
    // Each call opens new filters on the file, because each plane of each row was coded as a block
    // of its own. readstring leaves the string and a flag, and pop takes the flag away.
    WriteLineCRLF(Stream, std::string("{currentfile /ASCII85Decode filter /RunLengthDecode filter ") + Plane +
                              "str readstring pop}");
  }
  WriteLineCRLF(Stream, "true 3");
}

void WriteBilevelDataSource(TStream& Stream, std::int32_t Width, std::int32_t Height, std::uint8_t Compression) {
  if (Compression != psCcittG4 && Compression != psCcittG3TwoDimensional) {
    WriteLineCRLF(Stream, "currentfile /ASCII85Decode filter /RunLengthDecode filter");
    return;
  }
  // K is -1 for Group 4 and positive for mixed one- and two-dimensional coding. With EndOfBlock
  // false the decoder stops by the number of rows, so Rows must be the true height.
  WriteLineCRLF(Stream, std::string("currentfile /ASCII85Decode filter << /K ") +
                            (Compression == psCcittG4 ? "-1" : "1") + " /BlackIs1 true /Columns " + Str(Width) +
                            " /Rows " + Str(Height) +
                            " /EndOfLine false /Uncompressed true /EncodedByteAlign false /EndOfBlock false >>"
                            " /CCITTFaxDecode filter");
}

void WriteBeginData(TStream& Stream, std::int32_t Characters) {
  WriteLineCRLF(Stream, "%%BeginData:      " + Str(Characters) + " ASCII Bytes");
}

}  // namespace

void WritePsPage(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                 std::int32_t PageNumber, std::int32_t PaperWidth, std::int32_t PaperHeight) {
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  WriteLineCRLF(Stream, "%%Page: " + Str(PageNumber) + " " + Str(PageNumber));
  // Moves the origin to the top left corner of the paper, from where the image extends downwards.
  WriteLineCRLF(Stream, "0 " + Str(PaperHeight) + " translate");
  std::int32_t PageWidth = 0, PageHeight = 0;
  FitSizeInBox(Width, Height, PaperWidth, PaperHeight, PageWidth, PageHeight);
  // The negative vertical scale puts the first row at the top of the page.
  WriteLineCRLF(Stream, Str(PageWidth) + " -" + Str(PageHeight) + " scale");
  const bool Bilevel = Bitmap.GetPixelFormat() == ie1g;
  // These two fields of the caller's Params are overwritten and keep the page's values after the
  // call.
  Params.BitsPerSample = Bilevel ? 1 : 8;
  Params.SamplesPerPixel = Bilevel ? 1 : 3;
  WriteLineCRLF(Stream, Str(Width) + " " + Str(Height) + " " + Str(Params.BitsPerSample));
  WriteLineCRLF(Stream, "[ " + Str(Width) + " 0 0 " + Str(Height) + " 0 0 ]");
  TMemoryStream Data;
  // The data is coded into memory before the operator is written, since its character count must
  // stand in front of it.
  const std::int32_t Characters = EncodePsImageData(Data, Bitmap, Params, Progress);
  if (Bilevel) {
    WriteBilevelDataSource(Stream, Width, Height, Params.PsCompression);
    WriteBeginData(Stream, Characters);
    WriteLineCRLF(Stream, "image");
  } else {
    WriteColorImageOperator(Stream, Width, Params.PsCompression);
    WriteBeginData(Stream, Characters);
    WriteLineCRLF(Stream, "colorimage");
  }
  // A count of 0 copies the whole of Data from its start, wherever writing has left its position.
  Stream.CopyFrom(Data, 0);
  WriteLineCRLF(Stream, "%%EndData");
  // showpage also resets the graphics state, so the translate and scale of the next page start
  // afresh.
  WriteLineCRLF(Stream, "showpage");
}
