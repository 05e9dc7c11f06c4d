// The PDF writer: PDF 1.4 documents of one image per page, each image scaled
// to fit the page and placed at its top-left corner. A document is built in
// memory and written out in one pass when it ends, so the output stream must
// stand at the start of the file. Bitmaps come as ie1g or ie24RGB.
//
// Params: PdfPaperWidth and PdfPaperHeight (points), PdfCompression (0 none,
// 1 RunLength, 2 CCITT Group 4, 3 CCITT Group 3 two-dimensional, 4 JPEG,
// 5 LZW: 1-bit pages take 0, 1, 2, 3 and 5, and 4 becomes 3 in Params;
// 24-bit pages take 4 and 5 and are written uncompressed otherwise), the six
// information texts (PdfTitle ... PdfProducer), the JPEG settings and the
// TIFF LZW coder hook. BitsPerSample and SamplesPerPixel are set from the
// bitmap. A coder that fails sets the flag of Progress.Aborting, and the
// document is still completed. Stream errors raise through.
#pragma once

#include <cstdint>
#include <vector>

#include "iepdf.h"
#include "pdfdocumenthandle.h"

class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

struct TIEPdfDocument {
  TIEPDFObjectList Objects;
  TIEPDFDictionaryList Pages;
  std::vector<TIEPDFStreamObject*> Images;
  std::vector<TIEPDFStreamObject*> Contents;
  TIEPDFDictionaryObject* Resources = nullptr;
  TIEPDFDictionaryObject* Catalog = nullptr;
};

// A document of no pages: the catalog (object 1) and the resources that
// every page shares (object 2).
TIEPdfDocumentHandle BeginPdfDocument();
// Adds the image, its content stream and its page.
void AddPdfPage(TIEPdfDocument& Document, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);
// Adds the pages tree and the information dictionary, writes the whole file
// and frees the document; nothing for a nil document.
void EndPdfDocument(TIEPdfDocumentHandle Document, TStream& Stream, TIOParamsVals& Params);
// A document of the one page of Bitmap.
void WritePdfStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);
