/*
 * Builds a 16-bit DICOM file of three frames in memory, then loads it from a stream and by file
 * name. The stream load picks the last frame and must keep the resolution set beforehand. The same
 * bytes, written to a temporary folder, then serve the image count, the load by name and the
 * parameter read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dicombuilder.h"
#include "formatregistry.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "testtempdir.h"

namespace {

// Each frame has 2 rows of 3 samples, so 18 samples make three frames: 0 to 50, 60 to 110, and 170
// down to 120.
std::vector<std::uint8_t> ThreeFrameFile() {
  TDicomBuilder File(TDicomEncoding::ExplicitLittle, TDicomBuilder::ExplicitLittleSyntax);
  File.Image(2, 3, 1, 16, "MONOCHROME2");
  File.Text(0x0028, 0x0008, "IS", "3");
  std::vector<std::uint16_t> Samples;
  // The third frame runs the other way.
  for (std::uint16_t I = 0; I < 12; ++I) Samples.push_back(static_cast<std::uint16_t>(I * 10));
  for (std::uint16_t I = 0; I < 6; ++I) Samples.push_back(static_cast<std::uint16_t>(170 - I * 10));
  File.Pixels16(Samples);
  return File.Bytes;
}

}  // namespace

TEST(DicomWrappers, LoadsByContentAndByNameKeepingTheResolution) {
  const std::vector<std::uint8_t> Bytes = ThreeFrameFile();
  TImagingIO IO(nullptr);
  IO.Params().SetDpiX(123);
  IO.Params().SetDpiY(45);
  IO.Params().SetImageIndex(2);
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  IO.LoadImageStream(Stream);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioDICOM);
  EXPECT_TRUE(IO.Params().FileName.empty());
  EXPECT_EQ(IO.Params().DpiX(), 123);
  EXPECT_EQ(IO.Params().DpiY(), 45);
  EXPECT_EQ(IO.Params().ImageCount(), 3);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 3);
  EXPECT_EQ(IO.WorkingBitmap()->GetPixelFormat(), ieGray16);
  // Index 2 is the third frame. Its first sample, 170, is its highest and reads 0xFF; byte 4 of
  // the second row starts the last sample, 120, its lowest, which reads 0.
  EXPECT_EQ(IO.WorkingBitmap()->GetRow(0)[0], 0xFF);
  EXPECT_EQ(IO.WorkingBitmap()->GetRow(1)[4], 0);
  EXPECT_FALSE(IO.Params().DicomTags.Tags().empty());

  TTestTempDir Dir;
  const std::wstring Name = Dir.File("frames.dcm", std::string(Bytes.begin(), Bytes.end()));
  EXPECT_EQ(GetFileImageCount(Name), 3);
  TImagingIO ByName(nullptr);
  ByName.LoadImageFile(Name);
  ASSERT_FALSE(ByName.Aborting());
  EXPECT_EQ(ByName.Params().FileType, ioDICOM);
  EXPECT_EQ(ByName.Params().FileName, Name);
  ByName.ReadFileParams(Name);
  EXPECT_EQ(ByName.Params().FileType, ioDICOM);
  EXPECT_EQ(ByName.Params().Height, 2);

  // A file that is not there stays a failure.
  TImagingIO Missing(nullptr);
  EXPECT_ANY_THROW(Missing.LoadDicomFile(Dir.File("missing.dcm")));
  EXPECT_TRUE(Missing.Aborting());
}
