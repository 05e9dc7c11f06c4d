// The document routines: objects numbered in order of addition, the page
// structure, and the file written in one pass whose cross-reference offsets
// are the positions recorded while the objects were written.
#include "iepdf.h"
#include "numtext.h"
#include "stream.h"

namespace {

// Generation 0 matches the "0 obj" that PDFWriteObjects puts after each number.
TIEPDFRefObject* NewRef(std::uint32_t Number) { return new TIEPDFRefObject(Number, 0); }

}  // namespace

void PDFWriteString(TStream& Stream, const std::string& S) {
  Stream.WriteBuffer(S.data(), static_cast<std::int32_t>(S.size()));
}

void PDFWriteLine(TStream& Stream, const std::string& S) { PDFWriteString(Stream, S + "\n"); }

// Must be the first object added: the trailer names object 1 as root, and PDFAddPagesTree looks
// for the catalog at the front of the list.
TIEPDFDictionaryObject* PDFAddCatalog(TIEPDFObjectList& Objects) {
  auto Catalog = std::make_unique<TIEPDFDictionaryObject>();
  Catalog->Add("Type", new TIEPDFNameObject("Catalog"));
  return PDFAddObject(Objects, std::move(Catalog));
}

TIEPDFDictionaryObject* PDFAddPage(TIEPDFObjectList& Objects, TIEPDFDictionaryList& Pages,
                                   const TIEPDFDictionaryObject* Resources, TIEPDFArrayObject* MediaBox,
                                   std::uint32_t ContentsNumber) {
  auto Page = std::make_unique<TIEPDFDictionaryObject>();
  Page->Add("Type", new TIEPDFNameObject("Page"));
  // Only the number is copied, so Resources must already be in the object list; before that its
  // number is 0.
  if (Resources != nullptr) Page->Add("Resources", NewRef(Resources->ObjectNumber));
  // The page frees MediaBox, so an array shared by several pages has to be marked NotOwned.
  Page->Add("MediaBox", MediaBox);
  Page->Add("Contents", NewRef(ContentsNumber));
  TIEPDFDictionaryObject* Added = PDFAddObject(Objects, std::move(Page));
  Pages.push_back(Added);
  return Added;
}

TIEPDFDictionaryObject* PDFAddPagesTree(TIEPDFObjectList& Objects, const TIEPDFDictionaryList& Pages) {
  // Added while still empty because the Parent references need its number. All pages must be in
  // Pages by now; a later one would get neither a Kids entry nor a Parent.
  TIEPDFDictionaryObject* Tree = PDFAddObject(Objects, std::make_unique<TIEPDFDictionaryObject>());
  Tree->Add("Type", new TIEPDFNameObject("Pages"));
  auto* Kids = new TIEPDFArrayObject;
  Tree->Add("Kids", Kids);
  for (TIEPDFDictionaryObject* Page : Pages) Kids->Add(NewRef(Page->ObjectNumber));
  Tree->Add("Count", new TIEPDFNumericObject(static_cast<double>(Pages.size())));
  for (TIEPDFDictionaryObject* Page : Pages) Page->Add("Parent", NewRef(Tree->ObjectNumber));
  if (auto* Catalog = dynamic_cast<TIEPDFDictionaryObject*>(Objects.front().get())) {
    Catalog->Add("Pages", NewRef(Tree->ObjectNumber));
  }
  return Tree;
}

void PDFWriteHeader(TStream& Stream) {
  PDFWriteLine(Stream, "%PDF-1.4");
  PDFWriteLine(Stream, "%\xC8\xD2\xF0\xFE");
}

void PDFWriteObjects(TStream& Stream, const TIEPDFObjectList& Objects) {
  for (const std::unique_ptr<TIEPDFObject>& Object : Objects) {
    const std::int64_t Start = Stream.Position();
    PDFWriteLine(Stream, IntToStr(Object->ObjectNumber) + " 0 obj");
    Object->WriteTo(Stream);
    // WriteTo leaves the object's last line open; this ends it so that "endobj" starts its own
    // line.
    PDFWriteLine(Stream, "");
    PDFWriteLine(Stream, "endobj");
    // Stored last because WriteTo sets Offset to the place behind the number line. If "1 0 obj"
    // starts at 15, WriteTo records 23, and the table needs 15.
    Object->Offset = Start;
  }
}

void PDFWriteXRefAndTrailer(TStream& Stream, const TIEPDFObjectList& Objects, const TIEPDFObject& Info) {
  // Taken before the table is written, since startxref must point at the word "xref".
  const std::int64_t TablePosition = Stream.Position();
  // One more than the objects, for the free entry of number 0: three objects give 4.
  const std::string Size = IntToStr(static_cast<std::int64_t>(Objects.size()) + 1);
  PDFWriteLine(Stream, "xref");
  PDFWriteLine(Stream, "0 " + Size);
  PDFWriteLine(Stream, "0000000000 65535 f ");
  for (const std::unique_ptr<TIEPDFObject>& Object : Objects) {
    // Rows have a fixed length of 20 bytes: 10 digits, blank, 5 digits, blank, "n", blank, LF. Row
    // n describes object n, so the list must keep the order in which the numbers were given, and
    // PDFWriteObjects must have run before.
    PDFWriteLine(Stream, PadLeft(IntToStr(Object->Offset), 10, '0') + " 00000 n ");
  }
  PDFWriteLine(Stream, "trailer");
  PDFWriteLine(Stream, "<< /Size " + Size);
  PDFWriteLine(Stream, "/Root 1 0 R");
  PDFWriteLine(Stream, "/Info " + IntToStr(Info.ObjectNumber) + " 0 R");
  PDFWriteLine(Stream, ">>");
  PDFWriteLine(Stream, "startxref");
  PDFWriteLine(Stream, IntToStr(TablePosition));
  PDFWriteLine(Stream, "%%EOF");
}

std::string PadLeft(const std::string& S, std::size_t Length, char Ch) {
  // The size test also keeps the unsigned subtraction from wrapping. "15" padded to 10 with '0'
  // gives "0000000015".
  return S.size() >= Length ? S : std::string(Length - S.size(), Ch) + S;
}
