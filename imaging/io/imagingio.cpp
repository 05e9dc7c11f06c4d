/*
 * Loads and saves images through codecs, on a working bitmap that is the component's own, an
 * attached view's or a caller's. A codec load or save first offers itself to HandOffToWorker; if
 * accepted, a worker repeats the same call, otherwise it runs at once. It then looks up the codec,
 * prepares the bitmap and reads or writes. FAborting serves both as the request to stop and as the
 * sign of failure, so steps that may fail set it and ResetAborting clears it. Attaching and
 * rebinding stop the workers before the bitmap changes, since they may be using it.
 */
#include "imagingio.h"

#include <optional>

#include "codectable.h"
#include "ieacquire.h"
#include "ieavifile.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iepsfilt.h"
#include "iestreams.h"
#include "ioparams.h"
#include "platform.h"
#include "safesave.h"

TImagingIO::TImagingIO(TComponent* AOwner) : TComponent(AOwner), FPreviewFont(NewPreviewFont()) {
  SetOwnedBitmap(std::make_unique<TIEBitmap>());
  FParams = std::make_unique<TIOParamsVals>(this);
  FTWainParams = std::make_unique<TIETWainParams>(this, false);
  FPrintPreviewParams = std::make_unique<TIOPrintPreviewParams>();
}

TImagingIO::~TImagingIO() {
  // Waits without asking for an abort: running work may complete while the members it uses still
  // exist.
  WaitWorkerThreads(false);
  CloseAviFile();
  ClosePdfDocument();
  ClosePsDocument();
  DetachListener();
}

// Attachment

void TImagingIO::SetOwnedBitmap(std::unique_ptr<TIEBitmap> Bitmap) {
  // The assignment frees the previous owned bitmap, so the working pointer must be renewed with
  // it.
  FOwnedBitmap = std::move(Bitmap);
  FWorkingBitmap = FOwnedBitmap.get();
}

// Removes the listener only; the view pointer and the free notification are left for the caller to
// clear.
void TImagingIO::DetachListener() {
  if (FAttachedImaging != nullptr) FAttachedImaging->RemoveChangeListener(FListenerHandle);
  FListenerHandle = IENoListener;
}

// Clears the listener handle without unregistering it, so for a living view DetachListener must
// have run before.
void TImagingIO::ForgetView() {
  // Runs while the wrapper is still the working bitmap, so that the control's pixels are let go
  // before SetOwnedBitmap destroys the wrapper.
  ForgetTImage();
  if (FAttachedImaging != nullptr) RemoveFreeNotification(FAttachedImaging);
  FAttachedImaging = nullptr;
  FListenerHandle = IENoListener;
  // The view's bitmaps are not ours and may be gone: start on an empty bitmap of our own.
  FWrappedTBitmap = nullptr;
  SetOwnedBitmap(std::make_unique<TIEBitmap>());
}

void TImagingIO::ForgetTImage() {
  if (FAttachedTImage == nullptr) return;
  RemoveFreeNotification(FAttachedTImage);
  FAttachedTImage = nullptr;
  // The wrapper lets go of the control's picture without freeing it; a
  // bitmap that replaced the wrapper since is not the control's.
  if (FWrappedTBitmap != nullptr && OwnsWorkingBitmap()) FWorkingBitmap->ReleasePixels(true);
  FWrappedTBitmap = nullptr;
}

void TImagingIO::SetAttachedImaging(TIEAttachableView* Value) {
  StopWorkers();
  DetachListener();
  if (Value == nullptr) {
    ForgetView();
    return;
  }
  if (FAttachedImaging != nullptr && FAttachedImaging != Value) RemoveFreeNotification(FAttachedImaging);
  ForgetTImage();
  FAttachedImaging = Value;
  FWrappedTBitmap = Value->GetVclBitmap();
  // A view with a bitmap of its own is worked on directly and not owned. Otherwise its framework
  // bitmap is wrapped in an owned TIEBitmap, and FWrappedTBitmap stays set to mark that case.
  if (TIEBitmap* Displayed = Value->GetDisplayedBitmap()) {
    FOwnedBitmap.reset();
    FWorkingBitmap = Displayed;
    FWrappedTBitmap = nullptr;
  } else {
    auto Wrapper = std::make_unique<TIEBitmap>();
    Wrapper->WrapTBitmap(FWrappedTBitmap, true);
    SetOwnedBitmap(std::move(Wrapper));
  }
  FreeNotification(Value);
  FListenerHandle = Value->AddChangeListener(
      [this](TIEAttachableView* Sender, std::int32_t Kind) { ViewChangeListener(Sender, Kind); });
}

