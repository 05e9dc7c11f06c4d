// Row-by-row progress of a codec through its progress record.
#pragma once

#include <cstdint>

#include "codecprogress.h"

// Sets PercentPerRow to 100 / Height and RowsDone to 0, then reports
// Trunc(RowsDone × PercentPerRow) through OnProgress (when assigned) each time
// that percentage changes.
class TCodecRowProgress {
 public:
  TCodecRowProgress(TCodecProgress& Progress, std::int32_t Height);

  void Advance(std::int32_t Rows);

 private:
  TCodecProgress& FProgress;
  std::int32_t FLastPercent = -1;
};

// Reports Trunc(Row × PercentPerRow) through OnProgress, when assigned: for
// codecs that report every row.
void ReportCodecRow(TCodecProgress& Progress, std::int32_t Row);

// The flag that the record's Aborting designates, or Fallback when it
// designates none, so that a codec can always set and test one flag.
TIEAbortFlag& CodecAbortFlag(TCodecProgress& Progress, TIEAbortFlag& Fallback);
