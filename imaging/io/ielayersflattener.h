// A layers file (file type 26) holds every layer of an image view. A
// component attached to a view reaches its layers through the view's state
// keeper; for one attached to no such view the view layer registers, once at
// start-up, a reader that flattens a layers stream into one bitmap.
#pragma once

class TIEBitmap;
class TStream;

// Reads the layers stream at the stream's position into a view of its own,
// flattens the layers and copies the result into Bitmap. False, Bitmap
// unchanged, without the layers signature; damage raises.
using TIELayersFlattener = bool (*)(TStream& Stream, TIEBitmap& Bitmap);
void SetLayersFlattener(TIELayersFlattener Flattener);
// Nil until the view layer is installed.
TIELayersFlattener LayersFlattener();