void TImagingIO::ViewChangeListener(TIEAttachableView* Sender, std::int32_t Kind) {
  if (Sender != FAttachedImaging) return;
  // The bitmap that the workers write into goes away, or is no longer the view's.
  StopWorkers();
  if (Kind == IEViewDestroying) {
    // The view has dropped the registration itself.
    FListenerHandle = IENoListener;
    ForgetView();
    return;
  }
  FWrappedTBitmap = Sender->GetVclBitmap();
  // Ownership tells which way the view was attached: an owned wrapper is pointed at the view's
  // present framework bitmap, otherwise the view's present bitmap is taken over. If that is nil,
  // PrepareBitmap refuses work until a bitmap is there again.
  if (OwnsWorkingBitmap()) {
    FWorkingBitmap->WrapTBitmap(FWrappedTBitmap, true);
  } else {
    FWorkingBitmap = Sender->GetDisplayedBitmap();
    if (FWorkingBitmap != nullptr) FWrappedTBitmap = nullptr;
  }
  FParams->SetDpiX(Sender->DpiX());
  FParams->SetDpiY(Sender->DpiY());
}

void TImagingIO::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Once the listener has handled IEViewDestroying, FAttachedImaging is nil and this branch is
  // skipped.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FAttachedImaging) {
    StopWorkers();
    DetachListener();
    ForgetView();
  }
  if (Operation == opRemove && AComponent != nullptr && AComponent == FAttachedTImage) ForgetTImage();
}

void TImagingIO::BindBitmap(TIEBitmap* Bitmap) {
  // Nil keeps an attachment whole, listener included, so that the view is still followed.
  if (Bitmap == nullptr && (FAttachedImaging != nullptr || FAttachedTImage != nullptr)) return;
  StopWorkers();
  DetachListener();
  if (FAttachedImaging != nullptr) RemoveFreeNotification(FAttachedImaging);
  FAttachedImaging = nullptr;
  // Must come before ReplaceBitmap, which destroys the wrapper that still refers to the control's
  // picture.
  ForgetTImage();
  ReplaceBitmap(Bitmap);
}

void TImagingIO::ReplaceBitmap(TIEBitmap* Bitmap) {
  // Handing back the component's own bitmap changes nothing; going on would free it and keep its
  // address.
  if (Bitmap != nullptr && Bitmap == FOwnedBitmap.get()) return;
  StopWorkers();
  FWrappedTBitmap = nullptr;
  FOwnedBitmap.reset();
  // The bitmap is borrowed: its owner must keep it alive while it is bound. Nil leaves no working
  // bitmap.
  FWorkingBitmap = Bitmap;
}

TBitmap* TImagingIO::GetTBitmap() {
  if (FWorkingBitmap != nullptr && FWorkingBitmap->Location() == ieTBitmap) return FWorkingBitmap->AsTBitmap();
  return FWrappedTBitmap;
}

bool TImagingIO::PrepareBitmap(TIEPixelFormatSet AllowedFormats) {
  if (FWorkingBitmap == nullptr) return false;
  if (FWrappedTBitmap != nullptr) FWorkingBitmap->WrapTBitmap(FWrappedTBitmap, false);
  // An empty set means that any format will do.
  if (AllowedFormats == 0) return true;
  const unsigned Format = FWorkingBitmap->GetPixelFormat();
  // Bit n of the set stands for the format with value n: format 3 tests 1 << 3 = 8. Values above
  // 15 are refused, which also keeps the shift in range.
  return Format <= 15 && (AllowedFormats & (1u << Format)) != 0;
}

// Settings

TColor TImagingIO::GetBackground() const {
  return FAttachedImaging != nullptr ? FAttachedImaging->Background() : FBackground;
}

void TImagingIO::SetBackground(TColor Value) {
  // With a view attached the colour is the view's: FBackground stays as it was, and the view
  // changes only when FChangeBackground allows it.
  if (FAttachedImaging == nullptr) {
    FBackground = Value;
  } else if (FChangeBackground) {
    FAttachedImaging->SetBackground(Value);
  }
}

void TImagingIO::SetDefaultDitherMethod(std::uint8_t Value) {
  FDefaultDitherMethod = Value;
  if (FWorkingBitmap != nullptr) FWorkingBitmap->DitherMethod = Value;
}

bool TImagingIO::GetNativePixelFormat() const { return FParams->NativePixelFormat; }
void TImagingIO::SetNativePixelFormat(bool Value) { FParams->NativePixelFormat = Value; }

