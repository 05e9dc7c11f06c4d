// Building, running and releasing the graph, and the notify window.
#include "ieds_win32.h"

#include <cmath>
#include <mutex>
#include <set>

#include "iedsgrabbercb_win32.h"
#include "iedsquery_win32.h"
#include "iesystem.h"

namespace {

// Handles are sign-extended from their 32 bits.
HWND TargetWindow(const TIENotifyTarget::TTarget& Target) {
  // SetNotifyWindow stores the handle through HandleToULong and this turns it back. A stored 0
  // gives a null window, which callers test for before they use it.
  return static_cast<HWND>(LongToHandle(static_cast<LONG>(Target.Window)));
}

// The objects that exist: a posted message names one by address, and may be
// handled after it has gone.
std::mutex& LiveObjectsLock() {
  // A local static is built on first use, by one thread only, so the lock exists however early the
  // first object is created.
  static std::mutex Lock;
  return Lock;
}
// The set has no locking of its own: whoever touches it must hold LiveObjectsLock for the whole
// access.
std::set<const void*>& LiveObjects() {
  static std::set<const void*> Objects;
  return Objects;
}

// The comparison is exact, so Extension is given without its dot and in lower case, the form
// expected from IEGetFileExtW.
bool HasExtension(const std::wstring& FileName, const wchar_t* Extension) {
  return IEGetFileExtW(FileName, false) == Extension;
}

}  // namespace

TIEDirectShow::TIEDirectShow() : FThreadId(GetCurrentThreadId()) {
  // A failure (a thread of the multi-threaded apartment) must not be
  // balanced by an OleUninitialize; S_FALSE counts as one initialisation.
  FOleInitialised = SUCCEEDED(OleInitialize(nullptr));
  const std::lock_guard<std::mutex> Scope(LiveObjectsLock());
  LiveObjects().insert(this);
}

// The order matters. Every COM reference has to be gone before OleUninitialize, and the ComPtr
// members would otherwise be released only after this body has ended.
TIEDirectShow::~TIEDirectShow() {
  Disconnect();
  FVideoSourceFilter.Reset();
  FAudioSourceFilter.Reset();
  FVideoCompressorFilter.Reset();
  FAudioCompressorFilter.Reset();
  {
    const std::lock_guard<std::mutex> Scope(LiveObjectsLock());
    LiveObjects().erase(this);
  }
  if (FOleInitialised) OleUninitialize();
}

// Only the address is compared and Object is never dereferenced, so the pointer from an old
// message may be passed in.
bool TIEDirectShow::IsAlive(const void* Object) {
  const std::lock_guard<std::mutex> Scope(LiveObjectsLock());
  return LiveObjects().count(Object) != 0;
}

bool TIEDirectShow::CanHoldGraph() const { return FOleInitialised && GetCurrentThreadId() == FThreadId; }

void TIEDirectShow::Connect() {
  // Set before the thread check, so it becomes true even when no graph is built.
  FFramesWanted = true;
  // The objects of an earlier graph would stay in it, running.
  Disconnect();
  if (!CanHoldGraph()) return;
  // A DVD path takes precedence: the source file and the capture filters are then ignored.
  if (!DvdVolumePath.empty()) {
    BuildDvdGraph();
  } else {
    BuildStreamGraph();
  }
}

// FGraph must exist. The result is null when the class cannot be created, and callers pass that
// null on as "no filter here".
ComPtr<IBaseFilter> TIEDirectShow::CreateFilter(const CLSID& Class, const wchar_t* Name) {
  ComPtr<IBaseFilter> Filter = CreateIEComObject<IBaseFilter>(Class, IID_IBaseFilter);
  if (Filter) FGraph->AddFilter(Filter.Get(), Name);
  return Filter;
}

