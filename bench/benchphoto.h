// The benchmarks' shared input: a 24-megapixel photo, made once and kept in
// the benchmarks' directory, and the way they run the reference tools.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "iebitmap.h"
#include "imagingio.h"
#include "platform.h"

inline const std::filesystem::path BenchDirectory = STAMPORA_BENCH_DIR;

// Runs a shell command; a failing reference tool ends the benchmark.
inline void RunOrExit(const std::string& Command) {
  if (std::system(Command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", Command.c_str());
    std::exit(1);
  }
}

// The test image of libjpeg-turbo scaled up to 6000 x 4000 with some grain,
// so that it codes like a real photo rather than like flat colour.
inline std::filesystem::path Photo24MP() {
  const std::filesystem::path Path = BenchDirectory / "photo-24mp.jpg";
  if (std::filesystem::exists(Path)) return Path;
  const char* FromEnvironment = std::getenv("STAMPORA_TESTDATA");
  const std::string TestData = FromEnvironment != nullptr ? FromEnvironment : STAMPORA_TESTDATA;
  const std::string Source = TestData + "/jpeg-testimages/testorig.ppm";
  RunOrExit("convert '" + Source + "' -resize 6000x4000! -attenuate 0.4 +noise Gaussian -quality 90 '" + Path.string() +
            "'");
  return Path;
}

// The photo in ImageMagick's memory-mapped pixel cache, so that timing
// convert on it leaves its decoding out.
inline std::filesystem::path Photo24MPCache() {
  const std::filesystem::path Jpeg = Photo24MP();
  const std::filesystem::path Mpc = BenchDirectory / "photo-24mp.mpc";
  if (!std::filesystem::exists(Mpc)) RunOrExit("convert '" + Jpeg.string() + "' '" + Mpc.string() + "'");
  return Mpc;
}

// The photo decoded through the I/O component into its working bitmap; a
// photo that does not decode ends the benchmark.
inline TIEBitmap& LoadPhoto24MP(TImagingIO& IO) {
  IO.LoadImageFile(platform::AnsiToWide(Photo24MP().string()));
  if (IO.Aborting() || IO.WorkingBitmap()->GetPixelFormat() != ie24RGB) {
    std::fprintf(stderr, "cannot decode the photo\n");
    std::exit(1);
  }
  return *IO.WorkingBitmap();
}
