// Reads arbitrary bytes as a vector objects stream of any version: every
// count, length, index and picture is hostile, and no read may leave the
// bytes given. What reads well writes back to a stream that reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/vectfuzzpart.h"
#include "exceptions.h"
#include "iestreams.h"
#include "ievectobjects.h"
#include "ievectstream.h"
#include "memorystream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  RegisterFuzzedCustomPart();
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TVectShapeRec Template;
  Template.Font = TIELogFontA{};
  TVectRecordReadContext Context;
  Context.Template = &Template;
  TIEVectObjects Loaded;
  double Scale = 0;
  try {
    if (!ReadVectObjectsStream(Stream, Loaded, Scale, Context)) return 0;
  } catch (const Exception&) {
    return 0;
  }
  TMemoryStream Again;
  WriteVectObjectsStream(Again, Loaded, Scale);
  Again.SetPosition(0);
  TIEVectObjects Reread;
  double RereadScale = 0;
  if (!ReadVectObjectsStream(Again, Reread, RereadScale, Context) || Reread.ShapesCount() != Loaded.ShapesCount())
    std::abort();
  return 0;
}
