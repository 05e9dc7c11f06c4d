// ICO and CUR codecs.
#pragma once

class TStream;

// Whether the stream holds an icon (cursor) directory: at least 23 bytes, a
// header with reserved 0, type 1 (2) and at least one entry, and entries with
// reserved byte 0, a byte count and an image offset past the entry. A weak
// signature. The position is restored.
bool IsIcoStream(TStream& Stream);
bool IsCurStream(TStream& Stream);
