/*
 * Fits a raw context to the camera whose make and model it already holds: picture geometry, colour
 * pattern, levels, fixed multipliers, matrix choice and decoder. ApplyCameraTable takes the first
 * branch that matches and hands larger makes to a row function, which overwrites just the fields
 * its camera needs, so anything not set keeps the caller's value. Several cameras write dumps of
 * the same size, and for those the row runs a content test, which may rename the camera. These
 * tests, like the other reads here, move the stream and do not put it back.
 */
#include "ieraw_cameras.h"

#include <cstring>
#include <initializer_list>

#include "ietifftags.h"

namespace {

using enum TCameraRawLoader;

// Matches the whole name, letter case included, so "PowerShot A5" does not take in "PowerShot
// A50", which has its own layout.
bool ModelIs(const TCameraRawContext& Context, std::initializer_list<const char*> Models) {
  for (const char* Model : Models) {
    if (Context.Model == Model) return true;
  }
  return false;
}

// Searching backwards from position 0 can only match at the very start, so this is a prefix test;
// a model shorter than Prefix gives false.
bool ModelStarts(const TCameraRawContext& Context, const char* Prefix) { return Context.Model.rfind(Prefix, 0) == 0; }

// Compares without regard to the case of A to Z, whatever the locale. Unequal lengths are refused
// first, which keeps both indexes inside their texts.
bool SameText(const std::string& Text, const char* Other) {
  const std::size_t Length = std::strlen(Other);
  if (Text.size() != Length) return false;
  for (std::size_t Index = 0; Index < Length; ++Index) {
    const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
    if (Lower(Text[Index]) != Lower(Other[Index])) return false;
  }
  return true;
}

// Height comes before Width here and in SetDumpLayout; swapped arguments would still compile.
void SetSize(TCameraRawContext& Context, std::int32_t Height, std::int32_t Width) {
  Context.Height = Height;
  Context.Width = Width;
}

// Multipliers 1 and 3 are left as they are; the four-colour cameras that need them write them one
// by one.
void SetRedBlue(TCameraRawContext& Context, float Red, float Blue) {
  Context.Multipliers[0] = Red;
  Context.Multipliers[2] = Blue;
}

// Sets the decoder together with its byte order and shift. A branch that picks another decoder
// afterwards, as the DiMAGE A one does, leaves that byte order and shift in the context.
void SetUnpacked(TCameraRawContext& Context, bool BigEndian, std::int32_t Shift) {
  Context.Loader = unpacked;
  Context.LoaderBigEndian = BigEndian;
  Context.LoaderShift = Shift;
}

// The headerless dumps that the file-size table recognises carry no sizes of
// their own: the camera gives the picture, the stored row (values, or bytes
// for the 12-bit packers) and the colour pattern.
void SetDumpLayout(TCameraRawContext& Context, std::int32_t Height, std::int32_t Width, std::int32_t RawWidth,
                   std::uint32_t Filters = 0x94949494, std::int32_t Colors = 3) {
  // Margins, data offset and decoder are not touched, so a caller whose samples do not start where
  // the context already says sets DataOffset itself.
  SetSize(Context, Height, Width);
  Context.RawWidth = RawWidth;
  Context.Filters = Filters;
  Context.Colors = Colors;
}

// The Konica KD-400Z and the Minolta DiMAGE G cameras.
void SetKonicaKd400z(TCameraRawContext& Context) {
  SetSize(Context, 1712, 2312);
  Context.RawWidth = 2336;
  Context.DataOffset = 4034;
  SetUnpacked(Context, true, -4);
  Context.WhiteLevel = 15856;
  SetRedBlue(Context, 1.42f, 1.25f);
  Context.Order = RawOrderMM;
  Context.SeekTo(2032);
  // Four statements fix the order of the reads. The words are stored as two numerators, then two
  // divisors: 400, 300, 200, 150 would give red 400 / 200 = 2 and blue 300 / 150 = 2.
  const float A = Context.Get2();
  const float B = Context.Get2();
  const float C = Context.Get2();
  const float D = Context.Get2();
  // A zero divisor gives 0, and SetCameraMultipliers ignores the recorded pair when either one is
  // 0, so the fixed 1.42 and 1.25 can still apply.
  Context.CameraRed = C != 0.0f ? A / C : 0.0f;
  Context.CameraBlue = D != 0.0f ? B / D : 0.0f;
}

// Most branches go by model, but one goes by the stored row width and so covers several cameras. A
// Canon that matches none keeps its context unchanged.
void ApplyCanonRow(TCameraRawContext& Context) {
  if (Context.Model == "PowerShot 600") {
    SetSize(Context, 613, 854);
    Context.Filters = 0xE1E4E1E4;
    Context.Colors = 4;
    Context.Loader = canon_ps600;
    Context.Multipliers[0] = 1.137f;
    Context.Multipliers[1] = 1.257f;
  } else if (ModelIs(Context, {"PowerShot A5", "PowerShot A5 Zoom", "PowerShot Pro70"})) {
    Context.Loader = canon_packed10;
  } else if (Context.Model == "PowerShot A50") {
    SetSize(Context, 968, 1290);
    Context.RawWidth = 1320;
    Context.Filters = 0x1B4E4B1E;
    Context.Colors = 4;
    Context.Loader = canon_packed10;
    Context.Multipliers[0] = 1.75f;
    Context.Multipliers[1] = 1.381f;
    Context.Multipliers[3] = 1.182f;
  } else if (Context.IsCanon && Context.RawWidth == 3152) {
    // The left margin and the picture fill the stored row exactly: 64 + 3088 = 3152.
    SetSize(Context, 2056, 3088);
    Context.TopMargin = 12;
    Context.LeftMargin = 64;
    Context.WhiteLevel = 16000;
    if (Context.Model == "EOS Kiss Digital") {
      SetRedBlue(Context, 1.882f, 1.094f);
    } else {
      SetRedBlue(Context, 2.242f, 1.245f);
    }
  } else if (ModelIs(Context, {"EOS-1D Mark II", "EOS 20D"})) {
    Context.RawHeight = 2360;
    Context.RawWidth = 3596;
    Context.TopMargin = 12;
    Context.LeftMargin = 74;
    // The picture is what the margins leave, so they must be set first: 2360 - 12 = 2348 rows and
    // 3596 - 74 = 3522 columns.
    SetSize(Context, Context.RawHeight - Context.TopMargin, Context.RawWidth - Context.LeftMargin);
    Context.Filters = 0x94949494;
    SetRedBlue(Context, 1.95f, 1.36f);
  }
}

void ApplyNikonRow(TCameraRawContext& Context) {
  if (Context.Model == "D1X") {
    Context.Width = 4024;
    Context.Filters = 0x16161616;
    SetRedBlue(Context, 1.91f, 1.22f);
    Context.YMagnification = 2;
  } else if (Context.Model == "D100") {
    if (Context.TiffCompression == TiffCompressionNikonRaw && Context.Loader == nikon_packed12) {
      // RawWidth is worked out from the width before it is widened; with the two lines swapped it
      // would start from the already widened value.
      Context.RawWidth = WidenSize(Context.Width, 6);
      Context.Width = WidenSize(Context.Width, 3);
    }
    Context.Filters = 0x61616161;
    Context.WhiteLevel = 15632;
    SetRedBlue(Context, 2.374f, 1.677f);
  } else if (Context.Model == "E950") {
    SetSize(Context, 1203, 1616);
    Context.Filters = 0x4B4B4B4B;
    Context.Colors = 4;
    Context.Loader = nikon_packed10;
    Context.Multipliers[0] = 1.18193f;
    Context.Multipliers[2] = 1.16452f;
    Context.Multipliers[3] = 1.1725f;
    Context.MatrixBuilder = TCameraRawMatrix::nikon_e950;
  } else if (Context.Model == "E990") {
    // Both cameras share the layout below, so the test changes nothing but the name.
    if (!nikon_e990_test(Context)) Context.Model = "E995";
    SetDumpLayout(Context, 1540, 2064, 2064, 0xB4B4B4B4, 4);
  } else if (Context.Model == "E2100") {
    // Here the two cameras differ in more than the name: the E2500 has two rows fewer, four
    // colours and another pattern, and keeps the decoder it came with.
    if (nikon_e2100_test(Context)) {
      Context.Loader = nikon_interlaced12;
      SetDumpLayout(Context, 1206, 1616, 1616);
    } else {
      Context.Model = "E2500";
      SetDumpLayout(Context, 1204, 1616, 1616, 0x4B4B4B4B, 4);
    }
  } else if (Context.Model == "E4300") {
    // The make changes after ApplyCameraTable has chosen the Nikon row, so a DiMAGE Z2 does not
    // pass through the Minolta row.
    if (nikon_z2_test(Context)) {
      Context.Make = "Minolta";
      Context.Model = "DiMAGE Z2";
      Context.Loader = nikon_interlaced12;
    }
    SetDumpLayout(Context, 1710, 2288, 2288, 0x16161616);
  } else if (Context.Model == "E4500") {
    SetDumpLayout(Context, 1708, 2288, 2288, 0xB4B4B4B4, 4);
  }
}

// Reached by the model prefix alone, whatever the make says. Apart from the FinePixS2Pro, the
// listed models change only the decoder.
void ApplyFujiRow(TCameraRawContext& Context) {
  if (Context.Model == "FinePixS2Pro") {
    SetSize(Context, 3584, 3583);
    Context.Filters = 0x61616161;
    Context.Loader = fuji_s2pro;
    Context.BlackLevel = 512;
    SetRedBlue(Context, 1.424f, 1.718f);
  } else if (Context.Model == "FinePix S5000") {
    Context.Loader = fuji_s5000;
  } else if (ModelIs(Context, {"FinePix S7000", "FinePix E550"})) {
    Context.Loader = fuji_s7000;
  } else if (ModelIs(Context, {"FinePix F700", "FinePix S20Pro"})) {
    Context.Loader = fuji_dual;
  }
}

// The length check guards the index of the ninth character. A Minolta that fails all three tests
// falls through to the later branches of ApplyCameraTable.
bool IsMinoltaRaw(const TCameraRawContext& Context) {
  const bool NinthIsDigit =
      Context.Model.size() > 8 && (Context.Model[8] == '4' || Context.Model[8] == '5' || Context.Model[8] == '6');
  return SameText(Context.Make, "MINOLTA") &&
         (ModelStarts(Context, "DiMAGE A") || ModelStarts(Context, "DiMAGE G") || NinthIsDigit);
}

// The values set first stay for models admitted only by their ninth character. DiMAGE G models
// have the decoder settings and white level replaced again by SetKonicaKd400z.
void ApplyMinoltaRow(TCameraRawContext& Context) {
  SetUnpacked(Context, true, -2);
  Context.WhiteLevel = 15860;
  if (ModelStarts(Context, "DiMAGE A")) {
    Context.Loader = bits12;
    // "DiMAGE A1" gets 15916; "DiMAGE A2", or a bare "DiMAGE A" with no ninth character, gets
    // 16380.
    Context.WhiteLevel = Context.Model.size() > 8 && Context.Model[8] == '1' ? 15916 : 16380;
  } else if (ModelStarts(Context, "DiMAGE G")) {
    SetKonicaKd400z(Context);
  }
}

// The stored height tells the backs apart and names the model. An unknown height returns before
// the decoder is set, leaving the context as it was.
void ApplyPhaseOneRow(TCameraRawContext& Context) {
  switch (Context.RawHeight) {
    case 2060: Context.Model = "LightPhase"; break;
    case 2682: Context.Model = "H10"; break;
    case 4128:
      Context.Model = "H20";
      SetSize(Context, 4098, 4098);
      Context.TopMargin = 20;
      Context.LeftMargin = 26;
      // The pattern depends on whether the top margin is odd, so the two must change together: 20
      // & 1 is 0, which selects 0x49494949.
      Context.Filters = (Context.TopMargin & 1) != 0 ? 0x94949494 : 0x49494949;
      Context.WhiteLevel = 65535;
      SetRedBlue(Context, 1.963f, 1.43f);
      break;
    case 5488: Context.Model = "H25"; break;
    default: return;
  }
  Context.Loader = phase_one_masked;
}

// Height and width are looked up separately, and a stored size not listed keeps the size and
// margin already in the context.
void ApplySigmaRow(TCameraRawContext& Context) {
  switch (Context.RawHeight) {
    case 763:
      Context.Height = 756;
      Context.TopMargin = 2;
      break;
    case 1531:
      Context.Height = 1514;
      Context.TopMargin = 7;
      break;
    default: break;
  }
  switch (Context.RawWidth) {
    case 1152:
      Context.Width = 1136;
      Context.LeftMargin = 8;
      break;
    case 2304:
      Context.Width = 2271;
      Context.LeftMargin = 17;
      break;
    default: break;
  }
  // Works on the cropped sizes, so it follows both switches. 756 rows by 2271 columns gives 1512 <
  // 2271 and doubles the rows; 1514 by 2271 gives 3028 and does not. The 64-bit product cannot
  // overflow.
  if (std::int64_t{Context.Height} * 2 < Context.Width) Context.YMagnification = 2;
  Context.Filters = 0;
  Context.Loader = foveon_huffman;
  Context.IsFoveon = true;
  Context.WhiteLevel = 5600;
  SetRedBlue(Context, 1.179f, 0.713f);
  // Replaces the pair set just above, giving about 2.441 for red and 1.640 for blue.
  if (Context.Model == "SD10") SetRedBlue(Context, 1.179f * 2.07f, 0.713f * 2.3f);
  Context.MatrixBuilder = TCameraRawMatrix::foveon;
}

// The Rollei and SIGMA tests go by make and come first, so such a file never reaches the model
// tests, even when a Rollei's stored width is neither of the two known ones.
void ApplyOtherMakeRow(TCameraRawContext& Context) {
  if (Context.Make == "Rollei") {
    if (Context.RawWidth == 1316 || Context.RawWidth == 2568) Context.Loader = rollei_packed10;
  } else if (Context.Make == "SIGMA") {
    ApplySigmaRow(Context);
  } else if (Context.Model == "PC-CAM 600") {
    Context.Loader = eight_bit;
    SetDumpLayout(Context, 768, 1024, 1024, 0x49494949);
    Context.DataOffset = 1024;
  } else if (Context.Model == "QV-2000UX") {
    Context.Loader = eight_bit;
    SetDumpLayout(Context, 1208, 1632, 1632);
    // Two stored rows at one byte a sample: 2 x 1632 = 3264.
    Context.DataOffset = 3264;
  } else if (Context.Model == "QV-3*00EX") {
    // The asterisk is an ordinary character of the name, not a wildcard, since the comparison is
    // exact; the same goes for "*ist D".
    Context.Loader = eight_bit;
    SetDumpLayout(Context, 1546, 2070, 2080);
  } else if (Context.Model == "QV-4000") {
    SetUnpacked(Context, true, 2);
    SetDumpLayout(Context, 1700, 2260, 2260);
  } else if (Context.Model == "QV-5700") {
    Context.Loader = casio_packed10;
    SetDumpLayout(Context, 1924, 2576, 2576);
  } else if (Context.Model == "EX-P600") {
    Context.Loader = bits12;
    // The stored row is in bytes here: 2844 samples of 12 bits take 4266 of the 4288, and the
    // other 22 are padding.
    SetDumpLayout(Context, 2142, 2844, 4288);
  } else if (Context.Make == "Nucore") {
    Context.Loader = nucore;
  }
}

// The decoder of a Kodak file by its TIFF compression; false for a
// compression that no decoder reads.
bool ChooseKodakLoader(TCameraRawContext& Context) {
  switch (Context.TiffCompression) {
    case 0:
    case 1: Context.Loader = kodak_easy; return true;
    case 7: Context.Loader = lossless_huffman; return true;
    case 65000:
      if (Context.KodakFormat == 32803) {
        Context.Loader = kodak_dcr;
      } else {
        Context.Loader = kodak_dcr_ycc;
        // This decoder's output has no colour pattern, so Filters is cleared; ApplyKodakRow must
        // therefore set its default pattern before calling here.
        Context.Height = RoundSizeUpToEven(Context.Height);
        Context.Width = RoundSizeUpToEven(Context.Width);
        Context.Filters = 0;
      }
      return true;
    // Accepted with the decoder already in the context.
    case 32867: return true;
    default: return false;
  }
}

// The small Kodak cameras: a smaller picture in files up to 99999 bytes.
void SetKodakSmall(TCameraRawContext& Context, std::int64_t LargeOffset, std::int64_t SmallOffset) {
  // A file of exactly 99999 bytes still counts as small. The DC25, for example, starts its data at
  // 15937 in a large file and at 15681 in a small one.
  const bool Large = Context.FileSize > 99999;
  SetSize(Context, 242, Large ? 501 : 249);
  Context.RawWidth = Large ? 512 : 256;
  Context.DataOffset = Large ? LargeOffset : SmallOffset;
  Context.Colors = 4;
  Context.Loader = kodak_easy;
}

// The order matters: default pattern and levels, then the decoder by compression, then the small
// models, which override that decoder. An unknown compression is refused even for those models,
// and by then the context has already been partly changed.
bool ApplyKodakRow(TCameraRawContext& Context) {
  Context.Filters = 0x61616161;
  if (Context.Model == "DCS660M") {
    Context.Filters = 0;
    Context.Colors = 1;
    Context.BlackLevel = 855;
  } else if (ModelStarts(Context, "DCS62") && Context.Model != "DCS620C") {
    Context.BlackLevel = 740;
    SetRedBlue(Context, 1.486f, 1.28f);
    Context.IsCmy = true;
  }
  if (!ChooseKodakLoader(Context)) return false;
  if (Context.Model == "DC20") {
    SetKodakSmall(Context, 0, 0);
    // Replaces the two zero offsets passed above, and needs the RawWidth just set: 512 + 1 = 513
    // for a large file, 256 + 1 = 257 for a small one.
    Context.DataOffset = Context.RawWidth + 1;
    Context.Filters = 0x8D8D8D8D;
    Context.Multipliers[1] = 1.179f;
    Context.Multipliers[2] = 1.209f;
    Context.Multipliers[3] = 1.036f;
    Context.MatrixBuilder = TCameraRawMatrix::kodak_dc20;
    Context.MatrixJuice = 0.5f;
  } else if (Context.Model.find("DC25") != std::string::npos) {
    Context.Model = "DC25";
    SetKodakSmall(Context, 15937, 15681);
    Context.Filters = 0xB4B4B4B4;
  } else if (Context.Model == "Digital Camera 40") {
    Context.Model = "DC40";
    SetSize(Context, 512, 768);
    Context.DataOffset = 1152;
    Context.Loader = kodak_dc40;
  } else if (Context.Model.find("DC50") != std::string::npos) {
    Context.Model = "DC50";
    SetSize(Context, 512, 768);
    Context.DataOffset = 19712;
    Context.Loader = kodak_dc40;
  } else if (Context.Model.find("DC120") != std::string::npos) {
    Context.Model = "DC120";
    SetSize(Context, 976, 848);
    Context.Loader = Context.TiffCompression == TiffCompressionJpeg ? kodak_dc120_jpeg : kodak_dc120_plain;
  }
  return true;
}

// "8BPS" is the signature that opens a Photoshop document.
bool StreamStartsWith8BPS(TCameraRawContext& Context) {
  Context.SeekTo(0);
  return Context.Record.ReadMatches("8BPS");
}

}  // namespace

