// The WIA device manager of an I/O component, and the sink of the WIA events
// it registers for. Events arrive on a thread of the WIA service; the sink
// only records the event kind and fires the tree event there.
#pragma once

#include <windows.h>
// windows.h first: wia.h needs its types.
#include <wia.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "iewia.h"
#include "object.h"
#include "thread.h"

class TComponent;
class TWiaEventCallBack;

enum TIEWiaEventKind : std::uint8_t { iewNone, iewTreeUpdated, iewItemCreated, iewItemDeleted };

class TIEWia : public TObject {
 public:
  // Initialises OLE for the first TIEWia of the process. Without a WIA
  // service the device manager stays nil and no event is registered.
  explicit TIEWia(TComponent* Owner);
  ~TIEWia() override;
  TIEWia(const TIEWia&) = delete;
  TIEWia& operator=(const TIEWia&) = delete;

  TComponent* Owner() const { return FOwner; }
  IWiaDevMgr* DeviceManager() const { return FDeviceManager; }
  std::int32_t DeviceCount() const { return static_cast<std::int32_t>(FDevices.size()); }
  void ClearDevices();

  TIEWiaEventKind LastEventKind() const { return FLastEventKind; }
  // Stores the kind and fires OnTreeEvent; run by the event sink.
  void HandleEvent(TIEWiaEventKind Kind);
  void FireTreeEvent();

  // The acquisition's progress: percent in, "continue" out.
  std::function<bool(std::int32_t Percent)> OnProgress;
  // Called on the WIA service's thread when a device's item tree changes.
  std::function<void(TObject* Sender)> OnTreeEvent;

 private:
  TComponent* FOwner;
  IWiaDevMgr* FDeviceManager = nullptr;
  std::vector<std::unique_ptr<TObject>> FDevices;
  std::unique_ptr<TObject> FRootItem;
  // One sink and one registration per event: item created, item deleted, tree updated.
  TWiaEventCallBack* FCallbacks[3] = {};
  IUnknown* FRegistrations[3] = {};
  std::atomic<TIEWiaEventKind> FLastEventKind{iewNone};
};

// COM interfaces have no virtual destructor: the object frees itself in
// Release and is never deleted through the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TWiaEventCallBack final : public IWiaEventCallback {
 public:
  // Starts with one reference, the creator's.
  explicit TWiaEventCallBack(TIEWia* Wia) : FWia(Wia) {}
  // Forgets the TIEWia, waiting for an event being handled: after this no
  // event reaches it, even from a registration the service still holds.
  void Detach();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // Success for every event; unknown events are ignored.
  HRESULT STDMETHODCALLTYPE ImageEventCallback(const GUID* EventGuid, BSTR EventDescription, BSTR DeviceId,
                                               BSTR DeviceDescription, DWORD DeviceType, BSTR FullItemName,
                                               ULONG* EventType, ULONG Reserved) override;

 private:
  ~TWiaEventCallBack() = default;

  std::atomic<ULONG> FReferences{1};
  TCriticalSection FLock;
  TIEWia* FWia;
};
#pragma GCC diagnostic pop

// Whether a TIEWia has initialised OLE for the WIA unit.
bool WiaOleInitialised();
