// The date-stamp program's batch as a user runs it: the main form made and
// shown, the photos of a folder added through the open dialog of the tool
// bar's first button, and "Run >>" pressed, whose handler opens the batch
// dialog modally; its timer stamps the photos. Timed from the press until
// the last copy is written, per photo, twice: with "Run >>" pressed as soon
// as the photos are listed (the thumbnail pool may still be loading) and
// once every thumbnail is in place. The floor is TForm2::StampPhoto alone on
// the same photos with the same settings, as the stamp benchmark runs it.
// The process's memory is reported at start, while adding, before "Run >>"
// and while stamping.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batchform.h"
#include "benchlibrary.h"
#include "benchmemory_win32.h"
#include "benchphotofolder.h"
#include "benchphotolist_win32.h"
#include "benchstampsteps_win32.h"
#include "benchtiming.h"
#include "benchwindows_win32.h"
#include "comctrls.h"
#include "framework/dialoganswer_win32.h"
#include "iemview.h"
#include "ieopensavedlg.h"
#include "ieviewsinstall.h"
#include "imagingio.h"
#include "ioparams.h"
#include "mainform.h"
#include "platform.h"
#include "screen.h"
#include "stdctrls.h"
#include "timer.h"

namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& Why) {
  std::fprintf(stderr, "batch_bench: %s\n", Why.c_str());
  std::exit(1);
}

// The photos of the set and what the report calls them.
struct TPhotoSet {
  std::vector<std::wstring> Photos;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // "24mp": the megapixels, rounded.
  std::string Label;
};

TPhotoSet PhotoSet(const std::string& Folder) {
  TPhotoSet Set;
  Set.Photos = PhotosIn(Folder);
  if (Set.Photos.empty()) Fail("no photos in " + Folder);
  TImagingIO IO(nullptr);
  IO.ReadFileParams(Set.Photos.front());
  Set.Width = IO.Params().Width;
  Set.Height = IO.Params().Height;
  if (Set.Width <= 0 || Set.Height <= 0) Fail("the photos of " + Folder + " cannot be read");
  Set.Label = std::to_string((std::int64_t{Set.Width} * Set.Height + 500000) / 1000000) + "mp";
  return Set;
}

// The main form as the program starts it, set to stamp the date with its
// time into Output.
TForm1* ShowMainForm(const std::wstring& Output) {
  auto* Form = Application->CreateForm<TForm1>();
  Form->Show();
  Form->RadioButton1->SetChecked(true);
  Form->CheckBox2->SetChecked(true);
  Form->Edit2->SetText(Output);
  ProcessMessagesFor(std::chrono::milliseconds(200));
  return Form;
}

// The set chosen in the open dialog of the tool bar's first button.
void AddThroughOpenDialog(TForm1& Form, const TPhotoSet& Set) {
  std::wstring Chosen;
  for (const std::wstring& Photo : Set.Photos) Chosen += L"\"" + fs::path(Photo).filename().wstring() + L"\" ";
  Form.OpenImagingDialog1->SetInitialDir(fs::path(Set.Photos.front()).parent_path().wstring());
  Form.OpenImagingDialog1->SetFileName(Chosen);
  TDialogAnswer Answer(IDOK);
  Form.ToolButton1->Click();
  if (!Answer.Answered()) Fail("the open dialog did not come up");
  if (Form.ImagingMView1->GetEntryCount() != static_cast<std::int32_t>(Set.Photos.size())) {
    Fail("the open dialog did not list every photo");
  }
}

TForm2* ShownBatchDialog() {
  for (int I = 0; I < Screen->FormCount(); ++I) {
    auto* Batch = dynamic_cast<TForm2*>(Screen->Forms(I));
    if (Batch != nullptr && Batch->Visible()) return Batch;
  }
  return nullptr;
}

// Presses "Run >>" and closes the batch dialog once its batch has ended; the
// seconds from the press until the batch wrote its last copy.
double PressRun(TForm1& Form, std::size_t Count, TStampStepTimes& Steps) {
  std::size_t Copies = 0;
  std::optional<TClock::time_point> LastCopy;
  TForm2* Batch = nullptr;
  TTimer Watch(nullptr);
  Watch.SetInterval(10);
  Watch.SetOnTimer([&](TObject*) {
    if (Batch == nullptr && (Batch = ShownBatchDialog()) != nullptr) {
      Batch->OnStampStep = [&](TObject*, TStampStep Step) {
        Steps.StepDone(Step);
        if (Step == ssSave && ++Copies == Count) LastCopy = TClock::now();
      };
    }
    const bool Ended = Batch != nullptr && !Batch->Timer1->Enabled() && Batch->Button1->Enabled() &&
                       Batch->ProgressBar1->Position() == static_cast<std::int32_t>(Count);
    if (!Ended) return;
    Watch.SetEnabled(false);
    Batch->Close();
  });
  Watch.SetEnabled(true);
  const TClock::time_point Pressed = TClock::now();
  Steps.StartRun();
  Form.Button3->Click();
  if (!LastCopy) Fail("the batch did not write a copy of every photo");
  return std::chrono::duration<double>(*LastCopy - Pressed).count();
}

// The memory of one batch as a user runs it, from the main form's start.
struct TBatchMemory {
  TProcessMemory AtStart;
  TProcessMemory Adding;
  TProcessMemory BeforeRun;
  TProcessMemory Stamping;
};

// One way of running the batch, and what its runs measured.
struct TBatchWay {
  const char* Name;
  // "Run >>" pressed once every thumbnail is in place, else at once.
  bool ThumbnailsFirst;
  std::vector<double> SecondsPerPhoto;
  TStampStepTimes Steps;
  // Of its first run.
  TBatchMemory Memory;
};

