// The objects stream without a window: round trips of every kind, the
// layout of an empty stream, streams of the older versions made by hand, and
// hostile streams.
#include "ievectstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string_view>

#include "allocationcount.h"
#include "bmpfilt.h"
#include "codecprogress.h"
#include "exceptions.h"
#include "iebytereader.h"
#include "ielimits.h"
#include "imaging/limitsscope.h"
#include "ioparams.h"
#include "pngfilt.h"
#include "vectstreamfixtures.h"

using namespace vectstream;

namespace {

// Writes the objects into a memory stream and copies the bytes out, because the stream's memory
// does not outlive the function.
std::vector<std::uint8_t> Written(TIEVectObjects& Objects, double Scale) {
  TMemoryStream Stream;
  WriteVectObjectsStream(Stream, Objects, Scale);
  const auto* P = static_cast<const std::uint8_t*>(Stream.Memory());
  return {P, P + Stream.Size()};
}

// Reads Bytes into Loaded with Template's fonts; answers the scale.
double ReadInto(const std::vector<std::uint8_t>& Bytes, TIEVectObjects& Loaded, const TVectShapeRec& Template) {
  // The stream reads straight from Bytes, and the context keeps a pointer to Template, so both
  // must live until the read is over. The position check makes a record with a byte too many or
  // too few fail here, even when its fields look right.
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TVectRecordReadContext Context;
  Context.Template = &Template;
  double Scale = 0;
  EXPECT_TRUE(ReadVectObjectsStream(Stream, Loaded, Scale, Context));
  EXPECT_EQ(Stream.Position(), Stream.Size()) << "the stream ends after the objects";
  return Scale;
}

// Counts how often Text occurs in Bytes. The search goes on one byte after the start of a hit, so
// overlapping hits count too: "aa" is found twice in "aaa".
std::size_t CountOf(const std::vector<std::uint8_t>& Bytes, std::string_view Text) {
  std::size_t Count = 0;
  // The cast matters for bytes above 0x7F: where char is signed, '\x89' is negative and would not
  // equal the byte 0x89.
  auto Same = [](std::uint8_t A, char B) { return A == static_cast<std::uint8_t>(B); };
  for (auto At = Bytes.begin(); (At = std::search(At, Bytes.end(), Text.begin(), Text.end(), Same)) != Bytes.end();
       ++At)
    ++Count;
  return Count;
}

// A template whose font differs in height and face from the fonts that the hand-made records
// store, so a check can tell a font taken from the template from one that was read.
TVectShapeRec TemplateWithFont() {
  TVectShapeRec Template;
  Template.Font = SampleFont(-20, "Template Face");
  return Template;
}

// The only object of a hand-made stream of one record.
TVectShapeRec ReadOneRecord(char Version, const TLayout& Record, double* Scale = nullptr) {
  // The records part opens with the object count, here 1. The pictures part is a lone zero count,
  // and the scale 3 goes into the header for callers that ask for it.
  TLayout Records;
  Records.Int32(1).Raw(Record.Bytes);
  TIEVectObjects Loaded;
  const double Read = ReadInto(HandMadeStream(Version, TLayout().Int32(0), Records, 3), Loaded, TemplateWithFont());
  if (Scale != nullptr) *Scale = Read;
  EXPECT_EQ(Loaded.ShapesCount(), 1);
  // The record is copied out because Loaded ends with the function. When the count is wrong, an
  // empty record is answered, so the caller's checks fail instead of reading an object that does
  // not exist.
  return Loaded.ShapesCount() == 1 ? *Loaded.GetShape(0) : TVectShapeRec{};
}

// The font expected where an old record stored none: the template's font with the face and the
// height replaced and its other attributes kept.
TIELogFontA ArialOfHeight(std::int32_t Height) {
  TIELogFontA Font = *TemplateWithFont().Font;
  Font.Height = Height;
  Font.FaceName = {'A', 'r', 'i', 'a', 'l'};
  return Font;
}

}  // namespace

