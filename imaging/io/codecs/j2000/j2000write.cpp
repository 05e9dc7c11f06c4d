// Writing JPEG 2000 files and code streams through the OpenJPEG encoder.
#include <cmath>
#include <vector>

#include "codecprogress.h"
#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iej2000.h"
#include "iepixelhelpers.h"
#include "ioparams.h"
#include "j2000library.h"
#include "stream.h"

namespace {

constexpr std::int32_t DeepestSample = 16;
// The encoder's usual number of resolution levels; a small image gets fewer,
// as every level halves it.
constexpr OPJ_UINT32 MostResolutions = 6;

// Trunc(Value / 255 × MaxValue).
OPJ_INT32 ScaledToPrecision(std::int32_t Value, std::int32_t MaxValue) {
  // The cut is downwards, so only 255 reaches MaxValue: with MaxValue 15, 128 gives 7.53 and is
  // stored as 7, and with MaxValue 1 everything below 255 becomes 0.
  return static_cast<OPJ_INT32>(static_cast<long double>(Value) / 255 * MaxValue);
}

// Adds a level while the shorter side, halved that many times, still has a whole sample: a side of
// 20 goes 10, 5, 2, 1, 0 and gets 5 levels, a side of 1 gets 1, and from 32 up the cap of 6 holds.
OPJ_UINT32 ResolutionsFor(std::int32_t Width, std::int32_t Height) {
  OPJ_UINT32 Levels = 1;
  while (Levels < MostResolutions && (std::min(Width, Height) >> Levels) > 0) ++Levels;
  return Levels;
}

// The image with its components described and their samples empty.
TJ2kImage NewImage(std::int32_t Width, std::int32_t Height, std::int32_t Precision, std::int32_t Components,
                   OPJ_COLOR_SPACE Space) {
  std::vector<opj_image_cmptparm_t> Described(static_cast<std::size_t>(Components));
  for (opj_image_cmptparm_t& Component : Described) {
    Component = {};
    Component.dx = 1;
    Component.dy = 1;
    Component.w = static_cast<OPJ_UINT32>(Width);
    Component.h = static_cast<OPJ_UINT32>(Height);
    Component.prec = static_cast<OPJ_UINT32>(Precision);
    Component.sgnd = 0;
  }
  TJ2kImage Image(opj_image_create(static_cast<OPJ_UINT32>(Components), Described.data(), Space));
  if (!Image) return Image;
  // opj_image_create leaves the image area to the caller. It starts at 0 with sampling steps of 1,
  // so x1 and y1 equal the width and height, as EncoderParameters and Encode take them.
  Image->x0 = 0;
  Image->y0 = 0;
  Image->x1 = static_cast<OPJ_UINT32>(Width);
  Image->y1 = static_cast<OPJ_UINT32>(Height);
  return Image;
}

// Copies the pixels into the components row by row, reporting progress;
// false when Aborting stopped it.
// Alpha, when given, fills the fourth component.
bool FillSamples(opj_image_t& Image, TIEBitmap& Bitmap, TIEBitmap* Alpha, bool Grey, std::int32_t MaxValue,
                 TCodecProgress& Progress, TIEAbortFlag& Aborting) {
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  Progress.PercentPerRow = 100.0 / Height;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    const std::size_t Start = static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width);
    for (std::int32_t X = 0; X < Width; ++X) {
      const std::size_t At = Start + static_cast<std::size_t>(X);
      // A 1-bit image has one component of precision 1, so its bits go in as they are, without
      // scaling.
      if (Bitmap.GetPixelFormat() == ie1g) {
        Image.comps[0].data[At] = GetRowBit(Row, X) != 0 ? 1 : 0;
        continue;
      }
      const TIEColorBGR Pixel{Row[3 * X], Row[3 * X + 1], Row[3 * X + 2]};
      if (Grey) {
        Image.comps[0].data[At] = ScaledToPrecision(ColorBGRToGray(Pixel), MaxValue);
        continue;
      }
      Image.comps[0].data[At] = ScaledToPrecision(Pixel.r, MaxValue);
      Image.comps[1].data[At] = ScaledToPrecision(Pixel.g, MaxValue);
      Image.comps[2].data[At] = ScaledToPrecision(Pixel.b, MaxValue);
      if (Alpha != nullptr) Image.comps[3].data[At] = ScaledToPrecision(Alpha->GetPixel8(X, Y), MaxValue);
    }
    if (Progress.OnProgress) {
      Progress.OnProgress(Progress.Sender,
                          static_cast<std::int32_t>(static_cast<long double>(Y) * Progress.PercentPerRow));
    }
    // Tested after the row's progress call, so a flag raised in the callback stops the copy before
    // the next row.
    if (Aborting) return false;
  }
  return true;
}

