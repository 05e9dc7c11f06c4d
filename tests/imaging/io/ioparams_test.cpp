/*
 * Exercises TIOParamsVals, the parameter object that loaders fill and savers read, both standing
 * alone and owned by a TImagingIO. FillLikeALoad puts recognisable values into one object; the
 * tests then reset, clear, assign or copy from it and check which groups of values went and which
 * stayed. ExpectNoExif and ExpectMinusOneAbsentValues hold the shared idea of "no EXIF", so fresh,
 * reset and cleared objects are held to the same standard. Where resolution has to reach a view, a
 * TTestView is attached to the owning TImagingIO. The last test covers DescribeFileParams, which
 * turns the file type and a few options into text.
 */
#include "ioparams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "exceptions.h"
#include "formatregistry.h"
#include "iebitmap.h"
#include "ieimagingannot.h"
#include "imagingio.h"
#include "testview.h"

namespace {

// The identifier "Exif" with two zeros, then the start of a little-endian TIFF header (II, 42). No
// directory follows, so this serves to recognise a marker as EXIF, not to read tags from it.
const std::vector<std::uint8_t> ExifMarkerPayload = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0};
// The beginning of a namespace address in place of the EXIF identifier: an APP1 marker that is not
// EXIF.
const std::vector<std::uint8_t> XmpPayload = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0};

// The list takes a pointer and a 32-bit length, hence the cast; payloads here are a few bytes
// long.
void AddParamsMarker(TIOParamsVals& Params, std::uint8_t Type, const std::vector<std::uint8_t>& Payload) {
  Params.JpegMarkerList.AddMarker(Type, Payload.data(), static_cast<std::int32_t>(Payload.size()));
}

// A little ICC-like block: the profile need not open for these tests.
void LoadInputProfile(TIOParamsVals& Params) {
  // Four arbitrary bytes are enough because the tests compare the raw bytes or ask whether a
  // profile object exists.
  const std::uint8_t Bytes[] = {1, 2, 3, 4};
  Params.GetInputICC().LoadFromBuffer(Bytes, sizeof Bytes);
}

// Every piece of metadata a loader would leave behind, and some geometry and options.
void FillLikeALoad(TIOParamsVals& Params) {
  // Values that differ from the defaults, such as quality 55 against 80 and width 640 against 0,
  // so that a kept value cannot be mistaken for a reset one.
  Params.Width = 640;
  Params.Height = 480;
  Params.SetDpiX(72);
  Params.SetDpiY(96);
  Params.JpegQuality = 55;
  Params.TiffCompression = 5;
  AddParamsMarker(Params, IEMarkerAPP1, ExifMarkerPayload);
  AddParamsMarker(Params, IEMarkerCOM, {'h', 'i'});
  const std::uint8_t Caption[] = {'c', 'a', 'p'};
  Params.IptcInfoList.AddItem(2, 120, Caption, sizeof Caption);
  Params.XmpPacket = "<x:xmpmeta/>";
  Params.ExifHasData = true;
  Params.ExifMake = "Camera";
  Params.ExifXPTitle = L"Title";
  Params.ExifFNumber = 2.8;
  // Zero is a real exposure mode here, distinct from the -1 that stands for absent; a copy that
  // treated 0 as missing would show.
  Params.ExifExposureMode = 0;
  Params.ExifDigitalZoomRatio = 2.0;
  Params.ExifRating = 3;
  Params.SetExifWhitePoint(1, 0.329);
  Params.ExifGPSLatitude[0] = 45.0;
  // Must come after SetDpiX, which overwrites the EXIF resolution with its whole number. In this
  // order 71.6 stays as the exact value, and its rounding gives the same DPI of 72.
  Params.SetExifXResolution(71.6);
  // Sets the TIFF orientation as well, which is where the 6 that later tests expect in
  // TiffOrientation comes from.
  Params.SetExifOrientation(6);
  Params.ExifThumbnail = std::make_unique<TIEBitmap>(4, 3, ie24RGB);
  // Two zero bytes give the maker note a data size of 2, which the assignment test looks for, with
  // no tags behind them.
  const std::uint8_t NoEntries[] = {0, 0};
  Params.ExifMakerNote.Data().WriteBuffer(NoEntries, sizeof NoEntries);
  Params.ExifMakerNote.ParseTags();
  Params.GifComments.Add("gif");
  Params.DicomTags.AddTag(0x0010, 0x0010, "PN", {'D', 'o', 'e'}, 3);
  Params.PngTextKeys.Add("Title");
  Params.PngTextValues.Add("A title");
  Params.TiffDocumentName = "doc";
  Params.TiffImageDescription = "desc";
  Params.TiffPageName = "page";
  Params.TgaImageId = "id";
  Params.TgaAuthor = "author";
  Params.TgaJobName = "job";
  Params.PxmComments.Add("pnm");
  // emplace_back returns the new object, so the text goes to the annotation just added.
  Params.GetImagingAnnot().Objects.emplace_back(TIEImagingObject::TAttributes{10}).SetText("note");
  LoadInputProfile(Params);
  // Called for its side effect: asking for the output profile creates it, so that tests can tell
  // whether it was kept or freed.
  Params.GetOutputICC();
}

