#include "ielayersstream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "exceptions.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iestreams.h"
#include "imaging/testbytes.h"
#include "memorystream.h"

namespace {

// A 5 x 3 colour bitmap with an alpha channel, every byte distinct enough to
// show a shifted or dropped row.
void FillPattern(TIEBitmap& Bitmap, std::uint8_t Seed) {
  ASSERT_TRUE(Bitmap.AllocatePixels(5, 3, ie24RGB));
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    for (std::int32_t X = 0; X < 15; ++X) Bitmap.GetRow(Y)[X] = static_cast<std::uint8_t>(Seed + Y * 31 + X * 7);
  }
  TIEBitmap& Alpha = *Bitmap.GetAlphaBitmap();
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    for (std::int32_t X = 0; X < 5; ++X) Alpha.GetRow(Y)[X] = static_cast<std::uint8_t>(X * 50 + Y);
  }
}

void ExpectSamePixels(TIEBitmap& A, TIEBitmap& B) {
  ASSERT_EQ(A.GetWidth(), B.GetWidth());
  ASSERT_EQ(A.GetHeight(), B.GetHeight());
  ASSERT_EQ(A.GetPixelFormat(), B.GetPixelFormat());
  for (std::int32_t Y = 0; Y < A.GetHeight(); ++Y)
    EXPECT_EQ(0, std::memcmp(A.GetRow(Y), B.GetRow(Y), static_cast<std::size_t>(A.GetRowLength()))) << "row " << Y;
  ASSERT_EQ(A.HasAlpha(), B.HasAlpha());
  if (A.HasAlpha()) ExpectSamePixels(*A.GetAlphaBitmap(), *B.GetAlphaBitmap());
}

// Every field set away from its default.
TIELayerFields SampleFields(std::int32_t Index) {
  TIELayerFields F;
  F.WidthOverride = 40 + Index;
  F.HeightOverride = 30;
  F.Shown = false;
  F.ShowBox = false;
  F.Pickable = false;
  F.Opacity = 128 + Index;
  F.LeftPos = -12;
  F.TopPos = 77;
  F.DrawnRect = TRect{1, 2, 3, 4};
  F.ClipToBackground = true;
  F.EditLocked = true;
  F.LensOn = true;
  F.LensRate = 3.25;
  F.LensShape = 1;
  F.LensSource = 0;
  F.BlendOp = 9;
  F.UserBlockReference = 0xCAFEF00D;
  F.UserBlock = {1, 2, 3, static_cast<std::uint8_t>(Index)};
  F.OwnFilter = 4;
  F.UseOwnFilter = true;
  F.LayerName = "stamp " + std::to_string(Index);
  F.MasksLayerBelow = true;
  F.ShadeOutside = true;
  F.LayerGuid = TGUID{0x11223344, 0x5566, 0x7788, {9, 8, 7, 6, 5, 4, 3, 2}};
  F.RotationAngle = 33.5;
  F.PivotX = 0.25;
  F.PivotY = 0.75;
  return F;
}

// A whole layers stream of raw-dump bitmaps, written as a view writes it.
void WriteSampleStream(TStream& Stream, std::vector<TIEBitmap>& Bitmaps) {
  WriteLayersHeader(Stream, IELayersRawDumpCodec, static_cast<std::int32_t>(Bitmaps.size()));
  std::vector<std::int64_t> OffsetFields;
  for (std::size_t I = 0; I < Bitmaps.size(); ++I)
    OffsetFields.push_back(WriteLayerProperties(Stream, SampleFields(static_cast<std::int32_t>(I))));
  for (std::size_t I = 0; I < Bitmaps.size(); ++I) {
    PatchLayerBitmapOffset(Stream, OffsetFields[I], Stream.Position());
    WriteCompressedRawDump(Stream, Bitmaps[I]);
    Stream.Seek(std::int64_t{0}, soEnd);
  }
}

