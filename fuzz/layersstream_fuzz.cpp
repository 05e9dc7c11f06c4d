// Reads arbitrary bytes as a layers stream, every bitmap with it, and as a
// layer record: every count, length and offset is hostile, and no read may
// leave the bytes given.
#include <cstddef>
#include <cstdint>

#include "exceptions.h"
#include "iebitmap.h"
#include "ielayersstream.h"
#include "iestreams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  try {
    TIELayersContents Contents;
    if (ReadLayersContents(Stream, Contents) && Contents.Header.Codec == IELayersRawDumpCodec) {
      for (const TIELayerEntry& Entry : Contents.Layers) {
        TIEBitmap Bitmap;
        ReadCompressedRawDump(Stream, Entry, Bitmap);
      }
    }
  } catch (const Exception&) {
  }
  try {
    Stream.SetPosition(0);
    TIELayerFields Fields;
    TIEBitmap Bitmap;
    ReadLayerRecord(Stream, Fields, Bitmap);
  } catch (const Exception&) {
  }
  return 0;
}