// The ten integers and the zoom ratio that use -1 for "absent".
void ExpectMinusOneAbsentValues(const TIOParamsVals& Params) {
  // These fields are plain numbers, not optionals, and 0 is a value a file may hold, so absence
  // needs a number of its own.
  EXPECT_EQ(Params.ExifRating, -1);
  EXPECT_EQ(Params.ExifExposureMode, -1);
  EXPECT_EQ(Params.ExifWhiteBalance, -1);
  EXPECT_EQ(Params.ExifFocalLengthIn35mmFilm, -1);
  EXPECT_EQ(Params.ExifSceneCaptureType, -1);
  EXPECT_EQ(Params.ExifGainControl, -1);
  EXPECT_EQ(Params.ExifContrast, -1);
  EXPECT_EQ(Params.ExifSaturation, -1);
  EXPECT_EQ(Params.ExifSharpness, -1);
  EXPECT_EQ(Params.ExifSubjectDistanceRange, -1);
  EXPECT_EQ(Params.ExifDigitalZoomRatio, -1.0);
}

// What ResetForLoad and ClearExif leave of the EXIF data: nothing.
void ExpectNoExif(const TIOParamsVals& Params) {
  // Samples each way of storing a value: flag, owned pointer, narrow and wide strings, optional,
  // array element, maker note bytes and the -1 numbers. A new EXIF field set in FillLikeALoad
  // should get its check here too.
  EXPECT_FALSE(Params.ExifHasData);
  EXPECT_EQ(Params.ExifThumbnail, nullptr);
  EXPECT_TRUE(Params.ExifMake.empty());
  EXPECT_TRUE(Params.ExifXPTitle.empty());
  EXPECT_FALSE(Params.ExifFNumber.has_value());
  EXPECT_FALSE(Params.GetExifWhitePoint(1).has_value());
  EXPECT_FALSE(Params.ExifGPSLatitude[0].has_value());
  EXPECT_FALSE(Params.ExifXResolution().has_value());
  EXPECT_FALSE(Params.ExifOrientation().has_value());
  EXPECT_EQ(Params.ExifMakerNote.DataSize(), 0);
  ExpectMinusOneAbsentValues(Params);
}

