/*
 * Keeps one library handle and one entry pointer for the whole program, which LoadHtmlHelp sets
 * and UnloadHtmlHelp clears together.
 */
#include "hhapi.h"

namespace {

constexpr const char* SystemLibrary = "HHCTRL.OCX";

HMODULE Library = nullptr;
THtmlHelpEntry Entry = nullptr;
const char* LibraryName = SystemLibrary;
THtmlHelpEntry EntryReplacement = nullptr;

}  // namespace

void LoadHtmlHelp() {
  if (Library != nullptr) return;
  Library = LoadLibraryA(LibraryName);
  // After a failed load the next request tries again; a library that lacks the entry stays loaded
  // and is not searched again.
  if (Library == nullptr) return;
  Entry = reinterpret_cast<THtmlHelpEntry>(reinterpret_cast<void (*)()>(GetProcAddress(Library, "HtmlHelpA")));
  if (Entry != nullptr && EntryReplacement != nullptr) Entry = EntryReplacement;
}

bool HtmlHelpLoaded() { return Library != nullptr; }

THtmlHelpEntry HtmlHelpEntry() { return Entry; }

void UnloadHtmlHelp() {
  if (Library != nullptr) FreeLibrary(Library);
  Library = nullptr;
  Entry = nullptr;
}

// Only the pointer is kept, so the caller's text must outlive the loads that use it.
void SetHtmlHelpLibraryForTesting(const char* Name) { LibraryName = Name != nullptr ? Name : SystemLibrary; }

void SetHtmlHelpEntryForTesting(THtmlHelpEntry Replacement) { EntryReplacement = Replacement; }
