#include <windows.h>

#include <algorithm>

#include "application.h"
#include "exceptions.h"
#include "forms.h"
#include "platform.h"
#include "screen.h"
#include "stream.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarwindowvcl.h"
#include "zizizarwindowwnd.h"

namespace {

// The thread's computer-based-training hook and the engine that installed it.
HHOOK Hook = nullptr;
TzizIzarEngine* HookOwner = nullptr;

// Told of every window about to be created or activated on the thread.
// While the engine skins, size grips are not created and the platform's
// dialogs and the framework's message dialogs are skinned as they are
// activated; everything else passes on with the next hook's answer, so that
// each window is created and activated as without the engine.
LRESULT CALLBACK CbtHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code > 0 && HookOwner != nullptr && HookOwner->IsSkinning()) {
    const auto Window = reinterpret_cast<HWND>(WParam);
    if (Code == HCBT_CREATEWND) {
      const CREATESTRUCTW* Creation = reinterpret_cast<const CBT_CREATEWNDW*>(LParam)->lpcs;
      if ((Creation->style & SBS_SIZEGRIP) != 0 && UpperClassName(Window) == "SCROLLBAR") return 1;
    } else if (Code == HCBT_ACTIVATE) {
      const std::string Name = UpperClassName(Window);
      if ((Name == "TMESSAGEFORM" || Name == "#32770") && HookOwner->SkinDialogs() &&
          SendMessageW(Window, SKM_QUERYSKINNED, 0, 0) == 0) {
        // No exception may pass through the platform's frames.
        try {
          HookOwner->SkinWindow(Window, true);
        } catch (...) {
          HandleApplicationException(HookOwner);
        }
      }
    }
  }
  return CallNextHookEx(Hook, Code, WParam, LParam);
}

// Directory with exactly one trailing backslash.
std::wstring WithTrailingBackslash(std::wstring Directory) {
  while (!Directory.empty() && Directory.back() == L'\\') Directory.pop_back();
  return Directory + L'\\';
}

std::wstring FileNamePart(const std::wstring& Path) {
  const std::size_t Separator = Path.find_last_of(L"\\/:");
  return Separator == std::wstring::npos ? Path : Path.substr(Separator + 1);
}

std::wstring ExecutableDirectory() {
  const std::wstring Path = ProgramFilePath();
  return Path.substr(0, Path.find_last_of(L'\\') + 1);
}

std::wstring WindowsDirectory() {
  wchar_t Path[MAX_PATH + 1];
  const UINT Length = GetWindowsDirectoryW(Path, MAX_PATH + 1);
  return WithTrailingBackslash(Length > 0 && Length <= MAX_PATH ? std::wstring(Path, Length) : std::wstring());
}

std::wstring SystemDirectory() {
  wchar_t Path[MAX_PATH + 1];
  const UINT Length = GetSystemDirectoryW(Path, MAX_PATH + 1);
  return WithTrailingBackslash(Length > 0 && Length <= MAX_PATH ? std::wstring(Path, Length) : std::wstring());
}

}  // namespace

TzizIzarEngine::TzizIzarEngine(TComponent* AOwner) : TComponent(AOwner), FReader(std::make_unique<TzizIzarReader>()) {
  if (dynamic_cast<TCustomForm*>(AOwner) == nullptr) throw Exception("Must be placed on a Form");
  FReader->OnLoad = [this](TObject*) { ReloadSkin(); };
  // The form told its components of this engine while only its component
  // part existed, when no engine could recognise it as one of theirs: the
  // engines already on the form hear of it again now that it is whole.
  for (int I = 0; I < AOwner->ComponentCount(); ++I) {
    auto* Other = dynamic_cast<TzizIzarEngine*>(AOwner->Components(I));
    if (Other != nullptr && Other != this) Other->Notification(this, opInsert);
  }
  BuildSystemMenu();
  if (Hook == nullptr) {
    Hook = SetWindowsHookExW(WH_CBT, CbtHookProc, nullptr, GetCurrentThreadId());
    if (Hook != nullptr) HookOwner = this;
  }
}

