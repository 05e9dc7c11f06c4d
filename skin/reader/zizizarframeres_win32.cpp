/*
 * Rebuilds the window frame pictures from the reader's skin, leaving a null slot for each part the
 * skin lacks.
 */
#include "zizizarbitmaps.h"
#include "zizizarframeres.h"
#include "zizizarreader.h"

void TzizIzarFrameRes::Reload() {
  // Emptied first, so that no picture of the former skin stays when the new one lacks it.
  for (auto& Image : FImages) Image.reset();
  if (Reader() == nullptr || !Reader()->Loaded()) return;
  // In the order of TzizIzarFramePart up to fpLeftBorder, as the index serves as the part.
  const char* const Names[] = {"TitleBarLeftImage",      "TitleBarClientImage", "TitleBarRightImage",
                               "TitleBarMinimizedImage", "TitleBarButtonImage", "FormLeftBorderImage"};
  for (std::size_t Part = 0; Part < std::size(Names); ++Part) {
    auto Image = std::make_unique<TBitmap>();
    if (Reader()->GetBitmap(Names[Part], *Image)) FImages[Part] = std::move(Image);
  }
  if (const TBitmap* Left = FImages[fpLeftBorder].get()) {
    FImages[fpRightBorder] = std::make_unique<TBitmap>();
    FImages[fpRightBorder]->Assign(Left);
    Rotate180(*FImages[fpRightBorder]);
  }
  auto Bottom = std::make_unique<TBitmap>();
  if (Reader()->GetBitmap("FormBottomBorderImage", *Bottom)) FImages[fpBottomBorder] = std::move(Bottom);
}
