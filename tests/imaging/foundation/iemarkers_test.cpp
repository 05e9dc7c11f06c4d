/*
 * Tests the list of JPEG marker segments: how it owns payloads, which input it refuses and how it
 * orders entries for saving. Small helpers build payloads and turn a whole list into pairs of
 * marker code and bytes, so that one comparison covers codes, contents and order together. The
 * sorting tests feed segments in a mixed order, call SortForSave once and compare the full result.
 * Failing calls are checked for the exception and also for leaving the list as it was.
 */
#include "iemarkers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "exceptions.h"
#include "imaging/testbytes.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Builds an ICC chunk as it stands in an APP2 segment: the 11 letters and a zero byte, then the
// sequence number at offset 12 and the total at offset 13, followed by 4 bytes of filler profile
// data, 18 bytes in all.
TBytes IccChunk(std::uint8_t Sequence, std::uint8_t Total) {
  TBytes Payload = TextBytes("ICC_PROFILE");
  Payload.push_back(0);
  Payload.push_back(Sequence);
  Payload.push_back(Total);
  Payload.insert(Payload.end(), 4, 0xAB);
  return Payload;
}

// Copies the payload out, so the result stays valid when the list changes later. An empty payload
// gives an empty vector.
TBytes Payload(const TIEMarkerList& List, std::int32_t Index) {
  const std::uint8_t* Data = List.MarkerData(Index);
  return TBytes(Data, Data + List.MarkerLength(Index));
}

void AddMarker(TIEMarkerList& List, std::uint8_t Type, const TBytes& Data) {
  List.AddMarker(Type, Data.data(), static_cast<std::int32_t>(Data.size()));
}

// The payloads of the list in order, each behind its marker code.
std::vector<std::pair<int, TBytes>> Entries(const TIEMarkerList& List) {
  std::vector<std::pair<int, TBytes>> Result;
  for (std::int32_t I = 0; I < List.Count(); ++I) Result.emplace_back(List.MarkerType(I), Payload(List, I));
  return Result;
}

TEST(IEMarkerList, KeepsPrivateCopiesInOrder) {
  TBytes Comment = TextBytes("hello");
  TIEMarkerList List;
  AddMarker(List, IEMarkerCOM, Comment);
  // A null pointer is accepted only together with length 0; null with length 4 is refused in a
  // later test.
  List.AddMarker(IEMarkerAPP0, nullptr, 0);
  // Changing the caller's buffer after the call shows that the list holds its own copy, which must
  // still read "hello".
  Comment[0] = 'j';
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.MarkerType(0), IEMarkerCOM);
  EXPECT_EQ(Payload(List, 0), TextBytes("hello"));
  EXPECT_EQ(List.MarkerLength(1), 0);
  EXPECT_EQ(List.IndexOf(IEMarkerAPP0), 1);
  EXPECT_EQ(List.IndexOf(IEMarkerAPP13), -1);
}

TEST(IEMarkerList, SetMarkerDeleteAndClear) {
  TIEMarkerList List;
  AddMarker(List, IEMarkerAPP1, TextBytes("one"));
  AddMarker(List, IEMarkerAPP13, TextBytes("two"));
  AddMarker(List, IEMarkerCOM, TextBytes("three"));
  // A payload taken from the entry being replaced.
  List.SetMarker(1, IEMarkerAPP2, List.MarkerData(1) + 1, 2);
  // SetMarker was handed bytes inside the entry it replaces, so it has to copy them before it
  // releases the old payload. Skipping the first letter of "two" leaves "wo", and this deletion
  // then moves that entry to index 0.
  List.Delete(0);
  EXPECT_EQ(Entries(List),
            (std::vector<std::pair<int, TBytes>>{{IEMarkerAPP2, TextBytes("wo")}, {IEMarkerCOM, TextBytes("three")}}));
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
}

TEST(IEMarkerList, IndexesOutsideTheListRaise) {
  TIEMarkerList List;
  AddMarker(List, IEMarkerCOM, TextBytes("x"));
  EXPECT_THROW(List.MarkerData(1), EListError);
  EXPECT_THROW(List.MarkerType(-1), EListError);
  EXPECT_THROW(List.Delete(1), EListError);
  EXPECT_THROW(List.SetMarker(1, IEMarkerCOM, nullptr, 0), EListError);
  // Index 0 is valid here and 1 is not: one bad index is enough to refuse the exchange.
  EXPECT_THROW(List.Exchange(0, 1), EListError);
  EXPECT_EQ(List.Count(), 1);
}

