// The date-stamp program's batch on 20 camera photos of 24 megapixels, each
// stamped exactly as the batch dialog's timer stamps it (loaded, the date
// read, a layer added and filled white, the text drawn in black, white keyed
// away and the text given the stamp's colour with its coverage as alpha, the
// layer merged down, saved as JPEG with the photo's metadata), against
// the floor of our own decoding and encoding of the same photos with their
// metadata. Every figure is seconds for the whole set of photos; the steps
// of the batch are also reported one by one, summed over the set. Given a
// second folder, the same photos made CMYK are stamped too (held in their
// ink, with only the stamp's pixels separated, and saved as CMYK again).
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batchform.h"
#include "benchlibrary.h"
#include "benchphotofolder.h"
#include "benchstampsteps_win32.h"
#include "benchtiming.h"
#include "benchwindows_win32.h"
#include "ieviewsinstall.h"
#include "imagingio.h"
#include "platform.h"

namespace {

constexpr const char* Group = "stamp";

// The program's stamp as its main form gives it for a 6000 x 4000 photo
// previewed in a 570 x 453 view (570 x 380 at 0, 36): the frame at the
// top-left standard place, the stamp font's default red bold, 67 pixels high.
TStampSettings Settings(const std::vector<std::wstring>& Photos, const std::string& Output) {
  TStampSettings S;
  S.FileNames = Photos;
  S.DateSource = sdsFromFileWithTime;
  S.Font = TStampFontValues{L"Arial", -67, 0x0000FF, 0, FontStyleBit(fsBold)};
  S.FrameLeft = 10;
  S.FrameTop = 46;
  S.PictureWidth = 6000;
  S.PictureHeight = 4000;
  S.DisplayedLeft = 0;
  S.DisplayedRight = 570;
  S.DisplayedTop = 36;
  S.DisplayedBottom = 416;
  S.SaveToNewDirectory = true;
  S.OutputDirectory = platform::AnsiToWide(Output);
  return S;
}

// The batch over Photos, Runs times, its outputs in Output; its rows named
// after Title, its steps after StepPrefix.
void MeasureBatch(int Runs, const std::vector<std::wstring>& Photos, const std::string& Output, const char* Title,
                  const std::string& StepPrefix) {
  std::filesystem::create_directories(Output);
  auto* Dialog = new TForm2(Application);
  Dialog->SetStampSettings(Settings(Photos, Output));
  TStampStepTimes Steps;
  Dialog->OnStampStep = [&Steps](TObject*, TStampStep Step) { Steps.StepDone(Step); };
  ReportTime(Group, Title, TimeRuns(Runs, [&] {
               Steps.StartRun();
               Dialog->StartBatch();
               for (std::int32_t Index = 0; Index < static_cast<std::int32_t>(Photos.size()); ++Index) {
                 Steps.Restart();
                 const std::wstring Skipped = Dialog->StampPhoto(Index);
                 if (!Skipped.empty()) {
                   std::fprintf(stderr, "a photo was skipped: %s\n", platform::WideToAnsi(Skipped).c_str());
                   std::exit(1);
                 }
               }
               Steps.EndRun(1);
             }));
  Steps.Report(Group, StepPrefix);
  delete Dialog;
}

std::vector<std::wstring> PhotosOrExit(const std::string& Folder) {
  std::vector<std::wstring> Photos = PhotosIn(Folder);
  if (Photos.empty()) {
    std::fprintf(stderr, "no photos in %s\n", Folder.c_str());
    std::exit(1);
  }
  return Photos;
}

void Measure(const TInputBenchArguments& Arguments, const std::string& CMYKFolder) {
  const std::vector<std::wstring> Photos = PhotosOrExit(Arguments.Input);
  const std::string FloorOutput = Arguments.OutputDirectory + "\\floor";
  std::filesystem::create_directories(FloorOutput);
  ReportGroup(Group, (std::to_string(Photos.size()) +
                      " camera photos 6000 x 4000 (4:2:2, EXIF, IPTC, XMP) stamped with date and time, seconds for "
                      "the set; floor: our decode + encode of the set with its metadata")
                         .c_str());

  // One component for the set, as the batch keeps one view.
  TImagingIO IO(nullptr);
  ReportTime(Group, "floor", TimeRuns(Arguments.Runs, [&] {
               for (const std::wstring& Photo : Photos) {
                 IO.LoadImageFile(Photo);
                 IO.SaveJpegFile(platform::AnsiToWide(FloorOutput) + L"\\" +
                                 std::filesystem::path(Photo).filename().wstring());
               }
             }));

  MeasureBatch(Arguments.Runs, Photos, Arguments.OutputDirectory + "\\stamped",
               "TForm2::StampPhoto, as the batch runs it", "");
  if (CMYKFolder.empty()) return;
  const std::vector<std::wstring> CMYKPhotos = PhotosOrExit(CMYKFolder);
  MeasureBatch(Arguments.Runs, CMYKPhotos, Arguments.OutputDirectory + "\\stamped-cmyk",
               ("TForm2::StampPhoto, " + std::to_string(CMYKPhotos.size()) + " of the photo made CMYK").c_str(),
               "CMYK ");
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  // The CMYK photos' folder, when given, comes last.
  const bool WithCMYK = ArgCount == 5;
  const std::string CMYKFolder = WithCMYK ? Arguments[4] : "";
  const TInputBenchArguments Bench = PhotoSetArguments(WithCMYK ? 4 : ArgCount, Arguments);
  return RunWithImagingLibrary([&] { WithApplication([&] { Measure(Bench, CMYKFolder); }); }, InstallImagingViews);
}
