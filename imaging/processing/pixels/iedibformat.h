// Layout facts of the device-independent bitmap (DIB) that its readers and
// writers share on every platform: BMP and icon files hold one, and the
// clipboard passes one.
#pragma once

#include <cstdint>

// The header that opens a DIB: OS/2's core header, or the information header
// of the later versions (whose longer headers begin with it).
inline constexpr std::uint32_t DibCoreHeaderSize = 12;
inline constexpr std::uint32_t DibInfoHeaderSize = 40;

// The information header's compression field.
inline constexpr std::uint32_t DibUncompressed = 0;
inline constexpr std::uint32_t DibRunLength8 = 1;
inline constexpr std::uint32_t DibRunLength4 = 2;
inline constexpr std::uint32_t DibBitFields = 3;

// Every row is padded to whole 32-bit words.
inline constexpr std::int32_t DibRowAlignment = 32;
