// Reading JPEG 2000 images through the OpenJPEG decoder.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "codecprogress.h"
#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iedefs.h"
#include "iej2000.h"
#include "ielimits.h"
#include "iepixelhelpers.h"
#include "ioparams.h"
#include "j2000boxes.h"
#include "j2000library.h"
#include "j2000sizemarker.h"
#include "j2000ycbcr.h"
#include "stream.h"

namespace {

enum TJ2kColorModel : std::uint8_t { j2cmNone, j2cmGrey, j2cmRGB, j2cmYCbCr };

// The components that make the pixels, in the model's order.
struct TJ2kChannels {
  TJ2kColorModel Model = j2cmNone;
  std::array<const opj_image_comp_t*, 3> Components{};
  std::int32_t Count = 0;
};

// Colour components are those not marked as opacity.
std::vector<const opj_image_comp_t*> ColourComponents(const opj_image_t& Image) {
  std::vector<const opj_image_comp_t*> Colour;
  for (OPJ_UINT32 I = 0; I < Image.numcomps; ++I) {
    if (Image.comps[I].alpha == 0) Colour.push_back(&Image.comps[I]);
  }
  return Colour;
}

// A code stream names no colour space: one or two components are grey (and
// opacity), three whose chroma is subsampled are Y, Cb, Cr (RGB is never
// subsampled), more are RGB. Spaces without a conversion to RGB here give none.
TJ2kColorModel ModelOf(const opj_image_t& Image, const std::vector<const opj_image_comp_t*>& Colour) {
  switch (Image.color_space) {
    case OPJ_CLRSPC_GRAY: return j2cmGrey;
    case OPJ_CLRSPC_SRGB: return j2cmRGB;
    case OPJ_CLRSPC_SYCC: return j2cmYCbCr;
    case OPJ_CLRSPC_UNKNOWN:
    case OPJ_CLRSPC_UNSPECIFIED: {
      if (Colour.size() < 3) return j2cmGrey;
      const bool Subsampled = Colour[1]->dx != Colour[0]->dx || Colour[1]->dy != Colour[0]->dy ||
                              Colour[2]->dx != Colour[0]->dx || Colour[2]->dy != Colour[0]->dy;
      return Colour.size() == 3 && Subsampled ? j2cmYCbCr : j2cmRGB;
    }
    default: return j2cmNone;
  }
}

// A missing colour component is taken by its index for RGB (and fails when
// there is none) and is the first component for Y, Cb, Cr.
TJ2kChannels ChooseChannels(const opj_image_t& Image) {
  const std::vector<const opj_image_comp_t*> Colour = ColourComponents(Image);
  TJ2kChannels Channels;
  Channels.Model = ModelOf(Image, Colour);
  Channels.Count = Channels.Model == j2cmGrey ? 1 : 3;
  for (std::int32_t I = 0; I < Channels.Count; ++I) {
    const auto Index = static_cast<std::size_t>(I);
    if (Index < Colour.size()) {
      Channels.Components[Index] = Colour[Index];
    } else if (Channels.Model == j2cmRGB) {
      Channels.Components[Index] = Index < Image.numcomps ? &Image.comps[Index] : nullptr;
    } else {
      Channels.Components[Index] = &Image.comps[0];
    }
    const opj_image_comp_t* Component = Channels.Components[Index];
    if (Component == nullptr || Component->prec < 1 || Component->prec > 32 || Component->dx == 0 ||
        Component->dy == 0) {
      Channels.Model = j2cmNone;
    }
  }
  return Channels;
}

// The top 8 bits of the sample scaled to 32 bits: deeper samples lose their
// low bits, shallower ones are scaled up.
std::uint8_t TopByte(OPJ_INT32 Sample, OPJ_UINT32 Precision) {
  return static_cast<std::uint8_t>((static_cast<std::uint32_t>(Sample) << (32 - Precision)) >> 24);
}

// Where each image column or row finds its sample in one component; a place
// outside the component takes its first sample.
std::vector<std::int64_t> SampleIndexes(std::int64_t Count, std::int64_t Origin, OPJ_UINT32 Step,
                                        OPJ_UINT32 ComponentOrigin, OPJ_UINT32 ComponentCount) {
  std::vector<std::int64_t> Indexes(static_cast<std::size_t>(Count));
  for (std::int64_t I = 0; I < Count; ++I) {
    const std::int64_t Index = (Origin + I) / Step - ComponentOrigin;
    Indexes[static_cast<std::size_t>(I)] = Index < 0 || Index >= ComponentCount ? 0 : Index;
  }
  return Indexes;
}

class TJ2kPixelWriter {
 public:
  TJ2kPixelWriter(const opj_image_t& Image, const TJ2kChannels& Channels) : FChannels(Channels) {
    const std::int64_t Width = std::int64_t{Image.x1} - Image.x0;
    const std::int64_t Height = std::int64_t{Image.y1} - Image.y0;
    for (std::int32_t I = 0; I < Channels.Count; ++I) {
      const opj_image_comp_t& Component = *Channels.Components[static_cast<std::size_t>(I)];
      FColumns[static_cast<std::size_t>(I)] = SampleIndexes(Width, Image.x0, Component.dx, Component.x0, Component.w);
      FRows[static_cast<std::size_t>(I)] = SampleIndexes(Height, Image.y0, Component.dy, Component.y0, Component.h);
    }
  }

