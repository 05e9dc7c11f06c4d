// The video source: one DirectShow filter graph that plays a media file,
// takes video and audio from capture filters that its owner supplies
// (optionally writing them to an AVI or ASF file) or plays a DVD. It runs,
// pauses, stops and seeks the graph, reports the video format and the time
// per frame, and copies the current frame into a bitmap. New frames and graph
// events reach a window as posted messages that carry the object; a message
// whose object has gone since is recognised with IsAlive.
//
// The object belongs to the thread that created it, which must be able to
// hold a graph: one whose OLE the constructor could initialise (a thread
// already in the multi-threaded apartment cannot). Elsewhere Connect builds
// nothing and every operation does nothing or answers 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "iedsplatform_win32.h"
#include "ienotifytarget.h"
#include "object.h"

class TIEBitmap;
class TIESampleGrabberCB;

// One capability of a capture stream.
class TIEVideoFormat : public TObject {
 public:
  std::wstring SubtypeName;  // empty for a subtype outside the table
  std::int32_t BitsPerSecond = 0;
  std::wstring StandardNames;  // the analog standards, blank-separated
  std::int32_t SmallestWidth = 0;
  std::int32_t SmallestHeight = 0;
  std::int32_t LargestWidth = 0;
  std::int32_t LargestHeight = 0;
  std::int32_t WidthStep = 0;
  std::int32_t HeightStep = 0;
};

// The name of a media subtype, empty for one the table does not know.
std::wstring VideoSubtypeName(const GUID& Subtype);
// The names of the analog video standards of Mask, in table order, separated
// by one blank; empty for 0.
std::wstring AnalogVideoStandardNames(std::uint32_t Mask);

// Media time, the unit of positions and frame times, is 100 ns.
constexpr std::int64_t IEMediaTimeUnitsPerSecond = 10000000;

// Seeking time formats, by index.
enum TIETimeFormat : std::uint8_t { tfNone, tfFrame, tfSample, tfField, tfByte, tfMediaTime };

// Graph states of GetState.
enum TIEGraphState : std::uint8_t { gsStopped, gsPaused, gsRunning };

// Reference clocks of ClockSource.
enum TIEClockSource : std::uint8_t {
  csGraphChoice,    // no call
  csNoClock,        // the graph runs without a clock
  csSystemClock,    // a new system clock, kept by the object
  csVideoSource,    // the video source's clock
  csVideoRenderer,  // the video renderer's
  csAudioSource,    // the audio source's
  csAudioRenderer   // the clock of the graph's "Audio Renderer"
};

class TIEDirectShow : public TObject {
 public:
  TIEDirectShow();
  // Disconnects, then uninitialises OLE when the constructor initialised it.
  ~TIEDirectShow() override;
  TIEDirectShow(const TIEDirectShow&) = delete;
  TIEDirectShow& operator=(const TIEDirectShow&) = delete;

  // Whether Object is a TIEDirectShow that exists (any thread).
  static bool IsAlive(const void* Object);

  // Settings that Connect reads.
  std::wstring SourceFileName;
  // Capture filters that the owner created; the object holds a reference.
  IBaseFilter* VideoSourceFilter() const { return FVideoSourceFilter.Get(); }
  void SetVideoSourceFilter(IBaseFilter* Filter) { FVideoSourceFilter = Filter; }
  IBaseFilter* AudioSourceFilter() const { return FAudioSourceFilter.Get(); }
  void SetAudioSourceFilter(IBaseFilter* Filter) { FAudioSourceFilter = Filter; }
  IBaseFilter* VideoCompressorFilter() const { return FVideoCompressorFilter.Get(); }
  void SetVideoCompressorFilter(IBaseFilter* Filter) { FVideoCompressorFilter = Filter; }
  IBaseFilter* AudioCompressorFilter() const { return FAudioCompressorFilter.Get(); }
  void SetAudioCompressorFilter(IBaseFilter* Filter) { FAudioCompressorFilter = Filter; }
  // Only ".avi" and ".asf" (in any case) make a capture file.
  std::wstring CaptureFileName;
  // Not empty: Connect builds the DVD graph.
  std::wstring DvdVolumePath;
  bool GrabFrames = false;
  // Renders the video windowless into the notify window.
  bool ShowVideo = false;
  bool PlayAudio = false;
  TIEClockSource ClockSource = csGraphChoice;
  // Milliseconds given to a clock slave when 0 or more.
  std::int32_t ClockTolerance = -1;