// One list of expectations serves an owned and a free object, since having an owner changes only
// the resolution among the defaults checked.
TEST(IOParamsVals, DefaultsWithAndWithoutOwner) {
  TImagingIO IO(nullptr);
  const TIOParamsVals Free(nullptr);
  // The cast gives both list elements the same const pointer type; without it the braced list
  // mixes two types and the loop does not compile.
  for (const TIOParamsVals* Params : {static_cast<const TIOParamsVals*>(&IO.Params()), &Free}) {
    EXPECT_EQ(Params->JpegQuality, 80);
    EXPECT_EQ(Params->GifVersion, "GIF89a");
    EXPECT_EQ(Params->BitsPerSample, 8);
    EXPECT_EQ(Params->SamplesPerPixel, 3);
    EXPECT_EQ(Params->Width, 0);
    EXPECT_EQ(Params->TiffSubIndex, -1);
    EXPECT_EQ(Params->TiffGetTile, -1);
    EXPECT_EQ(Params->TiffPageNumber, -1);
    EXPECT_EQ(Params->TiffOrientation(), 1);
    EXPECT_EQ(Params->TiffZipCompression, 1);
    EXPECT_EQ(Params->GifDisposal, 2);
    EXPECT_EQ(Params->JpegScale, 1);
    EXPECT_EQ(Params->PcxVersion, 5);
    EXPECT_EQ(Params->IcoBackground, (TIEColorBGR{255, 255, 255}));
    EXPECT_EQ(Params->IcoSizes[0], (TSize{64, 64}));
    // Only the first icon size and bit count checked hold a real value; the later slots checked
    // are zero.
    EXPECT_EQ(Params->IcoSizes[1], (TSize{0, 0}));
    EXPECT_EQ(Params->IcoBitCounts[0], 8);
    EXPECT_EQ(Params->IcoBitCounts[15], 0);
    EXPECT_EQ(Params->PngCompression, 5);
    EXPECT_DOUBLE_EQ(Params->TgaGamma, 2.2);
    EXPECT_EQ(Params->PsTitle, "No Title");
    EXPECT_EQ(Params->PdfCompression, 2);
    EXPECT_DOUBLE_EQ(Params->CameraRawGamma, 0.6);
    EXPECT_TRUE(Params->CameraRawBilinearOnly);
    EXPECT_EQ(Params->RawPixelRowAlign, 8);
    EXPECT_TRUE(Params->PsdReplaceLayers);
    EXPECT_EQ(Params->ImageIndex(), 0);
    EXPECT_EQ(Params->JpegMarkerList.Count(), 0);
    EXPECT_EQ(Params->ColorMap.size(), 0u);
    ExpectNoExif(*Params);
  }
  EXPECT_EQ(IO.Params().Owner(), &IO);
  // With an owner the default resolution is 300; the free object below starts at 0.
  EXPECT_EQ(IO.Params().DpiX(), 300);
  EXPECT_EQ(IO.Params().DpiY(), 300);
  EXPECT_EQ(Free.Owner(), nullptr);
  EXPECT_EQ(Free.DpiX(), 0);
  EXPECT_EQ(Free.DpiY(), 0);
}

// Never called: the test only compares its address, so the body is empty and just the signature
// has to match TGifLzwDecoder.
void FakeGifDecoder(TStream&, std::int32_t, std::int32_t, bool, std::uint8_t*) {}

TEST(IOParamsVals, NewObjectsTakeTheLibraryWideLzwHooks) {
  // The hook is a global shared with every other test in the process, so its value is kept to be
  // put back.
  const TGifLzwDecoder Saved = IEGifLzwDecoder;
  IEGifLzwDecoder = FakeGifDecoder;
  const TIOParamsVals Params(nullptr);
  // Restored before the expectations. That the object still holds the fake afterwards shows that
  // it took its own copy when constructed, instead of reading the global on use.
  IEGifLzwDecoder = Saved;
  EXPECT_EQ(Params.GifLzwDecoder, FakeGifDecoder);
  // The TIFF hook was not replaced, so the object must hold whatever the library has installed.
  EXPECT_EQ(Params.TiffLzwDecompressor, IETiffLzwDecoder);
}

// ResetForLoad is the partial counterpart of SetDefaults: it removes what the previous file left
// behind but not what the caller chose.
TEST(IOParamsVals, ResetForLoadDropsTheMetadataAndKeepsGeometryAndOptions) {
  TIOParamsVals Params(nullptr);
  FillLikeALoad(Params);
  Params.ResetForLoad();
  EXPECT_EQ(Params.JpegMarkerList.Count(), 0);
  EXPECT_EQ(Params.IptcInfoList.Count(), 0);
  EXPECT_TRUE(Params.XmpPacket.empty());
  ExpectNoExif(Params);
  EXPECT_EQ(Params.GifComments.Count(), 0);
  EXPECT_TRUE(Params.DicomTags.Tags().empty());
  EXPECT_EQ(Params.PngTextKeys.Count(), 0);
  EXPECT_EQ(Params.PngTextValues.Count(), 0);
  EXPECT_TRUE(Params.TiffDocumentName.empty() && Params.TiffImageDescription.empty() && Params.TiffPageName.empty());
  EXPECT_TRUE(Params.TgaImageId.empty() && Params.TgaAuthor.empty() && Params.TgaJobName.empty());
  EXPECT_EQ(Params.PxmComments.Count(), 0);
  EXPECT_EQ(Params.ImagingAnnot(), nullptr);
  // The input profile belongs to the loaded image and goes; the output profile is kept for the
  // next one.
  EXPECT_EQ(Params.IccProfiles().InputICC(), nullptr);
  EXPECT_NE(Params.IccProfiles().OutputICC(), nullptr);

  // The resolution stays at 72 and 96 even though the EXIF resolution it agreed with is gone.
  EXPECT_EQ(Params.Width, 640);
  EXPECT_EQ(Params.Height, 480);
  EXPECT_EQ(Params.DpiX(), 72);
  EXPECT_EQ(Params.DpiY(), 96);
  EXPECT_EQ(Params.JpegQuality, 55);
  EXPECT_EQ(Params.TiffCompression, 5);
  // The EXIF orientation goes; the TIFF one is an option of the image.
  EXPECT_EQ(Params.TiffOrientation(), 6);
}

