/*
 * Wraps the platform's hot key control. FKey and FModifiers serve until the window exists;
 * InitializeWindow hands them over, and from then on Key and Modifiers ask the control.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "comctrls.h"

THotKey::THotKey(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 25);
}

void THotKey::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"THotKey";
  Params.SubClassOf = HOTKEY_CLASSW;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void THotKey::InitializeWindow() {
  TWinControl::InitializeWindow();
  // The key goes in the low byte and the modifiers in the high one: Ctrl+A is key 0x41 with
  // HOTKEYF_CONTROL, 2, packed as 0x0241.
  SendMessageW(Handle(), HKM_SETHOTKEY, MAKEWORD(FKey, FModifiers), 0);
}

// The user changes the combination in the window, which then holds it.
WORD THotKey::Key() const {
  if (!HandleAllocated()) return FKey;
  return LOBYTE(LOWORD(SendMessageW(const_cast<THotKey*>(this)->Handle(), HKM_GETHOTKEY, 0, 0)));
}

BYTE THotKey::Modifiers() const {
  if (!HandleAllocated()) return FModifiers;
  return HIBYTE(LOWORD(SendMessageW(const_cast<THotKey*>(this)->Handle(), HKM_GETHOTKEY, 0, 0)));
}

void THotKey::SetHotKey(WORD Key, BYTE Modifiers) {
  FKey = Key;
  FModifiers = Modifiers;
  if (HandleAllocated()) SendMessageW(Handle(), HKM_SETHOTKEY, MAKEWORD(Key, Modifiers), 0);
}
