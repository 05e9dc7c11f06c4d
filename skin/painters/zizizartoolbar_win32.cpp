/*
 * Switches a tool bar to flat and transparent while skinning and hooks its custom draw event,
 * through which the bar asks for each button. DrawToolButton picks the face from the button's
 * state and DrawButtonFace paints it, with picture and caption. For a button it does not draw,
 * DefaultDraw stays as the bar passed it. The hook captures this object, so it is removed when
 * skinning ends or the control is detached.
 */
#include <algorithm>

#include "zizizarengine.h"
#include "zizizartoolbar.h"

namespace {

// The room a drop-down button keeps at its right for the arrow.
constexpr std::int32_t DropDownArrowWidth = 14;

// The caption's width as drawn: "&" marks the underlined letter, "&&" is one "&".
std::int32_t CaptionWidth(TCanvas& Canvas, const std::wstring& Caption) {
  std::wstring Shown;
  for (std::size_t I = 0; I < Caption.size(); ++I) {
    // Skips the marker and takes the next character as it is: "&Save" is measured as "Save",
    // "A&&B" as "A&B". A lone "&" at the end is kept.
    if (Caption[I] == L'&' && I + 1 < Caption.size()) ++I;
    Shown += Caption[I];
  }
  return Canvas.TextWidth(Shown);
}

}  // namespace

TToolBar& TzizIzarToolBar::Bar() const { return static_cast<TToolBar&>(*Control()); }

void TzizIzarToolBar::Init() { FSavedFlat = Bar().Flat(); }

void TzizIzarToolBar::SkinStateChanged() {
  if (Control() == nullptr) return;
  // The local name hides the method even in its own initialiser, hence this->.
  TToolBar& Bar = this->Bar();
  if (Skins()) {
    // Saved on the first switch only: a second call while skinning would read back the true set
    // below and lose the bar's own value.
    if (!FSkinSettings) FSavedFlat = Bar.Flat();
    FSkinSettings = true;
    Bar.SetFlat(true);
    Bar.SetTransparent(true);
    Bar.OnCustomDrawButton = [this](TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw) {
      DrawToolButton(*Sender, *Button, State, DefaultDraw);
    };
  } else if (FSkinSettings) {
    FSkinSettings = false;
    Bar.SetFlat(FSavedFlat);
    Bar.OnCustomDrawButton = nullptr;
  }
}

void TzizIzarToolBar::Detached() {
  // A living bar must not keep a handler that points to this object.
  if (Control() != nullptr && (Engine().ComponentState() & csDestroying) == 0) Bar().OnCustomDrawButton = nullptr;
  TzizIzarControlVCL::Detached();
}

void TzizIzarToolBar::DrawToolButton(TToolBar& Bar, TToolButton& Button, TCustomDrawState State, bool& DefaultDraw) {
  TImageList* Images = Bar.HotImages() != nullptr ? Bar.HotImages() : Bar.Images();
  const TRect R = Button.BoundsRect();
  TCanvas& Canvas = Bar.Canvas();
  // Hot is tested first, so a button both hot and selected gets the down face, while one selected
  // or checked but not hot gets the ordinary face.
  if ((State & CustomDrawBit(cdsHot)) != 0) {
    DrawButtonFace(Bar, R, Button, Images, (State & CustomDrawBit(cdsSelected)) != 0);
    if (Button.Style() == tbsDropDown) {
      const std::int32_t M = (R.Bottom - R.Top) / 2;
      Canvas.MoveTo(R.Right - DropDownArrowWidth, R.Top);
      Canvas.LineTo(R.Right - DropDownArrowWidth, R.Bottom);
      // Set after the separator line, which still uses the border colour left by DrawButtonFace.
      // The brush must be made solid again because drawing a caption leaves it clear.
      Canvas.Pen().SetColor(clBlack);
      Canvas.Brush().SetStyle(bsSolid);
      Canvas.Brush().SetColor(clBlack);
      const TPoint Outer[] = {{R.Right - 9, M}, {R.Right - 5, M}, {R.Right - 7, M + 2}};
      const TPoint Inner[] = {{R.Right - 8, M}, {R.Right - 6, M}, {R.Right - 7, M + 1}};
      Canvas.Polygon(Outer);
      Canvas.Polygon(Inner);
    }
    DefaultDraw = false;
  } else if ((State & (CustomDrawBit(cdsSelected) | CustomDrawBit(cdsChecked))) != 0) {
    DrawButtonFace(Bar, R, Button, Images, false);
    DefaultDraw = false;
  }
}

void TzizIzarToolBar::DrawButtonFace(TToolBar& Bar, const TRect& R, const TToolButton& Button, TImageList* Images,
                                     bool Down) {
  TCanvas& Canvas = Bar.Canvas();
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(
      Engine().GetSkinInteger(Down ? "ToolBarButtonDownBackgroundColor" : "ToolBarButtonBackgroundColor"));
  Canvas.Pen().SetColor(Engine().GetSkinInteger("ControlBorderColor"));
  Canvas.Rectangle(R);
  // The arrow's room is no part of a drop-down button's face.
  const std::int32_t FaceRight = Button.Style() == tbsDropDown ? R.Right - DropDownArrowWidth : R.Right;
  const std::int32_t ImageWidth = Images != nullptr ? Images->Width() : 0;
  const std::int32_t ImageHeight = Images != nullptr ? Images->Height() : 0;
  if (Images != nullptr) {
    // Outside list mode the picture is centred in the face: a drop-down button 40 wide has a face
    // of 26, so a picture 16 wide starts at 5.
    const std::int32_t X = Bar.List() ? 5 : (FaceRight - R.Left - ImageWidth) / 2;
    Images->Draw(Canvas, R.Left + X, R.Top + 3, Button.ImageIndex(), Button.Enabled());
  }
  if (!Bar.ShowCaptions()) return;
  Canvas.Font().Assign(&Bar.Font());
  Canvas.Brush().SetStyle(bsClear);
  const std::int32_t X = (FaceRight - R.Left - CaptionWidth(Canvas, Button.Caption())) / 2;
  // Stands only without pictures and outside list mode, since the branches below replace it; so
  // Down's extra pixel shows only there.
  TRect Text{R.Left + X, R.Top + (Down ? 5 : 4), R.Right, R.Bottom};
  if (Images != nullptr) {
    Text = Bar.List() ? TRect{R.Left + ImageWidth + 7, R.Top + (ImageHeight - 16) / 2 + 4, R.Right, R.Bottom}
                      : TRect{R.Left + X, R.Top + ImageHeight + 4, R.Right, R.Bottom};
  } else if (Bar.List()) {
    Text = {R.Left + 8, R.Top + 3, R.Right, R.Bottom};
  }
  Canvas.TextRect(Text, Button.Caption(), 0);
}
