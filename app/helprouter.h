// The help router: a component that takes over the application's help
// requests and sends them to an HTML Help file, a WinHelp file, or either by
// the kind of request. One router exists at a time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "application.h"
#include "component.h"

// Where requests go: all to WinHelp, all to HTML Help, or context pop-ups
// (and their positions) to WinHelp and the rest to HTML Help.
enum THelpType : std::uint8_t { htWinhelp, htHTMLhelp, htMixedMode };
// stMain shows context pop-ups as main-window topics.
enum TShowType : std::uint8_t { stDefault, stMain, stPopup };

// The request that asks for the help file's contents, or its index when
// its data is not 0.
constexpr std::uint16_t HelpTabCommand = 0x000F;

class THelpRouter : public TComponent {
 public:
  // Raises Exception when a router exists already.
  explicit THelpRouter(TComponent* AOwner);
  ~THelpRouter() override;

  THelpType HelpType() const { return FHelpType; }
  void SetHelpType(THelpType Value) { FHelpType = Value; }
  TShowType ShowType() const { return FShowType; }
  void SetShowType(TShowType Value) { FShowType = Value; }
  // The help file; when empty, the active form's or the application's.
  const std::wstring& Helpfile() const { return FHelpfile; }
  void SetHelpfile(const std::wstring& Value) { FHelpfile = Value; }
  // The text-popup topics inside the HTML Help file (or, with ".hlp", the
  // WinHelp file for context pop-ups in mixed mode).
  const std::wstring& CHMPopupTopics() const { return FCHMPopupTopics; }
  void SetCHMPopupTopics(const std::wstring& Value) { FCHMPopupTopics = Value; }
  bool ValidateID() const { return FValidateID; }
  void SetValidateID(bool Value) { FValidateID = Value; }

  // Opens the help file at its table of contents.
  void ShowTableOfContents();

  // Runs first for every request; clearing CallHelp ends the request there.
  THelpEvent OnHelp;

 private:
  bool HandleHelp(std::uint16_t Command, std::intptr_t Data, bool& CallHelp);
  // The help file for a request without a Helpfile of the router's own.
  std::wstring DefaultHelpPath() const;
  // The form that help requests come from: the screen's active form, or the
  // router's owner when no form of the program is active.
  TCustomForm* ActiveForm() const;
  // That form's window, or the application's when it has none.
  HWND CallerWindow() const;
  bool CallWinHelp(std::wstring HelpPath, std::uint16_t Command, std::intptr_t Data);
  // Answers whether HTML Help took the request; false with CallHelp left set
  // when the library is missing.
  bool CallHtmlHelp(const std::wstring& HelpPath, std::uint16_t Command, std::intptr_t Data, bool& CallHelp);
  // Shows the text pop-up of a context number of the HTML Help file.
  void ShowTextPopup(const std::wstring& ChmFile, UINT ContextNumber);

  THelpType FHelpType = htWinhelp;
  TShowType FShowType = stDefault;
  THelpEvent FPreviousHelp;
  std::wstring FHelpfile;
  std::wstring FCHMPopupTopics;
  bool FValidateID = false;
  // Where the next text pop-up shows; (0, 0) takes the mouse position.
  std::int32_t FPopupX = 0;
  std::int32_t FPopupY = 0;
};

// For tests: the function the router calls in place of the system's WinHelp
// (nullptr: the system's).
using TWinHelpFunction = BOOL(WINAPI*)(HWND Window, LPCWSTR File, UINT Command, ULONG_PTR Data);
void SetWinHelpFunctionForTesting(TWinHelpFunction Function);
