/*
 * Builds the image stream of a PDF page in two steps: a coder turns the bitmap's rows into one
 * byte buffer, then a dictionary is filled in to tell a PDF reader how to undo that coding. The
 * compression and the bitmap's depth together pick the coder, and the same branch picks the
 * matching filter name and decode parameters, so bytes and description cannot drift apart. The row
 * coders all draw on one page-row helper, while JPEG data is made from the bitmap itself. Failures
 * travel through the shared abort flag, not through return values, so a stream object comes back
 * even then.
 */
#include "pdfimagestream.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "ierunlength.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "memorystream.h"
#include "tifccitt.h"

namespace {

constexpr std::uint8_t PdfRunLength = 1;
constexpr std::uint8_t PdfCcittG4 = 2;
constexpr std::uint8_t PdfCcittG3 = 3;
constexpr std::uint8_t PdfJpeg = 4;
constexpr std::uint8_t PdfLzw = 5;

using TBytes = std::vector<std::uint8_t>;

TIEPDFNameObject* NewName(const char* Name) { return new TIEPDFNameObject(Name); }

// Bytes of one row as the page holds it: 1-bit rows packed to whole bytes,
// 24-bit pixels in R, G, B order.
std::size_t PageRowLength(TIEBitmap& Bitmap) {
  const auto Width = static_cast<std::size_t>(Bitmap.GetWidth());
  // A 1-bit row 10 pixels wide takes (10 + 7) / 8 = 2 bytes; a 24-bit one takes 30.
  return Bitmap.GetPixelFormat() == ie1g ? (Width + 7) / 8 : Width * 3;
}

// Row must already have the length PageRowLength gives, because its size decides how much is
// copied or swapped.
void PageRow(TIEBitmap& Bitmap, std::int32_t Y, TBytes& Row) {
  const std::uint8_t* Source = Bitmap.GetRow(Y);
  if (Bitmap.GetPixelFormat() == ie1g) {
    Row.assign(Source, Source + Row.size());
    return;
  }
  for (std::size_t X = 0; X < Row.size(); X += 3) {
    Row[X] = Source[X + 2];
    Row[X + 1] = Source[X + 1];
    Row[X + 2] = Source[X];
  }
}

// Every row, top row first.
TBytes PageRows(TIEBitmap& Bitmap) {
  TBytes Row(PageRowLength(Bitmap));
  TBytes Rows;
  Rows.reserve(Row.size() * static_cast<std::size_t>(Bitmap.GetHeight()));
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    PageRow(Bitmap, Y, Row);
    Rows.insert(Rows.end(), Row.begin(), Row.end());
  }
  return Rows;
}

// Copies the coded bytes out, so the result does not depend on the stream, which is a local of the
// callers.
TBytes BytesOf(TMemoryStream& Stream) {
  const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
  return TBytes(Data, Data + Stream.Size());
}

// The rows as one RunLength block with its end byte.
TBytes RunLengthRows(TIEBitmap& Bitmap, TIEAbortFlag& Aborting) {
  const TBytes Rows = PageRows(Bitmap);
  // The coder counts in 32 bits and may write twice its input.
  if (Rows.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2 - 1)) {
    Aborting = true;
    return {};
  }
  // Room for the doubled input plus the end byte; the limit above keeps even this size within 32
  // bits (1073741822 * 2 + 1 = 2147483645).
  TBytes Coded(Rows.size() * 2 + 1);
  const std::int32_t Written = RunLengthEncode(Rows.data(), static_cast<std::int32_t>(Rows.size()), Coded.data());
  Coded.resize(static_cast<std::size_t>(Written));
  return Coded;
}

// Fax-coded rows. The bitmap's set bits are white and the coder codes set
// bits as black runs; the stream says BlackIs1, which turns the decoded bits
// back into the bitmap's, so the rows pass unchanged.
TBytes CcittRows(TIEBitmap& Bitmap, bool Group4, TIEAbortFlag& Aborting) {
  TMemoryStream Coded;
  TCcittEncoderState State;
  const auto Encode = Group4 ? EncodeCcittG4Row : EncodeCcittG3Row2D;
  const std::int32_t Width = Bitmap.GetWidth();
  // One State serves all rows and the closing call: both codings are two-dimensional, so a row may
  // be described by its differences from the row above.
  TBytes Row(PageRowLength(Bitmap));
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight() && !Aborting; ++Y) {
    PageRow(Bitmap, Y, Row);
    Encode(Row.data(), Width, Coded, 1, Aborting, State);
  }
  // The closing call has a null row and comes after the loop even when that stopped early; BytesOf
  // must not run before it.
  Encode(nullptr, Width, Coded, 1, Aborting, State);
  return BytesOf(Coded);
}

// "K" -1 for Group 4, 1 for Group 3 two-dimensional data.
TIEPDFDictionaryObject* NewCcittDecodeParms(bool Group4, TIEBitmap& Bitmap) {
  auto* Parms = new TIEPDFDictionaryObject;
  Parms->Add("K", new TIEPDFNumericObject(Group4 ? -1 : 1));
  Parms->Add("BlackIs1", new TIEPDFBooleanObject(true));
  // PDF assumes 1728 columns when this entry is absent, so the real width has to be given for the
  // decoder to find the row ends.
  Parms->Add("Columns", new TIEPDFNumericObject(Bitmap.GetWidth()));
  Parms->Add("Rows", new TIEPDFNumericObject(Bitmap.GetHeight()));
  Parms->Add("EndOfLine", new TIEPDFBooleanObject(false));
  Parms->Add("Uncompressed", new TIEPDFBooleanObject(true));
  Parms->Add("EncodedByteAlign", new TIEPDFBooleanObject(false));
  // With no end-of-block pattern promised, the decoder stops by Rows, which therefore has to be
  // the true height.
  Parms->Add("EndOfBlock", new TIEPDFBooleanObject(false));
  return Parms;
}

