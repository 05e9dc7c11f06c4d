/*
 * Covers the engine that sits on a form and skins windows: its defaults, the process-wide hook,
 * finding and loading skin files, the values and bitmaps taken from a skin, menus, and the choice
 * of forms to skin. An engine skins only when it is active and has a skin loaded, so most tests
 * first write a generated skin to a temporary file and name it with SetSkinFile, or feed it
 * through ReadSkinData. Loading replaces the reader's content, the derived measures and the kept
 * bitmaps together, and a failed load leaves them as they were. Engines made with new belong to
 * their form and go with it, while the hook belongs to the engine that installed it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms.h"
#include "framework/guitesting.h"
#include "graphics.h"
#include "memorystream.h"
#include "platform.h"
#include "skin/generatedskins_win32.h"
#include "stdctrls.h"
#include "stream.h"
#include "zizizarengine.h"
#include "zizizarwindow.h"

namespace {

class SkinEngine : public GuiTest {};

// Turns an expected exception into its text, so a test can compare the message itself. When
// nothing is raised, the stand-by text fails the comparison with a readable reason. Exceptions of
// other types pass through.
std::string RaisedMessage(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "(nothing raised)";
}

TEST_F(SkinEngine, ANewEngineIsInactiveWithTheDefaultCaptionsAndServesTheHook) {
  TForm Form(nullptr);
  auto* Engine = new TzizIzarEngine(&Form);
  EXPECT_FALSE(Engine->Active());
  EXPECT_FALSE(Engine->Ready());
  EXPECT_FALSE(Engine->IsSkinning());
  EXPECT_EQ(Engine->SkinFile(), L"");
  EXPECT_EQ(Engine->ResSysMenuMin(), L"Mi&nimize");
  EXPECT_EQ(Engine->ResSysMenuMax(), L"Ma&ximize/Restore");
  EXPECT_EQ(Engine->ResSysMenuClose(), L"&Close");
  EXPECT_EQ(Engine->DisabledTag(), 9999);
  EXPECT_TRUE(Engine->DrawScrollBar());
  EXPECT_EQ(Engine->Version(), L"3.1");
  EXPECT_FALSE(Engine->BuiltIn());
  EXPECT_TRUE(Engine->SkinDialogs());
  EXPECT_TRUE(Engine->SkinAllForms());
  EXPECT_FALSE(Engine->OnSkinChanged);
  EXPECT_EQ(Engine->AdditionalBuiltInSkins().Count(), 0);
  EXPECT_EQ(Engine->AdditionalBuiltInSkins().Owner(), Engine);
  // No other engine holds the hook at this point, so this one installed it while it was being
  // built.
  EXPECT_EQ(TzizIzarEngine::HookEngine(), Engine);

  TMenuItem& Items = Engine->GetSystemMenu()->Items();
  // Four entries, of which the third is the separator; it has no caption property, so the close
  // item has index 3.
  ASSERT_EQ(Items.Count(), 4);
  EXPECT_EQ(Items.Items(0)->Caption(), L"Mi&nimize");
  EXPECT_EQ(Items.Items(1)->Caption(), L"Ma&ximize/Restore");
  EXPECT_TRUE(Items.Items(2)->IsLine());
  EXPECT_EQ(Items.Items(3)->Caption(), L"&Close");

  // Active alone does not skin: no skin is loaded.
  Engine->SetActive(true);
  EXPECT_TRUE(Engine->Active());
  EXPECT_FALSE(Engine->IsSkinning());
}

TEST_F(SkinEngine, TheSystemMenuCaptionsFollowTheirProperties) {
  TForm Form(nullptr);
  TzizIzarEngine Engine(&Form);
  Engine.SetResSysMenuMin(L"&Verkleinern");
  Engine.SetResSysMenuMax(L"Ver&größern");
  Engine.SetResSysMenuClose(L"&Schließen");
  // The menu belongs to the engine, and its items take their captions from the properties,
  // separator excepted.
  TMenuItem& Items = Engine.GetSystemMenu()->Items();
  EXPECT_EQ(Items.Items(0)->Caption(), L"&Verkleinern");
  EXPECT_EQ(Items.Items(1)->Caption(), L"Ver&größern");
  EXPECT_TRUE(Items.Items(2)->IsLine());
  EXPECT_EQ(Items.Items(3)->Caption(), L"&Schließen");
  EXPECT_EQ(Engine.ResSysMenuMin(), L"&Verkleinern");
  EXPECT_EQ(Engine.ResSysMenuMax(), L"Ver&größern");
  EXPECT_EQ(Engine.ResSysMenuClose(), L"&Schließen");
}

TEST_F(SkinEngine, AFormCarriesOneEngineAndOnlyAFormCarriesOne) {
  TForm Form(nullptr);
  auto* First = new TzizIzarEngine(&Form);
  const int Components = Form.ComponentCount();
  // The owner registers a component before the derived constructor can refuse. A refused engine
  // therefore has to be taken off the form again, or the form would keep a pointer to an object
  // that was never finished.
  EXPECT_EQ(RaisedMessage([&] { new TzizIzarEngine(&Form); }), "One form can only catch one TzizIzarEngine!");
  // The refused engine left the form, and the first one still serves.
  EXPECT_EQ(Form.ComponentCount(), Components);
  EXPECT_EQ(Form.Components(Components - 1), First);
  EXPECT_EQ(TzizIzarEngine::HookEngine(), First);
  // Another form takes its own.
  TForm Other(nullptr);
  EXPECT_NO_THROW(new TzizIzarEngine(&Other));

  TComponent Plain(nullptr);
  TButton Button(nullptr);
  // No owner at all, a component that is no control and a control that is no form are refused
  // alike, and the two owners are left without components.
  EXPECT_EQ(RaisedMessage([&] { new TzizIzarEngine(nullptr); }), "Must be placed on a Form");
  EXPECT_EQ(RaisedMessage([&] { new TzizIzarEngine(&Plain); }), "Must be placed on a Form");
  EXPECT_EQ(RaisedMessage([&] { new TzizIzarEngine(&Button); }), "Must be placed on a Form");
  EXPECT_EQ(Plain.ComponentCount(), 0);
  EXPECT_EQ(Button.ComponentCount(), 0);
}

TEST_F(SkinEngine, AnInactiveEngineLetsEveryWindowAndMessageThrough) {
  TForm Form(nullptr);
  new TzizIzarEngine(&Form);
  ASSERT_NE(TzizIzarEngine::HookEngine(), nullptr);
  // Everything below is created, activated and used with the hook installed.
  auto* Button = new TButton(&Form);
  Button->SetParent(&Form);
  int Clicks = 0;
  Button->OnClick = [&](TObject*) { ++Clicks; };
  auto* Edit = new TEdit(&Form);
  Edit->SetParent(&Form);
  Edit->SetTop(40);
  int Changes = 0;
  Edit->OnChange = [&](TObject*) { ++Changes; };
  Form.Show();
  ASSERT_TRUE(IsWindow(Button->Handle()));
  ASSERT_TRUE(IsWindow(Edit->Handle()));
  EXPECT_EQ(GetActiveWindow(), Form.Handle());

  SendMessageW(Button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Clicks, 1);
  SendMessageW(Edit->Handle(), WM_CHAR, L'a', 1);
  SendMessageW(Edit->Handle(), WM_CHAR, L'b', 1);
  EXPECT_EQ(Edit->Text(), L"ab");
  // Two characters typed make two changes: the hook neither drops nor doubles a message.
  EXPECT_EQ(Changes, 2);

  // A dialog box of the platform is created, shown and answered.
  TMessageBoxAnswerer Answerer;
  EXPECT_EQ(MessageBoxW(Form.Handle(), L"Passed through", L"Skin test", MB_OK), IDOK);
  // The answerer counts the box once it has gone.
  EXPECT_TRUE(RunUntil([&] { return Answerer.Answered() == 1; }));
  EXPECT_EQ(Answerer.Text(), L"Passed through");

  // A modal form created under the hook runs its loop and ends it.
  TForm Dialog(nullptr);
  auto* Ok = new TButton(&Dialog);
  Ok->SetParent(&Dialog);
  Ok->SetModalResult(mrOk);
  Ok->OnClick = [&](TObject*) { ++Clicks; };
  // Posted and not sent: the click waits in the queue until the loop of ShowModal fetches it.
  // Sent, it would run before the form is modal and there would be nothing to end.
  PostMessageW(Ok->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Dialog.ShowModal(), mrOk);
  // One click from the first button and one from this one, as both handlers share the counter.
  EXPECT_EQ(Clicks, 2);
}

TEST_F(SkinEngine, TheHookGoesWithTheEngineThatInstalledItAndTheNextEngineInstallsItAgain) {
  // Held by pointer so that the form, and with it its engine, can be ended in the middle of the
  // test.
  auto First = std::make_unique<TForm>(nullptr);
  auto* FirstEngine = new TzizIzarEngine(First.get());
  EXPECT_EQ(TzizIzarEngine::HookEngine(), FirstEngine);
  TForm Second(nullptr);
  new TzizIzarEngine(&Second);
  // The engine that came second does not take over the hook.
  EXPECT_EQ(TzizIzarEngine::HookEngine(), FirstEngine);
  First.reset();
  // The second engine is still alive, but the hook does not pass on to it: it stays absent until
  // another engine is built.
  EXPECT_EQ(TzizIzarEngine::HookEngine(), nullptr);

  TForm Third(nullptr);
  auto* ThirdEngine = new TzizIzarEngine(&Third);
  EXPECT_EQ(TzizIzarEngine::HookEngine(), ThirdEngine);
  // Windows created under the new hook work as before.
  auto* Button = new TButton(&Third);
  Button->SetParent(&Third);
  int Clicks = 0;
  Button->OnClick = [&](TObject*) { ++Clicks; };
  SendMessageW(Button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Clicks, 1);
  // Deleting the engine alone removes the hook just as ending its form does.
  delete ThirdEngine;
  EXPECT_EQ(TzizIzarEngine::HookEngine(), nullptr);
}

std::wstring ExecutableDirectory() {
  wchar_t Path[MAX_PATH];
  const std::wstring Module(Path, GetModuleFileNameW(nullptr, Path, MAX_PATH));
  // The + 1 keeps the backslash, so a file name can be appended directly: C:\bin\test.exe gives
  // C:\bin\.
  return Module.substr(0, Module.find_last_of(L'\\') + 1);
}

std::wstring WithBackslash(std::wstring Directory) {
  // The root of a drive already ends in a backslash, and a second one would spoil the comparison
  // of paths. The directory must not be empty, as back() needs a character.
  if (Directory.back() != L'\\') Directory += L'\\';
  return Directory;
}

std::wstring WindowsDirectory() {
  wchar_t Path[MAX_PATH];
  return WithBackslash(std::wstring(Path, GetWindowsDirectoryW(Path, MAX_PATH)));
}

std::wstring SystemDirectory() {
  wchar_t Path[MAX_PATH];
  return WithBackslash(std::wstring(Path, GetSystemDirectoryW(Path, MAX_PATH)));
}

// Runs in another current directory, so that a bare name is not found there.
class TCurrentDirectory {
 public:
  explicit TCurrentDirectory(const std::wstring& Directory) {
    wchar_t Path[MAX_PATH];
    // Read before it is changed; the destructor goes back to it, because the current directory
    // belongs to the whole process and later tests would inherit it.
    FBefore.assign(Path, GetCurrentDirectoryW(MAX_PATH, Path));
    SetCurrentDirectoryW(Directory.c_str());
  }
  ~TCurrentDirectory() { SetCurrentDirectoryW(FBefore.c_str()); }
  TCurrentDirectory(const TCurrentDirectory&) = delete;
  TCurrentDirectory& operator=(const TCurrentDirectory&) = delete;

 private:
  std::wstring FBefore;
};

TEST_F(SkinEngine, TheSkinFileIsLookedForAsGivenThenBesideTheProgramThenInTheSystemFolders) {
  // The process number keeps test programs that run at the same time from using each other's
  // files.
  const std::wstring Name = L"skinengine-test-" + std::to_wstring(GetCurrentProcessId()) + L".ziz";
  const std::wstring BesideProgram = ExecutableDirectory() + Name;
  // An empty file will do: this test looks at the path the engine settles on and not at a loaded
  // skin.
  platform::THandle Made = platform::FileCreate(BesideProgram);
  ASSERT_NE(Made, platform::InvalidHandle);
  platform::FileClose(Made);
  const std::wstring Elsewhere = platform::TempDirectory() + Name;
  Made = platform::FileCreate(Elsewhere);
  ASSERT_NE(Made, platform::InvalidHandle);
  platform::FileClose(Made);
  TCurrentDirectory InParentFolder(ExecutableDirectory() + L"..");
  // The first case depends on this: were the bare name found from here, it would be taken as given
  // and the program's folder never tried.
  ASSERT_FALSE(platform::FileExists(Name));

  struct TCase {
    std::wstring Value;
    std::wstring Expected;
  };
  const TCase Cases[] = {
      {Name, BesideProgram},
      // A path that exists wins over the program's folder.
      {Elsewhere, Elsewhere},
      // A folder that does not hold it: its name is looked for in the others.
      {L"C:\\no such folder\\" + Name, BesideProgram},
      {L"notepad.exe", WindowsDirectory() + L"notepad.exe"},
      {L"kernel32.dll", SystemDirectory() + L"kernel32.dll"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(platform::WideToAnsi(Case.Value));
    TForm Form(nullptr);
    TzizIzarEngine Engine(&Form);
    Engine.SetSkinFile(Case.Value);
    EXPECT_EQ(Engine.SkinFile(), Case.Expected);
  }

  // A name found nowhere, and an empty one, change nothing.
  TForm Form(nullptr);
  TzizIzarEngine Engine(&Form);
  // Gives the engine a good name first, so the two calls after it have something to leave
  // unchanged.
  Engine.SetSkinFile(Name);
  Engine.SetSkinFile(L"no-such-skin.ziz");
  EXPECT_EQ(Engine.SkinFile(), BesideProgram);
  Engine.SetSkinFile(L"");
  EXPECT_EQ(Engine.SkinFile(), BesideProgram);

  platform::RemoveFile(BesideProgram);
  platform::RemoveFile(Elsewhere);
}

TEST_F(SkinEngine, BuiltInIsSetOnlyWhileTheFormIsBuiltAndAfterTheEnginesLoadingOnlyWithASkinFile) {
  // Any file that surely exists will serve, since setting BuiltIn asks for a skin file's name and
  // not for a loaded skin.
  const std::wstring Existing = SystemDirectory() + L"kernel32.dll";
  TForm Form(nullptr);
  // The form has to be loading before the engine is built: the engine then starts out loading as
  // well, and the two can be ended one after the other.
  Form.BeginLoading();
  auto* Engine = new TzizIzarEngine(&Form);
  // While the engine's own values are read, anything goes.
  Engine->SetBuiltIn(true);
  EXPECT_TRUE(Engine->BuiltIn());
  Engine->SetBuiltIn(false);
  Engine->EndLoading();
  // The form is still being built, the engine no longer loads.
  EXPECT_EQ(RaisedMessage([&] { Engine->SetBuiltIn(true); }), "Please specify the SkinFile property first!");
  EXPECT_FALSE(Engine->BuiltIn());
  Engine->SetSkinFile(Existing);
  Engine->SetBuiltIn(true);
  EXPECT_TRUE(Engine->BuiltIn());
  Form.EndLoading();
  // Once the form is built, neither value can be set.
  EXPECT_EQ(RaisedMessage([&] { Engine->SetBuiltIn(false); }),
            "BuiltIn property only can be specified at design time!");
  // BuiltIn is already true here: even setting the value it has is refused after the form is
  // built.
  EXPECT_EQ(RaisedMessage([&] { Engine->SetBuiltIn(true); }), "BuiltIn property only can be specified at design time!");
  EXPECT_TRUE(Engine->BuiltIn());
}

void WriteFile(const std::wstring& Path, const skinfiles::TBytes& Bytes) {
  // The stream closes the file on return, so the engine can open it right afterwards.
  TFileStream Stream(Path, fmCreate);
  Stream.WriteBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
}

TEST_F(SkinEngine, ASkinFileLoadsTheSkinAndOneThatCannotBeReadKeepsTheSkinLoadedBefore) {
  const std::wstring Light = platform::TempDirectory() + L"skinengine-light.ziz";
  const std::wstring Broken = platform::TempDirectory() + L"skinengine-broken.ziz";
  WriteFile(Light, skinfiles::LightSkin().Container());
  skinfiles::TBytes Looping = skinfiles::DarkSkin().Container();
  // Record 3 is made to name record 1 as its successor. A reader following the chain would go 1,
  // 2, 3, 1 and so on without end, so it has to notice the loop and give the file up.
  skinfiles::Put32(Looping, skinfiles::RecordOffset(3) + skinfiles::NextRecordField, skinfiles::RecordOffset(1));
  WriteFile(Broken, Looping);

  TForm Form(nullptr);
  TzizIzarEngine Engine(&Form);
  int Changes = 0;
  Engine.OnSkinChanged = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Engine);
    ++Changes;
  };
  Engine.SetSkinFile(Light);
  EXPECT_TRUE(Engine.Ready());
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Engine.Reader().GetInteger("FormBackgroundColor"), 0xF0EDE8);
  Engine.SetActive(true);
  EXPECT_TRUE(Engine.IsSkinning());

  Engine.SetSkinFile(Broken);
  // The new name is kept although its skin could not be read. The name alone therefore does not
  // tell which skin is loaded; the reader does.
  EXPECT_EQ(Engine.SkinFile(), Broken);
  EXPECT_TRUE(Engine.Ready());
  // Still 1: a load that fails does not announce a change.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Engine.Reader().GetInteger("FormBackgroundColor"), 0xF0EDE8);
  TBitmap Title;
  // The earlier skin's bitmaps are still there too, not just its numbers.
  EXPECT_TRUE(Engine.Reader().GetBitmap("TitleBarLeftImage", Title));

  platform::RemoveFile(Light);
  platform::RemoveFile(Broken);
}

// Sets an environment variable for the span of a scope.
class TEnvironmentValue {
 public:
  TEnvironmentValue(const wchar_t* Name, const std::wstring& Value) : FName(Name) {
    wchar_t Before[MAX_PATH];
    const DWORD Length = GetEnvironmentVariableW(Name, Before, MAX_PATH);
    // A length of 0 means there was no value. MAX_PATH or more is the size that would have been
    // needed, and then the buffer holds nothing usable. FBefore is filled and used only when FHad
    // is true.
    FHad = Length > 0 && Length < MAX_PATH;
    if (FHad) FBefore.assign(Before, Length);
    SetEnvironmentVariableW(Name, Value.c_str());
  }
  // A null value removes the variable, which is how one that was not set before is put back.
  ~TEnvironmentValue() { SetEnvironmentVariableW(FName, FHad ? FBefore.c_str() : nullptr); }
  TEnvironmentValue(const TEnvironmentValue&) = delete;
  TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

 private:
  // Keeps the pointer and not a copy, so the name must outlive the object, as a string literal
  // does.
  const wchar_t* FName;
  bool FHad;
  std::wstring FBefore;
};

TEST_F(SkinEngine, TheSkinKeptWithAFormLoadsFromMemoryWhateverTheTemporaryFolder) {
  const std::wstring SkinPath = platform::TempDirectory() + L"skinengine-kept.ziz";
  WriteFile(SkinPath, skinfiles::DarkSkin().Container());
  TMemoryStream Kept;
  {
    // The form and its engine end with this block, so all that is left of the skin afterwards is
    // the stream.
    TForm Form(nullptr);
    TzizIzarEngine Engine(&Form);
    Engine.SetSkinFile(SkinPath);
    Engine.WriteSkinData(Kept);
  }
  platform::RemoveFile(SkinPath);
  EXPECT_EQ(Kept.Size(), static_cast<std::int64_t>(skinfiles::DarkSkin().Container().size()));

  // No temporary file is needed: a temporary folder that cannot be written
  // to does not stop the skin.
  const std::wstring Missing = platform::TempDirectory() + L"no-such-folder\\";
  TEnvironmentValue Tmp(L"TMP", Missing);
  TEnvironmentValue Temp(L"TEMP", Missing);
  TForm Form(nullptr);
  TzizIzarEngine Engine(&Form);
  // The stream was left at its end by the writing engine.
  Kept.SetPosition(0);
  Engine.ReadSkinData(Kept);
  EXPECT_TRUE(Engine.Ready());
  // A skin read from a stream is loaded without a file name, so an empty SkinFile does not mean
  // that no skin is there.
  EXPECT_EQ(Engine.SkinFile(), L"");
  EXPECT_EQ(Engine.Reader().GetInteger("FormBackgroundColor"), 0x302820);
}

// The further skins are the form's to choose from: reading them loads
// nothing into the engine's own skin.
TEST_F(SkinEngine, TheAdditionalSkinsAreCopiedWithTheirOwnReadersAndLeaveTheEnginesSkinAlone) {
  TzizIzarCollection Kept(nullptr);
  TzizIzarCollectionItem& Dark = Kept.Add();
  Dark.SetSkinFile(L"dark.ziz");
  const skinfiles::TBytes Container = skinfiles::DarkSkin().Container();
  TMemoryStream Data;
  Data.WriteBuffer(Container.data(), static_cast<std::int32_t>(Container.size()));
  Data.SetPosition(0);
  Dark.ReadSkinData(Data);
  TForm Form(nullptr);
  TzizIzarEngine Engine(&Form);
  int Changes = 0;
  Engine.OnSkinChanged = [&](TObject*) { ++Changes; };
  Engine.SetAdditionalBuiltInSkins(Kept);
  // Emptying the source shows that the engine made its own items, with readers that hold the skin
  // by themselves.
  Kept.Clear();
  ASSERT_EQ(Engine.AdditionalBuiltInSkins().Count(), 1);
  // Assigning replaces the items of the engine's collection and not the collection, so its owner
  // stays the engine.
  EXPECT_EQ(Engine.AdditionalBuiltInSkins().Owner(), &Engine);
  EXPECT_EQ(Engine.AdditionalBuiltInSkins().Items(0).SkinFile(), L"dark.ziz");
  EXPECT_EQ(Engine.AdditionalBuiltInSkins().Items(0).Reader().GetInteger("FormBackgroundColor"), 0x302820);
  EXPECT_FALSE(Engine.Ready());
  EXPECT_EQ(Changes, 0);
}

TEST_F(SkinEngine, EachLoadDerivesTheFramesValuesFromTheSkin) {
  struct TCase {
    const char* Name;
    skinfiles::TGeneratedSkin Skin;
    std::int32_t TitleBarHeight, BorderWidth, BottomBorderHeight;
    bool RightBorder;
    TColor TitleFontColor, MenuBarColor, Background;
  };
  // Takes a skin without bitmaps and removes its title font and menu bar colours, so the engine
  // has to derive both from the style. The old ControlFontColor is removed as well, because the
  // new entry would otherwise be a second one of that name.
  const auto WithStyle = [](std::int32_t Style) {
    skinfiles::TGeneratedSkin Skin = skinfiles::ColoursOnlySkin();
    std::erase_if(Skin.Entries, [](const skinfiles::TSkinEntry& Entry) {
      return Entry.Name == "ControlFontColor" || Entry.Name == "TitleBarFontColor" || Entry.Name == "MenuMenuBarColor";
    });
    Skin.Entries.push_back(skinfiles::IntegerEntry("ControlFontColor", Style));
    return Skin;
  };
  // The style sits above the low 16 bits of ControlFontColor: 0x20000 is style 2, and 7 has no
  // style at all. Styles 1, 3 and 5 give a black title font, style 2 and no style a white one. The
  // menu bar takes the form's background for style 1 and for no style. Without bitmaps there is no
  // title bar, no bottom border and a border width of 4.
  const TCase Cases[] = {
      {"light", skinfiles::LightSkin(), 27, 5, 5, true, 0x202020, 0xE8E0D8, 0xF0EDE8},
      {"dark", skinfiles::DarkSkin(), 27, 5, 5, true, 0xF0F0F0, 0x403830, 0x302820},
      {"colours only", skinfiles::ColoursOnlySkin(), 0, 4, 0, false, 0x202020, 0xE8E0D8, 0xF0EDE8},
      {"style 1", WithStyle(0x10000), 0, 4, 0, false, clBlack, 0xF0EDE8, 0xF0EDE8},
      {"style 2", WithStyle(0x20000), 0, 4, 0, false, clWhite, 11295547, 0xF0EDE8},
      {"style 3", WithStyle(0x30000), 0, 4, 0, false, clBlack, 10053427, 0xF0EDE8},
      {"style 5", WithStyle(0x50000), 0, 4, 0, false, clBlack, 11295547, 0xF0EDE8},
      {"no style", WithStyle(7), 0, 4, 0, false, clWhite, 0xF0EDE8, 0xF0EDE8},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::wstring Path = platform::TempDirectory() + L"skinengine-derived.ziz";
    WriteFile(Path, Case.Skin.Container());
    TForm Form(nullptr);
    TzizIzarEngine Engine(&Form);
    Engine.SetSkinFile(Path);
    // The file can go at once: the checks below run on what the engine holds in memory.
    platform::RemoveFile(Path);
    EXPECT_EQ(Engine.TitleBarHeight(), Case.TitleBarHeight);
    EXPECT_EQ(Engine.BorderWidth(), Case.BorderWidth);
    EXPECT_EQ(Engine.BottomBorderHeight(), Case.BottomBorderHeight);
    EXPECT_EQ(Engine.RightBorderImage() != nullptr, Case.RightBorder);
    EXPECT_EQ(Engine.TitleFontColor(), Case.TitleFontColor);
    EXPECT_EQ(Engine.GetMenuBarColor(), Case.MenuBarColor);
    EXPECT_EQ(Engine.GetFormBackgroundColor(), Case.Background);
    LOGBRUSH Brush{};
    // Reads the brush back from the platform, because its handle alone does not show its colour.
    ASSERT_NE(GetObjectW(Engine.BackgroundBrush(), sizeof Brush, &Brush), 0);
    EXPECT_EQ(Brush.lbColor, static_cast<COLORREF>(ColorToRGB(Case.Background)));
    // Holds for every case, including the skins without bitmaps: the scroll buttons are there even
    // when the skin brings none.
    EXPECT_EQ(Engine.ScrollButtons().ButtonImage(1) != nullptr, true);
    // A frame of a strip, or the whole bitmap, through the engine.
    TBitmap Frame;
    // RightBorder also stands for whether the skin has bitmaps at all. Asking for frame 2 of 18
    // gives a picture 17 wide, and asking without a frame gives the whole strip of 17 * 18 = 306.
    EXPECT_EQ(Engine.GetSkinBitmap("TitleBarButtonImage", Frame, 2, 18), Case.RightBorder);
    if (Case.RightBorder) {
      EXPECT_EQ(Frame.Width(), 17);
      EXPECT_TRUE(Engine.GetSkinBitmap("TitleBarButtonImage", Frame));
      EXPECT_EQ(Frame.Width(), 17 * 18);
      // The right border is the left one turned round.
      TBitmap Left;
      ASSERT_TRUE(Engine.Reader().GetBitmap("FormLeftBorderImage", Left));
      // Turned round means both ways: column 0 comes from column 4, the last of a border 5 wide,
      // and row 0 comes from row 32.
      EXPECT_EQ(Engine.RightBorderImage()->Canvas().Pixels(0, 0), Left.Canvas().Pixels(4, 32));
    }
  }
}

// The engine keeps the bitmaps it decoded for the painters until another
// skin loads: then they are the new skin's.
TEST_F(SkinEngine, TheBitmapsForThePaintersAreThoseOfTheSkinLoadedLast) {
  TForm Form(nullptr);
  TzizIzarEngine Engine(&Form);
  std::vector<TColor> Shown;
  // One engine loads both skins in turn. A bitmap still kept from the light skin would then show
  // up among the dark one's.
  for (const skinfiles::TGeneratedSkin& Skin : {skinfiles::LightSkin(), skinfiles::DarkSkin()}) {
    const skinfiles::TBytes Container = Skin.Container();
    TMemoryStream Kept;
    Kept.WriteBuffer(Container.data(), static_cast<std::int32_t>(Container.size()));
    Kept.SetPosition(0);
    Engine.ReadSkinData(Kept);
    TBitmap Expected;
    // Taken straight from the reader, past the engine's kept bitmaps, so it is independent of what
    // is being checked.
    ASSERT_TRUE(Engine.Reader().GetBitmapFrame("ButtonImage", Expected, 2, 3));
    // Asked twice: the second answer comes from what the first decoded.
    for (int Ask = 0; Ask < 2; ++Ask) {
      TBitmap Frame;
      ASSERT_TRUE(Engine.GetSkinBitmap("ButtonImage", Frame, 2, 3));
      ASSERT_EQ(Frame.Width(), Expected.Width());
      EXPECT_EQ(Frame.Canvas().Pixels(1, 1), Expected.Canvas().Pixels(1, 1));
    }
    // The painters draw from the engine's own frame, not a copy: the same pixels.
    TBitmap& Shared = Engine.SkinBitmap("ButtonImage", 2, 3);
    ASSERT_EQ(Shared.Width(), Expected.Width());
    ASSERT_EQ(Shared.Height(), Expected.Height());
    for (std::int32_t Y = 0; Y < Shared.Height(); ++Y) {
      for (std::int32_t X = 0; X < Shared.Width(); ++X) {
        ASSERT_EQ(Shared.Canvas().Pixels(X, Y), Expected.Canvas().Pixels(X, Y)) << X << ", " << Y;
      }
    }
    // A missing bitmap leaves the one asked for as it was, and is empty
    // where the engine keeps it.
    TBitmap Untouched;
    // An odd size that serves as a mark: it would be lost if the failed call cleared or resized
    // the bitmap.
    Untouched.SetSize(3, 2);
    EXPECT_FALSE(Engine.GetSkinBitmap("NoSuchImage", Untouched));
    EXPECT_EQ(Untouched.Width(), 3);
    // SkinBitmap returns a reference and has no way to report a failure, so a caller tells a
    // missing picture by its width of 0.
    EXPECT_EQ(Engine.SkinBitmap("NoSuchImage").Width(), 0);
    EXPECT_EQ(Engine.SkinBitmap("NoSuchImage", 1, 3).Width(), 0);
    Shown.push_back(Expected.Canvas().Pixels(1, 1));
  }
  // Without a difference between the two skins at this pixel, a bitmap left over from the first
  // could pass for the second's.
  EXPECT_NE(Shown[0], Shown[1]);
}

TEST_F(SkinEngine, MenusAreMeasuredAndDrawnInTheSkinsColours) {
  const std::wstring Path = platform::TempDirectory() + L"skinengine-menus.ziz";
  WriteFile(Path, skinfiles::LightSkin().Container());
  TForm Form(nullptr);
  TzizIzarEngine Engine(&Form);
  Engine.SetSkinFile(Path);
  TMenuItem Item(nullptr), Line(nullptr);
  Item.SetCaption(L"&Open file");
  Line.SetCaption(L"-");
  TBitmap Picture;
  // A fixed depth of 24 bits keeps the colours exact whatever the screen's depth, so pixels can be
  // compared with the skin's values.
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(200, 30);
  TCanvas& Canvas = Picture.Canvas();
  std::int32_t Width = 0, Height = 0;
  Engine.MeasureMenuItem(Line, Canvas, Width, Height);
  EXPECT_EQ(Height, 5);
  Engine.MeasureMenuItem(Item, Canvas, Width, Height);
  EXPECT_EQ(Height, 21);
  // The caption is measured as written, with its ampersand, and 66 is added for everything around
  // the text. A shortcut adds the width of its own text and nothing more.
  EXPECT_EQ(Width, Canvas.TextWidth(L"&Open file") + 66);
  // With a shortcut: room for its text too, which is drawn 16 from the right.
  Item.SetShortCut(ShortCut('O', ShiftBit(ssCtrl)));
  Engine.MeasureMenuItem(Item, Canvas, Width, Height);
  EXPECT_EQ(Height, 21);
  EXPECT_EQ(Width, Canvas.TextWidth(L"&Open file") + Canvas.TextWidth(L"Ctrl+O") + 66);
  Engine.DrawMenuItem(Item, Canvas, {0, 2, 180, 23}, false);
  // The item ends at 180 and the text stops 16 before that, at 164, which is why the columns below
  // run from KeyLeft up to 164.
  const std::int32_t KeyLeft = 180 - Canvas.TextWidth(L"Ctrl+O") - 16;
  int KeyPixels = 0;
  for (std::int32_t Y = 2; Y < 23; ++Y) {
    for (std::int32_t X = KeyLeft; X < 164; ++X) KeyPixels += Canvas.Pixels(X, Y) == 0x000000 ? 1 : 0;
  }
  EXPECT_GT(KeyPixels, 0);
  // Zero takes the shortcut away again, so that its text cannot lie under the pixels sampled at
  // column 170.
  Item.SetShortCut(0);

  const TRect Rect{0, 2, 180, 23};
  Engine.DrawMenuItem(Item, Canvas, Rect, false);
  // Row 12 is the middle of the item. Column 3 lies in the gutter and column 170 to the right of
  // the caption, so no letter is hit.
  EXPECT_EQ(Canvas.Pixels(3, 12), static_cast<TColor>(0xD8D0C8));  // the gutter
  EXPECT_EQ(Canvas.Pixels(170, 12), static_cast<TColor>(0xFAF8F6));
  Engine.DrawMenuItem(Item, Canvas, Rect, true);
  EXPECT_EQ(Canvas.Pixels(0, 2), static_cast<TColor>(0x804020));  // the frame
  // When selected, one colour runs across the gutter and the rest alike.
  EXPECT_EQ(Canvas.Pixels(3, 12), static_cast<TColor>(0xC08040));
  EXPECT_EQ(Canvas.Pixels(170, 12), static_cast<TColor>(0xC08040));
  // Drawn as selected on purpose: a separator keeps its usual gutter and background all the same.
  Engine.DrawMenuItem(Line, Canvas, Rect, true);
  EXPECT_EQ(Canvas.Pixels(3, 12), static_cast<TColor>(0xD8D0C8));
  // The item starts at row 2, so the line lies two rows down, the middle of a separator 5 high.
  // Row 8 is plain background again.
  EXPECT_EQ(Canvas.Pixels(40, 4), static_cast<TColor>(0x848284));  // the line
  EXPECT_EQ(Canvas.Pixels(40, 8), static_cast<TColor>(0xFAF8F6));

  // Skinning a menu owner-draws its items through the engine.
  TPopupMenu Popup(nullptr);
  auto* Sub = new TMenuItem(nullptr);
  Sub->SetCaption(L"Sub");
  Popup.Items().Add(Sub);
  // Sets both the menu's owner-draw flag and the drawing handler of its items. UnskinMenu has to
  // take back both, or an item would call an engine that no longer draws it.
  Engine.SkinMenu(Popup);
  EXPECT_TRUE(Popup.OwnerDraw());
  EXPECT_TRUE(Sub->OnDrawItem);
  Engine.UnskinMenu(Popup);
  EXPECT_FALSE(Popup.OwnerDraw());
  EXPECT_FALSE(Sub->OnDrawItem);

  // What the engine still draws when it goes gets the platform's drawing
  // back; what went before it is forgotten.
  TForm Other(nullptr);
  auto* OtherEngine = new TzizIzarEngine(&Other);
  OtherEngine->SetSkinFile(Path);
  Engine.SkinMenu(Popup);
  // The popup is already drawn by the first engine and now passes to the second, so it is the
  // second one's end that has to restore it.
  OtherEngine->SkinMenu(Popup);
  auto* Gone = new TPopupMenu(&Other);
  OtherEngine->SkinMenu(*Gone);
  // The menu goes before the engine that draws it. The engine has to forget it at this point,
  // because its destructor walks the menus it still draws and would otherwise touch a freed one.
  delete Gone;
  delete OtherEngine;
  EXPECT_FALSE(Popup.OwnerDraw());
  EXPECT_FALSE(Sub->OnDrawItem);
  platform::RemoveFile(Path);
}

TEST_F(SkinEngine, TheOwnerFormIsSkinnedWhenBuiltAndTheOtherFormsWhenAllFormsAreAsked) {
  const std::wstring Path = platform::TempDirectory() + L"skinengine-forms.ziz";
  WriteFile(Path, skinfiles::LightSkin().Container());
  TForm Other(nullptr);
  Other.Show();
  TForm Excluded(nullptr);
  Excluded.Show();
  TForm Owner(nullptr);
  // While the owner is loading, naming a skin and switching the engine on skin nothing yet;
  // EndLoading below sets it off, when all the values are in place.
  Owner.BeginLoading();
  auto* Engine = new TzizIzarEngine(&Owner);
  Engine->SetSkinFile(Path);
  Engine->SetActive(true);
  // The tag has to be there before all forms are asked for, as that is when it is looked at.
  Excluded.SetTag(Engine->DisabledTag());
  Owner.EndLoading();
  platform::RemoveFile(Path);
  // A new engine already has SkinAllForms set, yet the forms shown earlier are not skinned here.
  // They are taken when the property is set, so setting it acts even when the value stays the
  // same.
  ASSERT_EQ(Engine->SkinnedWindowCount(), 1);
  EXPECT_EQ(Engine->SkinnedWindows(0)->WindowHandle(), Owner.Handle());
  Engine->SetSkinAllForms(true);
  EXPECT_NE(Engine->FindSkinnedWindow(Other.Handle()), nullptr);
  EXPECT_EQ(Engine->FindSkinnedWindow(Excluded.Handle()), nullptr);
  EXPECT_EQ(SendMessageW(Other.Handle(), SKM_QUERYSKINNED, 0, 0), 1);
  // Lets go of the other forms but keeps the owner, which is skinned whatever this property says.
  Engine->SetSkinAllForms(false);
  ASSERT_EQ(Engine->SkinnedWindowCount(), 1);
  EXPECT_EQ(Engine->SkinnedWindows(0)->WindowHandle(), Owner.Handle());
  EXPECT_EQ(SendMessageW(Other.Handle(), SKM_QUERYSKINNED, 0, 0), 0);

  // The system menu's items follow the buttons of the window that opens it.
  TMenuItem& Items = Engine->GetSystemMenu()->Items();
  // The menu is one for the whole engine, so it has to be told which window it stands for before
  // it opens.
  Engine->SetSystemMenuWindow(Engine->SkinnedWindows(0));
  // Calls the handler directly, which updates the items without showing a menu that would wait for
  // a choice.
  Engine->GetSystemMenu()->OnPopup(Engine->GetSystemMenu());
  EXPECT_TRUE(Items.Items(0)->Enabled());
  EXPECT_TRUE(Items.Items(1)->Enabled());
  EXPECT_TRUE(Items.Items(3)->Enabled());
  // Leaves the form without minimize and maximize buttons, so the first two items are greyed below
  // while the close item stays usable.
  Other.SetBorderIcons(BorderIconBit(biSystemMenu));
  // The form was let go when SkinAllForms was switched off, so it is skinned again by hand.
  Engine->SkinWindow(Other.Handle(), false);
  Engine->FindSkinnedWindow(Other.Handle())->PaintFrame();
  Engine->SetSystemMenuWindow(Engine->FindSkinnedWindow(Other.Handle()));
  Engine->GetSystemMenu()->OnPopup(Engine->GetSystemMenu());
  EXPECT_FALSE(Items.Items(0)->Enabled());
  EXPECT_FALSE(Items.Items(1)->Enabled());
  EXPECT_TRUE(Items.Items(3)->Enabled());
  // Its close item closes that window.
  Items.Items(3)->Click();
  // Messages are run until the form has gone, so the check does not depend on the close taking
  // effect inside Click.
  EXPECT_TRUE(RunUntil([&] { return !Other.Visible(); }));
}

}  // namespace
