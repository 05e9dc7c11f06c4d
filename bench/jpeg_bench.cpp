// The batch's work on one photo: decode a 24-megapixel camera JPEG and encode
// it again at quality 80 through the I/O component, against the codec floor:
// the JPEG library decoding and encoding the same photo through our stream
// bridge, row by row and without metadata, which is the least any load and
// save of the photo can cost in this build. scripts/bench times the reference
// tools (djpeg | cjpeg -quality 80) beside it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchlibrary.h"
#include "benchphoto.h"
#include "benchtiming.h"
#include "iebitmap.h"
#include "imagingio.h"
#include "jpegbridge.h"
#include "platform.h"
#include "stream.h"

namespace {

// The library's decompressor and compressor with their managers, released on
// every path.
class TJpegCodecPair {
 public:
  TJpegCodecPair() {
    JpegInitErrorMgr(Common(&FDecoder), FDecoderErrors);
    JpegInitErrorMgr(Common(&FEncoder), FEncoderErrors);
  }
  ~TJpegCodecPair() {
    jpeg_destroy_decompress(&FDecoder);
    JpegFreeStreamSource(&FDecoder);
    jpeg_destroy_compress(&FEncoder);
    JpegFreeStreamDest(&FEncoder);
  }
  TJpegCodecPair(const TJpegCodecPair&) = delete;
  TJpegCodecPair& operator=(const TJpegCodecPair&) = delete;

  j_decompress_ptr Decoder() { return &FDecoder; }
  j_compress_ptr Encoder() { return &FEncoder; }

 private:
  jpeg_decompress_struct FDecoder{};
  jpeg_compress_struct FEncoder{};
  TJpegErrorMgr FDecoderErrors{};
  TJpegErrorMgr FEncoderErrors{};
};

// Decodes Source and encodes each row as it comes, with the library's
// defaults at quality 80 (the component's defaults too); rows are B, G, R as
// the component's bitmaps hold them.
void TranscodeRows(const std::wstring& Source, const std::wstring& Target) {
  TFileStream In(Source, fmOpenRead | fmShareDenyWrite);
  TFileStream Out(Target, fmCreate);
  TJpegCodecPair Pair;
  j_decompress_ptr const Decoder = Pair.Decoder();
  j_compress_ptr const Encoder = Pair.Encoder();
  JpegCreateDecompress(Decoder);
  JpegSetStreamSource(Decoder, In, nullptr);
  JpegReadHeader(Decoder, true);
  Decoder->out_color_space = JCS_EXT_BGR;
  JpegStartDecompress(Decoder);
  JpegGuarded(Common(Encoder), [Encoder] { jpeg_CreateCompress(Encoder, JPEG_LIB_VERSION, sizeof(*Encoder)); });
  JpegSetStreamDest(Encoder, Out, nullptr);
  Encoder->image_width = Decoder->output_width;
  Encoder->image_height = Decoder->output_height;
  Encoder->input_components = 3;
  Encoder->in_color_space = JCS_EXT_BGR;
  JpegGuarded(Common(Encoder), [Encoder] {
    jpeg_set_defaults(Encoder);
    jpeg_set_quality(Encoder, 80, TRUE);
    jpeg_start_compress(Encoder, TRUE);
  });
  std::vector<JSAMPLE> Row(static_cast<std::size_t>(Decoder->output_width) * 3);
  JSAMPROW Rows[1] = {Row.data()};
  JSAMPARRAY const Samples = Rows;
  while (Decoder->output_scanline < Decoder->output_height) {
    if (JpegReadScanlines(Decoder, Samples, 1) != 1) throw EIEJpegException("the photo ends early");
    JpegGuarded(Common(Encoder), [Encoder, Samples] { jpeg_write_scanlines(Encoder, Samples, 1); });
  }
  JpegGuarded(Common(Encoder), [Encoder] { jpeg_finish_compress(Encoder); });
  JpegFinishDecompress(Decoder);
}

void LoadAndSave(TImagingIO& IO, const std::wstring& Source, const std::wstring& Target) {
  IO.LoadImageFile(Source);
  IO.SaveImageFile(Target);
  if (IO.Aborting()) {
    std::fprintf(stderr, "our load and save failed\n");
    std::exit(1);
  }
}

// Makes a bitmap and writes one byte in each of its pages, so that the system
// maps every page in, as a decode into it does.
void MapInBitmap(std::int32_t Width, std::int32_t Height) {
  TIEBitmap Fresh(Width, Height, ie24RGB);
  const TIERowAccessScope Access(Fresh, ieraWrite);
  constexpr std::int32_t PageSize = 4096;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::uint8_t* Row = Fresh.GetRow(Y);
    for (std::int32_t X = 0; X < Fresh.GetRowLength(); X += PageSize) Row[X] = 1;
  }
}

void Measure(const TPhotoBenchArguments& Bench) {
  const std::wstring Source = platform::AnsiToWide(Bench.Photo);
  ReportGroup("jpeg", "24-megapixel camera JPEG, decode + encode at quality 80; floor: the JPEG library alone");
  ReportTime("jpeg", "floor", TimeRuns(Bench.Runs, [&] { TranscodeRows(Source, Bench.Output("jpeg-floor.jpg")); }));
  // One component kept for every photo, as the batch keeps one hidden view,
  // decodes a photo of the same size into the same memory; a new component
  // per photo decodes into fresh memory, which the system must first map in,
  // page by page, at a cost measured on its own.
  TImagingIO Kept(nullptr);
  ReportTime("jpeg", "load + save, kept component",
             TimeRuns(Bench.Runs, [&] { LoadAndSave(Kept, Source, Bench.Output("jpeg-ours.jpg")); }));
  ReportTime("jpeg", "load + save, new component", TimeRuns(Bench.Runs, [&] {
               TImagingIO IO(nullptr);
               LoadAndSave(IO, Source, Bench.Output("jpeg-ours.jpg"));
             }));
  const std::int32_t Width = Kept.WorkingBitmap()->GetWidth(), Height = Kept.WorkingBitmap()->GetHeight();
  ReportTime("jpeg", "a fresh bitmap of the photo's size mapped in",
             TimeRuns(Bench.Runs, [&] { MapInBitmap(Width, Height); }));
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TPhotoBenchArguments Bench = PhotoBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { Measure(Bench); });
}
