// DICOM reader.
#pragma once

#include <cstdint>
#include <string>

class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// Whether "DICM" follows the 128-byte preamble. The position is restored.
bool IsDicomStream(TStream& Stream);

// Reads the data set at the stream's position (with or without the preamble)
// into Params: every element into DicomTags, the image description into the
// geometry fields and the frame count into the image count. Unless ParamsOnly
// or without a bitmap, decodes the frame that Params' image index selects
// (clamped to the frames there are) into Bitmap. Failure sets the flag of
// Progress.Aborting.
void ReadDicomStream(TStream& Stream, TIOParamsVals& Params, TIEBitmap* Bitmap, TCodecProgress& Progress,
                     bool ParamsOnly);
// The frames of the DICOM file at the stream's position; 0 when it cannot be
// read. The position is restored.
std::int32_t GetDicomImageCount(TStream& Stream);
// The same for a file; a file that cannot be opened raises its error.
std::int32_t GetDicomFileImageCount(const std::wstring& FileName);