// A marker counts as EXIF only if it is APP1 and its payload starts with the EXIF identifier. The
// first marker fails on payload and the second on type, so the third is deleted; the fourth also
// matches but stays.
TEST(IOParamsVals, ClearExifDeletesOnlyTheFirstExifMarker) {
  TIOParamsVals Params(nullptr);
  AddParamsMarker(Params, IEMarkerAPP1, XmpPayload);
  AddParamsMarker(Params, IEMarkerAPP2, ExifMarkerPayload);
  AddParamsMarker(Params, IEMarkerAPP1, ExifMarkerPayload);
  AddParamsMarker(Params, IEMarkerAPP1, ExifMarkerPayload);
  Params.ClearExif();
  // An ASSERT, because the checks below index the list. The remaining order APP1, APP2, APP1 tells
  // which one went: deleting the first would put APP2 at index 0, and deleting the second would
  // put APP1 at index 1.
  ASSERT_EQ(Params.JpegMarkerList.Count(), 3);
  EXPECT_EQ(Params.JpegMarkerList.MarkerType(0), IEMarkerAPP1);
  EXPECT_EQ(Params.JpegMarkerList.MarkerLength(0), static_cast<std::int32_t>(XmpPayload.size()));
  EXPECT_EQ(Params.JpegMarkerList.MarkerType(1), IEMarkerAPP2);
  EXPECT_EQ(Params.JpegMarkerList.MarkerType(2), IEMarkerAPP1);
}

// The EXIF resolution is stored twice: as the exact double, and as an integer DPI rounded half to
// even and clamped to the 32-bit range. So 72.5 gives 72 but 73.5 gives 74, and 1e300 gives the
// largest integer, not an overflow.
TEST(IOParamsVals, ExifResolutionKeepsTheExactValueAndRoundsTheDpi) {
  struct TCase {
    double Exif;
    std::int32_t Dpi;
  };
  const TCase Cases[] = {
      {71.6, 72},
      {72.5, 72},  // halves to even
      {73.5, 74},
      {-0.4, 0},
      {1e300, std::numeric_limits<std::int32_t>::max()},
      {-1e300, std::numeric_limits<std::int32_t>::min()},
  };
  for (const TCase& Case : Cases) {
    // Names the failing input in the output, since every case shares the same expectations.
    SCOPED_TRACE(Case.Exif);
    TIOParamsVals Params(nullptr);
    Params.SetExifXResolution(Case.Exif);
    Params.SetExifYResolution(Case.Exif);
    EXPECT_EQ(Params.DpiX(), Case.Dpi);
    EXPECT_EQ(Params.DpiY(), Case.Dpi);
    // Exact comparison is right here: the value must come back untouched, without a trip through
    // the integer.
    EXPECT_EQ(Params.ExifXResolution(), Case.Exif);
    EXPECT_EQ(Params.ExifYResolution(), Case.Exif);
  }
  // NaN is kept out of the table because it never equals itself, so the check of the stored value
  // would fail. Its DPI is 0.
  TIOParamsVals Params(nullptr);
  Params.SetExifXResolution(std::nan(""));
  EXPECT_EQ(Params.DpiX(), 0);
  // The link works the other way too: setting the DPI replaces the EXIF value, here the NaN, with
  // 150.0.
  Params.SetDpiX(150);
  EXPECT_EQ(Params.ExifXResolution(), 150.0);
}

// A resolution set on the parameters travels through the owning TImagingIO to the attached view.
// The EXIF setter takes the same path with the rounded number, so 199.7 arrives as 200.
TEST(IOParamsVals, ResolutionSettersReachTheOwnersView) {
  TTestView View;
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View);
  IO.Params().SetDpiX(150);
  IO.Params().SetExifYResolution(199.7);
  EXPECT_EQ(View.DpiX(), 150);
  EXPECT_EQ(View.DpiY(), 200);
  // The defaults never call into the owner.
  IO.Params().SetDefaults();
  // The parameters are back at 300 while the view still shows 150: resetting options must not
  // alter the resolution of the displayed image.
  EXPECT_EQ(View.DpiX(), 150);
  EXPECT_EQ(IO.Params().DpiX(), 300);
}