void TIEDirectShow::BuildStreamGraph() {
  FGraph = CreateIEComObject<IGraphBuilder>(CLSID_FilterGraph, IID_IGraphBuilder);
  FBuilder = CreateIEComObject<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2);
  // Without DirectShow there is no graph to build.
  if (!FGraph || !FBuilder) {
    // Both are dropped even if only one is missing, so that IsConnected answers false and no
    // half-built graph remains.
    FBuilder.Reset();
    FGraph.Reset();
    return;
  }
  // The builder has to be given this graph before any RenderStream or FindInterface call, since
  // those work on the builder's own graph.
  FBuilder->SetFiltergraph(FGraph.Get());
  if (FVideoSourceFilter) FGraph->AddFilter(FVideoSourceFilter.Get(), L"VideoCapture");
  if (FAudioSourceFilter) FGraph->AddFilter(FAudioSourceFilter.Get(), L"AudioCapture");
  if (!SourceFileName.empty()) {
    FGraph->AddSourceFilter(SourceFileName.c_str(), L"FileFilter", FFileSource.ReleaseAndGetAddressOf());
  }
  if (FVideoCompressorFilter) FGraph->AddFilter(FVideoCompressorFilter.Get(), L"VideoCodec");
  if (FAudioCompressorFilter) FGraph->AddFilter(FAudioCompressorFilter.Get(), L"AudioCodec");

  ComPtr<IBaseFilter> Mux;
  // SetOutputFileName adds the multiplexer and the file writer to the graph and hands back the
  // multiplexer. With any other extension Mux stays null and nothing is written.
  if (HasExtension(CaptureFileName, L"avi")) {
    FBuilder->SetOutputFileName(&MEDIASUBTYPE_Avi, CaptureFileName.c_str(), Mux.ReleaseAndGetAddressOf(), nullptr);
  } else if (HasExtension(CaptureFileName, L"asf")) {
    FBuilder->SetOutputFileName(&MEDIASUBTYPE_Asf, CaptureFileName.c_str(), Mux.ReleaseAndGetAddressOf(), nullptr);
  }
  IBaseFilter* Sink = Mux.Get();

  // Middle is the filter each video route passes through: the owner's compressor, else the colour
  // converter, which gives way to the grabber below. A compressor rules out the grabber.
  IBaseFilter* Middle = FVideoCompressorFilter.Get();
  if (Middle == nullptr) {
    FColorConverter = CreateFilter(CLSID_Colour, L"ColorConverter");
    Middle = FColorConverter.Get();
  }
  if (GrabFrames && !FVideoCompressorFilter) {
    FGrabberFilter = CreateFilter(CLSID_IESampleGrabber, L"SampleGrabber");
    if (FGrabberFilter) FGrabber = QueryIE<ISampleGrabber>(FGrabberFilter.Get(), IID_ISampleGrabber);
    if (FGrabber) {
      // The grabber keeps a copy of the latest sample only with buffering on, and its current
      // buffer cannot be read without one.
      FGrabber->SetBufferSamples(TRUE);
      AM_MEDIA_TYPE Type{};
      Type.majortype = MEDIATYPE_Video;
      Type.subtype = MEDIASUBTYPE_RGB24;
      // The type must be set before RenderStreams connects the grabber, because it decides which
      // connections the grabber accepts.
      FGrabber->SetMediaType(&Type);
      // Installed whatever the notify window: SetPosition counts the
      // samples; messages go out only while there is a window.
      FCallback = new TIESampleGrabberCB(this);
      // The 1 selects BufferCB, which receives the sample time and the data buffer; 0 would select
      // SampleCB. Disconnect passes the same number when it removes the callback.
      FGrabber->SetCallback(FCallback, 1);
    }
    Middle = FGrabberFilter.Get();
  }
  // The renderer replaces the multiplexer as Sink, but Mux is still passed to RenderStreams. With
  // "a.avi" and ShowVideo the camera's capture pin feeds the file and its preview the renderer;
  // without ShowVideo, Sink and Mux are the same filter.
  if (ShowVideo) {
    AddWindowlessRenderer(true);
    Sink = FRenderer.Get();
  }
  // Reached with no capture file and no usable renderer, for example when frames are only grabbed.
  // The stream still needs an end, or it could not run through Middle.
  if (Sink == nullptr) {
    FNullRenderer = CreateFilter(CLSID_IENullRenderer, L"NullRenderer");
    Sink = FNullRenderer.Get();
  }
  // Has to be in the graph before RenderStreams, whose fallback route for files names it.
  FAviDecompressor = CreateFilter(CLSID_AVIDec, L"AVI Decompressor");

  RenderStreams(Middle, Sink, Mux.Get());
  // A file wins over a capture filter. With neither, as when only audio is captured, MainSource is
  // null and the steps that need it are skipped.
  IBaseFilter* MainSource = FFileSource ? FFileSource.Get() : FVideoSourceFilter.Get();
  // With no sink given, the builder ends the stream in the default audio renderer.
  if (PlayAudio && MainSource != nullptr) {
    FBuilder->RenderStream(nullptr, &MEDIATYPE_Audio, MainSource, nullptr, nullptr);
  }

  FControl = QueryIE<IMediaControl>(FGraph.Get(), IID_IMediaControl);
  FSeeking = QueryIE<IMediaSeeking>(FGraph.Get(), IID_IMediaSeeking);
  FEvents = QueryIE<IMediaEventEx>(FGraph.Get(), IID_IMediaEventEx);
  RegisterEvents();
  if (FVideoCompressorFilter) {
    FVideoCompression = QueryIE<IAMVideoCompression>(FVideoCompressorFilter.Get(), IID_IAMVideoCompression);
  }
  FindSourceInterfaces(MainSource);
  FFrameStep = QueryIE<IVideoFrameStep>(FGraph.Get(), IID_IVideoFrameStep);
  // Must follow the rendering: the "Audio Renderer" that csAudioRenderer looks up by name joins
  // the graph only when an audio stream is rendered.
  ChooseClock();
  if (MainSource != nullptr) {
    FBuilder->FindInterface(nullptr, nullptr, MainSource, IID_IAMClockSlave, OutIE(FClockSlave));
  }
  if (FClockSlave && ClockTolerance >= 0) FClockSlave->SetErrorTolerance(static_cast<DWORD>(ClockTolerance));
  // Both lists read interfaces that FindSourceInterfaces has just stored, so they can be filled
  // only after it.
  FillCaptureFormats();
  FillCrossbarInputs();
}