  void WriteRow(TIEBitmap& Bitmap, std::int32_t Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    const std::int32_t Width = Bitmap.GetWidth();
    if (Bitmap.GetPixelFormat() == ie1g) {
      for (std::int32_t X = 0; X < Width; ++X) SetRowBit(Row, X, Value(0, X, Y) != 0);
      return;
    }
    for (std::int32_t X = 0; X < Width; ++X, Row += 3) {
      TIEColorBGR Pixel;
      switch (FChannels.Model) {
        case j2cmRGB: Pixel = MakeColorBGR(Value(0, X, Y), Value(1, X, Y), Value(2, X, Y)); break;
        case j2cmYCbCr: Pixel = J2kYCbCrToBGR(Value(0, X, Y), Value(1, X, Y), Value(2, X, Y)); break;
        default: {
          const std::uint8_t Grey = Value(0, X, Y);
          Pixel = MakeColorBGR(Grey, Grey, Grey);
        }
      }
      Row[0] = Pixel.b;
      Row[1] = Pixel.g;
      Row[2] = Pixel.r;
    }
  }

 private:
  std::uint8_t Value(std::size_t Channel, std::int32_t X, std::int32_t Y) const {
    const opj_image_comp_t& Component = *FChannels.Components[Channel];
    const std::int64_t Index =
        FRows[Channel][static_cast<std::size_t>(Y)] * Component.w + FColumns[Channel][static_cast<std::size_t>(X)];
    return TopByte(Component.data[Index], Component.prec);
  }

  const TJ2kChannels& FChannels;
  std::array<std::vector<std::int64_t>, 3> FColumns;
  std::array<std::vector<std::int64_t>, 3> FRows;
};

// One decoder over a stream: the headers are read when it is made, the code
// stream when it is asked to decode.
class TJ2kDecoder {
 public:
  // Threads: those that share the decoding (of a lossless code stream only).
  TJ2kDecoder(TStream& Stream, OPJ_CODEC_FORMAT Format, std::int32_t Threads) : FState{&Stream, 0, &FReports} {
    // The sizes the header declares pass the limits before the decoder
    // allocates anything for them.
    const std::optional<TJ2kSizeMarker> Size =
        ReadJ2kSizeMarker(Stream, Format == OPJ_CODEC_JP2 ? J2kFormatJP2 : J2kFormatJ2K);
    if (!Size || !J2kSizeMarkerAllowed(*Size)) return;
    FDecodedBytes = J2kDecodedBytes(*Size);
    FCodec.reset(opj_create_decompress(Format));
    if (!FCodec) return;
    RouteJ2kMessages(FCodec.get(), FReports);
    opj_dparameters_t Parameters;
    opj_set_default_decoder_parameters(&Parameters);
    // Strict: a code stream cut short is an error, not an image with holes.
    if (!opj_setup_decoder(FCodec.get(), &Parameters) || !opj_decoder_set_strict_mode(FCodec.get(), OPJ_TRUE)) return;
    ShareJ2kWork(FCodec.get(), Threads);
    FInput = NewJ2kInputStream(FState);
    if (!FInput) return;
    opj_image_t* Header = nullptr;
    const bool HeaderRead = opj_read_header(FInput.get(), FCodec.get(), &Header);
    FImage.reset(Header);
    if (!HeaderRead || FReports.Error) FImage.reset();
  }
  TJ2kDecoder(const TJ2kDecoder&) = delete;
  TJ2kDecoder& operator=(const TJ2kDecoder&) = delete;

