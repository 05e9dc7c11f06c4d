// Objects of every kind with every stored field away from its default, the
// comparison of what a stream keeps of them, and a writer of hand-made
// objects streams: shared by the tests of the stream itself and of the view
// that reads and writes it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iebitmapcompare.h"
#include "iestreams.h"
#include "ievectcustomparts.h"
#include "ievectobjects.h"
#include "iezlib.h"
#include "memorystream.h"

namespace vectstream {

// A custom object that stores a text of its own.
class TTaggedPart : public TVectCustomPart {
 public:
  std::string Data;
  // The name given to Initialise. It is neither written nor read back, so it tells how this
  // instance was set up and not what a stream held.
  std::string InitialisedAs;
  void Initialise(const std::string& Name) override { InitialisedAs = Name; }
  void WriteToStream(TStream& Stream) const override { WriteStringToStream(Stream, Data); }
  void ReadFromStream(TStream& Stream) override { ReadStringFromStream(Stream, Data); }
  // Copies the whole part through its copy constructor, so a field added to the class is cloned
  // without a change here.
  std::unique_ptr<TVectCustomPart> Clone() const override { return std::make_unique<TTaggedPart>(*this); }
};
inline constexpr char TaggedPartName[] = "tagged part";

// Registers the tagged part in a registry of its own for the test's life,
// and leaves an empty registry behind, as the start-up makes it.
class TTaggedPartRegistration {
 public:
  TTaggedPartRegistration() {
    // The registry has to be made first: making it after the registration would throw the tagged
    // part away again.
    CreateCustomPartRegistry();
    RegisterVectCustomPartClass<TTaggedPart>(TaggedPartName);
  }
  ~TTaggedPartRegistration() { CreateCustomPartRegistry(); }
  // Not copyable, because the destructor of a copy would empty the registry while the original
  // still counts on its registration.
  TTaggedPartRegistration(const TTaggedPartRegistration&) = delete;
  TTaggedPartRegistration& operator=(const TTaggedPartRegistration&) = delete;
};

// Height and face vary between callers; the other fields are fixed. The length of Face is not
// checked, so it must leave room for the closing zero in FaceName. The longest used here, "Times
// New Roman", has 15 characters.
inline TIELogFontA SampleFont(std::int32_t Height, const std::string& Face) {
  TIELogFontA Font;
  Font.Height = Height;
  Font.Weight = 700;
  Font.Italic = 1;
  Font.CharSet = 161;
  Font.Quality = 4;
  // Copies the characters alone; the closing zero comes from what a new TIELogFontA holds.
  for (std::size_t I = 0; I < Face.size(); ++I) Font.FaceName[I] = Face[I];
  return Font;
}

inline bool SameFont(const std::optional<TIELogFontA>& A, const std::optional<TIELogFontA>& B) {
  // A missing font equals only another missing font.
  if (A.has_value() != B.has_value()) return false;
  // Compares every byte of the record, including those of FaceName behind the end of the name, so
  // two fonts that read alike can still differ.
  return !A || std::memcmp(&*A, &*B, sizeof(TIELogFontA)) == 0;
}

// Of a width whose rows need no padding, which a codec need not fill.
inline std::unique_ptr<TIEBitmap> SolidPicture(std::int32_t Width, double Colour) {
  // At 24 bits a pixel the widths used here, 4 and 8, give rows of 12 and 24 bytes, both multiples
  // of four. Another width could bring in padding bytes that a comparison might trip over.
  auto Picture = std::make_unique<TIEBitmap>(Width, 3, ie24RGB);
  Picture->FillAll(Colour);
  return Picture;
}

// The fields every kind stores, each away from its default.
inline TVectShapeRec Decorated(TVectShapeKind Kind, std::int32_t Seed) {
  TVectShapeRec R;
  R.Kind = Kind;
  // Seed moves the object without resizing it, and also enters the name, tag and line colour, so
  // that mixed-up objects show. Seed 3 gives the corners 13, 23, 113, 93: always 100 wide and 70
  // high.
  R.X1 = 10 + Seed;
  R.Y1 = 20 + Seed;
  R.X2 = 110 + Seed;
  R.Y2 = 90 + Seed;
  R.KeepAspect = true;
  // One of the shifts is negative, so a lost sign would show.
  R.Shadow = {true, 4.5, -3, 5, 60, {1, 2, 3}};
  R.Name = "object " + std::to_string(Seed);
  R.UserTag = 1000 + Seed;
  R.LineColor = 0x123456 + Seed;
  R.LineStyle = psDashDot;
  R.LineWidth = 3;
  R.FillColor = 0x654321;
  R.FillStyle = bsCross;
  R.Flags = VectShapeFlagBit(vsfVisible) | VectShapeFlagBit(vsfMovable);
  R.Opacity = 128;
  R.MaskFill = true;
  R.TextQuality = 5;
  R.TextEditable = false;
  return R;
}

// One object of every kind, a picture shared by two of them, and user data
// of their own on one.
inline void AddEveryKind(TIEVectObjects& Objects) {
  // Both pictures are freed when this function returns; the objects get them through
  // SetShapePicture, by handle, once the record has been added.
  const auto Shared = SolidPicture(4, 0x2040C0);
  const auto MemoBackground = SolidPicture(8, 0x00FF80);
  auto Add = [&](const TVectShapeRec& Record) { return Objects.AddShape(Record); };
  TVectShapeRec Line = Decorated(vskLine, 1);
  // With seed 1 the line runs from (111, 21) to (11, 91), so sorting its corners on the way would
  // be noticed.
  std::swap(Line.X1, Line.X2);  // a line keeps its direction
  Line.StartHead = 1;
  Line.EndHead = 2;
  Line.HeadWidth = 7;
  Line.HeadLength = 13;
  const std::int32_t LineHandle = Add(Line);
  const std::uint8_t Bytes[5] = {9, 8, 7, 6, 5};
  // User data goes to the stored record, found by its handle, since Line is only what was handed
  // to AddShape.
  Objects.GetShape(LineHandle)->UserData.SetPointer(const_cast<std::uint8_t*>(Bytes));
  Objects.GetShape(LineHandle)->UserData.SetSize(5);
  Add(Decorated(vskBox, 2));
  Add(Decorated(vskEllipse, 3));
  TVectShapeRec Arc = Decorated(vskArc, 4);
  Arc.ArcStart = 0.5;
  Arc.ArcEnd = 2.25;
  Add(Arc);
  // Seeds 5 and 6 get the same bitmap, so a stream has to cope with two objects that refer to one
  // picture.
  for (std::int32_t Seed : {5, 6}) {
    TVectShapeRec Picture = Decorated(vskPicture, Seed);
    Picture.PictureFrame = true;
    Picture.Text = "caption";
    Objects.SetShapePicture(Add(Picture), Shared.get());
  }
  TVectShapeRec Text = Decorated(vskText, 7);
  Text.TextAlign = 2;
  Text.AutoSize = true;
  Text.Text = "along a path";
  Text.Font = SampleFont(-17, "Tahoma");
  Text.TextPath = {{0, 0.5}, {0.5, 0.25}, {1, 0.5}};
  Text.TextPathAngle = 150;
  Add(Text);
  TVectShapeRec Ruler = Decorated(vskRuler, 8);
  Ruler.RulerUnit = ieuMILLIMETERS;
  Ruler.RulerStyle = 0;
  Ruler.Font = SampleFont(9, "Courier New");
  Add(Ruler);
  TVectShapeRec Polyline = Decorated(vskPolyline, 9);
  Polyline.PolyPoints = {{0, 0}, {5, 9}, {-3, 4}};
  // The box around the points above: X runs from -3 to 5 and Y from 0 to 9. It is written by hand,
  // so a change to the points needs a change here.
  Polyline.PolyBounds = {-3, 0, 5, 9};
  Polyline.PolyClosed = true;
  Add(Polyline);
  TVectShapeRec Angle = Decorated(vskAngle, 10);
  // The last point has a negative Y, so the points are checked with their sign.
  Angle.AnglePoints = {TPoint{1, 2}, TPoint{30, 40}, TPoint{50, -6}};
  Angle.Font = SampleFont(11, "Arial");
  Add(Angle);
  TVectShapeRec Memo = Decorated(vskMemo, 11);
  Memo.Text = "memo text";
  Memo.Font = SampleFont(-12, "Times New Roman");
  // One format index for each of the nine characters of "memo text": "me" uses format 0, "mo "
  // format 1, "t" format 0 and "ext" format 1. The indexes must stay below the size of
  // MemoFormats, here 2, and a longer text needs more of them.
  Memo.MemoCharFormats = {0, 0, 1, 1, 1, 0, 1, 1, 1};
  Memo.MemoFormats.resize(2);
  // A different byte pattern in each format makes swapped or merged formats visible.
  Memo.MemoFormats[0].fill(0x11);
  Memo.MemoFormats[1].fill(0x22);
  Memo.MemoSingleFormat = false;
  Memo.AutoSize = true;
  Memo.MemoLineSpacing = 4;
  Memo.MemoBorderColor = 0x00FF00;
  Memo.MemoBorderStyle = psDot;
  Memo.TextAlign = 1;
  Memo.MemoLineHeight = 22;
  Memo.MemoHasPicture = true;
  Memo.PictureFrame = true;
  Memo.MemoMargins = {1.5, 2.5, 3.5, 4.5};
  Memo.MemoTextFillStyle = bsClear;
  Objects.SetShapePicture(Add(Memo), MemoBackground.get());
  TVectShapeRec Label = Decorated(vskLabelLine, 12);
  Label.LabelFillColor = 0x0000FF;
  Label.LabelFillStyle = bsClear;
  Label.LabelAtEnd = false;
  Label.LabelFrame = 3;
  Label.StartHead = 2;
  Label.HeadWidth = 5;
  Label.HeadLength = 6;
  Label.Text = "label";
  Label.TextAlign = 3;
  Label.Font = SampleFont(14, "Verdana");
  Add(Label);
  TVectShapeRec Custom = Decorated(vskCustom, 13);
  Custom.Text = "custom text";
  Custom.Font = SampleFont(15, "Arial");
  auto Part = std::make_unique<TTaggedPart>();
  Part->Data = "the part's own bytes";
  // The record takes over the part; Part is empty from here on, so its data must be set before.
  Custom.CustomPart.Reset(std::move(Part));
  Add(Custom);
}

// Every field an objects stream keeps: all but the handle, the drawing's
// bounds and points, and the picture index, whose picture is compared.
inline void ExpectSameStoredObject(const TIEVectObjects& AObjects, const TVectShapeRec& A,
                                   const TIEVectObjects& BObjects, const TVectShapeRec& B) {
  SCOPED_TRACE(testing::Message() << "kind " << int(A.Kind) << " " << A.Name);
  EXPECT_EQ((TRect{A.X1, A.Y1, A.X2, A.Y2}), (TRect{B.X1, B.Y1, B.X2, B.Y2}));
  EXPECT_EQ(A.Kind, B.Kind);
  EXPECT_EQ(A.Opacity, B.Opacity);
  EXPECT_EQ(A.UserData.Size(), B.UserData.Size());
  // The contents are compared only when the sizes agree, so that memcmp cannot run past the
  // shorter block, and not at all when there are none.
  if (A.UserData.Size() == B.UserData.Size() && A.UserData.Size() > 0)
    EXPECT_EQ(0, std::memcmp(A.UserData.Data(), B.UserData.Data(), static_cast<std::size_t>(A.UserData.Size())));
  EXPECT_EQ(A.KeepAspect, B.KeepAspect);
  EXPECT_EQ(A.StartHead, B.StartHead);
  EXPECT_EQ(A.EndHead, B.EndHead);
  EXPECT_EQ(A.HeadWidth, B.HeadWidth);
  EXPECT_EQ(A.HeadLength, B.HeadLength);
  EXPECT_EQ(A.LabelFillColor, B.LabelFillColor);
  EXPECT_EQ(A.LabelFillStyle, B.LabelFillStyle);
  EXPECT_EQ(A.LabelAtEnd, B.LabelAtEnd);
  EXPECT_EQ(A.LabelFrame, B.LabelFrame);
  EXPECT_EQ(A.LineColor, B.LineColor);
  EXPECT_EQ(A.LineStyle, B.LineStyle);
  EXPECT_EQ(A.LineWidth, B.LineWidth);
  EXPECT_EQ(A.FillColor, B.FillColor);
  EXPECT_EQ(A.FillStyle, B.FillStyle);
  EXPECT_EQ(A.MaskFill, B.MaskFill);
  EXPECT_EQ(A.ArcStart, B.ArcStart);
  EXPECT_EQ(A.ArcEnd, B.ArcEnd);
  // Each index is looked up in its own collection, since the same picture may have another place
  // in the other one.
  TIEBitmap* APicture = AObjects.SharedBitmaps().GetSharedBitmap(A.PictureIndex);
  TIEBitmap* BPicture = BObjects.SharedBitmaps().GetSharedBitmap(B.PictureIndex);
  // A fatal check, because the comparison below needs both pictures. It leaves this function only:
  // the remaining fields of this object go unchecked, and the caller carries on with the next
  // object.
  ASSERT_EQ(APicture != nullptr, BPicture != nullptr);
  if (APicture != nullptr) EXPECT_TRUE(SameIEBitmaps(*APicture, *BPicture));
  EXPECT_EQ(A.PictureFrame, B.PictureFrame);
  EXPECT_EQ(A.Text, B.Text);
  EXPECT_TRUE(SameFont(A.Font, B.Font));
  EXPECT_EQ(A.TextQuality, B.TextQuality);
  EXPECT_EQ(A.TextAlign, B.TextAlign);
  EXPECT_EQ(A.AutoSize, B.AutoSize);
  EXPECT_EQ(A.MemoSingleFormat, B.MemoSingleFormat);
  // Fatal as well, for the loop uses one index for both paths.
  ASSERT_EQ(A.TextPath.size(), B.TextPath.size());
  for (std::size_t I = 0; I < A.TextPath.size(); ++I) {
    EXPECT_EQ(A.TextPath[I].X, B.TextPath[I].X);
    EXPECT_EQ(A.TextPath[I].Y, B.TextPath[I].Y);
  }
  EXPECT_EQ(A.TextPathAngle, B.TextPathAngle);
  EXPECT_EQ(A.TextEditable, B.TextEditable);
  EXPECT_EQ(A.MemoCharFormats, B.MemoCharFormats);
  EXPECT_EQ(A.MemoFormats, B.MemoFormats);
  EXPECT_EQ(A.MemoLineSpacing, B.MemoLineSpacing);
  EXPECT_EQ(A.MemoBorderColor, B.MemoBorderColor);
  EXPECT_EQ(A.MemoBorderStyle, B.MemoBorderStyle);
  EXPECT_EQ(A.MemoLineHeight, B.MemoLineHeight);
  EXPECT_EQ(A.MemoHasPicture, B.MemoHasPicture);
  EXPECT_EQ(A.MemoMargins, B.MemoMargins);
  EXPECT_EQ(A.MemoTextFillStyle, B.MemoTextFillStyle);
  EXPECT_EQ(A.Name, B.Name);
  EXPECT_EQ(A.UserTag, B.UserTag);
  EXPECT_EQ(A.Flags, B.Flags);
  EXPECT_EQ(A.RulerUnit, B.RulerUnit);
  EXPECT_EQ(A.RulerStyle, B.RulerStyle);
  EXPECT_EQ(A.PolyPoints, B.PolyPoints);
  EXPECT_EQ(A.PolyBounds, B.PolyBounds);
  EXPECT_EQ(A.PolyClosed, B.PolyClosed);
  EXPECT_EQ(A.AnglePoints, B.AnglePoints);
  EXPECT_EQ(A.Shadow.Enabled, B.Shadow.Enabled);
  EXPECT_EQ(A.Shadow.Radius, B.Shadow.Radius);
  EXPECT_EQ(A.Shadow.ShiftX, B.Shadow.ShiftX);
  EXPECT_EQ(A.Shadow.ShiftY, B.Shadow.ShiftY);
  EXPECT_EQ(A.Shadow.Strength, B.Shadow.Strength);
  EXPECT_EQ(A.Shadow.ShadowColor, B.Shadow.ShadowColor);
  // The cast gives null both for no part and for a part of another class, so two foreign parts
  // would pass as equal without a look at their data.
  const auto* APart = dynamic_cast<const TTaggedPart*>(A.CustomPart.Get());
  const auto* BPart = dynamic_cast<const TTaggedPart*>(B.CustomPart.Get());
  ASSERT_EQ(APart != nullptr, BPart != nullptr);
  if (APart != nullptr) {
    EXPECT_EQ(APart->Data, BPart->Data);
    // Asked of B alone: its part must point to the very record that holds it, not to one it was
    // copied from. The two sides are therefore not interchangeable.
    EXPECT_EQ(BPart->Record, &B);
  }
}

inline void ExpectSameStoredObjects(const TIEVectObjects& A, const TIEVectObjects& B) {
  // Objects are paired by their place in the z-order and not by handle, which a stream does not
  // keep. The sizes must agree before the loop uses one index for both.
  ASSERT_EQ(A.ZOrder().size(), B.ZOrder().size());
  for (std::size_t I = 0; I < A.ZOrder().size(); ++I)
    ExpectSameStoredObject(A, *A.GetShape(A.ZOrder()[I]), B, *B.GetShape(B.ZOrder()[I]));
}

// Little-endian fields of a hand-made layout.
class TLayout {
 public:
  std::vector<std::uint8_t> Bytes;
  // Like the other writers here, returns the layout itself, so that fields can be chained in the
  // order they take in the stream.
  TLayout& Byte(std::uint8_t V) {
    Bytes.push_back(V);
    return *this;
  }
  TLayout& Int32(std::int32_t V) {
    // The value becomes unsigned before it is shifted, so negative numbers give their two's
    // complement bytes, lowest first: -4 is FC FF FF FF.
    for (int Shift = 0; Shift < 32; Shift += 8) Byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(V) >> Shift));
    return *this;
  }
  TLayout& Double(double V) {
    // Takes the bits of the double unchanged and writes them lowest byte first: 6.5 is
    // 401A000000000000 in hex, so six zero bytes are followed by 1A and 40.
    const auto Bits = std::bit_cast<std::uint64_t>(V);
    for (int Shift = 0; Shift < 64; Shift += 8) Byte(static_cast<std::uint8_t>(Bits >> Shift));
    return *this;
  }
  TLayout& Text(const std::string& V) {
    // The length goes first and no closing zero follows: "old" takes 7 bytes, 3 0 0 0 and its
    // three letters.
    Int32(static_cast<std::int32_t>(V.size()));
    Bytes.insert(Bytes.end(), V.begin(), V.end());
    return *this;
  }
  // Appends the bytes without a length, so a reader has to know where they end.
  TLayout& Raw(const std::vector<std::uint8_t>& V) {
    Bytes.insert(Bytes.end(), V.begin(), V.end());
    return *this;
  }
  TLayout& Font(const TIELogFontA& Font) {
    // A byte of 1 stands before the font; the record follows as it lies in memory, not field by
    // field.
    Byte(1);
    const auto Raw60 = std::bit_cast<std::array<std::uint8_t, sizeof(TIELogFontA)>>(Font);
    Bytes.insert(Bytes.end(), Raw60.begin(), Raw60.end());
    return *this;
  }
};

