// The save-options dialog's preview: the source encoded with the parameters
// as OK would leave them, through the codecs that save files, and the
// encoded data decoded into the result view, so that the result shows the
// pixels and the size of the file a save with these options writes.
#include "exceptions.h"
#include "imagingio.h"
#include "imagingview.h"
#include "ioparams.h"
#include "iopreviews.h"
#include "memorystream.h"
#include "platform.h"
#include "screen.h"

namespace {

// Shown where the size would be when the encoder gave up without a reason.
constexpr const wchar_t* NotWritableText = L"The image cannot be written with these options";

// The screen's pointer is the hourglass while an object of this lives.
class THourglass {
 public:
  THourglass() : FSaved(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~THourglass() { Screen->SetCursor(FSaved); }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;

 private:
  TCursor FSaved;
};

// Runs Work; the text of what it raised, empty when it raised nothing.
template <typename TWork>
std::wstring FailureOf(TWork&& Work) {
  try {
    Work();
  } catch (const Exception& E) {
    return platform::AnsiToWide(E.Message());
  } catch (const std::exception& E) {
    return platform::AnsiToWide(E.what());
  }
  return std::wstring();
}

}  // namespace

void TfIOPreviews::UpdatePreview() {
  if (!FActivated) return;
  if (FPreviewing) {
    FPreviewAgain = true;
    return;
  }
  FPreviewing = true;
  const THourglass Busy;
  try {
    // A change made while the preview was made (the dialog answers the user
    // meanwhile) is previewed at once after it, with the values as they are
    // then: one preview at a time, and the last one shows the last values.
    do {
      FPreviewAgain = false;
      MakePreview();
    } while (FPreviewAgain && ModalResult() == mrNone);
  } catch (...) {
    FPreviewing = false;
    throw;
  }
  FPreviewing = false;
}

void TfIOPreviews::MakePreview() {
  const TPreviewedValues Previewed{ActiveFormat(), FValues, std::wstring()};
  TImagingIO& Source = Imaging1->GetIOCompanion();
  Source.SetDefaultDitherMethod(FDitherMethod);
  TIOParamsVals& Options = Source.Params();
  Options.Assign(*FParams);
  ValuesToParams(Previewed.Format, Previewed.Values, Options);
  FProgressDivisor = 2;
  FProgressBase = 0;
  TMemoryStream Encoded;
  std::wstring Failure = FailureOf([&] { Source.SaveImageStreamAs(Encoded, Options.FileType); });
  if (Failure.empty() && Source.Aborting()) Failure = NotWritableText;
  if (!Failure.empty()) {
    // Nothing of a failed encoding is shown as if it had worked, and OK
    // writes nothing back while the values are these.
    FPreviewSize = -1;
    SetCompressedSizeText(Previewed.Format, Failure);
    Imaging2->ResetToEmpty();
    FShownPreview.reset();
    FFailedPreview = TPreviewedValues{Previewed.Format, Previewed.Values, Failure};
  } else {
    FFailedPreview.reset();
    FPreviewSize = Encoded.Size();
    SetCompressedSizeText(Previewed.Format, std::to_wstring(FPreviewSize) + L" bytes");
    Encoded.SetPosition(0);
    FProgressBase = 50;
    TImagingIO& Result = Imaging2->GetIOCompanion();
    Result.Params().SetDefaults();
    const std::wstring LoadFailure = FailureOf([&] { Result.LoadImageStreamAs(Encoded, Options.FileType); });
    if (LoadFailure.empty() && !Result.Aborting()) {
      FShownPreview = Previewed;
    } else {
      SetCaption(L"Result can not be shown but parameters may be entered");
      Imaging2->ResetToEmpty();
      FShownPreview.reset();
    }
  }
  ProgressBar1->SetPosition(0);
  FollowSourceView();
}

bool TfIOPreviews::PreviewShowsValues() const {
  return FShownPreview && FShownPreview->Format == ActiveFormat() && FShownPreview->Values == FValues;
}

void TfIOPreviews::FollowSourceView() {
  Imaging2->BeginPaintLock();
  Imaging2->SetZoomPercent(Imaging1->Zoom());
  Imaging2->SetScrollOrigin(Imaging1->OriginX(), Imaging1->OriginY());
  Imaging2->EndPaintLock();
}
