#include "builtincodecs.h"

#include "codecprogress.h"
#include "codectable.h"
#include "formatregistry.h"
#include "iemask.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "tiffilt.h"

namespace {

TIECodec JpegCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) { ReadJpegAsLoaded(Stream, Bitmap, Params, Progress, ParamsOnly); };
  Codec.Write = WriteJpegStream;
  Codec.PassesDpiToView = true;
  Codec.WritesRGBOrBilevel = true;
  return Codec;
}

// The plain TIFF entries; the TIFF wrappers with their stream headers and
// page handling come with their own issue.
TIECodec TiffCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>& Mask) {
    std::int32_t PageCount = 0;
    ReadTiffStream(&Bitmap, Stream, PageCount, &Params, Progress, Mask,
                   {.ParamsOnly = ParamsOnly, .OffsetsFromStart = true, .IgnoreAlpha = true});
  };
  Codec.Write = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
    WriteTiffStream(Stream, false, &Bitmap, Params, Progress);
  };
  Codec.PassesDpiToView = true;
  return Codec;
}

}  // namespace

void ReadJpegAsLoaded(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                      bool ParamsOnly) {
  ReadJpegStream(Stream, nullptr, Bitmap, Params, Progress,
                 {.ParamsOnly = ParamsOnly,
                  .ReadMetadataMarkers = true,
                  .DropAppliedIccMarkers = true,
                  .GatherIcc = true,
                  .NativePixelFormat = Params.NativePixelFormat});
}

void RegisterBuiltinCodecs() {
  RegisterCodec(ioJPEG, JpegCodec());
  RegisterCodec(ioTIFF, TiffCodec());
}

void UnregisterBuiltinCodecs() {
  UnregisterCodec(ioJPEG);
  UnregisterCodec(ioTIFF);
}
