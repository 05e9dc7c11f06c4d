/*
 * Writes one vector object as a binary record and reads records of the newest and of older layouts
 * back. WriteVectShapeRecord puts out the common fields and those the kind uses, through a field
 * writer. ReadVectShapeRecord takes the same fields in the same order from a byte reader, and
 * skips the ones that the version in its context did not store. Counts are checked against the
 * bytes present and charged to the context before memory is taken. Damaged data raises EReadError,
 * at once for bad counts and values, otherwise at the end of the record.
 */
#include "ievectrecordio.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "exceptions.h"
#include "iebytereader.h"
#include "iefieldwriter.h"
#include "ielimits.h"
#include "iestreams.h"
#include "ievectcustomparts.h"

namespace {

// Fonts go to the stream as the bytes of the structure itself, so a change to TIELogFontA changes
// the record layout.
constexpr std::size_t LogFontSize = sizeof(TIELogFontA);
constexpr std::size_t PathPointSize = 16;
constexpr std::size_t PolyPointSize = 8;
constexpr std::size_t CharFormatIndexSize = 4;
// Rulers and angles of versions that stored no font of their own take the
// template's at these heights.
constexpr std::int32_t OldRulerFontHeight = 12;
constexpr std::int32_t OldAngleFontHeight = 10;
// A shadow's shift when the stream is older than the shadow.
constexpr std::int32_t OldShadowShift = 2;
// The text quality table has this many rows.
constexpr std::uint8_t TextQualityCount = 7;

// Writer and reader both ask these three which blocks a kind has. Adding a kind to one of them
// changes its layout, and streams already written would then be read out of step.
bool HasLabel(TVectShapeKind Kind) { return Kind == vskLabelLine; }
bool HasHeads(TVectShapeKind Kind) { return Kind == vskLine || Kind == vskLabelLine; }
bool HasSingleLineText(TVectShapeKind Kind) { return Kind == vskText || Kind == vskLabelLine || Kind == vskCustom; }

// --- writing ---------------------------------------------------------------

void WriteColorBGR(TIEFieldWriter& Out, const TIEColorBGR& Color) {
  Out.Byte(Color.b);
  Out.Byte(Color.g);
  Out.Byte(Color.r);
}

void WriteFont(TIEFieldWriter& Out, const std::optional<TIELogFontA>& Font) {
  Out.Bool(Font.has_value());
  if (Font) {
    const auto Bytes = std::bit_cast<std::array<std::uint8_t, LogFontSize>>(*Font);
    Out.Bytes(Bytes.data(), Bytes.size());
  }
}

void WriteRect(TIEFieldWriter& Out, const TRect& Rect) {
  Out.Int32(Rect.Left);
  Out.Int32(Rect.Top);
  Out.Int32(Rect.Right);
  Out.Int32(Rect.Bottom);
}

void WriteSingleLineText(TIEFieldWriter& Out, const TVectShapeRec& R) {
  Out.Byte(R.TextAlign);
  Out.Bool(R.AutoSize);
  Out.Text(R.Text);
  WriteFont(Out, R.Font);
  Out.Int32(static_cast<std::int32_t>(R.TextPath.size()));
  // No angle follows an empty path; the reader stops at a count of 0 in the same way.
  if (R.TextPath.empty()) return;
  for (const TIEDoublePoint& Point : R.TextPath) {
    Out.Double(Point.X);
    Out.Double(Point.Y);
  }
  Out.Int32(R.TextPathAngle);
}

void WriteMemo(TIEFieldWriter& Out, const TVectShapeRec& R) {
  Out.Text(R.Text);
  WriteFont(Out, R.Font);
  // One format index for every character of the text.
  Out.Bool(!R.MemoCharFormats.empty());
  if (!R.MemoCharFormats.empty()) {
    // No count is written: the reader takes as many indexes as the text has bytes. A list shorter
    // than the text is filled up with 0, so 5 characters with 3 indexes still give 5.
    for (std::size_t I = 0; I < R.Text.size(); ++I) Out.Int32(I < R.MemoCharFormats.size() ? R.MemoCharFormats[I] : 0);
  }
  Out.Int32(static_cast<std::int32_t>(R.MemoFormats.size()));
  for (const TVectMemoFormat& Format : R.MemoFormats) Out.Bytes(Format.data(), Format.size());
  Out.Bool(R.MemoSingleFormat);
  Out.Bool(R.AutoSize);
  Out.Int32(R.MemoLineSpacing);
  Out.Int32(R.MemoBorderColor);
  Out.Byte(R.MemoBorderStyle);
  Out.Byte(R.TextAlign);
  Out.Int32(R.MemoLineHeight);
  Out.Bool(R.MemoHasPicture);
  if (R.MemoHasPicture) {
    Out.Int32(R.PictureIndex);
    Out.Bool(R.PictureFrame);
  }
  for (const double Margin : R.MemoMargins) Out.Double(Margin);
  Out.Byte(R.MemoTextFillStyle);
}

void WriteCustomPart(TIEFieldWriter& Out, TStream& Stream, const TVectShapeRec& R) {
  const TVectCustomPart* Part = R.CustomPart.Get();
  Out.Bool(Part != nullptr);
  if (Part == nullptr) return;
  // The part writes to the stream directly and no length is stored for it, so only its own class
  // can tell where its data ends.
  WriteStringToStream(Stream, CustomPartClassName(*Part));
  Part->WriteToStream(Stream);
}

// --- reading ---------------------------------------------------------------

bool AtLeast(const TVectRecordReadContext& Context, char Version) { return Context.Version >= Version; }

bool ReadBool(TIEByteReader& In) { return In.ReadUInt8() != 0; }
double ReadDouble(TIEByteReader& In) { return std::bit_cast<double>(In.ReadUInt64LE()); }

// Count elements of ElementSize bytes, about to be read into memory of the
// same size: they must all be present, and fit in the charge.
void ChargeElements(TIEByteReader& In, const TVectRecordReadContext& Context, std::uint64_t Count,
                    std::uint64_t ElementSize) {
  // The check comes before the caller sizes its vector: a count of 1000 points of 8 bytes with 100
  // bytes left raises here and takes no memory.
  if (!In.CanRead(Count, ElementSize)) RaiseVectStreamDamaged();
  // Count * ElementSize is at most what the window holds.
  if (Context.Charge != nullptr && !Context.Charge->Charge(Count * ElementSize)) RaiseVectStreamDamaged();
}

// A count of elements of ElementSize bytes, checked and charged.
std::size_t ReadCount(TIEByteReader& In, const TVectRecordReadContext& Context, std::uint64_t ElementSize) {
  const std::int32_t Count = In.ReadInt32LE();
  // A negative count must be refused before the cast, where -1 would become a huge unsigned
  // number.
  if (In.Failed() || Count < 0) RaiseVectStreamDamaged();
  ChargeElements(In, Context, static_cast<std::uint64_t>(Count), ElementSize);
  return static_cast<std::size_t>(Count);
}

std::string ReadText(TIEByteReader& In, const TVectRecordReadContext& Context) {
  return In.ReadString(ReadCount(In, Context, 1));
}

// Accepts 0 to Last, which must be the highest value of an enumeration without gaps. The order of
// the enumerators is therefore part of the stream format.
template <typename TEnum>
TEnum ReadEnum(TIEByteReader& In, TEnum Last) {
  const std::uint8_t Value = In.ReadUInt8();
  if (Value > Last) RaiseVectStreamDamaged();
  return static_cast<TEnum>(Value);
}

TPenStyle ReadPenStyle(TIEByteReader& In) { return ReadEnum(In, psInsideFrame); }
TBrushStyle ReadBrushStyle(TIEByteReader& In) { return ReadEnum(In, bsDiagCross); }

TIEColorBGR ReadColorBGR(TIEByteReader& In) {
  TIEColorBGR Color{};
  Color.b = In.ReadUInt8();
  Color.g = In.ReadUInt8();
  Color.r = In.ReadUInt8();
  return Color;
}

TRect ReadRect(TIEByteReader& In) {
  TRect Rect{};
  Rect.Left = In.ReadInt32LE();
  Rect.Top = In.ReadInt32LE();
  Rect.Right = In.ReadInt32LE();
  Rect.Bottom = In.ReadInt32LE();
  return Rect;
}

// The template's font, or the control's default when it has none.
TIELogFontA TemplateFont(const TVectRecordReadContext& Context) {
  return Context.Template != nullptr && Context.Template->Font ? *Context.Template->Font : TIELogFontA{};
}

TIELogFontA OldArialFont(const TVectRecordReadContext& Context, std::int32_t Height) {
  TIELogFontA Font = TemplateFont(Context);
  Font.Height = Height;
  // Clearing the whole name first leaves zeros after the five letters copied, which end the name;
  // the other fields stay the template's.
  Font.FaceName = {};
  constexpr std::string_view Arial = "Arial";
  std::memcpy(Font.FaceName.data(), Arial.data(), Arial.size());
  return Font;
}

// A flag and, when set, the font; without one the object draws with the
// template's font.
TIELogFontA ReadFont(TIEByteReader& In, const TVectRecordReadContext& Context) {
  // The result is a font in its own right: the caller stores it in the record, so an object
  // without a font holds a copy of the template's after reading, and is written with the flag set.
  if (!ReadBool(In)) return TemplateFont(Context);
  std::array<std::uint8_t, LogFontSize> Bytes{};
  In.ReadBytes(Bytes.data(), Bytes.size());
  return std::bit_cast<TIELogFontA>(Bytes);
}

void ReadSingleLineText(TIEByteReader& In, const TVectRecordReadContext& Context, TVectShapeRec& R) {
  // Versions are characters compared by code, so ':' to '@' lie between '9' and 'A'. Fields a
  // version lacks keep the value the record came with.
  if (AtLeast(Context, '4')) R.TextAlign = In.ReadUInt8();
  if (AtLeast(Context, '9')) R.AutoSize = ReadBool(In);
  R.Text = ReadText(In, Context);
  R.Font = ReadFont(In, Context);
  if (!AtLeast(Context, '?')) return;
  const std::int32_t Count = In.ReadInt32LE();
  // Here a count of 0 or less means no path and no angle, where ReadCount would raise for a
  // negative one.
  if (Count <= 0) return;
  ChargeElements(In, Context, static_cast<std::uint64_t>(Count), PathPointSize);
  R.TextPath.resize(static_cast<std::size_t>(Count));
  for (TIEDoublePoint& Point : R.TextPath) {
    Point.X = ReadDouble(In);
    Point.Y = ReadDouble(In);
  }
  R.TextPathAngle = In.ReadInt32LE();
}

void ReadMemo(TIEByteReader& In, const TVectRecordReadContext& Context, TVectShapeRec& R) {
  R.Text = ReadText(In, Context);
  R.Font = ReadFont(In, Context);
  // The flag exists from 'C' on; before that the indexes were always there. The order of the two
  // tests matters, as ReadBool takes a byte from the stream.
  if (!AtLeast(Context, 'C') || ReadBool(In)) {
    ChargeElements(In, Context, R.Text.size(), CharFormatIndexSize);
    R.MemoCharFormats.resize(R.Text.size());
    for (std::int32_t& Index : R.MemoCharFormats) Index = In.ReadInt32LE();
  }
  // The formats follow the indexes that name them, so the indexes can be checked only after this.
  R.MemoFormats.resize(ReadCount(In, Context, sizeof(TVectMemoFormat)));
  for (TVectMemoFormat& Format : R.MemoFormats) In.ReadBytes(Format.data(), Format.size());
  // Every character names one of the formats.
  for (const std::int32_t Index : R.MemoCharFormats)
    if (Index < 0 || static_cast<std::size_t>(Index) >= R.MemoFormats.size()) RaiseVectStreamDamaged();
  R.MemoSingleFormat = ReadBool(In);
  R.AutoSize = ReadBool(In);
  R.MemoLineSpacing = In.ReadInt32LE();
  R.MemoBorderColor = In.ReadInt32LE();
  R.MemoBorderStyle = ReadPenStyle(In);
  R.TextAlign = In.ReadUInt8();
  R.MemoLineHeight = In.ReadInt32LE();
  if (AtLeast(Context, 'I')) R.MemoHasPicture = ReadBool(In);
  if (R.MemoHasPicture) {
    R.PictureIndex = In.ReadInt32LE();
    R.PictureFrame = ReadBool(In);
  }
  if (AtLeast(Context, 'H'))
    for (double& Margin : R.MemoMargins) Margin = ReadDouble(In);
  if (AtLeast(Context, 'L')) R.MemoTextFillStyle = ReadBrushStyle(In);
}

void ReadRuler(TIEByteReader& In, const TVectRecordReadContext& Context, TVectShapeRec& R) {
  if (AtLeast(Context, '5')) {
    R.RulerUnit = static_cast<TIEUnits>(In.ReadUInt8());
    R.RulerStyle = In.ReadUInt8();
  }
  R.Font = AtLeast(Context, 'A') ? ReadFont(In, Context) : OldArialFont(Context, OldRulerFontHeight);
}

void ReadPolyline(TIEByteReader& In, const TVectRecordReadContext& Context, TVectShapeRec& R) {
  // A polyline older than '8' has no stored points and keeps the list it came with.
  if (!AtLeast(Context, '8')) return;
  R.PolyPoints.resize(ReadCount(In, Context, PolyPointSize));
  for (TPoint& Point : R.PolyPoints) {
    Point.X = In.ReadInt32LE();
    Point.Y = In.ReadInt32LE();
  }
  R.PolyBounds = ReadRect(In);
  if (AtLeast(Context, ';')) R.PolyClosed = ReadBool(In);
}

void ReadAngle(TIEByteReader& In, const TVectRecordReadContext& Context, TVectShapeRec& R) {
  if (AtLeast(Context, ':')) {
    for (TPoint& Point : R.AnglePoints) {
      Point.X = In.ReadInt32LE();
      Point.Y = In.ReadInt32LE();
    }
  }
  R.Font = AtLeast(Context, 'K') ? ReadFont(In, Context) : OldArialFont(Context, OldAngleFontHeight);
}

// The rest of a reader's window as a stream, from the reader's position: what
// a custom part reads of its own data moves the reader on. Reading past the
// window's end gives fewer bytes.
class TRestOfWindowStream : public TStream {
 public:
  explicit TRestOfWindowStream(TIEByteReader& In) : FIn(In), FStart(In.Position()) {}
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    return Count > 0 ? static_cast<std::int32_t>(FIn.ReadAvailable(Buffer, static_cast<std::size_t>(Count))) : 0;
  }
  std::int32_t Write(const void* /*Buffer*/, std::int32_t /*Count*/) override { return 0; }
  using TStream::Seek;
  // A position outside the window fails the reader, and the record with it.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override {
    // Base is a position in the reader, while the part counts from its own first byte: with FStart
    // 120, Seek(10, soBeginning) moves the reader to 130 and answers 10.
    const std::int64_t Base = Origin == soBeginning ? FStart : Origin == soCurrent ? FIn.Position() : FIn.Size();
    // An offset of 0 from the current position only asks where it is and leaves the reader
    // untouched, so asking works over a forward-only stream too.
    if (Offset != 0 || Origin != soCurrent) FIn.Seek(Base + Offset);
    return FIn.Position() - FStart;
  }
  // Without seeking: the window may be over a stream that only goes forward.
  std::int64_t Size() override { return FIn.Size() - FStart; }

 private:
  TIEByteReader& FIn;
  std::int64_t FStart;
};

