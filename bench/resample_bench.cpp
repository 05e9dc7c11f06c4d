// Scaling a 24-megapixel photo as the program does: to a preview size with
// the Lanczos filter and to a thumbnail with the fast linear route, against
// ImageMagick's convert on the same pixels in the same run.
//
// Only the resize is timed on both sides. Ours: the photo is decoded once,
// then each resampling is timed alone. Theirs: the photo is given to convert
// as an MPC file (ImageMagick's own cache format, mapped rather than decoded)
// and the time of a run that only crops a region of the output's size (read,
// trivial work, the same small write) is subtracted from the time of the
// resizing run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchphoto.h"
#include "benchtiming.h"
#include "fpu.h"
#include "iebitmap.h"
#include "ielibrary.h"
#include "ieresample.h"
#include "imagingio.h"
#include "platform.h"

namespace {

constexpr int Runs = 3;

struct TResizeCase {
  const char* What;
  TResampleFilter Filter;
  std::int32_t Width, Height;
  // convert's resize options.
  const char* Options;
};

// The thumbnail fits in 128 x 128: 6000 x 4000 gives 128 x 85, as convert makes it.
constexpr TResizeCase Cases[] = {
    {"ResampleFiltered(rfLanczos3) to 570 x 427", rfLanczos3, 570, 427, "-filter Lanczos -resize 570x427!"},
    {"ResampleFiltered(rfFastLinear) to 128 x 85", rfFastLinear, 128, 85, "-thumbnail 128x128"},
};

const std::filesystem::path TheirOutput = BenchDirectory / "resized-theirs.ppm";

double ConvertSeconds(const std::string& Input, const std::string& Options, const std::string& Limits) {
  return BestSeconds(Runs, [&] {
    RunOrExit("convert " + Limits + " '" + Input + "' " + Options + " '" + TheirOutput.string() + "'");
  });
}

// The mean absolute difference per sample between Ours and convert's last
// output, so that the timings are seen to compare like with like; -1 when the
// sizes differ.
double MeanDifferenceFromTheirs(TIEBitmap& Ours) {
  std::ifstream In(TheirOutput, std::ios::binary);
  std::string Magic;
  std::int32_t Width = 0, Height = 0, MaxValue = 0;
  In >> Magic >> Width >> Height >> MaxValue;
  In.get();
  if (Magic != "P6" || MaxValue != 255 || Width != Ours.GetWidth() || Height != Ours.GetHeight()) return -1;
  std::vector<char> Row(static_cast<std::size_t>(Width) * 3);
  double Sum = 0;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    In.read(Row.data(), static_cast<std::streamsize>(Row.size()));
    const std::uint8_t* Pixels = Ours.GetRow(Y);
    for (std::size_t Index = 0; Index < Row.size(); ++Index) {
      // Ours are stored B, G, R.
      const std::size_t Ordered = Index - Index % 3 + (2 - Index % 3);
      Sum += std::abs(static_cast<std::uint8_t>(Row[Index]) - Pixels[Ordered]);
    }
  }
  return Sum / (static_cast<double>(Width) * Height * 3);
}

}  // namespace

int main() {
  SetX87ExtendedPrecision();
  InitImagingLibrary();
  const std::filesystem::path Mpc = Photo24MPCache();
  TImagingIO IO(nullptr);
  TIEBitmap& Photo = LoadPhoto24MP(IO);

  std::printf("%d x %d photo, resize only (best of %d)\n", Photo.GetWidth(), Photo.GetHeight(), Runs);
  for (const TResizeCase& Case : Cases) {
    TIEBitmap Target(Case.Width, Case.Height, ie24RGB);
    const double Ours = BestSeconds(Runs, [&] { ResampleFiltered(Photo, Target, Case.Filter); });
    const std::string Crop = "-crop " + std::to_string(Case.Width) + "x" + std::to_string(Case.Height) + "+0+0 +repage";
    // convert uses every core by default; ours runs on one.
    for (const char* Limits : {"", "-limit thread 1"}) {
      const double Theirs =
          ConvertSeconds(Mpc.string(), Case.Options, Limits) - ConvertSeconds(Mpc.string(), Crop, Limits);
      std::printf("%-46s %8.3f s   convert %-14s %8.3f s   ours / theirs %6.2f\n", Case.What, Ours,
                  *Limits != 0 ? "(one thread)" : "(all threads)", Theirs, Ours / Theirs);
    }
    ConvertSeconds(Mpc.string(), Case.Options, "");
    std::printf("%-46s mean difference from convert's pixels: %.2f of 255\n", "", MeanDifferenceFromTheirs(Target));
  }
  DoneImagingLibrary();
  return 0;
}
