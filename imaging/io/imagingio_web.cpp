// The I/O component's loader of web and FTP addresses: the download goes
// into memory, and the image is loaded from there by its content.
#include "formatdetection.h"
#include "formatregistry.h"
#include "imagingio.h"
#include "memorystream.h"

void TImagingIO::LoadURL(const std::wstring& URL) {
  if (HandOffToWorker([this, URL] { LoadURL(URL); })) return;
  ResetAborting();
  TMemoryStream Stream;
  TIEFormatRow Row = nullptr;
  FinishIfRaises([&] {
    std::string ContentType;
    const TIEProgressEvent Progress = [this](TObject* Sender, std::int32_t Percent) {
      ReportProgress(Sender, Percent);
    };
    if (DownloadURL(URL, Stream, FDownloadSettings, Progress, this, FAborting, ContentType)) {
      Stream.SetPosition(0);
      Row = FindFormatInfo(DetectStreamFormat(Stream));
      Stream.SetPosition(0);
    }
  });
  // The loaders of a recognised format end with the finish step themselves.
  if (Row != nullptr && Row->Internal && LoadStreamOfType(Row->FileType, Stream)) return;
  if (Row != nullptr && !Row->Internal) {
    LoadPluginStream(*Row, Stream, [this, URL] { LoadURL(URL); });
    return;
  }
  // An error page, or nothing at all: the image stays as it was.
  FinishFailed();
}
