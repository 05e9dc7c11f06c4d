#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types they use.
#include <commdlg.h>
#include <dlgs.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/guitesting.h"
#include "graphics.h"
#include "platform.h"
#include "skin/skinnedcontrolpixels_win32.h"
#include "skin/skinnedwindows_win32.h"
#include "zizizarengine.h"
#include "zizizarregistry.h"
#include "zizizarstdwnd.h"
#include "zizizarwindow.h"
#include "zizizarwndbutton.h"
#include "zizizarwndcheckmarks.h"
#include "zizizarwndcombobox.h"

namespace {

using namespace skinnedwindows;

class SkinnedPlatformDialogs : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RegisterPlainWindowSkinControls();
  }
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }
};

// Finds, from a timer of the thread that shows a modal platform dialog, the
// dialog once it is shown, and hands it to the visit, which closes it. A
// dialog still open after the visit (or never visited) is cancelled a few
// seconds later, so that a failing test ends.
class TDialogVisit {
 public:
  explicit TDialogVisit(std::function<void(HWND Dialog)> Visit) : FVisit(std::move(Visit)) {
    Current() = this;
    FStarted = GetTickCount();
    FTimer = SetTimer(nullptr, 0, 20, &Tick);
  }
  ~TDialogVisit() {
    KillTimer(nullptr, FTimer);
    Current() = nullptr;
  }
  TDialogVisit(const TDialogVisit&) = delete;
  TDialogVisit& operator=(const TDialogVisit&) = delete;

  bool Visited() const { return FVisited; }

 private:
  static TDialogVisit*& Current() {
    static TDialogVisit* Visit = nullptr;
    return Visit;
  }

  static BOOL CALLBACK FindDialog(HWND Window, LPARAM Found) {
    wchar_t Class[16] = {};
    GetClassNameW(Window, Class, 16);
    if (std::wstring(Class) != L"#32770" || !IsWindowVisible(Window)) return TRUE;
    *reinterpret_cast<HWND*>(Found) = Window;
    return FALSE;
  }

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TDialogVisit* Visit = Current();
    if (Visit == nullptr) return;
    HWND Dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&Dialog));
    if (Dialog == nullptr) return;
    if (!Visit->FVisited) {
      Visit->FVisited = true;
      Visit->FStarted = GetTickCount();
      // Everything painted as the platform paints a dialog that shows.
      RedrawWindow(Dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
      Visit->FVisit(Dialog);
    } else if (GetTickCount() - Visit->FStarted > 5000) {
      PostMessageW(Dialog, WM_COMMAND, IDCANCEL, 0);
    }
  }

  std::function<void(HWND Dialog)> FVisit;
  UINT_PTR FTimer = 0;
  DWORD FStarted = 0;
  bool FVisited = false;
};

// A click of the mouse in the middle of the button, as the platform sends it.
void ClickButton(HWND Button) {
  RECT Client;
  GetClientRect(Button, &Client);
  const LPARAM Middle = MAKELPARAM(Client.right / 2, Client.bottom / 2);
  SendMessageW(Button, WM_LBUTTONDOWN, MK_LBUTTON, Middle);
  SendMessageW(Button, WM_LBUTTONUP, 0, Middle);
}

// The skin control of a child of a skinned dialog; nullptr when it has none.
template <typename TSkin>
TSkin* SkinOfChild(const TzizIzarEngine& Engine, HWND Dialog, HWND Child) {
  const TzizIzarWindow* Window = Engine.FindSkinnedWindow(Dialog);
  if (Window == nullptr) return nullptr;
  for (int I = 0; I < Window->ControlCount(); ++I) {
    if (Window->SkinControls(I)->GetHandle() == Child) return dynamic_cast<TSkin*>(Window->SkinControls(I));
  }
  return nullptr;
}