inline std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& Raw) {
  TMemoryStream Out;
  TZCompressionStream Deflater(Out, 2);
  Deflater.WriteBuffer(Raw.data(), static_cast<std::int32_t>(Raw.size()));
  // The compressor may still hold back data, so Out is complete only after this call and must not
  // be read earlier.
  Deflater.Finish();
  const auto* P = static_cast<const std::uint8_t*>(Out.Memory());
  // Copied out, because the memory belongs to Out and goes with it on return.
  return {P, P + Out.Size()};
}

// An objects stream of Version: the header, the pictures part as given
// (its count first) and the records part (object count first), deflated.
inline std::vector<std::uint8_t> HandMadeStream(char Version, const TLayout& Pictures, const TLayout& Records,
                                                double Scale = 1.0) {
  TLayout Stream;
  Stream.Byte('I').Byte('E').Byte('V').Byte(static_cast<std::uint8_t>(Version)).Int32(0);
  // Version '1' has a whole number here, so a scale of 1.5 would be cut to 1. The header takes 12
  // bytes with it and 16 with the double of other versions.
  if (Version == '1')
    Stream.Int32(static_cast<std::int32_t>(Scale));
  else
    Stream.Double(Scale);
  // Only the records are deflated; the pictures part goes in as it was given.
  Stream.Raw(Pictures.Bytes).Raw(Deflated(Records.Bytes));
  return Stream.Bytes;
}

