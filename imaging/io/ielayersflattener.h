// A layers file (file type 26) holds every layer of an image view, an objects
// file (25) a vector view's objects and a layers-and-objects file (27) both. A
// component attached to a view reaches its layers and objects through the
// view's state keeper; for one attached to no such view the view layer
// registers, once at start-up, readers that flatten such a stream into one
// bitmap.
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

// Reads the objects stream (WithLayers: the layers-and-objects stream) at the
// stream's position into a vector view of its own, renders the objects over
// the image (a white one as large as the objects reach, or the flattened
// layers) and copies the result into Bitmap. False, Bitmap unchanged, when
// the stream does not start as it must; damage raises.
using TIEObjectsFlattener = bool (*)(TStream& Stream, bool WithLayers, TIEBitmap& Bitmap);
void SetObjectsFlattener(TIEObjectsFlattener Flattener);
// Nil until the view layer can render objects into a bitmap: loads of object
// files by a component that no vector view is attached to then fail.
TIEObjectsFlattener ObjectsFlattener();