TEST(IOParamsVals, OneImageIndexAndCountServeEveryFormat) {
  TIOParamsVals Params(nullptr);
  // Starts at a value other than the 5 set below, so that the check proves SetImageCount wrote it.
  Params.MediaFrameCount = 9;
  Params.SetImageIndex(2);
  EXPECT_EQ(Params.ImageIndex(), 2);
  Params.SetImageCount(5);
  EXPECT_EQ(Params.ImageCount(), 5);
  EXPECT_EQ(Params.AviFrameCount, 5);
  EXPECT_EQ(Params.MediaFrameCount, 5);
  Params.SetDefaults();
  EXPECT_EQ(Params.ImageIndex(), 0);
  EXPECT_EQ(Params.ImageCount(), 0);
  EXPECT_EQ(Params.AviFrameCount, 0);
  // The media frame count is not among the defaults: it keeps the 5 while the AVI count returns to
  // 0.
  EXPECT_EQ(Params.MediaFrameCount, 5);
}

// Some switches are stored once per format, with one setter writing all the copies; reading each
// copy back catches a setter that misses one.
TEST(IOParamsVals, SwitchSettersSetEveryCopy) {
  TIOParamsVals Params(nullptr);
  Params.SetAutoOrientation(true);
  EXPECT_TRUE(Params.TiffAutoOrientation());
  EXPECT_TRUE(Params.JpegAutoOrientation());
  Params.SetLoadExifThumbnail(true);
  EXPECT_TRUE(Params.JpegLoadExifThumbnail());
  Params.SetLoadRawPreview(true);
  EXPECT_TRUE(Params.CameraRawLoadPreview());
  // Writes the TIFF and the EXIF orientation together, so both must read 8.
  Params.SetOrientation(8);
  EXPECT_EQ(Params.TiffOrientation(), 8);
  EXPECT_EQ(Params.ExifOrientation(), 8);
  Params.SetDefaults();
  EXPECT_FALSE(Params.TiffAutoOrientation() || Params.JpegAutoOrientation() || Params.JpegLoadExifThumbnail() ||
               Params.CameraRawLoadPreview());
  EXPECT_EQ(Params.TiffOrientation(), 1);
}

// Unlike ResetForLoad, SetDefaults also returns geometry and options to their defaults and frees
// the output and default profiles.
TEST(IOParamsVals, SetDefaultsClearsEverythingAndFreesTheProfiles) {
  TIOParamsVals Params(nullptr);
  FillLikeALoad(Params);
  Params.ColorMap = {{1, 2, 3}};
  Params.FileName = L"photo.jpg";
  // FillLikeALoad makes no default profile, so one is created here; otherwise the last check would
  // pass without anything having been freed.
  Params.GetDefaultICC();
  Params.SetDefaults();
  EXPECT_TRUE(Params.FileName.empty());
  EXPECT_EQ(Params.Width, 0);
  EXPECT_EQ(Params.JpegQuality, 80);
  EXPECT_TRUE(Params.ColorMap.empty());
  EXPECT_EQ(Params.JpegMarkerList.Count(), 0);
  EXPECT_EQ(Params.GifComments.Count(), 0);
  EXPECT_EQ(Params.PngTextKeys.Count(), 0);
  ExpectNoExif(Params);
  EXPECT_EQ(Params.ImagingAnnot(), nullptr);
  EXPECT_EQ(Params.IccProfiles().InputICC(), nullptr);
  EXPECT_EQ(Params.IccProfiles().OutputICC(), nullptr);
  EXPECT_EQ(Params.IccProfiles().DefaultICC(), nullptr);
}

// ImagingAnnot only looks and may return null, while GetImagingAnnot creates the object when there
// is none. Asking twice must give the same object, or annotations added through the first
// reference would be lost.
TEST(IOParamsVals, TheAnnotationsAreMadeOnFirstUseWithTheParametersAsParent) {
  TIOParamsVals Params(nullptr);
  EXPECT_EQ(Params.ImagingAnnot(), nullptr);
  TIEImagingAnnot& Annot = Params.GetImagingAnnot();
  EXPECT_EQ(Annot.Parent(), &Params);
  EXPECT_TRUE(Annot.Objects.empty());
  EXPECT_EQ(&Params.GetImagingAnnot(), &Annot);
  EXPECT_EQ(Params.ImagingAnnot(), &Annot);
}

