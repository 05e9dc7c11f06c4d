// Numbers for the names of new files (temporary files, files written beside
// their target): never the same twice in a process, whichever thread draws
// them, and unlikely to meet another process's.
#pragma once

#include <cstdint>

// A number in 0 .. 2,147,483,646.
std::uint32_t NextFileNameNumber();
