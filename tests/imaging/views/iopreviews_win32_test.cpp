/*
 * Drives the save options dialog of a TImagingIO the way a user would and checks that its
 * controls, its preview, the component's parameters and the saved file agree. Small helpers send
 * the controls their window messages, and RunDialog runs a test's body from a timer inside the
 * dialog's modal loop. A choice goes from a control into the dialog's Values(), is encoded for the
 * preview, and reaches IO->Params() through OK or Apply. The image and the settings go into the
 * component before the dialog opens, and the controls are read while it is still open.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "iopreviews.h"
// After windows.h, which it needs.
#include <commctrl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/guitesting.h"
#include "iebitmap.h"
#include "iepalettedialog.h"
#include "iewords.h"
#include "imagingio.h"
#include "imagingview.h"
#include "ioparams.h"
#include "testdata.h"
#include "timer.h"

namespace {

namespace fs = std::filesystem;

// The user's actions, as the controls' windows receive them.
void Choose(TComboBox& Box, int Index) {
  // CB_SETCURSEL moves the selection without notifying anyone, so the CBN_SELCHANGE that a real
  // choice causes is sent to the parent by hand. Without it the dialog would not learn of the
  // choice.
  SendMessageW(Box.Handle(), CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
  SendMessageW(Box.Parent()->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Box.Handle()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Box.Handle()));
}

// Replaces the whole text. The edit control reports the change to its parent itself, so no
// notification is sent here.
void Type(TEdit& Edit, const wchar_t* Text) {
  SendMessageW(Edit.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text));
}

// TBM_SETPOS moves the thumb silently, so the parent also gets the WM_HSCROLL of a drag. The
// position travels in the high word of wParam and has to fit 16 bits; the largest used here is
// 500.
void Slide(TTrackBar& Track, int Position) {
  SendMessageW(Track.Handle(), TBM_SETPOS, TRUE, Position);
  SendMessageW(Track.Parent()->Handle(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, Position),
               reinterpret_cast<LPARAM>(Track.Handle()));
}

// BM_CLICK makes the button press, release and notify its parent. It is sent, not posted, so the
// click has been handled when Press returns.
void Press(TWinControl& Button) { SendMessageW(Button.Handle(), BM_CLICK, 0, 0); }

// For controls that are not buttons and so do not know BM_CLICK. The point is in client
// coordinates, just inside the top left corner.
void ClickOn(TWinControl& Control) {
  SendMessageW(Control.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageW(Control.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

// A click on the tab of Sheet.
void ChooseTab(TTabSheet& Sheet) {
  TPageControl& Pages = *Sheet.PageControl();
  int Tab = 0;
  // TCM_GETITEMRECT wants the position among the tabs on show, so hidden pages before Sheet are
  // not counted. If page 0 is visible and page 1 hidden, the tab of page 2 has index 1.
  for (int Index = 0; Index < Sheet.PageIndex(); ++Index) Tab += Pages.Pages(Index)->TabVisible() ? 1 : 0;
  RECT Rect;
  SendMessageW(Pages.Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(Tab), reinterpret_cast<LPARAM>(&Rect));
  // The middle of the tab, in the client coordinates that the mouse messages expect.
  const LPARAM At = MAKELPARAM((Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2);
  SendMessageW(Pages.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
  SendMessageW(Pages.Handle(), WM_LBUTTONUP, 0, At);
}

// Equal means the same size, pixel format and row bytes. Palettes are not compared.
bool SameRows(TIEBitmap& A, TIEBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight() || A.GetPixelFormat() != B.GetPixelFormat()) {
    return false;
  }
  // Bits rounded up to whole bytes, so that any padding after the pixels stays out of the
  // comparison. A row of 227 pixels of 24 bits gives (5448 + 7) / 8 = 681 bytes.
  const auto Bytes = static_cast<std::size_t>((A.GetWidth() * A.GetBitCount() + 7) / 8);
  for (std::int32_t Y = 0; Y < A.GetHeight(); ++Y) {
    if (std::memcmp(A.GetRow(Y), B.GetRow(Y), Bytes) != 0) return false;
  }
  return true;
}

// Gives each test its own TImagingIO and a folder for the files it saves. RunDialog is the way in
// for tests that act inside the dialog.
class SaveOptionsDialogTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    IO = std::make_unique<TImagingIO>(nullptr);
    // The process id keeps test processes that run at the same time out of each other's folder.
    Folder = fs::temp_directory_path() / ("saveopts-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(Folder);
  }

  void TearDown() override {
    // The component goes first, before its files are removed and before the base class takes down
    // what it set up.
    IO.reset();
    std::error_code Ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(Folder, Ignored);
    GuiTest::TearDown();
  }

  void LoadPhoto() { Load(TestDataPath("jpeg-testimages", "testorig.jpg")); }
  void LoadPaletted() { Load(TestDataPath("pngsuite", "basn3p08.png")); }
  void Load(const std::wstring& FileName) {
    IO->LoadImageFile(FileName);
    // A fatal assertion leaves only the function it stands in, so after a failed load the calling
    // test still goes on.
    ASSERT_FALSE(IO->Aborting());
  }

  // Opens the dialog offering Pages on the parameters of FileType; once it
  // is set up and idle, Body runs in it as the user's actions would, inside
  // the dialog's own message loop. A dialog that Body leaves open is
  // cancelled. Answers what ShowSaveParamsDialog answered.
  bool RunDialog(TIOParamsPages Pages, const std::function<void(TfIOPreviews&)>& Body) {
    TfIOPreviews* Dialog = nullptr;
    bool Ran = false;
    // The hook is the only source of the form's address. Dialog stays null until it is called, and
    // the timer does nothing before that.
    IO->OnIOPreview = [&](TObject*, TObject* Form) { Dialog = static_cast<TfIOPreviews*>(Form); };
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    TTimer Steps(nullptr);
    Steps.SetInterval(20);
    // ShowSaveParamsDialog does not return while the dialog is open, so Body has to be called from
    // its message loop. A timer does that, looking every 20 ms whether the dialog is ready.
    Steps.SetOnTimer([&](TObject*) {
      if (Ran || Dialog == nullptr) return;
      // A dialog that never becomes ready is cancelled after 60 seconds, since otherwise the modal
      // loop would hold the test run for good.
      if (std::chrono::steady_clock::now() > Deadline) {
        Ran = true;
        ADD_FAILURE() << "the dialog was never ready";
        Press(*Dialog->Button2);
        return;
      }
      if (!Dialog->Activated() || Dialog->Previewing()) return;
      // Set before Body is called: Body can let messages through, as a preview or a nested dialog
      // does, and the timer would then enter Body a second time.
      Ran = true;
      Body(*Dialog);
      // mrNone means that Body pressed neither OK nor Cancel, so the dialog is still open and has
      // to be closed here.
      if (Dialog->ModalResult() == mrNone) Press(*Dialog->Button2);
    });
    Steps.SetEnabled(true);
    const bool Confirmed = IO->ShowSaveParamsDialog(Pages);
    Steps.SetEnabled(false);
    // Either the dialog was announced and the timer got its turn, or there was no dialog at all. A
    // form that closed before Body could run fails here.
    EXPECT_TRUE(Ran || Dialog == nullptr);
    return Confirmed;
  }

  std::wstring PathOf(const std::string& Name) const { return (Folder / Name).wstring(); }

  std::unique_ptr<TImagingIO> IO;
  fs::path Folder;
};

// One file format with the edits to make on its two pages. FileType goes into the parameters, and
// Format is the page the dialog must open for it.
struct TFormatCase {
  const char* Name;
  std::int32_t FileType;
  TIOPreviewsFormat Format;
  const char* Extension;
  // Changes made on the full page (a photo) and on the short page (a paletted image).
  std::function<void(TfIOPreviews&)> OnFullPage;
  std::function<void(TfIOPreviews&)> OnShortPage;
};

// Runs eight formats with two images each, 16 dialogs in all. In each the edits are previewed, OK
// is pressed and the file is saved, and the preview's size and pixels must be those of the file.
TEST_F(SaveOptionsDialogTest, EachPageShowsTheSizeAndThePixelsOfTheFileItsOptionsWrite) {
  const TFormatCase Cases[] = {
      {"JPEG", 3, ipfJPEG, "jpg",
       [](TfIOPreviews& D) {
         Type(*D.Edit22, L"60");
         Press(*D.CheckBox3);
       },
       [](TfIOPreviews& D) { Slide(*D.TrackBar2, 40); }},
      {"TIFF", 1, ipfTIFF, "tif",
       [](TfIOPreviews& D) {
         Choose(*D.ComboBox2, 5);  // LZW
         Type(*D.Edit4, L"Scan");
       },
       [](TfIOPreviews& D) { Choose(*D.ComboBox16, 7); }},  // PACKBITS
      {"GIF", 2, ipfGIF, "gif",
       [](TfIOPreviews& D) {
         Choose(*D.ComboBox5, 3);  // 16 colours
         Type(*D.Edit12, L"7");
       },
       [](TfIOPreviews& D) { Choose(*D.ComboBox18, 2); }},  // 8 colours
      {"BMP", 5, ipfBMP, "bmp",
       [](TfIOPreviews& D) {
         Choose(*D.ComboBox7, 2);  // 256 colours
         // BMP knows RLE only for 4 and 8 bits a pixel, which the 256 colours chosen first
         // provide.
         Choose(*D.ComboBox6, 1);  // RLE
       },
       [](TfIOPreviews& D) { Choose(*D.ComboBox7, 0); }},
      {"PCX", 4, ipfPCX, "pcx", [](TfIOPreviews& D) { Choose(*D.ComboBox9, 1); },
       [](TfIOPreviews& D) { Choose(*D.ComboBox9, 2); }},
      {"PNG", 8, ipfPNG, "png",
       [](TfIOPreviews& D) {
         Choose(*D.ComboBox10, 1);
         Press(*D.CheckBox6);
       },
       [](TfIOPreviews& D) { Choose(*D.ComboBox10, 0); }},
      {"TGA", 11, ipfTGA, "tga",
       [](TfIOPreviews& D) {
         Type(*D.Edit13, L"Name");
         Press(*D.CheckBox1);
       },
       [](TfIOPreviews& D) { Choose(*D.ComboBox14, 1); }},
      {"JPEG 2000", 14, ipfJ2000, "j2k", [](TfIOPreviews& D) { Type(*D.Edit15, L"300"); },
       [](TfIOPreviews& D) { Slide(*D.TrackBar1, 500); }},
  };
  for (const TFormatCase& Case : Cases) {
    for (const bool Paletted : {false, true}) {
      SCOPED_TRACE(std::string(Case.Name) + (Paletted ? ", paletted image, short page" : ", photo, full page"));
      Paletted ? LoadPaletted() : LoadPhoto();
      // A copy, because the check after the dialog needs the pixels as they were before any
      // preview was made.
      TIEBitmap Source;
      Source.Assign(IO->WorkingBitmap());
      IO->Params().FileType = Case.FileType;
      IO->SetSimplifiedParamsDialogs(Paletted);
      // With the preview locked each edit is encoded at once, so the size and pixels read after
      // the last edit belong to the final options.
      IO->SetPreviewsParams(PreviewsParamsBit(ioppDefaultLockPreview));
      // No file has this size, so the comparison below fails if the body never ran.
      std::int64_t ShownSize = -1;
      TIEBitmap Shown;
      ASSERT_TRUE(RunDialog(ppALL, [&](TfIOPreviews& D) {
        EXPECT_EQ(D.ActiveFormat(), Case.Format);
        (Paletted ? Case.OnShortPage : Case.OnFullPage)(D);
        ShownSize = D.PreviewSize();
        // Copied while the dialog is open, since Imaging2 belongs to the form.
        Shown.Assign(D.Imaging2->GetDisplayedBitmap());
        Press(*D.Button1);
      }));
      // The preview left the source alone.
      EXPECT_TRUE(SameRows(*IO->WorkingBitmap(), Source));
      EXPECT_EQ(IO->Params().FileType, Case.FileType);
      const std::wstring FileName = PathOf(std::string("saved.") + Case.Extension);
      IO->SaveImageFile(FileName);
      ASSERT_FALSE(IO->Aborting());
      EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(FileName)), ShownSize);
      // A second component reads the file, so the pixels compared come from the disk and not from
      // what IO still holds.
      TImagingIO Reader(nullptr);
      Reader.LoadImageFile(FileName);
      ASSERT_FALSE(Reader.Aborting());
      EXPECT_TRUE(SameRows(*Reader.WorkingBitmap(), Shown));
    }
  }
}

// One dependency between controls. Prepare changes the parameters before the dialog opens, Act
// plays the user, and Check looks at the result while the form still exists.
struct TRuleCase {
  const char* Rule;
  std::int32_t FileType;
  bool Simplified;
  std::function<void(TIOParamsVals&)> Prepare;
  std::function<void(TfIOPreviews&)> Act;
  // Sees the dialog after Act, and the parameters as they are then.
  std::function<void(TfIOPreviews&, const TIOParamsVals&)> Check;
};

TEST_F(SaveOptionsDialogTest, RelatedChoicesFollowEachOther) {
  const auto Nothing = [](TIOParamsVals&) {};
  const TRuleCase Cases[] = {
      {"16 TIFF colours choose the palette photometric", 1, false, Nothing,
       [](TfIOPreviews& D) { Choose(*D.ComboBox4, tc16); },
       [](TfIOPreviews& D, const TIOParamsVals&) {
         EXPECT_EQ(D.ComboBox3->ItemIndex(), 3);
         EXPECT_EQ(D.Values().TiffPhotometric, 3);
         // 16 colours take 4 bits a pixel, as 2^4 = 16.
         EXPECT_EQ(D.Values().BitsPerSample, 4);
       }},
      {"the CMYK photometric chooses 16M colours of 4 samples", 1, false, Nothing,
       [](TfIOPreviews& D) { Choose(*D.ComboBox3, 5); },
       [](TfIOPreviews& D, const TIOParamsVals&) {
         EXPECT_EQ(D.ComboBox4->ItemIndex(), tc16M);
         // CMYK has one sample for each of its four inks.
         EXPECT_EQ(D.Values().SamplesPerPixel, 4);
       }},
      {"B/W lowers the RGB photometric to grey", 1, false, Nothing,
       [](TfIOPreviews& D) {
         // RGB is chosen first so that B/W has a photometric to lower; the check then expects item
         // 1 in place of item 2.
         Choose(*D.ComboBox3, 2);
         Choose(*D.ComboBox4, tcBW);
       },
       [](TfIOPreviews& D, const TIOParamsVals&) {
         EXPECT_EQ(D.ComboBox3->ItemIndex(), 1);
         EXPECT_EQ(D.Values().BitsPerSample, 1);
       }},
      {"G4FAX makes 2 colours, and 256 colours take it back to none", 1, true, Nothing,
       [](TfIOPreviews& D) {
         Choose(*D.ComboBox16, 4);
         // Checked in the middle of Act, because the next choice undoes this state. G4 fax
         // compression codes two-level images only, so it cannot stay once 256 colours are chosen.
         EXPECT_EQ(D.ComboBox17->ItemIndex(), tsc2);
         EXPECT_EQ(D.Values().TiffCompression, 4);
         Choose(*D.ComboBox17, tsc256);
       },
       [](TfIOPreviews& D, const TIOParamsVals&) {
         EXPECT_EQ(D.ComboBox16->ItemIndex(), 0);
         EXPECT_EQ(D.Values().TiffCompression, 0);
         EXPECT_EQ(D.Values().BitsPerSample, 8);
       }},
      {"a quality typed moves the slider; a text that is no number is 50", 3, false, Nothing,
       [](TfIOPreviews& D) {
         Type(*D.Edit22, L"75");
         EXPECT_EQ(D.TrackBar13->Position(), 75);
         EXPECT_EQ(D.Values().JpegQuality, 75);
         // Typed after 75, so the 50 expected below is the fallback and not a value left over.
         // Slider and edit must both show it.
         Type(*D.Edit22, L"abc");
       },
       [](TfIOPreviews& D, const TIOParamsVals&) {
         EXPECT_EQ(D.Values().JpegQuality, 50);
         EXPECT_EQ(D.TrackBar13->Position(), 50);
         EXPECT_EQ(D.Edit22->Text(), L"50");
       }},
      {"the short page's slider shows its quality in the edit", 3, true, Nothing,
       [](TfIOPreviews& D) { Slide(*D.TrackBar2, 30); },
       [](TfIOPreviews& D, const TIOParamsVals&) {
         EXPECT_EQ(D.Edit16->Text(), L"30");
         EXPECT_EQ(D.Values().JpegQuality, 30);
       }},
      {"a rate of 500 is 0.5", 14, false, Nothing, [](TfIOPreviews& D) { Type(*D.Edit15, L"500"); },
       [](TfIOPreviews& D, const TIOParamsVals&) {
         // The edit holds thousandths: 500 / 1000 = 0.5.
         EXPECT_DOUBLE_EQ(D.Values().J2000Rate, 0.5);
         EXPECT_EQ(D.TrackBar1->Position(), 500);
       }},
      {"transparency enables its colour", 2, false, Nothing,
       [](TfIOPreviews& D) {
         EXPECT_FALSE(D.Panel3->Enabled());
         Press(*D.CheckBox4);
       },
       [](TfIOPreviews& D, const TIOParamsVals&) {
         EXPECT_TRUE(D.Panel3->Enabled());
         EXPECT_TRUE(D.Label34->Enabled());
         EXPECT_TRUE(D.Values().GifTransparent);
       }},
      {"16M (32bit) BMP colours are written as 8 bits by 3 samples", 5, false, Nothing,
       [](TfIOPreviews& D) {
         Choose(*D.ComboBox7, 4);
         // OK is pressed inside Act because Check looks at the component's parameters, which are
         // written back at that point. The file type has no fourth sample here: 3 samples of 8
         // bits make 24 bits.
         Press(*D.Button1);
       },
       [](TfIOPreviews&, const TIOParamsVals& P) {
         EXPECT_EQ(P.BitsPerSample, 8);
         EXPECT_EQ(P.SamplesPerPixel, 3);
       }},
      {"a 32-bit source shows as 16M BMP colours", 5, false,
       [](TIOParamsVals& P) {
         // 4 samples of 8 bits make the 32 bits of the source. Item 3 is expected, not item 4, the
         // 32-bit choice of the case above.
         P.SamplesPerPixel = 4;
         P.BitsPerSample = 8;
       },
       [](TfIOPreviews&) {}, [](TfIOPreviews& D, const TIOParamsVals&) { EXPECT_EQ(D.ComboBox7->ItemIndex(), 3); }},
      {"a 16-bit grey source shows as 16M PCX colours", 4, false,
       [](TIOParamsVals& P) {
         P.SamplesPerPixel = 1;
         P.BitsPerSample = 16;
       },
       [](TfIOPreviews&) {}, [](TfIOPreviews& D, const TIOParamsVals&) { EXPECT_EQ(D.ComboBox9->ItemIndex(), 3); }},
  };
  for (const TRuleCase& Case : Cases) {
    SCOPED_TRACE(Case.Rule);
    LoadPhoto();
    IO->Params().FileType = Case.FileType;
    // Runs after the load and the file type, so that the dialog opens on exactly what Prepare has
    // set.
    Case.Prepare(IO->Params());
    IO->SetSimplifiedParamsDialogs(Case.Simplified);
    // The answer is not looked at: only the 32-bit BMP case presses OK, and RunDialog cancels the
    // others.
    RunDialog(ppALL, [&](TfIOPreviews& D) {
      Case.Act(D);
      Case.Check(D, IO->Params());
    });
  }
}

TEST_F(SaveOptionsDialogTest, WithoutLockPreviewNothingIsEncodedUntilPreviewIsPressed) {
  LoadPhoto();
  IO->Params().FileType = 3;
  IO->SetSimplifiedParamsDialogs(false);
  RunDialog(ppJPEG, [](TfIOPreviews& D) {
    EXPECT_FALSE(D.chkLockPreview->Checked());
    EXPECT_TRUE(D.Button3->Enabled());
    // The opening preview is made even without the lock, which gives a size to compare the later
    // ones with.
    const std::int64_t First = D.PreviewSize();
    EXPECT_GT(First, 0);
    Type(*D.Edit22, L"10");
    // The quality is already 10 but nothing has been encoded, so the old size stands until Button3
    // is pressed.
    EXPECT_EQ(D.PreviewSize(), First);
    Press(*D.Button3);
    const std::int64_t Low = D.PreviewSize();
    EXPECT_LT(Low, First);
    // Locked, the preview follows each change.
    Press(*D.chkLockPreview);
    // While each change is previewed by itself there is nothing for the button to do.
    EXPECT_FALSE(D.Button3->Enabled());
    Type(*D.Edit22, L"95");
    EXPECT_GT(D.PreviewSize(), First);
  });
}

TEST_F(SaveOptionsDialogTest, OkWritesBackApplyKeepsAndCancelLeavesTheParameters) {
  LoadPhoto();
  IO->Params().FileType = 8;
  IO->SetSimplifiedParamsDialogs(false);
  // A value that differs from each one typed below, so that a wrong write-back shows.
  IO->Params().JpegQuality = 80;
  // Cancel, also after switching to another page and back, which drops what
  // was changed there.
  EXPECT_FALSE(RunDialog(ppALL, [](TfIOPreviews& D) {
    ChooseTab(*D.TabSheetJPEG1);
    Type(*D.Edit22, L"21");
    ChooseTab(*D.TabSheetPNG1);
    ChooseTab(*D.TabSheetJPEG1);
    EXPECT_EQ(D.Values().JpegQuality, 80);
    EXPECT_EQ(D.Edit22->Text(), L"80");
    // Left pending on the JPEG page; RunDialog then cancels. Neither the 33 nor the change from
    // type 8 to the JPEG page may reach the parameters.
    Type(*D.Edit22, L"33");
  }));
  EXPECT_EQ(IO->Params().JpegQuality, 80);
  EXPECT_EQ(IO->Params().FileType, 8);

  // Apply writes back and the form stays; Cancel then keeps what was applied.
  IO->SetPreviewsParams(PreviewsParamsBit(ioppApplyButton));
  EXPECT_FALSE(RunDialog(ppALL, [this](TfIOPreviews& D) {
    EXPECT_TRUE(D.Button4->Visible());
    ChooseTab(*D.TabSheetJPEG1);
    EXPECT_FALSE(D.Button4->Enabled());
    Type(*D.Edit22, L"44");
    EXPECT_TRUE(D.Button4->Enabled());
    Press(*D.Button4);
    EXPECT_FALSE(D.Button4->Enabled());
    EXPECT_EQ(IO->Params().JpegQuality, 44);
    // Typed after Apply and dropped by the Cancel that follows, so 44 remains.
    Type(*D.Edit22, L"55");
  }));
  EXPECT_EQ(IO->Params().JpegQuality, 44);
  // Apply also stored the type of the page it was pressed on. The next dialog therefore opens on
  // the JPEG page, where Edit22 can be typed into without choosing a tab.
  EXPECT_EQ(IO->Params().FileType, 3);

  IO->SetPreviewsParams(0);
  EXPECT_TRUE(RunDialog(ppALL, [](TfIOPreviews& D) {
    EXPECT_FALSE(D.Button4->Visible());
    Type(*D.Edit22, L"66");
    Press(*D.Button1);
  }));
  EXPECT_EQ(IO->Params().JpegQuality, 66);
}

TEST_F(SaveOptionsDialogTest, CaptionsComeFromTheMessageTableInTheComponentsLanguage) {
  LoadPhoto();
  IO->Params().FileType = 3;
  for (const TMsgLanguage Language : {msEnglish, msGerman, msJapanese}) {
    SCOPED_TRACE(static_cast<int>(Language));
    IO->SetMsgLanguage(Language);
    RunDialog(ppALL, [Language](TfIOPreviews& D) {
      const auto Word = [Language](std::uint8_t Index) { return GetIEMessage(Index, Language); };
      EXPECT_EQ(D.Caption(), Word(37));
      EXPECT_EQ(D.Label1->Caption(), Word(1) + L":");
      EXPECT_EQ(D.Button4->Caption(), Word(120));
      EXPECT_EQ(D.Label16->Caption(), Word(55));
      EXPECT_EQ(D.GroupBox5->Caption(), L" " + Word(45) + L" ");
      EXPECT_EQ(D.CheckBox5->Caption(), Word(61) + L":");
      EXPECT_EQ(D.CheckBox6->Caption(), Word(61));
      EXPECT_EQ(D.Label73->Caption(), Word(43) + L":");
      // The ampersand marks the caption's access key and is not part of the message table's text.
      EXPECT_EQ(D.PaletteCancelCaption(), L"&" + Word(4));
      // Tab captions and the choices keep the form's texts.
      EXPECT_EQ(D.TabSheetJ20001->Caption(), L"JPEG2000");
      EXPECT_EQ(D.Label36->Caption(), L"1/100 s");
    });
  }
  // These compare the table with fixed texts and across languages. The loop alone would also pass
  // if the table gave the same words for each language.
  EXPECT_EQ(GetIEMessage(37, msEnglish), L"Parameters Preview");
  EXPECT_EQ(GetIEMessage(1, msEnglish), L"Original");
  EXPECT_NE(GetIEMessage(37, msGerman), GetIEMessage(37, msEnglish));
  EXPECT_NE(GetIEMessage(37, msJapanese), GetIEMessage(37, msEnglish));
}

TEST_F(SaveOptionsDialogTest, AChangeMadeWhileAPreviewIsMadeIsPreviewedAfterIt) {
  LoadPhoto();
  IO->Params().FileType = 3;
  IO->SetSimplifiedParamsDialogs(false);
  IO->SetPreviewsParams(PreviewsParamsBit(ioppDefaultLockPreview));
  std::int64_t ShownSize = -1;
  TIEBitmap Shown;
  EXPECT_TRUE(RunDialog(ppJPEG, [&](TfIOPreviews& D) {
    // The user drags the slider to 30 while the preview of 90 is made: the
    // dialog handles it while it encodes and decodes.
    const HWND Track = D.TrackBar13->Handle();
    // Posted, not sent: both messages wait in the queue until the dialog handles messages during
    // the preview that Type starts below. The position comes before the notification, as in a real
    // drag.
    PostMessageW(Track, TBM_SETPOS, TRUE, 30);
    PostMessageW(D.TabSheetJPEG1->Handle(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 30),
                 reinterpret_cast<LPARAM>(Track));
    Type(*D.Edit22, L"90");
    // By the time Type returns, the posted drag has replaced the 90, and the preview read next
    // must already be the one for 30.
    EXPECT_EQ(D.Values().JpegQuality, 30);
    ShownSize = D.PreviewSize();
    Shown.Assign(D.Imaging2->GetDisplayedBitmap());
    Press(*D.Button1);
  }));
  EXPECT_EQ(IO->Params().JpegQuality, 30);
  const std::wstring FileName = PathOf("last.jpg");
  IO->SaveImageFile(FileName);
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(FileName)), ShownSize);
  TImagingIO Reader(nullptr);
  Reader.LoadImageFile(FileName);
  EXPECT_TRUE(SameRows(*Reader.WorkingBitmap(), Shown));
}

TEST_F(SaveOptionsDialogTest, AFailingEncodeShowsTheFailureAndOkWritesNothingBack) {
  LoadPhoto();
  IO->Params().FileType = 14;
  IO->Params().J2000Rate = 1;
  IO->SetSimplifiedParamsDialogs(false);
  IO->SetPreviewsParams(PreviewsParamsBit(ioppDefaultLockPreview));
  // Answers the message box that OK brings up, which would otherwise wait for a user, and counts
  // the answers.
  TMessageBoxAnswerer Answerer;
  EXPECT_TRUE(RunDialog(ppALL, [&](TfIOPreviews& D) {
    // A rate of 0 is one the encoder refuses.
    Type(*D.Edit15, L"0");
    // A size of -1 stands for a failed encode; the label then carries some other text than a
    // number of bytes, and no image is shown.
    EXPECT_EQ(D.PreviewSize(), -1);
    EXPECT_FALSE(D.Label70->Caption().ends_with(L"bytes"));
    EXPECT_FALSE(D.Label70->Caption().empty());
    EXPECT_TRUE(D.Imaging2->HasNoImage());
    Press(*D.Button1);
    EXPECT_TRUE(GuiTest::RunUntil([&] { return Answerer.Answered() == 1; }));
    // The failed OK leaves the dialog open and the old rate of 1 in the parameters, so the user
    // can correct the options.
    EXPECT_EQ(D.ModalResult(), mrNone);
    EXPECT_DOUBLE_EQ(IO->Params().J2000Rate, 1);
    // Options that encode are written back.
    Type(*D.Edit15, L"200");
    EXPECT_GT(D.PreviewSize(), 0);
    Press(*D.Button1);
  }));
  // 200 / 1000 = 0.2. The count staying at 1 shows that the second OK brought up no further
  // message.
  EXPECT_DOUBLE_EQ(IO->Params().J2000Rate, 0.2);
  EXPECT_EQ(Answerer.Answered(), 1);
}

TEST_F(SaveOptionsDialogTest, TheGifColourPickerShowsThePaletteTheOptionsWrite) {
  LoadPhoto();
  IO->Params().FileType = 5;
  IO->SetSimplifiedParamsDialogs(false);
  IO->SetPreviewsParams(PreviewsParamsBit(ioppDefaultLockPreview));
  RunDialog(ppALL, [&](TfIOPreviews& D) {
    // A 16-colour BMP leaves a palette of 16 colours in the result; the GIF
    // page then writes 256.
    Choose(*D.ComboBox7, 1);
    // A reference to the parameters of the preview's own component, so it follows each new result
    // and needs no second fetch.
    TIOParamsVals& Result = D.Imaging2->GetIOCompanion().Params();
    EXPECT_EQ(Result.ColorMap.size(), 16u);
    // The lock was on by default, so this press releases it, and the page change that follows is
    // not previewed on its account. The click on Panel4 must then bring the result to the GIF
    // options by itself.
    Press(*D.chkLockPreview);
    ChooseTab(*D.TabSheetGIF1);
    ASSERT_EQ(D.ActiveFormat(), ipfGIF);
    std::int32_t Shown = -1;
    TTimer Watch(nullptr);
    Watch.SetInterval(20);
    // The picker runs its own message loop inside ClickOn, so a second timer reads and closes it.
    // The cast gives null while some other window is active, and Shown stops a second round.
    Watch.SetOnTimer([&](TObject*) {
      auto* Picker = dynamic_cast<TImagingPaletteDialog*>(TWinControl::FindControl(GetActiveWindow()));
      if (Picker == nullptr || Shown >= 0) return;
      Shown = Picker->ColorCount();
      // Posted, so that the timer's handler has returned before the picker starts to close.
      PostMessageW(Picker->Handle(), WM_CLOSE, 0, 0);
    });
    Watch.SetEnabled(true);
    ClickOn(*D.Panel4);
    Watch.SetEnabled(false);
    EXPECT_EQ(Result.FileType, 2);
    EXPECT_FALSE(Result.ColorMap.empty());
    EXPECT_EQ(Shown, static_cast<std::int32_t>(Result.ColorMap.size()));
  });
}

TEST_F(SaveOptionsDialogTest, ComingBackToTheDialogKeepsWhatTheUserChanged) {
  LoadPhoto();
  IO->Params().FileType = 3;
  IO->SetSimplifiedParamsDialogs(false);
  RunDialog(ppJPEG, [](TfIOPreviews& D) {
    Type(*D.Edit22, L"41");
    // Sent straight to the form, so the test does not depend on which window really has the focus.
    // Becoming active again must not refill the controls from the parameters, which would lose the
    // 41.
    SendMessageW(D.Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageW(D.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(D.Values().JpegQuality, 41);
    EXPECT_EQ(D.Edit22->Text(), L"41");
  });
}

TEST_F(SaveOptionsDialogTest, TheFirstOfferedPageOpensWhenTheFileTypesPageIsNotOffered) {
  LoadPhoto();
  IO->Params().FileType = 8;
  IO->SetSimplifiedParamsDialogs(true);
  RunDialog(ppJPEG | ppGIF, [](TfIOPreviews& D) {
    // Type 8 is PNG, which is not in the set, so the JPEG page opens instead. With simplified
    // dialogs it is the short one, TabSheetJPEG2.
    EXPECT_EQ(D.PageControl1->ActivePage(), D.TabSheetJPEG2);
    EXPECT_TRUE(D.TabSheetJPEG2->TabVisible());
    EXPECT_TRUE(D.TabSheetGIF2->TabVisible());
    EXPECT_FALSE(D.TabSheetTIFF2->TabVisible());
    EXPECT_FALSE(D.TabSheetPNG1->TabVisible());
    EXPECT_GT(D.PreviewSize(), 0);
  });
  // A set that offers no page shows nothing.
  bool Shown = false;
  IO->OnIOPreview = [&](TObject*, TObject* Form) {
    Shown = true;
    // Should a dialog appear after all, this closes it, and the test fails on Shown instead of
    // hanging in the modal loop.
    PostMessageW(static_cast<TfIOPreviews*>(Form)->Handle(), WM_CLOSE, 0, 0);
  };
  IO->Params().FileType = 20;
  // Type 20 has no page that ppAUTO could offer, and a set of 0 offers none for any type.
  EXPECT_FALSE(IO->ShowSaveParamsDialog(ppAUTO));
  EXPECT_FALSE(IO->ShowSaveParamsDialog(0));
  EXPECT_FALSE(Shown);
}

TEST_F(SaveOptionsDialogTest, ADialogHandledByItsHookIsNotShown) {
  LoadPhoto();
  bool Shown = false;
  IO->OnIOPreview = [&](TObject*, TObject*) { Shown = true; };
  // Setting Handled makes the hook stand in for the dialog: the call answers true, and the form is
  // not even announced to OnIOPreview.
  IO->OnDoPreviews = [](TObject*, bool& Handled) { Handled = true; };
  EXPECT_TRUE(IO->ShowSaveParamsDialog(ppALL));
  EXPECT_FALSE(Shown);
}

}  // namespace
