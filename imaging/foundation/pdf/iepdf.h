// PDF objects in memory and the routines that write a whole document from
// them: header, numbered indirect objects, cross-reference table and trailer.
// Only writing exists; nothing here parses PDF. Nothing checks its input
// either: keys and names are written as given, a stream whose dictionary lost
// its "Length" entry is written without one, and a reference to a number that
// was never added is written all the same. Errors of the stream raise through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TStream;

class TIEPDFObject {
 public:
  virtual ~TIEPDFObject() = default;
  // Writes the object in place (no line end unless its kind has one inside),
  // first recording the stream's position in Offset.
  virtual void WriteTo(TStream& Stream) = 0;

  // The number in the document's object list (0 before it is added).
  std::uint32_t ObjectNumber = 0;
  // Where the object was last written; for an indirect object, the line that
  // opens it, which the cross-reference table points at.
  std::int64_t Offset = 0;
  // A containing array or dictionary leaves the object alone when it is freed.
  bool NotOwned = false;

 protected:
  void RecordOffset(TStream& Stream);
};

// "5 0 R".
class TIEPDFRefObject : public TIEPDFObject {
 public:
  TIEPDFRefObject(std::uint32_t Number, std::uint32_t Generation) : FNumber(Number), FGeneration(Generation) {}
  void WriteTo(TStream& Stream) override;

 private:
  std::uint32_t FNumber;
  std::uint32_t FGeneration;
};

// The general float text with a point whatever the locale: 595, 0.5, 1E20.
class TIEPDFNumericObject : public TIEPDFObject {
 public:
  explicit TIEPDFNumericObject(double Value) : FValue(Value) {}
  void WriteTo(TStream& Stream) override;

 private:
  double FValue;
};

class TIEPDFBooleanObject : public TIEPDFObject {
 public:
  explicit TIEPDFBooleanObject(bool Value) : FValue(Value) {}
  void WriteTo(TStream& Stream) override;

 private:
  bool FValue;
};

// A literal string: backspace, tab, LF, form feed, CR, parentheses and the
// backslash escaped, every other byte as it is.
class TIEPDFStringObject : public TIEPDFObject {
 public:
  explicit TIEPDFStringObject(std::string Text) : FText(std::move(Text)) {}
  void WriteTo(TStream& Stream) override;

 private:
  std::string FText;
};

// "/" and the name; bytes outside 33..126 as "#" and two upper-case hex digits.
class TIEPDFNameObject : public TIEPDFObject {
 public:
  explicit TIEPDFNameObject(std::string Name) : FName(std::move(Name)) {}
  void WriteTo(TStream& Stream) override;

 private:
  std::string FName;
};

// A contained object that is freed with its container unless it is NotOwned
// by the time the container goes.
class TIEPDFContained {
 public:
  explicit TIEPDFContained(TIEPDFObject* Object) : FObject(Object) {}
  ~TIEPDFContained() { Free(); }
  TIEPDFContained(TIEPDFContained&& Other) noexcept : FObject(std::exchange(Other.FObject, nullptr)) {}
  TIEPDFContained& operator=(TIEPDFContained&& Other) noexcept {
    if (this != &Other) {
      Free();
      FObject = std::exchange(Other.FObject, nullptr);
    }
    return *this;
  }
  TIEPDFContained(const TIEPDFContained&) = delete;
  TIEPDFContained& operator=(const TIEPDFContained&) = delete;

  TIEPDFObject* Get() const { return FObject; }

 private:
  void Free() {
    if (FObject != nullptr && !FObject->NotOwned) delete FObject;
    FObject = nullptr;
  }

  TIEPDFObject* FObject;
};

// "[" then every item followed by one blank, then "]".
class TIEPDFArrayObject : public TIEPDFObject {
 public:
  void WriteTo(TStream& Stream) override;
  // Takes the item, which the array frees unless it is NotOwned.
  void Add(TIEPDFObject* Item);
  std::size_t Count() const { return FItems.size(); }
  TIEPDFObject* Item(std::size_t Index) const { return FItems[Index].Get(); }

 private:
  std::vector<TIEPDFContained> FItems;
};