// The order of the tests decides, since the first match ends the search. Only the Kodak row can
// return false; a camera that nothing matches returns true with its context unchanged.
bool ApplyCameraTable(TCameraRawContext& Context) {
  if (Context.IsCanon) {
    ApplyCanonRow(Context);
  } else if (Context.Make == "NIKON") {
    ApplyNikonRow(Context);
  } else if (ModelStarts(Context, "FinePix")) {
    ApplyFujiRow(Context);
  } else if (Context.Model == "Digital Camera KD-400Z") {
    SetKonicaKd400z(Context);
  } else if (IsMinoltaRaw(Context)) {
    ApplyMinoltaRow(Context);
  } else if (Context.Model == "*ist D") {
    SetUnpacked(Context, true, -2);
  } else if (ModelIs(Context, {"Optio S", "Optio S4", "N DIGITAL"})) {
    Context.Loader = bits12;
    if (Context.Model == "Optio S") SetDumpLayout(Context, 1544, 2068, 3136);
    if (Context.Model == "Optio S4") SetDumpLayout(Context, 1737, 2324, 3520);
    if (Context.Model == "N DIGITAL") {
      // 3072 samples of 12 bits fill the row of 4608 bytes exactly, with no padding.
      SetDumpLayout(Context, 2047, 3072, 4608, 0x61616161);
      Context.DataOffset = 6656;
    }
  } else if (Context.Make == "Phase One") {
    ApplyPhaseOneRow(Context);
  } else if (Context.Model == "Ixpress") {
    // The make is checked first, so the stream is read only for a Sinar file; one without the
    // signature goes on to the later tests.
    Context.Loader = imacon_reversed;
  } else if ((Context.Make == "Sinar" && StreamStartsWith8BPS(Context)) || Context.Make == "Leaf") {
    SetUnpacked(Context, true, 0);
    // The Sinar dump's words follow a short Photoshop header.
    if (Context.Make == "Sinar") {
      SetDumpLayout(Context, 2048, 3072, 3072, 0x61616161);
      Context.DataOffset = 68;
    }
  } else if (ModelIs(Context, {"DIGILUX 2", "DMC-LC1", "E-1"})) {
    SetUnpacked(Context, false, 2);
  } else if (Context.Model == "E-10" || ModelStarts(Context, "E-20")) {
    SetUnpacked(Context, true, 2);
  } else if (ModelIs(Context, {"C5050Z", "C5060WZ", "C8080WZ"})) {
    Context.Loader = olympus_interlaced;
  } else if (Context.Model == "DSC-F828") {
    SetSize(Context, 2460, 3288);
    Context.RawWidth = 3360;
    Context.LeftMargin = 5;
    Context.Filters = 0xB4B4B4B4;
    Context.Colors = 4;
    Context.Loader = sony_f828;
    Context.Multipliers[0] = 1.512f;
    Context.Multipliers[1] = 1.02f;
    Context.Multipliers[2] = 1.405f;
    Context.MatrixBuilder = TCameraRawMatrix::sony_f828;
  } else if (!SameText(Context.Make, "KODAK")) {
    ApplyOtherMakeRow(Context);
  } else {
    return ApplyKodakRow(Context);
  }
  return true;
}

