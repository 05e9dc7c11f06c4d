#include <memory>

#include "buttons.h"
#include "comctrls.h"
#include "extctrls.h"
#include "forms.h"
#include "grids.h"
#include "stdctrls.h"
#include "zizizarbars.h"
#include "zizizarbordercontrols.h"
#include "zizizarbutton.h"
#include "zizizarcheckmarks.h"
#include "zizizarcombobox.h"
#include "zizizarcomboboxlike.h"
#include "zizizarcontainers.h"
#include "zizizargrid.h"
#include "zizizarregistry.h"
#include "zizizarscrollbar.h"
#include "zizizarscrollcontrol.h"
#include "zizizarspeedbutton.h"
#include "zizizarstatusbar.h"
#include "zizizarstdctrl.h"
#include "zizizartabcontrol.h"
#include "zizizartoolbar.h"
#include "zizizarupdown.h"

namespace {

// Instances of TFramework, derived classes included, get a TSkin.
template <typename TFramework, typename TSkin>
TSkinControlClass Serve() {
  return SkinControlClass<TFramework>(
      [](TControl& Control, TzizIzarWindow& Window) { return std::make_unique<TSkin>(Control, Window); });
}

}  // namespace

// The registry takes the last class a control is an instance of, so a
// derived class comes after its base: a panel is served as a panel rather
// than as a custom control, a grid as a grid, a memo as an edit, a glyph
// button as a push button.
void RegisterFrameworkSkinControls() {
  RegisterSkinControlClasses({
      Serve<TCustomControl, TzizIzarScrollWinControl>(),
      Serve<TFrame, TzizIzarFrame>(),
      Serve<TScrollBox, TzizIzarScrollWinControl>(),
      Serve<TToolBar, TzizIzarToolBar>(),
      Serve<TStatusBar, TzizIzarStatusBar>(),
      Serve<TDateTimePicker, TzizIzarExtComboboxLikeControl>(),
      Serve<TTreeView, TzizIzarScrollWinControl>(),
      Serve<TUpDown, TzizIzarUpDown>(),
      Serve<THotKey, TzizIzarBorderWinControl>(),
      Serve<TProgressBar, TzizIzarProgressBar>(),
      Serve<TTrackBar, TzizIzarTrackBar>(),
      Serve<TPageControl, TzizIzarTabControl>(),
      Serve<TDrawGrid, TzizIzarGrid>(),
      Serve<TSpeedButton, TzizIzarSpeedButton>(),
      Serve<TPanel, TzizIzarPanel>(),
      Serve<TGroupBox, TzizIzarGroupBox>(),
      Serve<TScrollBar, TzizIzarScrollBar>(),
      Serve<TListBox, TzizIzarScrollWinControl>(),
      Serve<TRadioButton, TzizIzarRadioButton>(),
      Serve<TComboBox, TzizIzarComboBox>(),
      Serve<TCheckBox, TzizIzarCheckBox>(),
      Serve<TEdit, TzizIzarScrollWinControl>(),
      Serve<TButton, TzizIzarButton>(),
  });
}
