// Feeds arbitrary bytes to the reader of the text control's clipboard block,
// as another program may put them there. What it reads must stay inside the
// bytes and write back to a block that reads the same; pasted into a text and
// laid out, whatever the records say, the text keeps every index inside its
// format list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ietextclipboard.h"
#include "ietextlayout.h"

namespace {

// Glyphs sized from the format's height, whatever it is.
class TSizedSurface : public TIETextSurface {
 public:
  explicit TSizedSurface(const TIETextDocument& Document) : FDocument(Document) {}
  void DrawBox(const TRect&) override {}
  void ApplyCharFormat(std::int32_t Index) override {
    const TIETextFormat& Format = Index < FDocument.Count() ? FDocument.CharFormat(Index) : FDocument.TypingFormat();
    FHeight = 1 + static_cast<std::int32_t>(static_cast<std::uint32_t>(Format.FontHeight) % 300);
  }
  TIEGlyphMetrics MeasureChar(char C) override {
    return TIEGlyphMetrics{static_cast<unsigned char>(C) % 7 * FHeight / 4, FHeight, FHeight / 5, FHeight / 4};
  }
  void ZoomFont(long double) override {}
  std::int32_t SpaceWidth() override { return FHeight / 2; }
  std::int32_t FontHeight() override { return FHeight; }
  void DrawChar(std::int32_t, std::int32_t, char, bool) override {}
  bool CanResize() const override { return false; }
  void Resize(std::int32_t) override {}

 private:
  const TIETextDocument& FDocument;
  std::int32_t FHeight = 1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::optional<TIETextRun> Run = DecodeTextMemo(std::span(Data, Size));
  if (!Run) return 0;
  const std::optional<TIETextRun> Again = DecodeTextMemo(EncodeTextMemo(*Run));
  if (!Again || Again->Chars != Run->Chars) std::abort();
  TIETextDocument Document;
  Document.BeginEdit(TIETextFormat{});
  for (std::size_t Index = 0; Index < Run->Chars.size(); ++Index) {
    if (!Again->Formats[Index].SameFormat(Run->Formats[Index])) std::abort();
    Document.TypingFormat() = Run->Formats[Index];
    Document.InsertChar(Run->Chars[Index]);
  }
  TSizedSurface Surface(Document);
  TIETextLayoutSettings Settings;
  Settings.Zoom = 1.5;
  std::string PlainText;
  LayoutAndDrawText(Document, Surface, Settings, 0, 0, 300, 200, PlainText);
  Document.LineDown();
  Document.CaretFromPoint(100, 50);
  Document.PackFormats();
  if (!Document.Consistent()) std::abort();
  return 0;
}
