// The bridge to libpng: stream callbacks, error routines and the guarded
// calls through which every library call that may fail is made.
//
// libpng reports an error by calling our error routine deep inside its own C
// frames. No C++ exception may unwind those frames, so the routine jumps back
// (longjmp) to the PngGuarded frame that made the call, which answers false
// once the library's frames are gone; the caller then fails from our own code.
#pragma once

#include <png.h>

#include <csetjmp>
#include <type_traits>

#include "ieabortflag.h"

class TStream;

// What the callbacks of one read or write reach through the library's
// pointers: the stream and the flag an error or a short transfer sets.
struct TPngStreamLink {
  TStream* Stream;
  TIEAbortFlag* Aborting;
};

// A read (write) structure with our callbacks on Link, which must outlive
// it; nullptr when the library cannot make one.
png_structp PngCreateReader(TPngStreamLink& Link);
png_structp PngCreateWriter(TPngStreamLink& Link);

// Owns a read or write structure and its info structure.
class TPngHandle {
 public:
  TPngHandle(png_structp Png, bool Reading);
  ~TPngHandle();
  TPngHandle(const TPngHandle&) = delete;
  TPngHandle& operator=(const TPngHandle&) = delete;

  png_structp Png() const { return FPng; }
  png_infop Info() const { return FInfo; }
  // Both structures were made.
  bool Valid() const { return FPng != nullptr && FInfo != nullptr; }

 private:
  png_structp FPng;
  png_infop FInfo = nullptr;
  bool FReading;
};

// Runs Call, a call of the library on Png, and answers whether it ended
// without a library error. This frame and Call hold only trivially
// destructible objects, since the library's longjmp skips destructors.
template <typename TCall>
bool PngGuarded(png_structp Png, TCall Call) {
  static_assert(std::is_trivially_destructible_v<TCall>, "the library's longjmp skips destructors");
  if (setjmp(png_jmpbuf(Png)) != 0) return false;
  Call();
  return true;
}
