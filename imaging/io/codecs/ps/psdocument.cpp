// The document around the pages: header, page count and trailer.
#include <string>

#include "iedatetime.h"
#include "iepsfilt.h"
#include "iestreams.h"
#include "iesystem.h"
#include "ioparams.h"
#include "numtext.h"
#include "pscreationdate.h"
#include "stream.h"

namespace {

const std::string PageCountLabel = "%%Pages: ";
// The count's field keeps its width, so the header can be rewritten in place.
constexpr std::size_t PageCountWidth = 6;
// The count is read back from this many characters behind the label.
constexpr std::size_t PageCountReadWidth = 5;

// Pads the number with blanks to the width of the field, so 12 becomes "%%Pages: 12    " with 15
// characters and a rewrite moves nothing that stands behind it.
std::string PageCountLine(std::int32_t Count) {
  std::string Number = IntToStr(Count);
  if (Number.size() < PageCountWidth) Number.append(PageCountWidth - Number.size(), ' ');
  return PageCountLabel + Number;
}

// Takes the count from the stream itself: nine characters of label, then the field. A line that
// ends with the label or sooner, or a field that is no number, counts as 1. The stream is left
// behind the bytes read, so the caller must set the position before writing.
std::int32_t ReadPageCount(TStream& Stream, std::int64_t Position) {
  char Line[15] = {};
  Stream.SetPosition(Position);
  const std::int32_t Got = Stream.Read(Line, sizeof(Line));
  const std::string Text(Line, Got > 0 ? static_cast<std::size_t>(Got) : 0);
  if (Text.size() <= PageCountLabel.size()) return 1;
  return StrToIntDef(IETrim(Text.substr(PageCountLabel.size(), PageCountReadWidth)), 1);
}

}  // namespace

std::unique_ptr<TIEPsDocument> BeginPsDocument(TStream& Stream, const TIOParamsVals& Params) {
  auto Document = std::make_unique<TIEPsDocument>();
  WriteLineCRLF(Stream, "%!PS-Adobe-3.0");
  WriteLineCRLF(Stream, "%%Creator: Imaging by Lumivex");
  WriteLineCRLF(Stream, "%%Title: " + Params.PsTitle);
  WriteLineCRLF(Stream, "%%CreationDate: " + FormatPsCreationDate(IELocalNow()));
  WriteLineCRLF(Stream, "%%DocumentData: Clean7Bit");
  WriteLineCRLF(Stream, "%%LanguageLevel: 2");
  // Noted before the line goes out, because AddPsPage returns here to replace the 0.
  Document->PageCountPosition = Stream.Position();
  WriteLineCRLF(Stream, PageCountLine(0));
  WriteLineCRLF(Stream, "%%BoundingBox: 0 0 " + IntToStr(std::int64_t{Params.PsPaperWidth} - 1) + " " +
                            IntToStr(std::int64_t{Params.PsPaperHeight} - 1));
  WriteLineCRLF(Stream, "%%EndComments");
  WriteLineCRLF(Stream, "%%BeginProlog");
  WriteLineCRLF(Stream, "10 dict begin");
  WriteLineCRLF(Stream, "%%EndProlog");
  Document->EndPosition = Stream.Position();
  return Document;
}

// Works in two places of the stream: the count in the header goes up by one, from 0 to 1 for the
// first page, and then the page is written at EndPosition, which moves on behind it for the next
// page or the trailer. The stream must therefore allow reading and seeking.
void AddPsPage(TIEPsDocument& Document, TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params,
               TCodecProgress& Progress) {
  const std::int32_t PageNumber = ReadPageCount(Stream, Document.PageCountPosition) + 1;
  Stream.SetPosition(Document.PageCountPosition);
  WriteLineCRLF(Stream, PageCountLine(PageNumber));
  Stream.SetPosition(Document.EndPosition);
  WritePsPage(Stream, Bitmap, Params, Progress, PageNumber, Params.PsPaperWidth, Params.PsPaperHeight);
  Document.EndPosition = Stream.Position();
}

// Takes over the document and frees it on return; null writes nothing. The "end" closes the
// dictionary that "10 dict begin" opened in the prolog.
void EndPsDocument(std::unique_ptr<TIEPsDocument> Document, TStream& Stream) {
  if (!Document) return;
  Stream.SetPosition(Document->EndPosition);
  WriteLineCRLF(Stream, "%%Trailer");
  WriteLineCRLF(Stream, "end");
  WriteLineCRLF(Stream, "%%EOF");
}

void WritePsStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  std::unique_ptr<TIEPsDocument> Document = BeginPsDocument(Stream, Params);
  AddPsPage(*Document, Stream, Bitmap, Params, Progress);
  EndPsDocument(std::move(Document), Stream);
}