TEST(VectStream, EveryKindWithEveryFieldReadsBackEqualAndASharedPictureIsWrittenOnce) {
  // The custom part is found by its class name while reading, so the registration has to last
  // until the stream is read back, not just until it is written.
  TTaggedPartRegistration Registration;
  TIEVectObjects Objects;
  AddEveryKind(Objects);
  const std::vector<std::uint8_t> Bytes = Written(Objects, 2.5);
  // Pictures are stored as PNG, so the start of the PNG signature counts them. The hex escape ends
  // before the P, which is no hex digit.
  EXPECT_EQ(CountOf(Bytes, "\x89PNG"), 2u) << "two pictures, one of them shared by two objects";
  TIEVectObjects Loaded;
  EXPECT_EQ(ReadInto(Bytes, Loaded, Objects.Template()), 2.5);
  ExpectSameStoredObjects(Objects, Loaded);
  // AddEveryKind adds the custom object last. InitialisedAs shows that the part made by the reader
  // was told the name it was registered under.
  EXPECT_EQ(dynamic_cast<TTaggedPart*>(Loaded.GetShape(IEVectLastAdded)->CustomPart.Get())->InitialisedAs,
            TaggedPartName);
  // Objects 4 and 5 are the two that share a picture. The index is compared between the loaded
  // objects and not with the source, since what has to survive is the sharing.
  const std::int32_t SharedIndex = Loaded.GetShape(4)->PictureIndex;
  EXPECT_EQ(Loaded.GetShape(5)->PictureIndex, SharedIndex) << "one entry for both pictures";
  EXPECT_EQ(Loaded.SharedBitmaps().UseCount(SharedIndex), 2);
  EXPECT_EQ(Loaded.SharedBitmaps().Count(), 2);
}

TEST(VectStream, AStoreWithoutObjectsWritesTheTemplatesEntryWithoutItsPicture) {
  TIEVectObjects Objects;
  // The picture belongs to the template and no object uses it, which is the case where an entry is
  // written without its data.
  Objects.SetShapePicture(IEVectTemplate, SolidPicture(6, 0x0000FF).get());
  const std::vector<std::uint8_t> Bytes = Written(Objects, 1.0);
  // Walks the stream field by field: 4 bytes of signature, 4 of length, 8 of scale, 4 of picture
  // count and 4 for the entry's flag. The 24 bytes are followed by the compressed objects.
  TIEByteReader In(Bytes);
  EXPECT_TRUE(In.ReadMatches("IEVQ"));
  EXPECT_EQ(In.ReadInt32LE(), static_cast<std::int32_t>(Bytes.size())) << "the length covers the whole stream";
  // The scale is stored as the bit pattern of a double, low byte first, so it comes back exactly
  // and can be compared without a tolerance.
  EXPECT_EQ(std::bit_cast<double>(In.ReadUInt64LE()), 1.0);
  EXPECT_EQ(In.ReadInt32LE(), 1) << "the template's entry";
  EXPECT_EQ(In.ReadInt32LE(), 0) << "used by the template alone: no picture";
  const std::vector<std::uint8_t> Rest = In.ReadBytes(static_cast<std::size_t>(In.Remaining()));
  // Inflated, the objects part is a single int32, the object count 0.
  EXPECT_EQ(ZDecompressBuffer(Rest.data(), static_cast<std::int32_t>(Rest.size())),
            (std::vector<std::uint8_t>{0, 0, 0, 0}));

  TIEVectObjects Loaded;
  ReadInto(Bytes, Loaded, Objects.Template());
  EXPECT_EQ(Loaded.ShapesCount(), 0);
  // Taking over the loaded objects must leave the template's own picture alone, although the
  // stream had an entry for it without data.
  Objects.ReplaceShapesWith(Loaded);
  TIEBitmap* Kept = Objects.SharedBitmaps().GetSharedBitmap(Objects.Template().PictureIndex);
  ASSERT_NE(Kept, nullptr);
  EXPECT_TRUE(SameIEBitmaps(*Kept, *SolidPicture(6, 0x0000FF)));
}

