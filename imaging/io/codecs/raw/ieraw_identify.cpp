/*
 * Recognises a camera raw file and fills a context with what its decoder needs. IdentifyCameraRaw
 * clears the context, lets ReadContainer choose a parser by the file's first bytes or, failing
 * those, by its size, then tidies the names, sets defaults and consults the camera table. The
 * order matters: the defaults compare the tidied maker name, and the table comes after them so
 * that its settings win. An empty maker name marks a file as not recognised.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "ieraw.h"
#include "ieraw_cameras.h"
#include "ieraw_containers.h"
#include "streamprobe.h"

// Order is looked up at each read, so a parser that changes it midway switches the reads that
// follow.
std::uint16_t TCameraRawContext::Get2() { return Order == RawOrderII ? Record.ReadUInt16LE() : Record.ReadUInt16BE(); }

std::uint32_t TCameraRawContext::Get4() { return Order == RawOrderII ? Record.ReadUInt32LE() : Record.ReadUInt32BE(); }

void TCameraRawContext::SeekTo(std::int64_t Position) {
  // One reader serves record after record, so that a record near the last
  // one is read from the bytes it holds. A read past the end of the file
  // fails the reader: it is restarted, so that the failure does not spoil
  // the next record, which identification reads wherever the file points.
  if (Record.Size() != FileSize) Record = File.Window(0, FileSize);
  // Positions are often computed from file fields; a negative or too large one lands on the end of
  // the file, where no bytes are left.
  Record.Restart(Position < 0 || Position > FileSize ? FileSize : Position);
}

namespace {

struct TSizedCamera {
  std::int64_t FileSize;
  std::string_view Make;
  std::string_view Model;
};

// Headerless dumps known by their size.
constexpr std::array<TSizedCamera, 16> SizedCameras = {{
    {62464, "Kodak", "DC20"},
    {124928, "Kodak", "DC20"},
    {2465792, "NIKON", "E950"},
    {2940928, "NIKON", "E2100"},
    {4771840, "NIKON", "E990"},
    {5865472, "NIKON", "E4500"},
    {5869568, "NIKON", "E4300"},
    {787456, "Creative", "PC-CAM 600"},
    {1976352, "Casio", "QV-2000UX"},
    {3217760, "Casio", "QV-3*00EX"},
    {6218368, "Casio", "QV-5700"},
    {7684000, "Casio", "QV-4000"},
    {9313536, "Casio", "EX-P600"},
    {4841984, "Pentax", "Optio S"},
    {6114240, "Pentax", "Optio S4"},
    {12582980, "Sinar", ""},
}};

// Does no bounds check: At plus the text's length must stay within Head. "ARECOYK" at 25 ends
// exactly at byte 32.
bool HeadHas(const std::uint8_t* Head, std::size_t At, std::string_view Text) {
  return std::memcmp(Head + At, Text.data(), Text.size()) == 0;
}

// 2 bytes of order mark, 4 of header length and 8 of "HEAPCCDR".
constexpr std::size_t CanonHeapHeadSize = 14;

// A Canon heap file begins with a byte order mark, the header's length and
// "HEAPCCDR".
bool IsCanonHeapHead(const std::uint8_t* Head) {
  return (HeadHas(Head, 0, "II") || HeadHas(Head, 0, "MM")) && HeadHas(Head, 6, "HEAPCCDR");
}

void ReadNucoreHeader(TCameraRawContext& Context) {
  Context.Make = "Nucore";
  Context.Order = RawOrderII;
  Context.SeekTo(10);
  // Adds to the offset the caller left: 4096 from the "BM" branch, 0 from the "BR" one.
  Context.DataOffset += Context.Get4();
  Context.Get4();
  Context.RawWidth = static_cast<std::int32_t>(Context.Get4());
  Context.RawHeight = static_cast<std::int32_t>(Context.Get4());
  // Only the "BM" branch sets a model starting with B, so Model must be set before the call. At
  // this width the 4096 added beforehand is taken back.
  if (!Context.Model.empty() && Context.Model.front() == 'B' && Context.RawWidth == 2597) {
    Context.RawWidth = 2598;
    Context.DataOffset -= 4096;
  }
}

// Finds the container from the first 32 bytes and reads it.
void ReadContainer(TCameraRawContext& Context, const std::uint8_t (&Head)[32], std::uint32_t HeaderLength) {
  // Searched for first, because a file that opens with this tag would also pass the plain "MM"
  // test below. The tag may start later in the head, and the offsets count from it.
  constexpr std::string_view PhaseOneTag = "MMMMRawT";
  const std::uint8_t* PhaseOne = std::search(Head, Head + 32, PhaseOneTag.begin(), PhaseOneTag.end());
  if (PhaseOne != Head + 32) {
    Context.Make = "Phase One";
    Context.DataOffset = PhaseOne - Head;
    Context.SeekTo(Context.DataOffset + 8);
    const std::uint32_t Skip = Context.Get4();
    // With the tag at 0 and a Skip of 0, the width is read at 12 + 136 = 148 and the height at
    // 164.
    Context.SeekTo(Context.Position() + Skip + 136);
    Context.RawWidth = static_cast<std::int32_t>(Context.Get4());
    Context.SeekTo(Context.Position() + 12);
    Context.RawHeight = static_cast<std::int32_t>(Context.Get4());
  } else if (IsCanonHeapHead(Head)) {
    Context.HeapFile = true;
    Context.DataOffset = HeaderLength;
    parse_ciff_heap(Context, HeaderLength, Context.FileSize - HeaderLength);
  } else if (HeadHas(Head, 0, "II") || HeadHas(Head, 0, "MM")) {
    parse_tiff_ifds(Context, 0);
    // Clearing the maker makes IdentifyCameraRaw refuse a NIKON file whose directories gave no
    // width.
    if (Context.Make.rfind("NIKON", 0) == 0 && Context.RawWidth == 0) Context.Make.clear();
  } else if (HeadHas(Head, 0, std::string_view("\0MRM", 4))) {
    parse_tiff_ifds(Context, 48);
    Context.SeekTo(4);
    Context.DataOffset = std::int64_t{Context.Get4()} + 8;
    Context.SeekTo(24);
    Context.RawHeight = Context.Get2();
    Context.RawWidth = Context.Get2();
    Context.SeekTo(12);
    const std::uint32_t First = Context.Get4();
    // Hops over two blocks of stated length. With First 100 and Second 50, Second is read at 120
    // and the four values start at 186.
    Context.SeekTo(Context.Position() + First + 4);
    const std::uint32_t Second = Context.Get4();
    Context.SeekTo(Context.Position() + Second + 12);
    const float A = Context.Get2();
    const float B = Context.Get2();
    const float C = Context.Get2();
    const float D = Context.Get2();
    // Values of 512, 256, 256 and 384 give red 2 and blue 1.5. A zero divisor gives 0, the value
    // the context started with.
    Context.CameraRed = B != 0.0f ? A / B : 0.0f;
    Context.CameraBlue = C != 0.0f ? D / C : 0.0f;
  } else if (HeadHas(Head, 0, "\xFF\xD8\xFF\xE1") && HeadHas(Head, 6, "Exif")) {
    Context.SeekTo(4);
    Context.SeekTo(4 + std::int64_t{Context.Get2()});
    const std::uint8_t Next = Context.Record.ReadUInt8();
    if (!Context.Record.Failed() && Next != 0xFF) parse_tiff_ifds(Context, 12);
  } else if (HeadHas(Head, 0, "BR")) {
    Context.Model = "RAW";
    ReadNucoreHeader(Context);
  } else if (HeadHas(Head, 0, "BM")) {
    Context.DataOffset = 4096;
    Context.Order = RawOrderII;
    Context.SeekTo(38);
    // Both neighbouring fields must match, the second read following on from the first. Otherwise
    // the maker stays empty and the file is refused.
    if (Context.Get4() == 2834 && Context.Get4() == 2834) {
      Context.Model = "BMQ";
      ReadNucoreHeader(Context);
    }
  } else if (HeadHas(Head, 25, "ARECOYK")) {
    Context.Make = "CONTAX";
    Context.Model = "N DIGITAL";
  } else if (HeadHas(Head, 0, "FUJIFILM")) {
    // The header of these files is big-endian, whatever its first two bytes say.
    Context.Order = RawOrderMM;
    Context.SeekTo(84);
    parse_tiff_ifds(Context, std::int64_t{Context.Get4()} + 12);
    // Set again so that the offset at 100 is read big-endian, whatever order the directory parser
    // left.
    Context.Order = RawOrderMM;
    Context.SeekTo(100);
    Context.DataOffset = Context.Get4();
  } else if (HeadHas(Head, 0, "DSC-Image")) {
    parse_rollei_text(Context);
  } else if (HeadHas(Head, 0, "FOVb")) {
    parse_foveon(Context);
  } else {
    // The last resort when no signature matched. The sizes in the table all differ, so at most one
    // entry applies.
    for (const TSizedCamera& Camera : SizedCameras) {
      if (Camera.FileSize != Context.FileSize) continue;
      Context.Make = Camera.Make;
      Context.Model = Camera.Model;
    }
  }
}

void TrimTrailingBlanks(std::string& Text) {
  while (!Text.empty() && Text.back() == ' ') Text.pop_back();
}

// Reduces the maker to its brand and drops that brand from the model: "NIKON CORPORATION" with
// "NIKON D100" becomes "NIKON" with "D100".
void NormaliseNames(TCameraRawContext& Context) {
  static constexpr const char* Makers[] = {"Canon", "NIKON", "Kodak", "PENTAX", "MINOLTA", "Minolta", "Konica"};
  for (const char* Maker : Makers) {
    if (Context.Make.find(Maker) != std::string::npos) Context.Make = Maker;
  }
  // The brand search above is case-sensitive, so an upper-case KODAK passes it unchanged. The min
  // keeps resize from lengthening a short name with zero bytes.
  if (Context.Make.rfind("KODAK", 0) == 0) {
    Context.Make.resize(std::min<std::size_t>(Context.Make.size(), 16));
    Context.Model.resize(std::min<std::size_t>(Context.Model.size(), 16));
  }
  // Must precede the prefix test: with a maker of "KODAK " the blank would count as part of the
  // prefix, and the model would keep its brand.
  TrimTrailingBlanks(Context.Make);
  TrimTrailingBlanks(Context.Model);
  const std::size_t MakeLength = Context.Make.size();
  if (Context.Model.compare(0, MakeLength, Context.Make) == 0 && Context.Model.size() > MakeLength &&
      Context.Model[MakeLength] == ' ') {
    Context.Model.erase(0, MakeLength + 1);
  }
}

void SetDefaults(TCameraRawContext& Context) {
  Context.Loader = TCameraRawLoader::None;
  Context.Height = Context.RawHeight;
  Context.Width = Context.RawWidth;
  Context.TopMargin = 0;
  Context.LeftMargin = 0;
  Context.Colors = 3;
  Context.Filters = 0x94949494;
  Context.BlackLevel = 0;
  Context.IsCmy = false;
  Context.IsFoveon = false;
  Context.MatrixBuilder = TCameraRawMatrix::None;
  std::fill(std::begin(Context.Multipliers), std::end(Context.Multipliers), 1.0f);
  Context.XMagnification = 1;
  Context.YMagnification = 1;
  Context.WhiteLevel = 16384;
  Context.IsCanon = Context.Make == "Canon";
  // A heap file whose width is still 0 gets no loader here, and is refused unless the camera table
  // supplies one.
  if (Context.IsCanon && !Context.HeapFile) {
    Context.Filters = 0x61616161;
    Context.Loader = TCameraRawLoader::lossless_huffman;
  } else if (Context.IsCanon && Context.RawWidth != 0) {
    Context.Loader = TCameraRawLoader::canon_compressed;
  }
  if (Context.Make == "NIKON") {
    Context.Loader =
        nikon_compression_test(Context) ? TCameraRawLoader::nikon_compressed : TCameraRawLoader::nikon_packed12;
  }
}

// Split greens: the two greens of a Bayer pattern become colours 1 and 3.
void SplitGreenChannels(TCameraRawContext& Context) {
  // Each group of 4 bits holds two colours of 2 bits. 9 (green, blue) becomes 11 and 6 (blue,
  // green) becomes 14, so the green beside blue turns into colour 3 and the one beside red stays
  // 1: 0x94949494 becomes 0xB4B4B4B4. Neither sum carries into the next group.
  for (int Shift = 0; Shift < 32; Shift += 4) {
    const std::uint32_t Group = (Context.Filters >> Shift) & 15;
    if (Group == 9) Context.Filters += std::uint32_t{2} << Shift;
    if (Group == 6) Context.Filters += std::uint32_t{8} << Shift;
  }
  Context.Colors = 4;
  Context.Multipliers[3] = Context.Multipliers[1];
}

}  // namespace

// Answers 0 with the record placed at the sensor data, or 1 when the file is refused. Stream must
// be set beforehand. The fields are cleared first so that whatever the chosen branch does not set
// reads as zero or empty.
std::int32_t IdentifyCameraRaw(TCameraRawContext& Context) {
  Context.RawHeight = 0;
  Context.RawWidth = 0;
  Context.Make.clear();
  Context.Model.clear();
  Context.Model2.clear();
  std::memset(Context.WhiteSample, 0, sizeof(Context.WhiteSample));
  Context.CameraRed = 0.0f;
  Context.CameraBlue = 0.0f;
  Context.DataOffset = 0;
  Context.CurveOffset = 0;
  Context.TiffCompression = 0;
  Context.HeapFile = false;
  Context.CanonTable = -1;

  Context.File = TIEByteReader(*Context.Stream, 0, -1);
  Context.FileSize = Context.File.Size();
  std::uint8_t Head[32];
  Context.SeekTo(0);
  Context.Record.ReadAvailable(Head, sizeof(Head));
  Context.Order = HeadHas(Head, 0, "MM") ? RawOrderMM : RawOrderII;
  Context.SeekTo(2);
  // Used by the Canon heap branch alone.
  const std::uint32_t HeaderLength = Context.Get4();

  ReadContainer(Context, Head, HeaderLength);
  NormaliseNames(Context);
  if (Context.Make.empty()) return 1;
  SetDefaults(Context);
  if (!ApplyCameraTable(Context)) return 1;
  if (Context.Loader == TCameraRawLoader::None || Context.Height == 0) return 1;

  // Files matched by size carry no dimensions, so their picture size comes from the camera table
  // and serves as the raw size too.
  if (Context.RawHeight == 0) Context.RawHeight = Context.Height;
  if (Context.RawWidth == 0) Context.RawWidth = Context.Width;
  // Must stay ahead of the green split, which also raises Colors to 4 and would otherwise bring in
  // this matrix for an ordinary three-colour sensor.
  if (Context.Colors == 4 && Context.MatrixBuilder == TCameraRawMatrix::None) {
    Context.MatrixBuilder = TCameraRawMatrix::cmyg;
  }
  if (Context.SplitGreens && Context.Filters != 0 && Context.Colors == 3) SplitGreenChannels(Context);
  Context.SeekTo(Context.DataOffset);
  return 0;
}

// Runs the whole identification on a context of its own, so nothing it finds is kept.
bool IsCameraRawStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TCameraRawContext Context;
  Context.Stream = &Stream;
  return IdentifyCameraRaw(Context) == 0;
}

bool IsCanonHeapStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Head[CanonHeapHeadSize];
  return TIEByteReader(Stream).ReadBytes(Head, sizeof(Head)) && IsCanonHeapHead(Head);
}
