// PNM codec (PBM, PGM and PPM).
#pragma once

#include <string>

class TIEByteReader;
class TStream;

// The next header token: a run of letters and digits, or "#" followed by the
// trimmed text of a comment (which runs to the end of the line); empty at the
// end of the window. Other bytes separate tokens; the one after a token is
// consumed. Texts longer than 4096 characters are cut there.
std::string ReadPxmToken(TIEByteReader& Header);
// Whether the first token other than comments is "P1" to "P6" and the width
// and height tokens after it are positive integers, within 501 tokens.
// The position is restored.
bool IsPxmStream(TStream& Stream);