class TProgramBatchBench {
 public:
  TProgramBatchBench(const TPhotoSet& Set, const std::string& Output) : FSet(Set), FOutput(Output) {}

  // The set added and stamped through the program's windows.
  void Run(TBatchWay& Way) {
    TForm1* Form = ShowMainForm(CopiesFolder("batch-"));
    TBatchMemory Memory;
    Memory.AtStart = ProcessMemorySnapshot().Current;
    FPeaks.Start();
    AddThroughOpenDialog(*Form, FSet);
    Memory.Adding = FPeaks.Peak();
    if (Way.ThumbnailsFirst && !WaitForThumbnails(*Form->ImagingMView1)) Fail("the thumbnails did not load");
    Memory.BeforeRun = ProcessMemorySnapshot().Current;
    FPeaks.Start();
    const auto Count = static_cast<double>(FSet.Photos.size());
    const double Seconds = PressRun(*Form, FSet.Photos.size(), Way.Steps);
    Memory.Stamping = FPeaks.Peak();
    if (Way.SecondsPerPhoto.empty()) Way.Memory = Memory;
    Way.SecondsPerPhoto.push_back(Seconds / Count);
    Way.Steps.EndRun(Count);
    CloseMainForm(Form);
  }

  // TForm2::StampPhoto alone on the listed set, with the settings that "Run
  // >>" gives the batch, Runs times by one dialog, as the stamp benchmark
  // runs it: the seconds per photo of each run.
  TRunTimes StampPhotosAlone(int Runs) {
    TForm1* Form = ShowMainForm(CopiesFolder("floor-"));
    AddThroughOpenDialog(*Form, FSet);
    const auto Dialog = std::make_unique<TForm2>(Application);
    Dialog->SetStampSettings(Form->StampSettings());
    const TRunTimes Times = TimeRuns(Runs, [&Dialog, this] {
      Dialog->StartBatch();
      for (std::int32_t Index = 0; Index < static_cast<std::int32_t>(FSet.Photos.size()); ++Index) {
        const std::wstring Skipped = Dialog->StampPhoto(Index);
        if (!Skipped.empty()) Fail("a photo was skipped: " + platform::WideToAnsi(Skipped));
      }
    });
    const auto Count = static_cast<double>(FSet.Photos.size());
    CloseMainForm(Form);
    return {Times.Median / Count, Times.Min / Count, Times.Max / Count};
  }

 private:
  static void CloseMainForm(TForm1* Form) {
    delete Form;
    ProcessMessagesFor(std::chrono::milliseconds(50));
  }

  // The folder of a kind of copies of the set, made when missing.
  std::wstring CopiesFolder(const std::string& Kind) const {
    const std::string Folder = FOutput + "\\" + Kind + FSet.Label;
    fs::create_directories(Folder);
    return platform::AnsiToWide(Folder);
  }

  const TPhotoSet& FSet;
  std::string FOutput;
  TMemoryPeakWatch FPeaks;
};

void ReportBatchMemory(const std::string& Group, const std::string& Prefix, const TBatchMemory& Memory) {
  const struct {
    const char* Name;
    TProcessMemory TBatchMemory::*Field;
  } Phases[] = {{"at start", &TBatchMemory::AtStart},
                {"peak while adding", &TBatchMemory::Adding},
                {"before Run", &TBatchMemory::BeforeRun},
                {"peak while stamping", &TBatchMemory::Stamping}};
  for (const auto& Phase : Phases) {
    ReportMemory(Group, Prefix + "working set, " + Phase.Name, (Memory.*Phase.Field).WorkingSet);
    ReportMemory(Group, Prefix + "pagefile usage, " + Phase.Name, (Memory.*Phase.Field).Pagefile);
  }
}

void Measure(const TInputBenchArguments& Arguments) {
  const TPhotoSet Set = PhotoSet(Arguments.Input);
  const std::string Group = "batch-" + Set.Label;
  ReportGroup(Group.c_str(), (std::to_string(Set.Photos.size()) + " camera photos " + std::to_string(Set.Width) +
                              " x " + std::to_string(Set.Height) +
                              " added through the program's open dialog and stamped from its Run button, seconds "
                              "per photo from Run to the last copy; floor: TForm2::StampPhoto alone on them")
                                 .c_str());
  TProgramBatchBench Bench(Set, Arguments.OutputDirectory);
  // The first run of the first way is the program's first batch after its
  // start, the first of the second way its second batch.
  TBatchWay AtOnce{"Run at once", false, {}, {}, {}}, ThumbnailsFirst{"thumbnails first", true, {}, {}, {}};
  for (int Run = 0; Run < Arguments.Runs; ++Run) {
    Bench.Run(AtOnce);
    Bench.Run(ThumbnailsFirst);
  }
  ReportTime(Group.c_str(), "floor", Bench.StampPhotosAlone(Arguments.Runs));
  // The first batch after the program's start meets no memory that an
  // earlier one freed.
  ReportTime(Group.c_str(), "first batch after start: Run to the last copy",
             SummarizeRuns({AtOnce.SecondsPerPhoto.front()}));
  for (const TBatchWay* Way : {&AtOnce, &ThumbnailsFirst}) {
    ReportTime(Group.c_str(), (std::string(Way->Name) + ": Run to the last copy").c_str(),
               SummarizeRuns(Way->SecondsPerPhoto));
  }
  AtOnce.Steps.Report(Group.c_str(), "Run at once, ");
  ReportBatchMemory(Group, "first batch, ", AtOnce.Memory);
  ReportBatchMemory(Group, "second batch, ", ThumbnailsFirst.Memory);
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TInputBenchArguments Bench = PhotoSetArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { WithApplication([&Bench] { Measure(Bench); }); }, InstallImagingViews);
}