// Reads a whole stream as a view does: records, then every bitmap.
void ReadWhole(const std::vector<std::uint8_t>& Data) {
  TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
  TIELayersContents Contents;
  if (!ReadLayersContents(Stream, Contents)) return;
  for (const TIELayerEntry& Entry : Contents.Layers) {
    TIEBitmap Bitmap;
    ReadCompressedRawDump(Stream, Entry, Bitmap);
  }
}

}  // namespace

TEST(LayersStream, OneLayerHasTheDocumentedLayout) {
  std::vector<TIEBitmap> Bitmaps(1);
  FillPattern(Bitmaps[0], 3);
  TMemoryStream Stream;
  WriteLayersHeader(Stream, IELayersRawDumpCodec, 1);
  TIELayerFields Plain;
  const std::int64_t OffsetField = WriteLayerProperties(Stream, Plain);
  EXPECT_EQ(IELayersHeaderSize + 57 - 8, OffsetField);
  PatchLayerBitmapOffset(Stream, OffsetField, Stream.Position());
  EXPECT_EQ(82, Stream.Position());
  WriteCompressedRawDump(Stream, Bitmaps[0]);
  const std::vector<std::uint8_t> Data = StreamBytes(Stream);
  EXPECT_EQ(0, std::memcmp(Data.data(), "IMAGINGLAYERS\x06\0\0\0\xFF\xFF\xFF\xFF\x01\0\0\0", 25));
  EXPECT_EQ(82u, Data[OffsetField]);
}

TEST(LayersStream, RoundTripKeepsEveryFieldAndPixel) {
  std::vector<TIEBitmap> Bitmaps(3);
  for (std::size_t I = 0; I < Bitmaps.size(); ++I) FillPattern(Bitmaps[I], static_cast<std::uint8_t>(I * 40));
  TMemoryStream Stream;
  // Offsets are absolute: the stream starts after other data.
  Stream.WriteBuffer("prefix", 6);
  WriteSampleStream(Stream, Bitmaps);
  const std::vector<std::uint8_t> Data = StreamBytes(Stream);

  TIEMemStream In(Data.data(), static_cast<std::int64_t>(Data.size()));
  In.SetPosition(6);
  TIELayersContents Contents;
  ASSERT_TRUE(ReadLayersContents(In, Contents));
  EXPECT_EQ(6, Contents.Header.Version);
  ASSERT_EQ(3u, Contents.Layers.size());
  EXPECT_EQ(Contents.RecordsEnd, In.Position());
  for (std::int32_t I = 0; I < 3; ++I) {
    const TIELayerFields Expected = SampleFields(I);
    const TIELayerFields& Got = Contents.Layers[static_cast<std::size_t>(I)].Fields;
    EXPECT_EQ(Expected.WidthOverride, Got.WidthOverride);
    EXPECT_EQ(Expected.HeightOverride, Got.HeightOverride);
    EXPECT_EQ(Expected.Shown, Got.Shown);
    EXPECT_EQ(Expected.ShowBox, Got.ShowBox);
    EXPECT_EQ(Expected.Pickable, Got.Pickable);
    EXPECT_EQ(Expected.Opacity, Got.Opacity);
    EXPECT_EQ(Expected.LeftPos, Got.LeftPos);
    EXPECT_EQ(Expected.TopPos, Got.TopPos);
    EXPECT_EQ(Expected.ClipToBackground, Got.ClipToBackground);
    EXPECT_EQ(Expected.EditLocked, Got.EditLocked);
    EXPECT_EQ(Expected.LensOn, Got.LensOn);
    EXPECT_EQ(Expected.LensRate, Got.LensRate);
    EXPECT_EQ(Expected.LensShape, Got.LensShape);
    EXPECT_EQ(Expected.LensSource, Got.LensSource);
    EXPECT_EQ(Expected.BlendOp, Got.BlendOp);
    EXPECT_EQ(Expected.UserBlock, Got.UserBlock);
    EXPECT_EQ(Expected.OwnFilter, Got.OwnFilter);
    EXPECT_EQ(Expected.UseOwnFilter, Got.UseOwnFilter);
    EXPECT_EQ(Expected.LayerName, Got.LayerName);
    EXPECT_EQ(Expected.MasksLayerBelow, Got.MasksLayerBelow);
    EXPECT_EQ(Expected.ShadeOutside, Got.ShadeOutside);
    TIEBitmap Bitmap;
    ReadCompressedRawDump(In, Contents.Layers[static_cast<std::size_t>(I)], Bitmap);
    ExpectSamePixels(Bitmaps[static_cast<std::size_t>(I)], Bitmap);
  }
}

