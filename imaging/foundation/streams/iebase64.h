// Base64 text, as the I/O component exports an encoded image as source text.
#pragma once

#include <cstdint>

class TStream;

// The four characters of Count (1 to 3) bytes at Src in the standard base64
// alphabet, "=" standing for each missing byte.
void Base64EncodeGroup(const std::uint8_t* Src, char* Dst, std::int32_t Count);

// Writes the base64 text of Stream from its position to its end to Text:
// groups of four characters, a line end (CR LF) once a line holds
// LineLength / 4 groups, and one after a last, partly filled line.
void WriteBase64Text(TStream& Stream, TStream& Text, std::int32_t LineLength);
