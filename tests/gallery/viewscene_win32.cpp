// The image view at fit zoom showing a public photo, with a second layer (a
// half-transparent red band), a round magnifier and a rectangle selection.
#include "ielayer.h"
#include "imagingio.h"
#include "imagingview.h"
#include "scenes.h"
#include "testdata.h"

// Hands the view back through View, whose earlier value is overwritten. The form is the view's
// owner, so the pointer is good only while the form lives.
TForm* PhotoViewForm(TComponent* Owner, const wchar_t* Caption, TImagingView*& View) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(Caption);
  Form->SetClientWidth(570);
  Form->SetClientHeight(453);
  View = new TImagingView(Form);
  View->SetParent(Form);
  View->SetAlign(alClient);
  View->HandleNeeded();
  View->GetIOCompanion().LoadImageFile(TestDataPath("jpeg-testimages", "testorig.jpg"));
  View->SetAutoFit(true);
  return Form;
}

TCustomForm* BuildViewScene(TComponent* Owner) {
  TImagingView* View = nullptr;
  TForm* Form = PhotoViewForm(Owner, L"Image view", View);
  // The photo's size is read before layers are added; every position below is a fraction of it.
  const std::int32_t Width = View->GetDisplayedBitmap()->GetWidth();
  const std::int32_t Height = View->GetDisplayedBitmap()->GetHeight();
  View->SelectLayer(View->AddLayer());
  TIELayer& Band = View->GetCurrentLayer();
  Band.LayerBitmap->AllocatePixels(Width / 2, Height / 4, ie24RGB);
  Band.LayerBitmap->FillAll(0x0000FF);
  Band.LeftPos = Width / 4;
  Band.TopPos = Height / 8;
  Band.Opacity = 128;
  View->SelectLayer(View->AddLayer());
  TIELayer& Lens = View->GetCurrentLayer();
  // Both sides come from Width, which keeps the lens round. With a width of 800 it spans 500 to
  // 700 and the band 200 to 600, so it covers part of the band.
  Lens.LayerBitmap->AllocatePixels(Width / 4, Width / 4, ie24RGB);
  Lens.LeftPos = Width * 5 / 8;
  Lens.TopPos = Height / 8;
  Lens.LensOn = true;
  Lens.LensShape = 1;
  Lens.LensSource = 1;
  View->SelectLayer(0);
  // Makes the rectangle count in bitmap pixels, not in window pixels that would depend on the fit
  // zoom.
  View->SetSelectionBase(iesbBitmap);
  View->SelectRectangle(Width / 8, Height / 2, Width * 7 / 8, Height * 7 / 8, 0);
  View->Update();
  return Form;
}
