// A rectangle of a TIEBitmap as a packed device-independent bitmap (40-byte
// info header, colour table, rows bottom row first), in memory of the
// caller's or in movable global memory, and a packed DIB drawn into a DIB
// section.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class TIEBitmap;
class TIEDibbitmap;

// Where _CopyBitmaptoDIBEx writes its debug lines; nothing while unset. The
// I/O layer, which owns the debug log, installs its writer here.
using TIEDebugLogWriter = void (*)(std::string_view Text);
extern TIEDebugLogWriter IEDibExportLogWriter;

// The packed DIB of the rectangle X1, Y1 .. X2, Y2 (X2 or Y2 of 0 mean the
// bitmap's width or height) at DpiX × DpiY: 1 bit for ie1g, 8 for ie8p and
// ie8g, 24 for everything else (converted first). Empty when the rectangle is
// empty or lies outside the bitmap, or the block would exceed the limits.
std::vector<std::uint8_t> BuildPackedDIB(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                         std::int32_t Y2, std::int32_t DpiX, std::int32_t DpiY);

// The same block in movable, shareable global memory (an HGLOBAL that the
// caller frees), or nullptr when there is nothing to export or no memory
// (Windows only).
void* _CopyBitmaptoDIBEx(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                         std::int32_t DpiX, std::int32_t DpiY);

// Draws the packed DIB (a pointer to its header when IsPointer, else an
// HGLOBAL) 1:1 into a blank section of Target (1 bit for 1-bit DIBs, else
// 24): the section Target has when it is of that size and depth, so that the
// frames of a video reuse one, else a new one. Returns the DIB's bits per
// pixel (Windows only).
std::int32_t DrawDIBToDibBitmap(void* Dib, TIEDibbitmap& Target, const void* Bits, bool IsPointer);
