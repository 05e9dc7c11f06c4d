// Skin controls of scrollable framework controls: besides the border, the
// control's scroll bars are covered by overlay panels painted from the skin
// (arrows at both ends, the thumb where the platform's bar has it). A click
// on an overlay reaches the control as a press on its own scroll bar.
#pragma once

#include <memory>
#include <optional>

#include "graphics.h"
#include "stdctrls.h"
#include "zizizarbordercontrols.h"
#include "zizizaroverlaypanel.h"

class TzizIzarScrollWinControl;

using TzizIzarScrollBarKind = TScrollBarKind;

// What an overlay's picture shows: its place in its parent and the
// platform's thumb between the arrows, when the bar has one.
struct TzizIzarScrollBarLook {
  TRect Place;
  std::int32_t ThumbStart;
  std::int32_t ThumbEnd;
  bool HasThumb;
  friend bool operator==(const TzizIzarScrollBarLook&, const TzizIzarScrollBarLook&) = default;
};

// One overlay, owned by the engine, parented beside the scrolled control.
class TzizIzarInternalScrollBar : public TzizIzarOverlayPanel {
 public:
  TzizIzarInternalScrollBar(TComponent* AOwner, TzizIzarScrollWinControl& Skin, TzizIzarScrollBarKind Kind);
  ~TzizIzarInternalScrollBar() override;

  TzizIzarScrollBarKind Kind() const { return FKind; }
  TBitmap& Picture() { return FPicture; }

  // Shows the overlay at Place, in its parent's client coordinates, above
  // the window Control. Restacking a window makes the platform repaint what
  // it uncovers, so unless Raise asks for it, the overlay is raised only
  // when it is not known to be above Control's window: it was hidden, either
  // window is a new one, or the stacking was forgotten.
  void Cover(HWND Control, const TRect& Place, bool Raise);
  // The next Cover raises the overlay again.
  void ForgetStacking() { FRaisedOver = nullptr; }
  // Whether the picture shows Look; while it does, it needs no drawing and
  // the overlay no repainting.
  bool Shows(const TzizIzarScrollBarLook& Look) const { return FShown == Look; }
  // The picture now shows Look; the overlay is repainted with it.
  void PictureDrawn(const TzizIzarScrollBarLook& Look);
  // The picture is drawn anew at the next paint of the control, as after a
  // change of skin.
  void ForgetPicture() { FShown.reset(); }

 protected:
  // The picture, or a plain panel (the overlay hidden) when it is empty.
  void Paint() override;
  // A non-client press on the control's own bar.
  void PassPress(UINT Msg) override;

 private:
  TBitmap FPicture;
  TzizIzarScrollWinControl* FSkin;
  TzizIzarScrollBarKind FKind;
  std::optional<TzizIzarScrollBarLook> FShown;
  // The windows of the control and of the overlay when it was last raised.
  HWND FRaisedOver = nullptr;
  HWND FRaisedAs = nullptr;
};

class TzizIzarScrollWinControl : public TzizIzarBorderWinControl {
 public:
  using TzizIzarBorderWinControl::TzizIzarBorderWinControl;
  ~TzizIzarScrollWinControl() override;

  // Makes the overlays, except for a single-line edit box.
  void Init() override;
  // The overlays show exactly while the engine skins.
  void SkinStateChanged() override;
  void Detached() override;
  // nullptr when there is none.
  TzizIzarInternalScrollBar* VerticalBar() const { return FVerticalBar; }
  TzizIzarInternalScrollBar* HorizontalBar() const { return FHorizontalBar; }

 protected:
  void PostHandler(TMessage& Message) override;
  void Paint() override;

 private:
  friend class TzizIzarInternalScrollBar;
  void FreeBars();
  // Both overlays shown or hidden, to be raised again when they show.
  void ShowBars(bool Visible);
  void DrawScrollBars();
  void DrawScrollBar(TzizIzarInternalScrollBar& Bar);

  TzizIzarInternalScrollBar* FVerticalBar = nullptr;
  TzizIzarInternalScrollBar* FHorizontalBar = nullptr;
};
