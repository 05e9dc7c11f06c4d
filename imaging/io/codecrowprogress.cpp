/*
 * Turns counts of finished rows into whole percentages for the progress callback. The scale and
 * the row count live in the caller's TCodecProgress, so ReportCodecRow relies on PercentPerRow
 * having been set first.
 */
#include "codecrowprogress.h"

TCodecRowProgress::TCodecRowProgress(TCodecProgress& Progress, std::int32_t Height) : FProgress(Progress) {
  FProgress.PercentPerRow = Height > 0 ? 100.0 / Height : 0;
  FProgress.RowsDone = 0;
}

void TCodecRowProgress::Advance(std::int32_t Rows) {
  FProgress.RowsDone += Rows;
  if (!FProgress.OnProgress) return;
  const auto Percent =
      static_cast<std::int32_t>(static_cast<long double>(FProgress.RowsDone) * FProgress.PercentPerRow);
  // FLastPercent starts at -1, so even a first result of 0 is reported.
  if (Percent == FLastPercent) return;
  FLastPercent = Percent;
  FProgress.OnProgress(FProgress.Sender, Percent);
}

void ReportCodecRow(TCodecProgress& Progress, std::int32_t Row) {
  if (Progress.OnProgress)
    Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(Row * Progress.PercentPerRow));
}

TIEAbortFlag& CodecAbortFlag(TCodecProgress& Progress, TIEAbortFlag& Fallback) {
  return Progress.Aborting != nullptr ? *Progress.Aborting : Fallback;
}
