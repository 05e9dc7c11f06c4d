#include "builtincodecs.h"

#include "bmpfilt.h"
#include "codecprogress.h"
#include "codectable.h"
#include "formatregistry.h"
#include "giffilt.h"
#include "icofilt.h"
#include "iebitmap.h"
#include "iedicom.h"
#include "iej2000.h"
#include "iemask.h"
#include "iepsd.h"
#include "iepsfilt.h"
#include "ieraw.h"
#include "ietgafil.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "pcxfilter.h"
#include "pdffilt.h"
#include "pngfilt.h"
#include "pxmfilt.h"
#include "stream.h"
#include "streamprobe.h"
#include "tiffilt.h"
#include "wbmpfilt.h"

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

// TIFF is loaded and saved by its own wrappers; the table keeps its reader
// for the parameter-only reads.
TIECodec TiffCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>& Mask) {
    std::int32_t PageCount = 0;
    ReadTiffStream(&Bitmap, Stream, PageCount, &Params, Progress, Mask,
                   {.ParamsOnly = ParamsOnly, .OffsetsFromStart = true, .IgnoreAlpha = true});
  };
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

// Icons and cursors: a parameters-only read makes no mask; a save writes the
// sizes and depths of the icon tables that the parameters hold.
TIECodec IcoCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>& Mask) {
    ReadIcoStream(Stream, Bitmap, Params, ParamsOnly, Progress, Mask, ParamsOnly);
  };
  Codec.Write = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
    const auto Count = static_cast<std::size_t>(IcoSaveImageCount(Params));
    WriteIcoStream(Stream, Bitmap, Params, Progress, std::span(Params.IcoSizes).first(Count),
                   std::span(Params.IcoBitCounts).first(Count));
  };
  Codec.PassesDpiToView = true;
  Codec.WritesRGBOrBilevel = true;
  return Codec;
}

TIECodec CurCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>& Mask) {
    ReadCurStream(Stream, Bitmap, Params, ParamsOnly, Progress, Mask, ParamsOnly);
  };
  Codec.PassesDpiToView = true;
  return Codec;
}

// A save by file name keeps 16 bits a sample of an ieRGB48 image.
TIECodec PxmCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) { ReadPxmStream(Stream, Bitmap, Params, Progress, ParamsOnly); };
  Codec.Write = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
    const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
    if (Format != ie24RGB && Format != ie1g && Format != ieRGB48) Bitmap.ChangePixelFormat(ie24RGB);
    WritePxmStream(Stream, Bitmap, Params, Progress);
  };
  return Codec;
}

TIECodec WbmpCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) { ReadWbmpStream(Stream, Bitmap, Params, Progress, ParamsOnly); };
  Codec.Write = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals&, TCodecProgress& Progress) {
    WriteWbmpStream(Stream, Bitmap, Progress);
  };
  Codec.AdjustsToSquarePixels = false;
  Codec.WritesRGBOrBilevel = true;
  return Codec;
}

// A load reads the alpha channel only when asked to; a parameter read
// measures the run-length data by the stream and leaves the alpha alone.
TIECodec BmpCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>& Mask) {
    ReadBmpStream(Stream, Bitmap, Params, Progress, Mask,
                  {.DataSize = ParamsOnly ? Stream.Size() : 0,
                   .ParamsOnly = ParamsOnly,
                   .IgnoreAlpha = ParamsOnly || !Params.BmpWithAlpha});
  };
  Codec.Write = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
    WriteBmpStream(Stream, Bitmap, Params, Progress, Params.BmpWithAlpha);
  };
  Codec.PassesDpiToView = true;
  return Codec;
}

// Read only: DICOM files are loaded by their own wrappers, which leave the
// resolution alone; the table serves the parameter-only reads.
TIECodec DicomCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) { ReadDicomStream(Stream, Params, &Bitmap, Progress, ParamsOnly); };
  Codec.AdjustsToSquarePixels = false;
  return Codec;
}

// PSD is loaded and saved by its own wrappers, which bring the layers of an
// attached view; the table's codec reads and writes the image alone.
TIECodec PsdCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) {
    ReadPsdStream(Stream, ParamsOnly ? nullptr : &Bitmap, Params, nullptr, false, Progress);
  };
  Codec.Write = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
    TIEPsdLayerList NoLayers;
    WritePsdStream(Stream, Params, Progress, NoLayers, Bitmap);
  };
  return Codec;
}

// Loads and saves go through the PNG wrappers, which exchange the
// background; the reader sets the alpha channel itself.
TIECodec PngCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) { ReadPngStream(Stream, Bitmap, Params, Progress, ParamsOnly); };
  Codec.Write = WritePngStreamWithAlpha;
  Codec.PassesDpiToView = true;
  return Codec;
}

// JP2 files and code streams: either reader reads both, each writer writes its own.
TIECodec Jpeg2000Codec(std::int32_t Format) {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) { ReadJpeg2000Stream(Stream, Bitmap, Params, Progress, ParamsOnly); };
  Codec.Write = [Format](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
    WriteJpeg2000Stream(Stream, Bitmap, Params, Progress, Format);
  };
  Codec.PassesDpiToView = true;
  Codec.WritesRGBOrBilevel = true;
  return Codec;
}

// Read only, through the camera raw loaders; the parameter-only reads name
// the camera and the developed picture's size.
TIECodec RawCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) { ReadCameraRawStream(Stream, Bitmap, Params, ParamsOnly, Progress); };
  Codec.PassesDpiToView = true;
  return Codec;
}

// Written only.
TIECodec PdfCodec() {
  TIECodec Codec;
  Codec.Write = WritePdfStream;
  Codec.WritesRGBOrBilevel = true;
  return Codec;
}

// PostScript is written only.
TIECodec PsCodec() {
  TIECodec Codec;
  Codec.Write = WritePsStream;
  Codec.WritesRGBOrBilevel = true;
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
  RegisterCodec(ioICO, IcoCodec());
  RegisterCodec(ioCUR, CurCodec());
  RegisterCodec(ioPXM, PxmCodec());
  RegisterCodec(ioWBMP, WbmpCodec());
  RegisterCodec(ioBMP, BmpCodec());
  RegisterCodec(ioDICOM, DicomCodec());
  RegisterCodec(ioPSD, PsdCodec());
  RegisterCodec(ioPNG, PngCodec());
  RegisterCodec(ioJP2, Jpeg2000Codec(J2kFormatJP2));
  RegisterCodec(ioJ2K, Jpeg2000Codec(J2kFormatJ2K));
  RegisterCodec(ioRAW, RawCodec());
  RegisterCodec(ioPDF, PdfCodec());
  RegisterCodec(ioPS, PsCodec());
}

void UnregisterBuiltinCodecs() {
  UnregisterCodec(ioJPEG);
  UnregisterCodec(ioTIFF);
  UnregisterCodec(ioPCX);
  UnregisterCodec(ioDCX);
  UnregisterCodec(ioTGA);
  UnregisterCodec(ioGIF);
  UnregisterCodec(ioICO);
  UnregisterCodec(ioCUR);
  UnregisterCodec(ioPXM);
  UnregisterCodec(ioWBMP);
  UnregisterCodec(ioBMP);
  UnregisterCodec(ioDICOM);
  UnregisterCodec(ioPSD);
  UnregisterCodec(ioPNG);
  UnregisterCodec(ioJP2);
  UnregisterCodec(ioJ2K);
  UnregisterCodec(ioRAW);
  UnregisterCodec(ioPDF);
  UnregisterCodec(ioPS);
}
