// The progress record that the I/O component hands to every codec.
#pragma once

#include <cstdint>
#include <functional>

#include "ieabortflag.h"

class TObject;

// Progress of a long operation: (sender, percentage 0..100).
using TIEProgressEvent = std::function<void(TObject* Sender, std::int32_t Percent)>;

// Filled by the I/O component on its stack for one codec call. A codec calls
// OnProgress only when it is assigned, reports failure only by setting the
// flag that Aborting designates, and stops its row loops when it finds the
// flag set. The row counters and percentages are the codec's own. A record
// without OnProgress (a parameters-only read) only carries the flag.
struct TCodecProgress {
  TIEProgressEvent OnProgress;
  TObject* Sender = nullptr;
  std::int32_t RowsDone = 0;
  std::int32_t RowsTotal = 0;
  double PercentPerRow = 0;
  double PercentPerStrip = 0;
  TIEAbortFlag* Aborting = nullptr;
};
