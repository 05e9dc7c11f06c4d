// The WinINet entry points, for the Windows code that downloads.
#pragma once

#include <windows.h>
// windows.h first: wininet.h needs its types.
#include <wininet.h>

// Nil while unbound, and each entry point that the library lacks.
struct TIEWinInet {
  HMODULE Module = nullptr;
  decltype(&::InternetOpenA) InternetOpenA = nullptr;
  decltype(&::InternetCloseHandle) InternetCloseHandle = nullptr;
  decltype(&::InternetConnectA) InternetConnectA = nullptr;
  decltype(&::HttpOpenRequestA) HttpOpenRequestA = nullptr;
  decltype(&::HttpSendRequestA) HttpSendRequestA = nullptr;
  decltype(&::HttpQueryInfoA) HttpQueryInfoA = nullptr;
  decltype(&::InternetReadFile) InternetReadFile = nullptr;
  decltype(&::InternetReadFileExA) InternetReadFileExA = nullptr;
  decltype(&::InternetQueryOptionA) InternetQueryOptionA = nullptr;
  decltype(&::InternetSetOptionA) InternetSetOptionA = nullptr;
  decltype(&::InternetGetLastResponseInfoA) InternetGetLastResponseInfoA = nullptr;
  decltype(&::FtpOpenFileA) FtpOpenFileA = nullptr;
};

// Written by BindWinInet and UnbindWinInet only.
const TIEWinInet& WinInet();
