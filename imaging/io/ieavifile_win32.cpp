#include <windows.h>
// windows.h first: vfw.h needs its types.
#include <vfw.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ieavifile.h"
#include "iebitmap.h"
#include "iedibbitmap.h"
#include "iedibexport.h"
#include "ielimits.h"
#include "iosettings.h"
#include "thread.h"

namespace {

// A frame format larger than this is no bitmap header with its palette and
// a codec's few settings.
constexpr LONG MaxFrameFormatBytes = 1 << 20;

// The size that the stream's format declares for its frames is within the
// limits: the library allocates its decoding buffers by that size, before
// any frame is read.
bool FrameSizeAllowed(PAVISTREAM Stream) {
  LONG Size = 0;
  if (AVIStreamReadFormat(Stream, 0, nullptr, &Size) != AVIERR_OK ||
      Size < static_cast<LONG>(sizeof(BITMAPINFOHEADER)) || Size > MaxFrameFormatBytes) {
    return false;
  }
  std::vector<std::uint8_t> Format(static_cast<std::size_t>(Size));
  if (AVIStreamReadFormat(Stream, 0, Format.data(), &Size) != AVIERR_OK) return false;
  BITMAPINFOHEADER Header;
  std::memcpy(&Header, Format.data(), sizeof Header);
  const std::int64_t Rows = std::llabs(static_cast<std::int64_t>(Header.biHeight));
  // The widest frame that a decoder hands back has 32 bits a pixel.
  return Header.biWidth > 0 && Rows > 0 && Rows <= INT32_MAX &&
         IEImageSizeAllowed(Header.biWidth, static_cast<std::int32_t>(Rows), 32, 32);
}

// The file's short name, empty when it has none. The library takes a wide
// name but may reach the file through the system's code page and a name of
// at most 128 characters (Wine's does); a short name is plain ASCII, and
// short.
std::wstring ShortPathName(const std::wstring& Name) {
  const DWORD Needed = GetShortPathNameW(Name.c_str(), nullptr, 0);
  if (Needed == 0) return {};
  std::wstring Short(Needed, L'\0');
  const DWORD Length = GetShortPathNameW(Name.c_str(), Short.data(), Needed);
  if (Length == 0 || Length >= Needed) return {};
  Short.resize(Length);
  return Short;
}

PAVIFILE OpenFileByName(const std::wstring& Name) {
  PAVIFILE Handle = nullptr;
  if (AVIFileOpenW(&Handle, Name.c_str(), OF_READ | OF_SHARE_DENY_WRITE, nullptr) == AVIERR_OK) return Handle;
  const std::wstring Short = ShortPathName(Name);
  if (Short.empty() || Short == Name) return nullptr;
  if (AVIFileOpenW(&Handle, Short.c_str(), OF_READ | OF_SHARE_DENY_WRITE, nullptr) == AVIERR_OK) return Handle;
  return nullptr;
}

}  // namespace

bool StartAviLibrary() {
  if (!IsMainThread()) {
    AVIFileInit();
    return true;
  }
  if (!IEAviLibraryStarted) {
    AVIFileInit();
    IEAviLibraryStarted = true;
  }
  return false;
}

std::unique_ptr<TIEAviFile> TIEAviFile::Open(const std::wstring& FileName) {
  std::unique_ptr<TIEAviFile> File(new TIEAviFile);
  File->FFile = OpenFileByName(FileName);
  if (File->FFile == nullptr) return nullptr;
  PAVISTREAM Stream = nullptr;
  if (AVIFileGetStream(File->FFile, &Stream, streamtypeVIDEO, 0) != AVIERR_OK) return nullptr;
  File->FStream = Stream;
  AVISTREAMINFOW Info{};
  if (AVIStreamInfoW(File->FStream, &Info, sizeof Info) != AVIERR_OK) return nullptr;
  File->FTiming = {Info.dwRate, Info.dwScale, Info.dwLength};
  if (!FrameSizeAllowed(File->FStream)) return nullptr;
  // No requested format: the decoder's own output, which DrawFrame converts.
  File->FDecoder = AVIStreamGetFrameOpen(File->FStream, nullptr);
  if (File->FDecoder == nullptr) return nullptr;
  return File;
}

TIEAviFile::~TIEAviFile() {
  if (FDecoder != nullptr) AVIStreamGetFrameClose(FDecoder);
  if (FStream != nullptr) AVIStreamRelease(FStream);
  if (FFile != nullptr) AVIFileRelease(FFile);
}

std::int32_t TIEAviFile::DrawFrame(std::uint32_t Index, TIEBitmap& Target) {
  if (Index >= FTiming.Length || Index > static_cast<std::uint32_t>(INT32_MAX)) return 0;
  void* Dib = AVIStreamGetFrame(FDecoder, static_cast<LONG>(Index));
  if (Dib == nullptr) return 0;
  TIEDibbitmap Frame;
  const std::int32_t BitCount = DrawDIBToDibBitmap(Dib, Frame, nullptr, true);
  if (Frame.GetWidth() == 0) return 0;
  Target.ImportDibPixels(&Frame);
  // The target could not take the frame's size.
  if (Target.GetWidth() != Frame.GetWidth() || Target.GetHeight() != Frame.GetHeight()) return 0;
  return BitCount;
}
