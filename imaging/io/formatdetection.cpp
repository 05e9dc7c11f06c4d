#include "formatdetection.h"

#include <cstring>
#include <functional>

#include "formatregistry.h"
#include "icofilt.h"
#include "iebytereader.h"
#include "iedicom.h"
#include "iej2000.h"
#include "iepsd.h"
#include "ieraw.h"
#include "iestreams.h"
#include "iesystem.h"
#include "ietgafil.h"
#include "jpegfilt.h"
#include "layersfilt.h"
#include "metafilt.h"
#include "pcxfilter.h"
#include "platform.h"
#include "pngfilt.h"
#include "pxmfilt.h"
#include "streamprobe.h"
#include "tiffilt.h"
#include "vectfilt.h"

namespace {

// The tests that look only at the first bytes: the stream headers that the
// I/O component writes, and the fixed magics of GIF, BMP and PCX.
std::int32_t DetectByHeadBytes(TStream& Stream, std::int64_t Size) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Head[12];
  TIEByteReader(Stream).ReadAvailable(Head, sizeof(Head));
  const auto StartsWith = [&Head](const char* Magic, std::size_t Length) {
    return std::memcmp(Head, Magic, Length) == 0;
  };
  if (Size > 12 && StartsWith("JFIF\0", 5)) return ioJPEG;
  if (Size > 13 && StartsWith("GIF", 3)) return ioGIF;
  if (Size > 12 && StartsWith("PCX2\0", 5)) return ioPCX;
  if (Size > 4 && StartsWith("PCX\0", 4)) return ioPCX;
  if (Size > 14 && StartsWith("BM", 2)) return ioBMP;
  if (Size > 128 && Head[0] == 0x0A && Head[1] <= 5) return ioPCX;
  if (Size > 12 && StartsWith("TIFF\0", 5)) return ioTIFF;
  return ioUnknown;
}

struct TContentTest {
  std::function<bool(TStream&)> Matches;
  std::int32_t FileType;
};

// The signature tests of the codecs, in the order they are tried.
std::int32_t DetectByCodecTests(TStream& Stream, std::int64_t Size) {
  const TContentTest Tests[] = {
      // A Canon heap file's first record is often the camera's JPEG, which
      // the JPEG test would find.
      {[](TStream& S) { return IsCanonHeapStream(S) && IsCameraRawStream(S); }, ioRAW},
      {[](TStream& S) { return IsTiffStream(S) && !IsCameraRawTiffStream(S); }, ioTIFF},
      {[Size](TStream& S) { return Size > 8 && IsPngStream(S); }, ioPNG},
      {IsDicomStream, ioDICOM},
      {IsIcoStream, ioICO},
      {IsCurStream, ioCUR},
      {IsTgaStream, ioTGA},
      {IsPxmStream, ioPXM},
      {[](TStream& S) { return FindJpegStart(S) >= 0; }, ioJPEG},
      {IsJp2Stream, ioJP2},
      {IsJ2kStream, ioJ2K},
      {IsAviStream, ioAVI},
      {IsDcxStream, ioDCX},
      {IsWmfStream, ioWMF},
      {IsEmfStream, ioEMF},
      {IsPsdStream, ioPSD},
      {IsVectObjectsStream, ioIEV},
      {IsLayersStream, ioLYR},
      {IsLayersAndObjectsStream, ioALL},
  };
  const std::int64_t Start = Stream.Position();
  for (const TContentTest& Test : Tests) {
    const bool Matched = Test.Matches(Stream);
    Stream.SetPosition(Start);
    if (Matched) return Test.FileType;
  }
  return ioUnknown;
}

// The try hooks of the registry's rows, in registry order.
std::int32_t DetectByRegisteredFormats(TStream& Stream) {
  const std::optional<TIEFormatRows> Rows = FormatRegistryRows();
  if (!Rows) return ioUnknown;
  const std::int64_t Start = Stream.Position();
  for (const TIEFormatRow& Row : *Rows) {
    if (Row->TryHook == nullptr) continue;
    Stream.SetPosition(Start);
    const bool Matched = Row->TryHook(Stream, Row->FileType);
    Stream.SetPosition(Start);
    if (Matched) return Row->FileType;
  }
  return ioUnknown;
}

std::int32_t DetectStreamFormatRaising(TStream& Stream) {
  const std::int64_t Size = Stream.Size();
  std::int32_t FileType = DetectByHeadBytes(Stream, Size);
  if (FileType == ioUnknown) FileType = DetectByCodecTests(Stream, Size);
  if (FileType == ioUnknown) FileType = DetectByRegisteredFormats(Stream);
  if (FileType == ioUnknown && IsCameraRawStream(Stream)) FileType = ioRAW;
  return FileType;
}

std::int32_t DetectFileContent(const std::wstring& FileName) {
  try {
    TIEWideFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    return DetectStreamFormat(Stream);
  } catch (...) {
    // A file that cannot be opened has no content to tell.
    return ioUnknown;
  }
}

bool IsCameraRawFile(const std::wstring& FileName) {
  try {
    TIEWideFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    return IsCameraRawStream(Stream);
  } catch (...) {
    return false;
  }
}

// Whether a file of a camera raw extension, whose content a signature test
// of an earlier format took, is a camera raw file: a raw TIFF, or a file
// that begins as a JPEG with an EXIF block, in which some cameras wrap their
// sensor data.
bool IsCameraRawContent(const std::wstring& FileName, std::int32_t Detected) {
  return Detected == ioTIFF || (Detected == ioJPEG && IsCameraRawFile(FileName));
}

}  // namespace

std::int32_t DetectStreamFormat(TStream& Stream) {
  try {
    TStreamPositionKeeper Keeper(Stream);
    return DetectStreamFormatRaising(Stream);
  } catch (...) {
    // Whatever a test or a plug-in raised, detection answers "unknown".
    return ioUnknown;
  }
}

std::int32_t DetectFileFormat(const std::wstring& FileName, bool CheckExtension) {
  if (FileName.empty() || !platform::FileExists(FileName)) return ioUnknown;
  const std::int32_t Detected = DetectFileContent(FileName);
  const TIEFormatRow ExtensionRow = FindFormatInfoByExtension(IEGetFileExtW(FileName, false));
  if (ExtensionRow != nullptr && ExtensionRow->FileType == ioRAW && IsCameraRawContent(FileName, Detected)) {
    return ioRAW;
  }
  if (ExtensionRow != nullptr && !ExtensionRow->Internal) return ExtensionRow->FileType;
  if (!CheckExtension || Detected == ioUnknown) return Detected;
  if (ExtensionRow == nullptr) return ioUnknown;
  // Icon and cursor directories are weak signatures: the extension decides.
  if (Detected == ioICO || Detected == ioCUR) return ExtensionRow->FileType;
  return ExtensionRow->FileType == Detected ? Detected : ioUnknown;
}

bool IsAviStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  // "RIFF", the chunk size, the form type.
  TIEByteReader Head(Stream);
  const bool Riff = Head.ReadMatches("RIFF");
  Head.Skip(4);
  return Head.ReadMatches("AVI ") && Riff;
}
