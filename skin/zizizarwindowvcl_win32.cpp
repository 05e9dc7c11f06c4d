/*
 * Puts itself in front of a form's window procedure in Attach, passes messages on through
 * CallPrevious to the procedure saved there, and puts that one back in Detach. Measure has to
 * record the client size and colour before ApplySkin changes them, because ApplySkin restores from
 * those values. Skinned() is the state wanted and SkinApplied() the one in effect, so ApplySkin
 * touches the frame only where the two differ.
 */
#include <algorithm>

#include "forms.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarregistry.h"
#include "zizizarwindowvcl.h"

TzizIzarWindowVCL::TzizIzarWindowVCL(TCustomForm& Form, bool IsDialog, TzizIzarEngine& Engine)
    : TzizIzarWindow(IsDialog, Engine), FForm(Form) {
  Start(Form.Handle());
}

// Finish runs here, not in the base destructor: by then FForm and FPrevious would be gone and
// virtual calls would no longer reach this class.
TzizIzarWindowVCL::~TzizIzarWindowVCL() { Finish(); }

void TzizIzarWindowVCL::Attach(HWND Window) {
  FWindow = Window;
  FPrevious = FForm.WindowProc();
  FForm.SetWindowProc([this](TMessage& Message) { Deliver(*this, Message); });
  SetHasTitleBar(FForm.Parent() == nullptr && FForm.BorderStyle() != bsNone);
  SetHasBorder(FForm.BorderStyle() != bsNone);
}

void TzizIzarWindowVCL::Detach() {
  FForm.SetWindowProc(FPrevious);
  if (Engine().Removing() && IsWindow(FWindow)) RecomputeFrame();
}

void TzizIzarWindowVCL::CallPrevious(TMessage& Message) { FPrevious(Message); }

void TzizIzarWindowVCL::Measure() {
  FSavedClientWidth = FForm.ClientWidth();
  FSavedClientHeight = FForm.ClientHeight();
  const std::int32_t MenuBar = FForm.Menu() != nullptr ? 20 : 0;
  // With height 300 and client height 262 this gives 34; a menu takes off 20 more, and the
  // resulting 14 is raised to the minimum of 23.
  SetCaptionHeight(std::max(FForm.Height() - FForm.ClientHeight() - MenuBar - 4, 23));
  FSavedColor = FForm.Color();
}

void TzizIzarWindowVCL::ApplySkin() {
  if (!Finishing()) TellControlsSkinChanged();
  const LONG_PTR Style = GetWindowLongPtrW(FWindow, GWL_STYLE);
  if (Skinned() && !SkinApplied()) {
    // The platform draws no buttons of its own and answers the whole title
    // bar as caption.
    SetWindowLongPtrW(FWindow, GWL_STYLE, Style & ~static_cast<LONG_PTR>(WS_SYSMENU));
    FForm.SetColor(Engine().GetFormBackgroundColor());
    SetSkinApplied(true);
  } else if (!Skinned() && SkinApplied()) {
    // A form being destroyed is left as it is, with SkinApplied() still true.
    if ((FForm.ComponentState() & csDestroying) != 0) return;
    if (HasBorderIcon(biSystemMenu) && FForm.BorderStyle() != bsNone) {
      SetWindowLongPtrW(FWindow, GWL_STYLE, Style | WS_SYSMENU);
    }
    FForm.SetColor(FSavedColor);
    SetSkinApplied(false);
    SetWindowRgn(FWindow, nullptr, TRUE);
  } else {
    return;
  }
  // The client area keeps its size in the frame computed anew.
  RecomputeFrame();
  RECT Client;
  GetClientRect(FWindow, &Client);
  // GetClientRect puts left and top at 0, so right and bottom are the new client size. If 400 was
  // saved and 392 is left, the form grows by 8.
  FForm.SetBounds(FForm.Left(), FForm.Top(), FForm.Width() + FSavedClientWidth - Client.right,
                  FForm.Height() + FSavedClientHeight - Client.bottom);
}

void TzizIzarWindowVCL::AttachChildren() {
  for (int I = 0; I < FForm.ComponentCount(); ++I) {
    if (auto* Control = dynamic_cast<TControl*>(FForm.Components(I))) AttachControl(*Control);
  }
}

void TzizIzarWindowVCL::AttachControl(TControl& Control) {
  if (Engine().DisabledTag() != 0 && Control.Tag() == Engine().DisabledTag()) return;
  if (Control.Parent() == nullptr) return;
  // A window that answers 1 is passed over together with the components it owns.
  if (auto* Window = dynamic_cast<TWinControl*>(&Control);
      Window != nullptr && Window->HandleAllocated() && Window->Perform(SKM_QUERYSKINNED) == 1) {
    return;
  }
  if (auto Skin = CreateSkinControl(Control, *this)) {
    Skin->SkinStateChanged();
    Controls().push_back(std::move(Skin));
  }
  // The walk follows ownership, and goes on even when the control itself got no skin control.
  for (int I = 0; I < Control.ComponentCount(); ++I) {
    if (auto* Owned = dynamic_cast<TControl*>(Control.Components(I))) AttachControl(*Owned);
  }
}

void TzizIzarWindowVCL::DetachChildren() {
  // Every skin control is told before clear() destroys the first of them.
  for (const auto& Control : Controls()) Control->Detached();
  Controls().clear();
}

bool TzizIzarWindowVCL::HasBorderIcon(TBorderIcon Icon) const {
  return (FForm.BorderIcons() & BorderIconBit(Icon)) != 0;
}

bool TzizIzarWindowVCL::CanHaveRegion() const { return FForm.Parent() == nullptr && FForm.BorderStyle() != bsNone; }

bool TzizIzarWindowVCL::HasHelpButton() const { return HasBorderIcon(biHelp); }

bool TzizIzarWindowVCL::HasSystemIcon() const {
  return (FForm.BorderStyle() == bsSingle || FForm.BorderStyle() == bsSizeable) && HasBorderIcon(biSystemMenu);
}

bool TzizIzarWindowVCL::HasCloseButton() const { return HasBorderIcon(biSystemMenu); }

bool TzizIzarWindowVCL::HasMaximizeButton() const {
  return HasBorderIcon(biMaximize) && HasBorderIcon(biSystemMenu) && FForm.BorderStyle() != bsDialog;
}

bool TzizIzarWindowVCL::HasMinimizeButton() const {
  return HasBorderIcon(biMinimize) && HasBorderIcon(biSystemMenu) && FForm.BorderStyle() != bsDialog;
}

void TzizIzarWindowVCL::AfterMessage(TMessage& Message) {
  if (Message.Msg != WM_SIZE) return;
  if (IsZoomed(FWindow)) {
    // Maximized onto the work area, with the border just beyond it.
    TRect Area = GetWorkArea();
    Area = {Area.Left - 4, Area.Top - 4, Area.Right + 4, Area.Bottom + 4};
    // The WM_SIZE that SetBounds causes comes back here; the form is then no longer smaller than
    // Area, which ends the repetition. A work area of 1920 x 1040 gives 1928 x 1048.
    if (FForm.Height() < Area.Bottom - Area.Top || FForm.Width() < Area.Right - Area.Left) {
      FForm.SetBounds(Area.Left, Area.Top, Area.Right - Area.Left, Area.Bottom - Area.Top);
    }
  }
  UpdateRegion();
}
