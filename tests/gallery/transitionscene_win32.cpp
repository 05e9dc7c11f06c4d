// The image view playing a circular wipe from its photo to the photo's
// negative: the transition starts half a second after the window shows and
// lasts three seconds, so that screenshots taken one, two and four seconds
// after the window shows catch its start, its middle and its end.
#include "imagingview.h"
#include "scenes.h"
#include "timer.h"

TCustomForm* BuildTransitionScene(TComponent* Owner) {
  TImagingView* View = nullptr;
  TForm* Form = PhotoViewForm(Owner, L"Transition", View);
  View->Update();
  auto* Start = new TTimer(Form);
  Start->SetInterval(500);
  Start->SetOnTimer([View, Start](TObject*) {
    Start->SetEnabled(false);
    // What the view shows now, and its negative.
    TBitmap Photo;
    Photo.Assign(View->GetBackBufferTBitmap());
    TBitmap Negative;
    Negative.Assign(&Photo);
    BitBlt(Negative.Canvas().Handle(), 0, 0, Negative.Width(), Negative.Height(), nullptr, 0, 0, DSTINVERT);
    TIETransitionEffects& Player = View->GetTransitionEffects();
    Player.SetUpdateOnStop(false);
    Player.Run(Photo, Negative, static_cast<TIETransitionType>(115), 3000);
  });
  return Form;
}
