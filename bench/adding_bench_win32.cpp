// The date-stamp program's "Add Photos" as a user runs it on a folder of
// small photos (scripts/bench makes 2000 of 320 x 240): the tool bar's first
// button pressed, the photos chosen in the open dialog, until the click
// returns with every photo listed, and then until every thumbnail in sight
// is in place. Beside it, each part of the adding on its own: the open
// dialog's return, telling the files' formats, reading their parameters,
// and putting the entries into the list. Seconds per photo; the floor is
// TForm2::StampPhoto on the same photos, what stamping one costs.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "batchform.h"
#include "benchlibrary.h"
#include "benchphotofolder.h"
#include "benchphotolist_win32.h"
#include "benchtiming.h"
#include "benchwindows_win32.h"
#include "formatdetection.h"
#include "framework/dialoganswer_win32.h"
#include "iemview.h"
#include "ieopensavedlg.h"
#include "ieviewsinstall.h"
#include "imagingio.h"
#include "ioparams.h"
#include "mainform.h"
#include "platform.h"
#include "stdctrls.h"

namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& Why) {
  std::fprintf(stderr, "adding_bench: %s\n", Why.c_str());
  std::exit(1);
}

double SecondsSince(TClock::time_point Start) { return std::chrono::duration<double>(TClock::now() - Start).count(); }

// The main form as the program starts it, its copies going to Output.
TForm1* ShowMainForm(const std::wstring& Output) {
  auto* Form = Application->CreateForm<TForm1>();
  Form->Show();
  Form->CheckBox2->SetChecked(true);
  Form->Edit2->SetText(Output);
  ProcessMessagesFor(std::chrono::milliseconds(200));
  return Form;
}

void CloseMainForm(TForm1* Form) {
  delete Form;
  ProcessMessagesFor(std::chrono::milliseconds(50));
}

// The open dialog set to choose every photo of the set, as a user's
// selection fills its File name box.
void ChooseInOpenDialog(TForm1& Form, const std::vector<std::wstring>& Photos) {
  std::wstring Chosen;
  for (const std::wstring& Photo : Photos) Chosen += L"\"" + fs::path(Photo).filename().wstring() + L"\" ";
  Form.OpenImagingDialog1->SetInitialDir(fs::path(Photos.front()).parent_path().wstring());
  Form.OpenImagingDialog1->SetFileName(Chosen);
}

// Seconds per photo of each part, one run each.
struct TAddingRun {
  double Click = 0;
  double Thumbnails = 0;
  double Dialog = 0;
  double Sniffing = 0;
  double Parameters = 0;
  double Insertion = 0;
};

TAddingRun RunAdding(const std::vector<std::wstring>& Photos, const std::wstring& Output) {
  const auto Count = static_cast<double>(Photos.size());
  TAddingRun Run;
  TForm1* Form = ShowMainForm(Output);
  ChooseInOpenDialog(*Form, Photos);
  {
    TDialogAnswer Answer(IDOK);
    const auto Start = TClock::now();
    Form->ToolButton1->Click();
    Run.Click = SecondsSince(Start) / Count;
    if (!Answer.Answered()) Fail("the open dialog did not come up");
    if (!WaitForThumbnails(*Form->ImagingMView1)) Fail("the thumbnails did not load");
    Run.Thumbnails = SecondsSince(Start) / Count;
  }
  if (Form->ImagingMView1->GetEntryCount() != static_cast<std::int32_t>(Photos.size())) {
    Fail("not every photo was listed");
  }
  Form->ImagingMView1->RemoveAllImages();
  ChooseInOpenDialog(*Form, Photos);
  {
    TDialogAnswer Answer(IDOK);
    const auto Start = TClock::now();
    if (!Form->OpenImagingDialog1->Execute()) Fail("the open dialog chose nothing");
    Run.Dialog = SecondsSince(Start) / Count;
  }
  auto Start = TClock::now();
  for (const std::wstring& Photo : Photos) {
    if (DetectFileFormat(Photo, false) == 0) Fail("a photo's format is unknown");
  }
  Run.Sniffing = SecondsSince(Start) / Count;
  Start = TClock::now();
  for (const std::wstring& Photo : Photos) Form->ImagingIO1->ReadFileParamsSniffed(Photo);
  Run.Parameters = SecondsSince(Start) / Count;
  TImagingMView& List = *Form->ImagingMView1;
  Start = TClock::now();
  for (const std::wstring& Photo : Photos) {
    const std::int32_t Index = List.AddImageEntry();
    List.SetEntryFileName(Index, Photo);
    List.GetEntryBottomCaption(Index)->AssignText(fs::path(Photo).filename().wstring());
    List.GetEntryInfoCaption(Index)->AssignText(L"320x240x24b");
  }
  Run.Insertion = SecondsSince(Start) / Count;
  CloseMainForm(Form);
  return Run;
}

