// The pages of the save-options dialog, as a set: which pages a call of the
// dialog offers, and which page edits the options of a file format.
#pragma once

#include <cstdint>

using TIOParamsPages = std::uint16_t;

constexpr TIOParamsPages ppALL = 1;
// The page of the file type being saved.
constexpr TIOParamsPages ppAUTO = 2;
constexpr TIOParamsPages ppJPEG = 4;
constexpr TIOParamsPages ppTIFF = 8;
constexpr TIOParamsPages ppGIF = 16;
constexpr TIOParamsPages ppBMP = 32;
constexpr TIOParamsPages ppPCX = 64;
constexpr TIOParamsPages ppPNG = 128;
constexpr TIOParamsPages ppTGA = 256;
constexpr TIOParamsPages ppJ2000 = 512;
