// A TIFF page saved with imaging annotations, read back by exiftool: the tag
// it finds holds the very block that the annotations give.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "ieimagingannot.h"
#include "imaging/annotblockbuilder.h"
#include "imagingio.h"
#include "ioparams.h"
#include "platform.h"
#include "referencetools_posix.h"

namespace {

TEST(TiffAnnotationsReference, ExiftoolReadsTheSavedBlockBack) {
  using B = TAnnotBlockBuilder;
  B Marks;
  Marks.Mark(B::Attributes(4, 0, 1)).Block("OiAnoDat", B::Points(3, 3, {{5, 6}, {70, 80}, {-9, 1000}}));
  Marks.Mark(B::Attributes(7, 14, 2)).Block("OiAnText", B::Text(750, "Received 3 March"));
  Marks.Mark(B::Attributes(1, 0, 3))
      .Block(
          "OiDIB", B::Dib24(5, 3, [](std::int32_t X, std::int32_t Y) {
            return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(X * 50), static_cast<std::uint8_t>(Y * 80), 9};
          }));
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(8, 6, ie24RGB);
  IO.WorkingBitmap()->FillAll(200);
  IO.Params().GetImagingAnnot().LoadFromBuffer(Marks.Bytes().data(), Marks.Bytes().size());
  const std::vector<std::uint8_t> Block = IO.Params().GetImagingAnnot().SaveToBuffer();
  ASSERT_FALSE(Block.empty());

  TScratchDirectory Scratch;
  const std::string Tiff = Scratch.File("annotated.tif");
  IO.SaveTiffFile(platform::AnsiToWide(Tiff));
  ASSERT_FALSE(IO.Aborting());
  // The tag is of type BYTE, whose values exiftool gives as decimal numbers.
  std::istringstream Read(RunReferenceTool("exiftool -b -WangAnnotation " + ShellQuoted(Tiff)));
  std::vector<std::uint8_t> Values;
  for (int Value = 0; Read >> Value;) Values.push_back(static_cast<std::uint8_t>(Value));
  EXPECT_EQ(Values, Block);
}

}  // namespace