// Progress and completion

bool TImagingIO::WiaProgress(std::int32_t Percent) {
  ReportProgress(this, Percent);
  return !FAborting;
}

void TImagingIO::ReportProgress(TObject* Sender, std::int32_t Percent) {
  // On a worker of this component the report goes through the worker, not straight to the handler.
  if (TIEIOThread* Worker = OwnWorker()) {
    Worker->ReportProgress(Sender, Percent);
  } else if (OnProgress) {
    OnProgress(Sender, Percent);
  }
}

void TImagingIO::FinishWork() {
  // 100 percent is reported after a failure or an abort too; FAborting tells the outcome.
  ReportProgress(this, 100);
  if (TIEIOThread* Worker = OwnWorker()) {
    Worker->ReportFinish(this);
  } else if (OnFinishWork) {
    OnFinishWork(this);
  }
}

void TImagingIO::FinishFailed() {
  FAborting = true;
  FinishWork();
}

void TImagingIO::UpdateAttached() {
  // A framework bitmap keeps no alpha channel.
  if (FWrappedTBitmap != nullptr && FWorkingBitmap != nullptr) FWorkingBitmap->DropAlpha(false, 0);
  if (TIEIOThread* Worker = OwnWorker()) {
    Worker->ReportUpdate();
  } else if (FAttachedImaging != nullptr) {
    FAttachedImaging->Update();
    FAttachedImaging->NotifyImageChanged();
  } else if (FWrappedTBitmap != nullptr) {
    MarkTBitmapModified();
  }
}

void TImagingIO::ApplyDefaultDpi() {
  // A resolution of 0 or 1 counts as missing, for each axis alone: 300 by 0 keeps 300 and takes
  // the default for the vertical.
  if (FParams->DpiX() < 2) FParams->SetDpiX(IEDefaultDpiX);
  if (FParams->DpiY() < 2) FParams->SetDpiY(IEDefaultDpiY);
}

void TImagingIO::PassDpiToView() {
  // The cast gives nil both without a view and for a view that cannot be locked; neither is given
  // the resolution here.
  auto* Lockable = dynamic_cast<TIEUpdateLockable*>(FAttachedImaging);
  if (Lockable == nullptr) return;
  Lockable->BeginUpdateLock();
  try {
    FAttachedImaging->SetResolution(FParams->DpiX(), FParams->DpiY());
  } catch (...) {
    // The lock is ended on the failure path as well, or the view would stay locked.
    Lockable->EndUpdateLockQuiet();
    throw;
  }
  Lockable->EndUpdateLockQuiet();
}

void IEPassResolutionToOwnerView(TImagingIO* Owner, bool Horizontal, std::int32_t Dpi) {
  if (Owner == nullptr || Owner->AttachedImaging() == nullptr) return;
  if (Horizontal) {
    Owner->AttachedImaging()->SetResolutionX(Dpi);
  } else {
    Owner->AttachedImaging()->SetResolutionY(Dpi);
  }
}

// Workers

TIEIOThread* TImagingIO::OwnWorker() {
  TIEIOThread* Worker = TIEIOThread::Current();
  // A worker that belongs to another component counts as an ordinary caller here.
  return Worker != nullptr && &Worker->Owner() == this ? Worker : nullptr;
}

bool TImagingIO::IsWorkerThread() { return OwnWorker() != nullptr; }

void TImagingIO::ResetAborting() {
  // WaitWorkerThreads sets the flag and requests the abort under this same lock, so a request
  // cannot slip in between reading it and writing the flag.
  TIELockScope Guard(FWorkerLock);
  const TIEIOThread* Worker = OwnWorker();
  FAborting = Worker != nullptr && Worker->AbortRequested();
}

void TImagingIO::WaitWorkerThreads(bool Abort) {
  // A worker that waits does not wait for itself.
  const std::size_t Own = IsWorkerThread() ? 1 : 0;
  for (;;) {
    std::size_t Running;
    {
      // Held only for the request and the count, not during the wait, because a worker needs the
      // lock in ResetAborting.
      TIELockScope Guard(FWorkerLock);
      if (Abort) {
        FAborting = true;
        // A worker that has not reached its wrapper yet would clear the flag there.
        FWorkers.RequestAbort();
      }
      Running = FWorkers.RunningCount();
    }
    if (Running <= Own) return;
    // A worker may be waiting for this thread to create the view's window;
    // a finishing worker ends the main thread's wait early.
    if (IsMainThread()) {
      CheckSynchronize(100);
    } else {
      platform::Sleep(0);
    }
  }
}

