// Skin controls of scrollable framework controls: besides the border, the
// control's scroll bars are covered by overlay panels painted from the skin
// (arrows at both ends, the thumb where the platform's bar has it). A click
// on an overlay reaches the control as a press on its own scroll bar.
#pragma once

#include <memory>

#include "graphics.h"
#include "stdctrls.h"
#include "zizizarbordercontrols.h"
#include "zizizaroverlaypanel.h"

class TzizIzarScrollWinControl;

using TzizIzarScrollBarKind = TScrollBarKind;

// One overlay, owned by the engine, parented beside the scrolled control.
class TzizIzarInternalScrollBar : public TzizIzarOverlayPanel {
 public:
  TzizIzarInternalScrollBar(TComponent* AOwner, TzizIzarScrollWinControl& Skin, TzizIzarScrollBarKind Kind);
  ~TzizIzarInternalScrollBar() override;

  TzizIzarScrollBarKind Kind() const { return FKind; }
  TBitmap& Picture() { return FPicture; }

 protected:
  // The picture, or a plain panel (the overlay hidden) when it is empty.
  void Paint() override;
  // A non-client press on the control's own bar.
  void PassPress(UINT Msg) override;

 private:
  TBitmap FPicture;
  TzizIzarScrollWinControl* FSkin;
  TzizIzarScrollBarKind FKind;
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
  void DrawScrollBars();
  void DrawScrollBar(TzizIzarInternalScrollBar& Bar);

  TzizIzarInternalScrollBar* FVerticalBar = nullptr;
  TzizIzarInternalScrollBar* FHorizontalBar = nullptr;
};
