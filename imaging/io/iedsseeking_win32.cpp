// Time formats, positions and the waits of seeking and of measuring the
// time per frame.
#include <algorithm>

#include "ieds_win32.h"
#include "iedsquery_win32.h"

namespace {

// The longest that a seek waits for the graph and a new sample.
constexpr DWORD SettleLimitMs = 10000;
// The longest that the measurement of the frame time runs the graph: the
// position of a source that cannot seek never moves.
constexpr DWORD MeasureLimitMs = 3000;
// Between two looks at the graph or the grabber.
constexpr DWORD PollMs = 10;

const GUID* const TimeFormats[] = {&TIME_FORMAT_NONE,  &TIME_FORMAT_FRAME, &TIME_FORMAT_SAMPLE,
                                   &TIME_FORMAT_FIELD, &TIME_FORMAT_BYTE,  &TIME_FORMAT_MEDIA_TIME};

bool Before(DWORD Deadline) { return static_cast<std::int32_t>(Deadline - GetTickCount()) > 0; }

}  // namespace

void TIEDirectShow::SetTimeFormat(std::uint8_t Index) {
  Index &= 0x7F;
  if (Index > tfMediaTime || !FSeeking) return;
  FSeeking->SetTimeFormat(TimeFormats[Index]);
}

TIETimeFormat TIEDirectShow::GetTimeFormat() {
  GUID Format = GUID_NULL;
  if (!FSeeking || FAILED(FSeeking->GetTimeFormat(&Format))) return tfNone;
  for (std::uint8_t Index = tfNone; Index <= tfMediaTime; ++Index) {
    if (IsEqualGUID(Format, *TimeFormats[Index])) return static_cast<TIETimeFormat>(Index);
  }
  return tfNone;
}

std::int64_t TIEDirectShow::GetDuration() {
  LONGLONG Duration = 0;
  if (!FSeeking || FAILED(FSeeking->GetDuration(&Duration))) return 0;
  return Duration;
}

std::int64_t TIEDirectShow::GetPosition() {
  LONGLONG Position = 0;
  if (!FSeeking || FAILED(FSeeking->GetCurrentPosition(&Position))) return 0;
  return Position;
}

bool TIEDirectShow::WaitForState(DWORD Deadline) {
  if (!FControl) return true;
  for (;;) {
    OAFilterState State = State_Stopped;
    const HRESULT Result = FControl->GetState(100, &State);
    if (Result == S_OK || Result == VFW_S_CANT_CUE) return true;
    if (!Before(Deadline)) return false;
  }
}

bool TIEDirectShow::WaitForSegmentStart(std::uint32_t Count, DWORD Deadline) {
  while (FSegmentStarts == Count) {
    if (!Before(Deadline)) return false;
    Sleep(PollMs);
  }
  return true;
}

bool TIEDirectShow::SetPosition(std::int64_t Position) {
  if (!FSeeking) return false;
  // The first sample of the new segment: no later than half a frame after
  // its start, or a millisecond when the format tells no frame time.
  const std::int64_t FrameTime = FormatFrameTime().value_or(0);
  FSegmentStartWindow = FrameTime > 0 ? FrameTime / 2.0 / IEMediaTimeUnitsPerSecond : 0.001;
  const std::uint32_t Starts = FSegmentStarts;
  LONGLONG Start = Position;
  FSeeking->SetPositions(&Start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  const DWORD Deadline = GetTickCount() + SettleLimitMs;
  const bool Settled = WaitForState(Deadline);
  // A stopped graph moves no sample.
  if (!Settled || !FGrabber || GetState() == gsStopped) return Settled;
  return WaitForSegmentStart(Starts, Deadline);
}

std::optional<std::int64_t> TIEDirectShow::FormatFrameTime() {
  std::int64_t FrameTime = 0;
  if (FStreamConfig) {
    AM_MEDIA_TYPE* Type = nullptr;
    if (SUCCEEDED(FStreamConfig->GetFormat(&Type)) && Type != nullptr) {
      if (IsEqualGUID(Type->formattype, FORMAT_VideoInfo) && Type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        FrameTime = reinterpret_cast<const VIDEOINFOHEADER*>(Type->pbFormat)->AvgTimePerFrame;
      }
      DeleteIEMediaType(Type);
    }
  } else if (FGrabber) {
    AM_MEDIA_TYPE Type{};
    if (FAILED(FGrabber->GetConnectedMediaType(&Type))) return std::nullopt;
    const bool VideoInfo = IsEqualGUID(Type.formattype, FORMAT_VideoInfo) && Type.cbFormat >= sizeof(VIDEOINFOHEADER);
    if (VideoInfo) FrameTime = reinterpret_cast<const VIDEOINFOHEADER*>(Type.pbFormat)->AvgTimePerFrame;
    FreeIEMediaType(Type);
    if (!VideoInfo) return std::nullopt;
  }
  return FrameTime;
}

std::int64_t TIEDirectShow::GetAverageFrameTime() {
  const std::optional<std::int64_t> FrameTime = FormatFrameTime();
  if (!FrameTime) return 0;
  return *FrameTime != 0 ? *FrameTime : MeasureFrameTime();
}

// The time the position takes to move once the graph runs; 0 when it does
// not move within the limit.
std::int64_t TIEDirectShow::MeasureFrameTime() {
  if (!FSeeking) return 0;
  const TIETimeFormat Previous = GetTimeFormat();
  SetTimeFormat(tfMediaTime);
  std::int64_t Start = -1, Position = 0;
  Run();
  const DWORD Deadline = GetTickCount() + MeasureLimitMs;
  for (;;) {
    Position = GetPosition();
    if (Start == -1 && Position != 0) Start = Position;
    if (Start != -1 && Position != Start) break;
    if (!Before(Deadline)) break;
    Sleep(PollMs);
  }
  Pause();
  SetTimeFormat(Previous);
  return Start != -1 && Position != Start ? std::max<std::int64_t>(Position - Start, 0) : 0;
}
