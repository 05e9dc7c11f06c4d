// A form of the framework skinned by an engine: its window-procedure
// property is replaced while the object lives. It takes the skin keeping its
// client size, colours itself in the skin's background, has the form's
// controls' skin controls made, is maximized onto the work area, and goes
// when the form's window is destroyed. The form's menu bar stays the
// platform's.
#pragma once

#include "forms.h"
#include "zizizarwindow.h"

class TzizIzarWindowVCL : public TzizIzarWindow {
 public:
  TzizIzarWindowVCL(TCustomForm& Form, bool IsDialog, TzizIzarEngine& Engine);
  ~TzizIzarWindowVCL() override;

  HWND WindowHandle() const override { return FWindow; }
  TCustomForm& Form() const { return FForm; }

 protected:
  void ApplySkin() override;
  void CallPrevious(TMessage& Message) override;
  void Measure() override;
  void AttachChildren() override;
  void DetachChildren() override;
  bool CanHaveRegion() const override;
  bool HasHelpButton() const override;
  bool HasSystemIcon() const override;
  bool HasCloseButton() const override;
  bool HasMaximizeButton() const override;
  bool HasMinimizeButton() const override;
  bool IsFrameworkForm() const override { return true; }
  void AfterMessage(TMessage& Message) override;
  void Attach(HWND Window) override;
  void Detach() override;

 private:
  void AttachControl(TControl& Control);
  bool HasBorderIcon(TBorderIcon Icon) const;

  TCustomForm& FForm;
  HWND FWindow = nullptr;
  TWndMethod FPrevious;
  std::int32_t FSavedClientWidth = 0;
  std::int32_t FSavedClientHeight = 0;
  TColor FSavedColor = clBtnFace;
};
