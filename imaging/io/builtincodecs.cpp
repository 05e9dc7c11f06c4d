#include "builtincodecs.h"

#include "codecprogress.h"
#include "codectable.h"
#include "formatregistry.h"
#include "giffilt.h"
#include "iebitmap.h"
#include "iemask.h"
#include "ietgafil.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "pcxfilter.h"
#include "streamprobe.h"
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

// A PCX image takes the rest of the stream.
TIECodec PcxCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) {
    ReadPcxStream(Stream, Bitmap, Params, BytesLeft(Stream), Progress, ParamsOnly);
  };
  Codec.Write = WritePcxStream;
  Codec.PassesDpiToView = true;
  Codec.WritesRGBOrBilevel = true;
  return Codec;
}

TIECodec DcxCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) { ReadDcxStream(Stream, Bitmap, Params, Progress, ParamsOnly); };
  Codec.Write = WriteDcxStream;
  Codec.PassesDpiToView = true;
  Codec.WritesRGBOrBilevel = true;
  return Codec;
}

// Alpha travels as a mask: read unless only the parameters are wanted, and
// written from the bitmap's alpha channel.
TIECodec TgaCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>& Mask) {
    ReadTgaStream(Stream, Bitmap, Params, Progress, ParamsOnly, Mask, ParamsOnly);
  };
  Codec.Write = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
    std::unique_ptr<TIEMask> Alpha;
    if (Bitmap.HasAlpha()) {
      Alpha = std::make_unique<TIEMask>();
      Bitmap.GetAlphaBitmap()->CopyPlaneToMask(*Alpha);
    }
    WriteTgaStream(Stream, Bitmap, Params, Progress, Alpha.get());
  };
  Codec.PassesDpiToView = true;
  Codec.WritesRGBOrBilevel = true;
  return Codec;
}

// What the parameter-only reads reach; loads and saves go through the GIF
// wrappers, which compose frames.
TIECodec GifCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>& Mask) {
    std::int32_t ImageCount = 0;
    ReadGifStream(Stream, Bitmap, ImageCount, Params, Progress, ParamsOnly, Mask, ParamsOnly);
  };
  Codec.Write = WriteGifStream;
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
  RegisterCodec(ioPCX, PcxCodec());
  RegisterCodec(ioDCX, DcxCodec());
  RegisterCodec(ioTGA, TgaCodec());
  RegisterCodec(ioGIF, GifCodec());
}

void UnregisterBuiltinCodecs() {
  UnregisterCodec(ioJPEG);
  UnregisterCodec(ioTIFF);
  UnregisterCodec(ioPCX);
  UnregisterCodec(ioDCX);
  UnregisterCodec(ioTGA);
  UnregisterCodec(ioGIF);
}
