// A list of same-sized small pictures with transparent parts, drawn by
// index (the pictures of tool bars and menus).
#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdint>

#include "component.h"
#include "graphics.h"

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner);
  ~TImageList() override;

  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  // Empties the list.
  void SetSize(std::int32_t AWidth, std::int32_t AHeight);
  int Count() const;
  HIMAGELIST Handle();

  // Adds Image cut into pictures of the list's width; answers the index of
  // the first. Pixels of MaskColor are transparent.
  int AddMasked(TBitmap& Image, TColor MaskColor);
  void Clear();
  // A disabled picture is drawn faded.
  void Draw(TCanvas& Canvas, std::int32_t X, std::int32_t Y, int Index, bool Enabled = true);

 private:
  std::int32_t FWidth = 16;
  std::int32_t FHeight = 16;
  HIMAGELIST FHandle = nullptr;
};
