// Reducing a 24-megapixel photo to a 256-colour palette as the palette writers
// do (build the palette, then ColorIndex for every pixel), with the neural net
// and with the box split, against ImageMagick's convert -colors 256 on the
// same pixels in the same run.
//
// Ours: the photo is decoded once, then each quantization is timed alone.
// Theirs: the photo is given to convert as an MPC file (mapped rather than
// decoded), and the time of a plain read and write of the same output is
// subtracted from the time of the quantizing run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchphoto.h"
#include "benchtiming.h"
#include "fpu.h"
#include "iebitmap.h"
#include "ielibrary.h"
#include "iequantizer.h"
#include "imagingio.h"
#include "platform.h"

namespace {

constexpr int Runs = 3;

struct TQuantizeCase {
  const char* What;
  std::int32_t Method;
  std::int32_t NumColors;
};

constexpr TQuantizeCase Cases[] = {
    {"neural net, 256 colours", 0, 256},
    {"box split, 256 colours", 1, 256},
    {"box split, 127 colours (automatic choice)", -1, 127},
};

// Builds the palette and maps every pixel; the sum of the indexes keeps the
// mapping from being optimised away.
std::int64_t Quantize(TIEBitmap& Photo, std::int32_t NumColors) {
  std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(NumColors));
  const TIEQuantizer Quantizer(Photo, Palette, NumColors);
  std::int64_t Sum = 0;
  for (std::int32_t Y = 0; Y < Photo.GetHeight(); ++Y) {
    const std::uint8_t* Row = Photo.GetRow(Y);
    for (std::int32_t X = 0; X < Photo.GetWidth(); ++X, Row += 3) {
      Sum += Quantizer.ColorIndex(TIEColorBGR{Row[0], Row[1], Row[2]});
    }
  }
  return Sum;
}

}  // namespace

int main() {
  SetX87ExtendedPrecision();
  InitImagingLibrary();
  const std::filesystem::path Mpc = Photo24MPCache();
  TImagingIO IO(nullptr);
  TIEBitmap& Photo = LoadPhoto24MP(IO);

  // Both convert runs write the same PPM; only -colors 256 differs.
  std::printf("%d x %d photo, palette and index map (best of %d)\n", Photo.GetWidth(), Photo.GetHeight(), Runs);
  double Theirs[2] = {};
  const char* LimitsOf[2] = {"", "-limit thread 1"};
  for (int L = 0; L < 2; ++L) {
    const std::string Ppm = "'" + (BenchDirectory / "quantized-theirs.ppm").string() + "'";
    const double Quantized = BestSeconds(
        Runs, [&] { RunOrExit(std::string("convert ") + LimitsOf[L] + " '" + Mpc.string() + "' -colors 256 " + Ppm); });
    const double Plain =
        BestSeconds(Runs, [&] { RunOrExit(std::string("convert ") + LimitsOf[L] + " '" + Mpc.string() + "' " + Ppm); });
    Theirs[L] = Quantized - Plain;
    std::printf("convert -colors 256 %-14s %8.3f s (run %.3f s less plain read and write %.3f s)\n",
                L == 0 ? "(all threads)" : "(one thread)", Theirs[L], Quantized, Plain);
  }
  for (const TQuantizeCase& Case : Cases) {
    const std::int32_t SavedMethod = QuantizerMethod;
    QuantizerMethod = Case.Method;
    std::int64_t Checksum = 0;
    const double Ours = BestSeconds(Runs, [&] { Checksum = Quantize(Photo, Case.NumColors); });
    QuantizerMethod = SavedMethod;
    std::printf("%-42s %8.3f s   ours / convert (all threads) %6.2f, (one thread) %6.2f   [%lld]\n", Case.What, Ours,
                Ours / Theirs[0], Ours / Theirs[1], static_cast<long long>(Checksum));
  }
  DoneImagingLibrary();
  return 0;
}