void TIEDirectShow::RenderStreams(IBaseFilter* Middle, IBaseFilter* Sink, IBaseFilter* Mux) {
  ICaptureGraphBuilder2& Builder = *FBuilder.Get();
  if (IBaseFilter* Video = FVideoSourceFilter.Get()) {
    // True when a file is written while the video goes elsewhere: the capture pin goes through
    // Middle to the file and the preview pin straight to Sink. Otherwise one route does it all,
    // ending in the file, the renderer or the null renderer.
    if (Mux != nullptr && Mux != Sink) {
      Builder.RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, Video, Middle, Mux);
      Builder.RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, Video, nullptr, Sink);
    } else {
      Builder.RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, Video, Middle, Sink);
    }
  }
  if (IBaseFilter* Audio = FAudioSourceFilter.Get()) {
    Builder.RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, Audio, FAudioCompressorFilter.Get(), Sink);
  }
  if (IBaseFilter* File = FFileSource.Get()) {
    // The platform's own decoders first: the search for a route through the
    // AVI decompressor (the system's video codecs) tries every filter there
    // is before it fails, which takes seconds where no such codec decodes
    // the file. Of the other routes, which connect depends on what the
    // earlier ones connected; the others fail and change nothing.
    if (FAILED(Builder.RenderStream(nullptr, nullptr, File, Middle, Sink))) {
      // This route has two legs: the file through the AVI decompressor to Middle, then Middle to
      // Sink. The last attempt takes the video stream alone, without the decompressor.
      Builder.RenderStream(nullptr, nullptr, File, FAviDecompressor.Get(), Middle);
      if (Middle != nullptr) Builder.RenderStream(nullptr, nullptr, Middle, nullptr, Sink);
      Builder.RenderStream(nullptr, &MEDIATYPE_Video, File, Middle, Sink);
    }
    if (Sink != nullptr && FAudioCompressorFilter) {
      Builder.RenderStream(nullptr, nullptr, File, FAudioCompressorFilter.Get(), Sink);
    }
  }
}

