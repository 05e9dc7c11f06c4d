#include <windows.h>

#include "application.h"
#include "exceptions.h"
#include "forms.h"
#include "platform.h"
#include "stream.h"
#include "zizizarengine.h"

namespace {

// The thread's computer-based-training hook and the engine that installed it.
HHOOK Hook = nullptr;
TzizIzarEngine* HookOwner = nullptr;

// Told of every window about to be created or activated on the thread.
// Skinning the dialogs it sees activated, and keeping size grips from being
// created, is done through skinned windows, which come with the skin reader;
// until then nothing is ever skinning, and every notification passes on with
// the next hook's answer, so that each window is created and activated as
// without the engine.
LRESULT CALLBACK CbtHookProc(int Code, WPARAM WParam, LPARAM LParam) {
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
  // The values the skinned windows derive from the skin, and their repaint,
  // come with the windows; what a load changes now is the skin itself.
  FReader->OnLoad = [this](TObject*) {
    if (OnSkinChanged) OnSkinChanged(this);
  };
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
}

TzizIzarEngine* TzizIzarEngine::HookEngine() { return HookOwner; }

void TzizIzarEngine::BuildSystemMenu() {
  FSystemMenu = new TPopupMenu(this);
  // The items' actions act on the skinned window whose title bar opened the
  // menu; without skinned windows the menu only holds its captions.
  for (const wchar_t* Caption : {L"Mi&nimize", L"Ma&ximize/Restore", L"-", L"&Close"}) {
    auto* Item = new TMenuItem(nullptr);
    Item->SetCaption(Caption);
    FSystemMenu->Items().Add(Item);
  }
}

std::wstring TzizIzarEngine::SystemMenuCaption(TSystemMenuItem Item) const {
  return FSystemMenu->Items().Items(Item)->Caption();
}

void TzizIzarEngine::SetSystemMenuCaption(TSystemMenuItem Item, const std::wstring& Value) {
  FSystemMenu->Items().Items(Item)->SetCaption(Value);
}

void TzizIzarEngine::SetActive(bool Value) {
  // Switching skinned windows on and off comes with the windows themselves;
  // the engine makes none yet, so the value is all there is to change.
  FActive = Value;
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
  // Skinning or unskinning the other open forms comes with the skinned
  // windows; the engine makes none yet.
  FSkinAllForms = Value;
}

void TzizIzarEngine::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opInsert && AComponent != this && dynamic_cast<TzizIzarEngine*>(AComponent) != nullptr) {
    throw Exception("One form can only catch one TzizIzarEngine!");
  }
}
