// Tests of MDI forms: the application's main form as a shown MDI frame, and
// children shown in it.
#pragma once

#include <vector>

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

// The rectangle of W x H at (X, Y).
inline TRect Box(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H) { return {X, Y, X + W, Y + H}; }

// The children's bounds, from the bottom one up.
inline std::vector<TRect> BottomUp(const TCustomForm& Frame) {
  std::vector<TRect> Places;
  for (int I = Frame.MDIChildCount() - 1; I >= 0; --I) Places.push_back(Frame.MDIChildren(I)->BoundsRect());
  return Places;
}

}  // namespace mditesting
