// Reducing a 24-megapixel photo to a palette as the palette writers do (build
// the palette, then ColorIndex for every pixel), with the neural net and with
// the box split. Only the quantization is timed: the photo is decoded once.
// Each palette and a checksum of the index map are written into the output
// directory, where scripts/bench compares them with the other builds' output.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "benchlibrary.h"
#include "benchphoto.h"
#include "benchtiming.h"
#include "iebitmap.h"
#include "iequantizer.h"
#include "imagingio.h"
#include "stream.h"

namespace {

struct TQuantizeCase {
  const char* Name;
  const char* Output;
  std::int32_t Method;
  std::int32_t NumColors;
};

constexpr TQuantizeCase Cases[] = {
    {"neural net, 256 colours", "quantize-neural.txt", 0, 256},
    {"box split, 256 colours", "quantize-box.txt", 1, 256},
    {"box split, 127 colours (automatic choice)", "quantize-auto127.txt", -1, 127},
};

struct TQuantized {
  std::vector<TIEColorBGR> Palette;
  std::uint64_t IndexChecksum = 0;
};

TQuantized Quantize(TIEBitmap& Photo, std::int32_t NumColors) {
  TQuantized Result;
  Result.Palette.resize(static_cast<std::size_t>(NumColors));
  const TIEQuantizer Quantizer(Photo, Result.Palette, NumColors);
  // Position-weighted, so that indexes swapped between pixels show.
  std::uint64_t Checksum = 0;
  for (std::int32_t Y = 0; Y < Photo.GetHeight(); ++Y) {
    const std::uint8_t* Row = Photo.GetRow(Y);
    for (std::int32_t X = 0; X < Photo.GetWidth(); ++X, Row += 3) {
      Checksum = Checksum * 31 + static_cast<std::uint64_t>(Quantizer.ColorIndex(TIEColorBGR{Row[0], Row[1], Row[2]}));
    }
  }
  Result.IndexChecksum = Checksum;
  return Result;
}

void WriteQuantized(const TQuantized& Quantized, const std::wstring& FileName) {
  std::string Text = "index checksum " + std::to_string(Quantized.IndexChecksum) + "\n";
  for (const TIEColorBGR& Color : Quantized.Palette) {
    Text += std::to_string(Color.r) + " " + std::to_string(Color.g) + " " + std::to_string(Color.b) + "\n";
  }
  TFileStream Out(FileName, fmCreate);
  Out.WriteBuffer(Text.data(), static_cast<std::int32_t>(Text.size()));
}

void Measure(const TPhotoBenchArguments& Bench) {
  TImagingIO IO(nullptr);
  TIEBitmap& Photo = LoadPhoto(IO, Bench.Photo);
  ReportGroup("quantize", "24-megapixel photo, palette and index of every pixel");
  for (const TQuantizeCase& Case : Cases) {
    QuantizerMethod = Case.Method;
    TQuantized Quantized;
    ReportTime("quantize", Case.Name, TimeRuns(Bench.Runs, [&] { Quantized = Quantize(Photo, Case.NumColors); }));
    WriteQuantized(Quantized, Bench.Output(Case.Output));
  }
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TPhotoBenchArguments Bench = PhotoBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { Measure(Bench); });
}
