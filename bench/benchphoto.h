// The benchmarks' shared input: the camera-like 24-megapixel photo that
// scripts/bench makes once, named on the command line with the directory
// that receives the benchmark's outputs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchtiming.h"
#include "iebitmap.h"
#include "imagingio.h"
#include "platform.h"

struct TPhotoBenchArguments {
  int Runs;
  std::string Photo;
  std::string OutputDirectory;

  // The file Name in the output directory.
  std::wstring Output(const char* Name) const {
    return platform::AnsiToWide(OutputDirectory) + platform::PathDelimiter + platform::AnsiToWide(Name);
  }
};

inline TPhotoBenchArguments PhotoBenchArguments(int ArgCount, char** Arguments) {
  const TInputBenchArguments Bench = InputBenchArguments(ArgCount, Arguments, "RUNS PHOTO OUTPUT-DIRECTORY");
  return {Bench.Runs, Bench.Input, Bench.OutputDirectory};
}

// The photo decoded through the I/O component into its working bitmap; a
// photo that does not decode ends the benchmark.
inline TIEBitmap& LoadPhoto(TImagingIO& IO, const std::string& Photo) {
  IO.LoadImageFile(platform::AnsiToWide(Photo));
  if (IO.Aborting() || IO.WorkingBitmap()->GetPixelFormat() != ie24RGB) {
    std::fprintf(stderr, "cannot decode the photo %s\n", Photo.c_str());
    std::exit(1);
  }
  return *IO.WorkingBitmap();
}
