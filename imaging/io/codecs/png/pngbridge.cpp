#include "pngbridge.h"

#include "stream.h"

namespace {

// The longest ancillary chunk the reader takes in (compressed text included,
// once inflated) and the most ancillary chunks it keeps: a file cannot make
// the library hold more than a few megabytes beside the image.
constexpr png_alloc_size_t MaxChunkBytes = png_alloc_size_t{8} << 20;
constexpr png_uint_32 MaxCachedChunks = 1000;

TPngStreamLink& LinkOf(png_structp Png) { return *static_cast<TPngStreamLink*>(png_get_io_ptr(Png)); }

void SetPngAborting(png_structp Png) {
  auto* Flag = static_cast<TIEAbortFlag*>(png_get_error_ptr(Png));
  if (Flag != nullptr) *Flag = true;
}

void PngErrorProc(png_structp Png, png_const_charp) {
  SetPngAborting(Png);
  png_longjmp(Png, 1);
}

void PngWarningProc(png_structp, png_const_charp) {}

// A short read is an error: the file ends inside a chunk.
void PngReadDataProc(png_structp Png, png_bytep Data, png_size_t Length) {
  TPngStreamLink& Link = LinkOf(Png);
  bool Complete = false;
  try {
    Complete = Length <= 0x7FFFFFFF &&
               Link.Stream->Read(Data, static_cast<std::int32_t>(Length)) == static_cast<std::int32_t>(Length);
  } catch (...) {
    Complete = false;
  }
  if (!Complete) png_error(Png, "Read Error");
}

// A short write sets the flag and the encoder goes on; the writer stops at
// the next row.
void PngWriteDataProc(png_structp Png, png_bytep Data, png_size_t Length) {
  TPngStreamLink& Link = LinkOf(Png);
  bool Complete = false;
  try {
    Complete = Length <= 0x7FFFFFFF &&
               Link.Stream->Write(Data, static_cast<std::int32_t>(Length)) == static_cast<std::int32_t>(Length);
  } catch (...) {
    Complete = false;
  }
  if (!Complete) *Link.Aborting = true;
}

void PngFlushProc(png_structp) {}

}  // namespace

png_structp PngCreateReader(TPngStreamLink& Link) {
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, Link.Aborting, PngErrorProc, PngWarningProc);
  if (Png == nullptr) return nullptr;
  png_set_read_fn(Png, &Link, PngReadDataProc);
  png_set_chunk_malloc_max(Png, MaxChunkBytes);
  png_set_chunk_cache_max(Png, MaxCachedChunks);
  return Png;
}

png_structp PngCreateWriter(TPngStreamLink& Link) {
  // No error pointer: a write error raises instead of setting the flag.
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorProc, PngWarningProc);
  if (Png == nullptr) return nullptr;
  png_set_write_fn(Png, &Link, PngWriteDataProc, PngFlushProc);
  return Png;
}

TPngHandle::TPngHandle(png_structp Png, bool Reading) : FPng(Png), FReading(Reading) {
  if (FPng != nullptr) FInfo = png_create_info_struct(FPng);
}

TPngHandle::~TPngHandle() {
  if (FPng == nullptr) return;
  if (FReading) {
    png_destroy_read_struct(&FPng, FInfo != nullptr ? &FInfo : nullptr, nullptr);
  } else {
    png_destroy_write_struct(&FPng, FInfo != nullptr ? &FInfo : nullptr);
  }
}
