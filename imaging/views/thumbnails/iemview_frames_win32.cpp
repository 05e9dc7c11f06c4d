// The thumbnail view's frames of one multi-image file: the frame entries,
// one loader per file kept open between frames, and playback of the entries
// one after another in a single cell on a window timer.
#include <windows.h>

#include <algorithm>
#include <string>

#include "exceptions.h"
#include "formatregistry.h"
#include "iemview.h"
#include "iesystem.h"
#include "imagingio.h"
#include "ioparams.h"
#include "numtext.h"
#include "platform.h"

namespace {

constexpr UINT_PTR PlaybackTimerId = 1;
// A frame that names no duration, or a shorter one, shows this long.
constexpr std::int32_t MinFrameMs = 10;
// Ids that video formats read through the media reader are registered
// under; no built-in row has them.
constexpr std::int32_t ioMediaVideo1 = 22;
constexpr std::int32_t ioMediaVideo2 = 23;
constexpr const wchar_t* AviExtension = L"avi";
// GIF delays are in hundredths of a second.
constexpr std::int32_t MsPerGifDelayUnit = 10;

// Sets a flag for its lifetime, also when it is left by an exception.
class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

bool IsVideoRow(const TIEFormatRow& Row) {
  if (Row == nullptr) return true;
  const std::int32_t Type = Row->FileType;
  return Type == ioUnknown || Type == ioAVI || Type == ioMediaVideo1 || Type == ioMediaVideo2;
}

// Frame Frame of an AVI file through the system's AVI library, which counted
// its frames (DirectShow may not survive every AVI codec); the file stays
// open in its loader.
std::int32_t LoadAviEntryFrame(TImagingIO& IO, const std::wstring& FileName, std::int32_t Frame) {
  if (!IO.IsAviFileOpen()) IO.OpenAviFile(FileName);
  IO.LoadAviFrame(Frame);
  return IO.Aborting() ? 0 : IO.Params().AviFrameDelay;
}

// Frame Frame of any other video through DirectShow; the file stays open in
// its loader, also when it could not be played, so that its other frames
// fail at once.
std::int32_t LoadMediaEntryFrame(TImagingIO& IO, const std::wstring& FileName, std::int32_t Frame) {
  if (!IO.IsMediaFileOpen()) IO.OpenMediaFile(FileName);
  IO.LoadMediaFrame(Frame);
  return IO.Aborting() ? 0 : IO.Params().MediaFrameDelay;
}

}  // namespace

void TImagingMView::LoadAllFrames(const std::wstring& FileName) {
  RemoveAllImages();
  std::int32_t Count = 0;
  try {
    Count = GetFileImageCount(FileName);
  } catch (const Exception&) {
    // A file that cannot be opened or counted has no frames to list.
    Count = 0;
  }
  BeginPaintLock();
  try {
    for (std::int32_t I = 0; I < Count; ++I) {
      InsertImageEntry(I);
      SetEntryFileName(I, FileName + FrameNameSeparator + std::to_wstring(I));
    }
  } catch (...) {
    EndPaintLockQuiet();
    throw;
  }
  EndPaintLock();
}

TImagingIO& TImagingMView::GetFrameLoader(const std::wstring& Name, std::int32_t& Frame) {
  const std::size_t Split = Name.find(FrameNameSeparator);
  const std::wstring File = Name.substr(0, Split);
  Frame = 0;
  if (Split != std::wstring::npos) {
    const std::wstring Number = Name.substr(Split + std::wstring(FrameNameSeparator).size());
    Frame = StrToIntDef(platform::WideToAnsi(Number), 0);
  }
  const auto Found = std::find_if(FFrameLoaders.begin(), FFrameLoaders.end(),
                                  [&](TImagingIO* IO) { return IO->Params().FileName == File; });
  if (Found != FFrameLoaders.end()) return **Found;
  auto* IO = new TImagingIO(this);
  IO->Params().FileName = File;
  FFrameLoaders.push_back(IO);
  return *IO;
}

void TImagingMView::LoadEntryFrame(TImagingIO& IO, std::int32_t Frame, std::int32_t& Duration) {
  Duration = 0;
  const std::wstring FileName = IO.Params().FileName;
  // A load clears the name first and sets it only when the file opens: the
  // loader must go on naming its file, or the next frame would get another.
  struct TKeepName {
    TIOParamsVals& Params;
    const std::wstring& Name;
    ~TKeepName() { Params.FileName = Name; }
  } KeepName{IO.Params(), FileName};
  const std::wstring Extension = IEGetFileExtW(FileName, false);
  if (Extension == AviExtension) {
    Duration = LoadAviEntryFrame(IO, FileName, Frame);
    return;
  }
  const TIEFormatRow Row = FindFormatInfoByExtension(Extension);
  if (IsVideoRow(Row)) {
    Duration = LoadMediaEntryFrame(IO, FileName, Frame);
    return;
  }
  IO.Params().SetImageIndex(Frame);
  IO.LoadImageFileSniffed(FileName);
  if (Row->FileType == ioGIF) Duration = IO.Params().GifDelay * MsPerGifDelayUnit;
}

void TImagingMView::FreeFrameLoaders() {
  for (TImagingIO* IO : FFrameLoaders) delete IO;
  FFrameLoaders.clear();
}

void TImagingMView::StopPlayback() { SetPlaybackActive(false); }

void TImagingMView::SetPlaybackActive(bool Active) {
  if (Active == FPlaying) return;
  if (Active) {
    FModeBeforePlayback = FDisplayMode;
    FSelectionBeforePlayback = FSelectedImage;
    ClearImageSelection();
  }
  FPlaying = Active;
  PlaybackStep();
  if (!Active) {
    SetDisplayMode(FModeBeforePlayback);
    SelectEntry(FSelectionBeforePlayback);
  }
}

void TImagingMView::PlaybackStep() {
  if (FInPlaybackStep || (ComponentState() & csDestroying) != 0) return;
  const TFlagScope Guard(FInPlaybackStep);
  if (FPlaybackTimerSet) {
    if (HandleAllocated()) KillTimer(Handle(), PlaybackTimerId);
    FPlaybackTimerSet = false;
  }
  if (!FPlaying) return;
  if (FDisplayMode != mdSingle) {
    FDisplayMode = mdSingle;
    Update();
  }
  const std::int32_t Count = GetEntryCount();
  // Without entries there is nothing to show; the index is kept for later.
  if (Count == 0) return;
  FPlayIndex = std::min(FPlayIndex, Count - 1);
  const std::int32_t Shown = FPlayIndex;
  if (OnPlayFrame) OnPlayFrame(this, Shown);
  if (HandleAllocated()) {
    Paint();
    ValidateRect(Handle(), nullptr);
  }
  if (Shown >= GetEntryCount() - 1) {
    FPlayIndex = 0;
    NotifyChangeListeners();
    if (!PlaybackLoop) {
      FPlaying = false;
      return;
    }
  } else {
    ++FPlayIndex;
  }
  // Painting loaded the frame and with it its duration.
  const TIEMViewEntry* Entry = GetEntry(Shown);
  const std::int32_t Duration = Entry != nullptr ? Entry->Duration : 0;
  if (HandleAllocated() &&
      SetTimer(Handle(), PlaybackTimerId, static_cast<UINT>(std::max(Duration, MinFrameMs)), nullptr) != 0) {
    FPlaybackTimerSet = true;
  }
}
