// A form of the framework skinned by an engine: its window-procedure
// property is replaced while the object lives. While the skin is applied the
// form's main menu gives way to a menu bar drawn in the skin (the form's
// controls move down to make room for it, and the menu's shortcuts keep
// working), the form's menus are owner-drawn, the form keeps its client
// size, takes the skin's background colour and a minimum size, and is
// maximized onto the work area; switching the skin off puts all of it back.
// Every control of the form gets its skin control. The object goes when the
// form's window is destroyed.
#pragma once

#include <memory>

#include "forms.h"
#include "zizizarwindow.h"

class TApplicationEvents;
class TMenu;
class TzizIzarMDIButtons;
class TzizIzarMDIClientHook;
class TzizIzarMenuBar;

class TzizIzarWindowVCL : public TzizIzarWindow {
 public:
  TzizIzarWindowVCL(TCustomForm& Form, bool IsDialog, TzizIzarEngine& Engine);
  ~TzizIzarWindowVCL() override;

  HWND WindowHandle() const override { return FWindow; }
  TCustomForm& Form() const { return FForm; }
  TzizIzarMenuBar& MenuBar() const { return *FMenuBar; }
  // The buttons of a maximized child in the menu bar row of an MDI frame;
  // nullptr for other forms.
  TzizIzarMDIButtons* MDIButtons() const { return FMDIButtons.get(); }
  // The menu bar's height while it is shown, else 0.
  std::int32_t MenuBarHeight() const override;

  // Shows the top items of the menu due: the child menu of an MDI frame
  // when one is set, else the form's own; hides the bar without either.
  // Unless Force, a bar that shows that menu already stays as it is.
  void RebuildMenuBar(bool Force);
  // The menu of the active MDI child (nullptr: none), shown in a frame's bar.
  void SetChildMenu(TMenu* Menu);
  // The application's message event: while skinning, a key down on the
  // active form runs the item of the shown menu whose shortcut it is.
  void HandleShortcut(MSG& Message, bool& Handled);
  // The form's minimum height keeps room for the menu bar, its minimum
  // width is the skin's, unless the form set its own; clearing takes away
  // only what the skin set.
  void ApplyMinimumSize();
  void ClearMinimumSize();
  // Owner-draws every menu the form owns (except those of the disabled
  // tag), or gives them back their platform's drawing.
  void SkinFormMenus();
  void UnskinFormMenus();

 protected:
  void ApplySkin() override;
  void CallPrevious(TMessage& Message) override;
  void Measure() override;
  void AttachChildren() override;
  void DetachChildren() override;
  bool CanHaveRegion() const override;
  HICON IconHandle() const override { return FForm.Icon(); }
  bool HasHelpButton() const override;
  bool HasSystemIcon() const override;
  bool HasCloseButton() const override;
  bool HasMaximizeButton() const override;
  bool HasMinimizeButton() const override;
  bool IsFrameworkForm() const override { return true; }
  bool IsMDIFrame() const override { return FForm.FormStyle() == fsMDIForm; }
  bool IsMDIChild() const override { return FForm.FormStyle() == fsMDIChild; }
  void AfterMessage(TMessage& Message) override;
  void Attach(HWND Window) override;
  void Detach() override;

 private:
  class TMenuWatch;
  void AttachControl(TControl& Control);
  bool HasBorderIcon(TBorderIcon Icon) const;
  void SkinOn();
  void SkinOff();
  // Moves the form's controls down by Delta (up when negative) for the menu
  // bar: those anchored to the bottom only stay, those anchored to the top
  // and bottom keep their bottom edge.
  void ShiftControls(std::int32_t Delta);
  void SetClientSize(std::int32_t Width, std::int32_t Height);
  void MaximizeOntoWorkArea();
  // An MDI child tells the main form when it is maximized and when it is
  // restored after that, so that a skinned frame shows or hides the
  // child's buttons in its menu bar row.
  void TellFrameChildSize();
  // Once the last child of the main form is skinned, every child learns
  // which one is active, and the active one's menu shows in the frame; the
  // active child skinned after that shows its menu itself.
  void TellChildrenActiveChild() const;
  // A frame whose skin comes on shows the buttons of its active child if
  // that one is maximized, else none.
  void ShowButtonsOfMaximizedChild() const;
  // The window's style without, or with, the system menu.
  void SetSystemMenuStyle(bool Present) const;
  // The menu is being freed: nothing keeps pointing at it.
  void MenuGone(TComponent* Menu);

  TCustomForm& FForm;
  HWND FWindow = nullptr;
  TWndMethod FPrevious;
  std::unique_ptr<TzizIzarMenuBar> FMenuBar;
  std::unique_ptr<TApplicationEvents> FApplicationEvents;
  std::unique_ptr<TzizIzarMDIButtons> FMDIButtons;
  std::unique_ptr<TzizIzarMDIClientHook> FClientHook;
  std::unique_ptr<TMenuWatch> FMenuWatch;
  TMainMenu* FOwnMenu = nullptr;
  TMenu* FChildMenu = nullptr;
  std::int32_t FSavedClientWidth = 0;
  std::int32_t FSavedClientHeight = 0;
  TColor FSavedColor = clBtnFace;
  // How far the controls were moved down for the menu bar; 0 when not.
  std::int32_t FShift = 0;
  bool FAllFormsSkinned = false;
  // This MDI child told the main form that it was maximized.
  bool FChildMaximized = false;
  bool FMinHeightSet = false;
  bool FMinWidthSet = false;
};
