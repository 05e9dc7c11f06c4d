// Repainting a form of every standard control with the skin engine off and
// on: what the skinned frame and the controls' painters cost over the
// controls' own painting. A run is 100 full repaints of the form: its frame,
// its client area and every control in it.
#include <windows.h>

#include <cstdint>

#include "benchlibrary.h"
#include "benchtiming.h"
#include "benchwindows_win32.h"
#include "gallery/scenes.h"
#include "memorystream.h"
#include "skin/generatedskins_win32.h"
#include "zizizarengine.h"
#include "zizizarstdctrl.h"

namespace {

constexpr int RepaintsPerRun = 100;

void RepaintEverything(TCustomForm& Form) {
  for (int Repaint = 0; Repaint < RepaintsPerRun; ++Repaint) {
    RedrawWindow(Form.Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  GdiFlush();
}

void LoadSkin(TzizIzarEngine& Engine, const skinfiles::TGeneratedSkin& Skin) {
  const skinfiles::TBytes Container = Skin.Container();
  TMemoryStream Kept;
  Kept.WriteBuffer(Container.data(), static_cast<std::int32_t>(Container.size()));
  Kept.SetPosition(0);
  Engine.ReadSkinData(Kept);
}

void Measure(int Runs) {
  RegisterFrameworkSkinControls();
  TCustomForm* Form = BuildControlsScene(Application);
  // The engine skins its form when the form finishes loading.
  Form->BeginLoading();
  auto* Engine = new TzizIzarEngine(Form);
  LoadSkin(*Engine, skinfiles::LightSkin());
  Form->EndLoading();
  Form->Show();
  ReportGroup("skin-repaint",
              "100 full repaints of a form of every standard control (640 x 490 client); floor: the engine off");
  RepaintEverything(*Form);
  ReportTime("skin-repaint", "floor", TimeRuns(Runs, [Form] { RepaintEverything(*Form); }));
  Engine->SetActive(true);
  RepaintEverything(*Form);
  ReportTime("skin-repaint", "skinned with the light skin", TimeRuns(Runs, [Form] { RepaintEverything(*Form); }));
  Engine->SetActive(false);
  RepaintEverything(*Form);
  ReportTime("skin-repaint", "engine switched off again", TimeRuns(Runs, [Form] { RepaintEverything(*Form); }));
  delete Form;
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const int Runs = RunsArgument(ArgCount, Arguments, "RUNS");
  return RunWithImagingLibrary([Runs] { WithApplication([Runs] { Measure(Runs); }); });
}