// The three members are set only at the end, after every step has succeeded, so a non-null
// FRenderer means that FWindowless is there too.
void TIEDirectShow::AddWindowlessRenderer(bool RemoveOld) {
  if (RemoveOld && FRenderer) FGraph->RemoveFilter(FRenderer.Get());
  FWindowless.Reset();
  FRendererConfig.Reset();
  FRenderer.Reset();
  ComPtr<IBaseFilter> Renderer = CreateIEComObject<IBaseFilter>(CLSID_VideoMixingRenderer, IID_IBaseFilter);
  if (!Renderer) return;
  FGraph->AddFilter(Renderer.Get(), L"Video Mixing Renderer");
  ComPtr<IVMRFilterConfig> Config = QueryIE<IVMRFilterConfig>(Renderer.Get(), IID_IVMRFilterConfig);
  // Starts as a failure, so a renderer without the configuration interface is turned down by the
  // same test as one that refuses the mode. Windowless mode has to be chosen before the renderer
  // is connected.
  HRESULT Mode = E_NOINTERFACE;
  if (Config) {
    Config->SetNumberOfStreams(1);
    Mode = Config->SetRenderingMode(VMRMode_Windowless);
  }
  ComPtr<IVMRWindowlessControl> Windowless = QueryIE<IVMRWindowlessControl>(Renderer.Get(), IID_IVMRWindowlessControl);
  // A renderer that cannot draw into the notify window would open a window
  // of its own: the video then goes nowhere, as without ShowVideo.
  if (FAILED(Mode) || !Windowless || FAILED(Windowless->SetVideoClippingWindow(NotifyWindow()))) {
    // It is already in the graph, and left there it could still be picked when the streams are
    // connected.
    FGraph->RemoveFilter(Renderer.Get());
    return;
  }
  Windowless->SetAspectRatioMode(VMR_ARMODE_NONE);
  // The test is needed: InvalidateRect with a null window would invalidate every window on the
  // desktop.
  if (NotifyWindow() != nullptr) InvalidateRect(NotifyWindow(), nullptr, FALSE);
  FRenderer = Renderer;
  FRendererConfig = Config;
  FWindowless = Windowless;
}

