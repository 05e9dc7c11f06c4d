/*
 * Runs the PNM and WBMP readers and writers on small files held in memory and checks pixels,
 * parameters and written bytes. TPxmRead feeds a string to one of the two readers and keeps the
 * bitmap, the parameters and the abort flag; Written turns a bitmap back into a string. Both give
 * the codec a progress object that points at an abort flag, and a refused file shows in that flag.
 * The round trip tests join the two halves and compare what comes back.
 */
#include "pxmfilt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iedefs.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "wbmpfilt.h"

namespace {

// One read of the PNM or WBMP reader and what it left.
struct TPxmRead {
  TIEBitmap Bitmap;
  TIOParamsVals Params{nullptr};
  TIEAbortFlag Aborting = false;

  // Aborting is not cleared here, so a flag raised by one file would still stand at the next: each
  // file gets its own TPxmRead. The progress object ends with this call, but the flag it points at
  // is a member.
  void Read(const std::string& File, bool Wbmp = false) {
    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    if (Wbmp) {
      ReadWbmpStream(Stream, Bitmap, Params, Progress, false);
    } else {
      ReadPxmStream(Stream, Bitmap, Params, Progress, false);
    }
  }
};

// What a writer wrote; Aborting tells whether it failed.
std::string Written(TIEBitmap& Bitmap, TIOParamsVals& Params, bool Wbmp, TIEAbortFlag& Aborting) {
  TMemoryStream Stream;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  if (Wbmp) {
    WriteWbmpStream(Stream, Bitmap, Progress);
  } else {
    WritePxmStream(Stream, Bitmap, Params, Progress);
  }
  return {static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size())};
}

TEST(PxmRead, GreySamplesScaleByTheMaximum) {
  TPxmRead Read;
  // Samples are stretched from 0..15 to 0..255: 15 gives 255 and 7 gives 7 x 255 / 15 = 119.
  // BitsPerSample then reports the 8 bits of the bitmap.
  Read.Read(std::string("P5 2 1 15\n") + "\x0F\x07");
  ASSERT_FALSE(Read.Aborting);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(0, 0), (TIEColorBGR{255, 255, 255}));
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(1, 0), (TIEColorBGR{119, 119, 119}));
  EXPECT_EQ(Read.Params.BitsPerSample, 8);
  EXPECT_EQ(Read.Params.SamplesPerPixel, 1);
}

TEST(PxmRead, CommentsAnywhereInTheHeaderAreKeptInOrder) {
  TPxmRead Read;
  Read.Read("P1\n# first\n3 # second\n# third\n1\n0 1 0");
  ASSERT_FALSE(Read.Aborting);
  ASSERT_EQ(Read.Params.PxmComments.Count(), 3);
  EXPECT_EQ(Read.Params.PxmComments.Strings(0), "first");
  EXPECT_EQ(Read.Params.PxmComments.Strings(1), "second");
  EXPECT_EQ(Read.Params.PxmComments.Strings(2), "third");
  EXPECT_EQ(Read.Bitmap.GetWidth(), 3);
  // "0" is white.
  EXPECT_NE(GetRowBit(Read.Bitmap.GetRow(0), 0), 0);
  EXPECT_EQ(GetRowBit(Read.Bitmap.GetRow(0), 1), 0);
}

TEST(PxmRead, PlainSamplesAboveTheMaximumWrapInTheByte) {
  TPxmRead Read;
  // The colour type lists blue first: blue 100 of 100 gives 255, green 50 gives 127.5, cut to 127,
  // and red 200 is the one that wraps.
  Read.Read("P3 1 1 100\n200 50 100");
  ASSERT_FALSE(Read.Aborting);
  // Trunc(200 / 100 x 255) = 510, 8 bits of it 254.
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(0, 0), (TIEColorBGR{255, 127, 254}));
}

