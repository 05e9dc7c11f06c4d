// The thumbnail view filling its grid: every JPEG of a folder (scripts/bench
// puts 100 copies of the 24-megapixel camera photo there) becomes an entry
// of a view large enough to show them all, as the program's photo list holds
// them (thumbnails stored at 100 x 100, loads on the loader pool), on screen,
// and the time is taken from the first paint until every entry has its
// thumbnail.
// One process per loader count, so that its peak working set is its own;
// scripts/bench runs each on as many cores as it has loaders, at most all.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchlibrary.h"
#include "benchmemory_win32.h"
#include "benchphotofolder.h"
#include "benchtiming.h"
#include "benchwindows_win32.h"
#include "forms.h"
#include "iemview.h"
#include "ieviewsinstall.h"

namespace {

constexpr std::int32_t Thumb = 100, Border = 4, Columns = 10;
// How often the grid is looked at while the loads run: a few milliseconds
// late at the end of a fill of seconds, and no core kept busy meanwhile.
constexpr DWORD GridCheckMs = 5;

struct TThumbsBenchArguments {
  int Runs;
  std::string Folder;
  std::int32_t Loaders;
};

TThumbsBenchArguments ThumbsBenchArguments(int ArgCount, char** Arguments) {
  const char* Usage = "RUNS PHOTO-FOLDER OUTPUT-DIRECTORY LOADERS";
  const int Runs = RunsArgument(ArgCount, Arguments, Usage);
  if (ArgCount != 5 || std::atoi(Arguments[4]) < 1) {
    std::fprintf(stderr, "usage: %s %s\n", Arguments[0], Usage);
    std::exit(2);
  }
  return {Runs, Arguments[2], std::atoi(Arguments[4])};
}

// The processors this process may run on.
std::int32_t AllowedCores() {
  DWORD_PTR Process = 0, System = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &Process, &System)) return 0;
  std::int32_t Count = 0;
  for (; Process != 0; Process &= Process - 1) ++Count;
  return Count;
}

bool AllStored(TImagingMView& View) {
  for (std::int32_t I = 0; I < View.GetEntryCount(); ++I) {
    if (View.GetEntryOriginalWidth(I) <= 0) return false;
  }
  return true;
}

// Seconds from the first paint of a new grid of Files until every entry
// holds its thumbnail.
double FillGrid(const std::vector<std::wstring>& Files, std::int32_t Loaders) {
  auto* Form = new TForm(Application);
  auto* View = new TImagingMView(Form);
  View->SetParent(Form);
  View->SetBorderStyle(bsNone);
  View->SetScrollBars(ssNone);
  const auto Count = static_cast<std::int32_t>(Files.size());
  const std::int32_t Rows = (Count + Columns - 1) / Columns;
  View->SetBounds(0, 0, Columns * (Thumb + Border) + Border, Rows * (Thumb + Border) + Border);
  View->HandleNeeded();
  // On screen, so that each stored thumbnail repaints the grid as it does in
  // the program; shown empty, and painted so, before the clock starts.
  Form->SetClientWidth(View->Width());
  Form->SetClientHeight(View->Height());
  Form->Show();
  Application->ProcessMessages();
  View->SetStoreType(ietThumb);
  View->SetThumbWidth(Thumb);
  View->SetThumbHeight(Thumb);
  View->SetGridWidth(Columns);
  View->SetThreadPoolSize(Loaders);
  View->SetImageCacheSize(30);
  View->BeginPaintLock();
  for (std::int32_t I = 0; I < Count; ++I) {
    View->InsertImageEntry(I);
    View->SetEntryFileName(I, Files[static_cast<std::size_t>(I)]);
  }
  View->EndPaintLock();
  TBitmap Window;
  Window.SetSize(View->ClientWidth(), View->ClientHeight());
  const auto Start = std::chrono::steady_clock::now();
  // A paint asks for every visible cell's image; the loads' completions ask
  // for another paint, as they do on screen.
  View->PaintTo(Window);
  while (!AllStored(*View)) {
    if (View->PendingLoadCount() == 0) View->PaintTo(Window);
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Message);
    // Idle as a program's GUI thread idles, until a message comes (a repaint
    // that a stored thumbnail asks for), looking at the grid now and then.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, GridCheckMs, QS_ALLINPUT);
  }
  const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
  delete Form;
  return Took.count();
}

void Measure(const TThumbsBenchArguments& Bench) {
  const std::vector<std::wstring> Files = PhotosIn(Bench.Folder);
  if (Files.empty()) {
    std::fprintf(stderr, "no JPEG files in the folder\n");
    std::exit(1);
  }
  // A group for each loader count, so that each has the references that run
  // on as many cores as it does.
  const std::string Group = "thumbnails-" + std::to_string(Bench.Loaders);
  const std::string Name = std::to_string(Bench.Loaders) + (Bench.Loaders == 1 ? " loader" : " loaders");
  const std::int32_t Cores = AllowedCores();
  ReportGroup(Group.c_str(), (std::to_string(Files.size()) +
                              " camera JPEGs of 24 megapixels into a grid of 100 x 100 thumbnails, until every "
                              "thumbnail is in place: " +
                              Name + " on " + std::to_string(Cores) + (Cores == 1 ? " core" : " cores"))
                                 .c_str());
  std::vector<double> Seconds;
  for (int Run = 0; Run < Bench.Runs; ++Run) Seconds.push_back(FillGrid(Files, Bench.Loaders));
  ReportTime(Group.c_str(), Name.c_str(), SummarizeRuns(std::move(Seconds)));
  ReportMemory(Group, Name + ": peak working set", ProcessMemorySnapshot().Peak.WorkingSet);
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TThumbsBenchArguments Bench = ThumbsBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { WithApplication([&Bench] { Measure(Bench); }); }, InstallImagingViews);
}
