/*
 * Reaches single items of the EXIF array tags by index. Setters and getters alike go through
 * CheckedItem, which has CheckedIndex test the index against the array's size before an element is
 * touched, so a bad index raises with the record unchanged. A setter makes its one item present
 * and leaves its neighbours as they were.
 */
#include "ioexiffields.h"

#include "exceptions.h"
#include "numtext.h"

namespace {

std::size_t CheckedIndex(std::int32_t Index, std::size_t Count) {
  // For a Count of 2, indexes 0 and 1 pass, while -1 and 2 raise. The cast is reached only for an
  // index that is not negative, so it keeps the value.
  if (Index < 0 || static_cast<std::size_t>(Index) >= Count) {
    throw EListError("EXIF array index out of bounds (" + IntToStr(Index) + ")");
  }
  return static_cast<std::size_t>(Index);
}

// Count is deduced from the array's type, so the limit follows the declaration when an array is
// resized.
template <typename TItem, std::size_t Count>
TItem& CheckedItem(std::array<TItem, Count>& Items, std::int32_t Index) {
  return Items[CheckedIndex(Index, Count)];
}

template <typename TItem, std::size_t Count>
const TItem& CheckedItem(const std::array<TItem, Count>& Items, std::int32_t Index) {
  return Items[CheckedIndex(Index, Count)];
}

}  // namespace

void TIEExifFields::SetExifISOSpeedRating(std::int32_t Index, std::int32_t Value) {
  CheckedItem(ExifISOSpeedRatings, Index) = Value;
}

TIEExifFields::TOptionalInt TIEExifFields::GetExifISOSpeedRating(std::int32_t Index) const {
  return CheckedItem(ExifISOSpeedRatings, Index);
}

void TIEExifFields::SetExifWhitePoint(std::int32_t Index, double Value) { CheckedItem(ExifWhitePoint, Index) = Value; }

TIEExifFields::TOptionalDouble TIEExifFields::GetExifWhitePoint(std::int32_t Index) const {
  return CheckedItem(ExifWhitePoint, Index);
}

void TIEExifFields::SetExifPrimaryChromaticities(std::int32_t Index, double Value) {
  CheckedItem(ExifPrimaryChromaticities, Index) = Value;
}

TIEExifFields::TOptionalDouble TIEExifFields::GetExifPrimaryChromaticities(std::int32_t Index) const {
  return CheckedItem(ExifPrimaryChromaticities, Index);
}

void TIEExifFields::SetExifYCbCrCoefficients(std::int32_t Index, double Value) {
  CheckedItem(ExifYCbCrCoefficients, Index) = Value;
}

TIEExifFields::TOptionalDouble TIEExifFields::GetExifYCbCrCoefficients(std::int32_t Index) const {
  return CheckedItem(ExifYCbCrCoefficients, Index);
}

void TIEExifFields::SetExifReferenceBlackWhite(std::int32_t Index, double Value) {
  CheckedItem(ExifReferenceBlackWhite, Index) = Value;
}

TIEExifFields::TOptionalDouble TIEExifFields::GetExifReferenceBlackWhite(std::int32_t Index) const {
  return CheckedItem(ExifReferenceBlackWhite, Index);
}