TEST(PxmRead, BinaryBitmapsStoreBlackAsOne) {
  TPxmRead Read;
  // Ten pixels take two bytes. 0x80 sets pixel 0 and 0x40 sets pixel 9, the second bit of the
  // second byte; the six bits after it are padding.
  Read.Read(std::string("P4 10 1\n") + "\x80\x40");
  ASSERT_FALSE(Read.Aborting);
  ASSERT_EQ(Read.Bitmap.GetPixelFormat(), ie1g);
  EXPECT_EQ(GetRowBit(Read.Bitmap.GetRow(0), 0), 0);
  EXPECT_NE(GetRowBit(Read.Bitmap.GetRow(0), 1), 0);
  EXPECT_EQ(GetRowBit(Read.Bitmap.GetRow(0), 9), 0);
}

TEST(PxmRead, HeadersWithoutAUsableSizeOrMaximumAreRefused) {
  const char* const Headers[] = {
      "P7 1 1 255\n",
      "P6 0 1 255\n",
      "P6 1 x 255\n",
      "P6 1 1 0\n",
      "P5 1 1 0\n",
      "P6 1 1 65536\n",
      "P2 1 1 70000\n",
      "P6 200000 1 255\n",     // a side beyond the limits
      "P6 20000 20000 255\n",  // pixels beyond the limits
      "P6 1",
  };
  for (const char* Header : Headers) {
    TPxmRead Read;
    // Six bytes are enough for one pixel of three 16-bit samples, so the complete one-pixel
    // headers cannot fail for lack of data.
    Read.Read(std::string(Header) + std::string(6, '\x01'));
    EXPECT_TRUE(Read.Aborting) << Header;
  }
}

TEST(PxmRead, DataThatEndsEarlyKeepsWhatWasReadWhenItCouldBeTheImage) {
  for (const char* File : {"P6 2 2 255\n\x01\x02\x03\x04", "P3 2 2 255 3 2 1 6", "P5 2 2 255\n\x09"}) {
    TPxmRead Read;
    Read.Read(File);
    EXPECT_FALSE(Read.Aborting) << File;
    EXPECT_EQ(Read.Bitmap.GetWidth(), 2) << File;
  }
  // An image of more than 4 MiB needs data for half its samples at least
  // (3000 x 2000 grey: 3,000,000 bytes, one byte or character a sample);
  // with less, the size is refused before its bitmap is made.
  struct TCase {
    std::string Header;
    std::size_t Data;
    bool Read;
  };
  for (const TCase& Case : {TCase{"P5 3000 2000 255\n", 3000000, true}, TCase{"P5 3000 2000 255\n", 2999999, false},
                            TCase{"P2 3000 2000 1\n", 3000000, true}, TCase{"P2 3000 2000 1\n", 2999999, false},
                            TCase{"P6 16384 16384 255\n", 5, false}, TCase{"P4 16384 16384\n", 5, false},
                            TCase{"P1 16384 16384\n", 5, false}}) {
    SCOPED_TRACE(Case.Header + std::to_string(Case.Data));
    TPxmRead Read;
    // Samples of 7 for the binary forms; "1" (the maximum) and a blank for the plain ones.
    const bool Plain = Case.Header[1] <= '3';
    std::string Data(Case.Data, '\x07');
    if (Plain) {
      // A digit and a blank alternate, so 3,000,000 characters hold 1,500,000 samples. That is a
      // quarter of the image, but the size check counts characters and lets it pass.
      for (std::size_t At = 0; At < Data.size(); ++At) Data[At] = At % 2 == 0 ? '1' : ' ';
    }
    Read.Read(Case.Header + Data);
    EXPECT_EQ(Read.Aborting, !Case.Read);
    if (!Case.Read) {
      EXPECT_EQ(Read.Bitmap.GetWidth(), 0);
      continue;
    }
    // The rows read are there: the first half of a binary file's, a quarter of a plain one's.
    EXPECT_EQ(Read.Bitmap.GetPixelBGR(2999, Plain ? 499 : 999).g, Plain ? 255 : 7);
  }
}

