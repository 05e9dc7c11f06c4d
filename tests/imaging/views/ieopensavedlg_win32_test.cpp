#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "buttons.h"
#include "codecprogress.h"
#include "formatregistry.h"
#include "forms.h"
#include "framework/dialoganswer_win32.h"
#include "framework/guitesting.h"
#include "ieabortflag.h"
#include "iebitmap.h"
#include "iemview.h"
#include "ieopensavedlg.h"
#include "ievect.h"
#include "imaging/io/aviwriter.h"
#include "imaging/io/rawphotos.h"
#include "imagingio.h"
#include "imagingview.h"
#include "ioparams.h"
#include "memorystream.h"
#include "stdctrls.h"
#include "testdata.h"
#include "tiffilt.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

BOOL CALLBACK FindListView(HWND Window, LPARAM Found) {
  wchar_t Class[32] = {};
  GetClassNameW(Window, Class, 32);
  if (std::wcscmp(Class, WC_LISTVIEWW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(Found) = Window;
  return FALSE;
}

// Selects item Index of the dialog's file list and focuses it, or selects
// every item (Index -1) in one message and leaves the focus where it is;
// false while the list is not there or empty.
bool SelectListItem(HWND Dialog, int Index) {
  HWND List = nullptr;
  EnumChildWindows(Dialog, FindListView, reinterpret_cast<LPARAM>(&List));
  if (List == nullptr || SendMessageW(List, LVM_GETITEMCOUNT, 0, 0) == 0) return false;
  LVITEMW Item{};
  Item.stateMask = LVIS_SELECTED | (Index >= 0 ? LVIS_FOCUSED : 0);
  Item.state = Item.stateMask;
  SendMessageW(List, LVM_SETITEMSTATE, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&Item));
  return true;
}

// Picks entry Index (0-based) of the dialog's file-type box as a user would.
void ChooseFileType(HWND Dialog, int Index) {
  const HWND Types = GetDlgItem(Dialog, cmb1);
  SendMessageW(Types, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
  SendMessageW(Dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(Types));
}

// A click on the middle of Control, through its parent's window.
void ClickControl(TControl& Control) {
  const LPARAM At = MAKELPARAM(Control.Left() + Control.Width() / 2, Control.Top() + Control.Height() / 2);
  PostMessageW(Control.Parent()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
  PostMessageW(Control.Parent()->Handle(), WM_LBUTTONUP, 0, At);
}

// Chooses item Index of a zoom box as a user would.
void ChooseItem(TComboBox& Box, int Index) {
  SendMessageW(Box.Handle(), CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
  SendMessageW(Box.Parent()->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Box.Handle()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Box.Handle()));
}

// A test's steps in the running dialog, each taken once the one before says
// it is done; the dialog is answered after the last.
class TDialogSteps {
 public:
  using TStep = std::function<bool(HWND)>;
  explicit TDialogSteps(std::vector<TStep> Steps) : FSteps(std::move(Steps)) {}
  bool operator()(HWND Window) {
    while (FNext < FSteps.size() && FSteps[FNext](Window)) ++FNext;
    return FNext == FSteps.size();
  }
  std::size_t Done() const { return FNext; }

 private:
  std::vector<TStep> FSteps;
  std::size_t FNext = 0;
};

class TPhotoFolder {
 public:
  // A folder of its own for each test: the platform's dialog may still hold
  // the last one's folder for a moment after it closed, so that it cannot
  // be removed yet.
  TPhotoFolder() {
    static int Made = 0;
    FPath =
        fs::temp_directory_path() / ("opendlg-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++Made));
    std::error_code Ignored;
    fs::remove_all(FPath, Ignored);
    fs::create_directories(FPath);
  }
  ~TPhotoFolder() {
    std::error_code Ignored;
    fs::remove_all(FPath, Ignored);
  }
  TPhotoFolder(const TPhotoFolder&) = delete;
  TPhotoFolder& operator=(const TPhotoFolder&) = delete;

  std::wstring Path() const { return FPath.wstring(); }
  // A copy of a public test photo under Name; its full path.
  std::wstring Photo(const std::wstring& Name) const {
    const fs::path Full = FPath / Name;
    fs::copy_file(fs::path(TestDataPath("jpeg-testimages", "testorig.jpg")), Full);
    return Full.wstring();
  }
  // A TIFF of Pages pages of 40 x 30 pixels, each appended to the file
  // made so far.
  std::wstring Pages(const std::wstring& Name, int Pages) const {
    TMemoryStream Stream;
    for (int Page = 0; Page < Pages; ++Page) {
      TIEBitmap Bitmap(40, 30, ie24RGB);
      Bitmap.FillAll(static_cast<double>(Page * 60));
      TIOParamsVals Params(nullptr);
      Params.SetImageIndex(Page);
      TIEAbortFlag Aborted = false;
      TCodecProgress Progress;
      Progress.Aborting = &Aborted;
      Stream.SetPosition(0);
      WriteTiffStream(Stream, Page > 0, &Bitmap, Params, Progress);
    }
    const fs::path Full = FPath / Name;
    std::ofstream(Full, std::ios::binary)
        .write(static_cast<const char*>(Stream.Memory()), static_cast<std::streamsize>(Stream.Size()));
    return Full.wstring();
  }
  std::wstring File(const std::wstring& Name, const std::vector<std::uint8_t>& Bytes) const {
    const fs::path Full = FPath / Name;
    std::ofstream(Full, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    return Full.wstring();
  }
  std::wstring Blank(const std::wstring& Name) const {
    const fs::path Full = FPath / Name;
    std::ofstream(Full) << "x";
    return Full.wstring();
  }

 private:
  fs::path FPath;
};

class OpenImagingDialogTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Dialog = std::make_unique<TOpenImagingDialog>(nullptr);
    Dialog->MsgLanguage = msEnglish;
  }
  void TearDown() override {
    Dialog.reset();
    GuiTest::TearDown();
  }
  // Runs the dialog, selects the folder's first file and cancels once
  // Described says that the file was previewed.
  // A step that clicks the play button.
  TDialogSteps::TStep ClickPlayButton() {
    return [this](HWND) {
      ClickControl(*Dialog->PlayButton);
      return true;
    };
  }
  // Playback is over and the large preview can be opened again.
  bool PlaybackStopped() const { return !Dialog->ImagingMView->PlaybackActive() && Dialog->PreviewButton->Enabled(); }
  void SelectFirstFile(const std::atomic<bool>& Described) {
    bool Selected = false;
    TDialogAnswer Answer(IDCANCEL, [&](HWND Window) {
      if (!Selected) Selected = SelectListItem(Window, 0);
      return Described.load();
    });
    EXPECT_FALSE(Dialog->Execute());
  }
  std::unique_ptr<TOpenImagingDialog> Dialog;
};

// Every readable registry row in order with its patterns, the first pattern
// of each built-in row in the all-formats entry, then the video types.
const std::wstring BuiltInFilter =
    L"Common Graphic Files (*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;"
    L"*.jp2;*.j2k;*.dcx;*.crw;*.psd;*.iev;*.lyr;*.all;*.avi;*.mpg;*.wmv)|"
    L"*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.jp2;*.j2k;*.dcx;*.crw;"
    L"*.psd;*.iev;*.lyr;*.all;*.avi;*.mpg;*.wmv|All Files (*.*)|*.*|";

TEST_F(OpenImagingDialogTest, FilterListsTheRegistryAndStaysTheSameOnASecondCall) {
  const std::wstring First = Dialog->BuildFilter();
  EXPECT_EQ(First.substr(0, BuiltInFilter.size()), BuiltInFilter);
  EXPECT_NE(First.find(L"|JPEG Bitmap (*.jpg;*.jpeg;*.jpe;*.jif)|*.jpg;*.jpeg;*.jpe;*.jif|"), std::wstring::npos)
      << "a row's entry lists all its extensions";
  EXPECT_NE(First.find(L"|Video for Windows (*.avi)|*.avi|Mpeg (*.mpeg;*.mpg)|*.mpeg;*.mpg|"
                       L"Windows Media Video (*.wmv)|*.wmv"),
            std::wstring::npos);
  EXPECT_EQ(Dialog->BuildFilter(), First);
  EXPECT_EQ(Dialog->Filter(), First) << "the constructor builds the filter";
}

void ReadNothing(TStream&, TIEBitmap&, TIOParamsVals&, TCodecProgress&, bool) {}

TEST_F(OpenImagingDialogTest, OpeningShowsFormatsRegisteredOrRemovedSince) {
  constexpr std::int32_t PlugIn = 20001;
  auto Row = std::make_unique<TIEFileFormatInfo>();
  Row->FileType = PlugIn;
  Row->Description = L"Stamp sheet";
  Row->Extensions = L"STS;STX";
  Row->ReadHook = ReadNothing;
  RegisterFormatInfo(std::move(Row));
  Dialog->SetFilter(L"JPG|*.jpg|JPEG|*.jpeg");
  {
    TDialogAnswer Answer(IDCANCEL);
    EXPECT_FALSE(Dialog->Execute());
  }
  EXPECT_NE(Dialog->Filter().find(L"|Stamp sheet (*.sts;*.stx)|*.sts;*.stx|"), std::wstring::npos);
  EXPECT_EQ(Dialog->Filter().find(L"JPG|*.jpg|JPEG"), std::wstring::npos) << "a stored filter never shows";
  UnregisterFormat(PlugIn);
  TDialogAnswer Answer(IDCANCEL);
  EXPECT_FALSE(Dialog->Execute());
  EXPECT_EQ(Dialog->Filter().find(L"Stamp sheet"), std::wstring::npos);
}

TEST_F(OpenImagingDialogTest, ChosenFilesComeBackAsFullPathsInOrderAndCancelGivesNone) {
  TPhotoFolder Folder;
  const std::wstring Summer = Folder.Photo(L"un \u00e9t\u00e9 au lac.jpg");
  const std::wstring Second = Folder.Photo(L"b.jpg");
  const std::wstring Third = Folder.Photo(L"c.jpg");
  const std::wstring Before = fs::current_path().wstring();
  Dialog->SetInitialDir(Folder.Path());
  Dialog->SetFileName(L"un \u00e9t\u00e9 au lac.jpg");
  {
    TDialogAnswer Answer(IDOK);
    ASSERT_TRUE(Dialog->Execute());
  }
  ASSERT_EQ(Dialog->ChosenFiles().size(), 1u);
  EXPECT_EQ(fs::path(Dialog->ChosenFiles()[0]), fs::path(Summer));
  EXPECT_EQ(fs::path(Dialog->FileName()), fs::path(Summer));
  EXPECT_EQ(fs::current_path().wstring(), Before) << "the dialog leaves the current directory";

  Dialog->Options |= ofAllowMultiSelect;
  Dialog->SetFileName(L"\"c.jpg\" \"un \u00e9t\u00e9 au lac.jpg\" \"b.jpg\"");
  {
    TDialogAnswer Answer(IDOK);
    ASSERT_TRUE(Dialog->Execute());
  }
  ASSERT_EQ(Dialog->ChosenFiles().size(), 3u);
  EXPECT_EQ(fs::path(Dialog->ChosenFiles()[0]), fs::path(Third));
  EXPECT_EQ(fs::path(Dialog->ChosenFiles()[1]), fs::path(Summer));
  EXPECT_EQ(fs::path(Dialog->ChosenFiles()[2]), fs::path(Second));
  EXPECT_EQ(Dialog->FileName(), Dialog->ChosenFiles()[0]);

  Dialog->SetFileName(L"b.jpg");
  {
    TDialogAnswer Answer(IDOK);
    ASSERT_TRUE(Dialog->Execute());
  }
  ASSERT_EQ(Dialog->ChosenFiles().size(), 1u) << "one file with multiple selection on";
  EXPECT_EQ(fs::path(Dialog->ChosenFiles()[0]), fs::path(Second));

  TDialogAnswer Answer(IDCANCEL);
  EXPECT_FALSE(Dialog->Execute());
  EXPECT_TRUE(Dialog->ChosenFiles().empty());
  EXPECT_EQ(fs::path(Dialog->FileName()), fs::path(Second)) << "cancel keeps the file name";
  EXPECT_EQ(fs::current_path().wstring(), Before);
}

TEST_F(OpenImagingDialogTest, ASelectionLongerThanTheBufferIsChosenWhole) {
  TPhotoFolder Folder;
  // 300 names of 240 characters: more than the 65519 characters the
  // dialog's buffer starts with.
  constexpr int Count = 300;
  for (int I = 0; I < Count; ++I) {
    wchar_t Number[8];
    swprintf(Number, 8, L"%03d", I);
    Folder.Blank(Number + std::wstring(232, L'n') + L".jpg");
  }
  Dialog->SetInitialDir(Folder.Path());
  Dialog->Options |= ofAllowMultiSelect;
  std::atomic<int> Changes{0};
  Dialog->OnSelectionChange = [&Changes](TObject*) { ++Changes; };
  bool Selected = false;
  TDialogAnswer Answer(IDOK, [&](HWND Window) {
    if (!Selected) Selected = SelectListItem(Window, -1);
    return Selected && Changes > 0;
  });
  ASSERT_TRUE(Dialog->Execute());
  ASSERT_EQ(Dialog->ChosenFiles().size(), static_cast<std::size_t>(Count));
  for (const std::wstring& File : Dialog->ChosenFiles()) EXPECT_TRUE(fs::exists(File)) << fs::path(File);
}

TEST_F(OpenImagingDialogTest, SelectingAPhotoPreviewsItAndDescribesIt) {
  TPhotoFolder Folder;
  const std::wstring Photo = Folder.Photo(L"lake.jpg");
  Dialog->SetInitialDir(Folder.Path());
  bool PreviewShown = false;
  std::atomic<bool> Described{false};
  Dialog->OnSelectionChange = [&](TObject*) {
    // The large-preview button works once a picture is shown.
    PreviewShown = Dialog->PreviewButton->Enabled();
    Described = Dialog->PicLabel1->Caption() != L"";
  };
  SelectFirstFile(Described);
  ASSERT_TRUE(Described);
  EXPECT_TRUE(PreviewShown);
  EXPECT_EQ(Dialog->PicLabel1->Caption(), L"227 x 149 pixel");
  EXPECT_EQ(Dialog->PicLabel2->Caption(), L"16777216 Colors (24 bit)");
  const std::uintmax_t Bytes = fs::file_size(Photo);
  // Rows of 227 x 3 bytes padded to 684, 149 of them: 101916 bytes.
  EXPECT_EQ(Dialog->InfoLabel2->Caption(), L"File: " + std::to_wstring(Bytes / 1024) + L" KB   Mem: 99 KB");
  EXPECT_NE(Dialog->PicLabel3->Caption().find(L" dpi"), std::wstring::npos);
  EXPECT_NE(Dialog->InfoLabel1->Caption(), L"");
}

// The preview of a camera raw file is the camera's own preview; the labels
// describe the camera's picture.
TEST_F(OpenImagingDialogTest, SelectingACameraRawFileShowsItsPreviewAndDescribesItsPicture) {
  TPhotoFolder Folder;
  Folder.File(L"camera.crw", rawphotos::CanonRawPhoto(64, 48, rawphotos::PreviewJpeg(80, 40, {200, 60, 20})));
  Dialog->SetInitialDir(Folder.Path());
  std::atomic<bool> Described{false};
  std::int32_t ShownWidth = 0, ShownHeight = 0;
  TIEColorBGR ShownCentre{};
  Dialog->OnSelectionChange = [&](TObject*) {
    TIEBitmap* Shown = Dialog->ImagingView->GetDisplayedBitmap();
    ShownWidth = Shown->GetWidth();
    ShownHeight = Shown->GetHeight();
    if (ShownWidth > 0) ShownCentre = Shown->GetPixelAsBGR(ShownWidth / 2, ShownHeight / 2);
    Described = Dialog->PicLabel1->Caption() != L"";
  };
  SelectFirstFile(Described);
  ASSERT_TRUE(Described);
  EXPECT_EQ(ShownWidth, 80);
  EXPECT_EQ(ShownHeight, 40);
  EXPECT_NEAR(ShownCentre.b, 200, 8);
  EXPECT_NEAR(ShownCentre.r, 20, 8);
  EXPECT_EQ(Dialog->PicLabel1->Caption(), L"62 x 46 pixel");
}

// A range selected at once (as by Shift+click) previews one file, the
// focused one, once the selection has settled; every file of the range is
// chosen.
TEST_F(OpenImagingDialogTest, ARangeSelectionPreviewsOnlyItsFocusedFileOnceItSettles) {
  TPhotoFolder Folder;
  constexpr int Count = 40;
  for (int I = 0; I < Count; ++I) Folder.Photo(L"p" + std::to_wstring(100 + I) + L".jpg");
  Dialog->SetInitialDir(Folder.Path());
  Dialog->Options |= ofAllowMultiSelect;
  std::vector<std::wstring> Previewed;
  Dialog->OnPreviewFile = [&](TObject*, TIEView* View, std::int32_t Mode, const std::wstring& Name) {
    if (Mode == 0) Previewed.push_back(fs::path(Name).filename().wstring());
    static_cast<TImagingVect*>(View)->GetIOCompanion().LoadImageFileSniffed(Name);
  };
  std::atomic<int> Changes{0};
  Dialog->OnSelectionChange = [&](TObject*) { ++Changes; };
  std::size_t PreviewsBefore = 0;
  int ChangesBefore = 0;
  TDialogSteps Steps({
      [&](HWND Window) { return SelectListItem(Window, Count - 1) && Changes > 0; },
      [&](HWND Window) {
        PreviewsBefore = Previewed.size();
        ChangesBefore = Changes;
        // The rest of the range in one go; the focus stays on the last file.
        return SelectListItem(Window, -1);
      },
      [&](HWND) { return Changes > ChangesBefore; },
      // Time for any later preview to show.
      [&](HWND) {
        std::this_thread::sleep_for(500ms);
        return true;
      },
  });
  {
    TDialogAnswer Answer(IDOK, std::ref(Steps));
    ASSERT_TRUE(Dialog->Execute());
  }
  ASSERT_EQ(Steps.Done(), 4u);
  EXPECT_EQ(Previewed.size(), PreviewsBefore + 1);
  EXPECT_EQ(Previewed.back(), L"p139.jpg");
  EXPECT_EQ(Dialog->ChosenFiles().size(), static_cast<std::size_t>(Count));
}

// A selection that changes while a file loads makes that load stale: the
// dialog never describes the file the user has left, and previews the new
// selection instead.
TEST_F(OpenImagingDialogTest, ALoadThatANewerSelectionMadeStaleIsAbandoned) {
  TPhotoFolder Folder;
  Folder.Photo(L"a.jpg");
  Folder.Pages(L"b.tif", 1);
  Dialog->SetInitialDir(Folder.Path());
  std::vector<std::wstring> Previewed;
  Dialog->OnPreviewFile = [&](TObject*, TIEView* View, std::int32_t Mode, const std::wstring& Name) {
    if (Mode != 0) return;
    Previewed.push_back(fs::path(Name).filename().wstring());
    // The user picks the next file while the first one loads.
    if (Previewed.size() == 1) SelectListItem(GetParent(Dialog->Handle()), 1);
    static_cast<TImagingVect*>(View)->GetIOCompanion().LoadImageFileSniffed(Name);
  };
  std::vector<std::wstring> Described;
  std::atomic<bool> Settled{false};
  Dialog->OnSelectionChange = [&](TObject*) {
    Described.push_back(Dialog->PicLabel1->Caption());
    Settled = Previewed.size() >= 2;
  };
  bool Selected = false;
  {
    TDialogAnswer Answer(IDCANCEL, [&](HWND Window) {
      if (!Selected) Selected = SelectListItem(Window, 0);
      return Settled.load();
    });
    EXPECT_FALSE(Dialog->Execute());
  }
  EXPECT_EQ(Previewed, (std::vector<std::wstring>{L"a.jpg", L"b.tif"}));
  EXPECT_EQ(Described, (std::vector<std::wstring>{L"40 x 30 pixel"}));
}

// Another folder holds another file: the previous folder's file is no
// longer previewed nor described.
TEST_F(OpenImagingDialogTest, AnotherFolderClearsThePreview) {
  TPhotoFolder Folder;
  Folder.Photo(L"lake.jpg");
  fs::create_directory(fs::path(Folder.Path()) / L"sub");
  Dialog->SetInitialDir(Folder.Path());
  std::atomic<bool> Described{false};
  Dialog->OnSelectionChange = [&](TObject*) { Described = Dialog->PicLabel1->Caption() != L""; };
  std::atomic<int> FolderChanges{0};
  Dialog->OnFolderChange = [&](TObject*) { ++FolderChanges; };
  bool Selected = false, Cleared = false;
  int ChangesBefore = 0;
  TDialogSteps Steps({
      [&](HWND Window) {
        // The folder is listed first.
        if (!Selected) Selected = SelectListItem(Window, 1);
        return Described.load();
      },
      [&](HWND Window) {
        // Into the subfolder, as a user types its name and presses Open.
        ChangesBefore = FolderChanges;
        SendMessageW(Window, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(L"sub"));
        SendMessageW(Window, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(L"sub"));
        PostMessageW(Window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(Window, IDOK)));
        return true;
      },
      [&](HWND) { return FolderChanges > ChangesBefore; },
      [&](HWND) {
        Cleared = Dialog->PicLabel1->Caption().empty() && Dialog->InfoLabel1->Caption().empty() &&
                  !Dialog->PreviewButton->Enabled() && Dialog->ImagingView->ImageWidth() <= 1;
        return true;
      },
  });
  {
    TDialogAnswer Answer(IDCANCEL, std::ref(Steps));
    EXPECT_FALSE(Dialog->Execute());
  }
  ASSERT_EQ(Steps.Done(), 4u);
  EXPECT_TRUE(Cleared);
}

TEST_F(OpenImagingDialogTest, AnotherFileTypeGivesItsExtensionToANameTypedWithoutOne) {
  TPhotoFolder Folder;
  const std::wstring Photo = Folder.Photo(L"lake.jpg");
  Folder.Blank(L"lake.tif");
  Dialog->SetInitialDir(Folder.Path());
  Dialog->SetFileName(L"lake");
  const std::wstring& Filter = Dialog->Filter();
  const std::size_t Jpeg = Filter.find(L"|JPEG Bitmap (");
  ASSERT_NE(Jpeg, std::wstring::npos);
  const int JpegEntry =
      static_cast<int>(std::count(Filter.begin(), Filter.begin() + static_cast<long>(Jpeg) + 1, L'|') / 2);
  std::atomic<int> TypeChanges{0};
  Dialog->OnTypeChange = [&TypeChanges](TObject*) { ++TypeChanges; };
  bool Chosen = false;
  {
    TDialogAnswer Answer(IDOK, [&](HWND Window) {
      if (!Chosen) ChooseFileType(Window, JpegEntry);
      Chosen = true;
      return TypeChanges > 0;
    });
    ASSERT_TRUE(Dialog->Execute());
  }
  EXPECT_EQ(TypeChanges, 1);
  EXPECT_EQ(Dialog->FilterIndex(), JpegEntry + 1);
  EXPECT_EQ(fs::path(Dialog->FileName()), fs::path(Photo)) << "the first entry would have made lake.tif";
}

TEST_F(OpenImagingDialogTest, ARefusalToCloseKeepsTheDialogOpenWithTheChoiceReadFirst) {
  TPhotoFolder Folder;
  const std::wstring Photo = Folder.Photo(L"lake.jpg");
  Dialog->SetInitialDir(Folder.Path());
  Dialog->SetFileName(L"lake.jpg");
  std::atomic<int> Asked{0};
  std::vector<std::wstring> SeenWhenAsked;
  Dialog->OnCanClose = [&](TObject*, bool& CanClose) {
    EXPECT_TRUE(CanClose);
    SeenWhenAsked = Dialog->ChosenFiles();
    // The first confirmation is refused.
    CanClose = ++Asked > 1;
  };
  {
    TDialogAnswer First(IDOK);
    TDialogAnswer Second(IDOK, [&Asked](HWND) { return Asked == 1; });
    ASSERT_TRUE(Dialog->Execute());
    EXPECT_TRUE(Second.Answered()) << "the dialog stayed open after the refusal";
  }
  EXPECT_EQ(Asked, 2);
  ASSERT_EQ(SeenWhenAsked.size(), 1u);
  EXPECT_EQ(fs::path(SeenWhenAsked[0]), fs::path(Photo));
  ASSERT_EQ(Dialog->ChosenFiles().size(), 1u);
}

TEST_F(OpenImagingDialogTest, TheReadOnlyBoxAndADifferentExtensionComeBackInTheOptions) {
  TPhotoFolder Folder;
  Folder.Photo(L"lake.jpg");
  Folder.Photo(L"lake.png");
  Dialog->SetInitialDir(Folder.Path());
  Dialog->DefaultExt = L"png";
  struct TCase {
    const wchar_t* Name;
    bool CheckReadOnly;
    bool ExtensionDifferent;
  };
  for (const TCase& Case : {TCase{L"lake.jpg", true, true}, TCase{L"lake.png", false, false}}) {
    // The box shows only without ofHideReadOnly; options of before are replaced.
    Dialog->Options = ofReadOnly | ofExtensionDifferent;
    Dialog->SetFileName(Case.Name);
    {
      TDialogAnswer Answer(IDOK, [&Case](HWND Window) {
        SendMessageW(GetDlgItem(Window, chx1), BM_SETCHECK, Case.CheckReadOnly ? BST_CHECKED : BST_UNCHECKED, 0);
        return true;
      });
      ASSERT_TRUE(Dialog->Execute());
    }
    EXPECT_EQ((Dialog->Options & ofReadOnly) != 0, Case.CheckReadOnly) << fs::path(Case.Name);
    EXPECT_EQ((Dialog->Options & ofExtensionDifferent) != 0, Case.ExtensionDifferent) << fs::path(Case.Name);
  }
}

// The dialog's owner is the application's window, not a form: while it runs
// the program's forms take no input, as under a modal form, and afterwards
// they do again.
TEST_F(OpenImagingDialogTest, TheProgramsFormsTakeNoInputWhileTheDialogRuns) {
  auto* Form = new TForm(Application);
  Form->Show();
  const HWND Window = Form->Handle();
  std::atomic<bool> EnabledMeanwhile{true};
  {
    TDialogAnswer Answer(IDCANCEL, [&](HWND) {
      EnabledMeanwhile = IsWindowEnabled(Window) != FALSE;
      return true;
    });
    EXPECT_FALSE(Dialog->Execute());
  }
  EXPECT_FALSE(EnabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(Window));
}

// The platform's dialog asks its owner, the application's window, for help
// when its Help button is pressed: the dialog's help context goes to the
// application's help, while the dialog runs and only when it has one.
// Wine's dialog shows the button but sends nothing when it is pressed, so the
// test sends the owner the platform's help message as Windows' dialog does.
TEST_F(OpenImagingDialogTest, TheHelpMessageShowsTheHelpContextThroughTheApplication) {
  using TRequest = std::pair<std::uint16_t, std::intptr_t>;
  std::vector<TRequest> Requests;
  Application->OnHelp = [&Requests](std::uint16_t Command, std::intptr_t Data, bool& CallHelp) {
    Requests.emplace_back(Command, Data);
    // No help viewer is started.
    CallHelp = false;
    return true;
  };
  const UINT HelpMessage = RegisterWindowMessageW(HELPMSGSTRINGW);
  const HWND Owner = Application->Handle();
  Dialog->Options |= ofShowHelp;
  for (const std::int32_t Context : {4711, 0}) {
    Dialog->HelpContext = Context;
    std::atomic<bool> HelpButtonShown{false};
    {
      TDialogAnswer Answer(IDCANCEL, [&](HWND Window) {
        HelpButtonShown = IsWindowVisible(GetDlgItem(Window, pshHelp)) != FALSE;
        // Sent: the request is made once this returns.
        SendMessageW(Owner, HelpMessage, reinterpret_cast<WPARAM>(Window), 0);
        return true;
      });
      EXPECT_FALSE(Dialog->Execute());
    }
    EXPECT_TRUE(HelpButtonShown) << Context;
  }
  EXPECT_EQ(Requests, (std::vector<TRequest>{{HELP_CONTEXT, 4711}}));
  Dialog->HelpContext = 4711;
  SendMessageW(Owner, HelpMessage, 0, 0);
  EXPECT_EQ(Requests.size(), 1u) << "the dialog no longer hooks the application's window";
}

TEST_F(OpenImagingDialogTest, ThePreviewSwitchZoomChoicesAndLargePreviewActOnTheSelectedPhoto) {
  TPhotoFolder Folder;
  const std::wstring Photo = Folder.Photo(L"lake.jpg");
  Dialog->SetInitialDir(Folder.Path());
  std::atomic<bool> Described{false};
  Dialog->OnSelectionChange = [&](TObject*) { Described = Dialog->PicLabel1->Caption() != L""; };
  TImagingVect& View = *Dialog->ImagingView;
  bool Selected = false, Emptied = false, Back = false, Zoomed = false, Fitted = false;
  HWND Large = nullptr;
  RECT LargeClient{};
  TDialogSteps Steps({
      [&](HWND Window) {
        if (!Selected) Selected = SelectListItem(Window, 0);
        return Described.load();
      },
      [&](HWND) {
        SendMessageW(Dialog->PreviewCheck->Handle(), BM_CLICK, 0, 0);
        Emptied = View.ImageWidth() <= 1 && Dialog->PicLabel1->Caption().empty() && !Dialog->PreviewButton->Enabled() &&
                  !Dialog->ZoomCombo->Enabled();
        SendMessageW(Dialog->PreviewCheck->Handle(), BM_CLICK, 0, 0);
        Back = View.ImageWidth() == 227 && Dialog->PicLabel1->Caption() == L"227 x 149 pixel" &&
               Dialog->PreviewButton->Enabled();
        return true;
      },
      [&](HWND) {
        ChooseItem(*Dialog->ZoomCombo, 8);
        Zoomed = !View.AutoFit() && View.Zoom() == 200;
        ChooseItem(*Dialog->ZoomCombo, 0);
        Fitted = View.AutoFit() && View.Zoom() != 200;
        ClickControl(*Dialog->PreviewButton);
        return true;
      },
      [&](HWND) {
        Large = FindWindowW(nullptr, Photo.c_str());
        if (Large == nullptr || !IsWindowVisible(Large)) return false;
        GetClientRect(Large, &LargeClient);
        PostMessageW(Large, WM_KEYDOWN, VK_ESCAPE, 0);
        return true;
      },
      [&](HWND) { return !IsWindow(Large); },
  });
  {
    TDialogAnswer Answer(IDCANCEL, std::ref(Steps));
    EXPECT_FALSE(Dialog->Execute());
  }
  ASSERT_EQ(Steps.Done(), 5u);
  EXPECT_TRUE(Emptied) << "unchecking the switch empties the preview";
  EXPECT_TRUE(Back) << "checking it previews the selected file again";
  EXPECT_TRUE(Zoomed) << "200% stops fitting";
  EXPECT_TRUE(Fitted) << "Fit fits again";
  EXPECT_EQ(LargeClient.right, 227) << "the large preview is the picture's size";
  EXPECT_EQ(LargeClient.bottom, 149);
}

TEST_F(OpenImagingDialogTest, AMultiPageTiffListsItsFramesAndPlaysThem) {
  TPhotoFolder Folder;
  Folder.Pages(L"sheets.tif", 3);
  Dialog->SetInitialDir(Folder.Path());
  std::atomic<bool> Listed{false};
  Dialog->OnSelectionChange = [&](TObject*) {
    Listed = Dialog->ImagingMView->Visible() && !Dialog->ImagingView->Visible() &&
             Dialog->ImagingMView->GetEntryCount() == 3;
  };
  std::vector<std::int32_t> Played;
  std::atomic<std::size_t> PlayedCount{0};
  Dialog->ImagingMView->OnPlayFrame = [&](TObject*, std::int32_t Frame) {
    Played.push_back(Frame);
    PlayedCount = Played.size();
  };
  bool Selected = false, PlayEnabled = false, Playing = false, Stopped = false;
  std::wstring Label;
  TDialogSteps Steps({
      [&](HWND Window) {
        if (!Selected) Selected = SelectListItem(Window, 0);
        return Listed.load();
      },
      [&](HWND) {
        // The first frame is described once it is read.
        Label = Dialog->PicLabel1->Caption();
        return Label.find(L"pixel") != std::wstring::npos;
      },
      [&](HWND) {
        PlayEnabled = Dialog->PlayButton->Enabled() && !Dialog->ZoomCombo->Enabled();
        ClickControl(*Dialog->PlayButton);
        return true;
      },
      [&](HWND) {
        Playing = Dialog->ImagingMView->PlaybackActive() && !Dialog->PreviewButton->Enabled();
        return Playing;
      },
      [&](HWND) { return PlayedCount >= 4; },
      ClickPlayButton(),
      [&](HWND) {
        Stopped = PlaybackStopped();
        return Stopped;
      },
  });
  {
    TDialogAnswer Answer(IDCANCEL, std::ref(Steps));
    EXPECT_FALSE(Dialog->Execute());
  }
  ASSERT_TRUE(Listed) << "three pages give three frames";
  EXPECT_EQ(Label, L"40 x 30 pixel   3 frames");
  EXPECT_TRUE(PlayEnabled);
  EXPECT_TRUE(Playing);
  ASSERT_GE(Played.size(), 4u);
  EXPECT_EQ(std::vector<std::int32_t>(Played.begin(), Played.begin() + 4), (std::vector<std::int32_t>{0, 1, 2, 0}));
  EXPECT_TRUE(Stopped);
}

// An AVI plays as soon as it is selected, one frame filling the view; the
// play button stops it, and closing the dialog while it plays ends it.
TEST_F(OpenImagingDialogTest, AVideoListsItsFramesPlaysAtOnceAndStopsOnThePlayButton) {
  TPhotoFolder Folder;
  TTestAviLayout Layout;
  Layout.Frames = 12;
  const std::string Bytes = BuildTestAvi(Layout);
  const std::wstring Video = Folder.File(L"clip.avi", std::vector<std::uint8_t>(Bytes.begin(), Bytes.end()));
  Dialog->SetInitialDir(Folder.Path());
  std::atomic<bool> Listed{false};
  bool PlayingAtOnce = false;
  std::wstring Label;
  Dialog->OnSelectionChange = [&](TObject*) {
    Listed = Dialog->ImagingMView->Visible() && Dialog->ImagingMView->GetEntryCount() == Layout.Frames;
    // One frame fills the view.
    PlayingAtOnce =
        Dialog->PlayButton->Down() && Dialog->ImagingMView->PlaybackActive() &&
        Dialog->ImagingMView->ThumbWidth() == Dialog->ImagingMView->Width() - 2 * GetSystemMetrics(SM_CXEDGE);
    Label = Dialog->PicLabel1->Caption();
  };
  std::vector<std::int32_t> Played;
  std::vector<std::uint8_t> ShownBlue;
  std::atomic<std::size_t> PlayedCount{0};
  Dialog->ImagingMView->OnPlayFrame = [&](TObject*, std::int32_t Frame) {
    Played.push_back(Frame);
    PlayedCount = Played.size();
  };
  // Blue is each 24-bit frame's index, all over the frame: the frames drawn
  // while playing.
  Dialog->ImagingMView->OnImageDraw = [&](TObject*, std::int32_t Index, std::int32_t, std::int32_t, TCanvas&) {
    TIEBitmap* Frame = Dialog->ImagingMView->PlaybackActive() ? Dialog->ImagingMView->GetEntryBitmap(Index) : nullptr;
    if (Frame == nullptr) return;
    ShownBlue.push_back(Frame->GetPixelAsBGR(Layout.Width / 2, Layout.Height / 2).b);
    Dialog->ImagingMView->ReleaseEntryBitmap(Frame, false);
  };
  bool Selected = false, Stopped = false;
  std::size_t PlayedWhenStopped = 0;
  TDialogSteps Steps({
      [&](HWND Window) {
        if (!Selected) Selected = SelectListItem(Window, 0);
        return Listed.load();
      },
      [&](HWND) { return PlayedCount >= 4; },
      ClickPlayButton(),
      [&](HWND) {
        Stopped = PlaybackStopped();
        PlayedWhenStopped = Played.size();
        return Stopped;
      },
      // A second click plays again; the dialog is closed while it plays.
      ClickPlayButton(),
      [&](HWND) { return Played.size() >= PlayedWhenStopped + 2; },
  });
  {
    TDialogAnswer Answer(IDCANCEL, std::ref(Steps));
    EXPECT_FALSE(Dialog->Execute());
  }
  ASSERT_TRUE(Listed);
  EXPECT_TRUE(PlayingAtOnce);
  EXPECT_EQ(Label, L"32 x 24 pixel   12 frames");
  ASSERT_GE(Played.size(), 4u);
  EXPECT_EQ(std::vector<std::int32_t>(Played.begin(), Played.begin() + 4), (std::vector<std::int32_t>{0, 1, 2, 3}));
  // A frame may be painted again before the next one shows.
  ShownBlue.erase(std::unique(ShownBlue.begin(), ShownBlue.end()), ShownBlue.end());
  ASSERT_GE(ShownBlue.size(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(ShownBlue.begin(), ShownBlue.begin() + 4),
            (std::vector<std::uint8_t>{0, 1, 2, 3}));
  EXPECT_TRUE(Stopped);
  EXPECT_FALSE(Dialog->ImagingMView->PlaybackActive());
  EXPECT_EQ(Dialog->ImagingMView->GetEntryCount(), 0);
  // Nothing holds the video any more.
  EXPECT_TRUE(DeleteFileW(Video.c_str())) << GetLastError();
}

// A video that cannot be played says nothing of the file selected before it.
TEST_F(OpenImagingDialogTest, AVideoThatCannotBePlayedLeavesNoPreviewNorDescription) {
  TPhotoFolder Folder;
  Folder.Photo(L"a.jpg");
  Folder.File(L"b.avi", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '});
  Dialog->SetInitialDir(Folder.Path());
  std::atomic<int> Changes{0};
  Dialog->OnSelectionChange = [&](TObject*) { ++Changes; };
  bool Described = false, Emptied = false;
  int BeforeVideo = 0;
  TDialogSteps Steps({
      [&](HWND Window) { return SelectListItem(Window, 0) && Changes > 0; },
      [&](HWND) {
        Described = Dialog->PicLabel1->Caption() == L"227 x 149 pixel";
        return Described;
      },
      // The video is selected once: its change may be reported after this
      // step has returned, and selecting it again would report none.
      [&](HWND Window) {
        BeforeVideo = Changes;
        return SelectListItem(Window, 1);
      },
      // The preview follows the selection once it settles.
      [&](HWND) {
        Emptied = Changes > BeforeVideo && Dialog->PicLabel1->Caption().empty() &&
                  Dialog->InfoLabel2->Caption().empty() && !Dialog->PlayButton->Enabled() &&
                  !Dialog->PreviewButton->Enabled() && !Dialog->ImagingMView->PlaybackActive();
        return Emptied;
      },
  });
  {
    TDialogAnswer Answer(IDCANCEL, std::ref(Steps));
    EXPECT_FALSE(Dialog->Execute());
  }
  EXPECT_TRUE(Described);
  EXPECT_TRUE(Emptied);
}

TEST(OpenDialogFileInfo, TextsOfSizesColoursAndMemory) {
  EXPECT_EQ(IEPixelSizeText(640, 480, 1, msEnglish), L"640 x 480 pixel");
  EXPECT_EQ(IEPixelSizeText(640, 480, 3, msEnglish), L"640 x 480 pixel   3 frames");
  EXPECT_EQ(IEPixelSizeText(0, 0, 3, msEnglish), L"3 frames");
  EXPECT_EQ(IEColorCountText(3, 8, msEnglish), L"16777216 Colors (24 bit)");
  EXPECT_EQ(IEColorCountText(4, 8, msEnglish), L"16777216 Colors (32 bit)");
  EXPECT_EQ(IEColorCountText(3, 16, msEnglish), L"2^48 Colors (48 bit)");
  EXPECT_EQ(IEColorCountText(1, 1, msEnglish), L"2 Colors (1 bit)");
  EXPECT_EQ(IEColorCountText(1, 8, msEnglish), L"256 Colors (8 bit)");
  EXPECT_EQ(IEByteSizeText(50000, msEnglish), L"48 KB");
  EXPECT_EQ(IEByteSizeText(1023, msEnglish), L"1023 byte");
  // Past 4 GB the size is still whole.
  EXPECT_EQ(IEByteSizeText(5'000'000'000ULL, msEnglish), L"4882812 KB");
  EXPECT_EQ(IEDecodedMemorySize(640, 480, 3, 8), 921600u);
  EXPECT_EQ(IEDecodedMemorySize(100, 100, 1, 1), 1600u);
  EXPECT_EQ(IEByteSizeText(IEDecodedMemorySize(100, 100, 1, 1), msEnglish), L"1 KB");
  // 40000 x 40000 at 24 bits: 4.8 GB, past what 32 bits hold.
  EXPECT_EQ(IEDecodedMemorySize(40000, 40000, 3, 8), 4'800'000'000ULL);
}

}  // namespace
