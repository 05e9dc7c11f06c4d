// ASCII85 text, in which the PostScript writer wraps all image data.
#pragma once

#include <cstdint>

// Encodes Count (0 to 4) bytes from Src, the first the most significant of a
// 32-bit value and missing ones 0: "z" for four zero bytes, else Count + 1
// base-85 digits from "!" up, the most significant first. Src and Dst advance
// past what was read and written; the answer is the characters written.
std::int32_t ASCII85EncodeGroup(const std::uint8_t*& Src, std::int32_t Count, std::uint8_t*& Dst);

// Encodes Count bytes from Src in groups of four, a CR LF after the group
// that takes a line beyond 74 characters, and "~>" CR LF at the end. Written
// grows by the group characters alone; the answer is every byte written.
// Src and Dst advance. Dst must hold 5/4 of Count plus 2 bytes per 75
// characters plus 8.
std::int32_t ASCII85Encode(const std::uint8_t*& Src, std::int32_t Count, std::uint8_t*& Dst, std::int32_t& Written);