TzizIzarEngine::~TzizIzarEngine() {
  MarkDestroying();
  if (HookOwner == this) {
    UnhookWindowsHookEx(Hook);
    Hook = nullptr;
    HookOwner = nullptr;
  }
  // The windows get their own procedures and looks back while the skin they
  // were painted with is still here; the last first, as they were made.
  while (!FSkinnedWindows.empty()) UnskinWindow(FSkinnedWindows.back()->WindowHandle());
  FSystemMenuWindow = nullptr;
  UnskinDrawnMenus();
  if (FBackgroundBrush != nullptr) DeleteObject(FBackgroundBrush);
}

TzizIzarEngine* TzizIzarEngine::HookEngine() { return HookOwner; }

void TzizIzarEngine::BuildSystemMenu() {
  FSystemMenu = new TPopupMenu(this);
  // The items act on the skinned window whose title bar opened the menu.
  const std::function<void(const TzizIzarWindow&)> Actions[] = {
      [](const TzizIzarWindow& Window) { Window.MinimizeWindow(); },
      [](const TzizIzarWindow& Window) { Window.ToggleMaximize(); }, nullptr,
      [](const TzizIzarWindow& Window) { Window.CloseWindow(); }};
  const wchar_t* const Captions[] = {L"Mi&nimize", L"Ma&ximize/Restore", L"-", L"&Close"};
  for (int I = 0; I < 4; ++I) {
    auto* Item = new TMenuItem(nullptr);
    Item->SetCaption(Captions[I]);
    if (Actions[I]) {
      Item->OnClick = [this, Action = Actions[I]](TObject*) {
        if (FSystemMenuWindow != nullptr) Action(*FSystemMenuWindow);
      };
    }
    FSystemMenu->Items().Add(Item);
  }
  FSystemMenu->OnPopup = [this](TObject*) { UpdateSystemMenuItems(); };
  SkinMenu(*FSystemMenu);
}

void TzizIzarEngine::UpdateSystemMenuItems() {
  if (FSystemMenuWindow == nullptr) return;
  TMenuItem& Items = FSystemMenu->Items();
  Items.Items(CloseItem)->SetEnabled(FSystemMenuWindow->CloseButtonShown());
  Items.Items(MaximizeItem)->SetEnabled(FSystemMenuWindow->MaximizeButtonShown());
  Items.Items(MinimizeItem)->SetEnabled(FSystemMenuWindow->MinimizeButtonShown());
}

std::wstring TzizIzarEngine::SystemMenuCaption(TSystemMenuItem Item) const {
  return FSystemMenu->Items().Items(Item)->Caption();
}

void TzizIzarEngine::SetSystemMenuCaption(TSystemMenuItem Item, const std::wstring& Value) {
  FSystemMenu->Items().Items(Item)->SetCaption(Value);
}

void TzizIzarEngine::SetActive(bool Value) {
  FActive = Value;
  if (Loading()) return;
  for (TzizIzarWindow* Window : SkinnedWindowPointers()) Window->SetSkinned(IsSkinning());
}

bool TzizIzarEngine::Ready() const { return FReader->Loaded(); }

void TzizIzarEngine::SetSkinFile(const std::wstring& Value) {
  const std::wstring Name = FileNamePart(Value);
  for (const std::wstring& Candidate :
       {Value, ExecutableDirectory() + Name, WindowsDirectory() + Name, SystemDirectory() + Name}) {
    if (platform::FileExists(Candidate)) {
      FSkinFile = Candidate;
      try {
        FReader->Load(Candidate);
      } catch (const Exception&) {
        // An unreadable skin is dropped; the reader keeps the one it had.
      }
      return;
    }
  }
}

void TzizIzarEngine::ReadSkinData(TStream& Stream) {
  try {
    FReader->LoadFromStream(Stream);
  } catch (const Exception&) {
    // As for a skin file: an unreadable skin is dropped.
  }
}

void TzizIzarEngine::WriteSkinData(TStream& Stream) const {
  TFileStream Skin(FSkinFile, fmOpenRead | fmShareDenyWrite);
  Stream.CopyFrom(Skin, 0);
}

