// Finding the file type of a stream by its content, and of a file by its
// content compared with its extension.
#pragma once

#include <cstdint>
#include <string>

class TStream;

// The file type id of the stream's content from its position, or 0. The
// signature tests run in a fixed order, the strong ones first, and the first
// that matches decides; the position is restored. Never raises: an
// unreadable or short stream gives 0.
std::int32_t DetectStreamFormat(TStream& Stream);

// The file type of a file's content, or 0 for a missing or unreadable file.
// With CheckExtension a content that disagrees with a known extension, or a
// file whose extension no format has, gives 0; icons and cursors (weak
// signatures) take the type of their extension. A TIFF named as a camera raw
// file is camera raw, and a plug-in's extension always gives its format.
// Never raises.
std::int32_t DetectFileFormat(const std::wstring& FileName, bool CheckExtension);

// Whether the stream is a RIFF file of form "AVI ". The position is restored.
bool IsAviStream(TStream& Stream);