TEST(PxmRoundTrip, SixteenBitSamplesKeepTheirValuesAndOrder) {
  // Red 0x1234, green 0xABCD, blue 0x0102.
  const std::string File = std::string("P6 1 1 65535\n") + "\x12\x34\xAB\xCD\x01\x02";
  TPxmRead Read;
  Read.Params.NativePixelFormat = true;
  Read.Read(File);
  ASSERT_FALSE(Read.Aborting);
  ASSERT_EQ(Read.Bitmap.GetPixelFormat(), ieRGB48);
  EXPECT_EQ(Read.Params.BitsPerSample, 16);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR48(0, 0), (TIEColorRGB48{0x1234, 0xABCD, 0x0102}));
  TIEAbortFlag Aborting = false;
  // The writer takes the depth from the parameters that the read left, here 16 bits, so the header
  // comes out the same.
  EXPECT_EQ(Written(Read.Bitmap, Read.Params, false, Aborting), File);

  // Without the native format, the high bytes.
  TPxmRead Narrow;
  Narrow.Read(File);
  EXPECT_EQ(Narrow.Bitmap.GetPixelBGR(0, 0), (TIEColorBGR{0x01, 0xAB, 0x12}));
}

TEST(PxmWrite, EachFormHasItsHeaderAndRows) {
  TIEBitmap Color(2, 1, ie24RGB);
  Color.SetPixelBGR(0, 0, {2, 2, 2});
  Color.SetPixelBGR(1, 0, {255, 255, 255});
  TIEBitmap Bilevel(9, 1, ie1g);
  Bilevel.FillAll(0);
  SetRowBit(Bilevel.GetRow(0), 0, true);
  struct TCase {
    TIEBitmap* Bitmap;
    std::int32_t BitsPerSample;
    std::int32_t SamplesPerPixel;
    std::string Expected;
  };
  // The parameters choose between P6 and P5 and between one and two bytes a sample, but the
  // bilevel bitmap gives P4 even when they ask for 8 bits and three samples. For 16 bits, an 8-bit
  // value fills both bytes: 2 becomes 0x0202.
  const TCase Cases[] = {
      {&Color, 8, 3, std::string("P6 2 1 255\n") + "\x02\x02\x02\xFF\xFF\xFF"},
      {&Color, 8, 1, std::string("P5 2 1 255\n") + std::string(1, '\x02') + "\xFF"},
      {&Color, 16, 3, std::string("P6 2 1 65535\n") + std::string(6, '\x02') + std::string(6, '\xFF')},
      // The bitmap's white is the format's 0.
      {&Bilevel, 8, 3, std::string("P4 9 1\n") + "\x7F\xFF"},
      {&Color, 1, 1, std::string("P4 2 1\n") + "\x40"},
  };
  for (const TCase& Case : Cases) {
    TIOParamsVals Params(nullptr);
    Params.BitsPerSample = Case.BitsPerSample;
    Params.SamplesPerPixel = Case.SamplesPerPixel;
    TIEAbortFlag Aborting = false;
    const std::string File = Written(*Case.Bitmap, Params, false, Aborting);
    EXPECT_FALSE(Aborting);
    // Whatever a row's padding holds, only the pixels are compared.
    EXPECT_EQ(File.substr(0, Case.Expected.size() - 1), Case.Expected.substr(0, Case.Expected.size() - 1))
        << Case.Expected;
  }
}

TEST(PxmWrite, EveryCommentHasItsOwnLine) {
  TIEBitmap Bitmap(1, 1, ie1g);
  TIOParamsVals Params(nullptr);
  Params.PxmComments.Add("one");
  Params.PxmComments.Add("two");
  TIEAbortFlag Aborting = false;
  const std::string File = Written(Bitmap, Params, false, Aborting);
  // The bitmap is not filled, so its single data byte is left out of the comparison. The read
  // below shows that the empty line between the comments does no harm.
  EXPECT_EQ(File.substr(0, File.size() - 1), "P4 \n# one\n\n# two\n1 1\n");
  TPxmRead Read;
  Read.Read(File);
  ASSERT_EQ(Read.Params.PxmComments.Count(), 2);
  EXPECT_EQ(Read.Params.PxmComments.Strings(1), "two");
}

