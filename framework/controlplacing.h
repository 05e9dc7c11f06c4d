// Building forms by code: controls made with the form as owner and placed in
// a parent at their design rectangles.
#pragma once

#include <cstdint>

#include "forms.h"

// A control owned by Form, placed in Parent at a design rectangle.
template <typename TControlClass>
TControlClass* Place(TForm& Form, TWinControl* Parent, std::int32_t Left, std::int32_t Top, std::int32_t Width,
                     std::int32_t Height) {
  auto* Control = new TControlClass(&Form);
  Control->SetParent(Parent);
  Control->SetBounds(Left, Top, Width, Height);
  return Control;
}

template <typename TControlClass>
TControlClass* PlaceCaptioned(TForm& Form, TWinControl* Parent, const wchar_t* Caption, std::int32_t Left,
                              std::int32_t Top, std::int32_t Width, std::int32_t Height) {
  auto* Control = Place<TControlClass>(Form, Parent, Left, Top, Width, Height);
  Control->SetCaption(Caption);
  return Control;
}
