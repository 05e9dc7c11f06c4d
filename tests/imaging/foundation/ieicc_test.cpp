/*
 * Checks how TIEICC takes in, describes, saves and copies a colour profile, and how TIEICCProfiles
 * manages its input, output and default profiles. Tests build profile bytes with the icctest
 * helpers, often damage them at known offsets, and pass them to LoadFromBuffer. Loading keeps the
 * raw bytes and reads the texts from the tag table separately from deciding validity, so a refused
 * profile can still have a length and a description. No test expects IsValid to be true; they
 * check only refusals or that a copy agrees with its source, and so do not depend on a colour
 * system.
 */
#include "ieicc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "iccprofilebuilder.h"
#include "memorystream.h"

namespace {

using icctest::Signature;
using icctest::TBytes;

// A profile whose tags are all that matters, for the tests of the texts.
TBytes TextProfile(const std::vector<icctest::TTag>& Tags) {
  return icctest::BuildProfile(Signature("mntr"), Signature("RGB "), Signature("XYZ "), Tags);
}

// Offset of a tag's table entry: 128 bytes of header, 4 of tag count, then 12 per entry for
// signature, offset and size. Entry 1 starts at 144, with its offset field at 148 and its size
// field at 152.
std::size_t TagTableEntry(int Index) { return 132 + 12 * static_cast<std::size_t>(Index); }

TEST(IEICC, ReadsDescriptionAndNotice) {
  const TBytes Profile = icctest::CMYKOutputProfile("Coated press", "No rights reserved");
  TIEICC Icc;
  Icc.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
  EXPECT_EQ(Icc.Description(), "Coated press");
  EXPECT_EQ(Icc.Notice(), "No rights reserved");
  EXPECT_EQ(Icc.Raw(), Profile);
  EXPECT_EQ(Icc.RawLength(), static_cast<std::int32_t>(Profile.size()));
  EXPECT_FALSE(Icc.Applied());
}

// Each damage is checked where the texts come from; none may read outside the bytes.
TEST(IEICC, DamagedTagTablesYieldOnlyTheTextsBeforeTheDamage) {
  struct TCase {
    const char* Name;
    void (*Damage)(TBytes&);
    std::string Description;
    std::string Notice;
  };
  // Reading stops at the first bad entry: damage to the first loses both texts, damage to the
  // second leaves the description.
  const TCase Cases[] = {
      {"undamaged", [](TBytes&) {}, "Desc", "Note"},
      {"1,001 tags", [](TBytes& P) { icctest::Set32(P, 128, 1001); }, "", ""},
      {"negative tag count", [](TBytes& P) { icctest::Set32(P, 128, 0xFFFFFFFF); }, "", ""},
      {"first offset outside", [](TBytes& P) { icctest::Set32(P, TagTableEntry(0) + 4, 0x7FFFFFF0); }, "", ""},
      {"second size outside", [](TBytes& P) { icctest::Set32(P, TagTableEntry(1) + 8, 0xFFFFFFFF); }, "Desc", ""},
      {"second offset + size wraps",
       [](TBytes& P) {
         // In 32 bits 0xFFFFFF00 + 0x200 wraps to 0x100, which would look like an end inside the
         // profile. The two fields have to be checked without relying on that sum.
         icctest::Set32(P, TagTableEntry(1) + 4, 0xFFFFFF00);
         icctest::Set32(P, TagTableEntry(1) + 8, 0x200);
       },
       "Desc", ""},
      {"notice tag of 1,000 bytes", [](TBytes& P) { icctest::Set32(P, TagTableEntry(1) + 8, 1000); }, "Desc", ""},
  };
  for (const TCase& Case : Cases) {
    // The 1200 filler bytes keep a notice tag of 1000 bytes inside the profile, so that case is
    // refused for its length and not for running past the end.
    TBytes Profile = TextProfile({{Signature("desc"), icctest::DescTag("Desc")},
                                  {Signature("cprt"), icctest::TextTag("Note")},
                                  {Signature("zzzz"), TBytes(1200, 0)}});
    Case.Damage(Profile);
    TIEICC Icc;
    Icc.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
    EXPECT_EQ(Icc.Description(), Case.Description) << Case.Name;
    EXPECT_EQ(Icc.Notice(), Case.Notice) << Case.Name;
  }
}

TEST(IEICC, TextsMustEndInsideTheProfileAndStayShort) {
  // A small tag whose text runs on past it: taken while shorter than 1,000
  // characters and terminated inside the profile.
  for (const std::string& Text : {std::string(999, 'x'), std::string(1000, 'x')}) {
    TBytes Tag = icctest::TextTag(Text);
    TBytes Profile = TextProfile({{Signature("cprt"), Tag}});
    // The entry now claims 20 bytes, far fewer than the text takes, so the text's own terminator
    // decides where it ends.
    icctest::Set32(Profile, TagTableEntry(0) + 8, 20);
    TIEICC Icc;
    Icc.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
    EXPECT_EQ(Icc.Notice(), Text.size() < 1000 ? Text : "") << Text.size();
  }
  // The last tag's text is cut off by the end of the bytes.
  TBytes Profile = TextProfile({{Signature("desc"), icctest::DescTag("Cut")}});
  // With a single tag the table ends here and the tag's data begins.
  const std::size_t TagAt = 132 + 12;
  // Keeps the 12 bytes ahead of the text and the three letters of "Cut", but not the terminating
  // zero.
  Profile.resize(TagAt + 12 + 3);
  // The tag size and the declared profile size are made to agree with the shortened bytes, which
  // leaves the missing terminator as the only reason to reject the text.
  icctest::Set32(Profile, TagTableEntry(0) + 8, 15);
  icctest::Set32(Profile, 0, static_cast<std::uint32_t>(Profile.size()));
  TIEICC Icc;
  Icc.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
  EXPECT_EQ(Icc.Description(), "");
}

TEST(IEICC, EveryTruncationIsRefusedWithoutReadingPastTheBytes) {
  const TBytes Profile = icctest::CMYKOutputProfile("Desc", "Note");
  // Stops one short of the full size, so each length tried is a real truncation, starting with no
  // bytes at all.
  for (std::size_t Size = 0; Size < Profile.size(); ++Size) {
    TIEICC Icc;
    Icc.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Size));
    EXPECT_FALSE(Icc.IsValid()) << Size;
    // Refused bytes are kept all the same.
    EXPECT_EQ(Icc.RawLength(), static_cast<std::int32_t>(Size));
  }
}

