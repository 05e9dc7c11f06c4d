// Video files read as images through a DirectShow graph with a sample
// grabber, and the component's own video source for its view.
#include <cmath>
#include <limits>

#include "ieds_win32.h"
#include "iemediaframes.h"
#include "imagingio.h"
#include "ioparams.h"

namespace {

// Serves as the deleter paired with both graphs, FMediaFile and FDirectShow.
void DeleteDirectShow(TIEDirectShow* DirectShow) { delete DirectShow; }

}  // namespace

// Returns the frame count, or 0 on failure. FAborting is set first and cleared only once the count
// is accepted, so an early return reports failure. FMediaFile then stays set, but with a frame
// count of 0, so LoadMediaFrame refuses any index.
std::int32_t TImagingIO::OpenMediaFile(const std::wstring& FileName) {
  CloseMediaFile();
  FAborting = true;
  FMediaMsPerFrame = 0;
  FMediaFile = {new TIEDirectShow(), DeleteDirectShow};
  TIEDirectShow& Media = *FMediaFile;
  Media.SourceFileName = FileName;
  Media.GrabFrames = true;
  Media.Connect();
  Media.Pause();
  Media.SetTimeFormat(tfMediaTime);
  const std::int64_t Duration = Media.GetDuration();
  if (Duration <= 0) return 0;
  // The same query now answers in frames; a result equal to the media time marks a source that
  // does not count them.
  Media.SetTimeFormat(tfFrame);
  const std::int64_t FrameDuration = Media.GetDuration();
  // Measuring the time per frame may run the graph: only a source that does
  // not count frames needs it.
  const TIEMediaFrames Counted =
      CountMediaFrames(Duration, FrameDuration, FrameDuration == Duration ? Media.GetAverageFrameTime() : 0);
  const std::int64_t Frames = Counted.Frames;
  // The upper bound keeps the narrowing to 32 bits below lossless.
  if (Frames <= 0 || Frames > std::numeric_limits<std::int32_t>::max()) return 0;
  FMediaSeekMultiplier = Counted.SeekMultiplier;
  // Milliseconds per frame: 10 seconds of media in 250 frames gives 10 / 250 * 1000 = 40. The cast
  // avoids integer division.
  FMediaMsPerFrame = static_cast<long double>(Duration) / IEMediaTimeUnitsPerSecond / Frames * 1000;
  FAborting = false;
  const auto Count = static_cast<std::int32_t>(Frames);
  FMediaFrameCount = Count;
  FParams->SetImageCount(Count);
  FParams->FileType = ioUnknown;
  FParams->FileName = FileName;
  std::int32_t Width = 0, Height = 0;
  std::wstring FormatName;
  Media.GetVideoFormat(Width, Height, FormatName);
  FParams->Width = Width;
  FParams->Height = Height;
  FParams->OriginalWidth = Width;
  FParams->OriginalHeight = Height;
  return Count;
}

void TImagingIO::LoadMediaFrame(std::int32_t Index) {
  if (!FMediaFile) {
    FAborting = true;
    return;
  }
  FParams->SetImageIndex(Index);
  FParams->MediaFrameDelay = static_cast<std::int32_t>(std::nearbyint(FMediaMsPerFrame));
  // The order matters: the index is checked before the bitmap is prepared, and the seek must
  // succeed before a frame is grabbed.
  const bool Grabbed = Index >= 0 && Index < FMediaFrameCount && PrepareBitmap(0) &&
                       FMediaFile->SetPosition(Index * FMediaSeekMultiplier) && FMediaFile->GrabFrame(*FWorkingBitmap);
  FAborting = !Grabbed;
  if (Grabbed) UpdateAttached();
}

void TImagingIO::CloseMediaFile() {
  FMediaFile.reset();
  FMediaFrameCount = 0;
}

std::int32_t GetMediaFileFrameCount(const std::wstring& FileName) {
  TImagingIO IO(nullptr);
  const std::int32_t Count = IO.OpenMediaFile(FileName);
  return IO.Aborting() ? 0 : Count;
}

// Creates the graph on first use; the component keeps ownership of the returned pointer.
TIEDirectShow* TImagingIO::GetDirectShow() {
  if (!FDirectShow) {
    FDirectShow = {new TIEDirectShow(), DeleteDirectShow};
    SyncVideoNotifyWindow();
  }
  return FDirectShow.get();
}

void TImagingIO::SyncVideoNotifyWindow() {
  if (!FDirectShow || FAttachedImaging == nullptr) return;
  const auto Window = static_cast<HWND>(FAttachedImaging->Handle());
  // Registers again only when the view's handle differs from the one the graph notifies.
  if (Window != FDirectShow->NotifyWindow()) FDirectShow->SetNotifyWindow(Window, IEM_NEWFRAME, IEM_VIDEOEVENT);
}