  // The image as the code stream's header describes it, without samples;
  // nil when the headers failed.
  const opj_image_t* Header() const { return FImage.get(); }
  // The bytes the decoder holds for the decoded image, 32 bits a sample.
  std::int64_t DecodedBytes() const { return FDecodedBytes; }

  // Whether the main header codes every component losslessly: the
  // reversible wavelet, and no colour transform or the reversible one.
  bool Lossless() const {
    opj_codestream_info_v2_t* Info = opj_get_cstr_info(FCodec.get());
    if (Info == nullptr) return false;
    const opj_tile_info_v2_t& Tile = Info->m_default_tile_info;
    bool Reversible = Tile.mct <= 1 && Tile.tccp_info != nullptr;
    for (OPJ_UINT32 I = 0; Reversible && I < Info->nbcomps; ++I) Reversible = Tile.tccp_info[I].qmfbid == 1;
    opj_destroy_cstr_info(&Info);
    return Reversible;
  }

  // Decodes at the coarsest resolution that every component has, which walks
  // every packet of the code stream into buffers a thousandth the image's
  // size; false when the code stream does not hold together. The decoder is
  // spent.
  bool DecodeCoarsest() {
    opj_codestream_info_v2_t* Info = opj_get_cstr_info(FCodec.get());
    if (Info == nullptr) return false;
    OPJ_UINT32 Resolutions = 0;
    for (OPJ_UINT32 I = 0; I < Info->nbcomps; ++I) {
      const OPJ_UINT32 Own = Info->m_default_tile_info.tccp_info[I].numresolutions;
      Resolutions = I == 0 ? Own : std::min(Resolutions, Own);
    }
    opj_destroy_cstr_info(&Info);
    return Resolutions > 0 && opj_set_decoded_resolution_factor(FCodec.get(), Resolutions - 1) && Decode() != nullptr;
  }

  // The decoded image, or none after any failure the library reports.
  TJ2kImage Decode() {
    if (!FImage || !opj_decode(FCodec.get(), FInput.get(), FImage.get()) ||
        !opj_end_decompress(FCodec.get(), FInput.get()) || FReports.Error) {
      return nullptr;
    }
    for (OPJ_UINT32 I = 0; I < FImage->numcomps; ++I) {
      const opj_image_comp_t& Component = FImage->comps[I];
      if (Component.data == nullptr || Component.w == 0 || Component.h == 0) return nullptr;
    }
    return std::move(FImage);
  }

 private:
  TJ2kReports FReports;
  TJ2kStreamState FState;
  TJ2kCodec FCodec;
  TJ2kLibraryStream FInput;
  TJ2kImage FImage;
  std::int64_t FDecodedBytes = 0;
};

// More samples than this to a byte of code stream are packed denser than any
// photo: such a code stream is walked at its coarsest resolution before the
// decoder allocates the buffers of the full size.
constexpr std::int64_t PlausibleSamplesPerByte = 64;

// The decoded image, or none after any failure the library reports. A large
// image from little data is proved first: the decoder takes the buffers of
// the whole image before it reads the packets that are to fill them.
// A large lossless code stream is decoded on several threads, by a decoder
// made anew: the threads are chosen before the headers are read.
TJ2kImage DecodeWhole(TStream& Stream, OPJ_CODEC_FORMAT Format) {
  const std::int64_t Start = Stream.Position();
  std::int32_t Threads = 1;
  {
    TJ2kDecoder Decoder(Stream, Format, 1);
    const opj_image_t* Header = Decoder.Header();
    if (Header == nullptr) return nullptr;
    // The decoder's buffers hold four bytes a sample.
    const std::int64_t Bytes = Decoder.DecodedBytes();
    if (Decoder.Lossless()) Threads = J2kThreadsFor(Bytes / 4);
    if (static_cast<std::uint64_t>(Bytes) <= IEImageBytesReadRegardless ||
        Stream.Size() - Start >= Bytes / 4 / PlausibleSamplesPerByte) {
      if (Threads == 1) return Decoder.Decode();
    } else if (!Decoder.DecodeCoarsest()) {
      return nullptr;
    }
  }
  Stream.SetPosition(Start);
  return TJ2kDecoder(Stream, Format, Threads).Decode();
}

// The image as a decode would give it, described from the headers alone:
// the code stream's components with a JP2 file's colour boxes applied. It
// holds no samples and borrows the header's fields.
class TJ2kHeaderImage {
 public:
  TJ2kHeaderImage(const opj_image_t& Header, const std::optional<TJp2ColourBoxes>& Boxes)
      : FImage(Header), FComponents(Header.comps, Header.comps + Header.numcomps) {
    FValid = !Boxes || ApplyJp2ColourBoxes(*Boxes, FComponents, FImage.color_space);
    FImage.comps = FComponents.data();
    FImage.numcomps = static_cast<OPJ_UINT32>(FComponents.size());
  }
  TJ2kHeaderImage(const TJ2kHeaderImage&) = delete;
  TJ2kHeaderImage& operator=(const TJ2kHeaderImage&) = delete;

