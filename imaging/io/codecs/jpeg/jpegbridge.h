// The bridge to the JPEG library: its error manager, stream source and
// destination managers, and the guarded calls through which every library
// call that may fail is made.
//
// The library reports a fatal error by calling the error manager, deep inside
// its own C frames. No C++ exception may unwind those frames, so the error
// manager jumps back (longjmp) to the innermost JpegGuarded frame, which
// raises EIEJpegException from our own code once the library's frames are gone.
#pragma once

#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "ieabortflag.h"

// In this order: jpeglib.h needs FILE and size_t, jerror.h builds on jpeglib.h.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "exceptions.h"

class TStream;
struct TJpegScanRecord;

FRAMEWORK_EXCEPTION(EIEJpegException, Exception);

// The text of a library message code ("Corrupted" outside the known codes).
const char* JpegMessageText(int Code);

// The common part of a decompressor's or compressor's record, which the
// library's shared calls take.
inline j_common_ptr Common(j_decompress_ptr Info) { return reinterpret_cast<j_common_ptr>(Info); }
inline j_common_ptr Common(j_compress_ptr Info) { return reinterpret_cast<j_common_ptr>(Info); }

// Where a fatal library error returns to; lives in a JpegGuarded frame.
struct TJpegJump {
  std::jmp_buf Buffer;
  TJpegJump* Outer;  // the guard this one nests in, restored on leaving
};

// The library's error manager followed by our own fields.
struct TJpegErrorMgr {
  jpeg_error_mgr Pub;       // first, so the library's pointer is ours
  TIEAbortFlag* AbortFlag;  // set on a fatal error; nullptr when none is attached
  TJpegJump* Jump;          // the innermost active guard; nullptr outside guards
};

// Points Manager's routines at ours, with no abort flag and no guard, and
// attaches it to Info.
void JpegInitErrorMgr(j_common_ptr Info, TJpegErrorMgr& Manager);

// Used by JpegGuarded: enter a guard, and raise after the library jumped back.
void JpegEnterGuard(j_common_ptr Info, TJpegJump& Jump);
void JpegLeaveGuard(j_common_ptr Info, TJpegJump& Jump);
[[noreturn]] void JpegRaiseAfterJump(j_common_ptr Info, TJpegJump& Jump);

// Runs Call, a call of the library on Info (whose error manager must be a
// TJpegErrorMgr), and returns its result; a fatal library error raises
// EIEJpegException. This frame holds only trivially destructible objects,
// since the library's longjmp skips destructors.
template <typename TCall>
auto JpegGuarded(j_common_ptr Info, TCall Call) -> decltype(Call()) {
  using TResult = decltype(Call());
  static_assert(std::is_trivially_destructible_v<TCall>, "the library's longjmp skips destructors");
  TJpegJump Jump;
  JpegEnterGuard(Info, Jump);
  if (setjmp(Jump.Buffer) != 0) JpegRaiseAfterJump(Info, Jump);
  if constexpr (std::is_void_v<TResult>) {
    Call();
    JpegLeaveGuard(Info, Jump);
  } else {
    static_assert(std::is_trivially_destructible_v<TResult>, "the library's longjmp skips destructors");
    const TResult Result = Call();
    JpegLeaveGuard(Info, Jump);
    return Result;
  }
}

// The most scans one decompression reads. A progressive file has about ten;
// every scan is a pass over the whole image, so a file of many (empty) scans
// would cost time without end.
constexpr int JpegMaxScans = 100;

// Watches the scans of one decompression. Once JpegChargeWorkToData has
// given the coded bytes of the file's scans, each scan's work
// (jpegscanwork.h) is charged as the scan starts, against the bytes of the
// scans up to it.
struct TJpegScanMonitor {
  jpeg_progress_mgr Pub;  // first, so the library's pointer is ours
  // The coded bytes of scans 1 to N + 1 in entry N, for the first
  // ScansMeasured scans; a later scan has the last count. None: no charge.
  std::array<std::uint64_t, JpegMaxScans> DataThrough;
  int ScansMeasured;
  int ScansCharged;
  std::uint64_t Work;
};

// Bounds what decompressing Info may take, as a fatal library error beyond:
// its working memory (the whole-image coefficient buffers of progressive and
// multi-scan files) to the limits gate's bytes per image, and its scans to
// JpegMaxScans through Monitor, which must outlive the decompression. Call
// after JpegCreateDecompress.
void JpegLimitDecompression(j_decompress_ptr Info, TJpegScanMonitor& Monitor);
// Charges each scan's work from now on against the coded bytes of the file's
// Scans (CountJpegScanData).
void JpegChargeWorkToData(TJpegScanMonitor& Monitor, const std::vector<TJpegScanRecord>& Scans);

// Memory of the managers, from the library allocator (IEAllocMem/IEFreeMem).
void* JpegGetMem(std::size_t Size);
void JpegFreeMem(void* Block);
// JpegGetMem raising EOutOfMemory on failure: outside the library's frames only.
void* JpegNewMem(std::size_t Size);

// Stream source: reads Stream through a 65,536-byte buffer; the end of the
// stream reads as an end-of-image marker, so the library never suspends. The
// manager is created on first use and kept for later streams; AbortFlag (may
// be nullptr) is set when the very first read finds nothing.
void JpegSetStreamSource(j_decompress_ptr Info, TStream& Stream, TIEAbortFlag* AbortFlag);
// Whether the stream source ran out since it was set: the data was cut short.
bool JpegStreamSourceEnded(j_decompress_ptr Info);
void JpegFreeStreamSource(j_decompress_ptr Info);

// Stream destination: writes through a 65,536-byte buffer; a short write sets
// AbortFlag (may be nullptr) and the encoder goes on.
void JpegSetStreamDest(j_compress_ptr Info, TStream& Stream, TIEAbortFlag* AbortFlag);
void JpegFreeStreamDest(j_compress_ptr Info);

// Thin wrappers for decoders that drive the library step by step. The ones
// that may fail are guarded and raise EIEJpegException.
j_decompress_ptr JpegAllocDecompress();
void JpegFreeDecompress(j_decompress_ptr Info);
TJpegErrorMgr* JpegCreateErrorMgr(j_decompress_ptr Info);
void JpegFreeErrorMgr(TJpegErrorMgr* Manager);
void JpegCreateDecompress(j_decompress_ptr Info);
void JpegDestroyDecompress(j_decompress_ptr Info);
void JpegAttachStreamSource(j_decompress_ptr Info, TStream& Stream);
void JpegSetSourceBuffer(j_decompress_ptr Info, const JOCTET* Data, std::size_t Length);
void JpegSetFillHook(j_decompress_ptr Info, boolean (*Routine)(j_decompress_ptr));
int JpegReadHeader(j_decompress_ptr Info, bool RequireImage);
bool JpegStartDecompress(j_decompress_ptr Info);
int JpegOutputWidth(j_decompress_ptr Info);
int JpegOutputHeight(j_decompress_ptr Info);
int JpegOutputComponents(j_decompress_ptr Info);
int JpegOutputScanline(j_decompress_ptr Info);
JSAMPARRAY JpegAllocSampleRows(j_decompress_ptr Info, int Pool, JDIMENSION RowWidth, JDIMENSION Rows);
int JpegReadScanlines(j_decompress_ptr Info, JSAMPARRAY Rows, JDIMENSION Count);
bool JpegFinishDecompress(j_decompress_ptr Info);
