// The two binary forms of image-view layers: the layers stream (a header, one
// property record per layer, then each layer's bitmap at the offset its record
// names) and the layer record (one layer, its identity and geometry, and
// optionally its raw bitmap dump). Both are little-endian. The readers treat
// the bytes as hostile: every count, size and offset is checked against the
// data present before anything is allocated for it, and damage raises
// EReadError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guid.h"
#include "types.h"

class TStream;
class TIEBitmap;

inline constexpr char IELayersSignature[] = "IMAGINGLAYERS";
inline constexpr std::int32_t IELayersHeaderSize = 25;
inline constexpr std::int32_t IELayersStreamVersion = 6;
// The codec value for bitmaps stored as deflated raw dumps.
inline constexpr std::int32_t IELayersRawDumpCodec = -1;

// The settings of a layer that a view's layer holds as they are stored: the
// view's layer and the forms' field record share them.
struct TIELayerSettings {
  std::int32_t WidthOverride = 0;
  std::int32_t HeightOverride = 0;
  bool Shown = true;
  bool ShowBox = true;
  bool Pickable = true;
  std::int32_t Opacity = 255;
  std::int32_t LeftPos = 0;
  std::int32_t TopPos = 0;
  bool ClipToBackground = false;
  bool EditLocked = false;
  bool LensOn = false;
  double LensRate = 2.0;
  std::uint8_t LensShape = 0;   // 0 rectangle, 1 ellipse
  std::uint8_t LensSource = 1;  // 0 layer 0's bitmap, 1 what is drawn below
  std::uint8_t BlendOp = 0;
  bool UseOwnFilter = false;
  bool MasksLayerBelow = false;
  bool ShadeOutside = false;
};

// Everything of one layer that the two forms carry; each form stores its own
// subset (see WriteLayerProperties and WriteLayerRecord).
struct TIELayerFields : TIELayerSettings {
  TRect DrawnRect{};
  // The layer record keeps the in-process reference of the user block, the
  // layers stream keeps its bytes.
  std::uint32_t UserBlockReference = 0;
  std::vector<std::uint8_t> UserBlock;
  std::uint8_t OwnFilter = 0;
  std::string LayerName;
  TGUID LayerGuid{};
  double RotationAngle = 0;
  double PivotX = 0.5;
  double PivotY = 0.5;
};

struct TIELayersHeader {
  std::int32_t Version = 0;
  std::int32_t Codec = 0;
  std::int32_t Count = 0;
};

struct TIELayerEntry {
  TIELayerFields Fields;
  // Absolute position of the layer's bitmap data in the stream.
  std::int64_t BitmapOffset = 0;
  // Where that data must end: the next layer's offset, or the stream's end.
  std::int64_t BitmapLimit = 0;
};

struct TIELayersContents {
  TIELayersHeader Header;
  std::vector<TIELayerEntry> Layers;
  // Where the property records end.
  std::int64_t RecordsEnd = 0;
};

// Writing the layers stream.
void WriteLayersHeader(TStream& Stream, std::int32_t Codec, std::int32_t Count);
// The property record at the current version; answers the position of its
// bitmap offset field, which is skipped (see PatchLayerBitmapOffset).
std::int64_t WriteLayerProperties(TStream& Stream, const TIELayerFields& Fields);
// Writes Offset into the field at FieldPosition and returns to where the stream was.
void PatchLayerBitmapOffset(TStream& Stream, std::int64_t FieldPosition, std::int64_t Offset);
// A 32-bit byte count and the deflated raw dump of Bitmap.
void WriteCompressedRawDump(TStream& Stream, TIEBitmap& Bitmap);

// Reads the header and every property record from the stream's position.
// False, with the stream after the header, when the signature is not there;
// a version of 0 or below answers true with no layers. Each bitmap offset is
// checked to lie in the stream and beyond the layer before's: the layers'
// bitmaps follow one another in layer order, as they are written, so that no
// data is read for two layers. The stream ends after the records.
bool ReadLayersContents(TStream& Stream, TIELayersContents& Contents);
// Inflates the raw dump of a layer (as WriteCompressedRawDump wrote it),
// which must lie within the layer's bitmap data, into Bitmap.
void ReadCompressedRawDump(TStream& Stream, const TIELayerEntry& Entry, TIEBitmap& Bitmap);

// The layer record: written from the stream's position, which ends after it;
// Bitmap nil stores no bitmap.
void WriteLayerRecord(TStream& Stream, const TIELayerFields& Fields, TIEBitmap* Bitmap);
// Reads a record into Fields and, when it holds one, its bitmap into Bitmap
// (answering whether it did). The stream ends after the record.
bool ReadLayerRecord(TStream& Stream, TIELayerFields& Fields, TIEBitmap& Bitmap);
