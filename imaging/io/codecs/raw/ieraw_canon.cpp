// Canon heap (CRW) files. Their data is coded with a first and a second tree
// per table set, whose symbols are the camera maker's; without them no
// sample can be decoded, so the file is refused rather than guessed at.
#include "exceptions.h"
#include "ieraw_compressed.h"

void canon_compressed_load_raw(TCameraRawContext& /*Context*/) {
  throw Exception(": no decoder tables for Canon compressed raw data");
}
