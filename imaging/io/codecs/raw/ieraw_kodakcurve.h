// The tone curve of Kodak files, through which their decoders map values.
#pragma once

#include "ieraw.h"

// The curve's last index, to which larger values are clamped.
constexpr std::int64_t KodakCurveLastIndex = CameraRawCurveSize - 1;

// Whether the file is a Kodak one (its Make "KODAK" in any case).
bool IsKodakFile(const TCameraRawContext& Context);

// Fills the context's curve: the identity, or for a Kodak file with a known
// curve the file's own (its IFD at position 12 may name it again with tag
// 2317), of at most 4096 values, the last repeated to the end; the white
// level then becomes 4 times the last value. The record is left at the data
// offset.
void BuildKodakToneCurve(TCameraRawContext& Context);