TEST(WbmpRead, HeadersOtherThanTypeZeroWithASizeAreRefused) {
  // In turn: type 1, a second byte other than 0, width 0, no height, and a width of 268,435,455
  // (four groups of seven 1 bits). Without a height, the appended 0xFF bytes are read as one that
  // does not end, since their top bit announces another byte. The lengths are given because the
  // strings hold zero bytes.
  for (const std::string& Header :
       {std::string("\x01\x00\x01\x01", 4), std::string("\x00\x01\x01\x01", 4), std::string("\x00\x00\x00\x01", 4),
        std::string("\x00\x00\x01", 3), std::string("\x00\x00\xFF\xFF\xFF\x7F\x01", 7)}) {
    TPxmRead Read;
    Read.Read(Header + std::string(4, '\xFF'), true);
    EXPECT_TRUE(Read.Aborting);
  }
}

TEST(WbmpRoundTrip, AWidthOf200TakesTwoBytes) {
  TIEBitmap Bitmap(200, 2, ie1g);
  Bitmap.FillAll(0);
  SetRowBit(Bitmap.GetRow(1), 199, true);
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  const std::string File = Written(Bitmap, Params, true, Aborting);
  ASSERT_FALSE(Aborting);
  // 200 = 1 x 128 + 72: the first byte is 1 with the continuation bit, 0x81, the second is 72,
  // 0x48. Each row of 200 pixels then takes 25 bytes.
  EXPECT_EQ(File.substr(0, 5), std::string("\x00\x00\x81\x48\x02", 5));
  EXPECT_EQ(File.size(), 5u + 2 * 25);
  TPxmRead Read;
  Read.Read(File, true);
  ASSERT_FALSE(Read.Aborting);
  EXPECT_EQ(Read.Bitmap.GetWidth(), 200);
  EXPECT_NE(GetRowBit(Read.Bitmap.GetRow(1), 199), 0);
  EXPECT_EQ(GetRowBit(Read.Bitmap.GetRow(0), 199), 0);
}

TEST(WbmpLoad, KeepsItsPixelsWhateverTheDefaultResolution) {
  // A WBMP has no resolution of its own: the library's defaults, unequal
  // here, must not make AutoAdjustDPI resample it.
  const std::int32_t SavedX = IEDefaultDpiX, SavedY = IEDefaultDpiY;
  IEDefaultDpiX = 200;
  IEDefaultDpiY = 100;
  TImagingIO IO(nullptr);
  IO.SetAutoAdjustDPI(true);
  const char Wbmp[] = "\0\0\x04\x02\xF0\xA0";
  TIEMemStream Stream(Wbmp, sizeof Wbmp - 1);
  IO.LoadWbmpStream(Stream);
  // The defaults are globals and go back before the first assertion: a failed ASSERT leaves the
  // test at once, and later tests would run with the changed values.
  IEDefaultDpiX = SavedX;
  IEDefaultDpiY = SavedY;
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 4);
  EXPECT_EQ(IO.WorkingBitmap()->GetHeight(), 2);
}

TEST(WbmpWrite, LargeImagesKeepTheirTopLeftPart) {
  TIEBitmap Bitmap(640, 480, ie1g);
  // Column 254 of row 190 is the last pixel of the 255 x 191 part that is kept, so it must come
  // back in the same place.
  SetRowBit(Bitmap.GetRow(190), 254, true);
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  const std::string File = Written(Bitmap, Params, true, Aborting);
  TPxmRead Read;
  Read.Read(File, true);
  ASSERT_FALSE(Read.Aborting);
  EXPECT_EQ(Read.Bitmap.GetWidth(), 255);
  EXPECT_EQ(Read.Bitmap.GetHeight(), 191);
  EXPECT_NE(GetRowBit(Read.Bitmap.GetRow(190), 254), 0);
  EXPECT_EQ(Bitmap.GetWidth(), 640);
}

}  // namespace
