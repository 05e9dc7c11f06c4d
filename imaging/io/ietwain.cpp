/*
 * Releases the proxy window and source-manager library recorded in a shared state, tracing each
 * step to the TWAIN log. ReleaseTwainShared wraps the state in a temporary session, then runs the
 * window step before the library step. The session holds a reference, so the caller's own fields
 * are cleared.
 */
#include "ietwain.h"

#include "exceptions.h"
#include "iosettings.h"

namespace {

// The trace is a help for debugging, not a result: a line that cannot be
// written is dropped rather than let a release stop half done.
void TraceTwainStep(std::string_view Text) {
  try {
    WriteTwainLog(Text);
  } catch (const EInOutError&) {
    IETwainLog.Close();
  }
}

}  // namespace

void WriteTwainLog(std::string_view Text) { IETwainLog.WriteLine(TwainLogFileName, Text); }

void DestroyTwainProxyWindow(TwainSession& Session, bool Destroy) {
  TraceTwainStep("DestroyProxyWindow");
  if (!Destroy) {
    TraceTwainStep("  DestroyProxyWindow : not destroyed, for future uses");
    return;
  }
  std::uintptr_t& Window = Session.Shared.ProxyWindow;
  if (IsTwainProxyWindow(Window)) DestroyTwainProxy(Window);
  // Cleared for a stale handle too, so that no later release tries it again.
  Window = 0;
  TraceTwainStep("  DestroyProxyWindow : destroyed");
}

bool IETW_UnloadSourceManager(TwainSession& Session, bool Unload) {
  TraceTwainStep("IETW_UnloadSourceManager");
  TwainSharedState& Shared = Session.Shared;
  if (Unload && Shared.SourceManagerLibrary != 0) {
    FreeTwainSourceManager(Shared.SourceManagerLibrary);
    Shared.SourceManagerLibrary = 0;
    Shared.SourceManagerEntry = 0;
    Session.State = TwainSourceManagerClosed;
    TraceTwainStep("  IETW_UnloadSourceManager : Unload OK");
  } else if (Session.State == TwainSourceManagerLoaded) {
    // The session ends closed although the library stays loaded, so the result is true here as
    // well.
    Shared.SourceManagerLibrary = 0;
    Shared.SourceManagerEntry = 0;
    Session.State = TwainSourceManagerClosed;
    TraceTwainStep("  IETW_UnloadSourceManager not Unloaded, for future uses");
  }
  return Session.State == TwainSourceManagerClosed;
}

void ReleaseTwainShared(TwainSharedState& Shared) {
  // The state starts closed; the unload goes by the library handle, so it still frees the library.
  TwainSession Session{TwainSourceManagerClosed, Shared};
  if (Shared.ProxyWindow != 0) DestroyTwainProxyWindow(Session, true);
  if (Shared.SourceManagerLibrary != 0) IETW_UnloadSourceManager(Session, true);
}