TEST(LayersStream, OlderVersionLeavesLaterFieldsAtDefaults) {
  // A version 2 record: no lens source, filters, name, user block, mask,
  // pickable or shade fields.
  TMemoryStream Stream;
  Stream.WriteBuffer("IMAGINGLAYERS\x02\0\0\0\xFF\xFF\xFF\xFF\x01\0\0\0", 25);
  const std::uint8_t Record[43] = {0, 1, 100, 0, 0, 0,    5,    0, 0, 0, 6, 0, 0, 0, 1, 1, 0, 0,
                                   0, 0, 0,   0, 0, 0x10, 0x40, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 25};
  Stream.WriteBuffer(Record, sizeof Record);
  const std::vector<std::uint8_t> Data = StreamBytes(Stream);
  TIEMemStream In(Data.data(), static_cast<std::int64_t>(Data.size()));
  TIELayersContents Contents;
  ASSERT_TRUE(ReadLayersContents(In, Contents));
  ASSERT_EQ(1u, Contents.Layers.size());
  const TIELayerFields& F = Contents.Layers[0].Fields;
  EXPECT_FALSE(F.Shown);
  EXPECT_EQ(100, F.Opacity);
  EXPECT_EQ(4.0, F.LensRate);
  EXPECT_EQ(1, F.LensShape);
  EXPECT_EQ(3, F.BlendOp);
  EXPECT_EQ(25, Contents.Layers[0].BitmapOffset);
  const TIELayerFields Defaults;
  EXPECT_EQ(Defaults.LensSource, F.LensSource);
  EXPECT_EQ(Defaults.LayerName, F.LayerName);
  EXPECT_TRUE(F.UserBlock.empty());
  EXPECT_EQ(Defaults.Pickable, F.Pickable);
  EXPECT_EQ(Defaults.ShadeOutside, F.ShadeOutside);
  EXPECT_EQ(Defaults.MasksLayerBelow, F.MasksLayerBelow);
}

TEST(LayersStream, WrongSignatureAnswersFalseAfterTheHeader) {
  const std::vector<std::uint8_t> Data(40, 'x');
  TIEMemStream In(Data.data(), static_cast<std::int64_t>(Data.size()));
  TIELayersContents Contents;
  EXPECT_FALSE(ReadLayersContents(In, Contents));
  EXPECT_EQ(25, In.Position());
}

