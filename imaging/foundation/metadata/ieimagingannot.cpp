/*
 * Keeps each annotation mark as a raw attribute block plus separately allocated content that
 * exists only once something is set. Getters read numbers straight from the little-endian
 * attribute bytes, or fall back to an empty value when there is no content. Copying a mark
 * duplicates its content, and copying a whole annotation relies on that.
 */
#include "ieimagingannot.h"

#include <utility>

#include "iebytereader.h"

namespace {

constexpr std::size_t AnnotFontHeightOffset = 48;

}  // namespace

TIEImagingObject::TIEImagingObject(const TIEImagingObject& Source) : TObject(), Attributes(Source.Attributes) {
  if (!Source.FContent) return;
  FContent = std::make_unique<TContent>();
  FContent->Points = Source.FContent->Points;
  FContent->Text = Source.FContent->Text;
  if (Source.FContent->Image) {
    FContent->Image = std::make_unique<TIEBitmap>();
    FContent->Image->Assign(Source.FContent->Image.get());
  }
}

// The setters come through here, so even setting an empty value allocates the content.
TIEImagingObject::TContent& TIEImagingObject::Content() {
  if (!FContent) FContent = std::make_unique<TContent>();
  return *FContent;
}

const std::vector<TPoint>& TIEImagingObject::Points() const {
  // A shared empty list lets the getter return a reference that stays valid without allocating
  // content for the mark.
  static const std::vector<TPoint> None;
  return FContent ? FContent->Points : None;
}

void TIEImagingObject::SetPoints(std::vector<TPoint> Value) { Content().Points = std::move(Value); }

const std::string& TIEImagingObject::Text() const {
  static const std::string None;
  return FContent ? FContent->Text : None;
}

void TIEImagingObject::SetText(std::string Value) { Content().Text = std::move(Value); }

TIEBitmap* TIEImagingObject::Image() const { return FContent ? FContent->Image.get() : nullptr; }

void TIEImagingObject::SetImage(std::unique_ptr<TIEBitmap> Value) { Content().Image = std::move(Value); }

std::uint32_t TIEImagingObject::MarkType() const { return GetLE32(Attributes.data()); }

std::int32_t TIEImagingObject::FontHeight() const {
  return static_cast<std::int32_t>(GetLE32(Attributes.data() + AnnotFontHeightOffset));
}

void TIEImagingObject::SetFontHeight(std::int32_t Value) {
  const auto Bits = static_cast<std::uint32_t>(Value);
  // Lowest byte first whatever the machine's order, to match GetLE32: 300 is stored as 2C 01 00
  // 00.
  for (std::size_t I = 0; I < 4; ++I)
    Attributes[AnnotFontHeightOffset + I] = static_cast<std::uint8_t>(Bits >> (8 * I));
}

void TIEImagingAnnot::Assign(const TIEImagingAnnot& Source) {
  // Without this check, Clear would empty the source before it is copied. Parent and UserChanged
  // are left as they are.
  if (&Source == this) return;
  Clear();
  for (const TIEImagingObject& Object : Source.Objects) Objects.emplace_back(Object);
}
