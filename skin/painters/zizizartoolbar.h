// The skin control of a framework tool bar: while skinning the bar is flat
// and transparent, and its hot, pressed and checked buttons are drawn as
// rectangles in the skin's tool bar colours with their picture and caption.
#pragma once

#include <string>

#include "comctrls.h"
#include "zizizarcontrolvcl.h"
#include "zizizarregistry.h"

class TzizIzarToolBar : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;

  void Init() override;
  void SkinStateChanged() override;
  void Detached() override;
  bool FollowsParentColor() const override { return true; }

  // Hot buttons on "ToolBarButtonBackgroundColor", pressed ones on
  // "ToolBarButtonDownBackgroundColor"; the others the bar draws itself.
  void DrawToolButton(TToolBar& Bar, TToolButton& Button, TCustomDrawState State, bool& DefaultDraw);

 private:
  TToolBar& Bar() const;
  // A button's face in Background with its picture and caption; Down moves
  // a caption without picture one pixel lower.
  void DrawButtonFace(TToolBar& Bar, const TRect& Rect, const TToolButton& Button, TImageList* Images, bool Down);

  bool FSavedFlat = false;
  // Whether the bar wears the skin's settings, so that a skin switched on
  // again keeps the bar's own setting saved.
  bool FSkinSettings = false;
};
