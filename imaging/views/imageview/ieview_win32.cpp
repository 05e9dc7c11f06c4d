/*
 * Joins a window control to the interface through which the non-visual components reach it. A call
 * that comes in through the attachment goes to the view's virtual methods, so a derived view's
 * override decides what happens. The base versions in the view then store background and
 * resolution back in the attachment through its Store methods. The border settings stay in the
 * view itself and take effect when the window is created.
 */
#include <utility>

#include "ieview.h"

// The face that the components attach to. The view itself is a window
// control; the components know views only through this interface, so every
// call is handed to the view.
class TIEView::TAttachment : public TIEAttachableView, public TIEUpdateLockable {
 public:
  explicit TAttachment(TIEView& View) : TIEAttachableView(nullptr), FView(View) {}
  TIEView& View() const { return FView; }

  // The view's own setter decides; it stores the value through StoreBackground.
  void SetBackground(TColor Value) override { FView.SetBackground(Value); }
  // Names the base class on purpose: the virtual SetBackground would lead back to the view's
  // setter, which calls this method, and the two would recurse without end. The other Store
  // methods and TellListeners follow the same rule.
  void StoreBackground(TColor Value) { TIEAttachableView::SetBackground(Value); }
  TBitmap* GetVclBitmap() override { return FView.GetVclBitmap(); }
  TIEBitmap* GetDisplayedBitmap() override { return FView.GetDisplayedBitmap(); }
  TIEBitmap* GetAlphaBitmap() override { return FView.GetAlphaBitmap(); }
  bool HasAlphaBitmap() override { return FView.HasAlphaBitmap(); }
  void DropAlphaBitmap(bool Merge) override { FView.DropAlphaBitmap(Merge); }
  void BeginPaintLock() override { FView.BeginPaintLock(); }
  std::int32_t EndPaintLock() override { return FView.EndPaintLock(); }
  std::int32_t EndPaintLockQuiet() override { return FView.EndPaintLockQuiet(); }
  void SetResolutionX(std::int32_t Dpi) override { FView.SetResolutionX(Dpi); }
  void SetResolutionY(std::int32_t Dpi) override { FView.SetResolutionY(Dpi); }
  void StoreResolutionX(std::int32_t Dpi) { TIEAttachableView::SetResolutionX(Dpi); }
  void StoreResolutionY(std::int32_t Dpi) { TIEAttachableView::SetResolutionY(Dpi); }
  void NotifyImageChanged() override { FView.NotifyImageChanged(); }
  void NotifyChangeListeners() override { FView.NotifyChangeListeners(); }
  void TellListeners() { TIEAttachableView::NotifyChangeListeners(); }
  void Update() override { FView.Update(); }
  bool HasParentWindow() override { return FView.HasParentWindow(); }
  bool HandleAllocated() override { return FView.HandleAllocated(); }
  void HandleNeeded() override { FView.HandleNeeded(); }
  TIEWindowHandle Handle() override { return FView.Handle(); }
  void BeginUpdateLock() override { FView.BeginUpdateLock(); }
  void EndUpdateLockQuiet() override { FView.EndUpdateLockQuiet(); }

 private:
  TIEView& FView;
};

// The view is still under construction when the attachment is made, which works because the
// attachment only keeps the reference here.
TIEView::TIEView(TComponent* AOwner) : TCustomControl(AOwner), FAttachment(std::make_unique<TAttachment>(*this)) {
  FControlStyle |= csAcceptsControls | csOpaque | csReplicatable | csNeedsBorderPaint;
}

// reset empties the pointer before it deletes the attachment, so a RemoveChangeListener call made
// during the deletion finds nil and returns.
TIEView::~TIEView() { FAttachment.reset(); }

TIEAttachableView& TIEView::Attachable() { return *FAttachment; }

// The cast answers nil both for a nil argument and for an attachable of another class.
TIEView* TIEView::OfAttachable(TIEAttachableView* Attachable) {
  auto* Attachment = dynamic_cast<TAttachment*>(Attachable);
  return Attachment != nullptr ? &Attachment->View() : nullptr;
}

void TIEView::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // Without a window the stored value is enough, as CreateParams reads it when the window is made.
  if (HandleAllocated()) RecreateWnd();
}

void TIEView::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  if (HandleAllocated()) RecreateWnd();
}

TColor TIEView::Background() const { return FAttachment->Background(); }
void TIEView::SetBackground(TColor Value) { FAttachment->StoreBackground(Value); }

std::int32_t TIEView::DpiX() const { return FAttachment->DpiX(); }
std::int32_t TIEView::DpiY() const { return FAttachment->DpiY(); }
void TIEView::SetResolutionX(std::int32_t Dpi) { FAttachment->StoreResolutionX(Dpi); }
void TIEView::SetResolutionY(std::int32_t Dpi) { FAttachment->StoreResolutionY(Dpi); }
// Uses the virtual setters, so an override sees each axis as a separate change, X first.
void TIEView::SetResolution(std::int32_t DpiX, std::int32_t DpiY) {
  SetResolutionX(DpiX);
  SetResolutionY(DpiY);
}

void TIEView::NotifyChangeListeners() { FAttachment->TellListeners(); }
TIEListenerHandle TIEView::AddChangeListener(TIEViewChangeListener Listener) {
  return FAttachment->AddChangeListener(std::move(Listener));
}
void TIEView::RemoveChangeListener(TIEListenerHandle Handle) {
  if (FAttachment) FAttachment->RemoveChangeListener(Handle);
}

bool TIEView::HasParentWindow() { return Parent() != nullptr || ParentForm() != nullptr; }

void TIEView::CreateParams(TCreateParams& Params) {
  // The inherited call comes first, so that the changes below are made to its values and not
  // overwritten by them.
  TCustomControl::CreateParams(Params);
  // Resizing must not repaint the whole window: the back buffer covers it.
  Params.WinClassName = L"TIEView";
  Params.ClassStyle &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
  if (FBorderStyle == bsSingle) {
    // The 3D setting chooses only between two kinds of single border; with another border style
    // neither flag is added.
    if (FCtl3D) {
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      Params.Style |= WS_BORDER;
    }
  }
}
