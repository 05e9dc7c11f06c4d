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
// name but may reach the file through the system's code page (Wine's does);
// a short name is plain ASCII.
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

// The library counts its starts on each thread (each start sets COM up on
// the thread that makes it). The process's own start is made once, on the
// main thread, and ended by the I/O shut-down (IEAviLibraryStarted,
// EndAviLibrary); on any other thread a file starts the library for its own
// life, so that a worker that opens, reads and closes a file leaves nothing
// behind.
class TAviLibraryScope {
 public:
  TAviLibraryScope() {
    if (!IsMainThread()) {
      AVIFileInit();
      FStartedHere = true;
    } else if (!IEAviLibraryStarted) {
      AVIFileInit();
      IEAviLibraryStarted = true;
    }
  }
  ~TAviLibraryScope() {
    if (FStartedHere) EndAviLibrary();
  }
  TAviLibraryScope(const TAviLibraryScope&) = delete;
  TAviLibraryScope& operator=(const TAviLibraryScope&) = delete;

 private:
  bool FStartedHere = false;
};

class TVfwAviFile final : public TIEAviFile {
 public:
  TVfwAviFile() = default;
  ~TVfwAviFile() override {
    if (FDecoder != nullptr) AVIStreamGetFrameClose(FDecoder);
    if (FStream != nullptr) AVIStreamRelease(FStream);
    if (FFile != nullptr) AVIFileRelease(FFile);
  }

  // False when anything is missing; the destructor releases what was obtained.
  bool Open(const std::wstring& FileName) {
    FFile = OpenFileByName(FileName);
    if (FFile == nullptr || AVIFileGetStream(FFile, &FStream, streamtypeVIDEO, 0) != AVIERR_OK) return false;
    AVISTREAMINFOW Info{};
    if (AVIStreamInfoW(FStream, &Info, sizeof Info) != AVIERR_OK) return false;
    FTiming = {Info.dwRate, Info.dwScale, Info.dwLength};
    if (!FrameSizeAllowed(FStream)) return false;
    // No requested format: the decoder's own output, which DrawFrame converts.
    FDecoder = AVIStreamGetFrameOpen(FStream, nullptr);
    return FDecoder != nullptr;
  }

  std::int32_t DrawFrame(std::uint32_t Index, TIEBitmap& Target) override {
    if (Index >= FTiming.Length || Index > static_cast<std::uint32_t>(INT32_MAX)) return 0;
    void* Dib = AVIStreamGetFrame(FDecoder, static_cast<LONG>(Index));
    if (Dib == nullptr) return 0;
    const std::int32_t BitCount = DrawDIBToDibBitmap(Dib, FFrame, nullptr, true);
    if (FFrame.GetWidth() == 0) return 0;
    Target.ImportDibPixels(&FFrame);
    // The target could not take the frame's size.
    if (Target.GetWidth() != FFrame.GetWidth() || Target.GetHeight() != FFrame.GetHeight()) return 0;
    return BitCount;
  }

 private:
  // Ended after everything below is released.
  TAviLibraryScope FLibrary;
  PAVIFILE FFile = nullptr;
  PAVISTREAM FStream = nullptr;
  PGETFRAME FDecoder = nullptr;
  // Each frame is drawn into it: one section serves every frame of a size.
  TIEDibbitmap FFrame;
};

}  // namespace

std::unique_ptr<TIEAviFile> TIEAviFile::Open(const std::wstring& FileName) {
  auto File = std::make_unique<TVfwAviFile>();
  if (!File->Open(FileName)) return nullptr;
  return File;
}
