/*
 * Converts the extension area and footer at the end of a Targa file to and from the fields of
 * Params. Reading works backwards: the footer in the last bytes gives the offset of the area,
 * whose fields are then picked out. For writing, the two builders return the bytes, and the caller
 * puts the area before the footer. Both directions share the field offsets below, so a change to
 * one affects the other.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bytestore.h"
#include "iebytereader.h"
#include "ioparams.h"
#include "tgaformat.h"

namespace tga {

namespace {

// Offsets count from the start of the area, whose first two bytes hold its size.
constexpr std::int32_t AuthorAt = 2;
constexpr std::int32_t DateAt = 367;
constexpr std::int32_t JobNameAt = 379;
constexpr std::int32_t KeyColorAt = 470;
constexpr std::int32_t AspectRatioAt = 474;
constexpr std::int32_t GammaAt = 478;
// A name field holds 40 characters and the terminating zero.
constexpr std::size_t NameFieldSize = 41;
// Ratios are written as numerator over this denominator.
constexpr std::uint16_t RatioDenominator = 10000;

// A field without a zero byte gives all Size characters.
std::string TextUpToZero(const std::uint8_t* Field, std::size_t Size) {
  const auto* End = std::find(Field, Field + Size, std::uint8_t{0});
  return {Field, End};
}

// 2000 is a leap year, 1900 is not.
bool IsLeapYear(std::int32_t Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

// Whether the fields name a day and time that exist.
bool IsValidDateTime(const TIEDateTime& Date) {
  constexpr std::int32_t DaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be known to lie in 1 to 12 before it indexes the day table. A date of all zeros
  // fails here.
  if (Date.Month == 0 || Date.Day == 0 || Date.Year == 0) return false;
  if (Date.Year >= 2500 || Date.Month > 12 || Date.Day > 31) return false;
  if (Date.Hour >= 24 || Date.Minute >= 60 || Date.Second >= 60) return false;
  const std::int32_t Days = DaysInMonth[Date.Month - 1] + (Date.Month == 2 && IsLeapYear(Date.Year) ? 1 : 0);
  return Date.Day <= Days;
}

// Numerator over denominator, only when both are set.
void ReadRatio(const std::uint8_t* Field, double& Value) {
  const std::uint16_t Numerator = GetLE16(Field);
  const std::uint16_t Denominator = GetLE16(Field + 2);
  // Otherwise Value keeps the default that the caller put there.
  if (Numerator != 0 && Denominator != 0) {
    Value = static_cast<double>(static_cast<long double>(Numerator) / static_cast<long double>(Denominator));
  }
}

void PutName(std::uint8_t* At, const std::string& Name) {
  // Longer names are cut at 40 bytes. No zero is written, so the field must already be zeroed.
  std::memcpy(At, Name.data(), std::min(Name.size(), NameFieldSize - 1));
}

// Trunc(Value x 10000) as the numerator of a 16-bit ratio; values the word
// cannot hold are held at its bounds.
void PutRatio(std::uint8_t* At, double Value) {
  // A gamma of 2.2 gives 22000 over 10000. The largest ratio is 6.5535, so 7.0 is stored as that.
  const long double Scaled = std::trunc(static_cast<long double>(Value) * RatioDenominator);
  // Clamping comes before the cast, because converting a negative floating value to an unsigned
  // type is undefined.
  StoreLE16(At, static_cast<std::uint32_t>(std::clamp<long double>(Scaled, 0, 0xFFFF)));
  StoreLE16(At + 2, RatioDenominator);
}

}  // namespace

void ReadExtensionArea(TIEByteReader& File, TIOParamsVals& Params) {
  // Defaults go in first, so that each early return below leaves usable values and nothing from an
  // earlier file.
  Params.TgaAuthor.clear();
  Params.TgaJobName.clear();
  Params.TgaDate = IELocalNow();
  Params.TgaKeyColor = IEBlackColor;
  Params.TgaAspectRatio = 1.0;
  Params.TgaGamma = 2.2;
  if (File.Size() < FooterSize || !File.Seek(File.Size() - FooterSize)) return;
  const std::uint32_t ExtensionOffset = File.ReadUInt32LE();
  // Passes over the four bytes between the offset and the signature, which BuildFooter leaves at
  // zero.
  File.Skip(4);
  const std::optional<std::string> Signed = File.ReadCString(Signature.size() + 1);
  // Without the signature the offset just read may be ordinary image bytes, so it must not be
  // followed.
  if (File.Failed() || !Signed || *Signed != Signature) return;
  std::uint8_t Area[ExtensionSize];
  if (!File.Fits(ExtensionOffset, ExtensionSize) || !File.Seek(ExtensionOffset) ||
      !File.ReadBytes(Area, ExtensionSize)) {
    return;
  }
  Params.TgaAuthor = TextUpToZero(Area + AuthorAt, NameFieldSize);
  const std::uint8_t* Date = Area + DateAt;
  // The file stores month, day, year, while the structure takes the year first.
  const TIEDateTime Stamp{GetLE16(Date + 4), GetLE16(Date),     GetLE16(Date + 2),
                          GetLE16(Date + 6), GetLE16(Date + 8), GetLE16(Date + 10)};
  // A date that does not exist leaves the current time in place.
  if (IsValidDateTime(Stamp)) Params.TgaDate = Stamp;
  Params.TgaJobName = TextUpToZero(Area + JobNameAt, NameFieldSize);
  // The key colour is stored alpha, red, green, blue.
  const std::uint8_t* Key = Area + KeyColorAt;
  Params.TgaKeyColor = MakeColorBGR(Key[1], Key[2], Key[3]);
  ReadRatio(Area + AspectRatioAt, Params.TgaAspectRatio);
  ReadRatio(Area + GammaAt, Params.TgaGamma);
}

std::array<std::uint8_t, ExtensionSize> BuildExtensionArea(const TIOParamsVals& Params) {
  // The zero fill ends the names and leaves the key colour's alpha byte at 0.
  std::array<std::uint8_t, ExtensionSize> Area{};
  std::uint8_t* A = Area.data();
  StoreLE16(A, ExtensionSize);
  PutName(A + AuthorAt, Params.TgaAuthor);
  const TIEDateTime& Date = Params.TgaDate;
  const std::int32_t Fields[6] = {Date.Month, Date.Day, Date.Year, Date.Hour, Date.Minute, Date.Second};
  for (std::int32_t Index = 0; Index < 6; ++Index) {
    StoreLE16(A + DateAt + 2 * Index, static_cast<std::uint32_t>(Fields[Index]));
  }
  PutName(A + JobNameAt, Params.TgaJobName);
  A[KeyColorAt + 1] = Params.TgaKeyColor.r;
  A[KeyColorAt + 2] = Params.TgaKeyColor.g;
  A[KeyColorAt + 3] = Params.TgaKeyColor.b;
  PutRatio(A + AspectRatioAt, Params.TgaAspectRatio);
  PutRatio(A + GammaAt, Params.TgaGamma);
  return Area;
}

// The offset counts from the start of the image file, matching the reader's seek.
std::array<std::uint8_t, FooterSize> BuildFooter(std::uint32_t ExtensionOffset) {
  std::array<std::uint8_t, FooterSize> Footer{};
  StoreLE32(Footer.data(), ExtensionOffset);
  std::memcpy(Footer.data() + 8, Signature.data(), Signature.size());
  return Footer;
}

}  // namespace tga
