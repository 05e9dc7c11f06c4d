#include "iexmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stream.h"
#include "testdata.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

const std::string Identifier("http://ns.adobe.com/xap/1.0/", 29);

TBytes App1Payload(const std::string& Head, const std::string& Packet) {
  TBytes Bytes(Head.begin(), Head.end());
  Bytes.insert(Bytes.end(), Packet.begin(), Packet.end());
  return Bytes;
}

std::int32_t Size(const TBytes& Bytes) { return static_cast<std::int32_t>(Bytes.size()); }

TEST(FindXMPPacket, RecognisesOnlyPayloadsWithTheIdentifierAndAPacket) {
  const TBytes Xmp = App1Payload(Identifier, "<x/>");
  EXPECT_EQ(FindXMPPacket(Xmp.data(), Size(Xmp)), Xmp.data() + 29);
  // The identifier alone is one byte short of the minimum.
  EXPECT_EQ(FindXMPPacket(Xmp.data(), 29), nullptr);
  EXPECT_EQ(FindXMPPacket(Xmp.data(), 30), Xmp.data() + 29);
  EXPECT_EQ(FindXMPPacket(nullptr, 40), nullptr);
  const TBytes Exif = App1Payload(std::string("Exif\0\0", 6), std::string(40, 'M'));
  EXPECT_EQ(FindXMPPacket(Exif.data(), Size(Exif)), nullptr);
}

TEST(FindXMPPacket, ComparesTheStemAndEndsTheIdentifierAtItsZeroByte) {
  // Another version tail, longer than the standard one.
  const TBytes Other = App1Payload(std::string("http://ns.adobe.com/xap/2.10/\0", 30), "<x/>");
  EXPECT_EQ(FindXMPPacket(Other.data(), Size(Other)), Other.data() + 30);
  // A change within the first 24 characters is another payload.
  const TBytes Mismatch = App1Payload(std::string("http://ns.adobe.com/xmp/1.0/\0", 29), "<x/>");
  EXPECT_EQ(FindXMPPacket(Mismatch.data(), Size(Mismatch)), nullptr);
}

TEST(FindXMPPacket, NeedsTheZeroByteInsideThePayload) {
  const TBytes Unterminated = App1Payload("http://ns.adobe.com/xap/1.0/", "<x:xmpmeta/>");
  EXPECT_EQ(FindXMPPacket(Unterminated.data(), Size(Unterminated)), nullptr);
  // The zero byte exists in memory, but behind the given length.
  const TBytes Xmp = App1Payload(Identifier, "<x/>");
  EXPECT_EQ(FindXMPPacket(Xmp.data(), 28), nullptr);
}

TEST(ReadXMPBlock, StoresThePacketOrLeavesTheOldOne) {
  std::string Packet = "old";
  const TBytes NotXmp = App1Payload("http://ns.adobe.com/xap/1.0/", "<x/>");
  EXPECT_FALSE(ReadXMPBlock(NotXmp.data(), Size(NotXmp), Packet));
  EXPECT_EQ(Packet, "old");
  // Zero bytes inside the packet (UTF-16 text) are part of it.
  const std::string Utf16("\0<\0x\0/\0>", 8);
  const TBytes Xmp = App1Payload(Identifier, Utf16);
  EXPECT_TRUE(ReadXMPBlock(Xmp.data(), Size(Xmp), Packet));
  EXPECT_EQ(Packet, Utf16);
}

TEST(BuildXMPBlock, RebuildsTheIdenticalPayload) {
  const TBytes Xmp = App1Payload(Identifier, std::string("<?xpacket begin='\xEF\xBB\xBF'?>\0", 24));
  std::string Packet;
  ASSERT_TRUE(ReadXMPBlock(Xmp.data(), Size(Xmp), Packet));
  EXPECT_EQ(BuildXMPBlock(Packet), Xmp);
  EXPECT_EQ(BuildXMPBlock(""), App1Payload(Identifier, ""));
}

// The payload of the first APP1 marker of a JPEG file that holds XMP.
TBytes XmpPayloadOfFile(const std::string& File) {
  TFileStream Stream(TestDataPath("exiftool-images", File), fmOpenRead | fmShareDenyWrite);
  TBytes Jpeg(static_cast<std::size_t>(Stream.Size()));
  Stream.ReadBuffer(Jpeg.data(), Size(Jpeg));
  std::size_t At = 2;
  while (At + 4 <= Jpeg.size() && Jpeg[At] == 0xFF && Jpeg[At + 1] != 0xDA) {
    const std::size_t Length = (std::size_t{Jpeg[At + 2]} << 8) | Jpeg[At + 3];
    if (Length < 2 || At + 2 + Length > Jpeg.size()) break;
    const TBytes Marker(Jpeg.begin() + static_cast<std::ptrdiff_t>(At + 4),
                        Jpeg.begin() + static_cast<std::ptrdiff_t>(At + 2 + Length));
    if (Jpeg[At + 1] == 0xE1 && FindXMPPacket(Marker.data(), Size(Marker)) != nullptr) return Marker;
    At += 2 + Length;
  }
  return {};
}

// exiftool -b -XMP XMP.jpg writes a UTF-16BE packet of 5982 bytes that begins
// "<?xpacket begin='" and ends "<?xpacket end='w'?>".
TEST(ReadXMPBlock, ReadsThePacketExiftoolReadsFromARealFile) {
  const TBytes Xmp = XmpPayloadOfFile("XMP.jpg");
  ASSERT_FALSE(Xmp.empty());
  std::string Packet;
  ASSERT_TRUE(ReadXMPBlock(Xmp.data(), Size(Xmp), Packet));
  ASSERT_EQ(Packet.size(), 5982U);
  EXPECT_EQ(Packet.substr(0, 34), std::string("\0<\0?\0x\0p\0a\0c\0k\0e\0t\0 \0b\0e\0g\0i\0n\0=\0'", 34));
  EXPECT_EQ(Packet.substr(Packet.size() - 38),
            std::string("\0<\0?\0x\0p\0a\0c\0k\0e\0t\0 \0e\0n\0d\0=\0'\0w\0'\0?\0>", 38));
  EXPECT_EQ(BuildXMPBlock(Packet), Xmp);
}

}  // namespace
