/*
 * Checks that an application-wide message handler sees posted messages before the form's window
 * procedure does, can withhold them from it, and stops once its component is freed.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "appevents.h"
#include "forms.h"
#include "framework/guitesting.h"

namespace {

class ApplicationEvents : public GuiTest {};

TEST_F(ApplicationEvents, OnMessageSeesQueuedMessagesBeforeDispatchAndMayKeepThemFromIt) {
  TForm Form(nullptr);
  std::vector<UINT> Dispatched;
  Form.SetWindowProc([&](TMessage& Message) {
    // Messages below WM_APP are left out of the list, since the system's own traffic would upset
    // the exact comparison; everything is still passed on.
    if (Message.Msg >= WM_APP) Dispatched.push_back(Message.Msg);
    Form.WndProc(Message);
  });
  auto Events = std::make_unique<TApplicationEvents>(nullptr);
  std::vector<UINT> Seen;
  Events->OnMessage = [&](MSG& Msg, bool& Handled) {
    if (Msg.hwnd != Form.Handle()) return;
    Seen.push_back(Msg.message);
    Handled = Msg.message == WM_APP + 1;
  };
  PostMessageW(Form.Handle(), WM_APP, 0, 0);
  PostMessageW(Form.Handle(), WM_APP + 1, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(Seen, (std::vector<UINT>{WM_APP, WM_APP + 1}));
  EXPECT_EQ(Dispatched, std::vector<UINT>{WM_APP});
  // A freed component sees nothing more.
  Events.reset();
  // The message withheld before now reaches the form, while Seen stays at two.
  PostMessageW(Form.Handle(), WM_APP + 1, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Dispatched, (std::vector<UINT>{WM_APP, WM_APP + 1}));
}

}  // namespace
