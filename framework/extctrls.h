// Containers and pictures: panels with bevels, a scrolling box, images, and
// the bar that resizes an aligned neighbour.
#pragma once

#include "controls.h"
#include "stdctrls.h"

enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised };

// A container with an outer and an inner bevel and a centred caption.
class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* AOwner);

  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  std::int32_t BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(std::int32_t Value);
  // Pixels of the panel's colour between the outer and the inner bevel.
  std::int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(std::int32_t Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Aligned children stay inside the bevels and the border.
  TRect ClientRect() const override;

 protected:
  void Paint() override;
  void SetTextValue(const std::wstring& Value) override;

 private:
  // The bevels and the border on each side.
  std::int32_t FrameSize() const;

  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  std::int32_t FBevelWidth = 1;
  std::int32_t FBorderWidth = 0;
  TAlignment FAlignment = taCenter;
};

// A picture painted on the parent: at its top-left corner, centred, or
// stretched (keeping its proportions with Proportional) over the control.
// Transparent leaves out the pixels of the picture's bottom-left colour.
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);

  // Changes to the picture show at the next painting: at once when whoever
  // changed it calls its Modified, else after Invalidate.
  TBitmap& Picture() { return FPicture; }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The rectangle the picture is drawn into, in the control's coordinates.
  TRect DestRect() const;

 protected:
  void Paint() override;

 private:
  TBitmap FPicture;
  bool FStretch = false;
  bool FProportional = false;
  bool FCenter = false;
  bool FTransparent = false;
};

// A framed container that scrolls its children when they reach beyond its
// client area, with scroll bars shown only then.
class TScrollBox : public TWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);

  // How far the content is scrolled, in pixels.
  std::int32_t HorzPosition() const { return FPosition.X; }
  std::int32_t VertPosition() const { return FPosition.Y; }
  void ScrollTo(std::int32_t X, std::int32_t Y);
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void AlignControls(TRect Rect) override;

 private:
  // Sets the scroll bars from the content's extent; a position beyond the
  // new range scrolls back.
  void UpdateScrollBars();
  void Scroll(int Bar, WORD Code);

  TPoint FPosition{0, 0};
  bool FUpdating = false;
};

// A thin bar aligned like the control it resizes: dragging it moves the
// edge of the neighbour on its aligned side (the one to its left for
// alLeft, above it for alTop, ...). Both that neighbour and the space on
// the bar's other side keep at least MinSize pixels. OnMoved follows a drag
// that changed the neighbour's size.
class TSplitter : public TGraphicControl {
 public:
  explicit TSplitter(TComponent* AOwner);

  std::int32_t MinSize() const { return FMinSize; }
  void SetMinSize(std::int32_t Value) { FMinSize = Value; }

  TNotifyEvent OnMoved;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  // The pointer follows the direction the bar moves in.
  void BoundsChanged() override;

 private:
  bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
  // The visible sibling aligned like the bar whose edge touches the bar's
  // aligned side; nullptr when none.
  TControl* FindNeighbour() const;
  // The neighbour's largest size: the parent's extent along the bar's axis
  // less every other control aligned to that axis's ends and MinSize.
  std::int32_t MaxNeighbourSize() const;
  std::int32_t NeighbourSize() const;
  void SetNeighbourSize(std::int32_t Value);

  std::int32_t FMinSize = 30;
  // During a drag: the neighbour, its size when the drag began, the
  // pointer's position then (in the parent's client coordinates, along the
  // axis) and the largest size allowed.
  TControl* FNeighbour = nullptr;
  std::int32_t FStartSize = 0;
  std::int32_t FStartPosition = 0;
  std::int32_t FMaxSize = 0;
};
