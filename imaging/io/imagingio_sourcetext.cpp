// The I/O component's export of an encoded image as source text, for
// programs that carry an image inside their own code.
#include <algorithm>
#include <cmath>
#include <string>

#include "exceptions.h"
#include "iebase64.h"
#include "iebitmap.h"
#include "iepixelhelpers.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "numtext.h"
#include "platform.h"
#include "safesave.h"

namespace {

// A line longer than this is ended after the byte that made it so.
constexpr std::size_t MaxLineLength = 70;
constexpr std::int32_t Base64LineLength = 76;
// From dark to light; the lightest level also takes the last character.
constexpr char GreyRamp[] = "W@#*+:., ";

// Writes every byte but the last as Prefix + two hexadecimal digits + ",",
// in lines that start with Indent and are ended once longer than
// MaxLineLength, and answers the unfinished last line.
std::string WriteByteLines(TStream& Text, const std::uint8_t* Bytes, std::int64_t Count, const std::string& Indent,
                           const std::string& Prefix) {
  std::string Line;
  for (std::int64_t Index = 0; Index + 1 < Count; ++Index) {
    Line += Prefix + IntToHex(Bytes[Index], 2) + ",";
    if (Line.size() > MaxLineLength) {
      WriteLineCRLF(Text, Indent + Line);
      Line.clear();
    }
  }
  return Line;
}

void WriteConstArray(TStream& Text, const std::string& Identifier, const std::uint8_t* Bytes, std::int64_t Count) {
  const std::string SizeName = Identifier + "_Size";
  WriteLineCRLF(Text, "const");
  WriteLineCRLF(Text, "  " + SizeName + " = " + IntToStr(Count) + ";");
  WriteLineCRLF(Text, "  " + Identifier + " : array [0.." + SizeName + "-1] of byte = (");
  const std::string Rest = WriteByteLines(Text, Bytes, Count, "    ", "$");
  WriteLineCRLF(Text, "    " + Rest + "$" + IntToHex(Bytes[Count - 1], 2) + ");");
}

void WriteCBytes(TStream& Text, const std::uint8_t* Bytes, std::int64_t Count) {
  WriteLineCRLF(Text, "\\\\ Size=" + IntToStr(Count));
  const std::string Rest = WriteByteLines(Text, Bytes, Count, "", "0x");
  WriteLineCRLF(Text, Rest + "0x" + IntToHex(Bytes[Count - 1], 2));
}

// One character per pixel of an ie24RGB bitmap, by the pixel's grey level.
void WriteCharacterPicture(TStream& Text, TIEBitmap& Bitmap) {
  const std::int32_t Width = Bitmap.GetWidth();
  const auto LastLevel = static_cast<long double>(sizeof(GreyRamp) - 2);
  std::string Line;
  for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) {
    const std::uint8_t* Pixel = Bitmap.GetRow(Row);
    Line.clear();
    for (std::int32_t X = 0; X < Width; ++X, Pixel += 3) {
      const long double Grey = (static_cast<long double>(Pixel[2]) * IEGrayWeights.Red +
                                static_cast<long double>(Pixel[1]) * IEGrayWeights.Green +
                                static_cast<long double>(Pixel[0]) * IEGrayWeights.Blue) /
                               100;
      const long double Level = std::nearbyint(Grey / 255 * 9);
      Line += GreyRamp[static_cast<std::size_t>(std::clamp(Level, 0.0L, LastLevel))];
    }
    WriteLineCRLF(Text, Line);
  }
}

}  // namespace

void TImagingIO::ExportSourceText(const std::wstring& FileName, std::int32_t FileType, std::uint8_t Kind) {
  if (Kind > 3) throw Exception("Unknown source text kind " + IntToStr(Kind));
  // A character picture needs an ie24RGB bitmap; without one the text stays
  // empty and the file name is not taken.
  const bool NoPicture = Kind == 3 && (FWorkingBitmap == nullptr || FWorkingBitmap->GetPixelFormat() != ie24RGB);
  TMemoryStream Encoded;
  if (Kind != 3) RunSynchronously([&] { SaveImageStreamAs(Encoded, FileType); });
  // Writing text fails only by raising: the component's Aborting, which the
  // encoder has just set or cleared, stays out of it.
  TIEAbortFlag TextUnfinished = false;
  SaveFileSafely(FileName, TextUnfinished, [&](TStream& Text) {
    if (Kind == 3) {
      if (!NoPicture) WriteCharacterPicture(Text, *FWorkingBitmap);
      return;
    }
    const std::int64_t Size = Encoded.Size();
    // Nothing encoded (no route, or a failed encoder): the text stays empty.
    if (Size <= 0) return;
    const auto* Bytes = static_cast<const std::uint8_t*>(Encoded.Memory());
    std::string Identifier = platform::WideToAnsi(FileName);
    if (const std::size_t Dot = Identifier.find('.'); Dot != std::string::npos) Identifier[Dot] = '_';
    switch (Kind) {
      case 0: WriteConstArray(Text, Identifier, Bytes, Size); break;
      case 1: WriteCBytes(Text, Bytes, Size); break;
      case 2:
        Encoded.SetPosition(0);
        WriteBase64Text(Encoded, Text, Base64LineLength);
        break;
    }
  });
  if (!NoPicture) FParams->FileName = FileName;
}
