#include <optional>

#include "controls.h"
#include "windowpaint.h"

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    Paint();
    return;
  }
  TControl::Dispatch(Message);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

// The window goes first, so that no message reaches a control whose canvas is gone.
TCustomControl::~TCustomControl() {
  MarkDestroying();
  DestroyHandle();
}

TCanvas& TCustomControl::Canvas() {
  if (FCanvas.Handle() == nullptr) FCanvas.SetHandle(GetDC(Handle()));
  return FCanvas;
}

void TCustomControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TCustomControl";
  Params.ClassStyle |= CS_OWNDC;
}

void TCustomControl::DestroyWnd() {
  if (HDC DC = FCanvas.Handle()) {
    FCanvas.SetHandle(nullptr);
    ReleaseDC(Handle(), DC);
  }
  TWinControl::DestroyWnd();
}

void TCustomControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    WMPaint(Message);
    return;
  }
  TWinControl::Dispatch(Message);
}

void TCustomControl::WMPaint(TMessage& Message) {
  std::optional<TWindowPaint> Painting;
  auto DC = reinterpret_cast<HDC>(Message.WParam);
  if (DC == nullptr) DC = Painting.emplace(Handle()).DC();
  // The window's own context (the class keeps one per window): drawing
  // through it is clipped to what BeginPaint asked to be painted.
  const HDC Previous = FCanvas.Handle();
  FCanvas.SetHandle(DC);
  FCanvas.Font().Assign(&Font());
  FCanvas.Brush().SetColor(Color());
  try {
    Paint();
    PaintControls(DC);
  } catch (...) {
    FCanvas.SetHandle(Previous);
    throw;
  }
  FCanvas.SetHandle(Previous);
  Message.Result = 0;
}