TEST(VectStream, OlderVersionsFillWhatTheyDidNotStore) {
  const TRect Box{1, 2, 30, 40};
  // One old record: KindFields writes what follows the common fields in that version, and Check
  // looks at the stored values as well as at those the reader has to fill in.
  struct TCase {
    char Version;
    TVectShapeKind Kind;
    std::function<void(TLayout&)> KindFields;
    std::function<void(const TVectShapeRec&)> Check;
  } const Cases[] = {
      {'1', vskText, [](TLayout& L) { L.Text("old text").Font(SampleFont(8, "Old")); },
       [](const TVectShapeRec& R) {
         // A version '1' text holds its string and its font after the common fields. The other
         // values checked here are what the reader supplies, the shadow's measures included,
         // although the shadow is off.
         EXPECT_EQ(R.Text, "old text");
         EXPECT_EQ(R.TextAlign, 0);
         EXPECT_FALSE(R.AutoSize);
         EXPECT_TRUE(R.TextPath.empty());
         EXPECT_EQ(R.TextPathAngle, -10);
         EXPECT_TRUE(SameFont(R.Font, SampleFont(8, "Old")));
         EXPECT_FALSE(R.KeepAspect);
         EXPECT_EQ(R.Opacity, 255);
         EXPECT_FALSE(R.MaskFill);
         EXPECT_EQ(R.TextQuality, 0);
         EXPECT_TRUE(R.TextEditable);
         EXPECT_FALSE(R.Shadow.Enabled);
         EXPECT_EQ(R.Shadow.Radius, 3.0);
         EXPECT_EQ(R.Shadow.ShiftX, 2);
         EXPECT_EQ(R.Shadow.ShiftY, 2);
         EXPECT_EQ(R.Shadow.Strength, 100);
         EXPECT_EQ(R.Shadow.ShadowColor, (TIEColorBGR{0, 0, 0}));
       }},
      {'4', vskRuler, [](TLayout&) {},
       [](const TVectShapeRec& R) {
         // Version '4' has no ruler fields at all, so style and font are both filled in. The font
         // is the template's, turned into Arial of height 12.
         EXPECT_EQ(R.RulerStyle, 2);
         EXPECT_TRUE(SameFont(R.Font, ArialOfHeight(12)));
       }},
      {'5', vskRuler, [](TLayout& L) { L.Byte(ieuCENTIMETERS).Byte(3); },
       [](const TVectShapeRec& R) {
         // Unit and style are two stored bytes by now, but the font is still missing and is filled
         // in as for version '4'.
         EXPECT_EQ(R.RulerUnit, ieuCENTIMETERS);
         EXPECT_EQ(R.RulerStyle, 3);
         EXPECT_TRUE(SameFont(R.Font, ArialOfHeight(12)));
       }},
      {'7', vskPolyline, [](TLayout&) {},
       [](const TVectShapeRec& R) {
         // Nothing follows the common fields here, so the reader must not look for a point count;
         // the points and the bounds stay empty.
         EXPECT_TRUE(R.PolyPoints.empty());
         EXPECT_EQ(R.PolyBounds, (TRect{0, 0, 0, 0}));
       }},
      {':', vskPolyline,
       [](TLayout& L) { L.Int32(2).Int32(1).Int32(2).Int32(3).Int32(4).Int32(1).Int32(2).Int32(3).Int32(4); },
       [](const TVectShapeRec& R) {
         // The record is the count 2, the points (1,2) and (3,4), then four int32 of bounds. No
         // closing flag follows, so the polyline reads as open.
         EXPECT_EQ(R.PolyPoints, (std::vector<TPoint>{{1, 2}, {3, 4}}));
         EXPECT_EQ(R.PolyBounds, (TRect{1, 2, 3, 4}));
         EXPECT_FALSE(R.PolyClosed);
       }},
      {'9', vskAngle, [](TLayout&) {},
       [](const TVectShapeRec& R) {
         // The angle's points are not in this record and come back as zeros, and the font is Arial
         // of height 10, where the ruler takes 12.
         EXPECT_EQ(R.AnglePoints[1], (TPoint{0, 0}));
         EXPECT_TRUE(SameFont(R.Font, ArialOfHeight(10)));
       }},
      {'J', vskAngle, [](TLayout& L) { L.Byte(0).Int32(1).Int32(2).Int32(3).Int32(4).Int32(5).Int32(6); },
       [](const TVectShapeRec& R) {
         // The first byte is the editable flag and the six int32 are three points, so the last
         // point is (5,6). The font is still filled in.
         EXPECT_FALSE(R.TextEditable);
         EXPECT_EQ(R.AnglePoints[2], (TPoint{5, 6}));
         EXPECT_TRUE(SameFont(R.Font, ArialOfHeight(10)));
       }},
      {'A', vskPicture, [](TLayout& L) { L.Int32(-1); },
       [](const TVectShapeRec& R) {
         // The record ends after the picture index, -1 for no picture, so the frame and the text
         // get their empty values.
         EXPECT_FALSE(R.PictureFrame);
         EXPECT_EQ(R.Text, "");
       }},
      {'B', vskMemo,
       [](TLayout& L) {
         // After the text and its font come one format index for each of the two characters, 0 and
         // 0, and then the count of formats, 1, whose 280 bytes follow.
         L.Text("ab").Font(SampleFont(7, "Memo")).Int32(0).Int32(0).Int32(1);
         L.Raw(std::vector<std::uint8_t>(280, 0x33));
         L.Byte(0).Byte(1).Int32(3).Int32(0x00FF00).Byte(psDot).Byte(2).Int32(9);
       },
       [](const TVectShapeRec& R) {
         EXPECT_EQ(R.MemoCharFormats, (std::vector<std::int32_t>{0, 0})) << "formats without a flag";
         ASSERT_EQ(R.MemoFormats.size(), 1u);
         // The last of the 280 bytes is checked, which shows that the format was read whole.
         EXPECT_EQ(R.MemoFormats[0][279], 0x33);
         EXPECT_FALSE(R.MemoSingleFormat);
         EXPECT_EQ(R.MemoLineHeight, 9);
         EXPECT_FALSE(R.MemoHasPicture);
         // The record ends with the line height 9, so margins and fill style are filled in.
         EXPECT_EQ(R.MemoMargins, (std::array<double, 4>{}));
         EXPECT_EQ(R.MemoTextFillStyle, bsSolid);
       }},
      {'<', vskLabelLine,
       [](TLayout& L) {
         L.Int32(0x0000FF).Byte(bsClear).Byte(0).Byte(2).Byte(2).Int32(5).Int32(6);
         L.Byte(1).Byte(1).Text("label").Font(SampleFont(9, "Label"));
       },
       [](const TVectShapeRec& R) {
         // The record ends with the label's font. No path count follows it, so the text path comes
         // back empty.
         EXPECT_FALSE(R.LabelAtEnd);
         EXPECT_EQ(R.LabelFrame, 1);
         EXPECT_EQ(R.EndHead, 2);
         EXPECT_EQ(R.TextAlign, 1);
         EXPECT_TRUE(R.AutoSize);
         EXPECT_TRUE(R.TextPath.empty());
       }},
      {'=', vskBox, [](TLayout&) {},
       [](const TVectShapeRec& R) {
         // The kind adds no bytes, so these shadow values and the opacity come from the common
         // fields. They differ from the filled-in ones of version '1' (radius 3, shift 2, opacity
         // 255), which proves that they were read.
         EXPECT_TRUE(R.Shadow.Enabled);
         EXPECT_EQ(R.Shadow.Radius, 6.5);
         EXPECT_EQ(R.Shadow.ShiftX, -4);
         EXPECT_EQ(R.Shadow.Strength, 100) << "strength came later";
         EXPECT_EQ(R.Opacity, 200);
         EXPECT_FALSE(R.MaskFill);
       }},
      {'O', vskBox, [](TLayout& L) { L.Byte(1); },
       [](const TVectShapeRec& R) {
         // Strength and colour are stored by this version: 40 and (10, 20, 30) replace the
         // filled-in 100 and black. The one byte after the common fields is the editable flag.
         EXPECT_EQ(R.Shadow.Strength, 40);
         EXPECT_EQ(R.Shadow.ShadowColor, (TIEColorBGR{10, 20, 30}));
         EXPECT_TRUE(R.KeepAspect);
         EXPECT_TRUE(R.MaskFill);
         EXPECT_EQ(R.TextQuality, 0);
       }},
  };
  // The record is put together for the version under test, read back, and checked first for what
  // all cases share, then for its own fields. A common field of the wrong size would shift the
  // name or the line style.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "version " << Case.Version);
    TLayout Record;
    CommonFields(Record, Case.Version, Case.Kind, Box);
    Case.KindFields(Record);
    double Scale = 0;
    const TVectShapeRec Read = ReadOneRecord(Case.Version, Record, &Scale);
    EXPECT_EQ(Scale, 3.0);
    EXPECT_EQ(Read.Kind, Case.Kind);
    EXPECT_EQ(Read.Name, "old");
    EXPECT_EQ(Read.LineStyle, psDash);
    Case.Check(Read);
  }
}