// TForm2::StampPhoto alone on the listed photos, with the settings that
// "Run >>" gives the batch: seconds per photo.
double StampPhotosAlone(const std::vector<std::wstring>& Photos, const std::wstring& Output) {
  TForm1* Form = ShowMainForm(Output);
  ChooseInOpenDialog(*Form, Photos);
  {
    TDialogAnswer Answer(IDOK);
    Form->ToolButton1->Click();
  }
  const auto Dialog = std::make_unique<TForm2>(Application);
  Dialog->SetStampSettings(Form->StampSettings());
  const auto Start = TClock::now();
  Dialog->StartBatch();
  for (std::int32_t Index = 0; Index < static_cast<std::int32_t>(Photos.size()); ++Index) {
    const std::wstring Skipped = Dialog->StampPhoto(Index);
    if (!Skipped.empty()) Fail("a photo was skipped: " + platform::WideToAnsi(Skipped));
  }
  const double Seconds = SecondsSince(Start) / static_cast<double>(Photos.size());
  CloseMainForm(Form);
  return Seconds;
}

void Measure(const TInputBenchArguments& Arguments) {
  const std::vector<std::wstring> Photos = PhotosIn(Arguments.Input);
  if (Photos.empty()) Fail("no photos in " + Arguments.Input);
  const std::wstring Output = platform::AnsiToWide(Arguments.OutputDirectory + "\\adding-copies");
  fs::create_directories(Output);
  const char* const Group = "adding";
  ReportGroup(Group, (std::to_string(Photos.size()) +
                      " small photos added through the program's open dialog, seconds per photo; floor: "
                      "TForm2::StampPhoto on them")
                         .c_str());
  std::vector<TAddingRun> Runs;
  std::vector<double> Stamping;
  for (int Run = 0; Run < Arguments.Runs; ++Run) {
    Runs.push_back(RunAdding(Photos, Output));
    Stamping.push_back(StampPhotosAlone(Photos, Output));
  }
  ReportTime(Group, "floor", SummarizeRuns(Stamping));
  const struct {
    const char* Name;
    double TAddingRun::*Part;
  } Parts[] = {
      {"Add Photos: click to its return", &TAddingRun::Click},
      {"Add Photos: click to every thumbnail in sight", &TAddingRun::Thumbnails},
      {"the open dialog's return", &TAddingRun::Dialog},
      {"telling the formats", &TAddingRun::Sniffing},
      {"reading the parameters (formats told again)", &TAddingRun::Parameters},
      {"list insertion with captions, laid out after each entry", &TAddingRun::Insertion},
  };
  for (const auto& Part : Parts) {
    std::vector<double> Seconds;
    for (const TAddingRun& Run : Runs) Seconds.push_back(Run.*Part.Part);
    ReportTime(Group, Part.Name, SummarizeRuns(Seconds));
  }
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TInputBenchArguments Bench = PhotoSetArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { WithApplication([&Bench] { Measure(Bench); }); }, InstallImagingViews);
}
