// TIFF codec.
#pragma once

class TStream;

// Whether the stream holds a TIFF header ("II", or "MM" not followed by the
// byte 0xBA) whose first IFD lies within the stream, loads (offsets counted
// from the start of the stream) and holds the image width and length tags.
// The position is restored.
bool IsTiffStream(TStream& Stream);
// Whether the TIFF at the position is a camera raw file in TIFF clothing: a
// DNG version tag, a CFA or linear-raw photometric interpretation, or sub-IFDs
// and a TIFF/EP standard id beside a first IFD under 200 x 200 pixels (a
// preview). The position is restored.
bool IsCameraRawTiffStream(TStream& Stream);