void TImagingIO::StopWorkers() {
  // Workers start only from the component's own thread, so none starts meanwhile.
  if (IsWorkerThread() || FWorkers.RunningCount() == 0) return;
  // Comes before the wait, since CheckSynchronize there runs calls that workers have queued for
  // the main thread.
  FWorkers.ForgetView();
  WaitWorkerThreads(true);
}

void TImagingIO::AllocateViewHandle() {
  if (FAttachedImaging != nullptr) FAttachedImaging->HandleNeeded();
}

// True means that a worker has taken the call and the caller must return at once; false means that
// the caller does the work itself. The worker runs the same method again, gets false from the
// thread test and so carries on with the work.
bool TImagingIO::HandOffToWorker(std::function<void()> Call) {
  // The worker test comes first: a worker must not read AsyncMode or the
  // bitmap binding, which the caller's thread may change while it runs.
  if (IsWorkerThread() || OwnsWorkingBitmap() || !FAsyncMode) return false;
  // Handlers and view are copied now, so that later changes to the component's fields do not reach
  // a running job.
  TIEIOJob Job{.OnProgress = OnProgress, .OnFinishWork = OnFinishWork, .View = FAttachedImaging};
  if (FAttachedImaging != nullptr && FAttachedImaging->HasParentWindow()) {
    Job.ViewWindowed = true;
    // Only a handle that already exists is passed; a view without one is marked by ViewWindowed
    // alone.
    if (FAttachedImaging->HandleAllocated()) Job.Window = FAttachedImaging->Handle();
  }
  try {
    FWorkers.Start(*this, std::move(Job), std::move(Call));
  } catch (...) {
    // No worker to run the call: it ends here, as a failure.
    FinishFailed();
    throw;
  }
  return true;
}

bool TImagingIO::PrepareLoad() {
  if (!PrepareBitmap(0)) {
    FAborting = true;
    return false;
  }
  FParams->ResetForLoad();
  // Drops the previous image's alpha, so that a file without a mask does not inherit it.
  FWorkingBitmap->DropAlpha(false, 0);
  return true;
}

TCodecProgress TImagingIO::NewCodecProgress() {
  TCodecProgress Progress;
  Progress.OnProgress = [this](TObject* Sender, std::int32_t Percent) { ReportProgress(Sender, Percent); };
  Progress.Sender = this;
  // Points at the live flag, so the codec can notice an abort requested while it runs; the
  // progress record must not outlive the component.
  Progress.Aborting = &FAborting;
  return Progress;
}

// Wrappers

void TImagingIO::MakeRGBOrBilevel() {
  const TIEBitmapPixelFormat Format = FWorkingBitmap->GetPixelFormat();
  // Converts the working bitmap itself, not a copy made for the save; ie24RGB and ie1g pass
  // unchanged.
  if (Format != ie24RGB && Format != ie1g) FWorkingBitmap->ChangePixelFormat(ie24RGB);
}

std::optional<TIECodec> TImagingIO::CodecFor(std::int32_t FileType, bool Reading) {
  std::optional<TIECodec> Codec = FindCodec(FileType);
  // A codec may lack one direction; an entry without the wanted function counts as no codec.
  if (Codec && (Reading ? static_cast<bool>(Codec->Read) : static_cast<bool>(Codec->Write))) return Codec;
  return std::nullopt;
}

std::optional<TIECodec> TImagingIO::CodecOrFinish(std::int32_t FileType, bool Reading) {
  std::optional<TIECodec> Codec = CodecFor(FileType, Reading);
  // Completion is already reported when the result is empty, so callers have nothing more to do.
  if (!Codec) FinishFailed();
  return Codec;
}

void TImagingIO::TakeMaskAsAlpha(TIEMask* Mask) {
  // The alpha channel must match the image; a mask of another size is dropped.
  if (Mask && Mask->Width() == FWorkingBitmap->GetWidth() && Mask->Height() == FWorkingBitmap->GetHeight()) {
    FWorkingBitmap->GetAlphaBitmap()->CopyPlaneFromMask(Mask);
  }
}

