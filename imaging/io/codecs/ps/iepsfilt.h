// The PostScript writer: Level 2 documents with document-structuring
// comments, one image a page, fitted into the page size of the parameters.
// Image data is RunLength, CCITT or JPEG coded and always wrapped in ASCII85
// text, so a document is 7-bit clean. Every text line ends with CR LF.
#pragma once

#include <cstdint>
#include <memory>

struct TCodecProgress;
class TIEBitmap;
class TIOParamsVals;
class TStream;

// Values of TIOParamsVals::PsCompression. The CCITT codings apply to 1-bit
// images and JPEG to 24-bit ones; any other pairing is written with RunLength.
constexpr std::uint8_t psRunLength = 0;
constexpr std::uint8_t psCcittG4 = 1;
constexpr std::uint8_t psCcittG3TwoDimensional = 2;
constexpr std::uint8_t psJpeg = 3;

// A document between BeginPsDocument and EndPsDocument: where its page count
// line starts and where the next page (or the trailer) goes.
struct TIEPsDocument {
  std::int64_t PageCountPosition = 0;
  std::int64_t EndPosition = 0;
};

// A complete one-page document of Bitmap (ie1g or ie24RGB).
void WritePsStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);

// Writes the document header at the stream's position.
std::unique_ptr<TIEPsDocument> BeginPsDocument(TStream& Stream, const TIOParamsVals& Params);
// Appends a page of Bitmap at the document's end and counts it in the header,
// rewritten in place (it keeps its length). A count that does not read as a
// number counts as 1.
void AddPsPage(TIEPsDocument& Document, TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params,
               TCodecProgress& Progress);
// Writes the trailer behind the last page; nothing for a missing document.
void EndPsDocument(std::unique_ptr<TIEPsDocument> Document, TStream& Stream);

// One page at the stream's position, the image scaled to fit PaperWidth x
// PaperHeight points with its top row at the top of the page. Sets
// BitsPerSample and SamplesPerPixel of Params from the bitmap.
void WritePsPage(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                 std::int32_t PageNumber, std::int32_t PaperWidth, std::int32_t PaperHeight);
// Appends the page's coded image data to Data and answers the ASCII85
// characters written for it (line breaks and end markers not counted).
std::int32_t EncodePsImageData(TStream& Data, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);