TEST(IEICC, ImplausibleHeadersAreNotOpened) {
  const struct {
    const char* Name;
    // Offset 0 holds the declared profile size, 36 the profile signature and 128 the tag count.
    std::size_t At;
    // 131 is one less than header and tag count together. 0x01000000 tags of 12 bytes would need a
    // table of about 201 million bytes.
    std::uint32_t Value;
  } Cases[] = {
      {"no profile signature", 36, 0x61637370 ^ 1},
      {"declared size below the header", 0, 131},
      {"declared size past the bytes", 0, 0x10000000},
      {"tag table past the declared size", 128, 0x01000000},
  };
  for (const auto& Case : Cases) {
    TBytes Profile = icctest::CMYKOutputProfile("Desc", "Note");
    icctest::Set32(Profile, Case.At, Case.Value);
    TIEICC Icc;
    Icc.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
    EXPECT_FALSE(Icc.IsValid()) << Case.Name;
  }
}

TEST(IEICC, LoadFromBufferIgnoresMissingData) {
  const TBytes Profile = icctest::CMYKOutputProfile("Desc", "Note");
  TIEICC Icc;
  Icc.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
  // Loads over a filled profile, to show that missing data also discards the earlier bytes and
  // texts instead of keeping them.
  Icc.LoadFromBuffer(nullptr, 100);
  EXPECT_EQ(Icc.RawLength(), 0);
  EXPECT_EQ(Icc.Description(), "");
  Icc.LoadFromBuffer(Profile.data(), -1);
  EXPECT_EQ(Icc.RawLength(), 0);
  EXPECT_FALSE(Icc.IsValid());
}

TEST(IEICC, SaveToStreamWritesTheSizeUnlessRawOnly) {
  const TBytes Profile = icctest::CMYKOutputProfile("Desc", "Note");
  TIEICC Icc;
  Icc.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
  TMemoryStream WithSize;
  Icc.SaveToStream(WithSize, false);
  ASSERT_EQ(WithSize.Size(), static_cast<std::int64_t>(4 + Profile.size()));
  const auto* Bytes = static_cast<const std::uint8_t*>(WithSize.Memory());
  // The size goes in front as four bytes, lowest first, whatever the machine's own byte order.
  EXPECT_EQ(Bytes[0] | (Bytes[1] << 8) | (Bytes[2] << 16) | (Bytes[3] << 24), static_cast<int>(Profile.size()));
  EXPECT_EQ(std::memcmp(Bytes + 4, Profile.data(), Profile.size()), 0);
  TMemoryStream RawOnly;
  Icc.SaveToStream(RawOnly, true);
  ASSERT_EQ(RawOnly.Size(), static_cast<std::int64_t>(Profile.size()));
  EXPECT_EQ(std::memcmp(RawOnly.Memory(), Profile.data(), Profile.size()), 0);

  TIEICC Empty;
  TMemoryStream EmptySize;
  Empty.SaveToStream(EmptySize, false);
  // Without a profile the size field is still written, so a reader always finds one.
  EXPECT_EQ(EmptySize.Size(), 4);
}

