// JPEG 2000 codec: JP2 files and bare code streams.
#pragma once

class TStream;

// A JP2 signature box: length 12, type "jP  ", content 0D 0A 87 0A.
// The position is restored.
bool IsJp2Stream(TStream& Stream);
// A code stream: start of code stream (FF4F) followed by image and tile size
// (FF51). The position is restored.
bool IsJ2kStream(TStream& Stream);
