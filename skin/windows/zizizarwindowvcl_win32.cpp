/*
 * Applies the skin to a framework form and takes it off again, replacing the form's main menu by a
 * menu bar in the skin. Measure records the form's own menu, colour and client size, SkinOn
 * changes them and SkinOff restores them from that record. AfterMessage follows the form's
 * messages, and MDI children and their frame keep in step by sending each other window messages: a
 * child reports its menu and whether it is maximized, and the frame shows the menu and the
 * buttons. FShift, SkinApplied and the minimum size flags remember what was changed, so that
 * nothing is done or undone twice.
 */
#include <algorithm>

#include "appevents.h"
#include "application.h"
#include "exceptions.h"
#include "forms.h"
#include "menus.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarmdibuttons.h"
#include "zizizarmdiclient.h"
#include "zizizarmenubar.h"
#include "zizizarregistry.h"
#include "zizizarwindowvcl.h"

namespace {

// The room kept below the menu bar in the form's minimum height.
constexpr std::int32_t MinimumHeightMargin = 6;

}  // namespace

// Learns when a menu the object points at is freed, whoever owns it.
class TzizIzarWindowVCL::TMenuWatch : public TComponent {
 public:
  explicit TMenuWatch(TzizIzarWindowVCL& Window) : TComponent(nullptr), FWindow(Window) {}

 protected:
  // Notices arrive for other components too; MenuGone compares pointers and ignores what it does
  // not know.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) FWindow.MenuGone(AComponent);
  }

 private:
  TzizIzarWindowVCL& FWindow;
};

// The menu watch must exist before Start, since Measure may register it with the form's menu.
// Start is called here because its virtual calls now reach this class.
TzizIzarWindowVCL::TzizIzarWindowVCL(TCustomForm& Form, bool IsDialog, TzizIzarEngine& Engine)
    : TzizIzarWindow(IsDialog, Engine), FForm(Form), FMenuWatch(std::make_unique<TMenuWatch>(*this)) {
  Start(Form.Handle());
}

// Finish has to run here and not in the base destructor, where the virtual methods of this class
// could no longer be reached.
TzizIzarWindowVCL::~TzizIzarWindowVCL() { Finish(); }

void TzizIzarWindowVCL::Attach(HWND Window) {
  // The check comes before anything is changed, so a window without a form is left as it was.
  if (FindFormByHandle(Window) == nullptr) throw Exception("ZIZIzar: Skinning form failed!");
  FWindow = Window;
  FMenuBar = std::make_unique<TzizIzarMenuBar>(*this);
  if (IsMDIFrame()) {
    FMDIButtons = std::make_unique<TzizIzarMDIButtons>(FForm, FMenuBar->Color());
    if (FForm.ClientHandle() != nullptr) {
      FClientHook = std::make_unique<TzizIzarMDIClientHook>(
          FForm, [this] { return Engine().IsSkinning(); }, [this] { FMDIButtons->Hide(); });
    }
  }
  // A child's menu shows in its frame's bar, whose shortcuts are the frame's.
  if (!IsMDIChild()) {
    FApplicationEvents = std::make_unique<TApplicationEvents>(nullptr);
    FApplicationEvents->OnMessage = [this](MSG& Message, bool& Handled) { HandleShortcut(Message, Handled); };
  }
  FPrevious = FForm.WindowProc();
  FForm.SetWindowProc([this](TMessage& Message) { Deliver(*this, Message); });
  // A form placed in a parent gets no title bar but keeps its borders, unless its border style is
  // bsNone.
  SetHasTitleBar(FForm.Parent() == nullptr && FForm.BorderStyle() != bsNone);
  SetHasBorder(FForm.BorderStyle() != bsNone);
}

// FPrevious keeps its value after the form has its procedure back, so a message still in progress
// can reach that procedure through CallPrevious.
void TzizIzarWindowVCL::Detach() {
  FForm.SetWindowProc(FPrevious);
  // The hook goes before the buttons, because its last-child callback uses them.
  FClientHook.reset();
  FMDIButtons.reset();
  FApplicationEvents.reset();
  if (Engine().Removing() && IsWindow(FWindow)) RecomputeFrame();
}

void TzizIzarWindowVCL::CallPrevious(TMessage& Message) { FPrevious(Message); }