  // Nil when the boxes do not fit the code stream.
  const opj_image_t* Image() const { return FValid ? &FImage : nullptr; }

 private:
  opj_image_t FImage;
  std::vector<opj_image_comp_t> FComponents;
  bool FValid = false;
};

void FillJ2000Params(TIOParamsVals& Params, const opj_image_t& Image, const TJ2kChannels& Channels) {
  Params.BitsPerSample = static_cast<std::int32_t>(Channels.Components[0]->prec);
  Params.SamplesPerPixel = Channels.Count;
  Params.SetDpiX(IEDefaultDpiX);
  Params.SetDpiY(IEDefaultDpiY);
  Params.ColorMap.clear();
  Params.Width = static_cast<std::int32_t>(Image.x1 - Image.x0);
  Params.OriginalWidth = Params.Width;
  Params.Height = static_cast<std::int32_t>(Image.y1 - Image.y0);
  Params.OriginalHeight = Params.Height;
}

// The parameters from the headers alone, as a decode would give them; false
// when the headers fail or describe no image that is read.
bool ReadHeaderParams(TStream& Stream, OPJ_CODEC_FORMAT Format, TIOParamsVals& Params) {
  std::optional<TJp2ColourBoxes> Boxes;
  if (Format == OPJ_CODEC_JP2) {
    Boxes = ReadJp2ColourBoxes(Stream);
    if (!Boxes) return false;
  }
  const TJ2kDecoder Decoder(Stream, Format, 1);
  if (Decoder.Header() == nullptr) return false;
  const TJ2kHeaderImage Described(*Decoder.Header(), Boxes);
  const opj_image_t* Image = Described.Image();
  const TJ2kChannels Channels = Image != nullptr ? ChooseChannels(*Image) : TJ2kChannels{};
  if (Channels.Model == j2cmNone) return false;
  FillJ2000Params(Params, *Image, Channels);
  return true;
}

}  // namespace

void ReadJpeg2000Stream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                        bool ParamsOnly) {
  TIEAbortFlag Fallback = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, Fallback);
  OPJ_CODEC_FORMAT Format;
  if (IsJp2Stream(Stream)) {
    Format = OPJ_CODEC_JP2;
  } else if (IsJ2kStream(Stream)) {
    Format = OPJ_CODEC_J2K;
  } else {
    Aborting = true;
    return;
  }
  if (ParamsOnly) {
    if (!ReadHeaderParams(Stream, Format, Params)) Aborting = true;
    return;
  }
  const TJ2kImage Image = DecodeWhole(Stream, Format);
  const TJ2kChannels Channels = Image ? ChooseChannels(*Image) : TJ2kChannels{};
  if (Channels.Model == j2cmNone) {
    Aborting = true;
    return;
  }
  FillJ2000Params(Params, *Image, Channels);
  const bool Bilevel = Params.BitsPerSample == 1 && Params.SamplesPerPixel == 1;
  if (!Bitmap.AllocatePixels(Params.Width, Params.Height, Bilevel ? ie1g : ie24RGB)) {
    Aborting = true;
    return;
  }
  TJ2kPixelWriter Pixels(*Image, Channels);
  Progress.PercentPerRow = 100.0 / Params.Height;
  for (std::int32_t Y = 0; Y < Params.Height && !Aborting; ++Y) {
    Pixels.WriteRow(Bitmap, Y);
    if (Progress.OnProgress) {
      Progress.OnProgress(Progress.Sender,
                          static_cast<std::int32_t>(static_cast<long double>(Y) * Progress.PercentPerRow));
    }
  }
}
