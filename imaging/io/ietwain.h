// The release of the TWAIN state that a session may leave behind in a TWAIN
// settings object: the hidden proxy window that receives a data source's
// messages and the loaded source-manager library. Each step is traced to the
// TWAIN log (TwainLogFileName, iosettings.h) when a log file is named.
#pragma once

#include <cstdint>
#include <string_view>

// Zero in every field while no source manager is loaded and no proxy window
// exists.
struct TwainSharedState {
  std::uintptr_t SourceManagerLibrary = 0;  // module handle
  std::uintptr_t SourceManagerEntry = 0;    // address of the entry point
  std::uintptr_t ProxyWindow = 0;           // window handle
};

// Session states.
constexpr std::uint8_t TwainSourceManagerClosed = 1;
constexpr std::uint8_t TwainSourceManagerLoaded = 2;

// The working record of one release.
struct TwainSession {
  std::uint8_t State = TwainSourceManagerClosed;
  TwainSharedState& Shared;
};

// Destroys the proxy window (when set) and frees the source-manager library
// (when set); every field it releases becomes 0. Never raises, so that the
// settings object's destructor may call it: a log line that cannot be
// written is lost.
void ReleaseTwainShared(TwainSharedState& Shared);

// With Destroy: destroys ProxyWindow when it still is a window (a stale
// handle is left alone, as it may name another window by now) and clears
// it. Without: keeps the window for later sessions.
void DestroyTwainProxyWindow(TwainSession& Session, bool Destroy);
// With Unload and a library set: frees it and clears the library and the
// entry point. Otherwise a loaded session forgets them, leaving the library
// loaded. True when the session ends closed.
bool IETW_UnloadSourceManager(TwainSession& Session, bool Unload);

// Appends "<date> <time> : Text" to the TWAIN log when TwainLogFileName is
// set. Raises EInOutError when the log cannot be opened or written.
void WriteTwainLog(std::string_view Text);

// The platform's steps: whether Window is a window and its destruction, and
// the freeing of a library. Nothing where the platform has neither.
bool IsTwainProxyWindow(std::uintptr_t Window);
void DestroyTwainProxy(std::uintptr_t Window);
void FreeTwainSourceManager(std::uintptr_t Library);
