// The thumbnail view's loader pool: the load queue whose loads each read
// their file through an I/O component of their own, on their loader's thread
// and into its bitmap. A load then draws the placeholder when it failed,
// scales the image to the stored size outside the view's lock and stores it
// under the lock, unless its entry went or got an image meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "iebitmap.h"
#include "iemview.h"
#include "iemviewloaderqueue.h"
#include "iemviewplaceholder.h"

// What a load needs of the view, taken on the GUI thread when the load is
// asked for, so that the threads of the pool never read the view's settings.
struct TIEMViewLoadSettings {
  TIEStoreType StoreType = ietNormal;
  std::int32_t ThumbWidth = 0;
  std::int32_t ThumbHeight = 0;
  bool EmbeddedPreviews = false;
  bool ExifOrientation = false;
  bool ScaleSmallImages = true;
  TResampleFilter StoreFilter = rfNone;
  // The I/O companion's resampling to square pixels.
  bool AutoAdjustDPI = false;
  bool FilteredAdjustDPI = false;
};

// Everything a load reads, copied under the view's lock when it is asked for.
struct TIEMViewLoadRequest {
  TIEMViewEntry* Entry = nullptr;
  // The entry's index when the load was asked for.
  std::int32_t Index = -1;
  std::wstring FileName;
  TColor Background = 0;
  TIEMViewLoadSettings Settings;
  TIEMViewPlaceholder Placeholder;
  // Asks the view to repaint the entry's cell once the image is stored;
  // callable from any thread.
  std::function<void()> Repaint;
};

// Background and the reading options of Settings given to IO.
void ApplyLoadSettings(TImagingIO& IO, const TIEMViewLoadSettings& Settings, TColor Background);
// Reads FileName, its format told by its content, into IO's bitmap; a
// metafile is rasterized ThumbWidth pixels wide in its aspect ratio, what it
// leaves untouched transparent.
void LoadThumbnailSource(TImagingIO& IO, const std::wstring& FileName, std::int32_t ThumbWidth);
// Image scaled to the size the store keeps; nil when it is kept as it is. A
// deep-colour image is turned 24-bit in place first when filtered.
std::unique_ptr<TIEBitmap> ScaleLoadedImage(TIEBitmap& Image, const TIEMViewLoadSettings& Settings);

// What a loader keeps from one load to the next: the bitmap its loads read
// into, whose memory the next image of the same size reuses.
struct TIEMViewLoaderWorkspace {
  TIEBitmap Decoded;
};

// Calls other than the destructor's are made under the view's lock.
class TIEMViewLoaderPool : public TIEMViewLoaderQueue<TIEMViewLoadRequest, TIEMViewLoaderWorkspace> {
 public:
  explicit TIEMViewLoaderPool(TImagingMView& View);

 private:
  class TThumbnailLoad;
};