TEST(IEICC, AssignCopiesTheBytesAndTexts) {
  const TBytes Profile = icctest::CMYKOutputProfile("Desc", "Note");
  TIEICC Source;
  Source.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
  TIEICC Copy;
  Copy.Assign(Source);
  EXPECT_EQ(Copy.Raw(), Profile);
  EXPECT_EQ(Copy.Description(), "Desc");
  // Compared with the source rather than with true, as validity depends on the colour system.
  EXPECT_EQ(Copy.IsValid(), Source.IsValid());
  // Assigning to itself must not clear the bytes before they are copied.
  Copy.Assign(Copy);
  EXPECT_EQ(Copy.Raw(), Profile);
  // The input is the object's own storage, so the load may not release or overwrite it before
  // taking the bytes.
  Copy.LoadFromBuffer(Copy.Raw().data(), Copy.RawLength());
  EXPECT_EQ(Copy.Raw(), Profile);
  EXPECT_EQ(Copy.Description(), "Desc");
  Copy.Clear();
  EXPECT_EQ(Copy.RawLength(), 0);
  EXPECT_EQ(Copy.Notice(), "");
  EXPECT_FALSE(Copy.IsValid());
}

TEST(IEICC, TransformWithoutProfilesConvertsNothing) {
  TIEICC Source;
  TIEICC Target;
  std::uint8_t Src[3] = {1, 2, 3};
  // Sevens, which differ from the source pixel and from zero, show whether anything was written.
  std::uint8_t Dst[3] = {7, 7, 7};
  EXPECT_FALSE(Source.Transform(Target, ierfBGR, ierfBGR, IEICCIntentPerceptual, IEICCTransformFlags, Src, Dst, 1));
  EXPECT_FALSE(Source.HasTransform());
  EXPECT_EQ(Dst[0], 7);
  EXPECT_FALSE(Source.Applied());
}

TEST(IEICCProfiles, ProfilesAreMadeOnFirstUse) {
  TIEICCProfiles Profiles;
  // InputICC and OutputICC only look and may return null; the Get methods create the profile when
  // it is absent.
  EXPECT_EQ(Profiles.InputICC(), nullptr);
  EXPECT_EQ(Profiles.OutputICC(), nullptr);
  TIEICC& Input = Profiles.GetInputICC();
  EXPECT_EQ(&Profiles.GetInputICC(), &Input);
  EXPECT_EQ(Profiles.InputICC(), &Input);
  // Creating one profile leaves the others uncreated.
  EXPECT_EQ(Profiles.OutputICC(), nullptr);
  EXPECT_EQ(&Profiles.GetDefaultICC(), &Profiles.GetDefaultICC());
}

TEST(IEICCProfiles, AssignCopiesWhatTheSourceHasAndFreesTheRest) {
  const TBytes Profile = icctest::CMYKOutputProfile("Coated press", "No rights reserved");
  TIEICCProfiles Source;
  Source.GetInputICC().LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
  // Creates an empty default profile, so that Assign is seen to copy one that exists but has no
  // data.
  Source.GetDefaultICC();
  TIEICCProfiles Dest;
  // The source has no output profile, so Assign has to free this one.
  Dest.GetOutputICC();
  Dest.Assign(Source);
  ASSERT_NE(Dest.InputICC(), nullptr);
  // A separate object: changing or freeing one side's profile leaves the other's alone.
  EXPECT_NE(Dest.InputICC(), Source.InputICC());
  EXPECT_EQ(Dest.InputICC()->Raw(), Profile);
  EXPECT_EQ(Dest.OutputICC(), nullptr);
  EXPECT_NE(Dest.DefaultICC(), nullptr);

  // Assigning from an empty set frees what the destination held.
  Dest.Assign(TIEICCProfiles());
  EXPECT_EQ(Dest.InputICC(), nullptr);
  EXPECT_EQ(Dest.DefaultICC(), nullptr);
  Source.FreeInputICC();
  EXPECT_EQ(Source.InputICC(), nullptr);
  // Freeing the input profile touches no other; Clear then removes the rest.
  EXPECT_NE(Source.DefaultICC(), nullptr);
  Source.Clear();
  EXPECT_EQ(Source.DefaultICC(), nullptr);
}

}  // namespace
