#include <gtest/gtest.h>
#include <windows.h>

#include "hhapi.h"
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>
#include <vector>

#include "helppaths.h"
#include "platform.h"

namespace {

// The help file that the build compiles into the program's folder, a sibling
// of the tests' folder.
std::wstring BuiltHelpFile() {
  wchar_t Program[MAX_PATH];
  GetModuleFileNameW(nullptr, Program, MAX_PATH);
  return ExtractFilePath(DirectoryOfFile(Program)) + L"app\\stampora.chm";
}

BOOL CALLBACK FindTreeView(HWND Window, LPARAM Data) {
  wchar_t Class[64];
  GetClassNameW(Window, Class, 64);
  if (std::wstring(Class) != WC_TREEVIEWW) return TRUE;
  *reinterpret_cast<HWND*>(Data) = Window;
  return FALSE;
}

HTREEITEM NextItem(HWND Tree, WPARAM Relation, HTREEITEM Item) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(Tree, TVM_GETNEXTITEM, Relation, reinterpret_cast<LPARAM>(Item)));
}

// The captions of the top level of a tree view.
std::vector<std::wstring> TopLevelItems(HWND Tree) {
  std::vector<std::wstring> Captions;
  for (HTREEITEM Item = NextItem(Tree, TVGN_ROOT, nullptr); Item != nullptr; Item = NextItem(Tree, TVGN_NEXT, Item)) {
    wchar_t Text[128] = {};
    TVITEMW Query{};
    Query.mask = TVIF_TEXT;
    Query.hItem = Item;
    Query.pszText = Text;
    Query.cchTextMax = 128;
    SendMessageW(Tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Query));
    Captions.emplace_back(Text);
  }
  return Captions;
}

TEST(HtmlHelpLibrary, LoadsTheSystemLibraryOnDemandAndFreesIt) {
  UnloadHtmlHelp();
  EXPECT_FALSE(HtmlHelpLoaded());
  EXPECT_EQ(HtmlHelpEntry(), nullptr);
  LoadHtmlHelp();
  ASSERT_TRUE(HtmlHelpLoaded());
  const HMODULE Library = GetModuleHandleA("hhctrl.ocx");
  ASSERT_NE(Library, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(HtmlHelpEntry()), reinterpret_cast<void*>(GetProcAddress(Library, "HtmlHelpA")));
  // A second load keeps the library it has.
  LoadHtmlHelp();
  EXPECT_EQ(GetModuleHandleA("hhctrl.ocx"), Library);
  UnloadHtmlHelp();
  EXPECT_FALSE(HtmlHelpLoaded());
  EXPECT_EQ(HtmlHelpEntry(), nullptr);
  EXPECT_EQ(GetModuleHandleA("hhctrl.ocx"), nullptr);
}

TEST(HtmlHelpLibrary, OpensTheProgramsHelpFileAtItsContents) {
  const std::wstring HelpFile = BuiltHelpFile();
  ASSERT_NE(GetFileAttributesW(HelpFile.c_str()), INVALID_FILE_ATTRIBUTES) << platform::WideToAnsi(HelpFile);
  UnloadHtmlHelp();
  LoadHtmlHelp();
  const THtmlHelpEntry HtmlHelp = HtmlHelpEntry();
  ASSERT_NE(HtmlHelp, nullptr);

  const HWND Viewer = HtmlHelp(nullptr, platform::WideToAnsi(HelpFile).c_str(), HH_DISPLAY_TOC, 0);
  ASSERT_NE(Viewer, nullptr);
  // The viewer took its title and its contents from the compiled file.
  wchar_t Title[64] = {};
  GetWindowTextW(Viewer, Title, 64);
  EXPECT_STREQ(Title, L"Stampora Help");
  HWND Contents = nullptr;
  EnumChildWindows(Viewer, FindTreeView, reinterpret_cast<LPARAM>(&Contents));
  ASSERT_NE(Contents, nullptr);
  const std::vector<std::wstring> Topics = TopLevelItems(Contents);
  ASSERT_EQ(Topics.size(), 8u);
  EXPECT_EQ(Topics.front(), L"Welcome to Stampora");
  EXPECT_EQ(Topics.back(), L"What Stampora does not do");

  HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
  EXPECT_FALSE(IsWindow(Viewer));
  // A file that is not there opens nothing.
  EXPECT_EQ(
      HtmlHelp(nullptr, platform::WideToAnsi(ChangeFileExt(HelpFile, L".missing.chm")).c_str(), HH_DISPLAY_TOC, 0),
      nullptr);
  UnloadHtmlHelp();
}

}  // namespace