// The class name, then the part's own data, which it reads from the same bytes.
void ReadCustomPart(TIEByteReader& In, const TVectRecordReadContext& Context, TVectShapeRec& R) {
  if (!AtLeast(Context, 'N') || !ReadBool(In)) return;
  const std::string ClassName = ReadText(In, Context);
  std::unique_ptr<TVectCustomPart> Part = CreateCustomPartByName(ClassName);
  // An object of a class this program does not know cannot be read: its
  // data has no known length, and nothing could draw it.
  if (In.Failed() || Part == nullptr) RaiseVectStreamDamaged();
  // The part gets its view and its name before its data, so that reading can use both.
  Part->OwnerView = Context.OwnerView;
  Part->Initialise(ClassName);
  TRestOfWindowStream Data(In);
  Part->ReadFromStream(Data);
  // The record takes the part only when its data has been read; if reading raises, the part is
  // freed and the record is left as it was.
  R.CustomPart.Reset(std::move(Part));
}

}  // namespace

void WriteVectShapeRecord(TStream& Stream, const TVectShapeRec& R, std::int32_t Handle) {
  TIEFieldWriter Out(Stream);
  // Each field from here on must match ReadVectShapeRecord for the newest version in order and
  // size. A new field needs a new version character and a test for it there.
  Out.Int32(Handle);
  Out.Int32(R.X1);
  Out.Int32(R.Y1);
  Out.Int32(R.X2);
  Out.Int32(R.Y2);
  Out.Byte(R.Kind);
  Out.Bool(R.KeepAspect);
  Out.Bool(R.Shadow.Enabled);
  Out.Double(R.Shadow.Radius);
  Out.Int32(R.Shadow.ShiftX);
  Out.Int32(R.Shadow.ShiftY);
  Out.Int32(R.Shadow.Strength);
  WriteColorBGR(Out, R.Shadow.ShadowColor);
  Out.Text(R.Name);
  Out.Int32(R.UserTag);
  Out.Int32(R.LineColor);
  Out.Byte(R.LineStyle);
  Out.Int32(R.LineWidth);
  Out.Int32(R.FillColor);
  Out.Byte(R.FillStyle);
  Out.Byte(R.Flags);
  Out.Int32(R.Opacity);
  Out.Bool(R.MaskFill);
  Out.Byte(R.TextQuality);
  Out.Int32(R.UserData.Size());
  Out.Bytes(R.UserData.Data(), static_cast<std::size_t>(R.UserData.Size()));
  if (HasLabel(R.Kind)) {
    Out.Int32(R.LabelFillColor);
    Out.Byte(R.LabelFillStyle);
    Out.Bool(R.LabelAtEnd);
    Out.Byte(R.LabelFrame);
  }
  if (HasHeads(R.Kind)) {
    Out.Byte(R.StartHead);
    Out.Byte(R.EndHead);
    Out.Int32(R.HeadWidth);
    Out.Int32(R.HeadLength);
  }
  if (R.Kind == vskArc) {
    Out.Double(R.ArcStart);
    Out.Double(R.ArcEnd);
  }
  if (R.Kind == vskPicture) {
    Out.Int32(R.PictureIndex);
    Out.Bool(R.PictureFrame);
    Out.Text(R.Text);
  }
  if (HasSingleLineText(R.Kind)) WriteSingleLineText(Out, R);
  if (R.Kind == vskMemo) WriteMemo(Out, R);
  // This flag is written for all kinds but stands between the text blocks and those of rulers,
  // polylines and angles; moving it breaks the order for the reader.
  Out.Bool(R.TextEditable);
  if (R.Kind == vskRuler) {
    Out.Byte(R.RulerUnit);
    Out.Byte(R.RulerStyle);
    WriteFont(Out, R.Font);
  }
  if (R.Kind == vskPolyline) {
    Out.Int32(static_cast<std::int32_t>(R.PolyPoints.size()));
    for (const TPoint& Point : R.PolyPoints) {
      Out.Int32(Point.X);
      Out.Int32(Point.Y);
    }
    WriteRect(Out, R.PolyBounds);
    Out.Bool(R.PolyClosed);
  }
  if (R.Kind == vskAngle) {
    for (const TPoint& Point : R.AnglePoints) {
      Out.Int32(Point.X);
      Out.Int32(Point.Y);
    }
    WriteFont(Out, R.Font);
  }
  // The custom part is last because the reader hands it the rest of its window, and goes on from
  // where the part stopped.
  if (R.Kind == vskCustom) WriteCustomPart(Out, Stream, R);
}

