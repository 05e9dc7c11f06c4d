/*
 * Builds a PDF document as a list of objects and writes the list out at the end. Beginning a
 * document adds the catalog and the shared resources; each page adds an image stream, a content
 * stream that draws it and a page object; ending adds the pages tree and the information
 * dictionary, then writes everything. The steps share one object list and refer to its entries by
 * number, so they must run in that order.
 */
#include "pdffilt.h"

#include <string>
#include <utility>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iedatetime.h"
#include "iegeometry.h"
#include "ioparams.h"
#include "numtext.h"
#include "pdfimagestream.h"

namespace {

TIEPDFNumericObject* NewNumber(double Value) { return new TIEPDFNumericObject(Value); }

// "D:" and the local time as yyyymmddhhmmss.
std::string PdfCreationDate() {
  const TIEDateTime Now = IELocalNow();
  const auto Two = [](std::int32_t Value) { return PadLeft(IntToStr(Value), 2, '0'); };
  return "D:" + PadLeft(IntToStr(Now.Year), 4, '0') + Two(Now.Month) + Two(Now.Day) + Two(Now.Hour) + Two(Now.Minute) +
         Two(Now.Second);
}

// Empty texts get no entry at all, while the creation date is written in any case. The object list
// takes over the dictionary, and the pointer returned is for the trailer.
TIEPDFDictionaryObject* AddInfo(TIEPdfDocument& Document, const TIOParamsVals& Params) {
  auto Info = std::make_unique<TIEPDFDictionaryObject>();
  const std::pair<const char*, const std::string*> Texts[] = {
      {"Title", &Params.PdfTitle},       {"Author", &Params.PdfAuthor},   {"Subject", &Params.PdfSubject},
      {"Keywords", &Params.PdfKeywords}, {"Creator", &Params.PdfCreator}, {"Producer", &Params.PdfProducer}};
  for (const auto& [Key, Text] : Texts) {
    if (!Text->empty()) Info->Add(Key, new TIEPDFStringObject(*Text));
  }
  Info->Add("CreationDate", new TIEPDFStringObject(PdfCreationDate()));
  return PDFAddObject(Document.Objects, std::move(Info));
}

}  // namespace

// Deleting needs the complete type, so it happens here, and holders of a handle can do with the
// forward declaration.
void TIEPdfDocumentFree::operator()(TIEPdfDocument* Document) const { delete Document; }

TIEPdfDocumentHandle BeginPdfDocument() {
  TIEPdfDocumentHandle Document(new TIEPdfDocument);
  // Added first because object numbers follow the order of adding.
  Document->Catalog = PDFAddCatalog(Document->Objects);
  auto Resources = std::make_unique<TIEPDFDictionaryObject>();
  // Shared by every page, which reaches it by reference only.
  Resources->NotOwned = true;
  auto* ProcSet = new TIEPDFArrayObject;
  Resources->Add("ProcSet", ProcSet);
  ProcSet->Add(new TIEPDFNameObject("PDF"));
  ProcSet->Add(new TIEPDFNameObject("ImageB"));
  // Starts empty; AddPdfPage enters each page's image here under its own name.
  Resources->Add("XObject", new TIEPDFDictionaryObject);
  Document->Resources = PDFAddObject(Document->Objects, std::move(Resources));
  return Document;
}

void AddPdfPage(TIEPdfDocument& Document, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  // An empty bitmap has no size to fit into the page.
  if (Bitmap.GetWidth() < 1 || Bitmap.GetHeight() < 1) {
    *Progress.Aborting = true;
    // Nothing has been added yet, so the document keeps the pages it had.
    return;
  }
  TIEPDFStreamObject* Image = PDFAddObject(Document.Objects, NewPdfImageStream(Bitmap, Params, Progress));
  Document.Images.push_back(Image);
  // The count already includes this image, so the first one is named lm1.
  const std::string ImageName = "lm" + IntToStr(static_cast<std::int64_t>(Document.Images.size()));

  const std::int32_t PaperWidth = Params.PdfPaperWidth;
  const std::int32_t PaperHeight = Params.PdfPaperHeight;
  std::int32_t PlacedWidth = 0;
  std::int32_t PlacedHeight = 0;
  // PDF measures y from the bottom of the page. An image placed 600 wide and 300 high on paper 800
  // high gets the matrix 600 0 0 300 0 500, since 800 - 300 = 500.
  FitSizeInBox(Bitmap.GetWidth(), Bitmap.GetHeight(), PaperWidth, PaperHeight, PlacedWidth, PlacedHeight);
  // The image's unit square scaled to its placed size, its top at the top of the page.
  const std::string Placement = "q\n" + IntToStr(PlacedWidth) + " 0 0 " + IntToStr(PlacedHeight) + " 0 " +
                                IntToStr(static_cast<std::int64_t>(PaperHeight) - PlacedHeight) + " cm\n/" + ImageName +
                                " Do\nQ";
  TIEPDFStreamObject* Content =
      PDFAddObject(Document.Objects, TIEPDFStreamObject::CreateWithData(Placement.data(), Placement.size()));
  Document.Contents.push_back(Content);

  if (auto* XObjects = dynamic_cast<TIEPDFDictionaryObject*>(Document.Resources->Find("XObject"))) {
    // The content stream draws the image by this name, so both must use the same text.
    XObjects->Add(ImageName, new TIEPDFRefObject(Image->ObjectNumber, 0));
  }
  auto* MediaBox = new TIEPDFArrayObject;
  for (const double Value : {0.0, 0.0, static_cast<double>(PaperWidth), static_cast<double>(PaperHeight)}) {
    MediaBox->Add(NewNumber(Value));
  }
  PDFAddPage(Document.Objects, Document.Pages, Document.Resources, MediaBox, Content->ObjectNumber);
}

// The handle is taken by value, so the document is freed on return and also when a stream error
// raises.
void EndPdfDocument(TIEPdfDocumentHandle Document, TStream& Stream, TIOParamsVals& Params) {
  if (!Document) return;
  PDFAddPagesTree(Document->Objects, Document->Pages);
  const TIEPDFDictionaryObject* Info = AddInfo(*Document, Params);
  PDFWriteHeader(Stream);
  PDFWriteObjects(Stream, Document->Objects);
  // The cross-reference table holds the byte position of each object, so it can only follow the
  // objects themselves.
  PDFWriteXRefAndTrailer(Stream, Document->Objects, *Info);
}

void WritePdfStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  TIEPdfDocumentHandle Document = BeginPdfDocument();
  // For an empty bitmap this adds no page, and the document is still written out, without pages.
  AddPdfPage(*Document, Bitmap, Params, Progress);
  EndPdfDocument(std::move(Document), Stream, Params);
}