void TImagingIO::LoadWithCodec(const TIECodec& Codec, std::int32_t FileType, TStream* Stream,
                               const std::wstring& FileName) {
  FinishAfter([&] {
    // Owns the opened file for the length of the read; a stream passed in stays the caller's.
    std::unique_ptr<TIEWideFileStream> File;
    if (Stream == nullptr) {
      // Stays set when the file cannot be opened.
      FAborting = true;
      File = std::make_unique<TIEWideFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
      Stream = File.get();
    }
    // Clears the flag set before opening, except on a worker that has been asked to abort.
    ResetAborting();
    if (!PrepareLoad()) return;
    TCodecProgress Progress = NewCodecProgress();
    std::unique_ptr<TIEMask> Mask;
    Codec.Read(*Stream, *FWorkingBitmap, *FParams, Progress, false, Mask);
    // Fills in missing resolutions first, because the square-pixel adjustment and the view below
    // use them.
    ApplyDefaultDpi();
    TakeMaskAsAlpha(Mask.get());
    if (FAutoAdjustDPI && Codec.AdjustsToSquarePixels) AdjustDpiToSquarePixels();
    // A load from a stream clears the name, so that no earlier file's name stays with the new
    // image.
    FParams->FileName = File ? FileName : std::wstring();
    FParams->FileType = FileType;
    if (Codec.PassesDpiToView) PassDpiToView();
    UpdateAttached();
  });
}

void TImagingIO::WriteWithCodec(const TIECodec& Codec, std::int32_t FileType, TStream* Stream,
                                const std::wstring& FileName) {
  if (!PrepareBitmap(0)) {
    FAborting = true;
    return;
  }
  if (Codec.WritesRGBOrBilevel) MakeRGBOrBilevel();
  const auto Write = [&](TStream& Out) {
    TCodecProgress Progress = NewCodecProgress();
    Codec.Write(Out, *FWorkingBitmap, *FParams, Progress);
  };
  ResetAborting();
  if (Stream != nullptr) {
    // A save to a stream leaves the recorded file name and type as they were.
    Write(*Stream);
    return;
  }
  // Name and type are recorded only after this returns, so an exception leaves the earlier ones in
  // place.
  SaveFileSafely(FileName, FAborting, Write);
  FParams->FileName = FileName;
  FParams->FileType = FileType;
}

void TImagingIO::SaveWithCodec(const TIECodec& Codec, std::int32_t FileType, TStream* Stream,
                               const std::wstring& FileName) {
  FinishAfter([&] { WriteWithCodec(Codec, FileType, Stream, FileName); });
}

void TImagingIO::LoadCodecStream(std::int32_t FileType, TStream& Stream) {
  // The stream is captured by reference: when a worker takes the call, the caller must keep the
  // stream alive until the work has finished.
  if (HandOffToWorker([this, FileType, &Stream] { LoadCodecStream(FileType, Stream); })) return;
  // Clears what an earlier operation left in the flag before the codec lookup may set it.
  ResetAborting();
  if (auto Codec = CodecOrFinish(FileType, true)) LoadWithCodec(*Codec, FileType, &Stream, std::wstring());
}

void TImagingIO::LoadCodecStreamKeepingViewDpi(std::int32_t FileType, TStream& Stream) {
  if (HandOffToWorker([this, FileType, &Stream] { LoadCodecStreamKeepingViewDpi(FileType, Stream); })) return;
  ResetAborting();
  if (std::optional<TIECodec> Codec = CodecOrFinish(FileType, true)) {
    // Codec is this call's own copy, so other loads of the same type still pass their resolution
    // to the view.
    Codec->PassesDpiToView = false;
    LoadWithCodec(*Codec, FileType, &Stream, std::wstring());
  }
}

void TImagingIO::LoadCodecFile(std::int32_t FileType, const std::wstring& FileName) {
  // The name is captured by value, as the caller's string may be gone when the worker runs.
  if (HandOffToWorker([this, FileType, FileName] { LoadCodecFile(FileType, FileName); })) return;
  ResetAborting();
  if (auto Codec = CodecOrFinish(FileType, true)) LoadWithCodec(*Codec, FileType, nullptr, FileName);
}

void TImagingIO::SaveCodecStream(std::int32_t FileType, TStream& Stream) {
  // As with loading, the stream must outlive the worker's call.
  if (HandOffToWorker([this, FileType, &Stream] { SaveCodecStream(FileType, Stream); })) return;
  ResetAborting();
  if (auto Codec = CodecOrFinish(FileType, false)) SaveWithCodec(*Codec, FileType, &Stream, std::wstring());
}

void TImagingIO::SaveCodecFile(std::int32_t FileType, const std::wstring& FileName) {
  if (HandOffToWorker([this, FileType, FileName] { SaveCodecFile(FileType, FileName); })) return;
  // Stays set until the file exists.
  FAborting = true;
  if (auto Codec = CodecOrFinish(FileType, false)) SaveWithCodec(*Codec, FileType, nullptr, FileName);
}