// Params.J2000Rate must be above 0, which WriteJpeg2000Stream checks first: 0.1 becomes a ratio of
// 10, while 1 or more becomes 0.
opj_cparameters_t EncoderParameters(const TIOParamsVals& Params, const opj_image_t& Image) {
  opj_cparameters_t Parameters;
  opj_set_default_encoder_parameters(&Parameters);
  Parameters.tcp_numlayers = 1;
  Parameters.cp_disto_alloc = 1;
  // The library takes the rate as a compression ratio; 0 keeps every bit.
  Parameters.tcp_rates[0] = Params.J2000Rate < 1 ? static_cast<float>(1 / Params.J2000Rate) : 0;
  Parameters.prog_order = Params.J2000Progression == 1 ? OPJ_RLCP : OPJ_LRCP;
  // The colour transform works on the first three components, so a fourth one with alpha is coded
  // without it.
  Parameters.tcp_mct = Image.numcomps >= 3 ? 1 : 0;
  Parameters.numresolution =
      static_cast<int>(ResolutionsFor(static_cast<std::int32_t>(Image.x1), static_cast<std::int32_t>(Image.y1)));
  return Parameters;
}

bool Encode(TStream& Stream, opj_image_t& Image, const opj_cparameters_t& Parameters, OPJ_CODEC_FORMAT Format) {
  // Declared before Codec, so that it outlives the codec whose messages are routed to it.
  TJ2kReports Reports;
  const TJ2kCodec Codec(opj_create_compress(Format));
  if (!Codec) return false;
  RouteJ2kMessages(Codec.get(), Reports);
  // The setup call takes its parameters as writable, so it gets a copy.
  opj_cparameters_t Setup = Parameters;
  if (!opj_setup_encoder(Codec.get(), &Setup, &Image)) return false;
  // The coder always takes the reversible wavelet; without a rate every bit
  // is kept, and then it is lossless.
  if (Setup.tcp_numlayers == 1 && Setup.tcp_rates[0] == 0) {
    ShareJ2kWork(Codec.get(), J2kThreadsFor(std::int64_t{Image.x1} * Image.y1 * Image.numcomps));
  }
  // State must outlive Output, which is built on it; the order of declaration destroys Output
  // first.
  TJ2kStreamState State{&Stream, 0, &Reports};
  const TJ2kLibraryStream Output = NewJ2kOutputStream(State);
  if (!Output) return false;
  const bool Encoded = opj_start_compress(Codec.get(), &Image, Output.get()) && opj_encode(Codec.get(), Output.get()) &&
                       opj_end_compress(Codec.get(), Output.get());
  return Encoded && !Reports.Error;
}

}  // namespace

// Checks and converts the bitmap, copies it into a library image, then encodes that into Stream.
// Failure shows only in the abort flag. Stream is first used in Encode, so a write refused or
// stopped before that puts nothing into it.
void WriteJpeg2000Stream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                         std::int32_t Format) {
  TIEAbortFlag Fallback = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, Fallback);
  TIEBitmap Copy;
  TIEBitmap* Source = &Bitmap;
  if (Bitmap.GetPixelFormat() == ie1g) {
    // Changes the caller's Params too. FillSamples stores a 1-bit image as 0 and 1 in component 0
    // alone, which needs this precision and the grey layout.
    Params.BitsPerSample = 1;
    Params.J2000ColorSpace = 0;
  } else if (Bitmap.GetPixelFormat() != ie24RGB) {
    Copy.Assign(&Bitmap);
    Copy.ChangePixelFormat(ie24RGB);
    Source = &Copy;
  }
  const std::int32_t Width = Source->GetWidth();
  const std::int32_t Height = Source->GetHeight();
  const bool Grey = Params.J2000ColorSpace == 0;
  const bool Colour = Params.J2000ColorSpace == 1 || Params.J2000ColorSpace == 2;
  // Runs after the conversion, so a copy that did not become ie24RGB is refused here. The negated
  // rate test also refuses NaN, and the depth limit keeps MaxValue below within 1 to 65535.
  if ((!Grey && !Colour) || (Format != J2kFormatJP2 && Format != J2kFormatJ2K) || Width < 1 || Height < 1 ||
      Params.BitsPerSample < 1 || Params.BitsPerSample > DeepestSample || !(Params.J2000Rate > 0) ||
      (Source->GetPixelFormat() != ie24RGB && Source->GetPixelFormat() != ie1g)) {
    Aborting = true;
    return;
  }
  // Taken from Bitmap, not from the converted Source. Grey output and a solid alpha channel are
  // written without alpha.
  TIEBitmap* const Alpha =
      Colour && Bitmap.HasAlpha() && !Bitmap.GetAlphaBitmap()->Solid ? Bitmap.GetAlphaBitmap() : nullptr;
  const bool WithAlpha = Alpha != nullptr;
  const TJ2kImage Image = NewImage(Width, Height, Params.BitsPerSample, Grey ? 1 : (WithAlpha ? 4 : 3),
                                   Grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
  if (!Image) {
    Aborting = true;
    return;
  }
  if (WithAlpha) Image->comps[3].alpha = 1;
  const std::int32_t MaxValue = (1 << Params.BitsPerSample) - 1;
  if (!FillSamples(*Image, *Source, Alpha, Grey, MaxValue, Progress, Aborting)) return;
  if (!Encode(Stream, *Image, EncoderParameters(Params, *Image),
              Format == J2kFormatJP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K)) {
    Aborting = true;
  }
}
