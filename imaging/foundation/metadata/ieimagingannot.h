// The imaging annotations of a scanned page: marks such as lines, rectangles,
// text notes and embedded pictures that a TIFF file carries over its image
// as one block of bytes. They are kept as data, to be written back; nothing
// draws them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iechunkedlist.h"
#include "object.h"
#include "types.h"

// The kinds of mark that carry more than their attributes.
constexpr std::uint32_t IEAnnotEmbeddedImage = 1;
// Straight and freehand lines: a list of points.
constexpr bool IsAnnotLineMark(std::uint32_t MarkType) { return MarkType == 3 || MarkType == 4; }
// Typed texts, texts from a file, stamps and notes: a text.
constexpr bool IsAnnotTextMark(std::uint32_t MarkType) { return MarkType >= 7 && MarkType <= 10; }

// One mark: its attribute block as the file had it, and by its kind the
// points, the text or the picture. A page may hold millions of marks with
// their attributes alone: such a mark is its attributes and one pointer, and
// what a kind carries besides is held apart.
class TIEImagingObject : public TObject {
 public:
  static constexpr std::size_t AttributesSize = 164;
  using TAttributes = std::array<std::uint8_t, AttributesSize>;

  explicit TIEImagingObject(const TAttributes& Attributes) : Attributes(Attributes) {}
  // A deep copy: the points, the text and the picture are the copy's own.
  TIEImagingObject(const TIEImagingObject& Source);
  TIEImagingObject& operator=(const TIEImagingObject&) = delete;

  // The two fields of the attributes that mean something here: the kind of
  // mark (offset 0) and the height of a text mark's font (offset 48).
  std::uint32_t MarkType() const;
  std::int32_t FontHeight() const;
  void SetFontHeight(std::int32_t Value);

  // A line mark's points; empty for other marks.
  const std::vector<TPoint>& Points() const;
  std::int32_t PointCount() const { return static_cast<std::int32_t>(Points().size()); }
  void SetPoints(std::vector<TPoint> Value);
  // A text mark's text (without the zero that ends it in the block); empty
  // for other marks.
  const std::string& Text() const;
  void SetText(std::string Value);
  // An embedded-image mark's picture, which the mark owns; nil for other marks.
  TIEBitmap* Image() const;
  void SetImage(std::unique_ptr<TIEBitmap> Value);

  TAttributes Attributes;

 private:
  struct TContent {
    std::vector<TPoint> Points;
    std::string Text;
    std::unique_ptr<TIEBitmap> Image;
  };
  TContent& Content();

  // Nil while the mark carries nothing besides its attributes.
  std::unique_ptr<TContent> FContent;

 public:
  // What a mark that carries points, a text or a picture takes besides its
  // own size and theirs.
  static constexpr std::size_t ContentBytes = sizeof(TContent);
};

class TIEImagingAnnot : public TObject {
 public:
  // Parent: the parameters object that owns the annotations, or nil.
  explicit TIEImagingAnnot(TObject* Parent = nullptr) : FParent(Parent) {}

  TObject* Parent() const { return FParent; }

  void Clear() { Objects.clear(); }
  // Replaces the marks by deep copies of Source's.
  void Assign(const TIEImagingAnnot& Source);

  // Appends the marks of an annotation block (nothing for Size 0) and clears
  // UserChanged. The block is hostile: a record or named block that runs
  // past its end ends the reading, keeping the marks before it; counts and
  // pictures are taken only as far as the bytes present hold them. The marks
  // read, with their points, texts and pictures, are held together within
  // the library's objects limit (TIELimits::MaxObjectBytes) and its pixel
  // count: a mark beyond it ends the reading, and points, a text or a
  // picture beyond it are not made (a picture is refused before it is
  // allocated). Text heights are turned from the block's scale into the
  // screen's (IEScreenDpiY).
  void LoadFromBuffer(const void* Data, std::size_t Size);
  // The annotation block of the marks at the screen's resolution; empty when
  // there are none.
  std::vector<std::uint8_t> SaveToBuffer() const;

  // The marks, in the order of the block; a block may hold millions, which
  // come a chunk at a time.
  TIEChunkedList<TIEImagingObject> Objects;
  // Set by whoever edits the marks; a load clears it.
  bool UserChanged = false;

 private:
  TObject* FParent;
};
