// What the tests of skinned windows share: an engine skinning with one of the
// generated skins, plain windows of a test class, and the pixels a window
// prints of itself.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "forms.h"
#include "graphics.h"
#include "platform.h"
#include "skin/generatedskins_win32.h"
#include "stream.h"
#include "zizizarengine.h"

namespace skinnedwindows {

// A generated skin written to a file of its own for as long as it lives.
class TSkinFile {
 public:
  TSkinFile(const skinfiles::TGeneratedSkin& Skin, const std::wstring& Name)
      : FPath(platform::TempDirectory() + Name + L"-" + std::to_wstring(GetCurrentProcessId()) + L".ziz") {
    const skinfiles::TBytes Bytes = Skin.Container();
    TFileStream Stream(FPath, fmCreate);
    Stream.WriteBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  }
  ~TSkinFile() { platform::RemoveFile(FPath); }
  TSkinFile(const TSkinFile&) = delete;
  TSkinFile& operator=(const TSkinFile&) = delete;

  const std::wstring& Path() const { return FPath; }

 private:
  std::wstring FPath;
};

// An engine on a form of its own, with Skin loaded and active.
struct TSkinningEngine {
  explicit TSkinningEngine(const skinfiles::TGeneratedSkin& Skin, bool Active = true)
      : File(Skin, L"skinned-window"),
        Owner(std::make_unique<TForm>(nullptr)),
        Engine(new TzizIzarEngine(Owner.get())) {
    Engine->SetSkinFile(File.Path());
    Engine->SetActive(Active);
  }
  TSkinFile File;
  std::unique_ptr<TForm> Owner;
  TzizIzarEngine* Engine;
};

// What a plain test window saw of its own end.
struct TDestroyWitness {
  bool Destroyed = false;
  // Whether its own procedure was the window's procedure again, and its
  // style the one it had before the skin, when its WM_DESTROY ran.
  bool OwnProcedure = false;
  LONG_PTR Style = 0;
};

inline TDestroyWitness& Witness() {
  static TDestroyWitness Seen;
  return Seen;
}

// Closes on the dialog's cancel command, as a dialog does.
inline LRESULT CALLBACK TestWindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_DESTROY) {
    Witness().Destroyed = true;
    Witness().OwnProcedure = GetWindowLongPtrW(Window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&TestWindowProc);
    Witness().Style = GetWindowLongPtrW(Window, GWL_STYLE);
  }
  if (Msg == WM_COMMAND && LOWORD(WParam) == IDCANCEL) {
    DestroyWindow(Window);
    return 0;
  }
  return DefWindowProcW(Window, Msg, WParam, LParam);
}

// A window class of the tests, on the dialog face colour.
inline ATOM RegisterTestClass(const wchar_t* Name, WNDPROC Procedure) {
  WNDCLASSEXW Info{};
  Info.cbSize = sizeof Info;
  Info.lpfnWndProc = Procedure;
  Info.hInstance = GetModuleHandleW(nullptr);
  Info.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  Info.lpszClassName = Name;
  return RegisterClassExW(&Info);
}

// A top-level window of the test class with a client area of the given size.
inline HWND MakePlainWindow(std::int32_t ClientWidth, std::int32_t ClientHeight, bool Visible = true,
                            DWORD Style = WS_OVERLAPPEDWINDOW) {
  static const ATOM Class = RegisterTestClass(L"SkinTestWindow", &TestWindowProc);
  RECT Frame{0, 0, ClientWidth, ClientHeight};
  AdjustWindowRect(&Frame, Style, FALSE);
  Witness() = {};
  const HWND Window = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(Class)), L"Skinned window",
                                      Style, 40, 30, Frame.right - Frame.left, Frame.bottom - Frame.top, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
  if (Visible) ShowWindow(Window, SW_SHOWNORMAL);
  return Window;
}

inline TRect WindowBounds(HWND Window) {
  RECT R;
  GetWindowRect(Window, &R);
  return {R.left, R.top, R.right, R.bottom};
}

// The client area in window coordinates.
inline TRect ClientInWindow(HWND Window) {
  RECT Outer, Client;
  GetWindowRect(Window, &Outer);
  GetClientRect(Window, &Client);
  MapWindowPoints(Window, nullptr, reinterpret_cast<POINT*>(&Client), 2);
  return {Client.left - Outer.left, Client.top - Outer.top, Client.right - Outer.left, Client.bottom - Outer.top};
}

// The whole window as it prints itself, frame included.
inline std::unique_ptr<TBitmap> WindowPixels(HWND Window) {
  const TRect Bounds = WindowBounds(Window);
  auto Picture = std::make_unique<TBitmap>();
  Picture->SetPixelFormat(pf24bit);
  Picture->SetSize(Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
  PrintWindow(Window, Picture->Canvas().Handle(), 0);
  return Picture;
}

// The colour of a pixel of a generated skin bitmap, frame counted from 1.
inline TColor SkinColor(const skinfiles::TGeneratedSkin& Skin, const std::string& Name, std::int32_t X,
                        std::int32_t Y) {
  const TIEColorBGR C = Skin.Bitmaps.at(Name).Pixel(X, Y);
  return static_cast<TColor>(RGB(C.r, C.g, C.b));
}

// A skin without the named entries.
inline skinfiles::TGeneratedSkin Without(skinfiles::TGeneratedSkin Skin, std::initializer_list<std::string> Names) {
  std::erase_if(Skin.Entries, [&](const skinfiles::TSkinEntry& Entry) {
    return std::find(Names.begin(), Names.end(), Entry.Name) != Names.end();
  });
  for (const std::string& Name : Names) Skin.Bitmaps.erase(Name);
  return Skin;
}

}  // namespace skinnedwindows
