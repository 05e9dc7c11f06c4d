// Fast linear resampling: linear interpolation where a side grows, box means
// of source pixels where it shrinks, in 17-bit fixed point with per-column
// tables. The route of thumbnails.
#pragma once

#include <cstdint>
#include <functional>

#include "codecprogress.h"
#include "iebitmap.h"

// Scales an ie24RGB Source into Target, which the caller has allocated as
// ie24RGB at the wanted size. Equal sizes make Target a copy of Source. Other
// formats, or an empty Source or Target, leave Target unwritten. OnProgress,
// when set, receives Sender and the percentage after every row. A large
// source whose rows are in memory is scanned on several threads.
void ResampleFastLinear24(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender = nullptr,
                          const TIEProgressEvent& OnProgress = {});
// The same for 8-bit planes (grey images, palette indexes and alpha channels);
// no progress.
void ResampleFastLinear8(TIEBitmap& Source, TIEBitmap& Target);

// The engine behind both, for any source of rows of 8-bit samples with
// Channels (1 or 3) interleaved channels: a horizontal pass of every source
// row into a scratch image of TargetWidth × SourceHeight, then a vertical pass
// into the target rows. Sizes must be at least 1.
struct TFastLinearJob {
  std::int32_t SourceWidth = 0;
  std::int32_t SourceHeight = 0;
  std::int32_t TargetWidth = 0;
  std::int32_t TargetHeight = 0;
  std::int32_t Channels = 1;
  // Interpolate along both axes even where a side shrinks (no box means).
  bool InterpolateOnly = false;
  // SourceWidth × Channels samples of a source row; null skips the row (its
  // scratch row stays 0).
  std::function<const std::uint8_t*(std::int32_t Row)> ReadSourceRow;
  // The threads that the horizontal pass may run on. More than 1 only where
  // the rows of ReadSourceRow stay valid and unchanged until the run ends:
  // they are then all asked for first, in order, on the calling thread.
  std::int32_t HorizontalBands = 1;
  // TargetWidth × Channels samples of a finished target row.
  std::function<void(std::int32_t Row, const std::uint8_t* Samples)> WriteTargetRow;
};
// Progress, when OnProgress is set: Trunc(k × Step) after source row k and
// Trunc((SourceHeight + r) × Step) after target row r (both counted from 0),
// Step = 100 / (SourceHeight + TargetHeight + 0.5). Raises EOutOfMemory when
// the scratch image cannot be had.
void RunFastLinear(const TFastLinearJob& Job, TObject* Sender = nullptr, const TIEProgressEvent& OnProgress = {});