// Only the D100 needs a look at its data. Bytes 15, 31 and so on up to 255 are checked:
// uncompressed rows hold a zero in each of these places, so a single other value there means
// compressed data.
bool nikon_compression_test(TCameraRawContext& Context) {
  if (Context.TiffCompression != TiffCompressionNikonRaw) return false;
  if (Context.Model != "D100") return true;
  Context.SeekTo(Context.DataOffset);
  std::uint8_t Test[256];
  Context.Record.ReadAvailable(Test, sizeof(Test));
  for (std::size_t Index = 15; Index < sizeof(Test); Index += 16) {
    if (Test[Index] != 0) return true;
  }
  return false;
}

// The 2000 bytes end at the middle of the dump: 4771840 / 2 - 2000 = 2383920. Evenly spread values
// would occur about 8 times each, so more than 400 of one of the four listed values is a clear
// mark; exactly 400 is not enough.
bool nikon_e990_test(TCameraRawContext& Context) {
  Context.SeekTo(2383920);
  std::uint8_t Bytes[2000];
  Context.Record.ReadAvailable(Bytes, sizeof(Bytes));
  std::int32_t Histogram[256] = {};
  for (const std::uint8_t Byte : Bytes) ++Histogram[Byte];
  for (const std::uint8_t Value : {0x00, 0x55, 0xAA, 0xFF}) {
    if (Histogram[Value] > 400) return true;
  }
  return false;
}

bool nikon_e2100_test(TCameraRawContext& Context) {
  Context.SeekTo(0);
  for (int Group = 0; Group < 1024; ++Group) {
    std::uint8_t T[12];
    Context.Record.ReadAvailable(T, sizeof(T));
    // Bits 4 and 5 of bytes 2, 4, 7 and 9, shifted down to bits 0 and 1, are combined with bits 0
    // and 1 of bytes 1, 6, 8 and 11. One clear bit in any of the 1024 groups refuses the dump:
    // 0x30 in byte 2 passes, 0x10 leaves 1 instead of 3.
    if (((((T[2] & T[4] & T[7] & T[9]) >> 4) & T[1] & T[6] & T[8] & T[11] & 3)) != 3) return false;
  }
  return true;
}

// One byte other than zero in the last 424 is enough for true; a tail of zeros means the E4300.
bool nikon_z2_test(TCameraRawContext& Context) {
  Context.SeekTo(Context.FileSize - 424);
  std::uint8_t Tail[424];
  Context.Record.ReadAvailable(Tail, sizeof(Tail));
  for (const std::uint8_t Byte : Tail) {
    if (Byte != 0) return true;
  }
  return false;
}
