/*
 * Hooks the client window of an MDI frame so that cascading, tiling and the end of the last child
 * can be followed up in the skin. A small link record, stored as a property of the client window,
 * joins the static window procedure to its hook object. Messages run through the previous
 * procedure first and then reach AfterClientMessage, which acts only while skinning. The link can
 * outlive the hook, so either the destructor or the client's WM_NCDESTROY frees it.
 */
#include "application.h"
#include "forms.h"
#include "zizizarmdiarrange.h"
#include "zizizarmdiclient.h"
#include "zizizarwindow.h"

namespace {

constexpr const wchar_t* LinkProperty = L"Stampora.MDIClientHook";

}  // namespace

struct TzizIzarMDIClientHook::TLink {
  HWND Client;
  WNDPROC Previous;
  TzizIzarMDIClientHook* Hook;
};

// The message is sent, not posted, so a skinned main form has changed its bar before this returns;
// a null Menu takes the child menu away.
void SendChildMenu(TCustomForm& Form, TMainMenu* Menu) {
  TCustomForm* Main = ApplicationMainForm();
  if (Main == nullptr || !Main->HandleAllocated()) return;
  SendMessageW(Main->Handle(), SKM_SETCHILDMENU, reinterpret_cast<WPARAM>(&Form), reinterpret_cast<LPARAM>(Menu));
}

TzizIzarMDIClientHook::TzizIzarMDIClientHook(TCustomForm& Frame, std::function<bool()> Skinning,
                                             std::function<void()> LastChildGone)
    : FFrame(Frame), FSkinning(std::move(Skinning)), FLastChildGone(std::move(LastChildGone)) {
  const HWND Client = Frame.ClientHandle();
  if (Client == nullptr) throw Exception("The form has no MDI client window");
  FLink = new TLink{Client, nullptr, this};
  // The property is set before the procedure is swapped, because ClientWindowProc finds its link
  // through nothing else.
  SetPropW(Client, LinkProperty, FLink);
  FLink->Previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClientWindowProc)));
}

TzizIzarMDIClientHook::~TzizIzarMDIClientHook() {
  if (FLink == nullptr) return;
  const HWND Client = FLink->Client;
  // The previous procedure is put back only if this one is still the outermost; otherwise a
  // subclass installed later would be cut out of the chain.
  if (GetWindowLongPtrW(Client, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ClientWindowProc)) {
    SetWindowLongPtrW(Client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FLink->Previous));
    RemovePropW(Client, LinkProperty);
    delete FLink;
  } else {
    // The later subclass still calls ClientWindowProc, which needs Previous, so the link stays and
    // merely forwards until WM_NCDESTROY frees it.
    FLink->Hook = nullptr;
  }
}

HWND TzizIzarMDIClientHook::Client() const { return FLink != nullptr ? FLink->Client : nullptr; }

LRESULT CALLBACK TzizIzarMDIClientHook::ClientWindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* Link = static_cast<TLink*>(GetPropW(Window, LinkProperty));
  if (Link == nullptr) return DefWindowProcW(Window, Msg, WParam, LParam);
  // Counted before the client destroys the child: whether it is the last.
  const bool LastChild = Msg == WM_MDIDESTROY && Link->Hook != nullptr && Link->Hook->FFrame.MDIChildCount() == 1;
  const LRESULT Result = CallWindowProcW(Link->Previous, Window, Msg, WParam, LParam);
  if (Msg == WM_NCDESTROY) {
    if (GetWindowLongPtrW(Window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ClientWindowProc)) {
      SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Link->Previous));
    }
    RemovePropW(Window, LinkProperty);
    // Clearing FLink makes the hook's destructor return at once and Client() answer null.
    if (Link->Hook != nullptr) Link->Hook->FLink = nullptr;
    delete Link;
    return Result;
  }
  if (Link->Hook != nullptr) {
    // No exception may pass through the platform's frames.
    try {
      Link->Hook->AfterClientMessage(Msg, WParam, LastChild);
    } catch (...) {
      HandleApplicationException(nullptr);
    }
  }
  return Result;
}

void TzizIzarMDIClientHook::AfterClientMessage(UINT Msg, WPARAM WParam, bool LastChild) {
  if (!FSkinning()) return;
  switch (Msg) {
    case WM_MDICASCADE: CascadeChildren(FFrame); break;
    case WM_MDITILE: TileChildren(FFrame, WParam != 0); break;
    case WM_MDIDESTROY:
      if (!LastChild) break;
      SendChildMenu(FFrame, nullptr);
      if (FLastChildGone) FLastChildGone();
      break;
    default: break;
  }
}