void TzizIzarWindowVCL::Measure() {
  FSavedClientWidth = FForm.ClientWidth();
  FSavedClientHeight = FForm.ClientHeight();
  FOwnMenu = FForm.Menu();
  if (FOwnMenu != nullptr) FOwnMenu->FreeNotification(FMenuWatch.get());
  // The platform's menu bar is no part of the caption; a child has none.
  const std::int32_t PlatformMenuBar = FOwnMenu != nullptr && !IsMDIChild() ? 20 : 0;
  // A form 500 high with a client height of 438 and a menu gives 500 - 438 - 20 - 4 = 38. The
  // lower limit of 23 also holds for a form without a border, so a measured form's caption height
  // is always above 0.
  SetCaptionHeight(std::max(FForm.Height() - FForm.ClientHeight() - PlatformMenuBar - 4, 23));
  FSavedColor = FForm.Color();
}

// One menu can be both the form's own and the one shown, so each pointer is tested separately.
void TzizIzarWindowVCL::MenuGone(TComponent* Menu) {
  if (Menu == FOwnMenu) FOwnMenu = nullptr;
  if (Menu == FChildMenu) FChildMenu = nullptr;
  if (FMenuBar != nullptr && Menu == FMenuBar->ShownMenu()) FMenuBar->ForgetMenu();
}

std::int32_t TzizIzarWindowVCL::MenuBarHeight() const {
  return FMenuBar != nullptr && FMenuBar->Visible() ? FMenuBar->Height() : 0;
}

// SkinApplied makes repeated calls harmless to the form: if the skin is already on, a further call
// only tells the controls. While finishing they are not told, as DetachChildren is about to free
// them.
void TzizIzarWindowVCL::ApplySkin() {
  if (!Finishing()) TellControlsSkinChanged();
  if (Skinned() && !SkinApplied()) {
    SkinOn();
  } else if (!Skinned() && SkinApplied() && (FForm.ComponentState() & csDestroying) == 0) {
    // A form that goes needs nothing back.
    SkinOff();
  }
}

void TzizIzarWindowVCL::SkinOn() {
  // The platform draws no buttons of its own and answers the whole title
  // bar as caption.
  SetSystemMenuStyle(false);
  FForm.SetColor(Engine().GetFormBackgroundColor());
  // FOwnMenu still points to the menu, for the bar now and for SkinOff later.
  FForm.SetMenu(nullptr);
  // Aligned before every other control along the top.
  FMenuBar->SendToBack();
  FMenuBar->SetColor(Engine().GetMenuBarColor());
  if (IsMDIChild()) TellChildrenActiveChild();
  // Forced, because after SkinOff the bar is hidden but still holds this menu; an unforced call
  // would return before showing it.
  RebuildMenuBar(true);
  if (FMDIButtons != nullptr) {
    // From here on the steps use the bar's height, so they must follow the rebuilding of the bar.
    FMDIButtons->Place(MenuBarHeight());
    ShowButtonsOfMaximizedChild();
  }
  ApplyMinimumSize();
  SetSkinApplied(true);
  if (FShift == 0) ShiftControls(MenuBarHeight());
  // The client area keeps its size in the frame computed anew.
  RecomputeFrame();
  // With a saved client size of 400 by 300 and a bar of 22, the client area becomes 400 by 322 and
  // the controls keep their room below the bar.
  SetClientSize(FSavedClientWidth, FSavedClientHeight + MenuBarHeight());
  SkinFormMenus();
}

void TzizIzarWindowVCL::SkinOff() {
  // A window being destroyed keeps its frame and size: an MDI child resized
  // then would be placed in a client window already taken apart. Its form,
  // which may outlive it, still gets its own state back.
  const bool Going = WindowGoing();
  SetSystemMenuStyle(true);
  FForm.SetMenu(FOwnMenu);
  FForm.SetColor(FSavedColor);
  // The minimum goes before the size is set back, so that it cannot hold the form larger than it
  // was.
  ClearMinimumSize();
  SetSkinApplied(false);
  RecomputeFrame();
  if (!Going) SetClientSize(FSavedClientWidth, FSavedClientHeight);
  // FShift holds the total moved, so its negative brings the controls back and itself to 0, even
  // if the bar's height has changed since.
  if (FShift != 0) ShiftControls(-FShift);
  UnskinFormMenus();
  FMenuBar->Hide();
  // Their row went with the bar.
  if (FMDIButtons != nullptr) FMDIButtons->Hide();
  // Takes away the round corners by removing the window's region.
  if (!Going) SetWindowRgn(FWindow, nullptr, TRUE);
}