TEST(IOParamsVals, ExifArrayAccessorsCheckTheirIndex) {
  TIOParamsVals Params(nullptr);
  // The highest valid index of each of these arrays is used: 1, 5 and 2. The throwing calls below
  // go one past the end, which pins the array sizes.
  Params.SetExifISOSpeedRating(1, 400);
  Params.SetExifPrimaryChromaticities(5, 0.06);
  Params.SetExifYCbCrCoefficients(2, 0.114);
  Params.SetExifReferenceBlackWhite(0, 0.0);
  EXPECT_EQ(Params.GetExifISOSpeedRating(1), 400);
  // Setting one element leaves its neighbour absent.
  EXPECT_FALSE(Params.GetExifISOSpeedRating(0).has_value());
  EXPECT_EQ(Params.GetExifPrimaryChromaticities(5), 0.06);
  EXPECT_EQ(Params.GetExifYCbCrCoefficients(2), 0.114);
  // A zero that the file had is not an absent value.
  EXPECT_EQ(Params.GetExifReferenceBlackWhite(0), 0.0);
  EXPECT_THROW(Params.SetExifISOSpeedRating(2, 1), EListError);
  // A negative index is refused as well, and the getters check just as the setters do.
  EXPECT_THROW(Params.GetExifWhitePoint(-1), EListError);
  EXPECT_THROW(Params.SetExifWhitePoint(2, 1.0), EListError);
  EXPECT_THROW(Params.GetExifPrimaryChromaticities(6), EListError);
  EXPECT_THROW(Params.SetExifYCbCrCoefficients(3, 1.0), EListError);
  EXPECT_THROW(Params.GetExifReferenceBlackWhite(6), EListError);
}

// The destination has an owner and a view while the source has neither, so that the owner staying
// put and the resolution reaching the view can both be seen.
TEST(IOParamsVals, AssignCopiesEverythingButOwnerAndMediaFrames) {
  TIOParamsVals Source(nullptr);
  FillLikeALoad(Source);
  Source.FileName = L"photo.jpg";
  Source.ColorMap = {{1, 2, 3}, {4, 5, 6}};
  Source.SetImageIndex(3);
  Source.SetImageCount(7);
  // Media frame data is left out of Assign: the destination must still read 0 for this delay.
  Source.MediaFrameDelay = 40;
  Source.SetAutoOrientation(true);
  Source.SetLoadExifThumbnail(true);
  // Marks one byte of the thumbnail, so that the test can tell copied pixels from a new bitmap of
  // the same size.
  Source.ExifThumbnail->GetRow(0)[0] = 99;

  TTestView View;
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View);
  TIOParamsVals& Dest = IO.Params();
  Dest.Assign(Source);
  EXPECT_EQ(Dest.Owner(), &IO);
  EXPECT_EQ(Dest.FileName, L"photo.jpg");
  EXPECT_EQ(Dest.ColorMap, Source.ColorMap);
  EXPECT_EQ(Dest.JpegQuality, 55);
  EXPECT_EQ(Dest.ImageIndex(), 3);
  EXPECT_EQ(Dest.ImageCount(), 7);
  EXPECT_EQ(Dest.MediaFrameDelay, 0);
  EXPECT_TRUE(Dest.JpegAutoOrientation());
  EXPECT_TRUE(Dest.JpegLoadExifThumbnail());
  // The resolution went through the setters to the view; EXIF keeps its exact value.
  EXPECT_EQ(Dest.DpiX(), 72);
  EXPECT_EQ(View.DpiX(), 72);
  EXPECT_EQ(View.DpiY(), 96);
  // Passing 72 through SetDpiX alone would leave 72.0 here, so the exact EXIF value has to be
  // stored after the resolution setters have run.
  EXPECT_EQ(Dest.ExifXResolution(), 71.6);
  EXPECT_EQ(Dest.ExifOrientation(), 6);
  EXPECT_TRUE(Dest.ExifHasData);
  EXPECT_EQ(Dest.ExifMake, "Camera");
  EXPECT_EQ(Dest.ExifFNumber, 2.8);
  EXPECT_EQ(Dest.GetExifWhitePoint(1), 0.329);
  // An absent element must arrive as absent, not as zero.
  EXPECT_FALSE(Dest.GetExifWhitePoint(0).has_value());
  EXPECT_EQ(Dest.ExifExposureMode, 0);
  EXPECT_EQ(Dest.ExifMakerNote.DataSize(), 2);
  EXPECT_EQ(Dest.JpegMarkerList.Count(), 2);
  EXPECT_EQ(Dest.IptcInfoList.Count(), 1);
  EXPECT_EQ(Dest.DicomTags.Tags().size(), 1u);
  EXPECT_EQ(Dest.GifComments.Strings(0), "gif");
  EXPECT_EQ(Dest.PngTextValues.Strings(0), "A title");
  EXPECT_EQ(Dest.PxmComments.Strings(0), "pnm");
  // Copies, not shared objects.
  ASSERT_NE(Dest.ExifThumbnail, nullptr);
  // Different pointers with the same size and pixel show a deep copy; each object owns and frees
  // its own thumbnail.
  EXPECT_NE(Dest.ExifThumbnail.get(), Source.ExifThumbnail.get());
  EXPECT_EQ(Dest.ExifThumbnail->GetWidth(), 4);
  EXPECT_EQ(Dest.ExifThumbnail->GetRow(0)[0], 99);
  // Checked through InputICC first, because GetInputICC creates a profile when there is none and
  // would hide a missing copy.
  ASSERT_NE(Dest.IccProfiles().InputICC(), nullptr);
  EXPECT_NE(Dest.IccProfiles().InputICC(), Source.IccProfiles().InputICC());
  EXPECT_EQ(Dest.GetInputICC().Raw(), Source.GetInputICC().Raw());
  ASSERT_NE(Dest.ImagingAnnot(), nullptr);
  EXPECT_NE(Dest.ImagingAnnot(), Source.ImagingAnnot());
  // The copied annotations must point to their new holder; keeping the source as parent would
  // leave a dangling pointer once the source is destroyed.
  EXPECT_EQ(Dest.ImagingAnnot()->Parent(), &Dest);
  ASSERT_EQ(Dest.ImagingAnnot()->Objects.size(), 1u);
  EXPECT_EQ(Dest.ImagingAnnot()->Objects[0].Text(), "note");
}

