// The stamp frame on the preview: a transparent window that shows what lies
// beneath it combined with its colour, and that the user drags with the mouse.
#pragma once

#include <cstdint>

#include "controls.h"
#include "graphics.h"

// How the frame combines what lies beneath it (the source) with its colour
// (the destination); each value selects the raster operation of its name.
enum TAframekStyle : std::uint8_t {
  gsBlackness,
  gsDstInvert,
  gsMergeCopy,
  gsMergePaint,
  gsNotSrcCopy,
  gsNotSrcErase,
  gsPatCopy,
  gsPatInvert,
  gsPatPaint,
  gsSrcAnd,
  gsSrcCopy,
  gsSrcErase,
  gsSrcInvert,
  gsSrcPaint,
  gsWhiteness
};

// The window is transparent, so what lies beneath is painted first; Paint
// takes it from the window, combines it with Color through Style and draws
// it back, with a thin raised edge while Ctl3D is on. A press of the mouse
// lets the window system drag the frame unless it is aligned to its parent;
// OnMove follows the drag.
class TAframek : public TCustomControl {
 public:
  explicit TAframek(TComponent* AOwner);

  TAframekStyle Style() const { return FStyle; }
  void SetStyle(TAframekStyle Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);

  void Dispatch(TMessage& Message) override;
  // A press on a control inside the frame, passed on to the frame: it drags
  // the frame as a press on the frame itself does.
  void ChildMouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
    MouseDown(Button, Shift, X, Y);
  }

  TNotifyEvent OnMove;
  TNotifyEvent OnPaint;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void ColorChanged() override;

 private:
  // Has the parent paint the area beneath the frame's pending painting.
  void RefreshBeneath();

  // Set when a drag starts; the next move of the window ends it.
  bool FMoving = false;
  // Set while the parent paints beneath the frame.
  bool FRefreshingBeneath = false;
  TAframekStyle FStyle = gsSrcAnd;
  bool FCtl3D = true;
  // Where the picture is composed before it goes to the window in one piece.
  TBitmap FBitmap;
};
