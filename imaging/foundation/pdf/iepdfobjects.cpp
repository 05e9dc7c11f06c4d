// How each kind of PDF object writes itself.
#include <algorithm>

#include "ienumtext.h"
#include "iepdf.h"
#include "numtext.h"
#include "stream.h"

// Has to run before the object writes its first byte, or Offset would point inside or behind it.
void TIEPDFObject::RecordOffset(TStream& Stream) { Offset = Stream.Position(); }

void TIEPDFRefObject::WriteTo(TStream& Stream) {
  RecordOffset(Stream);
  PDFWriteString(Stream, IntToStr(FNumber) + " " + IntToStr(FGeneration) + " R");
}

void TIEPDFNumericObject::WriteTo(TStream& Stream) {
  RecordOffset(Stream);
  PDFWriteString(Stream, FloatToStrWithPoint(FValue));
}

void TIEPDFBooleanObject::WriteTo(TStream& Stream) {
  RecordOffset(Stream);
  PDFWriteString(Stream, FValue ? "true" : "false");
}

void TIEPDFStringObject::WriteTo(TStream& Stream) {
  RecordOffset(Stream);
  std::string Text = "(";
  for (const char C : FText) {
    switch (C) {
      case '\b': Text += "\\b"; break;
      case '\t': Text += "\\t"; break;
      case '\n': Text += "\\n"; break;
      case '\f': Text += "\\f"; break;
      case '\r': Text += "\\r"; break;
      case '(': Text += "\\("; break;
      case ')': Text += "\\)"; break;
      case '\\': Text += "\\\\"; break;
      default: Text += C;
    }
  }
  PDFWriteString(Stream, Text + ")");
}

void TIEPDFNameObject::WriteTo(TStream& Stream) {
  RecordOffset(Stream);
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  std::string Text = "/";
  for (const char C : FName) {
    // Converted to unsigned because char may be signed, and a negative value would give a negative
    // index into HexDigits. A blank (32) is escaped as "#20", so the name "A B" is written as
    // "/A#20B".
    const auto Byte = static_cast<std::uint8_t>(C);
    if (Byte >= 33 && Byte <= 126) {
      Text += C;
    } else {
      Text += '#';
      Text += HexDigits[Byte >> 4];
      Text += HexDigits[Byte & 15];
    }
  }
  PDFWriteString(Stream, Text);
}

void TIEPDFArrayObject::WriteTo(TStream& Stream) {
  RecordOffset(Stream);
  PDFWriteString(Stream, "[");
  for (const TIEPDFContained& Item : FItems) {
    // Nested items write themselves in place and record their own offsets; a null item is not
    // allowed.
    Item.Get()->WriteTo(Stream);
    PDFWriteString(Stream, " ");
  }
  PDFWriteString(Stream, "]");
}

// The holder built in place takes over the item. When the vector grows, moving a holder empties
// the old one, so the item is still freed once.
void TIEPDFArrayObject::Add(TIEPDFObject* Item) { FItems.emplace_back(Item); }

void TIEPDFDictionaryObject::WriteTo(TStream& Stream) {
  RecordOffset(Stream);
  PDFWriteString(Stream, "<< ");
  for (const auto& [Key, Value] : FEntries) {
    PDFWriteString(Stream, "/" + Key + " ");
    Value.Get()->WriteTo(Stream);
    PDFWriteString(Stream, "\n");
  }
  PDFWriteString(Stream, ">>");
}

// Keys are not compared with those present: a repeated key is written twice, while Find and
// Replace reach the first entry alone.
void TIEPDFDictionaryObject::Add(const std::string& Key, TIEPDFObject* Value) {
  FEntries.emplace_back(Key, TIEPDFContained(Value));
}

// Index may run from 0 to Count, where Count appends.
void TIEPDFDictionaryObject::Insert(std::size_t Index, const std::string& Key, TIEPDFObject* Value) {
  FEntries.emplace(FEntries.begin() + static_cast<std::ptrdiff_t>(Index), Key, TIEPDFContained(Value));
}

TIEPDFObject* TIEPDFDictionaryObject::Find(const std::string& Key) const {
  for (const auto& [EntryKey, Value] : FEntries) {
    if (EntryKey == Key) return Value.Get();
  }
  return nullptr;
}

bool TIEPDFDictionaryObject::Replace(const std::string& Key, TIEPDFObject* Value) {
  // Wrapping Value first settles its ownership on both paths: a match moves it into the entry,
  // otherwise the wrapper frees it on return unless it is NotOwned. After false the caller must
  // not assume that Value still exists.
  TIEPDFContained NewValue(Value);
  for (auto& [EntryKey, OldValue] : FEntries) {
    if (EntryKey == Key) {
      // The entry keeps its place in the order. The old value is freed here unless NotOwned, so
      // pointers to it from Find become invalid.
      OldValue = std::move(NewValue);
      return true;
    }
  }
  return false;
}

TIEPDFStreamObject::TIEPDFStreamObject() : FDictionary(std::make_unique<TIEPDFDictionaryObject>()) {
  // Added in the constructor so that Replace in WriteTo finds an entry to update.
  FDictionary->Add("Length", new TIEPDFNumericObject(0));
}

std::unique_ptr<TIEPDFStreamObject> TIEPDFStreamObject::CreateWithData(const void* Data, std::size_t Length) {
  auto Stream = std::make_unique<TIEPDFStreamObject>();
  const auto* Bytes = static_cast<const std::uint8_t*>(Data);
  Stream->FData.assign(Bytes, Bytes + Length);
  return Stream;
}

void TIEPDFStreamObject::WriteTo(TStream& Stream) {
  RecordOffset(Stream);
  // Must precede writing the dictionary, which goes out ahead of the data.
  FDictionary->Replace("Length", new TIEPDFNumericObject(static_cast<double>(FData.size())));
  FDictionary->WriteTo(Stream);
  PDFWriteString(Stream, "\nstream\n");
  // WriteBuffer takes 32-bit counts.
  std::size_t Done = 0;
  while (Done < FData.size()) {
    // Pieces of at most 2^30 bytes fit the signed count: 2.5 GiB goes out as 1, 1 and 0.5 GiB.
    // Empty data skips the loop.
    const std::size_t Chunk = std::min<std::size_t>(FData.size() - Done, std::size_t{1} << 30);
    Stream.WriteBuffer(FData.data() + Done, static_cast<std::int32_t>(Chunk));
    Done += Chunk;
  }
  // The leading LF is not part of the data and is not counted in "Length".
  PDFWriteString(Stream, "\nendstream");
}
