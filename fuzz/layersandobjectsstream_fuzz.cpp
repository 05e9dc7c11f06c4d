// Reads arbitrary bytes as a layers-and-objects stream: the objects' offset,
// the layers with their bitmaps, and the objects stream at the offset, each
// part hostile in every count, length and offset.
#include <cstddef>
#include <cstdint>

#include "common/vectfuzzpart.h"
#include "exceptions.h"
#include "iebitmap.h"
#include "ielayersstream.h"
#include "iestreams.h"
#include "ievectobjects.h"
#include "ievectstream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  RegisterFuzzedCustomPart();
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  try {
    const std::int64_t ObjectsStart = ReadLayersAndObjectsOffset(Stream);
    TIELayersContents Contents;
    if (!ReadLayersContents(Stream, Contents)) return 0;
    if (Contents.Header.Codec == IELayersRawDumpCodec) {
      for (const TIELayerEntry& Entry : Contents.Layers) {
        TIEBitmap Bitmap;
        ReadCompressedRawDump(Stream, Entry, Bitmap);
      }
    }
    Stream.SetPosition(ObjectsStart);
    TIEVectObjects Loaded;
    double Scale = 0;
    ReadVectObjectsStream(Stream, Loaded, Scale, {});
  } catch (const Exception&) {
  }
  return 0;
}
