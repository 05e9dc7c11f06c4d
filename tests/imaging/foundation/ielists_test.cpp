/*
 * Checks the hash, byte array and list containers through what callers can observe: return values,
 * sizes, capacities and stored order. The hash tests pick colliding keys on purpose, so that both
 * a key held in the bucket itself and chained keys are reached. The list tests pin what deleting,
 * clearing and assigning do to the items and to the Extras and Changed values kept beside them.
 * Each test builds its own objects, so none depends on another.
 */
#include "ielists.h"

#include <gtest/gtest.h>

#include <cstring>

#include "memorystream.h"

namespace {

TEST(IEHash, KeysSharingABucketFormAChainInInsertionOrder) {
  // Thirteen bits give 8192 buckets, so 8197 = 8192 + 5 falls into the same bucket as 5.
  THash1 Hash(13);
  EXPECT_TRUE(Hash.Add(5));
  EXPECT_TRUE(Hash.Add(8197));
  EXPECT_FALSE(Hash.Add(5));
  EXPECT_FALSE(Hash.Add(8197));
  EXPECT_EQ(Hash.Count(), 2);
  ASSERT_EQ(Hash.State(5), 2);
  const THash1Item* Head = Hash.Chain(5);
  ASSERT_NE(Head, nullptr);
  EXPECT_EQ(Head->Key, 5u);
  ASSERT_NE(Head->Next, nullptr);
  EXPECT_EQ(Head->Next->Key, 8197u);
  EXPECT_EQ(Head->Next->Next, nullptr);
}

TEST(IEHash, AddExReportsTheBucketAndTheNodeMade) {
  // With 4 bits the low hex digit picks the bucket, so 0x13, 0x23 and 0x33 all land in bucket 3.
  THash1 Hash(4);
  std::uint32_t Bucket;
  THash1Item* Node;
  EXPECT_TRUE(Hash.AddEx(0x13, Bucket, Node));
  EXPECT_EQ(Bucket, 3u);
  EXPECT_EQ(Node, nullptr);  // inline
  EXPECT_TRUE(Hash.AddEx(0x23, Bucket, Node));
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Node->Key, 0x23u);
  EXPECT_TRUE(Hash.AddEx(0x33, Bucket, Node));
  EXPECT_EQ(Node->Key, 0x33u);
  EXPECT_EQ(Hash.Chain(3)->Next->Next, Node);
  EXPECT_EQ(Hash.Count(), 3);
}

TEST(IEByteArray, GrowsAndShrinksByItsStep) {
  TIEByteArray Bytes(16);
  for (int I = 0; I < 17; ++I) Bytes.AddByte(static_cast<std::uint8_t>(I));
  EXPECT_EQ(Bytes.Size(), 17);
  // Growing reserves the needed size plus the step, 17 + 16 = 33; shrinking to 0 likewise leaves 0
  // + 16.
  EXPECT_EQ(Bytes.Capacity(), 33);
  EXPECT_EQ(Bytes.Data()[16], 16);
  Bytes.SetSize(0);
  EXPECT_EQ(Bytes.Capacity(), 16);
  EXPECT_EQ(Bytes.Size(), 0);
}

TEST(IEByteArray, AppendFromStreamKeepsOnlyTheBytesRead) {
  TMemoryStream Source;
  char Forty[40];
  std::memset(Forty, 'x', sizeof Forty);
  Source.WriteBuffer(Forty, sizeof Forty);
  Source.SetPosition(0);
  TIEByteArray Bytes(8);
  Bytes.AddByte('a');
  // The stream ends after 40 bytes, so the size becomes 1 + 40 and not the requested 1 + 100.
  EXPECT_EQ(Bytes.AppendFromStream(Source, 100), 40);
  EXPECT_EQ(Bytes.Size(), 41);
  EXPECT_EQ(Bytes.Data()[0], 'a');
  EXPECT_EQ(Bytes.Data()[40], 'x');
}

TEST(IEList, DeleteOutOfRangeChangesNothing) {
  TIERecordList List(3);
  EXPECT_EQ(List.Changed(), 0);
  List.Delete(0);  // = Count
  List.Delete(-1);
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.Changed(), 0);
}

TEST(IEList, DeleteKeepsTheOrderOfTheOthers) {
  TIEIntegerList List;
  for (int V : {10, 20, 30, 40}) List.Add(V);
  List.Delete(1);
  ASSERT_EQ(List.Count(), 3);
  EXPECT_EQ(List[0], 10);
  EXPECT_EQ(List[1], 30);
  EXPECT_EQ(List[2], 40);
  List.Delete(3);  // = Count: ignored
  EXPECT_EQ(List.Count(), 3);
}

TEST(IEList, ClearResetsItemsExtrasAndChanged) {
  TIEIntegerList List;
  List.Add(7);
  List.Extras[2] = 9;
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.ItemSize(), 4);
  EXPECT_EQ(List.Changed(), 0);
  for (int E : List.Extras) EXPECT_EQ(E, 0);
}

TEST(IEList, AssignCopiesItemsAndExtrasAndIgnoresNil) {
  TIEDoubleList Source;
  Source.Add(1.5);
  Source.Add(-2.25);
  Source.Extras[0] = 3.5;
  TIEDoubleList Copy;
  Copy.Add(9);
  Copy.Assign(nullptr);
  ASSERT_EQ(Copy.Count(), 1);
  EXPECT_EQ(Copy[0], 9);
  Copy.Assign(&Source);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_EQ(Copy[1], -2.25);
  EXPECT_EQ(Copy.Extras[0], 3.5);
  EXPECT_EQ(Copy.Changed(), Source.Changed());
}

}  // namespace
