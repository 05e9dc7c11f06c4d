// The EXIF side of the parameters: clearing the tags and the resolution
// that EXIF keeps exactly while DpiX and DpiY keep it whole.
#include <cmath>
#include <limits>

#include "ieexif.h"
#include "ioparams.h"

namespace {

// Round (halves to even) of a resolution read from a file: a value beyond
// the 32-bit range takes its end, and one that is no number gives 0, rather
// than an undefined conversion.
std::int32_t RoundResolution(double Value) {
  if (std::isnan(Value)) return 0;
  const long double Rounded = std::nearbyint(static_cast<long double>(Value));
  if (Rounded <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (Rounded >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(Rounded);
}

}  // namespace

void TIOParamsVals::ClearExif() {
  static_cast<TIEExifFields&>(*this) = TIEExifFields();
  FExifOrientation.reset();
  FExifXResolution.reset();
  FExifYResolution.reset();
  ExifThumbnail.reset();
  ExifMakerNote.Clear();
  for (std::int32_t Index = 0; Index < JpegMarkerList.Count(); ++Index) {
    if (JpegMarkerList.MarkerType(Index) == IEMarkerAPP1 &&
        IsEXIFBlock(JpegMarkerList.MarkerData(Index), JpegMarkerList.MarkerLength(Index))) {
      JpegMarkerList.Delete(Index);
      break;
    }
  }
}

void TIOParamsVals::SetExifXResolution(double Value) {
  SetDpiX(RoundResolution(Value));
  FExifXResolution = Value;
}

void TIOParamsVals::SetExifYResolution(double Value) {
  SetDpiY(RoundResolution(Value));
  FExifYResolution = Value;
}