void TzizIzarEngine::SetBuiltIn(bool Value) {
  // There is no designer: how the skin is kept is decided while the owner
  // form's layout is built. The engine's own loading ends before the form's,
  // and from then on the skin file must already be known.
  const bool Loading = (ComponentState() & csLoading) != 0;
  const bool FormBuilding = Owner() != nullptr && (Owner()->ComponentState() & csLoading) != 0;
  if (!FormBuilding && !Loading) throw Exception("BuiltIn property only can be specified at design time!");
  if (Value && !Loading && !platform::FileExists(FSkinFile))
    throw Exception("Please specify the SkinFile property first!");
  FBuiltIn = Value;
}

void TzizIzarEngine::SetSkinAllForms(bool Value) {
  FSkinAllForms = Value;
  if (Loading()) return;
  if (Value) {
    SkinAllOpenForms();
  } else {
    UnskinOtherForms();
  }
}

void TzizIzarEngine::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opInsert && AComponent != this && dynamic_cast<TzizIzarEngine*>(AComponent) != nullptr) {
    throw Exception("One form can only catch one TzizIzarEngine!");
  }
  if (Operation == opInsert && IsSkinning()) {
    if (auto* Menu = dynamic_cast<TMenu*>(AComponent)) {
      SkinMenu(*Menu);
    } else if (auto* Item = dynamic_cast<TMenuItem*>(AComponent)) {
      SkinMenuItem(*Item);
    }
  } else if (Operation == opRemove &&
             std::find(FDrawnMenus.begin(), FDrawnMenus.end(), AComponent) != FDrawnMenus.end()) {
    // One that is being destroyed is only forgotten: what made it a menu is gone already.
    if ((AComponent->ComponentState() & csDestroying) != 0) {
      std::erase(FDrawnMenus, AComponent);
    } else {
      Unskin(*AComponent);
    }
  }
}

void TzizIzarEngine::Loaded() {
  TComponent::Loaded();
  SkinWindow(static_cast<TCustomForm*>(Owner())->Handle(), false);
}

bool TzizIzarEngine::Loading() const { return (ComponentState() & csLoading) != 0; }

std::vector<TzizIzarWindow*> TzizIzarEngine::SkinnedWindowPointers() const {
  std::vector<TzizIzarWindow*> Windows;
  for (const auto& Window : FSkinnedWindows) Windows.push_back(Window.get());
  return Windows;
}

TzizIzarWindow* TzizIzarEngine::FindSkinnedWindow(HWND Window) const {
  for (const auto& Skinned : FSkinnedWindows) {
    if (Skinned->WindowHandle() == Window) return Skinned.get();
  }
  return nullptr;
}

void TzizIzarEngine::SkinWindow(HWND Window, bool IsDialog) {
  if (Window == nullptr || FindSkinnedWindow(Window) != nullptr) return;
  if (TCustomForm* Form = FindFormByHandle(Window)) {
    FSkinnedWindows.push_back(std::make_unique<TzizIzarWindowVCL>(*Form, IsDialog, *this));
  } else {
    FSkinnedWindows.push_back(std::make_unique<TzizIzarWindowWnd>(Window, IsDialog, *this));
  }
}

void TzizIzarEngine::UnskinWindow(HWND Window) {
  const auto Found = std::find_if(FSkinnedWindows.begin(), FSkinnedWindows.end(),
                                  [Window](const auto& Skinned) { return Skinned->WindowHandle() == Window; });
  if (Found == FSkinnedWindows.end()) return;
  std::unique_ptr<TzizIzarWindow> Skinned = std::move(*Found);
  FSkinnedWindows.erase(Found);
  if (FSystemMenuWindow == Skinned.get()) FSystemMenuWindow = nullptr;
  FRemoving = true;
  try {
    TzizIzarWindow::Release(std::move(Skinned));
  } catch (...) {
    FRemoving = false;
    throw;
  }
  FRemoving = false;
}

