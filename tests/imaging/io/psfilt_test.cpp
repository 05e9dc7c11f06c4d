/*
 * Checks the PostScript writer by the text it puts out, without rendering it. Most tests paint a
 * pattern, write it as a document of one page and compare single lines, found by their distance
 * from a known line such as the page comment or the image matrix. Others drive the document in
 * steps: begin it, add pages, end it. These steps share one stream and a document object that
 * remembers positions in it, which is how the page count in the header can change after pages have
 * been added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iepsfilt.h"
#include "ioparams.h"
#include "memorystream.h"
#include "psdocuments.h"

using namespace psdocuments;

namespace {

// Gives the first match, or Lines.size() when the line is missing. Callers therefore check the
// result against the size before they use it as an index.
std::size_t IndexOf(const std::vector<std::string>& Lines, const std::string& Line) {
  return static_cast<std::size_t>(std::find(Lines.begin(), Lines.end(), Line) - Lines.begin());
}

// The ASCII85 characters between the BeginData line and "%%EndData": line
// breaks and the "~>" end markers left out.
std::size_t DataCharacters(const std::vector<std::string>& Lines, std::size_t DataStart) {
  // DataStart has to be the line after the image operator, which stands between the BeginData line
  // and the data; an earlier start would count the operator too.
  std::size_t Count = 0;
  for (std::size_t I = DataStart; I < Lines.size() && Lines[I] != "%%EndData"; ++I) {
    std::string Line = Lines[I];
    // Searches from the start again after each removal, until no marker is left in the line.
    for (std::size_t At; (At = Line.find("~>")) != std::string::npos;) Line.erase(At, 2);
    Count += Line.size();
  }
  return Count;
}

// The tests compare whole lines, so the run of spaces has to match exactly.
std::string BeginDataLine(std::size_t Characters) {
  return "%%BeginData:      " + std::to_string(Characters) + " ASCII Bytes";
}

}  // namespace

TEST(PsWriter, HeaderIsWrittenByteForByte) {
  TIOParamsVals Params(nullptr);
  Params.PsTitle = "Plan";
  Params.PsPaperWidth = 612;
  Params.PsPaperHeight = 792;
  TMemoryStream Stream;
  const std::unique_ptr<TIEPsDocument> Document = BeginPsDocument(Stream, Params);
  const std::string Text = WrittenText(Stream);
  // regex_match has to cover the whole text, so anything extra before or after the header fails
  // too. Only the creation date is left open. The bounding box ends one point short of the paper:
  // 612 x 792 gives 611 791.
  const std::regex Expected(
      "%!PS-Adobe-3\\.0\r\n"
      "%%Creator: Imaging by Lumivex\r\n"
      "%%Title: Plan\r\n"
      "%%CreationDate: \\S+ \\S+ \\d\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\r\n"
      "%%DocumentData: Clean7Bit\r\n"
      "%%LanguageLevel: 2\r\n"
      "%%Pages: 0     \r\n"
      "%%BoundingBox: 0 0 611 791\r\n"
      "%%EndComments\r\n"
      "%%BeginProlog\r\n"
      "10 dict begin\r\n"
      "%%EndProlog\r\n");
  EXPECT_TRUE(std::regex_match(Text, Expected)) << Text;
  // The page count position is the start of the "%%Pages: " line, not of the number; the end
  // position is where the header stops.
  EXPECT_EQ(Document->PageCountPosition, static_cast<std::int64_t>(Text.find("%%Pages: ")));
  EXPECT_EQ(Document->EndPosition, static_cast<std::int64_t>(Text.size()));
}

TEST(PsWriter, BilevelPageWithTheDefaultsHasItsLinesInOrder) {
  TIEBitmap Bitmap;
  PaintPattern(Bitmap, 100, 50, ie1g);
  TIOParamsVals Params(nullptr);
  // Deliberately wrong for a bilevel image: the writer has to replace them with 1 and 1.
  Params.BitsPerSample = 8;
  Params.SamplesPerPixel = 3;
  const std::vector<std::string> Lines = CrLfLines(OnePageDocument(Bitmap, Params));
  EXPECT_EQ(Params.BitsPerSample, 1);
  EXPECT_EQ(Params.SamplesPerPixel, 1);
  ASSERT_GT(Lines.size(), 30u);
  EXPECT_EQ(Lines[6], "%%Pages: 1     ");
  EXPECT_EQ(Lines[7], "%%BoundingBox: 0 0 594 841");
  const std::size_t Page = IndexOf(Lines, "%%Page: 1 1");
  ASSERT_LT(Page + 9, Lines.size());
  EXPECT_EQ(Page, 12u);
  const std::vector<std::string> PageLines(Lines.begin() + static_cast<std::ptrdiff_t>(Page) + 1,
                                           Lines.begin() + static_cast<std::ptrdiff_t>(Page) + 6);
  // The default paper is 595 x 842. The smaller ratio, 595 / 100 = 5.95, sets the scale: 100
  // becomes 595 and 50 becomes 297.5, cut to 297. The origin moves to the top of the page and the
  // negative height makes the rows run downwards.
  EXPECT_EQ(PageLines, (std::vector<std::string>{
                           "0 842 translate", "595 -297 scale", "100 50 1", "[ 100 0 0 50 0 0 ]",
                           "currentfile /ASCII85Decode filter << /K -1 /BlackIs1 true /Columns 100 /Rows 50 "
                           "/EndOfLine false /Uncompressed true /EncodedByteAlign false /EndOfBlock false >> "
                           "/CCITTFaxDecode filter"}));
  // The data starts at Page + 8, because "image" stands at Page + 7.
  EXPECT_EQ(Lines[Page + 6], BeginDataLine(DataCharacters(Lines, Page + 8)));
  EXPECT_EQ(Lines[Page + 7], "image");
  const std::vector<std::string> Tail(Lines.end() - 5, Lines.end());
  EXPECT_EQ(Tail, (std::vector<std::string>{"%%EndData", "showpage", "%%Trailer", "end", "%%EOF"}));
  // One ASCII85 block: its end marker closes the data.
  EXPECT_EQ(Lines[Lines.size() - 6].substr(Lines[Lines.size() - 6].size() - 2), "~>");
}

TEST(PsWriter, EachCompressionHasItsDataSourceLines) {
  struct TCase {
    TIEBitmapPixelFormat Format;
    std::uint8_t Compression;
    std::vector<std::string> SourceLines;
  };
  const std::string RunLength = "currentfile /ASCII85Decode filter /RunLengthDecode filter";
  // Color data is read row by row, one plane after the other, so each string holds one byte per
  // pixel of the 20 pixel width. "true 3" announces three separate sources; JPEG has a single
  // interleaved one and uses "false 3". The CCITT settings take these lines too, since they code
  // only bilevel images.
  const std::vector<std::string> Planes = {
      "/rstr 20 string def",
      "/gstr 20 string def",
      "/bstr 20 string def",
      "{currentfile /ASCII85Decode filter /RunLengthDecode filter rstr readstring pop}",
      "{currentfile /ASCII85Decode filter /RunLengthDecode filter gstr readstring pop}",
      "{currentfile /ASCII85Decode filter /RunLengthDecode filter bstr readstring pop}",
      "true 3"};
  const std::vector<TCase> Cases = {
      {ie1g, psRunLength, {RunLength}},
      // JPEG does not code bilevel images: they take RunLength.
      {ie1g, psJpeg, {RunLength}},
      {ie1g,
       psCcittG3TwoDimensional,
       {"currentfile /ASCII85Decode filter << /K 1 /BlackIs1 true /Columns 20 /Rows 10 /EndOfLine false "
        "/Uncompressed true /EncodedByteAlign false /EndOfBlock false >> /CCITTFaxDecode filter"}},
      {ie24RGB, psRunLength, Planes},
      {ie24RGB, psCcittG4, Planes},
      {ie24RGB, psCcittG3TwoDimensional, Planes},
      {ie24RGB, psJpeg, {"currentfile /ASCII85Decode filter << >> /DCTDecode filter", "false 3"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "format " << int{Case.Format} << ", compression " << int{Case.Compression});
    TIEBitmap Bitmap;
    PaintPattern(Bitmap, 20, 10, Case.Format);
    TIOParamsVals Params(nullptr);
    Params.PsCompression = Case.Compression;
    const std::vector<std::string> Lines = CrLfLines(OnePageDocument(Bitmap, Params));
    // The data source follows the matrix line. If that line is missing, Source lies past the end
    // and the assertion below stops the test before any line is read.
    const std::size_t Source = IndexOf(Lines, "[ 20 0 0 10 0 0 ]") + 1;
    ASSERT_LT(Source + Case.SourceLines.size() + 2, Lines.size());
    const std::vector<std::string> Got(Lines.begin() + static_cast<std::ptrdiff_t>(Source),
                                       Lines.begin() + static_cast<std::ptrdiff_t>(Source + Case.SourceLines.size()));
    EXPECT_EQ(Got, Case.SourceLines);
    const std::size_t BeginData = Source + Case.SourceLines.size();
    EXPECT_EQ(Lines[BeginData], BeginDataLine(DataCharacters(Lines, BeginData + 2)));
    EXPECT_EQ(Lines[BeginData + 1], Case.Format == ie1g ? "image" : "colorimage");
    // The line before the matrix holds width, height and bits per sample: 1 for bilevel, 8 for
    // color.
    EXPECT_EQ(Lines[Source - 2], Case.Format == ie1g ? "20 10 1" : "20 10 8");
  }
}

TEST(PsWriter, ColorRunLengthRowsAreThreeBlocksEach) {
  TIEBitmap Bitmap;
  PaintPattern(Bitmap, 30, 7, ie24RGB);
  TIOParamsVals Params(nullptr);
  Params.PsCompression = psRunLength;
  const std::string Text = OnePageDocument(Bitmap, Params);
  std::size_t Blocks = 0;
  // Steps over the 4 characters of each match, so no end marker is counted twice.
  for (std::size_t At = 0; (At = Text.find("~>\r\n", At)) != std::string::npos; At += 4) ++Blocks;
  EXPECT_EQ(Blocks, 3u * 7u);
  EXPECT_EQ(Params.BitsPerSample, 8);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
}

TEST(PsWriter, ImageIsFittedIntoThePage) {
  // The wide and square images are limited by the page width, the tall one by its height. Images
  // smaller than the page are enlarged: 10 x 10 grows to 595 x 595.
  struct TCase {
    std::int32_t Width, Height;
    const char* Scale;
  };
  // The scale is a double and the products are truncated.
  for (const TCase& Case : {TCase{600, 300, "595 -297 scale"}, TCase{300, 600, "420 -841 scale"},
                            TCase{100, 50, "595 -297 scale"}, TCase{10, 10, "595 -595 scale"}}) {
    TIEBitmap Bitmap;
    PaintPattern(Bitmap, Case.Width, Case.Height, ie1g);
    TIOParamsVals Params(nullptr);
    Params.PsCompression = psRunLength;
    const std::vector<std::string> Lines = CrLfLines(OnePageDocument(Bitmap, Params));
    // An index equal to the number of lines means the scale line was not found.
    EXPECT_NE(IndexOf(Lines, Case.Scale), Lines.size()) << Case.Width << " x " << Case.Height;
  }
}

TEST(PsWriter, PagesAreCountedInPlaceAndTheTrailerGoesBehindTheLast) {
  TIOParamsVals Params(nullptr);
  TMemoryStream Stream;
  std::unique_ptr<TIEPsDocument> Document = BeginPsDocument(Stream, Params);
  // Taken before a page is added, so it marks where the first page begins.
  const std::int64_t HeaderLength = Document->EndPosition;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  TIEBitmap Bitmap;
  PaintPattern(Bitmap, 16, 8, ie1g);
  AddPsPage(*Document, Stream, Bitmap, Params, Progress);
  const std::string OnePage = WrittenText(Stream);
  AddPsPage(*Document, Stream, Bitmap, Params, Progress);
  // The document is handed over here and can't be used for further pages.
  EndPsDocument(std::move(Document), Stream);
  const std::string Text = WrittenText(Stream);
  EXPECT_EQ(Text.find("%%EndProlog\r\n") + 13, static_cast<std::size_t>(HeaderLength));
  // The spaces after the number keep the field at a fixed width, so a new count overwrites the old
  // one without moving what follows.
  EXPECT_NE(Text.find("%%Pages: 2     \r\n%%BoundingBox"), std::string::npos);
  EXPECT_NE(Text.find("\r\n%%Page: 1 1\r\n"), std::string::npos);
  EXPECT_NE(Text.find("\r\n%%Page: 2 2\r\n"), std::string::npos);
  // The first page is where it was; the second follows it.
  EXPECT_EQ(
      Text.substr(static_cast<std::size_t>(HeaderLength), OnePage.size() - static_cast<std::size_t>(HeaderLength)),
      OnePage.substr(static_cast<std::size_t>(HeaderLength)));
  // 10 is the length of "showpage" with its CR LF: the trailer follows the last page directly.
  EXPECT_EQ(Text.find("%%Trailer"), Text.rfind("showpage\r\n") + 10);
  EXPECT_EQ(Text.substr(Text.size() - 23), "%%Trailer\r\nend\r\n%%EOF\r\n");
  // Ending without a document has to leave the stream as it is.
  EndPsDocument(nullptr, Stream);
  EXPECT_EQ(WrittenText(Stream), Text);
}

TEST(PsWriter, PageCountThatIsNoNumberRestartsAtOne) {
  TIOParamsVals Params(nullptr);
  TMemoryStream Stream;
  std::unique_ptr<TIEPsDocument> Document = BeginPsDocument(Stream, Params);
  // Skips the 9 characters of "%%Pages: " and overwrites the count itself with text that can't be
  // read as a number.
  Stream.SetPosition(Document->PageCountPosition + 9);
  Stream.WriteBuffer("x?", 2);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  TIEBitmap Bitmap;
  PaintPattern(Bitmap, 8, 8, ie1g);
  AddPsPage(*Document, Stream, Bitmap, Params, Progress);
  const std::string Text = WrittenText(Stream);
  // The unreadable count is taken as 1 and the added page makes it 2, so the only page in the
  // document is numbered 2 as well.
  EXPECT_NE(Text.find("%%Pages: 2     \r\n"), std::string::npos);
  EXPECT_NE(Text.find("\r\n%%Page: 2 2\r\n"), std::string::npos);
}

TEST(PsWriter, ColorRowsReportTheirProgress) {
  TIEBitmap Bitmap;
  PaintPattern(Bitmap, 4, 4, ie24RGB);
  TIOParamsVals Params(nullptr);
  Params.PsCompression = psRunLength;
  std::vector<std::int32_t> Reported;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  Progress.OnProgress = [&](TObject*, std::int32_t Percent) { Reported.push_back(Percent); };
  TMemoryStream Stream;
  WritePsStream(Stream, Bitmap, Params, Progress);
  // Each of the four rows reports the share done before it, Y * 100 / 4, so the list starts at 0
  // and has no closing 100.
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{0, 25, 50, 75}));
}