TEST(LayersStream, DamagedStreamsAreRefused) {
  std::vector<TIEBitmap> Bitmaps(2);
  FillPattern(Bitmaps[0], 1);
  FillPattern(Bitmaps[1], 2);
  TMemoryStream Stream;
  WriteSampleStream(Stream, Bitmaps);
  const std::vector<std::uint8_t> Good = StreamBytes(Stream);
  ASSERT_NO_THROW(ReadWhole(Good));

  auto Put32 = [](std::vector<std::uint8_t>& D, std::size_t At, std::uint32_t V) {
    for (int B = 0; B < 4; ++B) D[At + B] = static_cast<std::uint8_t>(V >> (8 * B));
  };
  // The first record's name length sits 38 bytes into it, its user block size after the name.
  const std::size_t NameField = 25 + 38;
  const std::size_t NameLength = SampleFields(0).LayerName.size();
  const std::size_t UserBlockField = NameField + 4 + NameLength;
  const std::size_t OffsetField = UserBlockField + 4 + 4 + 3;
  struct TDamage {
    const char* What;
    std::size_t At;
    std::uint32_t Value;
  };
  const TDamage Table[] = {
      {"layer count beyond the data", 21, 0x7FFFFFFF},
      {"negative layer count", 21, 0xFFFFFFFF},
      {"name longer than the stream", NameField, 0x40000000},
      {"negative name length", NameField, 0x80000000},
      {"user block longer than the stream", UserBlockField, 0x7FFFFFF0},
      {"bitmap offset past the end", OffsetField, 0x00FFFFFF},
      {"bitmap offset in its high half", OffsetField + 4, 1},
      {"compressed length beyond the data", 0, 0x7FFFFFFF},
      {"raw dump not deflated", 0, 0},
  };
  const std::size_t FirstBitmap = GetLE32(&Good[OffsetField]);
  for (const TDamage& Damage : Table) {
    std::vector<std::uint8_t> Bad = Good;
    if (Damage.At != 0) {
      Put32(Bad, Damage.At, Damage.Value);
    } else if (Damage.Value != 0) {
      Put32(Bad, FirstBitmap, Damage.Value);
    } else {
      Bad[FirstBitmap + 4] ^= 0xFF;
    }
    EXPECT_THROW(ReadWhole(Bad), Exception) << Damage.What;
  }
  // The bitmaps follow one another, as they are written: a second layer whose
  // bitmap is the first one's, or lies before it, and a first bitmap whose
  // data runs into the second's are refused.
  TIEMemStream GoodStream(Good.data(), static_cast<std::int64_t>(Good.size()));
  TIELayersContents Contents;
  ASSERT_TRUE(ReadLayersContents(GoodStream, Contents));
  const std::size_t SecondBitmap = static_cast<std::size_t>(Contents.Layers[1].BitmapOffset);
  // The second record's offset field, the last of the records.
  const std::size_t SecondOffsetField = static_cast<std::size_t>(Contents.RecordsEnd) - 8;
  ASSERT_EQ(GetLE32(&Good[SecondOffsetField]), SecondBitmap);
  for (const std::size_t SecondAt : {FirstBitmap, FirstBitmap - 1}) {
    std::vector<std::uint8_t> Shared = Good;
    Put32(Shared, SecondOffsetField, static_cast<std::uint32_t>(SecondAt));
    EXPECT_THROW(ReadWhole(Shared), EReadError) << "second bitmap at " << SecondAt;
  }
  std::vector<std::uint8_t> Overlapping = Good;
  Put32(Overlapping, FirstBitmap, static_cast<std::uint32_t>(SecondBitmap - FirstBitmap - 4 + 1));
  EXPECT_THROW(ReadWhole(Overlapping), EReadError);
  // Every truncation past the signature fails; none reads out of bounds.
  for (std::size_t Length = 25; Length < Good.size(); ++Length) {
    const std::vector<std::uint8_t> Cut(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Length));
    EXPECT_THROW(ReadWhole(Cut), Exception) << "cut at " << Length;
  }
}