// Only the WS_SYSMENU bit changes. It is put back only where the form's own border settings call
// for it, so a form without a system menu does not gain one.
void TzizIzarWindowVCL::SetSystemMenuStyle(bool Present) const {
  const LONG_PTR Style = GetWindowLongPtrW(FWindow, GWL_STYLE);
  if (!Present) {
    SetWindowLongPtrW(FWindow, GWL_STYLE, Style & ~static_cast<LONG_PTR>(WS_SYSMENU));
  } else if (HasBorderIcon(biSystemMenu) && FForm.BorderStyle() != bsNone) {
    SetWindowLongPtrW(FWindow, GWL_STYLE, Style | WS_SYSMENU);
  }
}

void TzizIzarWindowVCL::SetClientSize(std::int32_t Width, std::int32_t Height) {
  RECT Client;
  GetClientRect(FWindow, &Client);
  // Adds the missing client size to the outer size: an outer height of 339 with a client height of
  // 300, where 322 is wanted, gives 339 + 322 - 300 = 361. The frame must be up to date, so
  // RecomputeFrame comes first.
  FForm.SetBounds(FForm.Left(), FForm.Top(), FForm.Width() + Width - Client.right,
                  FForm.Height() + Height - Client.bottom);
}

void TzizIzarWindowVCL::ShiftControls(std::int32_t Delta) {
  const TAnchors Bottom = AnchorBit(akBottom);
  const TAnchors TopAndBottom = AnchorBit(akTop) | AnchorBit(akBottom);
  for (int I = 0; I < FForm.ControlCount(); ++I) {
    TControl* Control = FForm.Controls(I);
    if (Control == FMenuBar.get()) continue;
    const TAnchors Anchors = Control->Anchors();
    if ((Anchors & TopAndBottom) == TopAndBottom) {
      // The change of the client height completes this. With a bar of 22, a control at top 10 and
      // height 280 becomes top 32 and height 258, and regains 280 when the form grows by 22.
      // Controls anchored only to the bottom move down with that growth.
      Control->SetBounds(Control->Left(), Control->Top() + Delta, Control->Width(), Control->Height() - Delta);
    } else if ((Anchors & Bottom) == 0) {
      Control->SetTop(Control->Top() + Delta);
    }
  }
  FShift += Delta;
}

void TzizIzarWindowVCL::RebuildMenuBar(bool Force) {
  TMenu* Menu = FChildMenu != nullptr && IsMDIFrame() ? FChildMenu : FOwnMenu;
  if (Menu == nullptr) {
    FMenuBar->Hide();
    return;
  }
  if (!Force && FMenuBar->ShownMenu() == Menu) return;
  Menu->FreeNotification(FMenuWatch.get());
  FMenuBar->ShowItems(*Menu);
  // A child's bar is filled but stays hidden, so its MenuBarHeight is 0 and its controls are not
  // moved.
  if (!IsMDIChild()) FMenuBar->Show();
}

// A null Menu brings back the frame's own menu, or hides the bar if it has none.
void TzizIzarWindowVCL::SetChildMenu(TMenu* Menu) {
  FChildMenu = Menu;
  if (Menu != nullptr) Menu->FreeNotification(FMenuWatch.get());
  RebuildMenuBar(false);
}

void TzizIzarWindowVCL::HandleShortcut(MSG& Message, bool& Handled) {
  Handled = false;
  if (!Engine().IsSkinning() || (Message.message != WM_KEYDOWN && Message.message != WM_SYSKEYDOWN)) return;
  TMenu* Shown = FMenuBar->ShownMenu();
  // The handler sees the application's messages, whichever window they are for, so a form that is
  // not active must leave the key to others.
  if (GetActiveWindow() != FWindow || Shown == nullptr) return;
  Handled = Shown->IsShortCut(static_cast<WORD>(Message.wParam), KeyboardShiftState());
}

void TzizIzarWindowVCL::ApplyMinimumSize() {
  TSizeConstraints Constraints = FForm.Constraints();
  // The flag lets a later call replace the skin's own value, which is no longer 0; a bar of 22
  // gives a minimum height of 28.
  if (Constraints.MinHeight == 0 || FMinHeightSet) {
    Constraints.MinHeight = MenuBarHeight() + MinimumHeightMargin;
    FMinHeightSet = true;
  }
  if ((Constraints.MinWidth == 0 && !IsDialog()) || FMinWidthSet) {
    // A skin without the value (-1) sets none.
    Constraints.MinWidth = std::max(Engine().GetSkinInteger("FormMinWidthInt"), 0);
    FMinWidthSet = true;
  }
  FForm.SetConstraints(Constraints);
}

