// Shows one scene as a real window and runs the message loop until the window
// is closed, or for a number of seconds: gallery SCENE [--seconds N].
// scripts/screenshot runs it under a virtual X display to capture the scene.
#include <windows.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "application.h"
#include "exceptions.h"
#include "fpu.h"
#include "ielibrary.h"
#include "ieviewsinstall.h"
#include "scenes.h"
#include "screen.h"
#include "timer.h"
#include "zizizarstdctrl.h"
#include "zizizarstdwnd.h"

namespace {

struct TArguments {
  const TScene* Scene = nullptr;
  // 0: until the window is closed.
  std::uint32_t Seconds = 0;
};

std::optional<TArguments> ParseArguments(int argc, char** argv) {
  if (argc != 2 && argc != 4) return std::nullopt;
  TArguments Arguments;
  Arguments.Scene = FindScene(argv[1]);
  if (Arguments.Scene == nullptr) return std::nullopt;
  if (argc == 4) {
    const std::string_view Option = argv[2], Value = argv[3];
    const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), Arguments.Seconds);
    if (Option != "--seconds" || Error != std::errc() || End != Value.data() + Value.size() || Arguments.Seconds == 0) {
      return std::nullopt;
    }
  }
  return Arguments;
}

void PrintUsage() {
  std::printf("usage: gallery SCENE [--seconds N]\nscenes:\n");
  for (const TScene& Scene : Scenes()) {
    std::printf("  %-18.*s %.*s\n", static_cast<int>(Scene.Name.size()), Scene.Name.data(),
                static_cast<int>(Scene.Description.size()), Scene.Description.data());
  }
  std::fflush(stdout);
}

// Shows the scene's window and handles messages until it closes or the time
// is up; the window is shown modally, so that closing it, or a button with a
// modal result, ends the loop.
void ShowScene(const TArguments& Arguments) {
  TCustomForm* Form = Arguments.Scene->Build(Application);
  if (Arguments.Seconds > 0) {
    auto* Deadline = new TTimer(Application);
    Deadline->SetInterval(Arguments.Seconds * 1000);
    // A menu that a scene holds open goes first: Wine's menu loop takes the
    // quit message as its own and would run on.
    Deadline->SetOnTimer([](TObject*) {
      EndMenu();
      Application->Terminate();
    });
  }
  Form->ShowModal();
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<TArguments> Arguments = ParseArguments(argc, argv);
  if (!Arguments) {
    PrintUsage();
    return 2;
  }
  SetX87ExtendedPrecision();
  // The library composed and started as the program starts it, for scenes
  // that show its views.
  InstallImagingViews();
  InitImagingLibrary();
  RegisterFrameworkSkinControls();
  RegisterPlainWindowSkinControls();
  Application = new TApplication(nullptr);
  Screen = new TScreen(nullptr);
  int Status = 0;
  try {
    Application->Initialize();
    ShowScene(*Arguments);
  } catch (const Exception& E) {
    std::fprintf(stderr, "gallery: %s\n", E.Message().c_str());
    Status = 1;
  }
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  DoneImagingLibrary();
  return Status;
}
