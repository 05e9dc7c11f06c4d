/*
 * Start-up builds the filters and stores the clipboard id in an atomic, readable from any thread;
 * shut-down leaves the id set.
 */
#include "ieprocessingstartup.h"

#include <atomic>

#include "iefilter3x3.h"
#include "ierowbands.h"

namespace {

std::atomic<std::uint32_t> RawFormat{0};

}  // namespace

void InitImageProcessing() {
  BuildFilters3x3();
  RawFormat = RegisterRawClipboardFormat();
}

void DoneImageProcessing() {
  FreeFilters3x3();
  StopRowBandWorkers();
}

std::uint32_t RawClipboardFormat() { return RawFormat; }
