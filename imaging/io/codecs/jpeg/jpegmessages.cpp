/*
 * Turns the JPEG library's numeric message codes into two things a caller can use: a readable
 * text, and a grade of how far the warnings of a read speak of damaged image data. The texts sit
 * in one constant table in the order of the codes, so a code is its own index and a lookup is a
 * bounds check and one access. The grading works from a warning total, one code and whether the
 * data had ended, and does not consult the table. The two functions share no mutable state and can
 * be called in either order.
 */
#include <iterator>

#include "jpegbridge.h"
#include "jpegfilt.h"

namespace {

// The texts of the library's message codes, without their parameters: "?"
// stands where the library would print a value.
constexpr const char* MessageTexts[] = {
    "Bogus message code ?",
    "Sorry, there are legal restrictions on arithmetic coding",
    "ALIGN_TYPE is wrong, please fix",
    "MAX_ALLOC_CHUNK is wrong, please fix",
    "Bogus buffer control mode",
    "Invalid component ID ? in SOS",
    "DCT coefficient out of range",
    "IDCT output block size ? not supported",
    "Bogus Huffman table definition",
    "Bogus input colorspace",
    "Bogus JPEG colorspace",
    "Bogus marker length",
    "Wrong JPEG library version: library is ?, caller expects ?",
    "Sampling factors too large for interleaved scan",
    "Invalid memory pool code ?",
    "Unsupported JPEG data precision ?",
    "Invalid progressive parameters Ss=? Se=? Ah=? Al=?",
    "Invalid progressive parameters at scan script entry ?",
    "Bogus sampling factors",
    "Invalid scan script at entry ?",
    "Improper call to JPEG library in state ?",
    "JPEG parameter struct mismatch: library thinks size is ?, caller expects ?",
    "Bogus virtual array access",
    "Buffer passed to JPEG library is too small",
    "Suspension not allowed here",
    "CCIR601 sampling not implemented yet",
    "Too many color components: ?, max ?",
    "Unsupported color conversion request",
    "Bogus DAC index ?",
    "Bogus DAC value 0x?",
    "Bogus DHT index ?",
    "Bogus DQT index ?",
    "Empty JPEG image (DNL not supported)",
    "Read from EMS failed",
    "Write to EMS failed",
    "Didn't expect more than one scan",
    "Input file read error",
    "Output file write error --- out of disk space?",
    "Fractional sampling not implemented yet",
    "Huffman code size table overflow",
    "Missing Huffman code table entry",
    "Maximum supported image dimension is ? pixels",
    "Empty input file",
    "Premature end of input file",
    "Cannot transcode due to multiple use of quantization table ?",
    "Scan script does not transmit all data",
    "Invalid color quantization mode change",
    "Not implemented yet",
    "Requested feature was omitted at compile time",
    "Backing store not supported",
    "Huffman table was not defined",
    "JPEG datastream contains no image",
    "Quantization table was not defined",
    "Not a JPEG file: starts with ?",
    "Insufficient memory (case ?)",
    "Cannot quantize more than ? color components",
    "Cannot quantize to fewer than ? colors",
    "Cannot quantize to more than ? colors",
    "Invalid JPEG file structure: two SOF markers",
    "Invalid JPEG file structure: missing SOS marker",
    "Unsupported JPEG process: SOF type ?",
    "Invalid JPEG file structure: two SOI markers",
    "Invalid JPEG file structure: SOS before SOF",
    "Failed to create temporary file ?",
    "Read failed on temporary file",
    "Seek failed on temporary file",
    "Write failed on temporary file --- out of disk space?",
    "Application transferred too few scanlines",
    "Unsupported marker type ?",
    "Virtual array controller messed up",
    "Image too wide for this implementation",
    "Read from XMS failed",
    "Write to XMS failed",
    "",
    "",
    "Caution: quantization tables are too coarse for baseline JPEG",
    "Adobe APP14 marker: version ?, flags ?, transform ?",
    "Unknown APP0 marker (not JFIF), length ?",
    "Unknown APP14 marker (not Adobe), length ?",
    "Define Arithmetic Table ?",
    "Define Huffman Table ?",
    "Define Quantization Table ?  precision ?",
    "Define Restart Interval ?",
    "Freed EMS handle ?",
    "Obtained EMS handle ?",
    "End Of Image",
    "?",
    "JFIF APP0 marker: version ?, density ?",
    "Warning: thumbnail image size does not match data length ?",
    "JFIF extension marker: type ?, length ?",
    "with ? x ? thumbnail image",
    "Miscellaneous marker ?, length ?",
    "Unexpected marker ?",
    "?",
    "Quantizing to ? = ?*?*? colors",
    "Quantizing to ? colors",
    "Selected ? colors for quantization",
    "At marker ?, recovery action ?",
    "RST?",
    "Smoothing not supported with nonstandard sampling ratios",
    "Start Of Frame ?: width=?, height=?, components=?",
    "Component ?: ?hx?v q=?",
    "Start of Image",
    "Start Of Scan: ? components",
    "Component ?: dc=? ac=?",
    "Ss=?, Se=?, Ah=?, Al=?",
    "Closed temporary file ?",
    "Opened temporary file ?",
    "JFIF extension marker: JPEG-compressed thumbnail image, length ?",
    "JFIF extension marker: palette thumbnail image, length ?",
    "JFIF extension marker: RGB thumbnail image, length ?",
    "Unrecognized component IDs ? ? ?, assuming YCbCr",
    "Freed XMS handle ?",
    "Obtained XMS handle ?",
    "Unknown Adobe color transform code ?",
    "Inconsistent progression sequence for component ? coefficient ?",
    "Corrupt JPEG data: ? extraneous bytes before marker ?",
    "Corrupt JPEG data: premature end of data segment",
    "Corrupt JPEG data: bad Huffman code",
    "Warning: unknown JFIF revision number ?",
    "Premature end of JPEG file",
    "Corrupt JPEG data: found marker ? instead of RST?",
    "Invalid SOS parameters for sequential JPEG",
    "Application transferred too many scanlines",
};

}  // namespace

