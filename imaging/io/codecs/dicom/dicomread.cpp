// The walk over a DICOM data set: elements into the tag list, the image
// description out of groups 0002 and 0028, then one frame of the pixel data.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codecprogress.h"
#include "dicomdictionary.h"
#include "dicomimage.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iedicom.h"
#include "ienumtext.h"
#include "iestreams.h"
#include "ioparams.h"
#include "stream.h"

namespace {

constexpr std::size_t ReadBufferSize = 8192;
constexpr std::uint32_t UndefinedLength = 0xFFFFFFFF;
// Sequences and items of undefined length open a level each; files nest a
// handful. Deeper nesting is taken for a damaged or hostile file.
constexpr std::int32_t MaxNestingDepth = 64;
constexpr std::string_view BigEndianSyntax = "1.2.840.10008.1.2.2";

// Representations whose explicit form has two reserved bytes and a 4-byte
// length. Besides OB, OW, UN and SQ, the later editions of the standard give
// this form to the long texts and the other binary representations; reading
// them with a 2-byte length would lose the rest of the data set.
bool HasLongExplicitLength(std::string_view VR) {
  static constexpr std::string_view Long[] = {"OB", "OW", "UN", "SQ", "UT", "OF", "OL",
                                              "OD", "OV", "SV", "UV", "UC", "UR"};
  return std::find(std::begin(Long), std::end(Long), VR) != std::end(Long);
}

bool IsCapital(std::uint8_t Byte) { return Byte >= 'A' && Byte <= 'Z'; }

std::string Trimmed(std::string_view Text) {
  const auto IsPadding = [](char C) { return C == ' ' || C == '\0'; };
  while (!Text.empty() && IsPadding(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsPadding(Text.back())) Text.remove_suffix(1);
  return std::string(Text);
}

std::string TextOf(const std::vector<std::uint8_t>& Value) {
  return Trimmed(std::string_view(reinterpret_cast<const char*>(Value.data()), Value.size()));
}

// A decimal string's first value; -1 when it is not a number.
long double DecimalOf(const std::vector<std::uint8_t>& Value) {
  std::string Text = TextOf(Value);
  Text = Trimmed(Text.substr(0, Text.find('\\')));
  return StrToFloatAnySep(Text, -1);
}

// A value of 1, 2 or 4 bytes as an unsigned number; 0 for other sizes.
std::uint32_t NumberOf(const std::vector<std::uint8_t>& Value, bool LittleEndian) {
  switch (Value.size()) {
    case 1: return Value[0];
    case 2: return Get16(Value.data(), LittleEndian);
    case 4: return Get32(Value.data(), LittleEndian);
    default: return 0;
  }
}

// The number of frames: a trimmed integer text, at least 1.
std::int32_t FramesOf(const std::vector<std::uint8_t>& Value) {
  const std::string Text = TextOf(Value);
  std::int64_t Frames = 0;
  for (const char C : Text) {
    if (C < '0' || C > '9') break;
    Frames = std::min<std::int64_t>(Frames * 10 + (C - '0'), 0x7FFFFFFF);
  }
  return Frames > 0 ? static_cast<std::int32_t>(Frames) : 1;
}

void TakeImageElement(std::uint16_t Element, const std::vector<std::uint8_t>& Value, TDicomImage& Image) {
  const auto Number = static_cast<std::int32_t>(NumberOf(Value, Image.LittleEndian) & 0xFFFF);
  switch (Element) {
    case 0x0002: Image.SamplesPerPixel = Number; break;
    case 0x0004: {
      Image.Photometric = TextOf(Value);
      std::transform(Image.Photometric.begin(), Image.Photometric.end(), Image.Photometric.begin(),
                     [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
      break;
    }
    case 0x0006: Image.Planar = Number; break;
    case 0x0008: Image.Frames = FramesOf(Value); break;
    case 0x0010: Image.Rows = Number; break;
    case 0x0011: Image.Columns = Number; break;
    case 0x0100:
      Image.BitsAllocated = Number;
      if (Image.BitsStored == 0) Image.BitsStored = Number;
      break;
    case 0x0101:
      Image.BitsStored = Number;
      if (Image.BitsAllocated == 0) Image.BitsAllocated = Number;
      break;
    case 0x0103: Image.PixelRepresentation = Number; break;
    case 0x1050:
      Image.WindowCentre = DecimalOf(Value);
      if (Image.WindowCentre == 0) Image.WindowCentre = -1;
      break;
    case 0x1051: Image.WindowWidth = DecimalOf(Value); break;
    case 0x1052: Image.Intercept = DecimalOf(Value); break;
    case 0x1053: Image.Slope = DecimalOf(Value); break;
    default: break;
  }
}

void WriteImageParams(const TDicomImage& Image, TIOParamsVals& Params) {
  Params.BitsPerSample = Image.BitsStored != 0 ? Image.BitsStored : Image.BitsAllocated;
  Params.SamplesPerPixel = Image.SamplesPerPixel;
  Params.Width = Image.Columns;
  Params.OriginalWidth = Image.Columns;
  Params.Height = Image.Rows;
  Params.OriginalHeight = Image.Rows;
  Params.SetImageCount(Image.Frames);
  Params.SetImageIndex(std::clamp(Params.ImageIndex(), 0, Image.Frames - 1));
}

// One pass over the data set.
class TDicomWalk {
 public:
  TDicomWalk(TStream& Stream, TIOParamsVals& Params, TIEAbortFlag& Aborting)
      : FReader(Stream, Stream.Position(), -1, true, ReadBufferSize), FParams(Params), FAborting(Aborting) {}

  // Walks up to the pixel data (or the end); true when the reader stands at
  // the pixel data value, whose length is PixelDataLength.
  bool WalkToPixelData();
  TIEByteReader& Reader() { return FReader; }
  const TDicomImage& Image() const { return FImage; }
  std::int64_t PixelDataLength() const { return FPixelDataLength; }

 private:
  // Reads one element; false when the walk ends.
  bool ReadElement();

  TIEByteReader FReader;
  TIOParamsVals& FParams;
  TIEAbortFlag& FAborting;
  TDicomImage FImage;
  std::int32_t FDepth = 0;
  std::int64_t FPixelDataLength = 0;
  bool FAtPixelData = false;
};

bool TDicomWalk::WalkToPixelData() {
  // The preamble and prefix; a file without them is read from its first byte.
  if (FReader.CanRead(132)) {
    FReader.Skip(128);
    if (!FReader.ReadMatches("DICM")) FReader.Seek(0);
  }
  while (FReader.Remaining() >= 8 && ReadElement()) {
  }
  return FAtPixelData;
}

bool TDicomWalk::ReadElement() {
  const std::uint16_t RawGroup = FReader.ReadUInt16LE();
  const std::uint16_t RawElement = FReader.ReadUInt16LE();
  const bool LittleEndian = FImage.LittleEndian || RawGroup == 0x0002;
  const std::uint16_t Group = LittleEndian ? RawGroup : __builtin_bswap16(RawGroup);
  const std::uint16_t Element = LittleEndian ? RawElement : __builtin_bswap16(RawElement);
  FReader.SetLittleEndian(LittleEndian);

  const std::string_view Known = DicomDictionaryVR(Group, Element);
  std::uint8_t Letters[2] = {};
  FReader.ReadBytes(Letters, 2);
  const std::string_view FileVR(reinterpret_cast<const char*>(Letters), 2);
  std::string VR(Known);
  std::uint32_t Length = 0;
  if (Group == 0x0002 || (IsCapital(Letters[0]) && IsCapital(Letters[1]))) {
    if (Known == "xs") VR = FileVR;
    if (Known == "!!") {
      FReader.Seek(FReader.Position() - 2);
      Length = FReader.ReadUInt32();
    } else if (HasLongExplicitLength(FileVR)) {
      FReader.Skip(2);
      Length = FReader.ReadUInt32();
    } else {
      Length = FReader.ReadUInt16();
    }
  } else {
    FReader.Seek(FReader.Position() - 2);
    Length = FReader.ReadUInt32();
  }
  if (FReader.Failed()) return false;

  const bool Delimiter = Group == 0xFFFE && (Element == 0xE00D || Element == 0xE0DD);
  if (Group == 0x7FE0 && Element == 0x0010 && FDepth == 0) {
    FPixelDataLength = Length == UndefinedLength ? -1 : static_cast<std::int64_t>(Length);
    FAtPixelData = true;
    return false;
  }
  if (Length == UndefinedLength) {
    // A sequence or item whose contents follow as elements of their own.
    FParams.DicomTags.AddTag(Group, Element, VR, {}, 0);
    if (++FDepth > MaxNestingDepth) {
      FAborting = true;
      return false;
    }
    return true;
  }
  if (Delimiter && FDepth > 0) --FDepth;

  std::vector<std::uint8_t> Value;
  const bool Fits = FReader.CanRead(Length);
  if (Length > 0 && Fits) Value = FReader.ReadBytes(Length);
  FParams.DicomTags.AddTag(Group, Element, VR, Value, Fits ? static_cast<std::int32_t>(Length) : 0);
  // Nothing can follow a value that runs past the end of the file.
  if (!Fits) return false;

  if (FDepth == 0 && Group == 0x0002 && Element == 0x0010) {
    FImage.TransferSyntax = TextOf(Value);
    if (FImage.TransferSyntax == BigEndianSyntax) FImage.LittleEndian = false;
  }
  if (FDepth == 0 && Group == 0x0028) TakeImageElement(Element, Value, FImage);
  return true;
}

}  // namespace

void ReadDicomStream(TStream& Stream, TIOParamsVals& Params, TIEBitmap* Bitmap, TCodecProgress& Progress,
                     bool ParamsOnly) {
  TIEAbortFlag Unused = false;
  TIEAbortFlag& Aborting = Progress.Aborting != nullptr ? *Progress.Aborting : Unused;
  TDicomWalk Walk(Stream, Params, Aborting);
  const bool AtPixelData = Walk.WalkToPixelData();
  WriteImageParams(Walk.Image(), Params);
  if (ParamsOnly || Bitmap == nullptr) return;
  // A platform bitmap takes the result once it is whole.
  std::unique_ptr<TIEBitmap> Decoded;
  TIEBitmap* Target = Bitmap;
  if (Bitmap->Location() == ieTBitmap) {
    Decoded = std::make_unique<TIEBitmap>();
    Target = Decoded.get();
  }
  // What is not decoded leaves no earlier picture behind.
  Target->ReleasePixels(false);
  // A data set without pixel data has no image to load.
  if (!AtPixelData) Aborting = true;
  if (Aborting) return;
  DecodeDicomFrame(Walk.Reader(), Walk.PixelDataLength(), Walk.Image(), Params, *Target, Aborting);
  if (Decoded) {
    if (Decoded->GetPixelFormat() != ie1g && !Decoded->IsVoid()) Decoded->ConvertPixelsTo(ie24RGB);
    Bitmap->Assign(Decoded.get());
  }
}

std::int32_t GetDicomImageCount(TStream& Stream) {
  const std::int64_t Start = Stream.Position();
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadDicomStream(Stream, Params, nullptr, Progress, true);
  Stream.SetPosition(Start);
  return Aborting ? 0 : Params.ImageCount();
}

std::int32_t GetDicomFileImageCount(const std::wstring& FileName) {
  TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  return GetDicomImageCount(File);
}
