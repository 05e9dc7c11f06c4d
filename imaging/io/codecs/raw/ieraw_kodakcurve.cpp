/*
 * Fills the context's KodakCurve table: the identity by default, or the curve stored in a Kodak
 * file that has a curve offset. The directory at position 12 is consulted first and may replace
 * the offset and length already held. Reading the curve moves the record, so the last step returns
 * it to the sensor data.
 */
#include "ieraw_kodakcurve.h"

#include <algorithm>
#include <numeric>

#include "iesystem.h"

namespace {

constexpr std::int64_t KodakIfdPosition = 12;
constexpr std::uint16_t KodakCurveTag = 2317;

// Tag 2317 of the IFD at position 12, when there, names the curve.
void FindCurveInKodakIfd(TCameraRawContext& Context) {
  Context.SeekTo(KodakIfdPosition);
  const std::uint16_t Entries = Context.Get2();
  // The failure test ends the loop when the file is shorter than its entry count claims.
  for (std::uint16_t Index = 0; Index < Entries && !Context.Record.Failed(); ++Index) {
    const std::uint16_t Tag = Context.Get2();
    Context.Get2();
    const std::uint32_t Count = Context.Get4();
    const std::uint32_t Value = Context.Get4();
    // The search goes on after a match, so the last such entry wins.
    if (Tag != KodakCurveTag) continue;
    Context.CurveOffset = Value;
    Context.CurveLength = static_cast<std::int32_t>(Count);
  }
}

}  // namespace

bool IsKodakFile(const TCameraRawContext& Context) { return IEUpperCase(Context.Make) == "KODAK"; }

void BuildKodakToneCurve(TCameraRawContext& Context) {
  std::iota(Context.KodakCurve.begin(), Context.KodakCurve.end(), std::uint16_t{0});
  if (IsKodakFile(Context) && Context.CurveOffset != 0) FindCurveInKodakIfd(Context);
  // A longer curve than the table holds is cut; an empty one leaves the identity.
  const auto Values = static_cast<std::size_t>(std::clamp<std::int32_t>(Context.CurveLength, 0, CameraRawCurveSize));
  if (IsKodakFile(Context) && Context.CurveOffset != 0 && Values > 0) {
    Context.SeekTo(Context.CurveOffset);
    for (std::size_t Index = 0; Index < Values; ++Index) Context.KodakCurve[Index] = Context.Get2();
    // Values beyond the curve's end map to its last entry.
    std::fill(Context.KodakCurve.begin() + static_cast<std::ptrdiff_t>(Values), Context.KodakCurve.end(),
              Context.KodakCurve[Values - 1]);
    // A curve ending at 4095 gives a white level of 16380.
    Context.WhiteLevel = 4 * Context.KodakCurve[Values - 1];
  }
  Context.SeekTo(Context.DataOffset);
}
