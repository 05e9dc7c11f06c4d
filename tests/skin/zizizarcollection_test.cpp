/*
 * Checks the list of further skins a form can carry: reading a skin into an item, keeping a skin
 * file's bytes with the form, and copying a whole list. The skins are containers built in memory
 * with one background colour, and that colour read back through the item's reader tells which skin
 * is loaded. An item's file name and its loaded skin are separate state: setting the name loads
 * nothing, and reading a skin needs no name.
 */
#include "zizizarcollection.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "component.h"
#include "exceptions.h"
#include "memorystream.h"
#include "platform.h"
#include "skin/skincontainerbuilder.h"
#include "stream.h"
#include "stringlist.h"

using namespace skinfiles;

namespace {

TBytes SkinOfBackground(std::int32_t Color) { return BuildSkinContainer({IntegerEntry("FormBackgroundColor", Color)}); }

// The stream ends with this call, so the colours read back afterwards must come from the item's
// own reader.
void ReadInto(TzizIzarCollectionItem& Item, const TBytes& Kept) {
  TReadOnlyMemoryStream Stream(Kept.data(), static_cast<std::int64_t>(Kept.size()));
  Item.ReadSkinData(Stream);
}

TEST(AdditionalSkins, AnItemReadsItsKeptSkinIntoItsOwnReaderAndKeepsItWhenTheNextCannotBeRead) {
  TComponent Engine(nullptr);
  TzizIzarCollection Skins(&Engine);
  EXPECT_EQ(Skins.Owner(), &Engine);
  TzizIzarCollectionItem& Item = Skins.Add();
  EXPECT_EQ(Item.SkinFile(), L"");
  EXPECT_FALSE(Item.Reader().Loaded());
  ReadInto(Item, SkinOfBackground(0x123456));
  ASSERT_TRUE(Item.Reader().Loaded());
  EXPECT_EQ(Item.Reader().GetInteger("FormBackgroundColor"), 0x123456);

  // Cut short inside a record: dropped, the skin read before stays.
  TBytes Damaged = SkinOfBackground(0x654321);
  // What lies before the first record stays whole, and ten bytes of the record remain.
  Damaged.resize(RecordOffset(0) + 10);
  ReadInto(Item, Damaged);
  EXPECT_EQ(Item.Reader().GetInteger("FormBackgroundColor"), 0x123456);
  EXPECT_THROW(Skins.Items(1), EListError);
  EXPECT_THROW(Skins.Items(-1), EListError);
  EXPECT_THROW(Skins.Delete(1), EListError);
}

TEST(AdditionalSkins, AnItemKeepsItsSkinWithTheFormOnlyWhenItsFileExists) {
  // Other builds and worktrees may run this test at the same time.
  const std::wstring Path =
      platform::TempDirectory() + L"additional-skin-" + std::to_wstring(std::random_device()()) + L".ziz";
  const TBytes File = SkinOfBackground(0x0A0B0C);
  {
    TFileStream Stream(Path, fmCreate);
    Stream.WriteBuffer(File.data(), static_cast<std::int32_t>(File.size()));
  }
  TzizIzarCollection Skins(nullptr);
  TzizIzarCollectionItem& Item = Skins.Add();
  Item.SetSkinFile(Path);
  ASSERT_TRUE(Item.StoresSkinData());
  // Naming the file does not read it: the item's skin is the one kept with the form.
  EXPECT_FALSE(Item.Reader().Loaded());
  TMemoryStream Kept;
  Item.WriteSkinData(Kept);
  ASSERT_EQ(Kept.Size(), static_cast<std::int64_t>(File.size()));
  // Writing left the position at the end, where a read would find nothing.
  Kept.SetPosition(0);
  // Item is still used below, so its reference has to survive this second Add.
  TzizIzarCollectionItem& Restored = Skins.Add();
  Restored.ReadSkinData(Kept);
  EXPECT_EQ(Restored.Reader().GetInteger("FormBackgroundColor"), 0x0A0B0C);
  platform::RemoveFile(Path);
  // The name is still set: the answer follows the disk at the time of the call.
  EXPECT_FALSE(Item.StoresSkinData());
  Item.SetSkinFile(L"");
  EXPECT_FALSE(Item.StoresSkinData());
}

TEST(AdditionalSkins, AssigningCopiesTheItemsWithTheirSkinsAndAnythingElseIsRefused) {
  TzizIzarCollection Source(nullptr);
  Source.Add().SetSkinFile(L"first.ziz");
  TzizIzarCollectionItem& Second = Source.Add();
  Second.SetSkinFile(L"second.ziz");
  ReadInto(Second, SkinOfBackground(0x112233));
  TzizIzarCollection Copy(nullptr);
  // This item has to go, or the count below would be 3.
  Copy.Add().SetSkinFile(L"replaced.ziz");
  Copy.Assign(&Source);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_EQ(Copy.Items(0).SkinFile(), L"first.ziz");
  EXPECT_FALSE(Copy.Items(0).Reader().Loaded());
  EXPECT_EQ(Copy.Items(1).SkinFile(), L"second.ziz");
  EXPECT_EQ(Copy.Items(1).Reader().GetInteger("FormBackgroundColor"), 0x112233);

  // The copies stand alone: the source's later changes do not reach them.
  ReadInto(Second, SkinOfBackground(0x445566));
  Second.SetSkinFile(L"changed.ziz");
  Source.Delete(0);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_EQ(Copy.Items(1).SkinFile(), L"second.ziz");
  EXPECT_EQ(Copy.Items(1).Reader().GetInteger("FormBackgroundColor"), 0x112233);
  // Clearing the target before copying would empty the source here as well.
  Copy.Assign(&Copy);
  EXPECT_EQ(Copy.Count(), 2);

  TStringList Other;
  // The refusal comes before the old items are dropped, so the count stays 2.
  EXPECT_THROW(Copy.Assign(&Other), EConvertError);
  EXPECT_THROW(Copy.Items(0).Assign(&Other), EConvertError);
  EXPECT_EQ(Copy.Count(), 2);
  Copy.Clear();
  EXPECT_EQ(Copy.Count(), 0);
}

}  // namespace
