/*
 * Checks the PDF object writers and the document builders by comparing the bytes they put into a
 * memory stream with exact texts. The first tests build single objects or small containers and
 * write them out. The later ones let the PDFAdd functions fill an object list, whose numbering
 * then shows up in the references, and finally write a whole file with its cross-reference table.
 * The expected texts spell out each space and line feed, so a change of layout fails here. One
 * test changes the global decimal separator and puts it back.
 */
#include "iepdf.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "memorystream.h"
#include "numtext.h"

namespace {

std::string TextOf(TMemoryStream& Stream) {
  // The size goes with the pointer because the written data may hold zero bytes, as the stream
  // case does.
  return std::string(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size()));
}

std::string Written(TIEPDFObject& Object) {
  TMemoryStream Stream;
  Object.WriteTo(Stream);
  return TextOf(Stream);
}

struct TObjectCase {
  const char* What;
  // A factory rather than an object lets one table hold objects of different classes, each made
  // when its row is run.
  std::function<std::unique_ptr<TIEPDFObject>()> Make;
  std::string Expected;
};

TEST(PdfObjects, EachKindWritesItsExactBytes) {
  // A count after a literal is its length in bytes. In the string controls row the expected 12 are
  // two parentheses, four escapes of two characters and two bytes written unchanged.
  const TObjectCase Cases[] = {
      {"reference", [] { return std::make_unique<TIEPDFRefObject>(5, 0); }, "5 0 R"},
      {"whole number", [] { return std::make_unique<TIEPDFNumericObject>(595); }, "595"},
      {"fraction", [] { return std::make_unique<TIEPDFNumericObject>(0.5); }, "0.5"},
      {"negative", [] { return std::make_unique<TIEPDFNumericObject>(-1); }, "-1"},
      {"true", [] { return std::make_unique<TIEPDFBooleanObject>(true); }, "true"},
      {"false", [] { return std::make_unique<TIEPDFBooleanObject>(false); }, "false"},
      {"string escapes", [] { return std::make_unique<TIEPDFStringObject>("a(b)\\c\r"); }, "(a\\(b\\)\\\\c\\r)"},
      {"string controls", [] { return std::make_unique<TIEPDFStringObject>(std::string("\b\t\n\f\x01\xE9", 6)); },
       std::string("(\\b\\t\\n\\f\x01\xE9)", 12)},
      {"name escapes", [] { return std::make_unique<TIEPDFNameObject>("A B#"); }, "/A#20B#"},
      {"name delimiters and high bytes",
       [] { return std::make_unique<TIEPDFNameObject>(std::string("(/)\x7F\xC8\x21\x7E", 7)); }, "/(/)#7F#C8!~"},
      {"empty array", [] { return std::make_unique<TIEPDFArrayObject>(); }, "[]"},
      {"array",
       [] {
         auto Array = std::make_unique<TIEPDFArrayObject>();
         // The array takes over the raw pointers and frees them with itself. A space follows each
         // element, the last one too, hence the blank before the closing bracket.
         for (const double Value : {0.0, 0.0, 595.0, 842.0}) Array->Add(new TIEPDFNumericObject(Value));
         return Array;
       },
       "[0 0 595 842 ]"},
      {"empty dictionary", [] { return std::make_unique<TIEPDFDictionaryObject>(); }, "<< >>"},
      {"dictionary",
       [] {
         auto Dictionary = std::make_unique<TIEPDFDictionaryObject>();
         Dictionary->Add("Type", new TIEPDFNameObject("Page"));
         Dictionary->Add("Kids", new TIEPDFArrayObject);
         // Position 0 lies before the two entries already added, so First leads in the expected
         // text.
         Dictionary->Insert(0, "First", new TIEPDFBooleanObject(true));
         return Dictionary;
       },
       "<< /First true\n/Type /Page\n/Kids []\n>>"},
      {"stream", [] { return std::unique_ptr<TIEPDFObject>(TIEPDFStreamObject::CreateWithData("x\0y", 3)); },
       std::string("<< /Length 3\n>>\nstream\nx") + '\0' + "y\nendstream"},
      {"stream without data", [] { return std::make_unique<TIEPDFStreamObject>(); },
       "<< /Length 0\n>>\nstream\n\nendstream"},
  };
  for (const TObjectCase& Case : Cases) {
    std::unique_ptr<TIEPDFObject> Object = Case.Make();
    EXPECT_EQ(Written(*Object), Case.Expected) << Case.What;
  }
}

