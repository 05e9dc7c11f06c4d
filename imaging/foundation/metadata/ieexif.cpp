#include "ieexif.h"

#include <cstring>

bool IsEXIFBlock(const void* Data, std::int32_t Size) {
  // The signature is compared as a zero-terminated text, so the zero byte
  // after "Exif" belongs to it; Size keeps the comparison inside the payload.
  static constexpr char Signature[] = "Exif";
  return Data != nullptr && Size >= static_cast<std::int32_t>(sizeof(Signature)) &&
         std::memcmp(Data, Signature, sizeof(Signature)) == 0;
}
