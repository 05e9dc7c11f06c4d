/*
 * Shows a text in a message box owned by the active window, which stays disabled meanwhile.
 */
#include <windows.h>

#include "application.h"
#include "dialogs.h"

void ShowMessage(const std::wstring& Text) {
  std::wstring Title = Application != nullptr ? Application->Title() : std::wstring();
  if (Title.empty()) Title = ProgramFileTitle();
  MessageBoxW(GetActiveWindow(), Text.c_str(), Title.c_str(), MB_OK);
}
