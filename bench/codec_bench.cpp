// The file codecs on large files: a 256-colour GIF read and written, an LZW
// TIFF and a Group 4 fax TIFF each read and written again in its own
// compression, and a 24-bit PNG and a lossless JP2 of a camera photo's size
// each read and written, all through the I/O component as a program loads
// and saves them. scripts/bench makes the files and times giftopnm,
// pamtogif, tiffcp, pngtopam, pamtopng, opj_decompress and opj_compress on
// the same ones.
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
  std::wstring Png;
  std::wstring Jp2;

  std::wstring Output(const char* Name) const {
    return OutputDirectory + platform::PathDelimiter + platform::AnsiToWide(Name);
  }
};

TCodecBenchArguments CodecBenchArguments(int ArgCount, char** Arguments) {
  const char* Usage = "RUNS GIF OUTPUT-DIRECTORY LZW-TIFF G4-TIFF PNG JP2";
  const int Runs = RunsArgument(ArgCount, Arguments, Usage);
  if (ArgCount != 8) {
    std::fprintf(stderr, "usage: %s %s\n", Arguments[0], Usage);
    std::exit(2);
  }
  return {Runs,
          platform::AnsiToWide(Arguments[2]),
          platform::AnsiToWide(Arguments[3]),
          platform::AnsiToWide(Arguments[4]),
          platform::AnsiToWide(Arguments[5]),
          platform::AnsiToWide(Arguments[6]),
          platform::AnsiToWide(Arguments[7])};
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

void Save(TImagingIO& IO, const std::wstring& FileName) {
  IO.SaveImageFile(FileName);
  Check(IO, "a save");
}

void SaveTiff(TImagingIO& IO, const std::wstring& FileName, std::uint8_t TiffCompression) {
  IO.Params().TiffCompression = TiffCompression;
  Save(IO, FileName);
}

// Reads Source, then writes it again in the same format with the writer's
// default options, as two groups.
void MeasureReadAndWrite(const TCodecBenchArguments& Bench, const char* Format, const char* Title,
                         const std::wstring& Source, const char* Output) {
  TImagingIO IO(nullptr);
  const std::string ReadGroup = std::string(Format) + "-read";
  const std::string WriteGroup = std::string(Format) + "-write";
  ReportGroup(ReadGroup.c_str(), (std::string(Title) + ", decode").c_str());
  ReportTime(ReadGroup.c_str(), "load", TimeRuns(Bench.Runs, [&] { Load(IO, Source); }));
  ReportGroup(WriteGroup.c_str(), (std::string(Title) + ", encode").c_str());
  ReportTime(WriteGroup.c_str(), "save", TimeRuns(Bench.Runs, [&] { Save(IO, Bench.Output(Output)); }));
}

// Reads Source, then writes it again in its own compression: apart, and as
// one job as tiffcp does it.
void MeasureTiff(const TCodecBenchArguments& Bench, const char* Group, const char* Title, const std::wstring& Source,
                 std::uint8_t Compression, const char* Output) {
  ReportGroup(Group, Title);
  TImagingIO IO(nullptr);
  ReportTime(Group, "load + save", TimeRuns(Bench.Runs, [&] {
               Load(IO, Source);
               SaveTiff(IO, Bench.Output(Output), Compression);
             }));
  ReportTime(Group, "load", TimeRuns(Bench.Runs, [&] { Load(IO, Source); }));
  ReportTime(Group, "save", TimeRuns(Bench.Runs, [&] { SaveTiff(IO, Bench.Output(Output), Compression); }));
}

void Measure(const TCodecBenchArguments& Bench) {
  TImagingIO Gif(nullptr);
  ReportGroup("gif-read", "4000 x 3000 GIF of 256 colours, decode");
  ReportTime("gif-read", "load", TimeRuns(Bench.Runs, [&] { Load(Gif, Bench.Gif); }));
  ReportGroup("gif-write", "the same image, encode (our palette kept; pamtogif from its PPM)");
  ReportTime("gif-write", "save", TimeRuns(Bench.Runs, [&] { Save(Gif, Bench.Output("codec.gif")); }));
  MeasureTiff(Bench, "tiff-lzw", "6000 x 4000 RGB TIFF in LZW strips, decode + encode", Bench.LzwTiff,
              TiffCompressionParamLzw, "codec-lzw.tif");
  MeasureTiff(Bench, "tiff-g4", "4960 x 7016 bilevel page (A4 at 600 dpi) in Group 4, decode + encode", Bench.G4Tiff,
              TiffCompressionParamFax4, "codec-g4.tif");
  MeasureReadAndWrite(Bench, "png", "6000 x 4000 24-bit PNG", Bench.Png, "codec.png");
  MeasureReadAndWrite(Bench, "jp2", "6000 x 4000 RGB JP2, lossless", Bench.Jp2, "codec.jp2");
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TCodecBenchArguments Bench = CodecBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { Measure(Bench); });
}
