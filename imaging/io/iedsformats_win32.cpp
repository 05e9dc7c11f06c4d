// The capture source's capabilities and crossbar inputs, with the tables that
// name media subtypes and analog video standards.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ieds_win32.h"
#include "iedsquery_win32.h"

namespace {

// A subtype named by a four-character code: {XXXXXXXX-0000-0010-8000-00AA00389B71}.
constexpr GUID FourCCSubtype(const char (&Code)[5]) {
  // The first character becomes the lowest byte: "YUY2" gives 0x32595559. The casts to unsigned
  // char stop a negative char from spreading its sign over the other bytes, and the last one is
  // widened so that its shift by 24 cannot overflow an int.
  return {static_cast<unsigned long>(static_cast<unsigned char>(Code[0]) | static_cast<unsigned char>(Code[1]) << 8 |
                                     static_cast<unsigned char>(Code[2]) << 16 |
                                     static_cast<unsigned long>(static_cast<unsigned char>(Code[3])) << 24),
          0x0000,
          0x0010,
          {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

// The platform's RGB subtypes: {E436EBxx-524F-11CE-9F53-0020AF0BA770}.
constexpr GUID RgbSubtype(unsigned long First) {
  // The RGB subtypes in the table differ only in this first field.
  return {First, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
}

struct TSubtypeName {
  GUID Subtype;
  const wchar_t* Name;
};

// Searched in this order.
constexpr TSubtypeName SubtypeNames[] = {
    {FourCCSubtype("CLPL"), L"CLPL"},
    {FourCCSubtype("YUYV"), L"YUYV"},
    {FourCCSubtype("IYUV"), L"IYUV"},
    {FourCCSubtype("YVU9"), L"YVU9"},
    {FourCCSubtype("Y411"), L"Y411"},
    {FourCCSubtype("Y41P"), L"Y41P"},
    {FourCCSubtype("YUY2"), L"YUY2"},
    {FourCCSubtype("YVYU"), L"YVYU"},
    {FourCCSubtype("UYVY"), L"UYVY"},
    {FourCCSubtype("Y211"), L"Y211"},
    {FourCCSubtype("YV12"), L"YV12"},
    {FourCCSubtype("CLJR"), L"CLJR"},
    {FourCCSubtype("IF09"), L"IF09"},
    {FourCCSubtype("CPLA"), L"CPLA"},
    {FourCCSubtype("MJPG"), L"MJPG"},
    {FourCCSubtype("TVMJ"), L"TVMJ"},
    {FourCCSubtype("WAKE"), L"WAKE"},
    {FourCCSubtype("CFCC"), L"CFCC"},
    {FourCCSubtype("IJPG"), L"IJPG"},
    {FourCCSubtype("Plum"), L"Plum"},
    {FourCCSubtype("DVCS"), L"DVCS"},
    {FourCCSubtype("DVSD"), L"DVSD"},
    {FourCCSubtype("MDVF"), L"MDVF"},
    {RgbSubtype(0xE436EB78), L"RGB1"},
    {RgbSubtype(0xE436EB79), L"RGB4"},
    {RgbSubtype(0xE436EB7A), L"RGB8"},
    {RgbSubtype(0xE436EB7B), L"RGB565"},
    {RgbSubtype(0xE436EB7C), L"RGB555"},
    {RgbSubtype(0xE436EB7D), L"RGB24"},
    {RgbSubtype(0xE436EB7E), L"RGB32"},
    {{0x297C55AF, 0xE209, 0x4CB3, {0xB7, 0x57, 0xC7, 0x6D, 0x6B, 0x9C, 0x88, 0xA8}}, L"ARGB1555"},
    {{0x6E6415E6, 0x5C24, 0x425F, {0x93, 0xCD, 0x80, 0x10, 0x2B, 0x3D, 0x1C, 0xCA}}, L"ARGB4444"},
    {{0x773C9AC0, 0x3274, 0x11D0, {0xB7, 0x24, 0x00, 0xAA, 0x00, 0x6C, 0x1A, 0x01}}, L"ARGB32"},
    {FourCCSubtype("AYUV"), L"AYUV"},
    {FourCCSubtype("AI44"), L"AI44"},
    {FourCCSubtype("IA44"), L"IA44"},
};

// Flag is a single bit of the mask, so one mask can select several rows.
struct TStandardName {
  std::uint32_t Flag;
  const wchar_t* Name;
};

// The row order is the order of the names in the result. A bit with no row, such as 0x8 or 0x40,
// adds nothing.
constexpr TStandardName StandardNames[] = {
    {0x1, L"NTSC_M"},      {0x2, L"NTSC_M_J"},     {0x4, L"NTSC_433"},         {0x10, L"PAL_B"},
    {0x20, L"PAL_D"},      {0x80, L"PAL_H"},       {0x100, L"PAL_I"},          {0x200, L"PAL_M"},
    {0x400, L"PAL_N"},     {0x800, L"PAL_60"},     {0x1000, L"SECAM_B"},       {0x2000, L"SECAM_D"},
    {0x4000, L"SECAM_G"},  {0x8000, L"SECAM_H"},   {0x10000, L"SECAM_K"},      {0x20000, L"SECAM_K1"},
    {0x40000, L"SECAM_L"}, {0x80000, L"SECAM_L1"}, {0x100000, L"PAL_N_COMBO"},
};

}  // namespace

std::wstring VideoSubtypeName(const GUID& Subtype) {
  for (const TSubtypeName& Row : SubtypeNames) {
    // The whole GUID must match, not just its first field.
    if (IsEqualGUID(Row.Subtype, Subtype)) return Row.Name;
  }
  return {};
}

std::wstring AnalogVideoStandardNames(std::uint32_t Mask) {
  std::wstring Names;
  for (const TStandardName& Row : StandardNames) {
    // For a Mask of 0x30, rows 0x10 and 0x20 match and the result is "PAL_B PAL_D". The blank is
    // added only once a name is there, so none leads or trails.
    if ((Mask & Row.Flag) == 0) continue;
    if (!Names.empty()) Names += L' ';
    Names += Row.Name;
  }
  return Names;
}

void TIEDirectShow::FillCaptureFormats() {
  // Cleared before anything can return, so a source without a stream configuration leaves an empty
  // list and not the formats of the previous graph.
  FCaptureFormats.clear();
  if (!FStreamConfig) return;
  int Count = 0, Size = 0;
  if (FAILED(FStreamConfig->GetNumberOfCapabilities(&Count, &Size)) || Count <= 0) return;
  // The capabilities record is at least the one this code reads, whatever
  // smaller size a source may report.
  std::vector<std::uint8_t> Buffer(
      std::max<std::size_t>(static_cast<std::size_t>(std::max(Size, 0)), sizeof(VIDEO_STREAM_CONFIG_CAPS)));
  for (int Index = 0; Index < Count; ++Index) {
    // Cleared for each capability, so that a source that fills in only part of the record does not
    // leave values of the previous one behind.
    std::memset(Buffer.data(), 0, Buffer.size());
    AM_MEDIA_TYPE* Type = nullptr;
    // A capability that cannot be read is skipped, so an index into the list need not be the
    // source's own capability index. On success Type belongs to this code and is freed below.
    if (FAILED(FStreamConfig->GetStreamCaps(Index, &Type, Buffer.data())) || Type == nullptr) continue;
    VIDEO_STREAM_CONFIG_CAPS Caps;
    // Copied out because the buffer is plain bytes, which should not be read through a pointer to
    // the structure.
    std::memcpy(&Caps, Buffer.data(), sizeof Caps);
    auto Format = std::make_unique<TIEVideoFormat>();
    Format->SubtypeName = VideoSubtypeName(Type->subtype);
    // Both tests are needed before the cast: the format block must be of this kind and long enough
    // to hold the header. Otherwise BitsPerSecond stays 0.
    if (IsEqualGUID(Type->formattype, FORMAT_VideoInfo) && Type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
      Format->BitsPerSecond =
          static_cast<std::int32_t>(reinterpret_cast<const VIDEOINFOHEADER*>(Type->pbFormat)->dwBitRate);
    }
    Format->StandardNames = AnalogVideoStandardNames(Caps.VideoStandard);
    Format->SmallestWidth = Caps.MinOutputSize.cx;
    Format->SmallestHeight = Caps.MinOutputSize.cy;
    Format->LargestWidth = Caps.MaxOutputSize.cx;
    Format->LargestHeight = Caps.MaxOutputSize.cy;
    Format->WidthStep = Caps.OutputGranularityX;
    Format->HeightStep = Caps.OutputGranularityY;
    // Frees the format block along with the type, so it must come after the last read through
    // Type.
    DeleteIEMediaType(Type);
    FCaptureFormats.push_back(std::move(Format));
  }
}

void TIEDirectShow::FillCrossbarInputs() {
  FCrossbarInputs.clear();
  // Set only when FindSourceInterfaces found a crossbar; without one the list stays empty.
  if (!FCrossbarFilter) return;
  ComPtr<IEnumPins> Pins;
  if (FAILED(FCrossbarFilter->EnumPins(Pins.ReleaseAndGetAddressOf()))) return;
  ComPtr<IPin> Pin;
  while (Pins->Next(1, Pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    PIN_INFO Info{};
    if (FAILED(Pin->QueryPinInfo(&Info))) continue;
    // QueryPinInfo adds a reference to the pin's filter. Without this release each pin would leave
    // one behind and the crossbar filter would never be freed.
    if (Info.pFilter != nullptr) Info.pFilter->Release();
    Info.achName[MAX_PIN_NAME - 1] = L'\0';
    // Outputs are passed over, so a position in the list counts input pins only, in the order the
    // filter enumerates them.
    if (Info.dir == PINDIR_INPUT) FCrossbarInputs.emplace_back(Info.achName);
  }
}
