// The shell's icon for a file: what a thumbnail shows for a file that cannot
// be read.
#pragma once

#include <windows.h>

#include <string>

class TIEBitmap;

// The icon as a 24-bit bitmap with alpha: the icon's own alpha when it has
// one, else its mask (set mask bits are transparent). False, Bitmap
// untouched, for an icon without colour bits.
bool IconToIEBitmap(HICON Icon, TIEBitmap& Bitmap);
// The shell's large icon for FileName; nil when the shell gives none. The
// caller destroys it.
HICON GetShellFileIconHandle(const std::wstring& FileName);
// The shell's icon of FileName put into Bitmap; false, Bitmap untouched, when
// there is none.
bool LoadShellFileIcon(const std::wstring& FileName, TIEBitmap& Bitmap);