void TzizIzarEngine::SkinAllOpenForms() {
  if (Screen == nullptr) return;
  for (int I = 0; I < Screen->FormCount(); ++I) {
    TCustomForm* Form = Screen->Forms(I);
    if (Form->Tag() == FDisabledTag || SendMessageW(Form->Handle(), SKM_QUERYSKINNED, 0, 0) != 0) continue;
    SkinWindow(Form->Handle(), false);
  }
}

void TzizIzarEngine::UnskinOtherForms() {
  const auto* Own = static_cast<TCustomForm*>(Owner());
  for (TzizIzarWindow* Window : SkinnedWindowPointers()) {
    const HWND Handle = Window->WindowHandle();
    if (!Own->HandleAllocated() || Handle != const_cast<TCustomForm*>(Own)->Handle()) UnskinWindow(Handle);
  }
}

bool TzizIzarEngine::GetSkinBitmap(const std::string& Name, TBitmap& Bitmap, std::int32_t Index,
                                   std::int32_t Count) const {
  return FBitmaps.Get(*FReader, Name, Bitmap, Index, Count);
}

TBitmap& TzizIzarEngine::SkinBitmap(const std::string& Name, std::int32_t Index, std::int32_t Count) const {
  return FBitmaps.Shared(*FReader, Name, Index, Count);
}

TColor TzizIzarEngine::GetFormBackgroundColor() const { return GetSkinInteger("FormBackgroundColor"); }

TColor TzizIzarEngine::GetMenuBarColor() const {
  const std::int32_t MenuBar = GetSkinInteger("MenuMenuBarColor");
  if (MenuBar != -1) return MenuBar;
  switch (GetSkinInteger("ControlFontColor")) {
    case 0x20000:
    case 0x50000: return 11295547;
    case 0x30000: return 10053427;
    default: return GetFormBackgroundColor();
  }
}

TColor TzizIzarEngine::GetTitleBarFontColor() const {
  const std::int32_t Title = GetSkinInteger("TitleBarFontColor");
  if (Title != -1) return Title;
  switch (GetSkinInteger("ControlFontColor")) {
    case 0x10000:
    case 0x30000:
    case 0x40000:
    case 0x50000: return clBlack;
    default: return clWhite;
  }
}

void TzizIzarEngine::ReloadSkin() {
  FBitmaps.Clear();
  FFrameImages.SetReader(FReader.get());
  const TBitmap* Title = FFrameImages.Image(fpTitleLeft);
  FTitleBarHeight = Title != nullptr ? Title->Height() : 0;
  if (const TBitmap* Left = FFrameImages.Image(fpLeftBorder)) {
    FBorderWidth = Left->Width();
  } else {
    // -1 when the skin has no width either; the frames draw no border then.
    FBorderWidth = std::min(GetSkinInteger("FormBorderWidthInt"), MaxFormBorderWidth);
  }
  const TBitmap* Bottom = FFrameImages.Image(fpBottomBorder);
  FBottomBorderHeight = Bottom != nullptr ? Bottom->Height() : 0;
  FTitleFontColor = GetTitleBarFontColor();
  const HBRUSH Old = FBackgroundBrush;
  FBackgroundBrush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(GetFormBackgroundColor())));
  if (Old != nullptr) DeleteObject(Old);
  FScrollButtons.SetReader(FReader.get());
  const std::vector<TzizIzarWindow*> Windows = SkinnedWindowPointers();
  for (std::size_t I = 0; I < Windows.size(); ++I) {
    TzizIzarWindow* Window = Windows[I];
    // Windows that neither show a skin nor take one stay as they are.
    if (!Window->Skinned() && !IsSkinning()) continue;
    const HWND Handle = Window->WindowHandle();
    const bool Visible = IsWindowVisible(Handle) != FALSE;
    ShowWindow(Handle, SW_HIDE);
    Window->SetSkinned(false);
    Window->SetSkinned(IsSkinning());
    if (Visible) {
      ShowWindow(Handle, SW_SHOWNA);
      if (I == 0) SetActiveWindow(Handle);
    }
  }
  if (OnSkinChanged) OnSkinChanged(this);
}