// The procedure that a window of Child's class made now gets from the platform.
LONG_PTR ProcedureOfClassOf(HWND Child) {
  wchar_t ClassName[64] = {};
  GetClassNameW(Child, ClassName, 64);
  const HWND Made = CreateWindowExW(0, ClassName, L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const LONG_PTR Procedure = GetWindowLongPtrW(Made, GWLP_WNDPROC);
  DestroyWindow(Made);
  return Procedure;
}

// Whether the dialog and the children are skinned, and then whether
// unskinning the dialog gives each child the procedure of its class. The
// dialog is skinned again afterwards, as the hook skinned it.
void ExpectSkinnedAndUnskinnedCleanly(TzizIzarEngine& Engine, HWND Dialog, const std::vector<HWND>& Children) {
  EXPECT_EQ(SendMessageW(Dialog, SKM_QUERYSKINNED, 0, 0), 1);
  for (const HWND Child : Children) EXPECT_EQ(SendMessageW(Child, SKM_QUERYSKINNED, 0, 0), 1);
  Engine.UnskinWindow(Dialog);
  EXPECT_EQ(SendMessageW(Dialog, SKM_QUERYSKINNED, 0, 0), 0);
  for (const HWND Child : Children) {
    EXPECT_EQ(SendMessageW(Child, SKM_QUERYSKINNED, 0, 0), 0);
    EXPECT_EQ(GetWindowLongPtrW(Child, GWLP_WNDPROC), ProcedureOfClassOf(Child));
  }
  Engine.SkinWindow(Dialog, true);
  RedrawWindow(Dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

TEST_F(SkinnedPlatformDialogs, AMessageBoxsButtonsArePaintedFromTheSkinAndClickedThroughIt) {
  for (const bool Dark : {false, true}) {
    SCOPED_TRACE(Dark ? "dark" : "light");
    const skinfiles::TGeneratedSkin Skin = Dark ? skinfiles::DarkSkin() : skinfiles::LightSkin();
    TSkinningEngine Skinning(Skin);
    SetCursorPos(0, 0);
    TDialogVisit Visit([&](HWND Box) {
      const HWND Ok = GetDlgItem(Box, IDOK);
      const HWND Cancel = GetDlgItem(Box, IDCANCEL);
      ASSERT_NE(Ok, nullptr);
      ASSERT_NE(Cancel, nullptr);
      ExpectSkinnedAndUnskinnedCleanly(*Skinning.Engine, Box, {Ok, Cancel});
      for (const HWND Button : {Ok, Cancel}) {
        EXPECT_NE(SkinOfChild<TzizIzarWndButton>(*Skinning.Engine, Box, Button), nullptr);
      }
      EXPECT_EQ(PaintedCorners(Cancel), ButtonFrame(Skin, 1));
      EXPECT_EQ(PaintedCorners(Ok), ButtonFrame(Skin, 1));
      // The box's own window closes on its OK command.
      ClickButton(Ok);
    });
    EXPECT_EQ(MessageBoxW(Skinning.Owner->Handle(), L"Skinned buttons", L"Skin test", MB_OKCANCEL), IDOK);
    EXPECT_TRUE(Visit.Visited());
    EXPECT_EQ(Skinning.Engine->SkinnedWindowCount(), 0);
  }
}

TEST_F(SkinnedPlatformDialogs, TheOpenDialogsButtonsCheckBoxAndCombosArePaintedFromTheSkin) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  TSkinningEngine Skinning(Skin);
  SetCursorPos(0, 0);
  TDialogVisit Visit([&](HWND Dialog) {
    const TzizIzarEngine& Engine = *Skinning.Engine;
    const HWND Open = GetDlgItem(Dialog, IDOK);
    const HWND Cancel = GetDlgItem(Dialog, IDCANCEL);
    const HWND ReadOnly = GetDlgItem(Dialog, chx1);
    const HWND Types = GetDlgItem(Dialog, cmb1);
    const HWND LookIn = GetDlgItem(Dialog, cmb2);
    for (const HWND Child : {Open, Cancel, ReadOnly, Types, LookIn}) ASSERT_NE(Child, nullptr);
    ExpectSkinnedAndUnskinnedCleanly(*Skinning.Engine, Dialog, {Open, Cancel, ReadOnly, Types, LookIn});
    EXPECT_NE(SkinOfChild<TzizIzarWndButton>(Engine, Dialog, Open), nullptr);
    EXPECT_NE(SkinOfChild<TzizIzarWndButton>(Engine, Dialog, Cancel), nullptr);
    EXPECT_NE(SkinOfChild<TzizIzarWndCheckBox>(Engine, Dialog, ReadOnly), nullptr);
    EXPECT_NE(SkinOfChild<TzizIzarWndComboBox>(Engine, Dialog, Types), nullptr);
    EXPECT_NE(SkinOfChild<TzizIzarWndComboBox>(Engine, Dialog, LookIn), nullptr);

    EXPECT_EQ(PaintedCorners(Open), ButtonFrame(Skin, 1));
    EXPECT_EQ(PaintedCorners(Cancel), ButtonFrame(Skin, 1));
    // The read-only box, enabled and not checked: frame 2.
    EXPECT_EQ(ClientPixel(ReadOnly, 0, 0), SkinColor(Skin, "CheckBoxImage", 13, 0));
    for (const HWND Box : {Types, LookIn}) {
      COMBOBOXINFO Info{};
      Info.cbSize = sizeof Info;
      ASSERT_TRUE(GetComboBoxInfo(Box, &Info));
      EXPECT_EQ(WholeWindowPixel(Box, 0, 0), Engine.GetSkinInteger("ControlBorderColor"));
      EXPECT_EQ(WholeWindowPixel(Box, Info.rcButton.left, Info.rcButton.top + 1),
                Engine.GetSkinInteger("ControlBorderColor"));
      EXPECT_EQ(WholeWindowPixel(Box, Info.rcButton.right - 2, Info.rcButton.top + 1), Engine.GetFormBackgroundColor());
    }
    ClickButton(Cancel);
  });
  wchar_t File[MAX_PATH] = {};
  const std::wstring Folder = platform::TempDirectory();
  OPENFILENAMEW Open{};
  Open.lStructSize = sizeof Open;
  Open.hwndOwner = Skinning.Owner->Handle();
  Open.lpstrFilter = L"Pictures\0*.jpg;*.png\0All files\0*.*\0";
  Open.lpstrFile = File;
  Open.nMaxFile = MAX_PATH;
  Open.lpstrInitialDir = Folder.c_str();
  Open.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  EXPECT_FALSE(GetOpenFileNameW(&Open));
  EXPECT_EQ(CommDlgExtendedError(), 0U);
  EXPECT_TRUE(Visit.Visited());
  EXPECT_EQ(Skinning.Engine->SkinnedWindowCount(), 0);
}

}  // namespace
