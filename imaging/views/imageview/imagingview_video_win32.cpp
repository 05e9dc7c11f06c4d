// The image view as the notify window of its I/O companion's video source.
#include "ieds_win32.h"
#include "imagingio.h"
#include "imagingview.h"

void TImagingView::CreateWnd() {
  TIEView::CreateWnd();
  if (FIOCompanion != nullptr) FIOCompanion->SyncVideoNotifyWindow();
}

void TImagingView::VideoMessage(TMessage& Message) {
  Message.Result = 0;
  auto* Video = reinterpret_cast<TIEDirectShow*>(Message.LParam);
  // Posted by a streaming thread: the object may have been freed since.
  if (!TIEDirectShow::IsAlive(Video)) return;
  if (Message.Msg == IEM_VIDEOEVENT) {
    if (Video->IsConnected() && OnDShowEvent) OnDShowEvent(this);
    return;
  }
  Video->SetFramesWanted(false);
  // Frames come again however the handler ends, unless it freed the object.
  struct TWantFramesAgain {
    TIEDirectShow* Video;
    ~TWantFramesAgain() {
      if (TIEDirectShow::IsAlive(Video)) Video->SetFramesWanted(true);
    }
  } WantFramesAgain{Video};
  if (Video->IsConnected() && OnDShowNewFrame) OnDShowNewFrame(this);
}

bool TImagingView::PaintVideo() {
  if (FIOCompanion == nullptr || !FIOCompanion->HasDirectShow()) return false;
  TIEDirectShow& Video = *FIOCompanion->GetDirectShow();
  if (!Video.ShowVideo || Video.GetState() == gsStopped) return false;
  std::int32_t Width = 0, Height = 0;
  Video.GetNativeVideoSize(Width, Height);
  Video.SetVideoPosition(RECT{0, 0, Width, Height}, RECT{0, 0, GetViewWidth(), GetViewHeight()});
  Video.RepaintVideo(Handle(), Canvas().Handle());
  return true;
}
