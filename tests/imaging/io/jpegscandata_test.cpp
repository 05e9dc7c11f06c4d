// The scan data counted without the JPEG library: only the coded bytes of
// the scans, wherever the rest of the file puts its other bytes.
#include "jpegscandata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "iestreams.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// A scan header of one component, as the data after it expects.
const TBytes ScanHeader = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};

// Lays the parts end to end exactly as given, so any lengths inside them must already be right for
// the case.
TBytes Joined(std::initializer_list<TBytes> Parts) {
  TBytes All;
  for (const TBytes& Part : Parts) All.insert(All.end(), Part.begin(), Part.end());
  return All;
}

// The sum starts from a 64-bit zero because accumulate adds in the type of its initial value; a
// plain 0 would narrow the total to int.
std::uint64_t Total(const std::vector<TJpegScanRecord>& Scans) {
  return std::accumulate(Scans.begin(), Scans.end(), std::uint64_t{0},
                         [](std::uint64_t Sum, const TJpegScanRecord& Scan) { return Sum + Scan.CodedBytes; });
}

TEST(JpegScanData, CountsOnlyTheCodedBytesOfTheScans) {
  struct TCase {
    const char* Name;
    TBytes Data;  // from the first scan's data on
    std::uint64_t Counted;
  };
  const TBytes End = {0xFF, 0xD9};
  // In the comment case the length 6 covers its own two bytes and FF 00 7 7. The stray 8, 9, FF 00
  // after it belong to no scan, so the count is 1 byte before the comment plus 2 after the scan
  // header, 3 in all. A restart marker leaves the scan open, but after a comment or table bytes
  // count again only once a new scan header has passed.
  const TCase Cases[] = {
      {"data up to the end of image", Joined({{1, 2, 3}, End, {4, 5, 6}}), 3},
      {"a stuffed prefix is one byte", Joined({{1, 0xFF, 0x00, 2}, End}), 3},
      {"fill bytes before a marker", Joined({{1, 0xFF, 0xFF, 0xFF}, End}), 1},
      {"restart markers", Joined({{1, 0xFF, 0xD0, 2, 0xFF, 0xD1, 0xFF, 0xD2, 3}, End}), 3},
      {"a comment between scans, and stray bytes after it",
       Joined({{1, 0xFF, 0xFE, 0x00, 0x06, 0xFF, 0x00, 7, 7, 8, 9, 0xFF, 0x00}, ScanHeader, {2, 3}, End}), 3},
      {"tables and a restart interval between scans",
       Joined({{1, 0xFF, 0xC4, 0x00, 0x03, 7, 0xFF, 0xDD, 0x00, 0x04, 0, 1}, ScanHeader, {2}, End}), 2},
      {"a length below two", Joined({{1, 0xFF, 0xFE, 0x00, 0x00}, ScanHeader, {2}, End}), 2},
      {"nothing after the end of image", Joined({{1}, End, ScanHeader, {2, 3, 4}}), 1},
      {"a second frame ends the walk", Joined({{1, 0xFF, 0xC0, 0x00, 0x02}, ScanHeader, {2}}), 1},
      {"a second start of image ends the walk", Joined({{1, 0xFF, 0xD8}, ScanHeader, {2}}), 1},
      {"cut inside a segment", {1, 0xFF, 0xFE, 0x00}, 1},
      {"cut after a prefix", {1, 2, 0xFF}, 2},
      {"no data", {}, 0},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Split between the bytes a decoder holds and the stream at every point.
    for (std::size_t Held = 0; Held <= Case.Data.size(); ++Held) {
      // Held 0 leaves everything to the stream and Held equal to the size leaves it nothing, so
      // markers and lengths get split across the boundary too. The empty case still runs once.
      SCOPED_TRACE(Held);
      TIEMemStream Stream(Case.Data.data() + Held, static_cast<std::int64_t>(Case.Data.size() - Held));
      // Both limits of 1000 are beyond what any case holds, so neither ends the count early.
      EXPECT_EQ(Total(CountJpegScanData(Case.Data.data(), Held, &Stream, 1000, 1000)), Case.Counted);
      // Counting must leave the stream where it was, or a decoder reading on from it would miss
      // data.
      EXPECT_EQ(Stream.Position(), 0);
    }
  }
}

