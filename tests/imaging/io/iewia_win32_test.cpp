/*
 * Checks how the WIA objects handle OLE's lifetime, device events and progress. Each test works
 * between WiaUnitInit and WiaUnitDone, and an inner block destroys its objects before the unit
 * shuts down. The OLE state belongs to the unit and not to one object: creating the first TIEWia
 * turns it on, a second finds it on, and it is off again after WiaUnitDone.
 */
#include "iewia_win32.h"

#include <gtest/gtest.h>
#include <wiadef.h>

#include "imagingio.h"

namespace {

TEST(TIEWia, FirstObjectInitialisesOleAndTheUnitShutDownUninitialisesIt) {
  WiaUnitInit();
  EXPECT_FALSE(WiaOleInitialised());
  {
    // Whether Wine offers a WIA service decides only whether a device
    // manager exists; the objects work either way.
    TIEWia First(nullptr);
    EXPECT_TRUE(WiaOleInitialised());
    TIEWia Second(nullptr);
    EXPECT_TRUE(WiaOleInitialised());
    EXPECT_EQ(First.DeviceCount(), 0);
  }
  WiaUnitDone();
  EXPECT_FALSE(WiaOleInitialised());
}

TEST(TWiaEventCallBack, RecordsKnownEventsAndFiresTheTreeEvent) {
  WiaUnitInit();
  {
    TIEWia Wia(nullptr);
    TObject* Sender = nullptr;
    int Fired = 0;
    Wia.OnTreeEvent = [&](TObject* From) {
      Sender = From;
      ++Fired;
    };
    auto* Callback = new TWiaEventCallBack(&Wia);
    const struct {
      const GUID* Event;
      TIEWiaEventKind Kind;
    } Cases[] = {{&WIA_EVENT_TREE_UPDATED, iewTreeUpdated},
                 {&WIA_EVENT_ITEM_CREATED, iewItemCreated},
                 {&WIA_EVENT_ITEM_DELETED, iewItemDeleted}};
    for (const auto& Case : Cases) {
      EXPECT_EQ(Callback->ImageEventCallback(Case.Event, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0), S_OK);
      EXPECT_EQ(Wia.LastEventKind(), Case.Kind);
    }
    // One firing for each of the three cases, with the TIEWia object as the sender and not the
    // callback.
    EXPECT_EQ(Fired, 3);
    EXPECT_EQ(Sender, &Wia);
    // Unknown events succeed and change nothing.
    EXPECT_EQ(
        Callback->ImageEventCallback(&WIA_EVENT_DEVICE_CONNECTED, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0),
        S_OK);
    EXPECT_EQ(Fired, 3);
    EXPECT_EQ(Wia.LastEventKind(), iewItemDeleted);
    // Once detached, events no longer reach the object.
    Callback->Detach();
    EXPECT_EQ(Callback->ImageEventCallback(&WIA_EVENT_TREE_UPDATED, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0),
              S_OK);
    EXPECT_EQ(Fired, 3);
    void* Interface = nullptr;
    ASSERT_EQ(Callback->QueryInterface(IID_IWiaEventCallback, &Interface), S_OK);
    EXPECT_EQ(Interface, static_cast<IWiaEventCallback*>(Callback));
    // The callback starts with one reference and QueryInterface adds a second, so the two releases
    // return 1 and 0. After the second one the pointer must not be used.
    EXPECT_EQ(Callback->Release(), 1U);
    EXPECT_EQ(Callback->Release(), 0U);
  }
  WiaUnitDone();
}

TEST(TImagingIO, GetWiaCreatesOneObjectWithTheComponentsProgress) {
  WiaUnitInit();
  {
    TImagingIO IO(nullptr);
    TIEWia* Wia = IO.GetWia();
    ASSERT_NE(Wia, nullptr);
    EXPECT_EQ(IO.GetWia(), Wia);
    EXPECT_EQ(Wia->Owner(), &IO);
    ASSERT_TRUE(Wia->OnProgress);
    EXPECT_TRUE(Wia->OnProgress(10));
    // The handler is not assigned again, yet its answer turns from true to false, so it consults
    // the component's abort flag when called.
    IO.SetAborting(true);
    EXPECT_FALSE(Wia->OnProgress(20));
  }
  WiaUnitDone();
}

}  // namespace