void TzizIzarWindowVCL::ClearMinimumSize() {
  // Only what the skin set: a minimum of the form's own stays.
  TSizeConstraints Constraints = FForm.Constraints();
  // A flag was first set only where the form's minimum was 0, so 0 is the value to return to.
  if (FMinHeightSet) Constraints.MinHeight = 0;
  if (FMinWidthSet) Constraints.MinWidth = 0;
  FForm.SetConstraints(Constraints);
  FMinHeightSet = false;
  FMinWidthSet = false;
}

void TzizIzarWindowVCL::SkinFormMenus() {
  for (int I = 0; I < FForm.ComponentCount(); ++I) {
    auto* Menu = dynamic_cast<TMenu*>(FForm.Components(I));
    if (Menu != nullptr && Menu->Tag() != Engine().DisabledTag()) Engine().SkinMenu(*Menu);
  }
}

void TzizIzarWindowVCL::UnskinFormMenus() {
  for (int I = 0; I < FForm.ComponentCount(); ++I) {
    if (auto* Menu = dynamic_cast<TMenu*>(FForm.Components(I))) Engine().UnskinMenu(*Menu);
  }
}

// Goes by ownership, not by parent. The menu bar has no owner and so gets no skin control.
void TzizIzarWindowVCL::AttachChildren() {
  for (int I = 0; I < FForm.ComponentCount(); ++I) {
    if (auto* Control = dynamic_cast<TControl*>(FForm.Components(I))) AttachControl(*Control);
  }
}

void TzizIzarWindowVCL::AttachControl(TControl& Control) {
  // A disabled tag of 0 turns this test off, so controls whose tag is 0 are still skinned.
  // Returning here also passes over whatever the control owns.
  if (Engine().DisabledTag() != 0 && Control.Tag() == Engine().DisabledTag()) return;
  if (Control.Parent() == nullptr) return;
  // A control that answers the query with 1 is already skinned as a window, and what it owns is
  // left to that window.
  if (auto* Window = dynamic_cast<TWinControl*>(&Control);
      Window != nullptr && Window->HandleAllocated() && Window->Perform(SKM_QUERYSKINNED) == 1) {
    return;
  }
  if (auto* Form = dynamic_cast<TCustomForm*>(&Control)) {
    // A form on the form takes the skin's colour; one without a name is left alone.
    if (Form->Name().empty()) return;
    Form->SetColor(Engine().GetFormBackgroundColor());
  } else {
    std::unique_ptr<TzizIzarControl> Skin;
    try {
      Skin = CreateSkinControl(Control, *this);
    } catch (const Exception&) {
      // This control stays unskinned; the others go on.
      return;
    }
    if (Skin == nullptr) return;
    Skin->SkinStateChanged();
    if (Skin->FollowsParentColor()) Control.SetParentColor(true);
    // The list owns the skin control from here on, and Skin is empty after the move.
    Controls().push_back(std::move(Skin));
  }
  for (int I = 0; I < Control.ComponentCount(); ++I) {
    if (auto* Owned = dynamic_cast<TControl*>(Control.Components(I))) AttachControl(*Owned);
  }
}

