// The class of the running Windows version.
#pragma once

#include <cstdint>

// 1 Windows 95, 2 Windows 98, 3 Windows Me, 4 NT 4.0, 5 Windows 2000, 6 XP,
// 7 Server 2003, 8 Vista; 0 for any other version, a failed query or a system
// that is not Windows.
std::uint8_t GetWindowsVersionClass();

// The class found at library start-up; the open-file dialog takes its older,
// shorter structure on Windows 98.
inline std::uint8_t IEWindowsVersion = 0;