TEST(VectStream, PicturesOfOlderVersionsAreBmpThenPngThenPngWithASeparateAlphaPlane) {
  const auto Picture = SolidPicture(5, 0x3060FF);
  TIOParamsVals Params(nullptr);
  TCodecProgress Progress;
  TMemoryStream Bmp;
  WriteBmpStream(Bmp, *Picture, Params, Progress, false);
  TMemoryStream Png;
  WritePngStreamWithAlpha(Png, *Picture, Params, Progress);
  auto BytesOf = [](TMemoryStream& Stream) {
    const auto* P = static_cast<const std::uint8_t*>(Stream.Memory());
    return std::vector<std::uint8_t>(P, P + Stream.Size());
  };
  // Alpha rows from the last to the first, each of the plane's 8 bytes (5
  // pixels and the padding to four bytes): row y holds 10 * y.
  std::vector<std::uint8_t> AlphaRows;
  // Gives 24 bytes in all: eight of 20, eight of 10 and eight of 0.
  for (std::int32_t Y = 2; Y >= 0; --Y) AlphaRows.insert(AlphaRows.end(), 8, static_cast<std::uint8_t>(10 * Y));
  const std::vector<std::uint8_t> Alpha = Deflated(AlphaRows);
  struct TCase {
    char Version;
    std::vector<std::uint8_t> Data;
    // Version '3' and version '7' get the same PNG bytes, so the alpha found for '7' can come from
    // the separate plane alone.
    bool SeparateAlpha;
  } const Cases[] = {{'2', BytesOf(Bmp), false}, {'3', BytesOf(Png), false}, {'7', BytesOf(Png), true}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "version " << Case.Version);
    TLayout Pictures;
    // One entry, its flag 1 for a picture that is present, then the picture's bytes with no length
    // before them: the reader has to find the picture's end by itself.
    Pictures.Int32(1).Int32(1).Raw(Case.Data);
    // The plane is stored as its compressed length and then its compressed bytes, directly behind
    // the PNG.
    if (Case.SeparateAlpha) Pictures.Int32(static_cast<std::int32_t>(Alpha.size())).Raw(Alpha);
    TLayout Records;
    // The trailing zero is the picture index of the record and points to the single entry.
    CommonFields(Records.Int32(1), Case.Version, vskPicture, {0, 0, 9, 9}).Int32(0);
    TIEVectObjects Loaded;
    ReadInto(HandMadeStream(Case.Version, Pictures, Records), Loaded, TVectShapeRec{});
    ASSERT_EQ(Loaded.ShapesCount(), 1);
    TIEBitmap* Read = Loaded.SharedBitmaps().GetSharedBitmap(Loaded.GetShape(0)->PictureIndex);
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->GetWidth(), 5);
    EXPECT_EQ(Read->GetRow(1)[0], Picture->GetRow(1)[0]);
    EXPECT_EQ(Read->HasAlpha(), Case.SeparateAlpha);
    if (Case.SeparateAlpha) {
      // Row 0 holds 0 and row 2 holds 20, so the rows were turned round on reading; taken in
      // stored order they would be swapped. Index 4 is the last of the five pixels, before the
      // padding.
      EXPECT_EQ(Read->GetAlphaBitmap()->GetRow(0)[0], 0);
      EXPECT_EQ(Read->GetAlphaBitmap()->GetRow(2)[4], 20);
    }
  }
}

