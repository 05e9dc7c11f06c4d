/*
 * Finds out why a chosen file cannot be listed and puts it in words. LeftOutReason tries the
 * causes in turn, first opening the file and then looking up its detected format; a file that
 * passes both is reported as unreadable, so it is meant for files that have already failed.
 * LeftOutFilesMessage then joins the collected names and reasons into one text.
 */
#include "leftoutfiles.h"

#include <new>

#include "exceptions.h"
#include "formatdetection.h"
#include "formatregistry.h"
#include "helppaths.h"
#include "ieraw.h"
#include "ioparams.h"
#include "stream.h"

namespace {

// Lines of file names in one message; the rest are counted.
constexpr std::size_t MaxNamedFiles = 10;

}  // namespace

std::wstring LeftOutName(const std::wstring& Path) {
  const std::wstring Name = Path.substr(ExtractFilePath(Path).size());
  // "C:\Photos\" leaves an empty name, so the whole path is answered.
  return Name.find_first_not_of(L' ') == std::wstring::npos ? Path : Name;
}

std::wstring LeftOutReason(const std::wstring& FileName) {
  try {
    // Opened only to see whether it can be; the stream is closed again before the format is
    // detected.
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  } catch (const EFOpenError&) {
    return L"the file could not be opened";
  }
  // Videos are recognised by content but have no row of a picture format.
  if (FindFormatInfo(DetectFileFormat(FileName, false)) == nullptr) return L"it is not a picture";
  return L"the picture could not be read";
}

bool PictureReadsForStamping(const std::wstring& FileName, std::int32_t FileType) {
  // Other formats are accepted without opening the file.
  if (FileType != ioRAW) return true;
  try {
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    // As the batch loads it, with the library's default options.
    return CameraRawSensorDataDecode(File, TIOParamsVals(nullptr));
  } catch (const Exception&) {
    return false;
  } catch (const std::bad_alloc&) {
    // Running out of memory during the decode counts as unreadable too.
    return false;
  }
}

std::wstring LeftOutFilesMessage(const std::vector<TLeftOutFile>& Files) {
  std::wstring Message = Files.size() == 1
                             ? std::wstring(L"This file was not added to the list:")
                             : L"These " + std::to_wstring(Files.size()) + L" files were not added to the list:";
  Message += L"\n";
  for (std::size_t I = 0; I < Files.size() && I < MaxNamedFiles; ++I) {
    Message += L"\n" + Files[I].Name + L": " + Files[I].Reason;
  }
  // With 12 files, ten are named and the last line reads "and 2 more."
  if (Files.size() > MaxNamedFiles) Message += L"\nand " + std::to_wstring(Files.size() - MaxNamedFiles) + L" more.";
  return Message;
}
