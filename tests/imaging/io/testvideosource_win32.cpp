/*
 * Makes a DirectShow source filter with one output pin that delivers computed RGB24 frames as the
 * given layout describes. The filter owns the pin as a member and both share one reference count,
 * so either keeps the pair alive. Connecting the pin agrees on the media type, the receiver's
 * input and an allocator. Running the filter then starts a thread that fills samples and hands
 * them downstream until the frames run out, the receiver declines or the filter stops. That thread
 * reads the connection without a lock, so it must be joined before the connection is released.
 */
#include "testvideosource_win32.h"

// The DirectShow headers after strmif.h, which declares their types.
#include <amvideo.h>
#include <uuids.h>
#include <vfwmsgs.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

namespace {

constexpr ULONG SupportsGet = 1;  // KSPROPERTY_SUPPORT_GET
// A subtype that no table names: the four-character code NV12.
constexpr GUID UnnamedSubtype = {0x3231564E, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr CLSID TestSourceClass = {0x5D1F0B7A, 0x2C44, 0x4E55, {0x9A, 0x31, 0x0F, 0x6E, 0x42, 0x11, 0x7C, 0x05}};

// Bytes in one row of 24-bit pixels, rounded up to a multiple of four as Windows bitmaps need: a
// width of 5 gives 15 bytes and a stride of 16, a width of 4 stays at 12.
std::int32_t RowStride(const TTestVideoLayout& Layout) { return (Layout.Width * 3 + 3) & ~3; }

// A copy of Source whose format block is the caller's, from the task allocator.
void CopyMediaType(const AM_MEDIA_TYPE& Source, AM_MEDIA_TYPE& Target) {
  Target = Source;
  // The struct copy took the pointer without a reference; left in place, whoever frees the copy
  // could release a reference that was never added.
  Target.pUnk = nullptr;
  if (Source.cbFormat != 0) {
    Target.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(Source.cbFormat));
    std::memcpy(Target.pbFormat, Source.pbFormat, Source.cbFormat);
  }
}

// The struct and its format block are two task allocations, so the receiver frees the block first
// and then the struct, as TTypeItem's deleter does.
AM_MEDIA_TYPE* NewMediaType(const AM_MEDIA_TYPE& Source) {
  auto* Type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  CopyMediaType(Source, *Type);
  return Type;
}

// The pin refers to its filter and the filter holds the pin by value, so pin methods that use the
// filter are defined after both classes.
class TSourceFilter;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// An enumerator of one item: Item.Give() hands out a new reference or copy.
template <typename TInterface, typename TItem>
class TOneItemEnumerator final : public TInterface {
 public:
  using TElement = decltype(std::declval<const TItem&>().Give());
  // A new enumerator already carries one reference, which belongs to the caller who receives the
  // pointer. Position lets Clone carry on from the same place.
  TOneItemEnumerator(const IID& Iid, TItem Item, ULONG Position = 0)
      : FIid(Iid), FItem(std::move(Item)), FPosition(Position) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override {
    if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, FIid)) {
      *Object = static_cast<TInterface*>(this);
      AddRef();
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the object may be gone by the time it is returned.
    const ULONG Left = --FReferences;
    if (Left == 0) delete this;
    return Left;
  }
  // Writes at most Items[0], whatever Count says. From the start, Next(1) gives the item and S_OK,
  // Next(3) gives one item and S_FALSE, and a further Next(1) gives none and S_FALSE.
  HRESULT STDMETHODCALLTYPE Next(ULONG Count, TElement* Items, ULONG* Fetched) override {
    ULONG Given = 0;
    if (Count > 0 && FPosition == 0) {
      Items[0] = FItem.Give();
      Given = 1;
      FPosition = 1;
    }
    if (Fetched != nullptr) *Fetched = Given;
    return Given == Count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG Count) override {
    FPosition = std::min<ULONG>(FPosition + Count, 1);
    return FPosition == 1 && Count <= 1 ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    FPosition = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(TInterface** Copy) override {
    *Copy = new TOneItemEnumerator(FIid, FItem, FPosition);
    return S_OK;
  }

 private:
  // Private, so that an enumerator can only live on the heap and go through Release.
  ~TOneItemEnumerator() = default;
  // Only a reference is kept, so the id must outlive the enumerator; the callers here pass the
  // global interface ids.
  const IID& FIid;
  TItem FItem;
  ULONG FPosition;
  std::atomic<ULONG> FReferences{1};
};

// The pin, handed out with a reference of its own.
struct TPinItem {
  // This reference counts on the filter, so an enumerator or its clone keeps the filter alive.
  Microsoft::WRL::ComPtr<IPin> Pin;
  IPin* Give() const {
    Pin->AddRef();
    return Pin.Get();
  }
};

// The media type, handed out as a copy from the task allocator.
struct TTypeItem {
  // Clones share this one held type, which stays unchanged; only Give makes new copies.
  std::shared_ptr<const AM_MEDIA_TYPE> Type;
  explicit TTypeItem(const AM_MEDIA_TYPE& Source)
      : Type(NewMediaType(Source), [](const AM_MEDIA_TYPE* Held) {
          CoTaskMemFree(Held->pbFormat);
          CoTaskMemFree(const_cast<AM_MEDIA_TYPE*>(Held));
        }) {}
  AM_MEDIA_TYPE* Give() const { return NewMediaType(*Type); }
};

using TPinEnumerator = TOneItemEnumerator<IEnumPins, TPinItem>;
using TTypeEnumerator = TOneItemEnumerator<IEnumMediaTypes, TTypeItem>;

// The output pin; it lives as long as its filter, whose references it counts.
class TSourcePin final : public IPin, public IKsPropertySet, public IAMStreamConfig {
 public:
  TSourcePin(TSourceFilter& Filter, const TTestVideoLayout& Layout);
  // Disconnect comes first because it joins the pusher, and destroying a thread object that is
  // still joinable would end the program. An unconnected pin has no thread, since Start needs an
  // allocator.
  ~TSourcePin() {
    Disconnect();
    CoTaskMemFree(FType.pbFormat);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IPin.
  HRESULT STDMETHODCALLTYPE Connect(IPin* Receiver, const AM_MEDIA_TYPE* Type) override;
  // An output pin opens connections itself through Connect and is never the receiving side.
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** Pin) override {
    *Pin = FConnected;
    if (FConnected == nullptr) return VFW_E_NOT_CONNECTED;
    FConnected->AddRef();
    return S_OK;
  }
  // The caller owns the copied format block and has to free it.
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* Type) override {
    if (FConnected == nullptr) return VFW_E_NOT_CONNECTED;
    CopyMediaType(FType, *Type);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* Info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* Direction) override {
    *Direction = PINDIR_OUTPUT;
    return S_OK;
  }
  // The size includes the terminating zero. FindPin accepts this same id, so the two must change
  // together.
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* Id) override {
    *Id = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof L"Out"));
    std::memcpy(*Id, L"Out", sizeof L"Out");
    return S_OK;
  }
  // S_FALSE is a success code, so a caller has to compare with S_OK rather than test for failure.
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* Type) override { return Accepts(Type) ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** Types) override {
    *Types = new TTypeEnumerator(IID_IEnumMediaTypes, TTypeItem(FType));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EndOfStream() override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE BeginFlush() override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE EndFlush() override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return E_UNEXPECTED; }

  // IKsPropertySet: the pin's category.
  HRESULT STDMETHODCALLTYPE Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Get(REFGUID Set, DWORD Id, LPVOID, DWORD, LPVOID Data, DWORD DataSize,
                                DWORD* Returned) override;
  // The category can be read but not set, which matches Get and Set.
  HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID Set, DWORD Id, DWORD* Support) override {
    if (!IsEqualGUID(Set, AMPROPSETID_Pin) || Id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (Support != nullptr) *Support = SupportsGet;
    return S_OK;
  }

  // IAMStreamConfig.
  HRESULT STDMETHODCALLTYPE SetFormat(AM_MEDIA_TYPE* Type) override { return Accepts(Type) ? S_OK : E_FAIL; }
  HRESULT STDMETHODCALLTYPE GetFormat(AM_MEDIA_TYPE** Type) override {
    *Type = NewMediaType(FType);
    return S_OK;
  }
  // The count must match the indexes that GetStreamCaps answers, 0 and 1, and the size is what it
  // copies into the caller's buffer.
  HRESULT STDMETHODCALLTYPE GetNumberOfCapabilities(int* Count, int* Size) override {
    *Count = 2;
    *Size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetStreamCaps(int Index, AM_MEDIA_TYPE** Type, BYTE* Caps) override;

  // The graph's state changes, through the filter.
  void Start();
  void Stop();

 private:
  // A null type or a null GUID stands for "anything", as in a partial type. The format block is
  // not looked at. The second capability's subtype is refused here, although GetStreamCaps lists
  // it.
  bool Accepts(const AM_MEDIA_TYPE* Type) const {
    return Type == nullptr ||
           ((IsEqualGUID(Type->majortype, GUID_NULL) || IsEqualGUID(Type->majortype, MEDIATYPE_Video)) &&
            (IsEqualGUID(Type->subtype, GUID_NULL) || IsEqualGUID(Type->subtype, MEDIASUBTYPE_RGB24)));
  }
  void Push();
  void FillFrame(std::int32_t Frame, BYTE* Data) const;

  TSourceFilter& FFilter;
  TTestVideoLayout FLayout;
  AM_MEDIA_TYPE FType{};
  // These three pointers each own a reference. They are set by Connect and cleared together by
  // Disconnect.
  IPin* FConnected = nullptr;
  IMemInputPin* FInput = nullptr;
  IMemAllocator* FAllocator = nullptr;
  // Stays joinable from Start until Stop joins it, even when Push has already returned.
  std::thread FPusher;
  // Atomic because the thread that stops the filter writes it while the pusher reads it.
  std::atomic<bool> FStopping{false};
};

class TSourceFilter final : public IBaseFilter {
 public:
  explicit TSourceFilter(const TTestVideoLayout& Layout) : FPin(*this, Layout) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override {
    if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_IPersist) || IsEqualIID(Iid, IID_IMediaFilter) ||
        IsEqualIID(Iid, IID_IBaseFilter)) {
      *Object = static_cast<IBaseFilter*>(this);
      AddRef();
      return S_OK;
    }
    // A capture filter may answer for its pin's stream configuration.
    if (IsEqualIID(Iid, IID_IAMStreamConfig)) return FPin.QueryInterface(Iid, Object);
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG Left = --FReferences;
    if (Left == 0) delete this;
    return Left;
  }

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* Class) override {
    *Class = TestSourceClass;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stop() override {
    FPin.Stop();
    FState = State_Stopped;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Pause() override {
    FState = State_Paused;
    // A live source makes no frame while paused.
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME) override {
    // Goes through the paused state, as a filter graph's order of states asks.
    if (FState == State_Stopped) Pause();
    FPin.Start();
    FState = State_Running;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetState(DWORD, FILTER_STATE* State) override {
    *State = FState;
    // A success code that tells the graph not to wait for a first frame in the paused state.
    return FState == State_Paused ? VFW_S_CANT_CUE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* Clock) override {
    // The new clock is referenced before the old one is released: if both are the same object, the
    // other order could destroy it in between.
    if (Clock != nullptr) Clock->AddRef();
    if (FClock != nullptr) FClock->Release();
    FClock = Clock;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** Clock) override {
    *Clock = FClock;
    if (FClock != nullptr) FClock->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** Pins) override {
    *Pins = new TPinEnumerator(IID_IEnumPins, TPinItem{&FPin});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR Id, IPin** Pin) override {
    if (std::wcscmp(Id, L"Out") != 0) return VFW_E_NOT_FOUND;
    *Pin = &FPin;
    FPin.AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* Info) override {
    std::memcpy(Info->achName, FName, sizeof FName);
    Info->pGraph = FGraph;
    // The caller gets a reference of its own to the graph, although the filter holds none.
    if (FGraph != nullptr) FGraph->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* Graph, LPCWSTR Name) override {
    // A filter does not hold its graph: the graph holds it.
    FGraph = Graph;
    FName[0] = L'\0';
    // Copies one character less than the array holds. The last element keeps its initial zero, so
    // a name that is too long is cut but still terminated.
    if (Name != nullptr) wcsncpy(FName, Name, MAX_FILTER_NAME - 1);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

 private:
  // FGraph is not released, since JoinFilterGraph took no reference. The pin's own destructor
  // disconnects afterwards.
  ~TSourceFilter() {
    FPin.Stop();
    if (FClock != nullptr) FClock->Release();
  }

  // Declared before FReferences and so built before the count is set to one: the pin's constructor
  // may store the filter's reference but must not call AddRef on it.
  TSourcePin FPin;
  std::atomic<ULONG> FReferences{1};
  FILTER_STATE FState = State_Stopped;
  IReferenceClock* FClock = nullptr;
  IFilterGraph* FGraph = nullptr;
  WCHAR FName[MAX_FILTER_NAME] = {};
  friend class TSourcePin;
};

#pragma GCC diagnostic pop

// Builds the one type the pin connects with. For 5 x 4 pixels the stride is 16 and the sample size
// 64, padding included.
TSourcePin::TSourcePin(TSourceFilter& Filter, const TTestVideoLayout& Layout) : FFilter(Filter), FLayout(Layout) {
  const std::int32_t Size = RowStride(Layout) * Layout.Height;
  FType.majortype = MEDIATYPE_Video;
  FType.subtype = MEDIASUBTYPE_RGB24;
  FType.bFixedSizeSamples = TRUE;
  FType.lSampleSize = static_cast<ULONG>(Size);
  FType.formattype = FORMAT_VideoInfo;
  FType.cbFormat = sizeof(VIDEOINFOHEADER);
  // From the task allocator, because the pin's destructor frees it with CoTaskMemFree.
  auto* Info = static_cast<VIDEOINFOHEADER*>(CoTaskMemAlloc(sizeof(VIDEOINFOHEADER)));
  *Info = VIDEOINFOHEADER{};
  Info->dwBitRate = TestVideoBitRate;
  Info->AvgTimePerFrame = Layout.FrameTime;
  Info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info->bmiHeader.biWidth = Layout.Width;
  // A negative height marks rows stored from the top down. FillFrame follows the same flag, so
  // format and data agree.
  Info->bmiHeader.biHeight = Layout.TopDown ? -Layout.Height : Layout.Height;
  Info->bmiHeader.biPlanes = 1;
  Info->bmiHeader.biBitCount = 24;
  Info->bmiHeader.biCompression = BI_RGB;
  Info->bmiHeader.biSizeImage = static_cast<DWORD>(Size);
  FType.pbFormat = reinterpret_cast<BYTE*>(Info);
}

// Each interface is a separate base with its own address, so the pointer is cast to that base
// before it becomes a void pointer. IUnknown is answered with the IPin base each time, as COM
// compares objects by that pointer.
HRESULT STDMETHODCALLTYPE TSourcePin::QueryInterface(REFIID Iid, void** Object) {
  if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_IPin)) {
    *Object = static_cast<IPin*>(this);
  } else if (IsEqualIID(Iid, IID_IKsPropertySet)) {
    *Object = static_cast<IKsPropertySet*>(this);
  } else if (IsEqualIID(Iid, IID_IAMStreamConfig)) {
    *Object = static_cast<IAMStreamConfig*>(this);
  } else {
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE TSourcePin::AddRef() { return FFilter.AddRef(); }

// The last release deletes the filter and this pin with it, so nothing of the pin may be used
// after it.
ULONG STDMETHODCALLTYPE TSourcePin::Release() { return FFilter.Release(); }

HRESULT STDMETHODCALLTYPE TSourcePin::Connect(IPin* Receiver, const AM_MEDIA_TYPE* Type) {
  if (FConnected != nullptr) return VFW_E_ALREADY_CONNECTED;
  if (!Accepts(Type)) return VFW_E_TYPE_NOT_ACCEPTED;
  // Type only decides whether to go on; what is offered is always the complete FType.
  if (FAILED(Receiver->ReceiveConnection(this, &FType))) return VFW_E_NO_ACCEPTABLE_TYPES;
  if (FAILED(Receiver->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&FInput)))) {
    // The receiver has already accepted the connection, so each later failure has to undo it
    // there.
    Receiver->Disconnect();
    return E_NOINTERFACE;
  }
  // The receiver's allocator is preferred; the system's standard memory allocator serves when it
  // offers none.
  if (FAILED(FInput->GetAllocator(&FAllocator)) &&
      FAILED(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                              reinterpret_cast<void**>(&FAllocator)))) {
    FInput->Release();
    FInput = nullptr;
    Receiver->Disconnect();
    return E_FAIL;
  }
  ALLOCATOR_PROPERTIES Wanted{}, Actual{};
  // If the receiver states no needs, Wanted stays zero and the minimums below decide: two buffers,
  // each of at least one whole frame, with an alignment of 1.
  FInput->GetAllocatorRequirements(&Wanted);
  Wanted.cBuffers = std::max<long>(Wanted.cBuffers, 2);
  Wanted.cbBuffer = std::max<long>(Wanted.cbBuffer, static_cast<long>(FType.lSampleSize));
  Wanted.cbAlign = std::max<long>(Wanted.cbAlign, 1);
  FAllocator->SetProperties(&Wanted, &Actual);
  FInput->NotifyAllocator(FAllocator, FALSE);
  // Set last, so that a failed attempt above leaves the pin unconnected and open to another.
  FConnected = Receiver;
  FConnected->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TSourcePin::Disconnect() {
  if (FConnected == nullptr) return S_FALSE;
  // The pusher uses all three pointers, so it must have ended before they are released.
  Stop();
  FAllocator->Release();
  FInput->Release();
  FConnected->Release();
  FAllocator = nullptr;
  FInput = nullptr;
  FConnected = nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TSourcePin::QueryPinInfo(PIN_INFO* Info) {
  Info->pFilter = &FFilter;
  // The caller releases the filter named in the structure.
  FFilter.AddRef();
  Info->dir = PINDIR_OUTPUT;
  std::memcpy(Info->achName, L"Out", sizeof L"Out");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TSourcePin::Get(REFGUID Set, DWORD Id, LPVOID, DWORD, LPVOID Data, DWORD DataSize,
                                          DWORD* Returned) {
  if (!IsEqualGUID(Set, AMPROPSETID_Pin) || Id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (Data == nullptr || DataSize < sizeof(GUID)) return E_UNEXPECTED;
  *static_cast<GUID*>(Data) = PIN_CATEGORY_CAPTURE;
  if (Returned != nullptr) *Returned = sizeof(GUID);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TSourcePin::GetStreamCaps(int Index, AM_MEDIA_TYPE** Type, BYTE* Caps) {
  // An index out of range is answered with S_FALSE and leaves both outputs unwritten.
  if (Index < 0 || Index > 1) return S_FALSE;
  VIDEO_STREAM_CONFIG_CAPS Capability{};
  Capability.guid = FORMAT_VideoInfo;
  *Type = NewMediaType(FType);
  if (Index == 0) {
    Capability.VideoStandard = TestVideoStandards;
    // The limits are fixed and do not depend on the layout. With the steps below, widths run 32,
    // 40 and so on to 640, heights 24, 28 and so on to 480.
    Capability.MinOutputSize = {32, 24};
    Capability.MaxOutputSize = {640, 480};
    Capability.OutputGranularityX = 8;
    Capability.OutputGranularityY = 4;
  } else {
    (*Type)->subtype = UnnamedSubtype;
    Capability.MinOutputSize = {16, 16};
    Capability.MaxOutputSize = {320, 240};
    Capability.OutputGranularityX = 16;
    Capability.OutputGranularityY = 16;
  }
  std::memcpy(Caps, &Capability, sizeof Capability);
  return S_OK;
}

void TSourcePin::Start() {
  // Does nothing when a pusher has not been joined yet, so a second Run starts no second thread,
  // and nothing when unconnected, so such a filter runs without frames.
  if (FPusher.joinable() || FAllocator == nullptr) return;
  // An earlier Stop left this true, which would end the new thread's loop before its first frame.
  FStopping = false;
  // An allocator hands out buffers only once committed, so this comes before the thread starts.
  FAllocator->Commit();
  FPusher = std::thread([this] { Push(); });
}

void TSourcePin::Stop() {
  // Set before the allocator is decommitted: a pusher woken by the failing GetBuffer must already
  // see it, or it would report the end of the stream.
  FStopping = true;
  // Unblocks a pusher waiting for a buffer.
  if (FAllocator != nullptr) FAllocator->Decommit();
  // Waits for the pusher, so Stop must not be called on that thread, for instance from inside the
  // receiver's Receive.
  if (FPusher.joinable()) FPusher.join();
}

void TSourcePin::FillFrame(std::int32_t Frame, BYTE* Data) const {
  // Bottom-up, picture row 0 goes to the last line in memory: with four rows and a stride of 16 it
  // starts at byte 48. Padding bytes at a line's end are not written.
  const std::int32_t Row = RowStride(FLayout);
  for (std::int32_t Y = 0; Y < FLayout.Height; ++Y) {
    // Bottom-up rows unless the format says otherwise.
    BYTE* Line = Data + static_cast<std::size_t>(FLayout.TopDown ? Y : FLayout.Height - 1 - Y) * Row;
    for (std::int32_t X = 0; X < FLayout.Width; ++X) {
      std::uint8_t BGR[3];
      TestVideoPixel(Frame, X, Y, BGR);
      std::memcpy(Line + X * 3, BGR, 3);
    }
  }
}

void TSourcePin::Push() {
  // COM is set up per thread, so the pusher does it for itself and undoes it at the end.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  for (std::int32_t Frame = 0; Frame < FLayout.Frames && !FStopping; ++Frame) {
    IMediaSample* Sample = nullptr;
    // Waits while all buffers are in use downstream, and fails once Stop has decommitted the
    // allocator.
    if (FAILED(FAllocator->GetBuffer(&Sample, nullptr, nullptr, 0)) || Sample == nullptr) break;
    BYTE* Data = nullptr;
    Sample->GetPointer(&Data);
    FillFrame(Frame, Data);
    const auto Size = static_cast<long>(FType.lSampleSize);
    // A short sample is filled completely but claims half its length, for example 32 of 64 bytes.
    Sample->SetActualDataLength(FLayout.ShortSamples ? Size / 2 : Size);
    Sample->SetSyncPoint(TRUE);
    if (FLayout.FrameTime > 0) {
      // Times are in units of 100 nanoseconds: at 400000 a frame, frame 2 runs from 800000 to
      // 1200000. With a frame time of zero, samples carry no times.
      REFERENCE_TIME Start = Frame * FLayout.FrameTime, End = Start + FLayout.FrameTime;
      Sample->SetTime(&Start, &End);
    }
    const HRESULT Result = FInput->Receive(Sample);
    // Gives the buffer back; without it GetBuffer would soon wait for good.
    Sample->Release();
    // S_FALSE also ends the loop, since a receiver uses it to say that it wants no more samples.
    if (Result != S_OK) break;
  }
  // Sent when the pusher ends by itself, but not when it was told to stop.
  if (!FStopping) FConnected->EndOfStream();
  CoUninitialize();
}

}  // namespace

// The caller owns the single reference the filter starts with.
IBaseFilter* NewTestVideoSource(const TTestVideoLayout& Layout) { return new TSourceFilter(Layout); }

// Blue tells the frame, green the column and red the row, each wrapped to a byte: frame 16 gives
// 259, stored as 3, the same as frame 0. Green first wraps at column 86 and red at row 52.
void TestVideoPixel(std::int32_t Frame, std::int32_t X, std::int32_t Y, std::uint8_t (&BGR)[3]) {
  BGR[0] = static_cast<std::uint8_t>(Frame * 16 + 3);
  BGR[1] = static_cast<std::uint8_t>(X * 3);
  BGR[2] = static_cast<std::uint8_t>(Y * 5);
}
