// The skin object of one child control of a skinned window. It sees every
// message of the control before and after the control's own procedure, keeps
// a hot and a pressed state and repaints the control from the skin. The
// painters derive from it; the skinned window keeps its skin controls, tells
// them when skinning is switched or the skin changes, and marks them
// detached before it frees them. While the engine does not skin, a control
// behaves as if it had no skin control.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "controls.h"
#include "object.h"
#include "types.h"

class TBitmap;
class TFont;
class TzizIzarEngine;
class TzizIzarWindow;

class TzizIzarControl : public TObject {
 public:
  explicit TzizIzarControl(TzizIzarWindow& Window);
  ~TzizIzarControl() override;

  TzizIzarWindow& Window() const { return FWindow; }
  TzizIzarEngine& Engine() const;
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }
  bool IsDetached() const { return FDetached; }

  // Called once when the registries made the skin control.
  virtual void Init() {}
  // The engine switched skinning or loaded another skin.
  virtual void SkinStateChanged() {}
  // The skinned window lets go of the control; nothing may reach it after.
  virtual void Detached() { FDetached = true; }
  // The control's area in its own client coordinates.
  virtual TRect GetBounds() const = 0;
  // The control's window; nullptr when it has none.
  virtual HWND GetHandle() const = 0;
  virtual bool GetEnabled() const = 0;
  // Whether the skinned window makes the control take its parent's colour.
  virtual bool FollowsParentColor() const { return false; }

 protected:
  // Whether the control's own procedure gets the message.
  virtual bool PreHandler(TMessage& /*Message*/) { return true; }
  // Follows the control's own procedure: repaints on what changes the
  // control's look, keeps Hot and Pressed, answers SKM_QUERYSKINNED.
  virtual void PostHandler(TMessage& Message);
  // Paints the control in the skin.
  virtual void Paint() {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void MouseDown() {}
  virtual void MouseUp() {}
  virtual void KeyDown(WPARAM /*Key*/) {}
  virtual void KeyUp(WPARAM /*Key*/) {}

  // Whether the skin takes part in the control's messages now.
  virtual bool Skins() const;
  // The control's own procedure, which the skin control replaced.
  virtual void CallPrevious(TMessage& Message) = 0;
  // Where the replaced procedure sends every message of the control: only
  // to the control's own procedure while the skin takes no part, else
  // around it. What the skin's handling raises is reported and ends here;
  // the object may be freed by the control's own handling.
  void HandleMessage(TMessage& Message);
  // The keys that press a control: space and return.
  static bool IsPressKey(WPARAM Key) { return Key == VK_SPACE || Key == VK_RETURN; }
  // Paints while the engine skins.
  void Repaint();
  // For painters that draw the whole control: leaves erasing out and, for a
  // paint, validates the window and calls Paint. Whether the message goes on
  // to the control.
  bool PassesOwnPainting(TMessage& Message);
  void SetHot(bool Value) { FHot = Value; }
  void SetPressed(bool Value) { FPressed = Value; }
  // On the control's client area: the part GetBounds of Bitmap at the same
  // place, then Text on one line centred in Rect, over it, in Font when one
  // is given, grey while the control is disabled, one pixel lower and to the
  // right while it is pressed.
  void DrawBitmapAndText(TBitmap& Bitmap, const std::wstring& Text, const TRect& Rect, TFont* Font);
  // The whole of Bitmap at Point on the control's client area.
  void DrawBitmapAt(TBitmap& Bitmap, TPoint Point);

 private:
  TzizIzarWindow& FWindow;
  bool FHot = false;
  bool FPressed = false;
  bool FDetached = false;
  // Shared with the messages being handled, which learn from it that the
  // object was freed meanwhile.
  std::shared_ptr<bool> FAlive;
};
