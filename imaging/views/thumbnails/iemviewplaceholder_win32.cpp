// The thumbnail view's placeholder for a file that cannot be read, drawn on
// whichever thread the load ends: one of the pool's loaders or the GUI
// thread.
#include <windows.h>
// COM's declarations need the base ones first.
#include <objbase.h>

#include "graphics.h"
#include "iemviewplaceholder.h"
#include "ieshellicon.h"

namespace {

constexpr TColor PlaceholderShadowColor = 0x808080;
constexpr TColor PlaceholderMarkColor = 0xFF0000;
constexpr std::int32_t PlaceholderShadowOffset = 3;

// COM on the calling thread for the span of a scope. The shell reaches a
// file's icon through COM handlers, and a loader's thread has not set COM up.
// Single-threaded apartment, in which the shell's handlers (mostly
// apartment-threaded) run on this thread instead of being marshalled to
// another; a thread already set up keeps what it has, and only a set-up made
// here is undone here.
class TComScope {
 public:
  TComScope() : FSetUp(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~TComScope() {
    if (FSetUp) CoUninitialize();
  }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;

 private:
  bool FSetUp;
};

// A white Width x Height image with a large "?" and its grey shadow.
void DrawQuestionMark(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height) {
  TIEBitmap Mark(Width, Height, ie24RGB);
  Mark.SetLocation(ieTBitmap);
  TCanvas& Canvas = Mark.AsTBitmap()->Canvas();
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clWhite);
  Canvas.FillRect(TRect{0, 0, Width, Height});
  Canvas.Font().SetName(L"Arial");
  Canvas.Font().SetSize(Height);
  Canvas.Font().SetStyle(FontStyleBit(fsBold));
  Canvas.Brush().SetStyle(bsClear);
  const std::wstring Text = L"?";
  const std::int32_t X = (Width - Canvas.TextWidth(Text)) / 2, Y = (Height - Canvas.TextHeight(Text)) / 2;
  Canvas.Font().SetColor(PlaceholderShadowColor);
  Canvas.TextOut(X + PlaceholderShadowOffset, Y + PlaceholderShadowOffset, Text);
  Canvas.Font().SetColor(PlaceholderMarkColor);
  Canvas.TextOut(X, Y, Text);
  GdiFlush();
  Bitmap.Assign(&Mark);
}

}  // namespace

void DrawWrongImage(TIEBitmap& Bitmap, std::int32_t Index, const std::wstring& FileName,
                    const TIEMViewPlaceholder& Placeholder) {
  // The program's handler may ask the shell too.
  const TComScope Com;
  if (Placeholder.OnWrongImage) {
    Bitmap.AllocatePixels(Placeholder.Width, Placeholder.Height, ie24RGB);
    bool Handled = false;
    Placeholder.OnWrongImage(Placeholder.Sender, Bitmap, Index, Handled);
    if (Handled) return;
  }
  if (Placeholder.IconForUnreadable && LoadShellFileIcon(FileName, Bitmap)) return;
  // Without an icon from the shell the mark stands in for it.
  DrawQuestionMark(Bitmap, Placeholder.Width, Placeholder.Height);
}
