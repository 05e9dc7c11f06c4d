/*
 * Passes sample times from the streaming thread to the owner, while a reference count decides when
 * the object dies. BufferCB and Detach take the same lock, so FOwner cannot be cleared in the
 * middle of a SampleArrived call.
 */
#include "iedsgrabbercb_win32.h"

#include "ieds_win32.h"
#include "ieiothread.h"

void TIESampleGrabberCB::Detach() {
  const TIELockScope Scope(FLock);
  FOwner = nullptr;
}

HRESULT STDMETHODCALLTYPE TIESampleGrabberCB::QueryInterface(REFIID Iid, void** Object) {
  if (Object == nullptr) return E_POINTER;
  if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_ISampleGrabberCB)) {
    *Object = static_cast<ISampleGrabberCB*>(this);
    // The caller receives a reference of its own and must release it.
    AddRef();
    return S_OK;
  }
  *Object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TIESampleGrabberCB::AddRef() { return ++FReferences; }

ULONG STDMETHODCALLTYPE TIESampleGrabberCB::Release() {
  // Kept from the decrement itself, because the object may be gone before the return.
  const ULONG Left = --FReferences;
  if (Left == 0) delete this;
  return Left;
}

HRESULT STDMETHODCALLTYPE TIESampleGrabberCB::SampleCB(double /*SampleTime*/, IMediaSample* /*Sample*/) { return S_OK; }

HRESULT STDMETHODCALLTYPE TIESampleGrabberCB::BufferCB(double SampleTime, BYTE* /*Buffer*/, LONG /*BufferLength*/) {
  const TIELockScope Scope(FLock);
  if (FOwner != nullptr) FOwner->SampleArrived(SampleTime);
  return S_OK;
}
