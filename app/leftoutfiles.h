// The chosen files that the photo list leaves out, and the one message that
// tells the user which they are and why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A chosen file that is not listed: its name as the user knows it, and why.
struct TLeftOutFile {
  std::wstring Name;
  std::wstring Reason;
};

// How the message names a chosen file: its name without its folder, or the
// whole path as chosen where that name is blank (a path ending in a folder
// separator or in blanks), so that no line of the message names nothing.
std::wstring LeftOutName(const std::wstring& Path);

// Why a file that the parameter read could not take is no photo to list: it
// does not open, it holds no picture (nothing that the library recognises,
// or a video), or it holds a picture that cannot be read (damaged, say).
std::wstring LeftOutReason(const std::wstring& FileName);

// Whether the picture of a file whose parameters read well can be read as
// the batch reads it. A camera raw file's parameters read well whether or not
// its sensor data decode, so only decoding them tells; they are decoded and
// not developed, which is most of a raw file's load.
bool PictureReadsForStamping(const std::wstring& FileName, std::int32_t FileType);

// The message naming the files left out, a line "<name>: <reason>" each. A
// long list shows its first lines and says how many more there are, so that
// the message stays on the screen.
std::wstring LeftOutFilesMessage(const std::vector<TLeftOutFile>& Files);