// A payload that no marker segment can hold would make a corrupt file: it is
// refused before anything changes.
TEST(IEMarkerList, RefusesPayloadsThatDoNotFitASegment) {
  // A segment stores its length in 16 bits, and that length counts its own two bytes, which bounds
  // the payload. The largest allowed size must pass and one byte more must fail, so the limit is
  // tested from both sides.
  const TBytes Largest(IEMaxMarkerPayload, 7);
  const TBytes TooLong(IEMaxMarkerPayload + 1, 7);
  const TBytes ExifOf70000Bytes(70000, 7);
  TIEMarkerList List;
  AddMarker(List, IEMarkerAPP1, Largest);
  EXPECT_EQ(List.MarkerLength(0), IEMaxMarkerPayload);
  EXPECT_THROW(AddMarker(List, IEMarkerAPP1, TooLong), Exception);
  EXPECT_THROW(AddMarker(List, IEMarkerAPP1, ExifOf70000Bytes), Exception);
  // The pointer is valid but the length is negative. It has to be refused before it is used as a
  // size, where it would turn into a huge unsigned number.
  EXPECT_THROW(List.AddMarker(IEMarkerCOM, Largest.data(), -1), Exception);
  EXPECT_THROW(List.AddMarker(IEMarkerCOM, nullptr, 4), Exception);
  EXPECT_THROW(List.SetMarker(0, IEMarkerCOM, TooLong.data(), IEMaxMarkerPayload + 1), Exception);
  // Five refused calls later the list still holds just the first entry, with its old type and
  // bytes, so SetMarker also checks the length before it touches the entry.
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.MarkerType(0), IEMarkerAPP1);
  EXPECT_EQ(Payload(List, 0), Largest);
  try {
    // The exception is caught by hand here because the text matters: it has to name the offending
    // size.
    AddMarker(List, IEMarkerAPP1, ExifOf70000Bytes);
    FAIL() << "a payload of 70000 bytes was taken";
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find("70000"), std::string::npos) << E.Message();
  }
}

TEST(IEMarkerList, AssignCopiesEveryEntry) {
  TIEMarkerList Source;
  AddMarker(Source, IEMarkerAPP1, TextBytes("a"));
  AddMarker(Source, IEMarkerCOM, TextBytes("bc"));
  TIEMarkerList Copy;
  AddMarker(Copy, IEMarkerAPP13, TextBytes("old"));
  Copy.Assign(Source);
  // Writing into the source after the assignment must not show in the copy, which would happen if
  // both lists shared one buffer. The "old" entry of the copy is gone as well, since Assign
  // replaces rather than appends.
  Source.MarkerData(0)[0] = 'z';
  EXPECT_EQ(Entries(Copy),
            (std::vector<std::pair<int, TBytes>>{{IEMarkerAPP1, TextBytes("a")}, {IEMarkerCOM, TextBytes("bc")}}));
  // Assigning a list to itself must not clear the entries before they are read.
  Copy.Assign(Copy);
  EXPECT_EQ(Copy.Count(), 2);
}

TEST(IEMarkerList, ComparesByCodeAndIccChunksBySequence) {
  TIEMarkerList List;
  AddMarker(List, IEMarkerAPP2, IccChunk(3, 3));
  AddMarker(List, IEMarkerAPP2, IccChunk(1, 3));
  AddMarker(List, IEMarkerAPP2, TextBytes("FPXR data"));
  TBytes Short = IccChunk(9, 9);
  // Cutting at 13 bytes keeps the sequence byte at offset 12 but drops the total at offset 13, so
  // the header is incomplete.
  Short.resize(13);
  AddMarker(List, IEMarkerAPP2, Short);
  AddMarker(List, IEMarkerAPP13, TextBytes("x"));
  // Both are ICC chunks, so the result is the difference of their sequence numbers: 3 - 1 = 2, and
  // -2 the other way round.
  EXPECT_EQ(List.CompareEntries(0, 1), 2);
  EXPECT_EQ(List.CompareEntries(1, 0), -2);
  EXPECT_EQ(List.CompareEntries(0, 2), 0);  // only one of them is an ICC chunk
  EXPECT_EQ(List.CompareEntries(0, 3), 0);  // 13 bytes are no chunk
  // Different codes decide before any payload is looked at: 0xE2 - 0xED = -11, so APP2 comes
  // before APP13.
  EXPECT_EQ(List.CompareEntries(0, 4), IEMarkerAPP2 - IEMarkerAPP13);
}

