/*
 * Loads WinINet at run time and keeps its entry points in one table, which WinInet hands out for
 * reading. BindWinInet fills the table and UnbindWinInet empties it; Module decides whether there
 * is anything to do.
 */
#include "iewininet_win32.h"

#include "iedllbinding.h"
#include "iewininet.h"

namespace {

TIEWinInet Binding;

template <typename Fn>
void Bind(const char* Name, Fn& Target) {
  BindEntryPoint(Binding.Module, Name, Target);
}

}  // namespace

void BindWinInet() {
  // A second load would raise the library's reference count, which the single FreeLibrary would
  // not balance.
  if (Binding.Module != nullptr) return;
  Binding.Module = LoadLibraryW(L"wininet.dll");
  if (Binding.Module == nullptr) return;
  Bind("InternetOpenA", Binding.InternetOpenA);
  Bind("InternetCloseHandle", Binding.InternetCloseHandle);
  Bind("InternetConnectA", Binding.InternetConnectA);
  Bind("HttpOpenRequestA", Binding.HttpOpenRequestA);
  Bind("HttpSendRequestA", Binding.HttpSendRequestA);
  Bind("HttpQueryInfoA", Binding.HttpQueryInfoA);
  Bind("InternetReadFile", Binding.InternetReadFile);
  Bind("InternetReadFileExA", Binding.InternetReadFileExA);
  Bind("InternetQueryOptionA", Binding.InternetQueryOptionA);
  Bind("InternetSetOptionA", Binding.InternetSetOptionA);
  Bind("InternetGetLastResponseInfoA", Binding.InternetGetLastResponseInfoA);
  Bind("FtpOpenFileA", Binding.FtpOpenFileA);
}

void UnbindWinInet() {
  if (Binding.Module != nullptr) FreeLibrary(Binding.Module);
  // Resets the whole table, so that no pointer into the freed library remains.
  Binding = TIEWinInet{};
}

bool WinInetBound() { return Binding.Module != nullptr; }

const TIEWinInet& WinInet() { return Binding; }
