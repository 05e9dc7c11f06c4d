#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdint>

#include "comctrls.h"
#include "zizizarbars.h"
#include "zizizarengine.h"
#include "zizizarslicing.h"

namespace {

// How far the tick area reaches past the channel's ends and the thumb's
// sides, how long a tick is, and how far in from the area's ends the first
// and last ticks stand.
constexpr std::int32_t AreaBeyondChannel = 4;
constexpr std::int32_t AreaBeyondThumb = 2;
constexpr std::int32_t TickLength = 3;
constexpr std::int32_t EndTickInset = 8;

TRect QueryRect(HWND Window, UINT Query) {
  RECT R{};
  SendMessageW(Window, Query, 0, reinterpret_cast<LPARAM>(&R));
  return {R.left, R.top, R.right, R.bottom};
}

// A tick at P along the bar, on the marked sides of the area K.
void DrawTick(TCanvas& Canvas, const TRect& K, std::int32_t P, bool Vertical, bool TopLeft, bool BottomRight) {
  const auto Line = [&](std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    Canvas.MoveTo(X1, Y1);
    Canvas.LineTo(X2, Y2);
  };
  if (Vertical) {
    if (TopLeft) Line(K.Left, P, K.Left - TickLength, P);
    if (BottomRight) Line(K.Right + TickLength, P, K.Right, P);
  } else {
    if (TopLeft) Line(P, K.Top - TickLength, P, K.Top);
    if (BottomRight) Line(P, K.Bottom, P, K.Bottom + TickLength);
  }
}

}  // namespace

TzizIzarTrackBar::TzizIzarTrackBar(TControl& Control, TzizIzarWindow& Window)
    : TzizIzarBarImageControl(Control, Window, "TrackBarBarImage") {}

TTrackBar& TzizIzarTrackBar::Bar() const { return static_cast<TTrackBar&>(*Control()); }

bool TzizIzarTrackBar::Vertical() const { return Bar().Orientation() == trVertical; }

// The focus rectangle follows the focus; the control handles the focus
// messages itself too, so that it knows where the focus is.
void TzizIzarTrackBar::PostHandler(TMessage& Message) {
  TzizIzarBarImageControl::PostHandler(Message);
  if (Message.Msg == WM_KILLFOCUS || Message.Msg == WM_SETFOCUS) Repaint();
}

void TzizIzarTrackBar::Paint() {
  TBitmap* Image = BarImage();
  const HWND Window = GetHandle();
  if (Image == nullptr || Window == nullptr) return;
  const std::unique_ptr<TBitmap> Picture = Background();
  TCanvas& Canvas = Picture->Canvas();
  const bool Upright = Vertical();

  TRect Channel = QueryRect(Window, TBM_GETCHANNELRECT);
  if (Upright) {
    // Versions of the platform answer as if the bar lay across.
    if (Channel.Right - Channel.Left > Channel.Bottom - Channel.Top) {
      Channel = {Channel.Top, Channel.Left, Channel.Bottom, Channel.Right};
    }
    Channel.Left += (Channel.Right - Channel.Left - Image->Width()) / 2 + 2;
    Channel.Right = Channel.Left + Image->Width();
    DrawThreeSliceV(*Image, Canvas, Channel);
  } else {
    Channel.Top += (Channel.Bottom - Channel.Top - Image->Height()) / 2;
    Channel.Bottom = Channel.Top + Image->Height();
    DrawThreeSliceH(*Image, Canvas, Channel, false);
  }

  const TRect Thumb = QueryRect(Window, TBM_GETTHUMBRECT);
  TBitmap& Slider = Engine().SkinBitmap(Upright ? "TrackBarSliderVImage" : "TrackBarSliderImage");
  DrawPart(Canvas, Thumb, Slider, {0, 0, Slider.Width(), Slider.Height()}, SkinTransparentColor);

  const TRect Ticks = Upright ? TRect{Thumb.Left - AreaBeyondThumb, Channel.Top - AreaBeyondChannel,
                                      Thumb.Right + AreaBeyondThumb, Channel.Bottom + AreaBeyondChannel}
                              : TRect{Channel.Left - AreaBeyondChannel, Thumb.Top - AreaBeyondThumb,
                                      Channel.Right + AreaBeyondChannel, Thumb.Bottom + AreaBeyondThumb};
  const TTrackBar& Track = Bar();
  if (Track.TickStyle() == tsAuto) {
    const bool TopLeft = Track.TickMarks() != tmBottomRight;
    const bool BottomRight = Track.TickMarks() != tmTopLeft;
    // The control reports the inner ticks' places; the first and last
    // stand at the area's ends.
    const auto Count = static_cast<std::int32_t>(SendMessageW(Window, TBM_GETNUMTICS, 0, 0));
    for (std::int32_t I = 0; I <= Count - 3; ++I) {
      const auto P = static_cast<std::int32_t>(SendMessageW(Window, TBM_GETTICPOS, static_cast<WPARAM>(I), 0));
      DrawTick(Canvas, Ticks, P, Upright, TopLeft, BottomRight);
    }
    const std::int32_t First = (Upright ? Ticks.Top : Ticks.Left) + EndTickInset;
    const std::int32_t Last = (Upright ? Ticks.Bottom : Ticks.Right) - EndTickInset;
    for (const std::int32_t P : {First, Last}) DrawTick(Canvas, Ticks, P, Upright, TopLeft, BottomRight);
  }
  if (GetFocus() == Window) {
    const RECT Focus{Ticks.Left, Ticks.Top, Ticks.Right, Ticks.Bottom};
    Canvas.Brush().SetStyle(bsSolid);
    DrawFocusRect(Canvas.Handle(), &Focus);
  }
  DrawBitmapAt(*Picture, {0, 0});
}