TEST(LayerRecord, RoundTripWithAndWithoutBitmap) {
  TIEBitmap Bitmap;
  FillPattern(Bitmap, 9);
  const TIELayerFields Fields = SampleFields(2);
  for (const bool WithBitmap : {true, false}) {
    TMemoryStream Stream;
    Stream.WriteBuffer("ab", 2);
    WriteLayerRecord(Stream, Fields, WithBitmap ? &Bitmap : nullptr);
    const std::int64_t End = Stream.Position();
    EXPECT_EQ(End, Stream.Size());
    const std::vector<std::uint8_t> Data = StreamBytes(Stream);
    EXPECT_EQ(static_cast<std::uint32_t>(End - 2), GetLE32(&Data[2]));
    if (!WithBitmap) EXPECT_EQ(123u + Fields.LayerName.size(), GetLE32(&Data[2]));

    TIEMemStream In(Data.data(), static_cast<std::int64_t>(Data.size()));
    In.SetPosition(2);
    TIELayerFields Got;
    TIEBitmap Read;
    EXPECT_EQ(WithBitmap, ReadLayerRecord(In, Got, Read));
    EXPECT_EQ(End, In.Position());
    EXPECT_EQ(0, std::memcmp(&Fields.LayerGuid, &Got.LayerGuid, sizeof(TGUID)));
    EXPECT_EQ(Fields.WidthOverride, Got.WidthOverride);
    EXPECT_EQ(Fields.HeightOverride, Got.HeightOverride);
    EXPECT_EQ(Fields.Shown, Got.Shown);
    EXPECT_EQ(Fields.ShowBox, Got.ShowBox);
    EXPECT_EQ(Fields.Pickable, Got.Pickable);
    EXPECT_EQ(Fields.Opacity, Got.Opacity);
    EXPECT_EQ(Fields.LeftPos, Got.LeftPos);
    EXPECT_EQ(Fields.TopPos, Got.TopPos);
    EXPECT_EQ(Fields.DrawnRect, Got.DrawnRect);
    EXPECT_EQ(Fields.ClipToBackground, Got.ClipToBackground);
    EXPECT_EQ(Fields.EditLocked, Got.EditLocked);
    EXPECT_EQ(Fields.LensOn, Got.LensOn);
    EXPECT_EQ(Fields.LensRate, Got.LensRate);
    EXPECT_EQ(Fields.LensShape, Got.LensShape);
    EXPECT_EQ(Fields.LensSource, Got.LensSource);
    EXPECT_EQ(Fields.BlendOp, Got.BlendOp);
    EXPECT_EQ(Fields.UserBlockReference, Got.UserBlockReference);
    EXPECT_EQ(Fields.OwnFilter, Got.OwnFilter);
    EXPECT_EQ(Fields.UseOwnFilter, Got.UseOwnFilter);
    EXPECT_EQ(Fields.LayerName, Got.LayerName);
    EXPECT_EQ(Fields.MasksLayerBelow, Got.MasksLayerBelow);
    EXPECT_EQ(Fields.ShadeOutside, Got.ShadeOutside);
    EXPECT_EQ(Fields.RotationAngle, Got.RotationAngle);
    EXPECT_EQ(Fields.PivotX, Got.PivotX);
    EXPECT_EQ(Fields.PivotY, Got.PivotY);
    if (WithBitmap) ExpectSamePixels(Bitmap, Read);
  }
}

TEST(LayerRecord, DamagedRecordsLeaveTheFieldsAlone) {
  TIEBitmap Bitmap;
  FillPattern(Bitmap, 5);
  TMemoryStream Stream;
  WriteLayerRecord(Stream, SampleFields(1), &Bitmap);
  const std::vector<std::uint8_t> Good = StreamBytes(Stream);
  std::vector<std::vector<std::uint8_t>> Damaged;
  for (const std::uint32_t Length : {0u, 122u, 0x7FFFFFFFu, 0x80000000u}) {
    Damaged.push_back(Good);
    for (int B = 0; B < 4; ++B) Damaged.back()[B] = static_cast<std::uint8_t>(Length >> (8 * B));
  }
  // The name's length (at 92) running past the record.
  Damaged.push_back(Good);
  Damaged.back()[92 + 3] = 0x10;
  // The raw dump's magic broken.
  Damaged.push_back(Good);
  Damaged.back()[123 + SampleFields(1).LayerName.size()] ^= 1;
  // Cut inside the dump's rows.
  Damaged.emplace_back(Good.begin(), Good.end() - 20);
  for (std::size_t I = 0; I < Damaged.size(); ++I) {
    TIEMemStream In(Damaged[I].data(), static_cast<std::int64_t>(Damaged[I].size()));
    TIELayerFields Fields;
    TIEBitmap Read;
    EXPECT_THROW(ReadLayerRecord(In, Fields, Read), Exception) << "case " << I;
    EXPECT_EQ(TIELayerFields().LayerName, Fields.LayerName) << "case " << I;
    EXPECT_EQ(TIELayerFields().Opacity, Fields.Opacity) << "case " << I;
  }
}
