// The multi-image I/O component: its parameters list kept in step with the
// attached thumbnail view, and the acquired bitmaps that become entries.
#include <algorithm>
#include <utility>

#include "iebitmap.h"
#include "iemio.h"
#include "iemview.h"
#include "iewia_win32.h"
#include "ioparams.h"
#include "list.h"

namespace {
// How long an acquired image shows when the entries are played as frames.
constexpr std::int32_t AcquiredFrameDuration = 100;
}  // namespace

TImagingMIO::TImagingMIO(TComponent* AOwner)
    : TComponent(AOwner),
      FTWainParams(std::make_unique<TIETWainParams>(this, true)),
      FPrintPreviewParams(std::make_unique<TIOPrintPreviewParams>()) {}

TImagingMIO::~TImagingMIO() {
  // Goes first, so that the view can no longer call ChangeListener while the parameters are being
  // freed.
  Detach();
  while (!FParams.empty()) FParams.pop_back();
  FTWainParams.reset();
  FWia.reset();
}

// Attachment

void TImagingMIO::Detach() {
  // The two halves are tested separately because a view being destroyed leaves only the component
  // half to undo. The handle is cleared last, since removing the listener needs it.
  if (FAttachedListenerSide != nullptr) FAttachedListenerSide->RemoveChangeListener(FListenerHandle);
  if (FAttachedMView != nullptr) RemoveFreeNotification(FAttachedMView);
  FAttachedMView = nullptr;
  FAttachedListenerSide = nullptr;
  FListenerHandle = IENoListener;
}

// Detaching first keeps a repeated attach of the same view from registering twice. With 2 sets
// held and 5 entries in the view, the loop appends sets 2, 3 and 4, each taking the save options
// of the one before it.
void TImagingMIO::SetAttachedMView(TImagingMView* View) {
  Detach();
  if (View == nullptr) return;
  FAttachedMView = View;
  FAttachedListenerSide = &View->Attachable();
  FreeNotification(View);
  FListenerHandle =
      View->AddChangeListener([this](TIEAttachableView* Sender, std::int32_t Kind) { ChangeListener(Sender, Kind); });
  while (GetParamsCount() < View->GetEntryCount()) InsertParams(GetParamsCount());
}

void TImagingMIO::ChangeListener(TIEAttachableView* Sender, std::int32_t Kind) {
  if (Sender == nullptr || Sender != FAttachedListenerSide) return;
  if (Kind == IEViewDestroying) {
    // The view has dropped the registration itself; only its component part is left.
    FListenerHandle = IENoListener;
    // Cleared before Detach, which then skips RemoveChangeListener and only drops the free
    // notification.
    FAttachedListenerSide = nullptr;
    Detach();
    return;
  }
  // The change record holds only while the listeners are being told, so it is read and mirrored
  // within this call.
  const std::int32_t Index = FAttachedMView->GetLastChangeIndex();
  switch (FAttachedMView->GetLastChangeKind()) {
    case mvcInserted: InsertParams(Index); break;
    case mvcDeleted: DeleteParams(Index); break;
    case mvcMoved: MoveParams(Index, FAttachedMView->GetLastChangeIndex2()); break;
    case mvcSwapped: SwapParams(Index, FAttachedMView->GetLastChangeIndex2()); break;
    case mvcNone: break;
  }
}

void TImagingMIO::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FAttachedMView) Detach();
}

// The parameters list

TIOParamsVals* TImagingMIO::GetParams(std::int32_t Index) const {
  if (Index < 0 || Index >= GetParamsCount()) return nullptr;
  return FParams[static_cast<std::size_t>(Index)].get();
}

void TImagingMIO::InsertParams(std::int32_t Index) {
  if (Index < 0) CheckListIndex(Index, GetParamsCount());
  auto Params = std::make_unique<TIOParamsVals>(nullptr);
  const std::int32_t Count = GetParamsCount();
  // Must run before the insertion, while Index still names the set to be pushed aside. With 3
  // sets, Index 1 copies from set 1 and Index 3 from set 2.
  if (Count > 0) Params->CopySaveOptions(*FParams[static_cast<std::size_t>(std::min(Index, Count - 1))]);
  if (Index >= Count) {
    FParams.push_back(std::move(Params));
  } else {
    FParams.insert(FParams.begin() + Index, std::move(Params));
  }
}

void TImagingMIO::DeleteParams(std::int32_t Index) {
  if (Index < 0) CheckListIndex(Index, GetParamsCount());
  if (Index >= GetParamsCount()) return;
  FParams.erase(FParams.begin() + Index);
}

