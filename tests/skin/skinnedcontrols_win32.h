// What the tests of the painters of framework controls share: a form with
// the painters registered, skinned once its controls are on it, and the
// pixels the painters left on a control.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "application.h"
#include "forms.h"
#include "skin/skinnedcontrolpixels_win32.h"
#include "skin/skinnedwindows_win32.h"
#include "zizizarregistry.h"
#include "zizizarstdctrl.h"
#include "zizizarwindow.h"

namespace skinnedcontrols {

using skinnedwindows::TSkinningEngine;

struct TControlScene {
  explicit TControlScene(const skinfiles::TGeneratedSkin& Skin) : Skinning(Skin), Form(nullptr) {
    RegisterFrameworkSkinControls();
    Form.SetClientWidth(400);
    Form.SetClientHeight(300);
  }
  ~TControlScene() {
    if (Window != nullptr) Skinning.Engine->UnskinWindow(Form.Handle());
  }
  TControlScene(const TControlScene&) = delete;
  TControlScene& operator=(const TControlScene&) = delete;

  template <typename TFramework>
  TFramework& Add(std::int32_t Left, std::int32_t Top, std::int32_t Width, std::int32_t Height) {
    auto* Control = new TFramework(&Form);
    Control->SetParent(&Form);
    Control->SetBounds(Left, Top, Width, Height);
    return *Control;
  }
  // Shows the form and skins it; its controls get their skin controls.
  void SkinForm() {
    Form.Show();
    Skinning.Engine->SkinWindow(Form.Handle(), false);
    Window = Skinning.Engine->FindSkinnedWindow(Form.Handle());
    Application->ProcessMessages();
  }
  TColor SkinInteger(const char* Name) const { return Skinning.Engine->GetSkinInteger(Name); }
  // The skin control of Control; nullptr when it has none.
  template <typename TSkin>
  TSkin* SkinOf(const TControl& Control) const {
    for (int I = 0; I < Window->ControlCount(); ++I) {
      auto* Skin = dynamic_cast<TSkin*>(Window->SkinControls(I));
      if (Skin != nullptr && Skin->Control() == &Control) return Skin;
    }
    return nullptr;
  }

  TSkinningEngine Skinning;
  TForm Form;
  TzizIzarWindow* Window = nullptr;
};

// The colour at X, Y of the control's client area (of its whole window
// when Whole), as its skin control left it.
inline TColor ControlPixel(TWinControl& Control, std::int32_t X, std::int32_t Y, bool Whole = false) {
  return Whole ? skinnedwindows::WholeWindowPixel(Control.Handle(), X, Y)
               : skinnedwindows::ClientPixel(Control.Handle(), X, Y);
}

// Whether Color is the colour of some pixel of the named bitmap of Skin.
inline bool IsColorOf(const skinfiles::TGeneratedSkin& Skin, const std::string& Name, TColor Color) {
  const skinfiles::TDrawing& Drawing = Skin.Bitmaps.at(Name);
  for (std::int32_t Y = 0; Y < Drawing.Height; ++Y) {
    for (std::int32_t X = 0; X < Drawing.Width; ++X) {
      if (skinnedwindows::SkinColor(Skin, Name, X, Y) == Color) return true;
    }
  }
  return false;
}

}  // namespace skinnedcontrols
