// What the JPEG 2000 reader and writer share of the OpenJPEG library: its
// codec, stream and image objects held so that every path releases them, a
// library stream over one of our streams, and the collection of the library's
// error reports.
#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <memory>

class TStream;

struct TJ2kCodecRelease {
  void operator()(opj_codec_t* Codec) const { opj_destroy_codec(Codec); }
};
struct TJ2kStreamRelease {
  void operator()(opj_stream_t* Stream) const { opj_stream_destroy(Stream); }
};
struct TJ2kImageRelease {
  void operator()(opj_image_t* Image) const { opj_image_destroy(Image); }
};
using TJ2kCodec = std::unique_ptr<opj_codec_t, TJ2kCodecRelease>;
using TJ2kLibraryStream = std::unique_ptr<opj_stream_t, TJ2kStreamRelease>;
using TJ2kImage = std::unique_ptr<opj_image_t, TJ2kImageRelease>;

// Whether the library reported an error (or our stream failed) during one
// decode or encode. The library goes on after some errors and may still
// answer success, so the answer alone is not trusted.
struct TJ2kReports {
  bool Error = false;
};

// Sends the codec's errors to Reports and drops its warnings and
// information, which would otherwise go nowhere useful.
void RouteJ2kMessages(opj_codec_t* Codec, TJ2kReports& Reports);

// The threads among which the lossless coding of Samples samples is shared:
// one for every two million samples, as starting a thread costs about as
// much as coding that many, and one for each processor at most. Only
// lossless coding is shared, which is integer arithmetic throughout: the
// lossy paths compute in floating point, on i686 at each thread's own x87
// precision, and the library's threads do not get the precision ours set, so
// a lossy picture would change with the number of threads.
std::int32_t J2kThreadsFor(std::int64_t Samples);
// Lets the codec work on Threads threads when they are more than one. A
// codec made for decoding must not have read its headers yet.
void ShareJ2kWork(opj_codec_t* Codec, std::int32_t Threads);

// The state behind a library stream: our stream and where the library's
// offset 0 lies in it. The library's reads, writes, skips and seeks go
// through it; a failure of our stream (also one that raises) becomes the
// library's failure and is noted in Reports.
struct TJ2kStreamState {
  TStream* Stream = nullptr;
  std::int64_t Start = 0;
  TJ2kReports* Reports = nullptr;
};

// A library stream over State, for reading (the rest of the stream from its
// position) or for writing at its position. State outlives the stream.
TJ2kLibraryStream NewJ2kInputStream(TJ2kStreamState& State);
TJ2kLibraryStream NewJ2kOutputStream(TJ2kStreamState& State);