void TzizIzarWindowVCL::DetachChildren() {
  // Every control is detached before the first is freed, so none disappears while another is still
  // letting go.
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

// Maximize and minimize buttons need the system menu as well as their own icon, and a dialog
// border shows neither.
bool TzizIzarWindowVCL::HasMaximizeButton() const {
  return HasBorderIcon(biMaximize) && HasBorderIcon(biSystemMenu) && FForm.BorderStyle() != bsDialog;
}

bool TzizIzarWindowVCL::HasMinimizeButton() const {
  return HasBorderIcon(biMinimize) && HasBorderIcon(biSystemMenu) && FForm.BorderStyle() != bsDialog;
}

void TzizIzarWindowVCL::MaximizeOntoWorkArea() {
  // The border lies just beyond the work area.
  TRect Area = GetWorkArea();
  Area = {Area.Left - 4, Area.Top - 4, Area.Right + 4, Area.Bottom + 4};
  // SetBounds can bring another WM_SIZE and so this method again; by then the form is large enough
  // and the test ends the round. A work area of 1920 by 1040 at 0,0 gives bounds of 1928 by 1048
  // at -4,-4.
  if (FForm.Height() < Area.Bottom - Area.Top || FForm.Width() < Area.Right - Area.Left) {
    FForm.SetBounds(Area.Left, Area.Top, Area.Right - Area.Left, Area.Bottom - Area.Top);
  }
}

void TzizIzarWindowVCL::TellFrameChildSize() {
  TCustomForm* Main = ApplicationMainForm();
  const HWND Frame = Main != nullptr && Main->HandleAllocated() ? Main->Handle() : nullptr;
  if (IsZoomed(FWindow)) {
    // WM_SIZE comes repeatedly while a child stays maximized; the flag lets the frame hear of each
    // change once.
    if (FChildMaximized) return;
    FChildMaximized = true;
    if (Frame != nullptr) SendMessageW(Frame, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(FWindow), 0);
    return;
  }
  FForm.Invalidate();
  if (!FChildMaximized) return;
  FChildMaximized = false;
  if (Frame != nullptr) SendMessageW(Frame, WM_MDIRESTORE, 0, 0);
}

// Needs FMDIButtons, which only an MDI frame has; the caller checks for it.
void TzizIzarWindowVCL::ShowButtonsOfMaximizedChild() const {
  TCustomForm* Active = FForm.ActiveMDIChild();
  if (Active != nullptr && IsZoomed(Active->Handle())) {
    FMDIButtons->ShowForActiveChild(FMenuBar->Color());
  } else {
    FMDIButtons->Hide();
  }
}

void TzizIzarWindowVCL::TellChildrenActiveChild() const {
  TCustomForm* Main = ApplicationMainForm();
  if (Main == nullptr) return;
  const int Count = Main->MDIChildCount();
  TCustomForm* Active = Main->ActiveMDIChild();
  if (Count > 1 && Main->MDIChildren(Count - 1) == &FForm) {
    const LPARAM ActiveWindow = Active != nullptr ? reinterpret_cast<LPARAM>(Active->Handle()) : 0;
    // Each skinned child compares the window in LParam with its own in AfterMessage, so the one
    // that matches sends its menu and the others draw themselves inactive.
    for (int I = 0; I < Count; ++I) SendMessageW(Main->MDIChildren(I)->Handle(), WM_MDIACTIVATE, 0, ActiveWindow);
  } else if (Active == &FForm) {
    // Skinned after the last child, or the only one: nothing else would
    // show its menu in the frame.
    SendChildMenu(FForm, FOwnMenu);
  }
}

void TzizIzarWindowVCL::AfterMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      if (IsMDIChild()) {
        TellFrameChildSize();
      } else if (IsZoomed(FWindow)) {
        MaximizeOntoWorkArea();
      }
      UpdateRegion();
      break;
    case WM_SHOWWINDOW:
      // The program's other forms take the skin once its main form shows.
      if (Application != nullptr && Application->MainForm() == &FForm && Engine().SkinAllForms() && !FAllFormsSkinned) {
        // Set before the call, so that a WM_SHOWWINDOW arriving during it does not start the work
        // again.
        FAllFormsSkinned = true;
        Engine().SkinAllOpenForms();
      }
      break;
    case WM_MDIACTIVATE: {
      const bool Activated = reinterpret_cast<HWND>(Message.LParam) == FWindow;
      // FOwnMenu is sent because the form's Menu is null while skinned. A child without a menu
      // sends null, and the frame shows its own again.
      if (Activated) SendChildMenu(FForm, FOwnMenu);
      SetFrameActive(Activated);
      PaintFrame();
      break;
    }
    case WM_MDIREFRESHMENU: PaintFrame(); break;
    // For a frame this and WM_MDIMAXIMIZE are the notices its children send from
    // TellFrameChildSize; other forms have no buttons and ignore them.
    case WM_MDIRESTORE:
      if (FMDIButtons != nullptr) FMDIButtons->Hide();
      break;
    case WM_MDIMAXIMIZE:
      if (FMDIButtons != nullptr) FMDIButtons->ShowForActiveChild(FMenuBar->Color());
      break;
    case SKM_SETCHILDMENU: SetChildMenu(reinterpret_cast<TMenu*>(Message.LParam)); break;
    default: break;
  }
}