TEST(VectStream, TextsStoredWithoutAFontTakeTheTemplatesAndGroupsAddTheirMembers) {
  TLayout Records;
  // The count covers the group alone, yet two objects come out: the members are counted by the
  // group's own int32 and the group itself makes no object.
  Records.Int32(1);
  // A group of two: a text without a font and a box.
  CommonFields(Records, 'Q', vskNone, {0, 0, 0, 0}).Int32(2).Byte(1);
  // The zero byte behind the string says that no font follows, and the zero int32 after it is an
  // empty text path.
  CommonFields(Records, 'Q', vskText, {0, 0, 5, 5}).Byte(0).Byte(0).Text("no font").Byte(0).Int32(0).Byte(1);
  CommonFields(Records, 'Q', vskBox, {0, 0, 5, 5}).Byte(1);
  TIEVectObjects Loaded;
  ReadInto(HandMadeStream('Q', TLayout().Int32(0), Records), Loaded, TemplateWithFont());
  ASSERT_EQ(Loaded.ShapesCount(), 2);
  EXPECT_TRUE(SameFont(Loaded.GetShape(0)->Font, TemplateWithFont().Font));
  EXPECT_EQ(Loaded.GetShape(1)->Kind, vskBox);
}

TEST(VectStream, HostileStreamsFailCleanly) {
  TTaggedPartRegistration Registration;
  // A valid stream to cut short.
  TIEVectObjects Objects;
  AddEveryKind(Objects);
  const std::vector<std::uint8_t> Valid = Written(Objects, 1.0);
  // The start of a version 'Q' stream's objects part: the count 1 and the common fields of one
  // record. The cases append the fields that go wrong.
  auto Record = [](TVectShapeKind Kind) {
    TLayout L;
    CommonFields(L.Int32(1), 'Q', Kind, {0, 0, 5, 5});
    return L;
  };
  auto Stream = [](const TLayout& Records, const TLayout& Pictures = TLayout().Int32(0)) {
    return HandMadeStream('Q', Pictures, Records);
  };
  const std::vector<std::uint8_t> Png = [] {
    TIOParamsVals Params(nullptr);
    TCodecProgress Progress;
    TMemoryStream Out;
    WritePngStreamWithAlpha(Out, *SolidPicture(4, 0), Params, Progress);
    const auto* P = static_cast<const std::uint8_t*>(Out.Memory());
    return std::vector<std::uint8_t>(P, P + Out.Size());
  }();
  // A box record whose int32 at Offset (counted from the object count) says Value.
  auto PatchedBox = [&](std::size_t Offset, std::int32_t Value) {
    TLayout L = Record(vskBox);
    for (std::size_t I = 0; I < 4; ++I)
      L.Bytes[Offset + I] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Value) >> (8 * I));
    return L.Byte(1);
  };
  // Count, handle, corners, kind, aspect, shadow.
  constexpr std::size_t NameOffset = 4 + 4 + 16 + 1 + 1 + 17 + 7;
  // The common fields end with the length of the user data, so its int32 is the last four bytes.
  const std::size_t UserDataOffset = Record(vskBox).Bytes.size() - 4;
  const std::vector<std::uint8_t> Memo280(280, 0);
  // Each case spoils one count, length, kind or name, or cuts the valid stream short. Some counts
  // also overflow when multiplied: 0x10000000 points of 8 bytes are 2^31 bytes, one more than an
  // int32 can hold.
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  } const Cases[] = {
      {"negative picture count", Stream(TLayout().Int32(0), TLayout().Int32(-1))},
      {"picture count beyond the data", Stream(TLayout().Int32(0), TLayout().Int32(0x7FFFFFFF))},
      {"picture that is no PNG", Stream(TLayout().Int32(0), TLayout().Int32(1).Int32(1).Int32(0x12345678))},
      {"object count beyond the data", Stream(TLayout().Int32(0x7FFFFFFF))},
      {"negative object count", Stream(TLayout().Int32(-2))},
      {"name longer than the data", Stream(PatchedBox(NameOffset, 0x7FFFFFF0))},
      {"negative name length", Stream(PatchedBox(NameOffset, -1))},
      {"user data beyond the data", Stream(PatchedBox(UserDataOffset, 0x7FFFFFFF))},
      {"polyline points beyond the data", Stream(Record(vskPolyline).Byte(1).Int32(0x10000000))},
      {"text path beyond the data", Stream(Record(vskText).Byte(0).Byte(0).Text("t").Byte(0).Int32(0x08000000))},
      {"memo formats beyond the data", Stream(Record(vskMemo).Text("").Byte(0).Byte(0).Int32(0x00FFFFFF))},
      {"memo character format beyond the formats",
       Stream(Record(vskMemo).Text("a").Byte(0).Byte(1).Int32(1).Int32(1).Raw(Memo280).Raw(
           std::vector<std::uint8_t>(60, 0)))},
      {"memo character formats beyond the data", Stream(Record(vskMemo).Text("abc").Byte(0).Byte(1).Int32(0))},
      {"unregistered custom class",
       Stream(Record(vskCustom).Byte(0).Byte(0).Text("").Byte(0).Int32(0).Byte(1).Byte(1).Text("no such class"))},
      {"custom data beyond the data", Stream(Record(vskCustom)
                                                 .Byte(0)
                                                 .Byte(0)
                                                 .Text("")
                                                 .Byte(0)
                                                 .Int32(0)
                                                 .Byte(1)
                                                 .Byte(1)
                                                 .Text(TaggedPartName)
                                                 .Int32(1000))},
      {"kind of no object", Stream(Record(static_cast<TVectShapeKind>(13)))},
      {"group beyond the data", Stream(Record(vskNone).Int32(0x7FFFFFFF))},
      {"alpha plane beyond the data",
       HandMadeStream('7', TLayout().Int32(1).Int32(1).Raw(Png).Int32(0x7FFFFFFF), TLayout().Int32(0))},
      {"cut in the header", {Valid.begin(), Valid.begin() + 10}},
      {"cut in a picture", {Valid.begin(), Valid.begin() + 60}},
      {"cut in the objects", {Valid.begin(), Valid.end() - 40}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TIEMemStream In(Case.Bytes.data(), static_cast<std::int64_t>(Case.Bytes.size()));
    TIEVectObjects Loaded;
    // Set before the read so that the check after the exception can tell whether the reader put
    // the setting back on its way out.
    Loaded.ShareBitmaps = false;
    double Scale = 0;
    // Any Exception will do here. A std::bad_alloc from a huge count would not match, so a count
    // has to be refused before memory is asked for.
    EXPECT_THROW(ReadVectObjectsStream(In, Loaded, Scale, {}), Exception);
    EXPECT_FALSE(Loaded.ShareBitmaps) << "the store's sharing is as it was";
  }
}