// The fields every record of Version begins with, by the version history.
inline TLayout& CommonFields(TLayout& L, char Version, TVectShapeKind Kind, const TRect& Corners) {
  // Versions are compared by character code, where '1' < '<' < '=' < '@' < 'I' < 'M' < 'O' < 'Q'.
  // Version '=' thus gets the handle and the shadow but nothing asked for from '@' on.
  if (Version >= '<') L.Int32(77);  // a handle, which is not kept
  L.Int32(Corners.Left).Int32(Corners.Top).Int32(Corners.Right).Int32(Corners.Bottom).Byte(Kind);
  // The lines follow the order of the bytes in a record, not that of the versions: this byte came
  // with 'M' yet stands before the fields of '='. Moving a line changes the layout.
  if (Version >= 'M') L.Byte(1);
  if (Version >= '=') L.Byte(1).Double(6.5).Int32(-4).Int32(8);
  if (Version >= 'O') L.Int32(40).Byte(10).Byte(20).Byte(30);
  // Present in every version. With the corners and the kind this makes 17 + 26 = 43 bytes for
  // version '1'; by version 'Q' the additions bring it to 82.
  L.Text("old").Int32(5).Int32(0x0000FF).Byte(psDash).Int32(2).Int32(0xFF0000).Byte(bsSolid).Byte(15);
  if (Version >= '=') L.Int32(200);
  if (Version >= '@') L.Byte(1);
  if (Version >= 'Q') L.Byte(3);
  if (Version >= 'I') L.Int32(0);
  // Handed back so that the caller can chain the fields that belong to the kind.
  return L;
}

}  // namespace vectstream
