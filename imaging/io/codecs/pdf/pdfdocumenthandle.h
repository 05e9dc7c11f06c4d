// A PDF document being written, as its owner holds it between the first and
// the last page without needing to know the document's insides.
#pragma once

#include <memory>

struct TIEPdfDocument;

struct TIEPdfDocumentFree {
  void operator()(TIEPdfDocument* Document) const;
};

using TIEPdfDocumentHandle = std::unique_ptr<TIEPdfDocument, TIEPdfDocumentFree>;
