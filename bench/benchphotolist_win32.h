// What the benchmarks that drive the program's main form share: handling
// messages for a while, and waiting for the photo list's thumbnails.
#pragma once

#include <windows.h>

#include <chrono>

#include "application.h"
#include "iemview.h"

// Handles messages for Span.
inline void ProcessMessagesFor(std::chrono::milliseconds Span) {
  const auto Until = std::chrono::steady_clock::now() + Span;
  while (std::chrono::steady_clock::now() < Until) {
    Application->ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// Handles messages until no thumbnail load waits or runs and every thumbnail
// in sight is in place; false when that has not happened in two minutes.
inline bool WaitForThumbnails(TImagingMView& List) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  const auto AllShown = [&List] {
    if (List.PendingLoadCount() != 0) return false;
    for (std::int32_t I = 0; I < List.GetEntryCount(); ++I) {
      if (List.IsThumbnailVisible(I) && List.GetEntryOriginalWidth(I) <= 0) return false;
    }
    return true;
  };
  while (!AllShown()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    ProcessMessagesFor(std::chrono::milliseconds(2));
  }
  return true;
}
