// Containers and pictures: panels with bevels, a scrolling box, images.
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

  // Changes to the picture show at the next painting (Invalidate).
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
