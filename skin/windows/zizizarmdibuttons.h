// The minimize, restore and close buttons of a maximized MDI child, which a
// skinned MDI frame shows at the right end of its menu bar row in place of
// the buttons the platform would put in the frame's menu bar.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "forms.h"
#include "zizizarmdibutton.h"

// What each button does to the frame's active child, by its tag.
constexpr int MDICloseTag = -1381;
constexpr int MDIRestoreTag = -1382;
constexpr int MDIMinimizeTag = -1383;

// The buttons a maximized child with these border icons gets: close with
// its system menu, restore with its maximize box, minimize with its
// minimize box.
struct TzizIzarMDIButtonsShown {
  bool Close;
  bool Restore;
  bool Minimize;
  bool operator==(const TzizIzarMDIButtonsShown&) const = default;
};
TzizIzarMDIButtonsShown MDIButtonsShown(TBorderIcons ChildIcons);

class TzizIzarMDIButtons {
 public:
  enum TKind : std::uint8_t { mbClose, mbRestore, mbMinimize };

  // Makes the buttons on the frame, hidden, in Color, from its right edge
  // leftwards: close, restore, minimize, with their glyphs from the program's
  // "ZIZIZAR_MDI_CONTROLER" picture. Raises when the program has none.
  TzizIzarMDIButtons(TCustomForm& Frame, TColor Color);
  ~TzizIzarMDIButtons();
  TzizIzarMDIButtons(const TzizIzarMDIButtons&) = delete;
  TzizIzarMDIButtons& operator=(const TzizIzarMDIButtons&) = delete;

  TzizIzarMenuBarControlButton& Button(TKind Kind) const { return *FButtons[Kind]; }
  // Lays the buttons into the menu bar row of the skinned frame, in the
  // frame's colour.
  void Place(std::int32_t MenuBarHeight);
  // The frame's active child was maximized: the buttons its border icons
  // call for show, in Color, the others hide. Nothing without an active child.
  void ShowForActiveChild(TColor Color);
  void Hide();

 private:
  // Minimizes, restores or closes the active child by the button's tag,
  // then handles the messages that this sent.
  void Click(TObject* Sender);

  TCustomForm& FFrame;
  std::array<std::unique_ptr<TzizIzarMenuBarControlButton>, 3> FButtons;
};
