// Tests of MDI forms: the application's main form as a shown MDI frame, and
// children shown in it.
#pragma once

#include "application.h"
#include "forms.h"

namespace mditesting {

// The frame's client area is ClientWidth x ClientHeight.
inline TForm* MakeFrame(std::int32_t ClientWidth, std::int32_t ClientHeight) {
  auto* Frame = Application->CreateForm<TForm>();
  Frame->SetFormStyle(fsMDIForm);
  Frame->SetBounds(10, 10, 400, 200);
  Frame->SetClientWidth(ClientWidth);
  Frame->SetClientHeight(ClientHeight);
  Frame->Show();
  return Frame;
}

// A 200 x 150 child at (10, 10), owned by the application, shown and so
// the active one.
inline TForm* AddChild(const std::wstring& Caption, TBorderIcons Icons = BorderIconBit(biSystemMenu) |
                                                                         BorderIconBit(biMinimize) |
                                                                         BorderIconBit(biMaximize)) {
  auto* Child = new TForm(Application);
  Child->SetFormStyle(fsMDIChild);
  Child->SetCaption(Caption);
  Child->SetBorderIcons(Icons);
  Child->SetBounds(10, 10, 200, 150);
  Child->Show();
  return Child;
}

}  // namespace mditesting
