/*
 * Connects a TIEWia to the WIA device manager and turns the service's callbacks into an event kind
 * and a tree event. The constructor registers one sink for each entry of the event table.
 * ImageEventCallback looks up the kind in that table and calls HandleEvent under the sink's lock.
 * The destructor releases the registrations, then detaches the sinks, then releases the manager.
 * OLE stays initialised across TIEWia objects until WiaUnitDone.
 */
#include "iewia_win32.h"

#include <wiadef.h>

namespace {

bool OleInitialised = false;

// Registered in this order; the kind each event stands for.
struct TWiaEvent {
  const GUID* Guid;
  TIEWiaEventKind Kind;
};
// An entry's index is also its index in FCallbacks and FRegistrations, so the three arrays must
// keep the same length.
const TWiaEvent RegisteredEvents[3] = {
    {&WIA_EVENT_ITEM_CREATED, iewItemCreated},
    {&WIA_EVENT_ITEM_DELETED, iewItemDeleted},
    {&WIA_EVENT_TREE_UPDATED, iewTreeUpdated},
};

}  // namespace

void WiaUnitInit() { OleInitialised = false; }

void WiaUnitDone() {
  if (OleInitialised) OleUninitialize();
  OleInitialised = false;
}

bool WiaOleInitialised() { return OleInitialised; }

TIEWia::TIEWia(TComponent* Owner) : FOwner(Owner) {
  // A failed OleInitialize must not be balanced by an OleUninitialize later.
  if (!OleInitialised) OleInitialised = SUCCEEDED(OleInitialize(nullptr));
  void* Manager = nullptr;
  // On failure the pointers keep their nil defaults, which the destructor skips.
  if (FAILED(CoCreateInstance(CLSID_WiaDevMgr, nullptr, CLSCTX_LOCAL_SERVER, IID_IWiaDevMgr, &Manager))) return;
  FDeviceManager = static_cast<IWiaDevMgr*>(Manager);
  for (int I = 0; I < 3; ++I) {
    // The reference that the sink starts with belongs to FCallbacks until the destructor releases
    // it.
    FCallbacks[I] = new TWiaEventCallBack(this);
    // No device id: events of every device count.
    if (FAILED(FDeviceManager->RegisterEventCallbackInterface(0, nullptr, RegisteredEvents[I].Guid, FCallbacks[I],
                                                              &FRegistrations[I]))) {
      FRegistrations[I] = nullptr;
    }
  }
}

TIEWia::~TIEWia() {
  for (IUnknown*& Registration : FRegistrations) {
    if (Registration != nullptr) Registration->Release();
    Registration = nullptr;
  }
  for (TWiaEventCallBack*& Callback : FCallbacks) {
    if (Callback == nullptr) continue;
    // Must precede Release: the service may still hold a reference, and the sink would then
    // outlive this object.
    Callback->Detach();
    Callback->Release();
    Callback = nullptr;
  }
  if (FDeviceManager != nullptr) FDeviceManager->Release();
  ClearDevices();
}

void TIEWia::ClearDevices() { FDevices.clear(); }

void TIEWia::HandleEvent(TIEWiaEventKind Kind) {
  FLastEventKind = Kind;
  FireTreeEvent();
}

void TIEWia::FireTreeEvent() {
  if (OnTreeEvent) OnTreeEvent(this);
}

void TWiaEventCallBack::Detach() {
  FLock.Enter();
  FWia = nullptr;
  FLock.Leave();
}

HRESULT STDMETHODCALLTYPE TWiaEventCallBack::QueryInterface(REFIID Iid, void** Object) {
  if (Object == nullptr) return E_POINTER;
  if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_IWiaEventCallback)) {
    *Object = static_cast<IWiaEventCallback*>(this);
    // The caller receives a reference of its own, which it must release.
    AddRef();
    return S_OK;
  }
  *Object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TWiaEventCallBack::AddRef() { return ++FReferences; }

ULONG STDMETHODCALLTYPE TWiaEventCallBack::Release() {
  // Kept in a local, because the members are gone after the delete.
  const ULONG Remaining = --FReferences;
  if (Remaining == 0) delete this;
  return Remaining;
}

HRESULT STDMETHODCALLTYPE TWiaEventCallBack::ImageEventCallback(const GUID* EventGuid, BSTR /*EventDescription*/,
                                                                BSTR /*DeviceId*/, BSTR /*DeviceDescription*/,
                                                                DWORD /*DeviceType*/, BSTR /*FullItemName*/,
                                                                ULONG* /*EventType*/, ULONG /*Reserved*/) {
  if (EventGuid == nullptr) return S_OK;
  for (const TWiaEvent& Event : RegisteredEvents) {
    if (!IsEqualGUID(*EventGuid, *Event.Guid)) continue;
    FLock.Enter();
    // The lock is held through HandleEvent, so Detach cannot return while the TIEWia is in use.
    if (FWia != nullptr) {
      try {
        FWia->HandleEvent(Event.Kind);
      } catch (...) {
        // An exception must not cross into the WIA service.
      }
    }
    FLock.Leave();
    break;
  }
  return S_OK;
}
