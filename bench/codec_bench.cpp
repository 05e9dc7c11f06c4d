// The codecs the library writes itself, on large files: a 256-colour GIF
// read and written, an LZW TIFF and a Group 4 fax TIFF each read and written
// again in its own compression, all through the I/O component as a program
// loads and saves them. scripts/bench makes the files and times giftopnm,
// pamtogif and tiffcp on the same ones.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchlibrary.h"
#include "benchtiming.h"
#include "imagingio.h"
#include "ioparams.h"
#include "platform.h"

namespace {

struct TCodecBenchArguments {
  int Runs;
  std::wstring Gif;
  std::wstring OutputDirectory;
  std::wstring LzwTiff;
  std::wstring G4Tiff;

  std::wstring Output(const char* Name) const {
    return OutputDirectory + platform::PathDelimiter + platform::AnsiToWide(Name);
  }
};

TCodecBenchArguments CodecBenchArguments(int ArgCount, char** Arguments) {
  const char* Usage = "RUNS GIF OUTPUT-DIRECTORY LZW-TIFF G4-TIFF";
  const int Runs = RunsArgument(ArgCount, Arguments, Usage);
  if (ArgCount != 6) {
    std::fprintf(stderr, "usage: %s %s\n", Arguments[0], Usage);
    std::exit(2);
  }
  return {Runs, platform::AnsiToWide(Arguments[2]), platform::AnsiToWide(Arguments[3]),
          platform::AnsiToWide(Arguments[4]), platform::AnsiToWide(Arguments[5])};
}

void Check(TImagingIO& IO, const char* What) {
  if (IO.Aborting()) {
    std::fprintf(stderr, "%s failed\n", What);
    std::exit(1);
  }
}

void Load(TImagingIO& IO, const std::wstring& FileName) {
  IO.LoadImageFile(FileName);
  Check(IO, "a load");
}

void Save(TImagingIO& IO, const std::wstring& FileName, std::uint8_t TiffCompression) {
  IO.Params().TiffCompression = TiffCompression;
  IO.SaveImageFile(FileName);
  Check(IO, "a save");
}

// Reads Source, then writes it again in its own compression: apart, and as
// one job as tiffcp does it.
void MeasureTiff(const TCodecBenchArguments& Bench, const char* Group, const char* Title, const std::wstring& Source,
                 std::uint8_t Compression, const char* Output) {
  ReportGroup(Group, Title);
  TImagingIO IO(nullptr);
  ReportTime(Group, "load + save", TimeRuns(Bench.Runs, [&] {
               Load(IO, Source);
               Save(IO, Bench.Output(Output), Compression);
             }));
  ReportTime(Group, "load", TimeRuns(Bench.Runs, [&] { Load(IO, Source); }));
  ReportTime(Group, "save", TimeRuns(Bench.Runs, [&] { Save(IO, Bench.Output(Output), Compression); }));
}

void Measure(const TCodecBenchArguments& Bench) {
  TImagingIO Gif(nullptr);
  ReportGroup("gif-read", "4000 x 3000 GIF of 256 colours, decode");
  ReportTime("gif-read", "load", TimeRuns(Bench.Runs, [&] { Load(Gif, Bench.Gif); }));
  ReportGroup("gif-write", "the same image, encode (our palette kept; pamtogif from its PPM)");
  ReportTime("gif-write", "save", TimeRuns(Bench.Runs, [&] { Save(Gif, Bench.Output("codec.gif"), 0); }));
  MeasureTiff(Bench, "tiff-lzw", "6000 x 4000 RGB TIFF in LZW strips, decode + encode", Bench.LzwTiff,
              TiffCompressionParamLzw, "codec-lzw.tif");
  MeasureTiff(Bench, "tiff-g4", "4960 x 7016 bilevel page (A4 at 600 dpi) in Group 4, decode + encode", Bench.G4Tiff,
              TiffCompressionParamFax4, "codec-g4.tif");
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TCodecBenchArguments Bench = CodecBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { Measure(Bench); });
}
