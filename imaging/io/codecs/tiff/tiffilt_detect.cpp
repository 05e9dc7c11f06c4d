#include "iebytereader.h"
#include "streamprobe.h"
#include "tiffifd.h"
#include "tiffilt.h"

namespace {

constexpr std::uint16_t TagTiffEpStandardId = 37398;
constexpr std::uint16_t TagDngVersion = 50706;
constexpr std::uint16_t PhotometricCfa = 32803;
constexpr std::uint16_t PhotometricLinearRaw = 34892;

// The byte order and the first IFD offset of the header at the reader's
// position; false for a header that is neither "II" nor "MM", or cut short.
bool ProbeTiffHeader(TIEByteReader& Header, bool& LittleEndian, std::int32_t& FirstOffset) {
  if (!Header.ReadByteOrderMark()) return false;
  Header.Skip(2);
  FirstOffset = Header.ReadInt32();
  LittleEndian = Header.LittleEndian();
  return !Header.Failed();
}

// IFD 0, its offsets counted from the start of the stream.
bool LoadFirstIfd(TStream& Stream, bool LittleEndian, std::int32_t FirstOffset, TTiffIfdContext& Ifd) {
  Ifd.LittleEndian = LittleEndian;
  Ifd.Stream = &Stream;
  Ifd.Base = 0;
  std::int32_t Count = 0;
  return ReadTiffIfd(0, FirstOffset, Ifd, Count);
}

}  // namespace

bool IsTiffStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Header(Stream);
  if (Header.Size() <= 8) return false;
  bool LittleEndian = true;
  std::int32_t FirstOffset = 0;
  if (!ProbeTiffHeader(Header, LittleEndian, FirstOffset)) return false;
  // A first IFD inside the header cannot be one; offsets count from the
  // start of the stream.
  if (FirstOffset < 8 || FirstOffset >= Stream.Size()) return false;
  if (!LittleEndian && Header.ReadUInt8() == 0xBA) return false;
  TTiffIfdContext Ifd;
  return LoadFirstIfd(Stream, LittleEndian, FirstOffset, Ifd) && FindTiffTag(Ifd, TiffTagImageWidth) >= 0 &&
         FindTiffTag(Ifd, TiffTagImageLength) >= 0;
}

bool IsCameraRawTiffStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Header(Stream);
  bool LittleEndian = true;
  std::int32_t FirstOffset = 0;
  TTiffIfdContext Ifd;
  if (!ProbeTiffHeader(Header, LittleEndian, FirstOffset) || !LoadFirstIfd(Stream, LittleEndian, FirstOffset, Ifd)) {
    return false;
  }
  const std::int32_t DngVersion = FindTiffTag(Ifd, TagDngVersion);
  if (DngVersion >= 0 && Ifd.Entries[static_cast<std::size_t>(DngVersion)].Type == TiffTypeByte &&
      Ifd.Entries[static_cast<std::size_t>(DngVersion)].Count == 4) {
    return true;
  }
  const std::int32_t Photometric = FindTiffTag(Ifd, TiffTagPhotometric);
  if (Photometric >= 0) {
    const TTiffTagEntry& Entry = Ifd.Entries[static_cast<std::size_t>(Photometric)];
    const std::int32_t Value = GetTiffTagInt(Ifd, TiffTagPhotometric, 0);
    if (Entry.Type == TiffTypeShort && Entry.Count == 1 && (Value == PhotometricCfa || Value == PhotometricLinearRaw)) {
      return true;
    }
  }
  return FindTiffTag(Ifd, TiffTagSubIfds) >= 0 && FindTiffTag(Ifd, TagTiffEpStandardId) >= 0 &&
         GetTiffTagInt(Ifd, TiffTagImageWidth, 0) < 200 && GetTiffTagInt(Ifd, TiffTagImageLength, 0) < 200;
}