void TIEDirectShow::BuildDvdGraph() {
  FGraph = CreateIEComObject<IGraphBuilder>(CLSID_FilterGraph, IID_IGraphBuilder);
  if (!FGraph) return;
  ComPtr<IBaseFilter> Navigator = CreateFilter(CLSID_DVDNavigator, L"DVD Navigator");
  if (!Navigator) return;
  // This changes the owner's setting itself, so a later stream graph shows its video too unless
  // the owner clears it.
  ShowVideo = true;
  AddWindowlessRenderer(false);
  ComPtr<IEnumPins> Pins;
  if (SUCCEEDED(Navigator->EnumPins(Pins.ReleaseAndGetAddressOf()))) {
    // Each pin of the navigator is rendered on its own, and Render adds whatever filters it needs.
    // The windowless renderer was added first so that the video can end in it.
    ComPtr<IPin> Pin;
    while (Pins->Next(1, Pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) FGraph->Render(Pin.Get());
  }
  FEvents = QueryIE<IMediaEventEx>(FGraph.Get(), IID_IMediaEventEx);
  FControl = QueryIE<IMediaControl>(FGraph.Get(), IID_IMediaControl);
  FSeeking = QueryIE<IMediaSeeking>(FGraph.Get(), IID_IMediaSeeking);
  RegisterEvents();
  FDvdControl = QueryIE<IDvdControl2>(Navigator.Get(), IID_IDvdControl2);
  FDvdInfo = QueryIE<IDvdInfo2>(Navigator.Get(), IID_IDvdInfo2);
}

void TIEDirectShow::FindSourceInterfaces(IBaseFilter* MainSource) {
  if (MainSource == nullptr) return;
  ICaptureGraphBuilder2& Builder = *FBuilder.Get();
  Builder.FindInterface(nullptr, nullptr, MainSource, IID_IAMStreamConfig, OutIE(FStreamConfig));
  Builder.FindInterface(nullptr, nullptr, MainSource, IID_IAMCrossbar, OutIE(FCrossbar));
  // The crossbar must be looked up before the tuner, because RouteTunerAudio returns at once
  // without it. Its filter is kept for FillCrossbarInputs, which lists the pins.
  if (FCrossbar) FCrossbarFilter = QueryIE<IBaseFilter>(FCrossbar.Get(), IID_IBaseFilter);
  Builder.FindInterface(nullptr, nullptr, MainSource, IID_IAMTVTuner, OutIE(FTuner));
  if (FTuner) {
    FTunerFilter = QueryIE<IBaseFilter>(FTuner.Get(), IID_IBaseFilter);
    RouteTunerAudio();
  }
  Builder.FindInterface(nullptr, nullptr, MainSource, IID_IAMAnalogVideoDecoder, OutIE(FVideoDecoder));
}

void TIEDirectShow::RouteTunerAudio() {
  if (!FCrossbar) return;
  long Outputs = 0, Inputs = 0;
  if (FAILED(FCrossbar->get_PinCounts(&Outputs, &Inputs))) return;
  long AudioDecoder = -1, AudioTuner = -1;
  // One index runs over the outputs and then the inputs. With 2 outputs and 5 inputs, Pin 1 is
  // output 1 and Pin 4 is input 4 - 2 = 2; Route needs these separate numbers.
  for (long Pin = 0; Pin < Outputs + Inputs; ++Pin) {
    long Related = 0, Type = 0;
    if (FAILED(FCrossbar->get_CrossbarPinInfo(Pin >= Outputs, Pin >= Outputs ? Pin - Outputs : Pin, &Related, &Type))) {
      continue;
    }
    if (Pin < Outputs && Type == PhysConn_Audio_AudioDecoder) AudioDecoder = Pin;
    if (Pin >= Outputs && Type == PhysConn_Audio_Tuner) AudioTuner = Pin - Outputs;
  }
  if (AudioDecoder >= 0 && AudioTuner >= 0) FCrossbar->Route(AudioDecoder, AudioTuner);
}

void TIEDirectShow::ChooseClock() {
  if (ClockSource == csGraphChoice) return;
  ComPtr<IMediaFilter> Filter = QueryIE<IMediaFilter>(FGraph.Get(), IID_IMediaFilter);
  if (!Filter) return;
  ComPtr<IReferenceClock> Clock;
  switch (ClockSource) {
    case csSystemClock:
      FSystemClock = CreateIEComObject<IReferenceClock>(CLSID_SystemClock, IID_IReferenceClock);
      Clock = FSystemClock;
      break;
    case csVideoSource: Clock = QueryIE<IReferenceClock>(FVideoSourceFilter.Get(), IID_IReferenceClock); break;
    case csVideoRenderer: Clock = QueryIE<IReferenceClock>(FRenderer.Get(), IID_IReferenceClock); break;
    case csAudioSource: Clock = QueryIE<IReferenceClock>(FAudioSourceFilter.Get(), IID_IReferenceClock); break;
    case csAudioRenderer: {
      ComPtr<IBaseFilter> Renderer;
      FGraph->FindFilterByName(L"Audio Renderer", Renderer.ReleaseAndGetAddressOf());
      Clock = QueryIE<IReferenceClock>(Renderer.Get(), IID_IReferenceClock);
      break;
    }
    default: break;
  }
  // A null clock makes the graph run without one, as fast as data arrives. That is how csNoClock
  // works, through the default case, and also the result when the chosen filter offers no clock.
  Filter->SetSyncSource(Clock.Get());
}

void TIEDirectShow::RegisterEvents() {
  if (FEvents && NotifyWindow() != nullptr) {
    FEvents->SetNotifyWindow(reinterpret_cast<OAHWND>(NotifyWindow()), static_cast<long>(FGraphEventMessage),
                             reinterpret_cast<LONG_PTR>(this));
  }
}

void TIEDirectShow::Disconnect() {
  // Stopping comes first, while the graph is whole. Without a graph GetState answers gsStopped and
  // all that follows is harmless, so Disconnect may be called repeatedly.
  if (FControl && GetState() != gsStopped) FControl->Stop();
  // The grabber may outlive the graph in a reference held elsewhere: its
  // callback must not reach this object any more.
  if (FGrabber) FGrabber->SetCallback(nullptr, 1);
  if (FCallback != nullptr) {
    // Detach cuts the link to this object before the reference is given up, since the callback
    // itself may live on in the grabber.
    FCallback->Detach();
    FCallback->Release();
    FCallback = nullptr;
  }
  if (FEvents) FEvents->SetNotifyWindow(0, 0, 0);
  FDvdInfo.Reset();
  FDvdControl.Reset();
  FWindowless.Reset();
  FRendererConfig.Reset();
  FRenderer.Reset();
  FFrameStep.Reset();
  FClockSlave.Reset();
  FVideoDecoder.Reset();
  FTunerFilter.Reset();
  FTuner.Reset();
  FCrossbarFilter.Reset();
  FCrossbar.Reset();
  FStreamConfig.Reset();
  FVideoCompression.Reset();
  FEvents.Reset();
  FSeeking.Reset();
  FControl.Reset();
  FAviDecompressor.Reset();
  FNullRenderer.Reset();
  FGrabber.Reset();
  FGrabberFilter.Reset();
  FColorConverter.Reset();
  FFileSource.Reset();
  FBuilder.Reset();
  FGraph.Reset();
  FSystemClock.Reset();
  // Cleared after the callback is detached, so the next graph counts from 0.
  FSegmentStarts = 0;
}

void TIEDirectShow::Run() {
  if (FControl) FControl->Run();
}

void TIEDirectShow::Pause() {
  if (FControl) FControl->Pause();
}

TIEGraphState TIEDirectShow::GetState() {
  if (!FControl) return gsStopped;
  // Preset so that a call that fails without storing a state reads as stopped.
  OAFilterState State = State_Stopped;
  FControl->GetState(100, &State);
  switch (State) {
    case State_Paused: return gsPaused;
    case State_Running: return gsRunning;
    default: return gsStopped;
  }
}

HWND TIEDirectShow::NotifyWindow() const { return TargetWindow(FNotifyTarget.Get()); }

void TIEDirectShow::SetNotifyWindow(HWND Window, UINT NewFrameMsg, UINT EventMsg) {
  // Window and message go in together, because the streaming thread may read them at any moment.
  FNotifyTarget.Set({HandleToULong(Window), NewFrameMsg});
  FGraphEventMessage = EventMsg;
  if (IsConnected()) RegisterEvents();
}

bool TIEDirectShow::GetEvent(long& Code) {
  if (!FEvents) return false;
  LONG_PTR First = 0, Second = 0;
  // The timeout of 0 means that it never waits. Several events may be queued behind one message,
  // so a caller should repeat the call until it returns false.
  if (FEvents->GetEvent(&Code, &First, &Second, 0) != S_OK) return false;
  FEvents->FreeEventParams(Code, First, Second);
  return true;
}

void TIEDirectShow::SampleArrived(double SampleTime) {
  // The distance from 0 counts, on either side: with a window of 0.02 s, samples at -0.01 and 0.01
  // count and one at 0.04 does not. While the window is 0 nothing counts.
  if (std::fabs(SampleTime) < FSegmentStartWindow) ++FSegmentStarts;
  const TIENotifyTarget::TTarget Target = FNotifyTarget.Get();
  if (FFramesWanted && Target.Window != 0) {
    // Posting returns at once, so the streaming thread never waits for the window's thread. The
    // receiver checks the address with IsAlive before using it.
    PostMessageW(TargetWindow(Target), Target.Message, 0, reinterpret_cast<LPARAM>(this));
  }
}

void TIEDirectShow::SetVideoPosition(const RECT& Source, const RECT& Destination) {
  // The interface takes pointers to non-const rectangles, so it is given copies.
  RECT From = Source, To = Destination;
  if (FWindowless) FWindowless->SetVideoPosition(&From, &To);
}

void TIEDirectShow::GetNativeVideoSize(std::int32_t& Width, std::int32_t& Height) {
  if (!FWindowless) return;
  LONG W = 0, H = 0;
  // The results are stored only on success; otherwise the caller's values stay as they were.
  if (SUCCEEDED(FWindowless->GetNativeVideoSize(&W, &H, nullptr, nullptr))) {
    Width = W;
    Height = H;
  }
}

void TIEDirectShow::RepaintVideo(HWND Window, HDC DC) {
  if (FWindowless) FWindowless->RepaintVideo(Window, DC);
}