TEST(PdfObjects, LargeNumbersTakeTheExponentFormWithAPointInEveryLocale) {
  const char Saved = FormatSettings().DecimalSeparator;
  // The separator is global, so both texts are taken first and the old value is put back before
  // anything is checked.
  FormatSettings().DecimalSeparator = ',';
  TIEPDFNumericObject Large(1E20);
  TIEPDFNumericObject Half(2.5);
  const std::string LargeText = Written(Large);
  const std::string HalfText = Written(Half);
  FormatSettings().DecimalSeparator = Saved;
  EXPECT_EQ(LargeText, "1E20");
  // The text would be 2,5 if the writer followed the separator set above.
  EXPECT_EQ(HalfText, "2.5");
}

TEST(PdfObjects, WriteToRecordsWhereTheObjectStarts) {
  TMemoryStream Stream;
  // Three bytes go in first, so that an offset counted from the start of the stream (3) differs
  // from one counted from the array itself (0).
  PDFWriteString(Stream, "abc");
  TIEPDFArrayObject Array;
  auto* Item = new TIEPDFNumericObject(7);
  Array.Add(Item);
  Array.WriteTo(Stream);
  EXPECT_EQ(Array.Offset, 3);
  // The item starts one byte after the array, behind the opening bracket.
  EXPECT_EQ(Item->Offset, 4);
}

TEST(PdfObjects, StreamLengthFollowsTheDataAndAMissingEntryStaysMissing) {
  std::unique_ptr<TIEPDFStreamObject> Stream = TIEPDFStreamObject::CreateWithData("abcd", 4);
  // The new entry comes after Length, which the dictionary holds from the start; writing must
  // update that entry where it stands.
  Stream->Dictionary().Add("Filter", new TIEPDFNameObject("RunLengthDecode"));
  EXPECT_EQ(Written(*Stream), "<< /Length 4\n/Filter /RunLengthDecode\n>>\nstream\nabcd\nendstream");
  // Written twice, the length is still the data's, in its place.
  EXPECT_EQ(Written(*Stream), "<< /Length 4\n/Filter /RunLengthDecode\n>>\nstream\nabcd\nendstream");
  EXPECT_FALSE(Stream->Dictionary().Replace("Absent", new TIEPDFNumericObject(1)));

  TIEPDFStreamObject Bare;
  TIEPDFDictionaryObject& Dictionary = Bare.Dictionary();
  // A stream without data has its Length entry before anything is written, so Replace finds the
  // key. The count of one shows that the value was exchanged and no second entry added.
  ASSERT_TRUE(Dictionary.Replace("Length", new TIEPDFNameObject("Other")));
  EXPECT_EQ(Dictionary.Count(), 1u);
  EXPECT_EQ(Dictionary.Key(0), "Length");
}

// Counts its destructions, to see which contained objects a container frees.
class TCountedObject : public TIEPDFObject {
 public:
  // The counter is kept by reference and must outlive the object.
  explicit TCountedObject(int& Freed) : FFreed(Freed) {}
  ~TCountedObject() override { ++FFreed; }
  void WriteTo(TStream& Stream) override { RecordOffset(Stream); }

 private:
  int& FFreed;
};

TEST(PdfObjects, ContainersFreeWhatTheyOwnAndLeaveTheRest) {
  int Freed = 0;
  TCountedObject Kept(Freed);
  // This object lives on the stack and sits in two containers at once. Without the flag each of
  // them would delete it.
  Kept.NotOwned = true;
  {
    TIEPDFDictionaryObject Dictionary;
    Dictionary.Add("Owned", new TCountedObject(Freed));
    Dictionary.Add("Kept", &Kept);
    auto* Array = new TIEPDFArrayObject;
    Dictionary.Add("Array", Array);
    Array->Add(new TCountedObject(Freed));
    Array->Add(&Kept);
    ASSERT_TRUE(Dictionary.Replace("Owned", new TCountedObject(Freed)));
    // Replace frees the value it displaces at once, not when the dictionary goes.
    EXPECT_EQ(Freed, 1);
  }
  // Leaving the block adds two: the replacement, and the item inside the array, which the
  // dictionary frees with the array. Kept is still alive here.
  EXPECT_EQ(Freed, 3);
}

TEST(PdfDocument, ObjectsAreNumberedInOrderOfAddition) {
  TIEPDFObjectList Objects;
  TIEPDFDictionaryObject* Catalog = PDFAddCatalog(Objects);
  auto* Second = PDFAddObject(Objects, std::make_unique<TIEPDFBooleanObject>(true));
  // Numbers start at 1 because entry 0 of a cross-reference table is the head of the free list.
  EXPECT_EQ(Catalog->ObjectNumber, 1u);
  EXPECT_EQ(Second->ObjectNumber, 2u);
  EXPECT_EQ(Written(*Catalog), "<< /Type /Catalog\n>>");
}

