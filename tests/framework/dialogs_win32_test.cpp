/*
 * Opens the real file, font, colour and folder dialogs and checks what their wrappers hand back
 * after OK and after Cancel. Execute and SelectDirectory hold the test's thread until the dialog
 * closes, so a TDialogAnswer is built just before them and presses the button from its own thread.
 * It searches the windows of the thread that built it, so it must be built on the thread that
 * opens the dialog. ReturnedFileNames and ReturnedFileOptions are also checked directly on
 * hand-made input, with no dialog.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "dialogs.h"
#include "fontstyles.h"
#include "framework/dialoganswer_win32.h"
#include "graphics.h"
#include "platform.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A folder that lives as long as the object. The process id in its name keeps test processes that
// run side by side apart; two objects in one process would share the folder, and the first to go
// would remove it for both.
class TScratchFolder {
 public:
  TScratchFolder() {
    FPath = fs::temp_directory_path() / ("dialogs-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(FPath);
  }
  ~TScratchFolder() {
    // With an error code remove_all does not throw, which in a destructor would end the process. A
    // folder that cannot be removed is left behind.
    std::error_code Ignored;
    fs::remove_all(FPath, Ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  std::wstring Path() const { return FPath.wstring(); }
  // Creates the file with one byte in it, so that ofFileMustExist accepts the name. The stream is
  // a temporary, closed at the end of its statement, before any dialog looks at the file.
  std::wstring File(const std::wstring& Name) const {
    const fs::path Full = FPath / Name;
    std::ofstream(Full) << "x";
    return Full.wstring();
  }

 private:
  fs::path FPath;
};

std::wstring CurrentDirectory() { return fs::current_path().wstring(); }

TEST(FileDialogs, ConfirmingGivesTheFullPathAndLeavesTheCurrentDirectory) {
  TScratchFolder Folder;
  // The spaces and accented letters would show a path cut at a space or squeezed through a narrow
  // character set.
  const std::wstring Photo = Folder.File(L"a photo \u00e9t\u00e9.jpg");
  const std::wstring Before = CurrentDirectory();
  TOpenDialog Dialog(nullptr);
  Dialog.SetFilter(L"Photos|*.jpg|All files|*.*");
  Dialog.SetInitialDir(Folder.Path());
  Dialog.SetFileName(Photo);
  Dialog.SetOptions(Dialog.Options() | ofFileMustExist);
  TDialogAnswer Answer(IDOK);
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_TRUE(Answer.Answered());
  EXPECT_EQ(fs::path(Dialog.FileName()), fs::path(Photo));
  ASSERT_EQ(Dialog.Files().size(), 1u);
  // Filters count from 1, so this is still the Photos entry.
  EXPECT_EQ(Dialog.FilterIndex(), 1);
  EXPECT_EQ(CurrentDirectory(), Before);
}

TEST(FileDialogs, SeveralChosenFilesComeBackInOrderWithTheirFolder) {
  TScratchFolder Folder;
  const std::wstring First = Folder.File(L"one.jpg");
  const std::wstring Second = Folder.File(L"two three.jpg");
  TOpenDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  // The quotes keep "two three.jpg" one name; the folder comes from the initial directory.
  Dialog.SetFileName(L"\"one.jpg\" \"two three.jpg\"");
  Dialog.SetOptions(Dialog.Options() | ofAllowMultiSelect | ofFileMustExist);
  TDialogAnswer Answer(IDOK);
  ASSERT_TRUE(Dialog.Execute());
  ASSERT_EQ(Dialog.Files().size(), 2u);
  EXPECT_EQ(fs::path(Dialog.Files()[0]), fs::path(First));
  EXPECT_EQ(fs::path(Dialog.Files()[1]), fs::path(Second));
  EXPECT_EQ(Dialog.FileName(), Dialog.Files()[0]);
}

TEST(FileDialogs, ReturnedNamesAndOptions) {
  // The folder comes first, then each name with its own terminator, and an empty name ends the
  // list. "one.jpg" is joined to C:\a, while D:\two.jpg is already a full path and stays as it is.
  const wchar_t Explorer[] = L"C:\\a\0one.jpg\0D:\\two.jpg\0\0";
  EXPECT_EQ(ReturnedFileNames(Explorer, std::size(Explorer), ofAllowMultiSelect),
            (std::vector<std::wstring>{L"C:\\a\\one.jpg", L"D:\\two.jpg"}));
  // The old style separates by spaces: C:\A is the folder of both names that follow.
  const wchar_t OldStyle[] = L"C:\\A ONE.JPG TWO.JPG\0";
  EXPECT_EQ(ReturnedFileNames(OldStyle, std::size(OldStyle), ofAllowMultiSelect | ofOldStyleDialog),
            (std::vector<std::wstring>{L"C:\\A\\ONE.JPG", L"C:\\A\\TWO.JPG"}));
  // Without ofAllowMultiSelect the buffer is one path, and its spaces separate nothing.
  const wchar_t Single[] = L"C:\\a b\\c d.jpg\0";
  EXPECT_EQ(ReturnedFileNames(Single, std::size(Single), ofOldStyleDialog),
            (std::vector<std::wstring>{L"C:\\a b\\c d.jpg"}));
  // ofReadOnly goes because the returned flags lack it. ".PNG" matches ".png": case does not
  // count.
  EXPECT_EQ(ReturnedFileOptions(ofReadOnly | ofHideReadOnly, 0, L"C:\\a.PNG", L".png"), TOpenOptions{ofHideReadOnly});
  // The dot in "b.jpg" belongs to a folder. The file "c" has no extension, which differs from
  // "png".
  EXPECT_EQ(ReturnedFileOptions(0, OFN_READONLY, L"C:\\b.jpg\\c", L"png"),
            TOpenOptions{ofReadOnly | ofExtensionDifferent});
  EXPECT_EQ(ReturnedFileOptions(ofExtensionDifferent, 0, L"C:\\c", L""), TOpenOptions{0});
}

TEST(FileDialogs, CancellingChangesNothing) {
  TScratchFolder Folder;
  TSaveDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  Dialog.SetFileName(L"kept.jpg");
  TDialogAnswer Answer(IDCANCEL);
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_TRUE(Dialog.Files().empty());
  EXPECT_EQ(Dialog.FileName(), L"kept.jpg");
}

TEST(FileDialogs, SavingToANewNameGivesItsFullPath) {
  TScratchFolder Folder;
  TSaveDialog Dialog(nullptr);
  Dialog.SetFileName(Folder.Path() + L"\\stamped.jpg");
  TDialogAnswer Answer(IDOK);
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(fs::path(Dialog.FileName()), fs::path(Folder.Path()) / L"stamped.jpg");
  EXPECT_FALSE(fs::exists(Dialog.FileName())) << "choosing a name writes nothing";
}

TEST(FontDialog, ConfirmingKeepsEveryValueGiven) {
  TFontDialog Dialog(nullptr);
  Dialog.Font().SetName(L"Tahoma");
  Dialog.Font().SetSize(14);
  Dialog.Font().SetStyle(FontStyleBit(fsBold) | FontStyleBit(fsItalic));
  Dialog.Font().SetColor(0x0000FF);
  // Read back from the font, so the check holds at any screen resolution.
  const std::int32_t Height = Dialog.Font().Height();
  TDialogAnswer Answer(IDOK);
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.Font().Name(), L"Tahoma");
  EXPECT_EQ(Dialog.Font().Height(), Height);
  EXPECT_EQ(Dialog.Font().Style(), FontStyleBit(fsBold) | FontStyleBit(fsItalic));
  EXPECT_EQ(Dialog.Font().Color(), 0x0000FF);
}

// A size typed with a fraction is read with the user's decimal separator:
// "10,5" where a comma is the custom is a size the dialog takes, not one
// replaced by the size given.
TEST(FontDialog, ATypedSizeIsReadWithTheUsersDecimalSeparator) {
  // The thread's locale as it was, whatever the test does.
  struct TLocaleKept {
    LCID Users = GetThreadLocale();
    ~TLocaleKept() { SetThreadLocale(Users); }
  } Kept;
  for (const LCID Locale : {Kept.Users, MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT)}) {
    ASSERT_TRUE(SetThreadLocale(Locale));
    wchar_t Separator[8] = {};
    GetLocaleInfoW(Locale, LOCALE_SDECIMAL, Separator, 8);
    const std::wstring Typed = std::wstring(L"10") + Separator + L"5";
    SCOPED_TRACE(platform::WideToAnsi(Typed));
    TFontDialog Dialog(nullptr);
    Dialog.Font().SetName(L"Tahoma");
    // Far from the typed size: if the entry were refused and 40 kept, the range check below would
    // fail.
    Dialog.Font().SetSize(40);
    {
      // Runs on the answerer's thread. SendMessageW returns only after the dialog's thread has
      // handled the message, so the size is in place before OK is posted.
      TDialogAnswer Answer(IDOK, [&Typed](HWND Shown) {
        const HWND Size = GetDlgItem(Shown, cmb3);
        SetWindowTextW(Size, Typed.c_str());
        // Text set by a program does not count as typing, so the notice that typing would give is
        // sent by hand.
        SendMessageW(Shown, WM_COMMAND, MAKEWPARAM(cmb3, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(Size));
        return true;
      });
      ASSERT_TRUE(Dialog.Execute());
    }
    // Ten points or ten and a half, as the platform's dialog reads the fraction.
    EXPECT_GE(Dialog.Font().Size(), 10);
    EXPECT_LE(Dialog.Font().Size(), 11);
  }
}

TEST(ColorDialog, ConfirmingGivesTheColourGivenAndCancelKeepsIt) {
  TColorDialog Dialog(nullptr);
  // Three different channels: swapped ends would read 0x996633.
  Dialog.SetColor(0x336699);
  {
    TDialogAnswer Answer(IDOK);
    ASSERT_TRUE(Dialog.Execute());
  }
  EXPECT_EQ(Dialog.Color(), 0x336699);
  // Cancel must leave the very value set, not a colour worked out from it.
  Dialog.SetColor(clBtnFace);
  TDialogAnswer Answer(IDCANCEL);
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Dialog.Color(), clBtnFace);
}

// Whether the folder tree of a browser dialog has the folder named Leaf selected.
bool TreeSelects(HWND Dialog, const std::wstring& Leaf) {
  // Only direct children are searched. False here means not yet: the answerer asks again after its
  // pause.
  const HWND Tree = FindWindowExW(Dialog, nullptr, WC_TREEVIEWW, nullptr);
  if (Tree == nullptr) return false;
  const auto Selected = reinterpret_cast<HTREEITEM>(SendMessageW(Tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (Selected == nullptr) return false;
  wchar_t Text[MAX_PATH] = {};
  TVITEMW Item{};
  Item.mask = TVIF_TEXT;
  Item.hItem = Selected;
  Item.pszText = Text;
  Item.cchTextMax = MAX_PATH;
  return SendMessageW(Tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item)) != 0 && Leaf == Text;
}

TEST(FolderBrowser, ConfirmingGivesTheFolderItStartedAt) {
  TScratchFolder Folder;
  std::wstring Directory = Folder.Path();
  // The browser fills its tree on its own time: OK is pressed once it shows
  // the folder. On a busy machine Wine's browser now and then leaves its own
  // first item selected instead, whatever it was asked to select; the dialog
  // is then opened again, a few times at most.
  const std::wstring Leaf = fs::path(Directory).filename().wstring();
  bool Shown = false;
  for (int Attempt = 0; Attempt < 3 && !Shown; ++Attempt) {
    // Set anew, as a failed attempt may have put another folder here.
    Directory = Folder.Path();
    TDialogAnswer Answer(IDOK, [&Leaf](HWND Dialog) { return TreeSelects(Dialog, Leaf); });
    ASSERT_TRUE(SelectDirectory(L"Select Directory", Directory));
    Shown = Answer.Answered();
  }
  EXPECT_TRUE(Shown);
  EXPECT_EQ(fs::path(Directory), fs::path(Folder.Path()));
  TDialogAnswer Answer(IDCANCEL);
  std::wstring Untouched = Folder.Path();
  EXPECT_FALSE(SelectDirectory(L"Select Directory", Untouched));
  EXPECT_EQ(Untouched, Folder.Path());
}

}  // namespace
