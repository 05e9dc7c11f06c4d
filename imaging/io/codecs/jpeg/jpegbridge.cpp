#include "jpegbridge.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ielimits.h"
#include "iememory.h"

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
// scan counts.
void JpegWatchScans(j_common_ptr Info) {
  if (Info->is_decompressor == FALSE) return;
  const int Scan = reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number;
  if (Scan > JpegMaxScans) ERREXIT1(Info, JERR_BAD_SCAN_SCRIPT, Scan);
}

}  // namespace

void JpegLimitDecompression(j_decompress_ptr Info, TJpegScanMonitor& Monitor) {
  Monitor.Pub = jpeg_progress_mgr{};
  Monitor.Pub.progress_monitor = JpegWatchScans;
  Info->progress = &Monitor.Pub;
  // The library counts its memory in a long, 32 bits on Windows.
  Info->mem->max_memory_to_use = static_cast<long>(std::min<std::int64_t>(IELimits().MaxImageBytes, LONG_MAX));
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