TEST(PdfDocument, PagesAndTheirTreeReferToEachOther) {
  TIEPDFObjectList Objects;
  TIEPDFDictionaryList Pages;
  TIEPDFDictionaryObject* Catalog = PDFAddCatalog(Objects);
  TIEPDFDictionaryObject* Resources = PDFAddObject(Objects, std::make_unique<TIEPDFDictionaryObject>());
  auto NewBox = [] {
    // Each call makes a new box, since a container frees the values it holds.
    auto* Box = new TIEPDFArrayObject;
    for (const double Value : {0.0, 0.0, 10.0, 20.0}) Box->Add(new TIEPDFNumericObject(Value));
    return Box;
  };
  // The catalog is object 1 and the resources are 2, so the pages become 3 and 4 and the tree 5.
  // The 9 is only the object number to write for the contents.
  TIEPDFDictionaryObject* First = PDFAddPage(Objects, Pages, Resources, NewBox(), 9);
  // Without resources the page gets no Resources entry at all.
  TIEPDFDictionaryObject* Second = PDFAddPage(Objects, Pages, nullptr, NewBox(), 11);
  // Adding the tree also completes earlier objects: each page gets its Parent and the catalog its
  // Pages. Written before this call, they would lack those entries.
  TIEPDFDictionaryObject* Tree = PDFAddPagesTree(Objects, Pages);
  ASSERT_EQ(Pages.size(), 2u);
  EXPECT_EQ(Tree->ObjectNumber, 5u);
  EXPECT_EQ(Written(*First),
            "<< /Type /Page\n/Resources 2 0 R\n/MediaBox [0 0 10 20 ]\n/Contents 9 0 R\n/Parent 5 0 R\n>>");
  EXPECT_EQ(Written(*Second), "<< /Type /Page\n/MediaBox [0 0 10 20 ]\n/Contents 11 0 R\n/Parent 5 0 R\n>>");
  EXPECT_EQ(Written(*Tree), "<< /Type /Pages\n/Kids [3 0 R 4 0 R ]\n/Count 2\n>>");
  EXPECT_EQ(Written(*Catalog), "<< /Type /Catalog\n/Pages 5 0 R\n>>");
}

TEST(PdfDocument, FileOfTwoObjectsHasItsExactLayout) {
  TIEPDFObjectList Objects;
  PDFAddCatalog(Objects);
  TIEPDFObject* Info = PDFAddObject(Objects, std::make_unique<TIEPDFStringObject>("i"));
  TMemoryStream Stream;
  PDFWriteHeader(Stream);
  // Writing the objects records the offsets that the table prints, so the table has to come after
  // them.
  PDFWriteObjects(Stream, Objects);
  PDFWriteXRefAndTrailer(Stream, Objects, *Info);
  const std::string Header = "%PDF-1.4\n%\xC8\xD2\xF0\xFE\n";
  const std::string First = "1 0 obj\n<< /Type /Catalog\n>>\nendobj\n";
  const std::string Second = "2 0 obj\n(i)\nendobj\n";
  // The table starts at 15 + 36 + 19 = 70, the number expected after startxref.
  const std::size_t Table = Header.size() + First.size() + Second.size();
  // An entry takes exactly twenty bytes, counting the space before its line feed, so that a reader
  // can compute where each one lies. The 3 in the table and in Size counts entry 0 as well as the
  // two objects.
  const std::string Expected = Header + First + Second +
                               "xref\n"
                               "0 3\n"
                               "0000000000 65535 f \n"
                               "0000000015 00000 n \n" +
                               PadLeft(std::to_string(Header.size() + First.size()), 10, '0') +
                               " 00000 n \n"
                               "trailer\n"
                               "<< /Size 3\n"
                               "/Root 1 0 R\n"
                               "/Info 2 0 R\n"
                               ">>\n"
                               "startxref\n" +
                               std::to_string(Table) + "\n%%EOF\n";
  EXPECT_EQ(TextOf(Stream), Expected);
  EXPECT_EQ(Header.size(), 15u);
  EXPECT_EQ(Objects[1]->Offset, static_cast<std::int64_t>(Header.size() + First.size()));
}

TEST(PdfDocument, PadLeftFillsToTheLengthAndKeepsLongerTexts) {
  EXPECT_EQ(PadLeft("42", 5, '0'), "00042");
  EXPECT_EQ(PadLeft("123456", 3, '0'), "123456");
  EXPECT_EQ(PadLeft("", 2, ' '), "  ");
}

}  // namespace
