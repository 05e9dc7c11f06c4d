#include "iebufferedstream.h"
#include "streamprobe.h"
#include "tiffifd.h"
#include "tiffilt.h"

namespace {

constexpr std::uint16_t TagImageWidth = 256;
constexpr std::uint16_t TagImageLength = 257;
constexpr std::uint16_t TagPhotometric = 262;
constexpr std::uint16_t TagSubIfds = 330;
constexpr std::uint16_t TagTiffEpStandardId = 37398;
constexpr std::uint16_t TagDngVersion = 50706;
constexpr std::uint16_t PhotometricCfa = 32803;
constexpr std::uint16_t PhotometricLinearRaw = 34892;

// The byte order and the first IFD offset of the header at the position;
// false for a header that is neither "II" nor "MM".
bool ReadTiffHeader(TStream& Stream, std::uint8_t (&Header)[9], std::int32_t Length, bool& LittleEndian,
                    std::int32_t& FirstOffset) {
  return ReadExactly(Stream, Header, Length) && DecodeTiffHeader(Header, LittleEndian, FirstOffset);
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
  TIEBufferedReadStream Buffered(Stream, 1024, false);
  if (BytesLeft(Buffered) <= 8) return false;
  // The header and the byte after it.
  std::uint8_t Header[9];
  bool LittleEndian = true;
  std::int32_t FirstOffset = 0;
  if (!ReadTiffHeader(Buffered, Header, 9, LittleEndian, FirstOffset)) return false;
  // A first IFD inside the header cannot be one.
  if (FirstOffset < 8 || FirstOffset >= Buffered.Size()) return false;
  if (!LittleEndian && Header[8] == 0xBA) return false;
  TTiffIfdContext Ifd;
  return LoadFirstIfd(Buffered, LittleEndian, FirstOffset, Ifd) && FindTiffTag(Ifd, TagImageWidth) >= 0 &&
         FindTiffTag(Ifd, TagImageLength) >= 0;
}

bool IsCameraRawTiffStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEBufferedReadStream Buffered(Stream, 1024, false);
  std::uint8_t Header[9];
  bool LittleEndian = true;
  std::int32_t FirstOffset = 0;
  TTiffIfdContext Ifd;
  if (!ReadTiffHeader(Buffered, Header, 8, LittleEndian, FirstOffset) ||
      !LoadFirstIfd(Buffered, LittleEndian, FirstOffset, Ifd)) {
    return false;
  }
  const std::int32_t DngVersion = FindTiffTag(Ifd, TagDngVersion);
  if (DngVersion >= 0 && Ifd.Entries[static_cast<std::size_t>(DngVersion)].Type == TiffTypeByte &&
      Ifd.Entries[static_cast<std::size_t>(DngVersion)].Count == 4) {
    return true;
  }
  const std::int32_t Photometric = FindTiffTag(Ifd, TagPhotometric);
  if (Photometric >= 0) {
    const TTiffTagEntry& Entry = Ifd.Entries[static_cast<std::size_t>(Photometric)];
    const std::int32_t Value = GetTiffTagInt(Ifd, TagPhotometric, 0);
    if (Entry.Type == TiffTypeShort && Entry.Count == 1 && (Value == PhotometricCfa || Value == PhotometricLinearRaw)) {
      return true;
    }
  }
  return FindTiffTag(Ifd, TagSubIfds) >= 0 && FindTiffTag(Ifd, TagTiffEpStandardId) >= 0 &&
         GetTiffTagInt(Ifd, TagImageWidth, 0) < 200 && GetTiffTagInt(Ifd, TagImageLength, 0) < 200;
}