// Count records of Kind, each ending with the fields that Fill writes, in a
// stream of version 'Q' without pictures.
std::vector<std::uint8_t> StreamOfRecords(std::int32_t Count, TVectShapeKind Kind,
                                          const std::function<void(TLayout&)>& Fill = {}) {
  TLayout Records;
  Records.Int32(Count);
  for (std::int32_t I = 0; I < Count; ++I) {
    CommonFields(Records, 'Q', Kind, {0, 0, 5, 5}).Byte(1);  // TextEditable
    // Fill may be left out, and calling an empty std::function would throw.
    if (Fill) Fill(Records);
  }
  return HandMadeStream('Q', TLayout().Int32(0), Records);
}

// The points of a polyline, its bounds and its closing flag.
std::function<void(TLayout&)> PolylinePoints(std::int32_t Count) {
  return [Count](TLayout& L) {
    // A point is two int32, 8 bytes: 1,000 points take 8,000 bytes and 200,000 take 1,600,000. The
    // 17 zero bytes after them are four int32 of bounds and the flag byte.
    L.Int32(Count).Raw(std::vector<std::uint8_t>(8 * static_cast<std::size_t>(Count), 1));
    L.Raw(std::vector<std::uint8_t>(17, 0));
  };
}

// Reads Bytes under an objects limit of ObjectBytes; answers whether they
// read, and the most that the reading charged.
std::pair<bool, std::int64_t> ReadUnderObjectsLimit(const std::vector<std::uint8_t>& Bytes, std::int64_t ObjectBytes) {
  // Only the objects limit differs from the defaults, so a refusal cannot come from the picture
  // limits. The scope lasts for the whole function and covers the read.
  const TLimitsScope Limits(
      {IEDefaultLimits.MaxSide, IEDefaultLimits.MaxPixels, IEDefaultLimits.MaxImageBytes, ObjectBytes});
  TIEMemStream In(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEVectObjects Loaded;
  double Scale = 0;
  // The largest charge is kept outside this function, so it is reset right before the read to
  // measure this read alone.
  ResetIELargestAdmittedBytes();
  try {
    ReadVectObjectsStream(In, Loaded, Scale, {});
  } catch (const EReadError&) {
    // Only a read error counts as a refusal; any other exception leaves the function and fails the
    // test.
    return {false, IELargestAdmittedBytes()};
  }
  return {true, IELargestAdmittedBytes()};
}

TEST(VectStream, ObjectsAreChargedAgainstTheObjectsLimitAsTheyAreRead) {
  // The limit is 1,048,576 bytes. The 1,600,000 bytes of the long polyline pass it, and so do the
  // 5,040,000 bytes of the empty groups.
  constexpr std::int64_t Limit = 1 << 20;
  const struct {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    bool ReadUnderLimit;
  } Cases[] = {
      {"a few boxes", StreamOfRecords(100, vskBox), true},
      // Each box takes some hundred bytes in memory: 20,000 take megabytes.
      {"many boxes", StreamOfRecords(20000, vskBox), false},
      {"a polyline of a few points", StreamOfRecords(1, vskPolyline, PolylinePoints(1000)), true},
      // Its points are charged before they are allocated, and pass the limit.
      {"a polyline of many points", StreamOfRecords(1, vskPolyline, PolylinePoints(200000)), false},
      // Records of zeros are groups of no records (84 bytes each): they make
      // no object, but take their bytes, which pass the limit.
      {"megabytes of empty groups",
       HandMadeStream('Q', TLayout().Int32(0),
                      [] {
                        TLayout Records;
                        Records.Int32(60000).Raw(std::vector<std::uint8_t>(84 * 60000, 0));
                        return Records;
                      }()),
       false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const auto [Read, Charged] = ReadUnderObjectsLimit(Case.Bytes, Limit);
    EXPECT_EQ(Read, Case.ReadUnderLimit);
    // Holds for refused streams too: a charge that would pass the limit must not be admitted first
    // and refused afterwards.
    EXPECT_LE(Charged, Limit);
    // The limit alone refused them: each reads under the default limits.
    EXPECT_TRUE(ReadUnderObjectsLimit(Case.Bytes, IEDefaultLimits.MaxObjectBytes).first);
  }
}

TEST(VectStream, ACountOfMoreObjectsThanTheLimitHoldsIsRefusedBeforeAnyIsMade) {
  // The limit leaves about 52 bytes for each of the 20,000 boxes, less than an object takes, so
  // the count alone is enough to refuse the stream. The charge of 0 shows that this happens before
  // the first object.
  const auto [Read, Charged] = ReadUnderObjectsLimit(StreamOfRecords(20000, vskBox), 1 << 20);
  EXPECT_FALSE(Read);
  EXPECT_EQ(Charged, 0);
}

TEST(VectStream, PicturesAreChargedWithTheObjects) {
  TIEVectObjects Objects;
  auto Add = [&](std::int32_t Width) {
    TVectShapeRec Picture = Decorated(vskPicture, 0);
    Objects.AddShape(Picture);
    // The colour depends on the width (600 gives 40, 601 gives 41), so the two pictures differ and
    // are stored as two entries.
    Objects.SetShapePicture(IEVectLastAdded, SolidPicture(Width, 40 + Width % 200).get());
  };
  // Two pictures of 600 x 3 pixels, 5,400 bytes each.
  Add(600);
  Add(601);
  const std::vector<std::uint8_t> Bytes = Written(Objects, 1.0);
  // Both pictures take about 10,800 bytes together, which leaves room for the two objects under
  // 20,000. Under 8,000 the first picture fits and the second does not.
  EXPECT_TRUE(ReadUnderObjectsLimit(Bytes, 20000).first);
  // The second picture is refused before its codec allocates it.
  const auto [Read, Charged] = ReadUnderObjectsLimit(Bytes, 8000);
  EXPECT_FALSE(Read);
  EXPECT_LT(Charged, 8000);
}

TEST(VectStream, ObjectsComeAChunkAtATimeRatherThanABlockEach) {
  constexpr std::int32_t Boxes = 20000;
  const std::vector<std::uint8_t> Bytes = StreamOfRecords(Boxes, vskBox);
  TIEMemStream In(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEVectObjects Loaded;
  double Scale = 0;
  // Counting starts after the stream and the store have been made, so the blocks counted are those
  // of the read.
  const TAllocationCount Allocations;
  ASSERT_TRUE(ReadVectObjectsStream(In, Loaded, Scale, {}));
  EXPECT_EQ(Loaded.ShapesCount(), Boxes);
  // The bound is 200 blocks for 20,000 boxes; a block for each object would pass it a hundredfold.
  EXPECT_LT(Allocations.Blocks(), Boxes / 100);
}

// A custom object whose data the memory cannot hold.
class TOutOfMemoryPart : public TTaggedPart {
 public:
  // Plays the part of an allocation that fails inside the custom class, without using up any
  // memory.
  void ReadFromStream(TStream& /*Stream*/) override { throw std::bad_alloc(); }
  // Clones as its own class; a copy made as TTaggedPart would lose the override that throws.
  std::unique_ptr<TVectCustomPart> Clone() const override { return std::make_unique<TOutOfMemoryPart>(*this); }
};

TEST(VectStream, MemoryRunningOutIsAReadError) {
  // Declared outside the block so that the bytes outlast the registration with which they were
  // written.
  std::vector<std::uint8_t> Bytes;
  {
    TTaggedPartRegistration Registration;
    TIEVectObjects Objects;
    AddEveryKind(Objects);
    Bytes = Written(Objects, 1.0);
  }
  CreateCustomPartRegistry();
  // The throwing class is registered under the name stored in the stream, so the reader creates it
  // for the custom record.
  RegisterVectCustomPartClass<TOutOfMemoryPart>(TaggedPartName);
  TIEMemStream In(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEVectObjects Loaded;
  double Scale = 0;
  // The std::bad_alloc must reach the caller as EReadError, so that callers need to handle one
  // kind of failure.
  EXPECT_THROW(ReadVectObjectsStream(In, Loaded, Scale, {}), EReadError);
  CreateCustomPartRegistry();
}

TEST(VectStream, AWrongSignatureOrVersionReadsFourBytesAndNothingElse) {
  // "IEV0" and "IEVR" lie just outside the versions '1' to 'Q', and "IEW1" has a known version
  // behind a wrong signature. The rest of the stream stays valid, so the head alone is the reason
  // for the refusal.
  for (const char* Head : {"IEV0", "IEVR", "IEW1"}) {
    const std::vector<std::uint8_t> Bytes = HandMadeStream('Q', TLayout().Int32(0), TLayout().Int32(0));
    std::vector<std::uint8_t> Changed = Bytes;
    std::copy(Head, Head + 4, Changed.begin());
    TIEMemStream In(Changed.data(), static_cast<std::int64_t>(Changed.size()));
    TIEVectObjects Loaded;
    // An arbitrary value that a refused read must leave as it is.
    double Scale = 7;
    EXPECT_FALSE(ReadVectObjectsStream(In, Loaded, Scale, {})) << Head;
    EXPECT_EQ(In.Position(), 4);
    EXPECT_EQ(Scale, 7);
  }
}