// The rows through the TIFF LZW coder, whose code stream (early change,
// most significant bit first) is what LZWDecode reads.
TBytes LzwRows(TIEBitmap& Bitmap, TTiffLzwEncoder Encoder, TIEAbortFlag& Aborting) {
  if (Encoder == nullptr) {
    Aborting = true;
    return {};
  }
  TMemoryStream Coded;
  // The same State variable goes into each call, from the first row to the closing call with a
  // null row and length 0.
  TTiffLzwEncoderState* State = nullptr;
  TBytes Row(PageRowLength(Bitmap));
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    PageRow(Bitmap, Y, Row);
    Encoder(Row.data(), static_cast<std::int32_t>(Row.size()), Coded, State);
  }
  Encoder(nullptr, 0, Coded, State);
  return BytesOf(Coded);
}

TBytes JpegData(TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  TMemoryStream Coded;
  WriteJpegStream(Coded, Bitmap, Params, Progress);
  return BytesOf(Coded);
}

}  // namespace

std::unique_ptr<TIEPDFStreamObject> NewPdfImageStream(TIEBitmap& Bitmap, TIOParamsVals& Params,
                                                      TCodecProgress& Progress) {
  // Progress.Aborting must point to a flag, since it is dereferenced here before anything else
  // happens.
  TIEAbortFlag& Aborting = *Progress.Aborting;
  const bool Bilevel = Bitmap.GetPixelFormat() == ie1g;
  // Set before any coder runs, because JpegData passes Params on to the JPEG writer.
  Params.BitsPerSample = Bilevel ? 1 : 8;
  Params.SamplesPerPixel = Bilevel ? 1 : 3;
  // JPEG has no 1-bit form: such pages are fax-coded instead.
  if (Bilevel && Params.PdfCompression == PdfJpeg) Params.PdfCompression = PdfCcittG3;
  // Read only after the replacement above, so a 1-bit JPEG request takes the fax branch below.
  const std::uint8_t Compression = Params.PdfCompression;

  TBytes Data;
  std::unique_ptr<TIEPDFObject> Filter;
  std::unique_ptr<TIEPDFDictionaryObject> DecodeParms;
  const char* ColorSpace = Bilevel ? "DeviceGray" : "DeviceRGB";
  // LZW takes both depths; the other coders are tied to one. A 24-bit bitmap with PdfRunLength
  // matches no coder and ends in the last branch, as plain rows without a Filter.
  if (Compression == PdfLzw) {
    Data = LzwRows(Bitmap, Params.TiffLzwCompressor, Aborting);
    Filter.reset(NewName("LZWDecode"));
  } else if (Bilevel && Compression == PdfRunLength) {
    Data = RunLengthRows(Bitmap, Aborting);
    auto Filters = std::make_unique<TIEPDFArrayObject>();
    Filters->Add(NewName("RunLengthDecode"));
    Filter = std::move(Filters);
  } else if (Bilevel && (Compression == PdfCcittG4 || Compression == PdfCcittG3)) {
    const bool Group4 = Compression == PdfCcittG4;
    Data = CcittRows(Bitmap, Group4, Aborting);
    Filter.reset(NewName("CCITTFaxDecode"));
    DecodeParms.reset(NewCcittDecodeParms(Group4, Bitmap));
  } else if (!Bilevel && Compression == PdfJpeg) {
    Data = JpegData(Bitmap, Params, Progress);
    Filter.reset(NewName("DCTDecode"));
    // A grey JPEG holds one component per pixel, so the colour space must have one as well.
    if (Params.JpegColorSpace == JpegColorSpaceGrey) ColorSpace = "DeviceGray";
  } else {
    Data = PageRows(Bitmap);
  }

  std::unique_ptr<TIEPDFStreamObject> Image = TIEPDFStreamObject::CreateWithData(Data.data(), Data.size());
  TIEPDFDictionaryObject& Dictionary = Image->Dictionary();
  // Inserting at 0 and 1 puts these two ahead of the entries the new stream's dictionary already
  // has.
  Dictionary.Insert(0, "Type", NewName("XObject"));
  Dictionary.Insert(1, "Subtype", NewName("Image"));
  // release() hands the object over to the dictionary; without a filter the entry is left out
  // altogether.
  if (Filter) Dictionary.Add("Filter", Filter.release());
  if (DecodeParms) Dictionary.Add("DecodeParms", DecodeParms.release());
  Dictionary.Add("ColorSpace", NewName(ColorSpace));
  Dictionary.Add("BitsPerComponent", new TIEPDFNumericObject(Bilevel ? 1 : 8));
  Dictionary.Add("Width", new TIEPDFNumericObject(Bitmap.GetWidth()));
  Dictionary.Add("Height", new TIEPDFNumericObject(Bitmap.GetHeight()));
  return Image;
}
