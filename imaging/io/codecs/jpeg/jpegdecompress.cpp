// Step-by-step decompression calls for decoders that drive the library
// themselves.
#include <new>

#include "jpegbridge.h"

// Wraps libjpeg's decompression steps as plain functions. The library calls that can raise an
// error run inside JpegGuarded, while the size accessors read the struct's fields directly. A
// decoder allocates the struct, gives it an error manager, creates the decompressor, attaches a
// stream, reads the header, starts, reads rows until the output height is reached, finishes,
// destroys and then frees.
static_assert(JPEG_LIB_VERSION == 62, "the bridge speaks the library's version 62 interface");

j_decompress_ptr JpegAllocDecompress() {
  // The braces zero the whole struct, so its pointers are null before the library first fills
  // them.
  return new (JpegNewMem(sizeof(jpeg_decompress_struct))) jpeg_decompress_struct{};
}

// Gives back the struct's own memory only; the library's pools go with JpegDestroyDecompress,
// which must therefore run first.
void JpegFreeDecompress(j_decompress_ptr Info) { JpegFreeMem(Info); }

TJpegErrorMgr* JpegCreateErrorMgr(j_decompress_ptr Info) {
  auto* const Manager = new (JpegNewMem(sizeof(TJpegErrorMgr))) TJpegErrorMgr{};
  JpegInitErrorMgr(Common(Info), *Manager);
  return Manager;
}

void JpegFreeErrorMgr(TJpegErrorMgr* Manager) { JpegFreeMem(Manager); }

// The library reports a version or struct size mismatch through the struct's error manager, so
// that must be in place before this call.
void JpegCreateDecompress(j_decompress_ptr Info) {
  JpegGuarded(Common(Info), [Info] { jpeg_CreateDecompress(Info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct)); });
}

void JpegDestroyDecompress(j_decompress_ptr Info) { jpeg_destroy_decompress(Info); }

void JpegAttachStreamSource(j_decompress_ptr Info, TStream& Stream) { JpegSetStreamSource(Info, Stream, nullptr); }

int JpegReadHeader(j_decompress_ptr Info, bool RequireImage) {
  return JpegGuarded(Common(Info),
                     [Info, RequireImage] { return jpeg_read_header(Info, RequireImage ? TRUE : FALSE); });
}

bool JpegStartDecompress(j_decompress_ptr Info) {
  return JpegGuarded(Common(Info), [Info] { return jpeg_start_decompress(Info) != FALSE; });
}

int JpegOutputWidth(j_decompress_ptr Info) { return static_cast<int>(Info->output_width); }

int JpegOutputHeight(j_decompress_ptr Info) { return static_cast<int>(Info->output_height); }

int JpegOutputComponents(j_decompress_ptr Info) { return Info->output_components; }

int JpegOutputScanline(j_decompress_ptr Info) { return static_cast<int>(Info->output_scanline); }

// The rows belong to the library's pool Pool and are released with it, so the caller must not free
// them.
JSAMPARRAY JpegAllocSampleRows(j_decompress_ptr Info, int Pool, JDIMENSION RowWidth, JDIMENSION Rows) {
  return JpegGuarded(Common(Info), [Info, Pool, RowWidth, Rows] {
    return (*Info->mem->alloc_sarray)(Common(Info), Pool, RowWidth, Rows);
  });
}

// The result can be less than Count, so callers must advance by the rows returned.
int JpegReadScanlines(j_decompress_ptr Info, JSAMPARRAY Rows, JDIMENSION Count) {
  return JpegGuarded(Common(Info),
                     [Info, Rows, Count] { return static_cast<int>(jpeg_read_scanlines(Info, Rows, Count)); });
}

bool JpegFinishDecompress(j_decompress_ptr Info) {
  return JpegGuarded(Common(Info), [Info] { return jpeg_finish_decompress(Info) != FALSE; });
}
