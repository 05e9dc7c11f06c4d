// The skin controls of the track bar and the progress bar, both drawn from
// one bar bitmap of the skin, turned for a vertical control.
#pragma once

#include <memory>
#include <string>

#include "graphics.h"
#include "zizizarselfpainted.h"

class TProgressBar;
class TTrackBar;

// Holds the bar bitmap while the skin shows.
class TzizIzarBarImageControl : public TzizIzarSelfPaintedControl {
 public:
  TzizIzarBarImageControl(TControl& Control, TzizIzarWindow& Window, std::string BarImageName);

  // Takes the skin's bar bitmap, or lets it go when the skin stops showing.
  void SkinStateChanged() override;

 protected:
  virtual bool Vertical() const = 0;
  // nullptr while the skin does not show.
  TBitmap* BarImage() const { return FBarImage.get(); }
  // A picture of the control's size, its client area in the skin's form
  // background colour.
  std::unique_ptr<TBitmap> Background() const;

 private:
  std::string FBarImageName;
  std::unique_ptr<TBitmap> FBarImage;
};

// The channel from the bar bitmap, the thumb from the skin's slider, the
// ticks of an automatic tick style and the focus rectangle.
class TzizIzarTrackBar : public TzizIzarBarImageControl {
 public:
  TzizIzarTrackBar(TControl& Control, TzizIzarWindow& Window);

 protected:
  bool Vertical() const override;
  void PostHandler(TMessage& Message) override;
  void Paint() override;

 private:
  TTrackBar& Bar() const;
};

// The bar bitmap stretched over the part the position fills.
class TzizIzarProgressBar : public TzizIzarBarImageControl {
 public:
  TzizIzarProgressBar(TControl& Control, TzizIzarWindow& Window);

 protected:
  bool Vertical() const override;
  void Paint() override;

 private:
  TProgressBar& Bar() const;
};