  HWND NotifyWindow() const;
  UINT NewFrameMessage() const { return FNotifyTarget.Get().Message; }
  UINT GraphEventMessage() const { return FGraphEventMessage; }
  // While false no new-frame message is posted.
  bool FramesWanted() const { return FFramesWanted; }
  void SetFramesWanted(bool Value) { FFramesWanted = Value; }

  // Filled by Connect.
  const std::vector<std::unique_ptr<TIEVideoFormat>>& CaptureFormats() const { return FCaptureFormats; }
  const std::vector<std::wstring>& CrossbarInputs() const { return FCrossbarInputs; }

  // Builds the DVD graph or the stream graph, left stopped; FramesWanted
  // becomes true.
  void Connect();
  // Stops a graph that is not stopped and releases every graph object; the
  // settings, the owner's filters and the two lists stay.
  void Disconnect();
  bool IsConnected() const { return FGraph != nullptr; }

  void Run();
  void Pause();
  // Within 100 ms; stopped without a graph.
  TIEGraphState GetState();
  // Only the low 7 bits of Index count; beyond tfMediaTime nothing.
  void SetTimeFormat(std::uint8_t Index);
  TIETimeFormat GetTimeFormat();
  // In the current time format; 0 without seeking or when the graph fails.
  std::int64_t GetDuration();
  std::int64_t GetPosition();
  // Seeks, then waits (at most 10 s) until the graph has settled and, while
  // a sample grabber runs, until it has taken the first sample of the new
  // position: the graph may say it has settled while the grabber still
  // holds, or still receives, frames of the old one. False when the wait
  // ended at its limit.
  bool SetPosition(std::int64_t Position);
  // Width, height and subtype name of the video; unchanged when neither a
  // stream configuration nor a sample grabber tells them.
  void GetVideoFormat(std::int32_t& Width, std::int32_t& Height, std::wstring& FormatName);
  // In 100-ns units: the format's, else measured by running the graph until
  // its position moves (at most 3 s; 0 when it never moves).
  std::int64_t GetAverageFrameTime();
  // Copies the current frame into Bitmap: the windowless renderer's image at
  // Bitmap's former size, then the sample grabber's frame (ie24RGB of the
  // frame's size, row 0 the picture's top line). False when no frame was
  // copied; Bitmap is then as it was.
  bool GrabFrame(TIEBitmap& Bitmap);

  // With a graph, its events go to Window at once; new frames only after
  // the next Connect, which installs the grabber's callback.
  void SetNotifyWindow(HWND Window, UINT NewFrameMsg, UINT EventMsg);
  // Takes the next graph event, if any, freeing its parameters; false when
  // none is waiting.
  bool GetEvent(long& Code);

  // The windowless renderer; nothing without one.
  void SetVideoPosition(const RECT& Source, const RECT& Destination);
  void GetNativeVideoSize(std::int32_t& Width, std::int32_t& Height);
  void RepaintVideo(HWND Window, HDC DC);

  // Run by the grabber's callback on the streaming thread for each sample,
  // with its time in seconds from the start of its segment.
  void SampleArrived(double SampleTime);

