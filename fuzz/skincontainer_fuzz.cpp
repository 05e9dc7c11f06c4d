// Reads arbitrary bytes as a skin container and looks up the keys the skin
// engine asks for. Whatever the records say, the chain ends, every read stays
// inside the bytes, and no entry claims memory beyond them.
#include <cstddef>
#include <cstdint>

#include "exceptions.h"
#include "memorystream.h"
#include "zizizarreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TReadOnlyMemoryStream Stream(Data, static_cast<std::int64_t>(Size));
  TzizIzarReader Reader;
  try {
    Reader.LoadFromStream(Stream);
  } catch (const Exception&) {
    return 0;
  }
  for (const char* Key : {"TitleBarLeftImage", "FormBorderWidthInt", "ButtonTransparentBool", ""}) {
    Reader.GetInteger(Key);
    Reader.GetBoolean(Key);
    Reader.BitmapBytes(Key);
  }
  return 0;
}