// "<< " then "/" key " " value LF for each entry in insertion order, then
// ">>". Keys are given without their "/" and written as they are.
class TIEPDFDictionaryObject : public TIEPDFObject {
 public:
  void WriteTo(TStream& Stream) override;
  // Appends the entry; the dictionary frees Value unless it is NotOwned.
  void Add(const std::string& Key, TIEPDFObject* Value);
  // The same at entry position Index (0 first).
  void Insert(std::size_t Index, const std::string& Key, TIEPDFObject* Value);
  // The value of the first entry of Key; nil when there is none.
  TIEPDFObject* Find(const std::string& Key) const;
  // Gives the first entry of Key the new value, freeing the old one as the
  // dictionary would; false (and Value freed likewise) when there is no such entry.
  bool Replace(const std::string& Key, TIEPDFObject* Value);
  std::size_t Count() const { return FEntries.size(); }
  const std::string& Key(std::size_t Index) const { return FEntries[Index].first; }

 private:
  std::vector<std::pair<std::string, TIEPDFContained>> FEntries;
};

// A block of data with its dictionary, which starts with "Length" = 0 and
// has that value replaced by the data's length whenever it is written:
// the dictionary, LF, "stream", LF, the data, LF, "endstream".
class TIEPDFStreamObject : public TIEPDFObject {
 public:
  TIEPDFStreamObject();
  // A copy of Length bytes of Data.
  static std::unique_ptr<TIEPDFStreamObject> CreateWithData(const void* Data, std::size_t Length);
  void WriteTo(TStream& Stream) override;

  TIEPDFDictionaryObject& Dictionary() { return *FDictionary; }
  const std::vector<std::uint8_t>& Data() const { return FData; }

 private:
  std::vector<std::uint8_t> FData;
  std::unique_ptr<TIEPDFDictionaryObject> FDictionary;
};

// The indirect objects of a document, object n at position n - 1.
using TIEPDFObjectList = std::vector<std::unique_ptr<TIEPDFObject>>;
using TIEPDFDictionaryList = std::vector<TIEPDFDictionaryObject*>;

// S then LF; S alone.
void PDFWriteLine(TStream& Stream, const std::string& S);
void PDFWriteString(TStream& Stream, const std::string& S);
// Appends Obj, whose ObjectNumber becomes the list's new count; answers it.
template <typename TObjectKind>
TObjectKind* PDFAddObject(TIEPDFObjectList& Objects, std::unique_ptr<TObjectKind> Obj) {
  TObjectKind* Added = Obj.get();
  Objects.push_back(std::move(Obj));
  Added->ObjectNumber = static_cast<std::uint32_t>(Objects.size());
  return Added;
}
// A dictionary with "Type" = /Catalog, added as the next object.
TIEPDFDictionaryObject* PDFAddCatalog(TIEPDFObjectList& Objects);
// A page dictionary: "Type" /Page, "Resources" (a reference, only when
// Resources is given), "MediaBox" (taken), "Contents" (a reference); added as
// the next object and appended to Pages.
TIEPDFDictionaryObject* PDFAddPage(TIEPDFObjectList& Objects, TIEPDFDictionaryList& Pages,
                                   const TIEPDFDictionaryObject* Resources, TIEPDFArrayObject* MediaBox,
                                   std::uint32_t ContentsNumber);
// The pages tree, added as the next object, then given "Type" /Pages, "Kids"
// and "Count"; every page gets "Parent" and the first object (the catalog)
// "Pages", each a reference to the tree.
TIEPDFDictionaryObject* PDFAddPagesTree(TIEPDFObjectList& Objects, const TIEPDFDictionaryList& Pages);
// "%PDF-1.4" and a comment line of four bytes above 127, which tells file
// transfers that the content is binary.
void PDFWriteHeader(TStream& Stream);
// Each object as "n 0 obj", the object, "endobj", its Offset set to where
// its first line starts.
void PDFWriteObjects(TStream& Stream, const TIEPDFObjectList& Objects);
// The cross-reference table of the offsets PDFWriteObjects recorded, the
// trailer naming object 1 as root and Info, and the table's position.
void PDFWriteXRefAndTrailer(TStream& Stream, const TIEPDFObjectList& Objects, const TIEPDFObject& Info);
// Prefixes Ch until S has Length characters; a longer S stays as it is.
std::string PadLeft(const std::string& S, std::size_t Length, char Ch);
