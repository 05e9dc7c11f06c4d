// One tab of a skinned tab strip, drawn from "TabControlTabImage": shared by
// the painters of the framework's page control and of plain tab windows.
#pragma once

#include <cstdint>
#include <string>

#include "comctrls.h"
#include "types.h"

class TCanvas;
class TFont;
class TImageList;
class TzizIzarEngine;

// What the tabs of one strip share.
struct TTabStripLook {
  // The side of the pages the tabs are on; tabs at a side are drawn upright
  // and turned, their text with them.
  TTabPosition Side = tpTop;
  TFont* Font = nullptr;
  // nullptr: no pictures.
  TImageList* Images = nullptr;
};

// Draws the tab whose item rectangle is Item on Picture: frame 1 (selected)
// or 2 of the skin's tab image stretched over it, keyed when the image's
// top-left pixel is magenta, then its picture ImageIndex of Look.Images
// (none unless it lies within the list) and Text beside it.
void DrawTab(const TzizIzarEngine& Engine, TCanvas& Picture, const TRect& Item, bool Selected, const std::wstring& Text,
             int ImageIndex, const TTabStripLook& Look);