 private:
  bool CanHoldGraph() const;
  void BuildStreamGraph();
  void BuildDvdGraph();
  // Adds the windowless renderer; none when it cannot be made windowless.
  void AddWindowlessRenderer(bool RemoveOld);
  void RenderStreams(IBaseFilter* Middle, IBaseFilter* Sink, IBaseFilter* Mux);
  void FindSourceInterfaces(IBaseFilter* MainSource);
  void ChooseClock();
  void RouteTunerAudio();
  void FillCaptureFormats();
  void FillCrossbarInputs();
  void RegisterEvents();
  ComPtr<IBaseFilter> CreateFilter(const CLSID& Class, const wchar_t* Name);
  // Polls GetState until Done or the deadline (tick count); false at the deadline.
  bool WaitForState(DWORD Deadline);
  bool WaitForSegmentStart(std::uint32_t Count, DWORD Deadline);
  // The time per frame that the format tells: 0 when it tells none, nothing
  // when the grabber's type is not video-info.
  std::optional<std::int64_t> FormatFrameTime();
  std::int64_t MeasureFrameTime();
  // The grabber's frame onto Bitmap; false when it has none.
  bool CopyGrabberFrame(TIEBitmap& Bitmap);
  bool CopyRendererImage(TIEBitmap& Bitmap);

  bool FOleInitialised = false;
  DWORD FThreadId;

  ComPtr<IBaseFilter> FVideoSourceFilter;
  ComPtr<IBaseFilter> FAudioSourceFilter;
  ComPtr<IBaseFilter> FVideoCompressorFilter;
  ComPtr<IBaseFilter> FAudioCompressorFilter;

  // Read by the streaming thread as each frame arrives.
  TIENotifyTarget FNotifyTarget;
  UINT FGraphEventMessage = 0;
  std::atomic<bool> FFramesWanted{true};
  // Samples that passed the grabber at the start of a segment (within
  // FSegmentStartWindow seconds of it): a seek starts a segment at the new
  // position, while samples of the old one may still come in after it.
  std::atomic<std::uint32_t> FSegmentStarts{0};
  std::atomic<double> FSegmentStartWindow{0};

  std::vector<std::unique_ptr<TIEVideoFormat>> FCaptureFormats;
  std::vector<std::wstring> FCrossbarInputs;

  // The graph objects, released by Disconnect in the reverse of this order.
  ComPtr<IGraphBuilder> FGraph;
  ComPtr<ICaptureGraphBuilder2> FBuilder;
  ComPtr<IBaseFilter> FFileSource;
  ComPtr<IBaseFilter> FColorConverter;
  ComPtr<IBaseFilter> FGrabberFilter;
  ComPtr<ISampleGrabber> FGrabber;
  ComPtr<IBaseFilter> FNullRenderer;
  ComPtr<IBaseFilter> FAviDecompressor;
  ComPtr<IMediaControl> FControl;
  ComPtr<IMediaSeeking> FSeeking;
  ComPtr<IMediaEventEx> FEvents;
  ComPtr<IAMVideoCompression> FVideoCompression;
  ComPtr<IAMStreamConfig> FStreamConfig;
  ComPtr<IBaseFilter> FCrossbarFilter;
  ComPtr<IAMCrossbar> FCrossbar;
  ComPtr<IBaseFilter> FTunerFilter;
  ComPtr<IAMTVTuner> FTuner;
  ComPtr<IAMAnalogVideoDecoder> FVideoDecoder;
  ComPtr<IAMClockSlave> FClockSlave;
  ComPtr<IVideoFrameStep> FFrameStep;
  ComPtr<IBaseFilter> FRenderer;
  ComPtr<IVMRFilterConfig> FRendererConfig;
  ComPtr<IVMRWindowlessControl> FWindowless;
  ComPtr<IDvdControl2> FDvdControl;
  ComPtr<IDvdInfo2> FDvdInfo;
  ComPtr<IReferenceClock> FSystemClock;
  // The callback handed to the grabber; the grabber keeps it alive.
  TIESampleGrabberCB* FCallback = nullptr;
};
