#include "jpegbridge.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ielimits.h"
#include "iememory.h"
#include "jpegscanwork.h"

namespace {

TJpegErrorMgr& ErrorMgrOf(j_common_ptr Info) { return *reinterpret_cast<TJpegErrorMgr*>(Info->err); }

void JpegErrorExit(j_common_ptr Info) {
  TJpegErrorMgr& Manager = ErrorMgrOf(Info);
  if (Manager.AbortFlag != nullptr) *Manager.AbortFlag = true;
  // Too few scanlines is how a reader that stopped early still finishes: the
  // library goes on when we return.
  if (Manager.Pub.msg_code == JERR_TOO_LITTLE_DATA) return;
  // Every call that can fail runs in a guard; a library call outside one is
  // a fault of ours that must not unwind the library's frames.
  if (Manager.Jump == nullptr) std::abort();
  std::longjmp(Manager.Jump->Buffer, 1);
}

void JpegEmitMessage(j_common_ptr Info, int Level) {
  if (Level == -1) ++Info->err->num_warnings;
}

void JpegOutputMessage(j_common_ptr /*Info*/) {}

void JpegFormatMessage(j_common_ptr /*Info*/, char* Buffer) { Buffer[0] = '\0'; }

void JpegResetErrorMgr(j_common_ptr Info) {
  Info->err->num_warnings = 0;
  Info->err->msg_code = 0;
}

// Called as the library reads the input of multi-scan files; each start of
// scan counts, and its work is charged before any of it is done.
void JpegWatchScans(j_common_ptr Info) {
  if (Info->is_decompressor == FALSE) return;
  const auto Decompressor = reinterpret_cast<j_decompress_ptr>(Info);
  const int Scan = Decompressor->input_scan_number;
  if (Scan > JpegMaxScans) ERREXIT1(Info, JERR_BAD_SCAN_SCRIPT, Scan);
  TJpegScanMonitor& Monitor = *reinterpret_cast<TJpegScanMonitor*>(Info->progress);
  if (Monitor.ScansMeasured == 0 || Scan <= Monitor.ScansCharged) return;
  Monitor.ScansCharged = Scan;
  Monitor.Work += JpegScanWork(Decompressor, Decompressor->cur_comp_info, Decompressor->comps_in_scan, Decompressor->Ss,
                               Decompressor->Se, Decompressor->Ah);
  const std::uint64_t Data = Monitor.DataThrough[static_cast<std::size_t>(std::min(Scan, Monitor.ScansMeasured) - 1)];
  if (!JpegWorkPaidFor(Monitor.Work, Data)) ERREXIT1(Info, JERR_BAD_SCAN_SCRIPT, Scan);
}

}  // namespace

void JpegLimitDecompression(j_decompress_ptr Info, TJpegScanMonitor& Monitor) {
  Monitor = TJpegScanMonitor{};
  Monitor.Pub.progress_monitor = JpegWatchScans;
  Info->progress = &Monitor.Pub;
  // The library counts its memory in a long, 32 bits on Windows.
  Info->mem->max_memory_to_use = static_cast<long>(std::min<std::int64_t>(IELimits().MaxImageBytes, LONG_MAX));
}

void JpegChargeWorkToData(TJpegScanMonitor& Monitor, const std::vector<TJpegScanRecord>& Scans) {
  const std::size_t Measured = std::min(Scans.size(), Monitor.DataThrough.size());
  std::uint64_t Data = 0;
  for (std::size_t Scan = 0; Scan < Measured; ++Scan) {
    Data += Scans[Scan].CodedBytes;
    Monitor.DataThrough[Scan] = Data;
  }
  Monitor.ScansMeasured = static_cast<int>(Measured);
}

void JpegInitErrorMgr(j_common_ptr Info, TJpegErrorMgr& Manager) {
  jpeg_std_error(&Manager.Pub);
  Manager.Pub.error_exit = JpegErrorExit;
  Manager.Pub.emit_message = JpegEmitMessage;
  Manager.Pub.output_message = JpegOutputMessage;
  Manager.Pub.format_message = JpegFormatMessage;
  Manager.Pub.reset_error_mgr = JpegResetErrorMgr;
  Manager.AbortFlag = nullptr;
  Manager.Jump = nullptr;
  Info->err = &Manager.Pub;
}

void JpegEnterGuard(j_common_ptr Info, TJpegJump& Jump) {
  TJpegErrorMgr& Manager = ErrorMgrOf(Info);
  Jump.Outer = Manager.Jump;
  Manager.Jump = &Jump;
}

void JpegLeaveGuard(j_common_ptr Info, TJpegJump& Jump) { ErrorMgrOf(Info).Jump = Jump.Outer; }

void JpegRaiseAfterJump(j_common_ptr Info, TJpegJump& Jump) {
  JpegLeaveGuard(Info, Jump);
  throw EIEJpegException(JpegMessageText(Info->err->msg_code));
}

void* JpegGetMem(std::size_t Size) { return IEAllocMem(Size); }

void JpegFreeMem(void* Block) { IEFreeMem(Block); }

void* JpegNewMem(std::size_t Size) {
  void* const Block = JpegGetMem(Size);
  if (Block == nullptr) throw EOutOfMemory("Out of memory");
  return Block;
}
