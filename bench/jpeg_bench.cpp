// The batch's work on one photo: decode a 24-megapixel JPEG and encode it
// again at quality 80 through the I/O component, against the reference
// tools doing the same (djpeg | cjpeg -quality 80) in the same run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchphoto.h"
#include "benchtiming.h"
#include "fpu.h"
#include "ielibrary.h"
#include "imagingio.h"
#include "platform.h"

namespace {

constexpr int Runs = 3;

void LoadAndSave(TImagingIO& IO, const std::filesystem::path& Source, const std::filesystem::path& Target) {
  IO.LoadImageFile(platform::AnsiToWide(Source.string()));
  IO.SaveImageFile(platform::AnsiToWide(Target.string()));
  if (IO.Aborting()) {
    std::fprintf(stderr, "our load and save failed\n");
    std::exit(1);
  }
}

}  // namespace

int main() {
  SetX87ExtendedPrecision();
  InitImagingLibrary();
  const std::filesystem::path Source = Photo24MP();
  const std::filesystem::path Ours = BenchDirectory / "photo-ours.jpg";
  const std::filesystem::path Theirs = BenchDirectory / "photo-theirs.jpg";

  // A new component per photo decodes into fresh memory, which the system
  // must first map in (page by page); one component for every photo, as the
  // batch keeps one hidden view, decodes a photo of the same size into the
  // same memory.
  const double FreshSeconds = BestSeconds(Runs, [&] {
    TImagingIO IO(nullptr);
    LoadAndSave(IO, Source, Ours);
  });
  TImagingIO Kept(nullptr);
  const double KeptSeconds = BestSeconds(Runs, [&] { LoadAndSave(Kept, Source, Ours); });
  const double TheirSeconds = BestSeconds(
      Runs, [&] { RunOrExit("djpeg '" + Source.string() + "' | cjpeg -quality 80 > '" + Theirs.string() + "'"); });

  std::printf("24-megapixel JPEG decode + encode at quality 80 (best of %d)\n", Runs);
  std::printf("%-44s %8.3f s  %5.2fx theirs\n", "LoadImageFile + SaveImageFile, new component", FreshSeconds,
              FreshSeconds / TheirSeconds);
  std::printf("%-44s %8.3f s  %5.2fx theirs\n", "LoadImageFile + SaveImageFile, kept component", KeptSeconds,
              KeptSeconds / TheirSeconds);
  std::printf("%-44s %8.3f s  (target: ours at most 1.15x)\n", "djpeg | cjpeg -quality 80", TheirSeconds);
  std::printf("%-44s %8.1f MB / %.1f MB\n", "output size ours / theirs",
              static_cast<double>(std::filesystem::file_size(Ours)) / 1e6,
              static_cast<double>(std::filesystem::file_size(Theirs)) / 1e6);
  DoneImagingLibrary();
  return 0;
}
