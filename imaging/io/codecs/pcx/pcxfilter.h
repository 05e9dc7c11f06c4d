// PCX and DCX codecs.
#pragma once

#include <cstdint>
#include <vector>

class TIEByteReader;
class TStream;

// The page offsets of a DCX file, read from the position (just after the
// magic) up to a 0 entry, the end of the window or 1024 entries.
std::vector<std::uint32_t> ReadDcxPageTable(TIEByteReader& Table);
// The DCX magic 0x3ADE68B1 and every page offset below the stream size.
// The position is restored.
bool IsDcxStream(TStream& Stream);
