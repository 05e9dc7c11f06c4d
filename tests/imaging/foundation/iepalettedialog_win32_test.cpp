/*
 * Drives the palette dialog with window messages and checks its layout, selection and result.
 * Moving the mouse changes the selected index; a click on a cell takes its colour and closes the
 * dialog. Tests of the selection show the dialog without a modal loop and send moves directly,
 * while tests of the result run Execute, which blocks, so their input comes from a timer set up
 * beforehand.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "framework/guitesting.h"
#include "iepalettedialog.h"
#include "timer.h"

namespace {

class PaletteDialog : public GuiTest {
 protected:
  // Entry i is (i, 255 - i, i / 2).
  static std::vector<TIEColorBGR> Ramp(int Count) {
    std::vector<TIEColorBGR> Colors;
    for (int Index = 0; Index < Count; ++Index) {
      // Count may go up to 256; beyond that the casts wrap and entries repeat.
      Colors.push_back(MakeColorBGR(static_cast<std::uint8_t>(Index), static_cast<std::uint8_t>(255 - Index),
                                    static_cast<std::uint8_t>(Index / 2)));
    }
    return Colors;
  }

  static void MoveTo(TImagingPaletteDialog& Dialog, int X, int Y) {
    // SendMessageW returns only after the dialog has handled the move, so the selection can be
    // read at once.
    SendMessageW(Dialog.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(X, Y));
  }

  // Runs Action from the dialog's loop once it is shown, and ends a dialog
  // that is still open after a while with mrAbort.
  static void WhenShown(TImagingPaletteDialog& Dialog, std::function<void()> Action) {
    auto* Timer = new TTimer(&Dialog);
    Timer->SetInterval(10);
    Timer->SetOnTimer([Timer, Action = std::move(Action)](TObject*) {
      // Stopped first so that Action runs once, even if it lets further timer messages through.
      Timer->SetEnabled(false);
      Action();
    });
    auto* Limit = new TTimer(&Dialog);
    // Without this limit a dialog that ignored the input would keep Execute from returning.
    Limit->SetInterval(4000);
    Limit->SetOnTimer([&Dialog](TObject*) { Dialog.SetModalResult(mrAbort); });
  }
};

TEST_F(PaletteDialog, IsASmallDialogCentredOnTheScreenWithACancelButton) {
  TImagingPaletteDialog Dialog(nullptr);
  EXPECT_EQ(Dialog.Caption(), L"Palette");
  EXPECT_EQ(Dialog.BorderStyle(), bsDialog);
  EXPECT_EQ(Dialog.BorderIcons(), BorderIconBit(biSystemMenu));
  EXPECT_EQ(Dialog.Position(), poScreenCenter);
  EXPECT_EQ(Dialog.Width(), 520);
  EXPECT_EQ(Dialog.Height(), 199);
  EXPECT_EQ(Dialog.ButtonCancel().Caption(), L"&Cancel");
  EXPECT_EQ(Dialog.ButtonCancel().ModalResult(), mrCancel);
  EXPECT_TRUE(Dialog.ButtonCancel().Cancel());
  EXPECT_EQ(Dialog.ButtonCancel().Left(), 4);
  EXPECT_EQ(Dialog.ButtonCancel().Top(), 136);
  // -1 stands for no cell met yet.
  EXPECT_EQ(Dialog.SelectedIndex(), -1);
}

TEST_F(PaletteDialog, TheMouseSelectsTheCellUnderItAndOutlinesItInBlack) {
  const std::vector<TIEColorBGR> Colors = Ramp(256);
  TImagingPaletteDialog Dialog(nullptr);
  Dialog.SetPalette(Colors.data(), 0, 256);
  Dialog.Show();
  // Paints now, since no message loop runs here and the pixels are read next.
  UpdateWindow(Dialog.Handle());
  TCanvas& Canvas = Dialog.Canvas();
  // Entry 33: row 1, column 1; its outline runs from (17, 17) to (31, 31).
  EXPECT_EQ(Canvas.Pixels(17, 17), clWhite);
  EXPECT_EQ(Canvas.Pixels(20, 20), ColorBGRToTColor(Colors[33]));
  MoveTo(Dialog, 20, 20);
  EXPECT_EQ(Dialog.SelectedIndex(), 33);
  EXPECT_EQ(Canvas.Pixels(17, 17), clBlack);
  EXPECT_EQ(Canvas.Pixels(31, 31), clBlack);
  // The last of 8 rows: entry 255 ends at (512, 128).
  MoveTo(Dialog, 511, 127);
  // Cells are 16 pixels wide and high, 32 in a row: 511 / 16 = 31 and 127 / 16 = 7, so the entry
  // is 7 * 32 + 31 = 255.
  EXPECT_EQ(Dialog.SelectedIndex(), 255);
  EXPECT_EQ(Canvas.Pixels(17, 17), clWhite);
  EXPECT_EQ(Canvas.Pixels(497, 113), clBlack);
  // The row and column left of the grid count as the first cells.
  MoveTo(Dialog, 0, 0);
  EXPECT_EQ(Dialog.SelectedIndex(), 0);
}

TEST_F(PaletteDialog, BelowTheLastEntryTheSelectionStays) {
  const std::vector<TIEColorBGR> Colors = Ramp(40);
  TImagingPaletteDialog Dialog(nullptr);
  Dialog.SetPalette(Colors.data(), 0, 40);
  Dialog.Show();
  MoveTo(Dialog, 40, 10);
  EXPECT_EQ(Dialog.SelectedIndex(), 2);
  // Row 1 holds entries 32 to 39; column 9 of it and all of row 2 are empty.
  MoveTo(Dialog, 16 * 9 + 5, 20);
  // X is 149, and 149 / 16 = 9 in row 1 gives 32 + 9 = 41, past the last entry, 39.
  EXPECT_EQ(Dialog.SelectedIndex(), 2);
  MoveTo(Dialog, 5, 40);
  EXPECT_EQ(Dialog.SelectedIndex(), 2);
  MoveTo(Dialog, 16 * 7 + 5, 20);
  EXPECT_EQ(Dialog.SelectedIndex(), 39);
}

TEST_F(PaletteDialog, AClickOnACellClosesWithItsColour) {
  const std::vector<TIEColorBGR> Colors = Ramp(256);
  TImagingPaletteDialog Dialog(nullptr);
  Dialog.SetPalette(Colors.data(), 0, 256);
  WhenShown(Dialog, [&] {
    // A click before any cell was met does nothing.
    PostMessageW(Dialog.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 5));
    PostMessageW(Dialog.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(600, 5));
    // Posted messages are handled in the order they were posted, so the move selects entry 33
    // before the second click arrives.
    PostMessageW(Dialog.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    PostMessageW(Dialog.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    PostMessageW(Dialog.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  });
  EXPECT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.ModalResult(), mrOk);
  EXPECT_EQ(Dialog.SelectedColor(), ColorBGRToTColor(Colors[33]));
}

TEST_F(PaletteDialog, CancelLeavesTheColourAsItWas) {
  const std::vector<TIEColorBGR> Colors = Ramp(16);
  struct TCase {
    const char* Name;
    std::function<void(TImagingPaletteDialog&)> Cancel;
  };
  const TCase Cases[] = {
      {"button", [](TImagingPaletteDialog& D) { PostMessageW(D.ButtonCancel().Handle(), BM_CLICK, 0, 0); }},
      {"Escape", [](TImagingPaletteDialog& D) { PostMessageW(D.ButtonCancel().Handle(), WM_KEYDOWN, VK_ESCAPE, 0); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TImagingPaletteDialog Dialog(nullptr);
    Dialog.SetPalette(Colors.data(), 0, 16);
    WhenShown(Dialog, [&] {
      // Selects entry 1, whose colour (1, 254, 0) is not black, so the checks below can tell a
      // taken colour from an untouched one.
      MoveTo(Dialog, 20, 5);
      Case.Cancel(Dialog);
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Dialog.ModalResult(), mrCancel);
    // The index has followed the mouse although the dialog was cancelled; only the colour waits
    // for a click.
    EXPECT_EQ(Dialog.SelectedIndex(), 1);
    EXPECT_EQ(Dialog.SelectedColor(), clBlack);
  }
}

}  // namespace