TEST(IOParamsVals, AssignFromAnObjectWithoutProfilesThumbnailOrAnnotationsFreesThem) {
  TIOParamsVals Dest(nullptr);
  FillLikeALoad(Dest);
  // Completes the set of three profiles, so that freeing each of them is really tested.
  Dest.GetDefaultICC();
  const TIOParamsVals Source(nullptr);
  Dest.Assign(Source);
  EXPECT_EQ(Dest.ImagingAnnot(), nullptr);
  EXPECT_EQ(Dest.IccProfiles().InputICC(), nullptr);
  EXPECT_EQ(Dest.IccProfiles().OutputICC(), nullptr);
  EXPECT_EQ(Dest.IccProfiles().DefaultICC(), nullptr);
  ExpectNoExif(Dest);
  EXPECT_EQ(Dest.JpegMarkerList.Count(), 0);
  // Assigning an object to itself changes nothing.
  FillLikeALoad(Dest);
  // Without a check for self-assignment, clearing the destination first would also empty the
  // source. The two markers from FillLikeALoad must still be there.
  Dest.Assign(Dest);
  EXPECT_EQ(Dest.JpegMarkerList.Count(), 2);
  EXPECT_NE(Dest.IccProfiles().InputICC(), nullptr);
}

// The source carries a full set of metadata, so anything copied beyond the save options shows up
// in the destination.
TEST(IOParamsVals, CopySaveOptionsCopiesOnlyTheSaveOptions) {
  TIOParamsVals Source(nullptr);
  FillLikeALoad(Source);
  Source.BitsPerSample = 1;
  Source.SetAutoOrientation(true);
  Source.JpegProgressive = true;
  Source.J2000Rate = 0.5;
  Source.PcxCompression = false;
  Source.BmpVersion = 3;
  Source.PngFilter = 2;
  Source.TgaGrayscale = true;
  TIOParamsVals Dest(nullptr);
  Dest.CopySaveOptions(Source);
  EXPECT_EQ(Dest.BitsPerSample, 1);
  EXPECT_EQ(Dest.TiffCompression, 5);
  // The orientation arrives in the TIFF option alone: the EXIF orientation of the destination
  // stays absent, so the copy does not go through a setter that writes both.
  EXPECT_EQ(Dest.TiffOrientation(), 6);
  // SetAutoOrientation switched on both the TIFF and the JPEG copy in the source, but only the
  // TIFF one counts as a save option.
  EXPECT_TRUE(Dest.TiffAutoOrientation());
  EXPECT_EQ(Dest.JpegQuality, 55);
  EXPECT_TRUE(Dest.JpegProgressive);
  EXPECT_EQ(Dest.J2000Rate, 0.5);
  EXPECT_FALSE(Dest.PcxCompression);
  EXPECT_EQ(Dest.BmpVersion, 3);
  EXPECT_EQ(Dest.PngFilter, 2);
  EXPECT_TRUE(Dest.TgaGrayscale);
  // Not save options.
  EXPECT_FALSE(Dest.JpegAutoOrientation());
  EXPECT_EQ(Dest.Width, 0);
  EXPECT_EQ(Dest.DpiX(), 0);
  EXPECT_FALSE(Dest.ExifOrientation().has_value());
  EXPECT_EQ(Dest.JpegMarkerList.Count(), 0);
  EXPECT_TRUE(Dest.ExifMake.empty());
  EXPECT_EQ(Dest.IccProfiles().InputICC(), nullptr);
}

