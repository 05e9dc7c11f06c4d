// A label whose text is stretched to fill its whole rectangle.
#pragma once

#include <cstdint>
#include <string>

#include "stdctrls.h"

// The text's turn about its top-left corner, counter-clockwise.
enum Tangle : std::uint8_t { ta0, ta90, ta180, ta270 };

// Shows Text (not the caption, which stays empty) as tall as the label and
// as wide as the label, whatever its length, in the face, weight and style
// of the label's font. A turned text keeps the size and origin of the
// horizontal one and turns about the top-left corner.
class TAutoSizeLabel : public TLabel {
 public:
  explicit TAutoSizeLabel(TComponent* AOwner);

  Tangle Angle() const { return FAngle; }
  void SetAngle(Tangle Value);
  const std::wstring& Text() const { return FText; }
  void SetText(const std::wstring& Value);

 protected:
  void Paint() override;

 private:
  Tangle FAngle = ta0;
  std::wstring FText;
};
