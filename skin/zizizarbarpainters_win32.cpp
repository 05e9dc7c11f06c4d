/*
 * Builds the table that pairs nine framework control classes with factories, each of which makes
 * the matching skin control when it is called with a control and its skinned window.
 */
#include <memory>

#include "comctrls.h"
#include "stdctrls.h"
#include "zizizarbarpainters.h"
#include "zizizarbars.h"
#include "zizizarbordercontrols.h"
#include "zizizarcomboboxlike.h"
#include "zizizarscrollbar.h"
#include "zizizarscrollcontrol.h"
#include "zizizarstatusbar.h"
#include "zizizartabcontrol.h"
#include "zizizarupdown.h"

namespace {

// TSkin must derive from TzizIzarControl and be constructible from a control and a window; each
// call makes a new object, which the caller owns.
template <typename TSkin>
std::unique_ptr<TzizIzarControl> MakeSkin(TControl& Control, TzizIzarWindow& Window) {
  return std::make_unique<TSkin>(Control, Window);
}

}  // namespace

std::vector<TSkinControlClass> BarPainterClasses() {
  return {SkinControlClass<TStatusBar>(MakeSkin<TzizIzarStatusBar>),
          SkinControlClass<TDateTimePicker>(MakeSkin<TzizIzarExtComboboxLikeControl>),
          SkinControlClass<TTreeView>(MakeSkin<TzizIzarScrollWinControl>),
          SkinControlClass<TUpDown>(MakeSkin<TzizIzarUpDown>),
          SkinControlClass<THotKey>(MakeSkin<TzizIzarBorderWinControl>),
          SkinControlClass<TProgressBar>(MakeSkin<TzizIzarProgressBar>),
          SkinControlClass<TTrackBar>(MakeSkin<TzizIzarTrackBar>),
          SkinControlClass<TPageControl>(MakeSkin<TzizIzarTabControl>),
          SkinControlClass<TScrollBar>(MakeSkin<TzizIzarScrollBar>)};
}
