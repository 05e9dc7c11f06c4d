/*
 * Answers 0 without any query, so code that compares the class with a particular Windows version
 * finds no match.
 */
#include "iewinversion.h"

std::uint8_t GetWindowsVersionClass() { return 0; }
