// The save-options dialog as the I/O component runs it: made for one
// showing over the component's working bitmap and parameters.
#include <cmath>
#include <memory>

#include "imagingio.h"
#include "imagingview.h"
#include "iopreviews.h"
#include "screen.h"

namespace {

// The source view shows the component's bitmap itself, and lets go of it
// whatever happens before the form goes.
class TSourceShown {
 public:
  TSourceShown(TImagingView& View, TIEBitmap* Bitmap) : FView(View) {
    View.SetExternalBitmap(Bitmap);
    View.Update();
  }
  ~TSourceShown() { FView.SetExternalBitmap(nullptr); }
  TSourceShown(const TSourceShown&) = delete;
  TSourceShown& operator=(const TSourceShown&) = delete;

 private:
  TImagingView& FView;
};

}  // namespace

bool RunSaveParamsDialog(TImagingIO& IO, TIOParamsPages Pages) {
  std::unique_ptr<TfIOPreviews> Form = std::make_unique<TfIOPreviews>(&IO);
  Form->SetDefaultLockPreview((IO.PreviewsParams() & PreviewsParamsBit(ioppDefaultLockPreview)) != 0);
  Form->Button4->SetVisible((IO.PreviewsParams() & PreviewsParamsBit(ioppApplyButton)) != 0);
  Form->SetParams(&IO.Params());
  Form->SetSimplified(IO.SimplifiedParamsDialogs());
  if (IO.SimplifiedParamsDialogs()) {
    const long double PixelsPerInch = Screen->PixelsPerInch();
    Form->PageControl1->SetHeight(static_cast<std::int32_t>(std::nearbyint(PixelsPerInch * 1.2708333333333333334L)));
    Form->SetHeight(static_cast<std::int32_t>(std::nearbyint(PixelsPerInch * 3.75L)));
  }
  Form->SetDitherMethod(IO.DefaultDitherMethod());
  Form->ApplyLanguage(IO.MsgLanguage());
  if (const TFont* PreviewFont = IO.PreviewFont()) Form->Font().Assign(PreviewFont);
  bool Confirmed = false;
  {
    const TSourceShown Source(*Form->Imaging1, IO.WorkingBitmap());
    Form->Imaging2->ResetToEmpty();
    if (Form->SetPages(Pages)) {
      if (IO.OnIOPreview) IO.OnIOPreview(&IO, Form.get());
      Confirmed = Form->ShowModal() == mrOk;
    }
  }
  Form.reset();
  IO.UpdateAttached();
  return Confirmed;
}