TEST(IEMarkerList, SortsIntoSaveOrderWithExifFirstAmongApp1) {
  const TBytes Exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I'};
  const TBytes Xmp = TextBytes("http://ns.adobe.com/xap/1.0/");
  TIEMarkerList List;
  AddMarker(List, IEMarkerAPP13, TextBytes("Photoshop 3.0"));
  AddMarker(List, IEMarkerAPP1, Xmp);
  AddMarker(List, IEMarkerAPP2, IccChunk(2, 2));
  AddMarker(List, IEMarkerAPP1, Exif);
  AddMarker(List, IEMarkerAPP2, IccChunk(1, 2));
  AddMarker(List, IEMarkerCOM, TextBytes("comment"));
  // Codes end up ascending with COM last. Exif moves ahead of XMP although both are APP1 and XMP
  // was added first, and ICC chunk 1 moves ahead of chunk 2.
  List.SortForSave();
  EXPECT_EQ(Entries(List), (std::vector<std::pair<int, TBytes>>{{IEMarkerAPP1, Exif},
                                                                {IEMarkerAPP1, Xmp},
                                                                {IEMarkerAPP2, IccChunk(1, 2)},
                                                                {IEMarkerAPP2, IccChunk(2, 2)},
                                                                {IEMarkerAPP13, TextBytes("Photoshop 3.0")},
                                                                {IEMarkerCOM, TextBytes("comment")}}));
}

// A block spread over segments of one code (FlashPix's FPXR), and segments
// whose readers carry a byte order from one to the next, stay in the order
// of the file; only the ICC chunks are put into their sequence.
TEST(IEMarkerList, SortingKeepsTheOrderOfSegmentsOfOneCode) {
  constexpr std::uint8_t App6 = 0xE6;
  const TBytes Exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I'};
  TIEMarkerList List;
  AddMarker(List, App6, TextBytes("EPPIM"));
  AddMarker(List, IEMarkerAPP2, TextBytes("FPXR 1"));
  AddMarker(List, IEMarkerAPP1, TextBytes("http://ns.adobe.com/xap/1.0/"));
  AddMarker(List, IEMarkerAPP2, IccChunk(2, 2));
  AddMarker(List, IEMarkerAPP2, TextBytes("FPXR 2"));
  AddMarker(List, App6, TextBytes("NITF"));
  AddMarker(List, IEMarkerAPP1, TextBytes("http://ns.adobe.com/xmp/extension/"));
  AddMarker(List, IEMarkerAPP2, IccChunk(1, 2));
  AddMarker(List, IEMarkerAPP2, TextBytes("FPXR 3"));
  AddMarker(List, IEMarkerAPP1, Exif);
  // Among the APP2 entries the ICC chunks hold the second and fourth places. Sorting exchanges the
  // chunks between those two places, so chunk 1 takes the second and chunk 2 the fourth, while the
  // three FPXR parts do not move. A plain sort by CompareEntries could not promise this, because
  // it calls an FPXR part equal to both chunks, which are not equal to each other.
  List.SortForSave();
  EXPECT_EQ(Entries(List), (std::vector<std::pair<int, TBytes>>{
                               {IEMarkerAPP1, Exif},
                               {IEMarkerAPP1, TextBytes("http://ns.adobe.com/xap/1.0/")},
                               {IEMarkerAPP1, TextBytes("http://ns.adobe.com/xmp/extension/")},
                               {IEMarkerAPP2, TextBytes("FPXR 1")},
                               {IEMarkerAPP2, IccChunk(1, 2)},
                               {IEMarkerAPP2, TextBytes("FPXR 2")},
                               {IEMarkerAPP2, IccChunk(2, 2)},
                               {IEMarkerAPP2, TextBytes("FPXR 3")},
                               {App6, TextBytes("EPPIM")},
                               {App6, TextBytes("NITF")},
                           }));
}

TEST(IEMarkerList, SortsListsWithoutApp1AndEmptyLists) {
  // An empty list and a list without APP1 give the search for the Exif entry nothing to find;
  // sorting must cope with both.
  TIEMarkerList Empty;
  Empty.SortForSave();
  EXPECT_EQ(Empty.Count(), 0);
  TIEMarkerList List;
  AddMarker(List, IEMarkerCOM, TextBytes("c"));
  AddMarker(List, IEMarkerAPP14, TextBytes("Adobe"));
  AddMarker(List, IEMarkerAPP0, TextBytes("JFXX"));
  List.SortForSave();
  EXPECT_EQ(Entries(List), (std::vector<std::pair<int, TBytes>>{{IEMarkerAPP0, TextBytes("JFXX")},
                                                                {IEMarkerAPP14, TextBytes("Adobe")},
                                                                {IEMarkerCOM, TextBytes("c")}}));
}

}  // namespace
