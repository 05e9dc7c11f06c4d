// Reading an annotation block (layout in ieimagingannotblock.h). Every size
// and count in it is hostile: nothing is read or allocated beyond what the
// block's bytes hold.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "iebytereader.h"
#include "iedefs.h"
#include "ieimagingannot.h"
#include "ieimagingannotblock.h"
#include "ielimits.h"
#include "ieprocessingkernels.h"

namespace {

using TAnnotBytes = std::span<const std::uint8_t>;

// What one mark takes in memory besides its points, text and picture: its
// object, in a chunk of the list.
constexpr std::uint64_t MarkBytes = sizeof(TIEImagingObject);

// The named blocks read for the current mark that its kind may use, as views
// of the block's bytes; a later block of a name replaces an earlier one.
struct TAnnotNamedBlocks {
  std::optional<TAnnotBytes> MarkData;
  std::optional<TAnnotBytes> TextData;
  std::optional<TAnnotBytes> Picture;
};

class TAnnotBlockReader {
 public:
  TAnnotBlockReader(TIEImagingAnnot& Annot, TAnnotBytes Block)
      : FAnnot(Annot), FBlock(Block), FReader(Block, true), FCharge(IELimits().MaxObjectBytes, IELimits().MaxPixels) {}

  void Read() {
    FReader.Skip(4);
    FSizeHasPadding = FReader.ReadUInt32LE() == 0;
    // Records run to the end of the block; one that runs past it ends the reading.
    while (FReader.CanRead(8)) {
      const std::uint32_t Type = FReader.ReadUInt32LE();
      FReader.Skip(4);
      if (Type == AnnotRecordDefaults) {
        // The defaults apply to no mark: they are only read past.
        if (!ReadNamedBlock(nullptr)) break;
      } else if (Type == AnnotRecordMarkBlock) {
        if (!ReadNamedBlock(&FCurrent)) break;
      } else if (Type == AnnotRecordAttributes) {
        if (!FinishMark()) return;
        FCurrent = {};
        if (!FReader.ReadBytes(FAttributes.data(), FAttributes.size())) break;
        FHasAttributes = true;
      }
      // Other records are read as their type and size alone.
    }
    FinishMark();
  }

 private:
  // Reads the named block at the position into Holder (when given); false
  // when it runs past the end of the block.
  bool ReadNamedBlock(TAnnotNamedBlocks* Holder) {
    std::string Name = FReader.ReadString(AnnotNameSize);
    Name.resize(std::min(Name.find('\0'), Name.size()));
    const std::uint32_t DataSize = FReader.ReadUInt32LE();
    if (FSizeHasPadding) FReader.Skip(4);
    if (!FReader.CanRead(DataSize)) return false;
    const TAnnotBytes Data = FBlock.subspan(static_cast<std::size_t>(FReader.Position()), DataSize);
    FReader.Skip(DataSize);
    if (Holder == nullptr) return true;
    if (Name == AnnotMarkData) {
      Holder->MarkData = Data;
    } else if (Name == AnnotTextData) {
      Holder->TextData = Data;
    } else if (Name == AnnotPicture) {
      Holder->Picture = Data;
    }
    return true;
  }

  // Appends the mark whose attributes came last, with what its named blocks
  // give its kind; false when the limit leaves no room for the mark.
  bool FinishMark() {
    if (!FHasAttributes) return true;
    FHasAttributes = false;
    // Mark type 0: no mark.
    if (GetLE32(FAttributes.data()) == 0) return true;
    if (!FCharge.Charge(MarkBytes)) return false;
    TIEImagingObject& Object = FAnnot.Objects.emplace_back(FAttributes);
    const std::uint32_t MarkType = Object.MarkType();
    if (MarkType == IEAnnotEmbeddedImage && FCurrent.Picture) {
      ReadPicture(*FCurrent.Picture, Object);
    } else if (IsAnnotLineMark(MarkType) && FCurrent.MarkData) {
      ReadPoints(*FCurrent.MarkData, Object);
    } else if (IsAnnotTextMark(MarkType) && FCurrent.TextData) {
      ReadText(*FCurrent.TextData, Object);
    }
    return true;
  }

  // The picture is refused before it is allocated when it would not fit in
  // what the marks before it left of the charge.
  void ReadPicture(TAnnotBytes Dib, TIEImagingObject& Object) {
    if (!FCharge.Charge(TIEImagingObject::ContentBytes + sizeof(TIEBitmap))) return;
    auto Image = std::make_unique<TIEBitmap>();
    {
      const TIEChargeCeiling Ceiling(FCharge);
      ProcessingKernels().DecodePackedDIB(Dib, *Image);
    }
    const std::int64_t Pixels = std::int64_t{Image->GetWidth()} * Image->GetHeight();
    if (!FCharge.Charge(static_cast<std::uint64_t>(Image->HeldBytes()), static_cast<std::uint64_t>(Pixels)))
      Image->ReleasePixels(true);
    Object.SetImage(std::move(Image));
  }

  // A count that the data does not hold gives no points.
  void ReadPoints(TAnnotBytes Data, TIEImagingObject& Object) {
    TIEByteReader Reader(Data, true);
    Reader.Skip(4);
    const std::uint32_t Count = Reader.ReadUInt32LE();
    if (!Reader.CanRead(Count, 8) ||
        !FCharge.Charge(TIEImagingObject::ContentBytes + std::uint64_t{Count} * sizeof(TPoint)))
      return;
    std::vector<TPoint> Points(Count);
    for (TPoint& Point : Points) {
      Point.X = Reader.ReadInt32LE();
      Point.Y = Reader.ReadInt32LE();
    }
    Object.SetPoints(std::move(Points));
  }

  void ReadText(TAnnotBytes Data, TIEImagingObject& Object) {
    if (Data.size() < AnnotTextHeaderSize) return;
    TIEByteReader Reader(Data, true);
    Reader.Skip(8);
    const auto CreationScale = static_cast<std::int32_t>(Reader.ReadUInt32LE());
    const TAnnotBytes Text = Data.subspan(AnnotTextHeaderSize);
    std::size_t Length = 0;
    while (Length < Text.size() && Text[Length] != 0) ++Length;
    if (FCharge.Charge(TIEImagingObject::ContentBytes + Length))
      Object.SetText(std::string(Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(Length)));
    // The height was measured at the scale the text was made at; a scale
    // that gives no height in 32 bits leaves it as the block has it.
    if (CreationScale == 0) return;
    const long double Height = std::nearbyint(AnnotTextScaleUnit / CreationScale * Object.FontHeight() / IEScreenDpiY);
    if (Height >= std::numeric_limits<std::int32_t>::min() && Height <= std::numeric_limits<std::int32_t>::max())
      Object.SetFontHeight(static_cast<std::int32_t>(Height));
  }

  TIEImagingAnnot& FAnnot;
  TAnnotBytes FBlock;
  TIEByteReader FReader;
  bool FSizeHasPadding = false;
  TAnnotNamedBlocks FCurrent;
  // The attributes of the mark being read, while FHasAttributes.
  TIEImagingObject::TAttributes FAttributes{};
  bool FHasAttributes = false;
  // The marks with their points, texts and pictures, all held at once.
  TIEMemoryCharge FCharge;
};

}  // namespace

void TIEImagingAnnot::LoadFromBuffer(const void* Data, std::size_t Size) {
  if (Size == 0) return;
  TAnnotBlockReader(*this, TAnnotBytes(static_cast<const std::uint8_t*>(Data), Size)).Read();
  UserChanged = false;
}
