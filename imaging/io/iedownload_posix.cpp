// Without the platform's internet library nothing can be downloaded.
#include "iedownload.h"

bool DownloadURL(const std::wstring& /*Address*/, TMemoryStream& /*Target*/, const TIEDownloadSettings& /*Settings*/,
                 const TIEProgressEvent& /*OnProgress*/, TObject* /*Sender*/, TIEAbortFlag& /*Aborting*/,
                 std::string& ContentType) {
  ContentType.clear();
  return false;
}
