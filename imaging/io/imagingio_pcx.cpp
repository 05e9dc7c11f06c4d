// The I/O component's PCX and DCX wrappers: the codec table's routes, with
// the PCX stream headers and the DCX page insert on top.
#include <cstring>
#include <optional>
#include <utility>

#include "builtincodecs.h"
#include "formatregistry.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "iostreamheader.h"
#include "pcxfilter.h"
#include "streamprobe.h"

namespace {

constexpr char PcxStreamMagic[5] = "PCX2";
// The older header: "PCX" and one byte, the data running to the stream's end.
constexpr std::int32_t ShortHeaderSize = 4;

// A PCX stream header at the position: the data length of a "PCX2" header
// (the stream then stands behind it) or of a short one (the stream stands
// behind its 4 bytes, the data taking the rest); none for anything else.
struct TPcxStreamHeader {
  std::int64_t DataLength;
  bool HasLength;
};

std::optional<TPcxStreamHeader> ReadPcxStreamHeader(TStream& Stream) {
  const std::int64_t Start = Stream.Position();
  if (const std::optional<std::uint32_t> Length = ReadStreamHeader(Stream, PcxStreamMagic)) {
    return TPcxStreamHeader{*Length, true};
  }
  char Magic[3];
  if (!ReadExactly(Stream, Magic, 3) || std::memcmp(Magic, "PCX", 3) != 0) return std::nullopt;
  Stream.SetPosition(Start + ShortHeaderSize);
  return TPcxStreamHeader{BytesLeft(Stream), false};
}

// The codec writing a DCX file of its own: its one page goes in whatever
// image index was read last, which stays as it was.
TIECodec OnePageDcxCodec(TIECodec Codec) {
  Codec.Write = [Write = std::move(Codec.Write)](TStream& To, TIEBitmap& Bitmap, TIOParamsVals& Params,
                                                 TCodecProgress& Progress) {
    const std::int32_t ImageIndex = Params.ImageIndex();
    Params.SetImageIndex(0);
    try {
      Write(To, Bitmap, Params, Progress);
    } catch (...) {
      Params.SetImageIndex(ImageIndex);
      throw;
    }
    Params.SetImageIndex(ImageIndex);
  };
  return Codec;
}

}  // namespace

std::int32_t GetDcxPageCountOfFile(const std::wstring& FileName) {
  TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  return GetDcxImageCount(File);
}

void TImagingIO::LoadPcxFile(const std::wstring& FileName) { LoadCodecFile(ioPCX, FileName); }

void TImagingIO::LoadPcxStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { LoadPcxStream(Stream); })) return;
  LoadPcxStreamEx(Stream, FStreamHeaders);
}

void TImagingIO::LoadPcxStreamEx(TStream& Stream, bool WithHeader) {
  ResetAborting();
  TIECodec Codec;
  Codec.Read = [WithHeader](TStream& From, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                            bool ParamsOnly, std::unique_ptr<TIEMask>&) {
    if (!WithHeader) {
      ReadPcxStream(From, Bitmap, Params, BytesLeft(From), Progress, ParamsOnly);
      return;
    }
    const std::optional<TPcxStreamHeader> Header = ReadPcxStreamHeader(From);
    if (!Header) {
      *Progress.Aborting = true;
      return;
    }
    const std::int64_t DataStart = From.Position();
    ReadPcxStream(From, Bitmap, Params, Header->DataLength, Progress, ParamsOnly);
    // The next image of the stream follows the data the header measured.
    if (Header->HasLength) From.SetPosition(DataStart + Header->DataLength);
  };
  Codec.PassesDpiToView = true;
  LoadWithCodec(Codec, ioPCX, &Stream, std::wstring());
}

void TImagingIO::SavePcxFile(const std::wstring& FileName) { SaveCodecFile(ioPCX, FileName); }

void TImagingIO::SavePcxStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { SavePcxStream(Stream); })) return;
  ResetAborting();
  TIECodec Codec;
  Codec.Write = [WithHeader = FStreamHeaders](TStream& To, TIEBitmap& Bitmap, TIOParamsVals& Params,
                                              TCodecProgress& Progress) {
    std::optional<TStreamHeaderWriter> Header;
    if (WithHeader) Header.emplace(To, PcxStreamMagic);
    WritePcxStream(To, Bitmap, Params, Progress);
    // A failed page keeps its header blank, so that no reader takes it for an image.
    if (Header && !*Progress.Aborting) Header->Finish();
  };
  Codec.WritesRGBOrBilevel = true;
  SaveWithCodec(Codec, ioPCX, &Stream, std::wstring());
}

void TImagingIO::LoadDcxFile(const std::wstring& FileName) { LoadCodecFile(ioDCX, FileName); }

void TImagingIO::LoadDcxStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { LoadDcxStream(Stream); })) return;
  LoadDcxStreamEx(Stream);
}

void TImagingIO::LoadDcxStreamEx(TStream& Stream) {
  ResetAborting();
  if (const std::optional<TIECodec> Codec = CodecOrFinish(ioDCX, true)) {
    LoadWithCodec(*Codec, ioDCX, &Stream, std::wstring());
  }
}

// The new file beside the target starts empty, so the page becomes its only one.
void TImagingIO::SaveDcxFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { SaveDcxFile(FileName); })) return;
  // Stays set until the file exists.
  FAborting = true;
  if (const std::optional<TIECodec> Codec = CodecOrFinish(ioDCX, false)) {
    SaveWithCodec(OnePageDcxCodec(*Codec), ioDCX, nullptr, FileName);
  }
}

void TImagingIO::SaveDcxStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { SaveDcxStream(Stream); })) return;
  ResetAborting();
  FinishIfRaises([&] { Stream.SetSize(0); });
  if (const std::optional<TIECodec> Codec = CodecOrFinish(ioDCX, false)) {
    SaveWithCodec(OnePageDcxCodec(*Codec), ioDCX, &Stream, std::wstring());
  }
}

void TImagingIO::SaveDcxStreamEx(TStream& Stream) {
  ResetAborting();
  if (const std::optional<TIECodec> Codec = CodecOrFinish(ioDCX, false)) {
    SaveWithCodec(*Codec, ioDCX, &Stream, std::wstring());
  }
}
