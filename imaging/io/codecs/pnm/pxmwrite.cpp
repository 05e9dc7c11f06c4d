// Writing binary PBM, PGM and PPM images.
#include <string>
#include <vector>

#include "bytestore.h"
#include "codecrowprogress.h"
#include "iebitcopy.h"
#include "iebitmap.h"
#include "iecolorconvert.h"
#include "iestreams.h"
#include "ioparams.h"
#include "pxmfilt.h"

namespace {

// The byte layout of the output. The two wide forms write the same 16-bit colour and differ in
// their source: WideFrom24 widens 8-bit samples, Wide stores 16-bit ones.
enum class TPxmForm : std::uint8_t { Bitmap, Grey, WideFrom24, Wide, Color };

TPxmForm ChooseForm(const TIEBitmap& Bitmap, const TIOParamsVals& Params) {
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  const std::int32_t Bits = Params.BitsPerSample;
  const std::int32_t Samples = Params.SamplesPerPixel;
  // The order of the tests matters, as the first match wins: an ie1g image becomes a bitmap even
  // with 8-bit parameters, and an ieRGB48 image with 8 bits and one sample becomes grey.
  if ((Bits == 1 && Samples == 1) || Format == ie1g) return TPxmForm::Bitmap;
  if (Bits == 8 && Samples == 1) return TPxmForm::Grey;
  if (Bits == 16 && Samples == 3 && Format == ie24RGB) return TPxmForm::WideFrom24;
  if (Format == ieRGB48) return TPxmForm::Wide;
  return TPxmForm::Color;
}

std::string Header(TPxmForm Form, const TIEBitmap& Image, const TIOParamsVals& Params) {
  const char* Magic = Form == TPxmForm::Bitmap ? "P4 " : Form == TPxmForm::Grey ? "P5 " : "P6 ";
  std::string Text = Magic;
  for (std::int32_t Line = 0; Line < Params.PxmComments.Count(); ++Line) {
    // The leading line break ends the line before, so that the # starts a line of its own.
    Text += "\n# " + Params.PxmComments.Strings(Line) + "\n";
  }
  Text += std::to_string(Image.GetWidth()) + " " + std::to_string(Image.GetHeight());
  if (Form == TPxmForm::Grey || Form == TPxmForm::Color) Text += " 255";
  if (Form == TPxmForm::WideFrom24 || Form == TPxmForm::Wide) Text += " 65535";
  // This line break is the single separator before the binary data; a reader takes the next byte
  // as the first sample.
  return Text + "\n";
}

// One image row in the form's bytes.
void EncodePxmRow(TPxmForm Form, TIEBitmap& Image, std::int32_t Y, std::vector<std::uint8_t>& Out) {
  std::uint8_t* Source = Image.GetRow(Y);
  const auto Width = static_cast<std::size_t>(Image.GetWidth());
  switch (Form) {
    case TPxmForm::Bitmap:
      // Out must already have the size PxmRowBytes gives, as it sets how many bytes are copied.
      std::copy_n(Source, Out.size(), Out.begin());
      // The bitmap's 1 is white, the format's black.
      InvertBytes(Out.data(), static_cast<std::int32_t>(Out.size()));
      break;
    case TPxmForm::Grey:
      IEConvertColorRowHook(Source, ierfBGR, Out.data(), ierfGray, static_cast<std::int32_t>(Width), nullptr);
      break;
    case TPxmForm::WideFrom24:
      for (std::size_t X = 0; X < Width; ++X) {
        // The factor 257 maps 0 to 0, 128 to 32896 and 255 to 65535, so the full range is used.
        // The index 2 - S turns the blue-first source into red first.
        for (std::size_t S = 0; S < 3; ++S) StoreBE16(&Out[X * 6 + S * 2], Source[X * 3 + 2 - S] * 257u);
      }
      break;
    case TPxmForm::Wide:
      for (std::size_t X = 0; X < Width; ++X) {
        const TIEColorRGB48 Pixel = reinterpret_cast<const TIEColorRGB48*>(Source)[X];
        StoreBE16(&Out[X * 6], Pixel.r);
        StoreBE16(&Out[X * 6 + 2], Pixel.g);
        StoreBE16(&Out[X * 6 + 4], Pixel.b);
      }
      break;
    case TPxmForm::Color:
      for (std::size_t X = 0; X < Width * 3; X += 3) {
        Out[X] = Source[X + 2];
        Out[X + 1] = Source[X + 1];
        Out[X + 2] = Source[X];
      }
      break;
  }
}

// Ten pixels take 2 bytes as a bitmap, 10 as grey, 30 as colour and 60 in either wide form.
std::size_t PxmRowBytes(TPxmForm Form, std::int32_t Width) {
  const auto Pixels = static_cast<std::size_t>(Width);
  switch (Form) {
    case TPxmForm::Bitmap: return (Pixels + 7) / 8;
    case TPxmForm::Grey: return Pixels;
    case TPxmForm::Color: return Pixels * 3;
    default: return Pixels * 6;
  }
}

}  // namespace

void WritePxmStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  TIEAbortFlag& Aborting = *Progress.Aborting;
  const TPxmForm Form = ChooseForm(Bitmap, Params);
  // Each form reads its rows from one pixel format; any other is converted on a copy.
  const TIEBitmapPixelFormat Needed = Form == TPxmForm::Bitmap ? ie1g : Form == TPxmForm::Wide ? ieRGB48 : ie24RGB;
  TIEBitmap Converted;
  TIEBitmap* Image = &Bitmap;
  if (Bitmap.GetPixelFormat() != Needed) {
    // Converted is declared outside this block because Image points to it until the last row is
    // written.
    Converted.Assign(&Bitmap);
    Converted.ChangePixelFormat(Needed);
    Image = &Converted;
  }
  const std::int32_t Height = Image->GetHeight();
  // Checked after the conversion, since EncodePxmRow reads the raw row by the form alone and would
  // misread another layout. A height of 0 would also be a divisor further down.
  if (Image->GetPixelFormat() != Needed || Height < 1) {
    Aborting = true;
    return;
  }
  const std::string Text = Header(Form, *Image, Params);
  StreamWriteChecked(Stream, Aborting, Text.data(), static_cast<std::int32_t>(Text.size()));
  Progress.PercentPerRow = 100.0 / Height;
  Progress.RowsDone = 0;
  std::vector<std::uint8_t> Row(PxmRowBytes(Form, Image->GetWidth()));
  for (std::int32_t Y = 0; Y < Height && !Aborting; ++Y) {
    EncodePxmRow(Form, *Image, Y, Row);
    StreamWriteChecked(Stream, Aborting, Row.data(), static_cast<std::int32_t>(Row.size()));
    ReportCodecRow(Progress, ++Progress.RowsDone);
  }
}
