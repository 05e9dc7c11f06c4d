// One top-level window skinned by an engine: it computes the window's client
// area itself, paints the title bar, its buttons, the caption and the borders
// from the skin, gives the window round corners, acts on clicks in its title
// bar and answers the engine's private messages. It also keeps the skin
// controls of the window's children. While the engine is not skinning, every
// message goes straight to the window's own procedure and the window looks as
// without the engine. Derived classes hook framework forms and plain windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "object.h"
#include "zizizarcontrol.h"

class TzizIzarEngine;

// The engine's private window messages.
constexpr UINT SKM_QUERYSKINNED = 0x2AAA;  // a skinned window answers 1
constexpr UINT SKM_QUERYACTIVE = 0x2AAB;   // 1 when drawn active, else 2
constexpr UINT SKM_REPAINT = 0x2AAC;       // skin controls repaint
constexpr UINT SKM_SETCHILDMENU = 0x83E8;  // the active MDI child's menu
constexpr UINT SKM_MENUBARHEIGHT = 0x83E9;

// The part of the title bar under the mouse.
enum TzizIzarTitlePart : std::int8_t {
  tpNone = -1,
  tpIcon = 0,
  tpClose = 1,
  tpMaximize = 2,
  tpMinimize = 3,
  tpHelp = 4
};

class TzizIzarWindow : public TObject {
 public:
  TzizIzarEngine& Engine() const { return FEngine; }
  virtual HWND WindowHandle() const = 0;
  // Whether a skinned title bar is painted and its room kept.
  bool HasTitleBar() const { return FHasTitleBar; }
  void SetHasTitleBar(bool Value);
  // Whether skinned borders are painted and their room kept.
  bool HasBorder() const { return FHasBorder; }
  void SetHasBorder(bool Value);
  // Whether the skin is applied: the engine is skinning. A plain window that
  // is not yet visible takes the skin at its first paint.
  bool Skinned() const { return FSkinned; }
  void SetSkinned(bool Value);
  // The window's non-client height as it was before the skin.
  std::int32_t CaptionHeight() const { return FCaptionHeight; }

  // As the last frame painting found them.
  TzizIzarTitlePart HotPart() const { return FHotPart; }
  bool FramePressed() const { return FFramePressed; }
  bool FrameActive() const { return FFrameActive; }
  bool CloseButtonShown() const { return FCloseShown; }
  bool MaximizeButtonShown() const { return FMaximizeShown; }
  bool MinimizeButtonShown() const { return FMinimizeShown; }

  void CloseWindow() const;
  void MinimizeWindow() const;
  void ShowContextHelp() const;
  // Restores a maximized or minimized window, else maximizes it when it
  // showed a maximize button.
  void ToggleMaximize() const;
  // Opens the engine's system menu for this window at the window's client
  // origin, or at a point of the screen.
  void PopupSystemMenu();
  void PopupSystemMenu(TPoint ScreenPoint);
  std::wstring GetCaption() const;
  // The engine's title bar height while HasTitleBar, else 0.
  std::int32_t TitleBarHeight() const;
  // Paints the title bar and borders on the window, or on DC with the
  // window's top-left corner at the context's origin.
  void PaintFrame();
  void PaintFrame(HDC DC);
  // Gives the window its round corners.
  void UpdateRegion() const;

  // The skin controls of the window's children.
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TzizIzarControl* SkinControls(int Index) const { return FControls.at(Index).get(); }

  // Unapplies the skin, unhooks the window and frees the object: at once, or,
  // while the object handles a message of its window, once it has handled
  // it, so that nothing of the object is used after it is freed.
  static void Release(std::unique_ptr<TzizIzarWindow> Window);

 protected:
  TzizIzarWindow(bool IsDialog, TzizIzarEngine& Engine);
  // Hooks the window's procedure, makes the children's skin controls and
  // applies the skin; derived classes call it once they are whole.
  void Start(HWND Window);
  // Unapplies the skin, frees the skin controls and unhooks the window; the
  // derived destructors call it, and plain windows when they are destroyed.
  void Finish();
  bool Finishing() const { return FFinishing; }
  // The platform is destroying the window: it gets no new frame, size or
  // region on its way out.
  bool WindowGoing() const { return FWindowGoing; }

  // Where the hooks of derived classes send every message of the window:
  // WndProc, then the object is freed when it was released meanwhile. No
  // exception leaves.
  static void Deliver(TzizIzarWindow& Window, TMessage& Message);

  virtual void ApplySkin() = 0;
  virtual void CallPrevious(TMessage& Message) = 0;
  // Records the client size, CaptionHeight and the style before the skin.
  virtual void Measure() {}
  virtual void AttachChildren() = 0;
  virtual void DetachChildren() = 0;
  virtual bool CanHaveRegion() const { return true; }
  // The height of a menu bar the skin shows at the top of the client area.
  virtual std::int32_t MenuBarHeight() const { return 0; }
  virtual HICON IconHandle() const { return nullptr; }
  virtual bool HasHelpButton() const { return false; }
  virtual bool HasSystemIcon() const { return false; }
  virtual bool HasCloseButton() const { return true; }
  virtual bool HasMaximizeButton() const { return false; }
  virtual bool HasMinimizeButton() const { return false; }
  virtual bool IsFrameworkForm() const { return false; }
  virtual bool IsMDIFrame() const { return false; }
  virtual bool IsMDIChild() const { return false; }
  // Its frame shows in place of its title bar: none of its own.
  bool IsMaximizedMDIChild() const;
  // False consumes the message.
  virtual bool BeforeMessage(TMessage& /*Message*/) { return true; }
  virtual void AfterMessage(TMessage& /*Message*/) {}
  virtual void Attach(HWND Window) = 0;
  virtual void Detach() = 0;

  void SetCaptionHeight(std::int32_t Value) { FCaptionHeight = Value; }
  bool IsDialog() const { return FIsDialog; }
  // Whether the skin's changes to the window are in place, so that removing
  // the skin undoes only what applying it did.
  bool SkinApplied() const { return FSkinApplied; }
  void SetSkinApplied(bool Value) { FSkinApplied = Value; }
  void SetFrameActive(bool Value) { FFrameActive = Value; }
  // Makes the platform compute the frame again, leaving the window where it is;
  // not for a window being destroyed.
  void RecomputeFrame() const;
  void TellControlsSkinChanged();
  std::vector<std::unique_ptr<TzizIzarControl>>& Controls() { return FControls; }

 private:
  void Initialize();
  void WndProc(TMessage& Message);
  // The frame's own handling of the messages of a skinning engine.
  void SkinnedMessage(TMessage& Message);
  void FrameAfter(TMessage& Message);
  void NonClientCalcSize(TMessage& Message) const;
  void Print(TMessage& Message);
  // Where the title picture lies on the window.
  TPoint TitleOrigin() const;

  TzizIzarEngine& FEngine;
  bool FIsDialog;
  bool FHasTitleBar = true;
  bool FHasBorder = true;
  bool FSkinned;
  bool FInitialized = false;
  bool FSkinApplied = false;
  bool FFinishing = false;
  bool FWindowGoing = false;
  // Messages of the window being handled, and whether the object was
  // released meanwhile and frees itself when they are done.
  int FDepth = 0;
  bool FOrphaned = false;
  std::int32_t FCaptionHeight = 0;
  TzizIzarTitlePart FHotPart = tpNone;
  bool FFramePressed = false;
  bool FFrameActive = true;
  bool FCloseShown = false;
  bool FMaximizeShown = false;
  bool FMinimizeShown = false;
  std::vector<std::unique_ptr<TzizIzarControl>> FControls;
};