void ReadVectShapeRecord(TIEByteReader& In, const TVectRecordReadContext& Context, TVectShapeRec& R,
                         std::int32_t& GroupCount) {
  // Stays 0 except for a record of no kind, so the caller can test it without knowing the kind.
  GroupCount = 0;
  // Older streams stored no handle; the handle is never kept.
  if (AtLeast(Context, '<')) In.ReadInt32LE();
  R.X1 = In.ReadInt32LE();
  R.Y1 = In.ReadInt32LE();
  R.X2 = In.ReadInt32LE();
  R.Y2 = In.ReadInt32LE();
  R.Kind = ReadEnum(In, vskCustom);
  if (AtLeast(Context, 'M')) R.KeepAspect = ReadBool(In);
  if (AtLeast(Context, '=')) {
    R.Shadow.Enabled = ReadBool(In);
    R.Shadow.Radius = ReadDouble(In);
    R.Shadow.ShiftX = In.ReadInt32LE();
    R.Shadow.ShiftY = In.ReadInt32LE();
  } else {
    R.Shadow.ShiftX = OldShadowShift;
    R.Shadow.ShiftY = OldShadowShift;
  }
  if (AtLeast(Context, 'O')) {
    R.Shadow.Strength = In.ReadInt32LE();
    R.Shadow.ShadowColor = ReadColorBGR(In);
  }
  R.Name = ReadText(In, Context);
  R.UserTag = In.ReadInt32LE();
  R.LineColor = In.ReadInt32LE();
  R.LineStyle = ReadPenStyle(In);
  R.LineWidth = In.ReadInt32LE();
  R.FillColor = In.ReadInt32LE();
  R.FillStyle = ReadBrushStyle(In);
  R.Flags = In.ReadUInt8();
  // Opacity came in the same version as the shadow but stands after the flags, so the version is
  // tested again here.
  if (AtLeast(Context, '=')) R.Opacity = In.ReadInt32LE();
  if (AtLeast(Context, '@')) R.MaskFill = ReadBool(In);
  // Seven rows make 6 the last value accepted; 7 raises.
  if (AtLeast(Context, 'Q')) R.TextQuality = ReadEnum(In, static_cast<std::uint8_t>(TextQualityCount - 1));
  if (AtLeast(Context, 'I')) {
    const std::size_t Size = ReadCount(In, Context, 1);
    if (Size > 0) {
      const std::vector<std::uint8_t> Bytes = In.ReadBytes(Size);
      R.UserData.SetPointer(const_cast<std::uint8_t*>(Bytes.data()));
      R.UserData.SetSize(static_cast<std::int32_t>(Size));
    }
  }
  if (R.Kind == vskNone) {
    // Only the count is read here and handed to the caller; no further records are read.
    GroupCount = In.ReadInt32LE();
    if (GroupCount < 0) RaiseVectStreamDamaged();
  }
  if (HasLabel(R.Kind)) {
    R.LabelFillColor = In.ReadInt32LE();
    R.LabelFillStyle = ReadBrushStyle(In);
    R.LabelAtEnd = ReadBool(In);
    if (AtLeast(Context, 'P')) R.LabelFrame = In.ReadUInt8();
  }
  if (HasHeads(R.Kind)) {
    R.StartHead = In.ReadUInt8();
    R.EndHead = In.ReadUInt8();
    R.HeadWidth = In.ReadInt32LE();
    R.HeadLength = In.ReadInt32LE();
  }
  if (R.Kind == vskArc) {
    R.ArcStart = ReadDouble(In);
    R.ArcEnd = ReadDouble(In);
  }
  if (R.Kind == vskPicture) {
    R.PictureIndex = In.ReadInt32LE();
    if (AtLeast(Context, 'B')) R.PictureFrame = ReadBool(In);
    if (AtLeast(Context, 'F')) R.Text = ReadText(In, Context);
  }
  if (HasSingleLineText(R.Kind)) ReadSingleLineText(In, Context, R);
  if (R.Kind == vskMemo) ReadMemo(In, Context, R);
  if (AtLeast(Context, 'J')) R.TextEditable = ReadBool(In);
  if (R.Kind == vskRuler) ReadRuler(In, Context, R);
  if (R.Kind == vskPolyline) ReadPolyline(In, Context, R);
  if (R.Kind == vskAngle) ReadAngle(In, Context, R);
  if (R.Kind == vskCustom) ReadCustomPart(In, Context, R);
  // One test covers the plain values above, which are read without a check of their own. When this
  // raises, the record is partly filled and must not be used.
  if (In.Failed()) RaiseVectStreamDamaged();
}

// The common part comes to 40 bytes, or 44 with the handle from '<' on. Fields that other versions
// added are left out, so this is a lower bound and not the size of a real record.
std::uint64_t MinimumVectShapeRecordSize(char Version) {
  // Corners, kind, name length, tag, pen and brush, flags.
  std::uint64_t Size = 16 + 1 + 4 + 4 + 4 + 1 + 4 + 4 + 1 + 1;
  if (Version >= '<') Size += 4;
  return Size;
}

// Callers rely on this never returning: the code after their checks uses the value as good.
void RaiseVectStreamDamaged() { throw EReadError("Stream read error"); }
