/*
 * Loads a bitmap resource through GDI and copies it into the target, whose 24-bit format and size
 * are set before the copy so that the blit converts the pixels.
 */
#include <windows.h>

#include "exceptions.h"
#include "graphics.h"
#include "platform.h"
#include "resourcepictures.h"

void LoadResourcePicture(TBitmap& Target, const wchar_t* Name) {
  const auto Loaded = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Name, IMAGE_BITMAP, 0, 0, 0));
  if (Loaded == nullptr) throw Exception("The program has no picture resource " + platform::WideToAnsi(Name));
  BITMAP Info{};
  GetObjectW(Loaded, sizeof(Info), &Info);
  Target.SetPixelFormat(pf24bit);
  Target.SetSize(Info.bmWidth, Info.bmHeight);
  const HDC Memory = CreateCompatibleDC(Target.Canvas().Handle());
  const HGDIOBJ Previous = SelectObject(Memory, Loaded);
  BitBlt(Target.Canvas().Handle(), 0, 0, Info.bmWidth, Info.bmHeight, Memory, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while a device context holds it, so the previous one goes back
  // first.
  SelectObject(Memory, Previous);
  DeleteDC(Memory);
  DeleteObject(Loaded);
}
