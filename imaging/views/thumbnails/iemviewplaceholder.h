// The thumbnail view's placeholder for a file that cannot be read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "iebitmap.h"
#include "object.h"

using TIEWrongImageEvent =
    std::function<void(TObject* Sender, TIEBitmap& OutBitmap, std::int32_t Index, bool& Handled)>;

// The view's settings that the placeholder is drawn with, copied on the GUI
// thread, so that a loader thread reads nothing of the view.
struct TIEMViewPlaceholder {
  TObject* Sender = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool IconForUnreadable = true;
  TIEWrongImageEvent OnWrongImage;
};

// The placeholder of the unreadable file FileName into Bitmap, on any thread:
// what OnWrongImage draws (given Index), else the shell's icon of the file
// (IconForUnreadable), else a blue "?" with a grey shadow on white.
void DrawWrongImage(TIEBitmap& Bitmap, std::int32_t Index, const std::wstring& FileName,
                    const TIEMViewPlaceholder& Placeholder);
