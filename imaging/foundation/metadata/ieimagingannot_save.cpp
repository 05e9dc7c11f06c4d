// Writing an annotation block (layout in ieimagingannotblock.h): the group
// and index defaults, then each mark's attributes with the named blocks of
// its kind, its group and its index, all at the screen's resolution.
#include <cmath>
#include <string>

#include "iedefs.h"
#include "ieimagingannot.h"
#include "ieimagingannotblock.h"
#include "ieprocessingkernels.h"

namespace {

// The resolution that embedded pictures are written at.
constexpr std::int32_t AnnotPictureDpi = 200;
// An image mark's placement: its version and scale unit, the screen's
// resolution twice, then zeros.
constexpr std::size_t AnnotPlacementZeroBytes = 24;

class TAnnotBlockWriter {
 public:
  explicit TAnnotBlockWriter(std::vector<std::uint8_t>& Block) : FBlock(Block) {}

  void UInt32(std::uint32_t Value) {
    for (std::size_t I = 0; I < 4; ++I) FBlock.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
  }
  void Int32(std::int32_t Value) { UInt32(static_cast<std::uint32_t>(Value)); }
  void Bytes(const std::uint8_t* Data, std::size_t Count) { FBlock.insert(FBlock.end(), Data, Data + Count); }
  void Zeros(std::size_t Count) { FBlock.insert(FBlock.end(), Count, 0); }
  void Text(const std::string& Value) {
    Bytes(reinterpret_cast<const std::uint8_t*>(Value.data()), Value.size());
    Zeros(1);
  }

  // A record of Type holding the named block Name, whose data Data writes;
  // the data size is filled in once the data is written.
  template <typename TWriteData>
  void NamedBlock(std::uint32_t Type, std::string_view Name, TWriteData WriteData) {
    UInt32(Type);
    UInt32(AnnotNamedRecordSize);
    Bytes(reinterpret_cast<const std::uint8_t*>(Name.data()), Name.size());
    Zeros(AnnotNameSize - Name.size());
    const std::size_t SizeAt = FBlock.size();
    UInt32(0);
    WriteData();
    const auto DataSize = static_cast<std::uint32_t>(FBlock.size() - SizeAt - 4);
    for (std::size_t I = 0; I < 4; ++I) FBlock[SizeAt + I] = static_cast<std::uint8_t>(DataSize >> (8 * I));
  }
  void TextBlock(std::uint32_t Type, std::string_view Name, const std::string& Value) {
    NamedBlock(Type, Name, [&] { Text(Value); });
  }

 private:
  std::vector<std::uint8_t>& FBlock;
};

void WriteAnnotPicture(TAnnotBlockWriter& Writer, const TIEImagingObject& Object) {
  Writer.NamedBlock(AnnotRecordMarkBlock, AnnotMarkData, [&] {
    for (const std::int32_t Value : {1, 1000, IEScreenDpiX, IEScreenDpiY, IEScreenDpiX, IEScreenDpiY, 0, 0})
      Writer.Int32(Value);
    Writer.Zeros(AnnotPlacementZeroBytes);
  });
  // A mark without a picture (or one the limits refuse to export) keeps its placement alone.
  if (Object.Image() == nullptr) return;
  const std::vector<std::uint8_t> Dib =
      ProcessingKernels().BuildPackedDIB(*Object.Image(), AnnotPictureDpi, AnnotPictureDpi);
  if (Dib.empty()) return;
  Writer.NamedBlock(AnnotRecordMarkBlock, AnnotPicture, [&] { Writer.Bytes(Dib.data(), Dib.size()); });
}

void WriteAnnotPoints(TAnnotBlockWriter& Writer, const TIEImagingObject& Object) {
  Writer.NamedBlock(AnnotRecordMarkBlock, AnnotMarkData, [&] {
    // The maximum count and the count.
    Writer.Int32(Object.PointCount());
    Writer.Int32(Object.PointCount());
    for (const TPoint& Point : Object.Points()) {
      Writer.Int32(Point.X);
      Writer.Int32(Point.Y);
    }
  });
}

void WriteAnnotText(TAnnotBlockWriter& Writer, const TIEImagingObject& Object) {
  Writer.NamedBlock(AnnotRecordMarkBlock, AnnotTextData, [&] {
    // Orientation, reserved value, the scale of the screen, the length.
    Writer.Int32(0);
    Writer.Int32(1000);
    Writer.Int32(static_cast<std::int32_t>(std::trunc(AnnotTextScaleUnit / IEScreenDpiY)));
    Writer.Int32(static_cast<std::int32_t>(Object.Text().size()));
    Writer.Text(Object.Text());
  });
}

}  // namespace

std::vector<std::uint8_t> TIEImagingAnnot::SaveToBuffer() const {
  std::vector<std::uint8_t> Block;
  if (Objects.empty()) return Block;
  TAnnotBlockWriter Writer(Block);
  Writer.UInt32(0);
  Writer.UInt32(AnnotFormatFlag);
  Writer.TextBlock(AnnotRecordDefaults, AnnotGroup, "0");
  Writer.TextBlock(AnnotRecordDefaults, AnnotIndex, "1");
  for (std::size_t Index = 0; Index < Objects.size(); ++Index) {
    const TIEImagingObject& Object = Objects[Index];
    Writer.UInt32(AnnotRecordAttributes);
    Writer.UInt32(static_cast<std::uint32_t>(TIEImagingObject::AttributesSize));
    Writer.Bytes(Object.Attributes.data(), Object.Attributes.size());
    const std::uint32_t MarkType = Object.MarkType();
    if (MarkType == IEAnnotEmbeddedImage) {
      WriteAnnotPicture(Writer, Object);
    } else if (IsAnnotLineMark(MarkType)) {
      WriteAnnotPoints(Writer, Object);
    } else if (IsAnnotTextMark(MarkType)) {
      WriteAnnotText(Writer, Object);
    }
    Writer.TextBlock(AnnotRecordMarkBlock, AnnotGroup, "0");
    Writer.TextBlock(AnnotRecordMarkBlock, AnnotIndex, std::to_string(Index));
  }
  return Block;
}
