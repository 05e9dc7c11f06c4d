// The platform's message box and open dialog over a form skinned with the
// tests' light skin: the engine's hook skins each dialog as it shows, and the
// painters of plain windows paint its buttons, check box and combo boxes.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commdlg.h>

#include <string>

#include "platform.h"
#include "scenes.h"
#include "timer.h"

namespace {

// How long a dialog of these scenes stays open.
constexpr std::uint32_t SkinnedDialogShownMilliseconds = 5000;

BOOL CALLBACK CancelShownDialog(HWND Window, LPARAM) {
  wchar_t Class[16] = {};
  GetClassNameW(Window, Class, 16);
  if (std::wstring(Class) == L"#32770" && IsWindowVisible(Window)) PostMessageW(Window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

// The skinned form, which opens its dialog once it shows and closes when the
// dialog is closed.
TCustomForm* BuildSkinnedDialogScene(TComponent* Owner, void (*Open)(HWND Form)) {
  TCustomForm* Form = BuildLightSkinScene(Owner);
  auto* Closing = new TTimer(Form);
  Closing->SetEnabled(false);
  Closing->SetInterval(SkinnedDialogShownMilliseconds);
  Closing->SetOnTimer([Closing](TObject*) {
    Closing->SetEnabled(false);
    EnumThreadWindows(GetCurrentThreadId(), &CancelShownDialog, 0);
  });
  auto* Opening = new TTimer(Form);
  Opening->SetInterval(100);
  Opening->SetOnTimer([Form, Opening, Closing, Open](TObject*) {
    Opening->SetEnabled(false);
    Closing->SetEnabled(true);
    Open(Form->Handle());
    Form->Close();
  });
  return Form;
}

void OpenMessageBox(HWND Form) {
  MessageBoxW(Form, L"Stamp the capture date onto the 12 photos of the list?", L"Skinned message box",
              MB_YESNOCANCEL | MB_ICONQUESTION);
}

void OpenFileDialog(HWND Form) {
  wchar_t File[MAX_PATH] = {};
  const std::wstring Folder = platform::TempDirectory();
  OPENFILENAMEW Open{};
  Open.lStructSize = sizeof Open;
  Open.hwndOwner = Form;
  Open.lpstrFilter = L"Pictures (*.jpg;*.png)\0*.jpg;*.png\0All files\0*.*\0";
  Open.lpstrFile = File;
  Open.nMaxFile = MAX_PATH;
  Open.lpstrInitialDir = Folder.c_str();
  Open.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  GetOpenFileNameW(&Open);
}

}  // namespace

TCustomForm* BuildSkinnedMessageBoxScene(TComponent* Owner) { return BuildSkinnedDialogScene(Owner, &OpenMessageBox); }

TCustomForm* BuildSkinnedOpenDialogScene(TComponent* Owner) { return BuildSkinnedDialogScene(Owner, &OpenFileDialog); }
