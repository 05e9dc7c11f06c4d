/*
 * Reads and sets the precision field of the x87 control word; on other processors setting does
 * nothing.
 */
#include "fpu.h"

#if defined(__i386__) || defined(__x86_64__)

namespace {

std::uint16_t ReadControlWord() {
  std::uint16_t Word;
  __asm__ __volatile__("fnstcw %0" : "=m"(Word));
  return Word;
}

}  // namespace

void SetX87ExtendedPrecision() {
  std::uint16_t Word = ReadControlWord();
  // Sets both precision bits and keeps the rest: 0x027F becomes 0x037F.
  Word = static_cast<std::uint16_t>(Word | 0x0300);
  __asm__ __volatile__("fldcw %0" : : "m"(Word));
}

int X87PrecisionControl() { return (ReadControlWord() >> 8) & 3; }

#else

void SetX87ExtendedPrecision() {}
int X87PrecisionControl() { return -1; }

#endif