// The code is used directly as the index, so an entry added, dropped or moved in the table shifts
// the text of the codes after it. The "?" marks are returned as they are; no parameter is filled
// in here.
const char* JpegMessageText(int Code) {
  // The bound comes from the table itself, so it follows when entries are appended. A negative
  // code is tested first and gets the same fallback text as one past the end.
  if (Code < 0 || Code >= static_cast<int>(std::size(MessageTexts))) return "Corrupted";
  // The pointer refers to a string literal: it stays valid for the whole run and must not be
  // freed.
  return MessageTexts[Code];
}

// Total alone settles the case without warnings, and decides again for extraneous bytes; otherwise
// Code picks the grade, with DataEnded telling apart the two meanings of an early marker or end of
// file.
TJpegWarningDamage JpegWarningDamage(std::int32_t Total, std::int32_t Code, bool DataEnded) {
  // With no warning counted, Code is not looked at, so a leftover value in it does no harm.
  if (Total == 0) return jwdNone;
  switch (Code) {
    // A marker met inside the image data is the end that stands in for a
    // file cut short, or a marker where the data is corrupt.
    case JWRN_HIT_MARKER:
    // Both codes share one answer: with DataEnded true the data just stops early, and with it
    // false the same warning counts as corruption.
    case JWRN_JPEG_EOF: return DataEnded ? jwdDataEndsEarly : jwdCorruptData;
    // These three codes count as corruption whatever Total and DataEnded are.
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC: return jwdCorruptData;
    // One warning about extraneous bytes is let pass as no damage; with Total at 2 or more the
    // same code is graded as corrupt data.
    case JWRN_EXTRANEOUS_DATA: return Total > 1 ? jwdCorruptData : jwdNone;
    // Other codes are not taken as damage to the image, however many warnings Total counts.
    default: return jwdNone;
  }
}
