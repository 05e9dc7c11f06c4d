// DICOM reader.
#pragma once

class TStream;

// Whether "DICM" follows the 128-byte preamble. The position is restored.
bool IsDicomStream(TStream& Stream);
