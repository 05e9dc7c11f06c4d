#include "ieimagingannot.h"

#include "iebytereader.h"

namespace {

constexpr std::size_t AnnotFontHeightOffset = 48;

}  // namespace

TIEImagingObject::TIEImagingObject(const TIEImagingObject& Source)
    : TObject(), Attributes(Source.Attributes), Points(Source.Points), Text(Source.Text) {
  if (Source.Image) {
    Image = std::make_unique<TIEBitmap>();
    Image->Assign(Source.Image.get());
  }
}

std::uint32_t TIEImagingObject::MarkType() const { return GetLE32(Attributes.data()); }

std::int32_t TIEImagingObject::FontHeight() const {
  return static_cast<std::int32_t>(GetLE32(Attributes.data() + AnnotFontHeightOffset));
}

void TIEImagingObject::SetFontHeight(std::int32_t Value) {
  const auto Bits = static_cast<std::uint32_t>(Value);
  for (std::size_t I = 0; I < 4; ++I)
    Attributes[AnnotFontHeightOffset + I] = static_cast<std::uint8_t>(Bits >> (8 * I));
}

void TIEImagingAnnot::Assign(const TIEImagingAnnot& Source) {
  if (&Source == this) return;
  Clear();
  for (const TIEImagingObject& Object : Source.Objects) Objects.emplace_back(Object);
}
