// The sample grabber's callback: on the streaming thread it only tells its
// owner that a sample passed. The grabber holds it by reference count and may
// outlive the owner's graph; Detach makes it forget the owner for good.
#pragma once

#include "iedsplatform_win32.h"
#include "thread.h"

class TIEDirectShow;

// COM interfaces have no virtual destructor: the object frees itself in
// Release and is never deleted through the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TIESampleGrabberCB final : public ISampleGrabberCB {
 public:
  // Starts with one reference, the creator's.
  explicit TIESampleGrabberCB(TIEDirectShow* Owner) : FOwner(Owner) {}
  // Waits for a callback that is running: after it, none reaches the owner.
  void Detach();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // Does nothing.
  HRESULT STDMETHODCALLTYPE SampleCB(double SampleTime, IMediaSample* Sample) override;
  // Tells the owner the sample's time; its data are not touched. Always S_OK.
  HRESULT STDMETHODCALLTYPE BufferCB(double SampleTime, BYTE* Buffer, LONG BufferLength) override;

 private:
  ~TIESampleGrabberCB() = default;

  TCriticalSection FLock;
  TIEDirectShow* FOwner;
  std::atomic<ULONG> FReferences{1};
};
#pragma GCC diagnostic pop
