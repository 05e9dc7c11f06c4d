// The benchmarks' shared input: a 24-megapixel photo, made once and kept in
// the benchmarks' directory, and the way they run the reference tools.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
