// The save-options dialog over a public photo, opened on the page of one
// format with its full options, the preview following every change. The
// dialog closes by itself after a few seconds, and the scene with it.
#include "imagingio.h"
#include "ioparams.h"
#include "iopreviews.h"
#include "scenes.h"
#include "testdata.h"
#include "timer.h"

namespace {

constexpr std::uint32_t SaveOptionsShownMilliseconds = 6000;

}  // namespace

TCustomForm* BuildSaveOptionsScene(TComponent* Owner, std::int32_t FileType) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"Save options");
  Form->SetBounds(0, 0, 200, 80);
  auto* IO = new TImagingIO(Form);
  IO->LoadImageFile(TestDataPath("jpeg-testimages", "testorig.jpg"));
  IO->Params().FileType = FileType;
  IO->SetSimplifiedParamsDialogs(false);
  IO->SetMsgLanguage(msEnglish);
  IO->SetPreviewsParams(PreviewsParamsBit(ioppDefaultLockPreview) | PreviewsParamsBit(ioppApplyButton));
  auto* Closing = new TTimer(Form);
  Closing->SetEnabled(false);
  Closing->SetInterval(SaveOptionsShownMilliseconds);
  IO->OnIOPreview = [Closing](TObject*, TObject* Dialog) {
    Closing->SetOnTimer([Closing, Dialog](TObject*) {
      Closing->SetEnabled(false);
      static_cast<TfIOPreviews*>(Dialog)->Close();
    });
    Closing->SetEnabled(true);
  };
  auto* Opening = new TTimer(Form);
  Opening->SetInterval(100);
  Opening->SetOnTimer([Form, IO, Opening](TObject*) {
    Opening->SetEnabled(false);
    IO->ShowSaveParamsDialog(ppALL);
    Form->Close();
  });
  return Form;
}
