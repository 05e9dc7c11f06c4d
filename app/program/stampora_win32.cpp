// The program's start: the library's modules, the application object, the
// forms, the message loop, and the modules' end in reverse order.
#include <windows.h>

#include "aboutform.h"
#include "application.h"
#include "batchform.h"
#include "exceptions.h"
#include "fpu.h"
#include "hhapi.h"
#include "ielibrary.h"
#include "ieviewsinstall.h"
#include "mainform.h"
#include "platform.h"
#include "safetyareaform.h"
#include "screen.h"
#include "typeform.h"
#include "zizizarregistry.h"
#include "zizizarstdctrl.h"
#include "zizizarstdwnd.h"

int main() {
  SetX87ExtendedPrecision();
  InstallImagingViews();
  InitImagingLibrary();
  RegisterFrameworkSkinControls();
  RegisterPlainWindowSkinControls();
  Application = new TApplication(nullptr);
  Screen = new TScreen(nullptr);
  int Status = 0;
  try {
    Application->Initialize();
    Application->SetTitle(L"Stampora");
    Application->SetIcon(LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));
    // The main window first. The dialogs' instances made here stay hidden:
    // every opening makes a fresh one.
    Application->CreateForm<TForm1>();
    Application->CreateForm<TForm2>();
    Application->CreateForm<TAboutForm>();
    Application->CreateForm<ToutputForm>();
    Application->CreateForm<TForm31>();
    Application->Run();
  } catch (const Exception& E) {
    MessageBoxW(nullptr, platform::AnsiToWide(E.Message()).c_str(), L"Stampora", MB_OK | MB_ICONSTOP);
    Status = 1;
  }
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  UnloadHtmlHelp();
  ClearSkinClassRegistries();
  DoneImagingLibrary();
  return Status;
}