TEST(JpegScanData, CountsEachScanReadsItsHeaderAndStopsAfterTheScansAskedFor) {
  // The second scan refines coefficients 1 to 63 of component 1; the third
  // header declares more components than it holds.
  const TBytes Refinement = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x10};
  // Length 8 has room for one component, 2 + 1 + 2 + 3 bytes, while the two declared would need
  // 10.
  const TBytes Short = {0xFF, 0xDA, 0x00, 0x08, 0x02, 0x01, 0x00, 0x01, 0x3F, 0x10};
  const TBytes Data = Joined(
      {{1, 2, 0xFF, 0xD0, 3}, {0xFF, 0xFE, 0x00, 0x03, 9}, Refinement, {4, 0xFF, 0x00}, Short, {5}, {0xFF, 0xD9}});
  // 0 must give no records, and 9, more than the data has, just the three.
  for (const std::size_t MaxScans : {0, 1, 2, 3, 9}) {
    SCOPED_TRACE(MaxScans);
    TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
    const std::vector<TJpegScanRecord> Scans = CountJpegScanData(nullptr, 0, &Stream, 1000, MaxScans);
    const std::vector<std::uint64_t> Expected = {3, 2, 1};
    ASSERT_EQ(Scans.size(), std::min<std::size_t>(MaxScans, 3));
    for (std::size_t Scan = 0; Scan < Scans.size(); ++Scan) EXPECT_EQ(Scans[Scan].CodedBytes, Expected[Scan]);
    if (Scans.size() < 3) continue;
    // The data starts after the first scan's header, so there are no header bytes to read for it.
    EXPECT_FALSE(Scans[0].HeaderRead);
    ASSERT_TRUE(Scans[1].HeaderRead);
    EXPECT_EQ(Scans[1].Components, 1);
    EXPECT_EQ(Scans[1].ComponentIds[0], 1);
    EXPECT_EQ(Scans[1].Ss, 1);
    EXPECT_EQ(Scans[1].Se, 63);
    // Ah is the high four bits of the last header byte, 0x10.
    EXPECT_EQ(Scans[1].Ah, 1);
    EXPECT_FALSE(Scans[2].HeaderRead);
  }
}

TEST(JpegScanData, StopsOnceEnoughAreCounted) {
  // Far more data than asked for, behind a prefix of each kind.
  TBytes Data = {0xFF, 0x00, 0xFF, 0xD0};
  Data.resize(1 << 20, 0x12);
  struct TCountingStream : TIEMemStream {
    using TIEMemStream::TIEMemStream;
    std::int32_t Read(void* Buffer, std::int32_t Count) override {
      // Adds up the bytes delivered, not those asked for, so a short read at the end does not
      // inflate the total.
      const std::int32_t Got = TIEMemStream::Read(Buffer, Count);
      BytesRead += Got;
      return Got;
    }
    std::int64_t BytesRead = 0;
  };
  TCountingStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
  // The first 100 bytes are passed as held, so the stream goes on from 100 and no byte is counted
  // twice.
  Stream.SetPosition(100);
  EXPECT_EQ(Total(CountJpegScanData(Data.data(), 100, &Stream, 50000, 1000)), 50000u);
  EXPECT_EQ(Stream.Position(), 100);
  // About 49,900 bytes are needed from the stream. The bound of 131,072 leaves room for reading in
  // blocks but fails a walk through the whole 1 MiB.
  EXPECT_LT(Stream.BytesRead, 128 << 10);
  // Without a stream only the held bytes count: FF 00 is one, FF D0 none, and the 96 after them
  // one each, 97 in all.
  EXPECT_EQ(Total(CountJpegScanData(Data.data(), 100, nullptr, 50000, 1000)), 97u);
}

}  // namespace
