// PSD codec.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ielayersstream.h"
#include "ieresamplefilter.h"

class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// Whether the 26-byte header at the position is a PSD header: "8BPS",
// version 1, 1 to 24 channels, depth 1 to 16, colour mode below 10.
// The position is restored.
bool IsPsdStream(TStream& Stream);

// One layer of a document on its way between the codec and an image view:
// the view's layer settings, the name and the bitmap. The reader makes each
// layer's bitmap and owns it; the writer works on bitmaps that stay the
// caller's (a view's layers), converting and resampling them in place.
struct TIEPsdLayer : TIELayerSettings {
  // The reader's layers: a new bitmap, owned.
  TIEPsdLayer();
  // The writer's layers: the caller's bitmap.
  explicit TIEPsdLayer(TIEBitmap& Borrowed);
  ~TIEPsdLayer();
  TIEPsdLayer(TIEPsdLayer&&) noexcept;
  TIEPsdLayer& operator=(TIEPsdLayer&&) noexcept;

  TIEBitmap& Bitmap() const { return *FBitmap; }
  // Width and height as shown: the overrides when not 0, else the bitmap's.
  std::int32_t ShownWidth() const;
  std::int32_t ShownHeight() const;

  std::string Name;
  TResampleFilter OwnFilter = rfNone;

 private:
  std::unique_ptr<TIEBitmap> FOwnedBitmap;
  TIEBitmap* FBitmap;
};
using TIEPsdLayerList = std::vector<TIEPsdLayer>;

// Reads the document at the stream's position: the header, the colour table,
// the image resources (resolution, IPTC, thumbnail, ICC profile, transparent
// index, XMP) into Params; with a list, the layers into it (a single layer
// always, several only with LoadLayers); with a bitmap, the merged image
// into it, unless layers were loaded or the thumbnail was taken instead.
// Without a bitmap and a list only the parameters are read. Sizes, counts,
// lengths and runs are bounded by what the file holds; a damaged, truncated
// or oversized document sets the flag of Progress.Aborting.
void ReadPsdStream(TStream& Stream, TIEBitmap* Bitmap, TIOParamsVals& Params, TIEPsdLayerList* Layers, bool LoadLayers,
                   TCodecProgress& Progress);

// Writes a document at the stream's position: the colour mode of Bitmap's
// pixel format, the resources of Params, one layer record per layer of
// Layers (converted to the document's format, resampled to their shown size
// and given an alpha plane first; one layer of Bitmap itself when the list is
// empty) and Bitmap as the merged image, every channel PackBits-coded. A
// pixel format without a colour mode sets the flag of Progress.Aborting and
// writes nothing.
void WritePsdStream(TStream& Stream, TIOParamsVals& Params, TCodecProgress& Progress, TIEPsdLayerList& Layers,
                    TIEBitmap& Bitmap);

// PackBits: Row's bytes as count bytes from -127 to 127 with their literals
// or repeated bytes, appended to Out. Runs of 4 or more equal bytes repeat.
void EncodePsdPackBits(const std::uint8_t* Row, std::int32_t Length, std::vector<std::uint8_t>& Out);
// Decodes Coded into Row, dropping output beyond Length bytes (a count of
// -128 gives nothing, a run cut by Coded's end gives what it has); answers
// the bytes written.
std::int32_t DecodePsdPackBits(const std::uint8_t* Coded, std::size_t CodedLength, std::uint8_t* Row,
                               std::int32_t Length);