TEST(DescribeFileParams, NamesTheFormatAndItsMainOptions) {
  struct TCase {
    std::int32_t FileType;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*Set)(TIOParamsVals&);
    std::wstring Text;
  };
  // Cases with and without a suffix are paired. JPEG colour space 2 adds YCbCr while 0 adds
  // nothing; TIFF compression 10 adds Deflate while 11 leaves the bare format name. An unknown
  // type and AVI give an empty text.
  const TCase Cases[] = {
      {ioJPEG, [](TIOParamsVals& P) { P.JpegColorSpace = 2; }, L"JPEG Bitmap (JPG) YCbCr"},
      {ioJPEG, [](TIOParamsVals& P) { P.JpegColorSpace = 4; }, L"JPEG Bitmap (JPG) YCbCrK"},
      {ioJPEG, [](TIOParamsVals& P) { P.JpegColorSpace = 0; }, L"JPEG Bitmap (JPG)"},
      {ioTIFF, [](TIOParamsVals& P) { P.TiffCompression = 6; }, L"TIFF Bitmap (TIF) Jpeg v.5"},
      {ioTIFF, [](TIOParamsVals& P) { P.TiffCompression = 10; }, L"TIFF Bitmap (TIF) Deflate"},
      {ioTIFF, [](TIOParamsVals& P) { P.TiffCompression = 11; }, L"TIFF Bitmap (TIF)"},
      {ioGIF, [](TIOParamsVals& P) { P.GifInterlaced = true; }, L"CompuServe Bitmap (GIF) Interlaced"},
      {ioGIF, [](TIOParamsVals&) {}, L"CompuServe Bitmap (GIF)"},
      {ioPCX, [](TIOParamsVals& P) { P.PcxCompression = false; }, L"PaintBrush (PCX) Uncompressed"},
      {ioBMP, [](TIOParamsVals& P) { P.BmpVersion = 2; }, L"Windows Bitmap (BMP) OS/2 v.1"},
      {ioPNG, [](TIOParamsVals& P) { P.PngInterlaced = true; }, L"Portable Network Graphics (PNG) Interlaced"},
      {ioTGA, [](TIOParamsVals&) {}, L"Targa Bitmap (TGA) Compressed"},
      {ioTGA, [](TIOParamsVals& P) { P.TgaCompressed = false; }, L"Targa Bitmap (TGA) Uncompressed"},
      {ioJ2K, [](TIOParamsVals& P) { P.J2000ColorSpace = 0; }, L"JPEG2000 Code Stream (J2K) Gray level"},
      {ioJP2, [](TIOParamsVals&) {}, L"JPEG2000 (JP2) RGB"},
      {ioRAW, [](TIOParamsVals& P) { P.CameraRawCameraName = "Canon EOS"; }, L"Camera RAW (CRW) (Canon EOS)"},
      {ioICO, [](TIOParamsVals&) {}, L"Windows Icon (ICO)"},
      {ioUnknown, [](TIOParamsVals&) {}, L""},
      {ioAVI, [](TIOParamsVals&) {}, L""},
  };
  for (const TCase& Case : Cases) {
    // A new object for each case, so that options set by one row cannot leak into the next and
    // rows with an empty lambda describe the defaults, such as a compressed TGA.
    TIOParamsVals Params(nullptr);
    Params.FileType = Case.FileType;
    Case.Set(Params);
    EXPECT_EQ(DescribeFileParams(Params), Case.Text);
  }
}

}  // namespace