void TImagingMIO::MoveParams(std::int32_t Index, std::int32_t NewIndex) {
  const std::int32_t Count = GetParamsCount();
  if (Index < 0 || Index >= Count || NewIndex < 0 || Index == NewIndex) return;
  std::unique_ptr<TIOParamsVals> Params = std::move(FParams[static_cast<std::size_t>(Index)]);
  FParams.erase(FParams.begin() + Index);
  // Count is the size before the erase, so a NewIndex of Count - 1 is the end of the shortened
  // list and still a valid place. Moving 1 to 3 in A B C D leaves A C D, then gives A C D B.
  if (NewIndex < Count) {
    FParams.insert(FParams.begin() + NewIndex, std::move(Params));
  } else {
    FParams.push_back(std::move(Params));
  }
}

void TImagingMIO::SwapParams(std::int32_t A, std::int32_t B) {
  // Both indexes are checked before anything moves, so an error leaves the list as it was.
  CheckListIndex(A, GetParamsCount());
  CheckListIndex(B, GetParamsCount());
  std::swap(FParams[static_cast<std::size_t>(A)], FParams[static_cast<std::size_t>(B)]);
}

void TImagingMIO::AssignParams(std::int32_t Index, const TIOParamsVals& Source) {
  if (TIOParamsVals* Params = GetParams(Index)) Params->Assign(Source);
}

// Acquisition

void TImagingMIO::ReceiveAcquiredBitmap(TIEBitmap* Bitmap, TIOParamsVals*& Params) {
  bool Handled = false;
  if (OnAcquireBitmap) OnAcquireBitmap(this, Bitmap, Handled);
  if (Handled || FAttachedMView == nullptr) return;
  // The upper bound is the count itself, which appends: with 4 entries, 9 becomes 4 and -1 becomes
  // 0.
  FAcquireIndex = std::clamp(FAcquireIndex, 0, FAttachedMView->GetEntryCount());
  // The listener inserts the entry's parameters at the same index.
  FAttachedMView->InsertImageEntry(FAcquireIndex);
  Params = GetParams(FAcquireIndex);
  TIEBitmap* Stored = Bitmap;
  if (FAutoAdjustDPI && Params != nullptr) Stored = AdjustBitmapDpi(Bitmap, *Params, FFilteredAdjustDPI);
  // Owns the bitmap only when the adjustment made a new one, and frees it on return, after it was
  // stored. The caller's bitmap is never freed here.
  const std::unique_ptr<TIEBitmap> Adjusted(Stored != Bitmap ? Stored : nullptr);
  FAttachedMView->StoreEntryImage(FAcquireIndex, Stored);
  FAttachedMView->SetEntryValue(FAcquireIndex, AcquiredFrameDuration);
  if (OnAfterAcquireBitmap) OnAfterAcquireBitmap(this, FAcquireIndex);
  // Advances after the event, so the handler sees this entry's index and the next page lands
  // behind it: pages starting at 2 go to 2, 3, 4.
  ++FAcquireIndex;
}

void TImagingMIO::ResetAcquireState() { FAcquireState = 0; }

TIEWia* TImagingMIO::GetWia() {
  if (!FWia) {
    FWia = std::make_unique<TIEWia>(this);
    // The callback captures this component, which owns the manager and frees it in its destructor.
    FWia->OnProgress = [this](std::int32_t Percent) { return WiaProgress(Percent); };
  }
  return FWia.get();
}

bool TImagingMIO::WiaProgress(std::int32_t Percent) {
  if (OnProgress) OnProgress(this, Percent);
  // Read after the event, so a handler that sets Aborting stops the work with this same report.
  return !FAborting;
}

void TImagingMIO::FinishWork() {
  if (OnProgress) OnProgress(this, 100);
  if (OnFinishWork) OnFinishWork(this);
}

// The thumbnail view's side

TImagingMIO& TImagingMView::GetMIOCompanion() {
  if (FMIOCompanion == nullptr) {
    auto Companion = std::make_unique<TImagingMIO>(this);
    // Attached before the pointer is published, so a worker that finds the companion also finds a
    // set for each entry present at attachment.
    Companion->SetAttachedMView(this);
    Companion->OnProgress = FOnProgress;
    Companion->OnFinishWork = FOnFinishWork;
    // Loads finishing on workers look for the companion under the lock.
    TIELockScope Lock(FLock);
    // The view, as the component's owner, takes over from the unique_ptr, which until here would
    // free the companion if a step threw.
    FMIOCompanion = Companion.release();
  }
  return *FMIOCompanion;
}
