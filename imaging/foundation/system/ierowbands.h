// Work on the rows of an image shared among several threads, for passes whose
// rows are independent of each other: each thread takes one band of
// neighbouring rows, so that what the rows write stays apart.
#pragma once

#include <cstdint>
#include <functional>

// How many bands a pass over Samples samples is worth: one for each
// MinimumSamples, at most one for each processor, at least one.
std::int32_t BandsWorthRunning(std::int64_t Samples, std::int64_t MinimumSamples);

// Runs ScanRow(Y) once for every Y in 0 .. RowCount − 1, in Bands bands of
// neighbouring rows (at most RowCount) that run at the same time, the first
// on the calling thread, the others on threads kept for the purpose (or on
// the calling thread, when they are slow to come or serve another pass).
// RowDone(Y) runs on the calling thread for every row, in order, once
// ScanRow(Y) has returned: right after it in the first band, after every
// band in the others. ScanRow must be safe to run on several threads for
// different rows. When ScanRow or RowDone raises, no band starts any more,
// and the exception leaves on the calling thread once the bands running
// have finished.
void ScanRowsInBands(std::int32_t RowCount, std::int32_t Bands, const std::function<void(std::int32_t Row)>& ScanRow,
                     const std::function<void(std::int32_t Row)>& RowDone);

// Ends the kept threads (when the library shuts down); a later pass starts
// them again. No pass may be running.
void StopRowBandWorkers();
