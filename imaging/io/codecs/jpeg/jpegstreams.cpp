// The stream source and destination managers of the JPEG library.
#include <cstdint>

#include "jpegbridge.h"
#include "stream.h"

namespace {

constexpr std::int32_t StreamBufferSize = 65536;

struct TJpegStreamSource {
  jpeg_source_mgr Pub;  // first, so the library's pointer is ours
  TStream* Stream;      // nullptr when the manager only reads a memory block
  bool StartOfFile;
  // The stream ran out, and an end-of-image marker stood in for the rest.
  bool DataEnded;
  TIEAbortFlag* AbortFlag;
  JOCTET* Buffer;
};

struct TJpegStreamDest {
  jpeg_destination_mgr Pub;  // first, so the library's pointer is ours
  TStream* Stream;
  TIEAbortFlag* AbortFlag;
  JOCTET* Buffer;  // allocated when the library starts writing
};

TJpegStreamSource& SourceOf(j_decompress_ptr Info) { return *reinterpret_cast<TJpegStreamSource*>(Info->src); }

TJpegStreamDest& DestOf(j_compress_ptr Info) { return *reinterpret_cast<TJpegStreamDest*>(Info->dest); }

void JpegSourceInit(j_decompress_ptr Info) { SourceOf(Info).StartOfFile = true; }

// The end of the data reads as an end-of-image marker, so the library never
// suspends; a stream cut short decodes with a warning.
boolean JpegSourceFill(j_decompress_ptr Info) {
  TJpegStreamSource& Source = SourceOf(Info);
  std::int32_t Got = 0;
  bool ReadFailed = false;
  if (Source.Stream != nullptr) {
    // The stream's exception must not unwind the library's frames.
    try {
      Got = Source.Stream->Read(Source.Buffer, StreamBufferSize);
    } catch (...) {
      ReadFailed = true;
    }
  }
  if (ReadFailed) ERREXIT(Info, JERR_FILE_READ);
  if (Got <= 0) {
    if (Source.StartOfFile && Source.AbortFlag != nullptr) *Source.AbortFlag = true;
    Source.Buffer[0] = 0xFF;
    Source.Buffer[1] = JPEG_EOI;
    Got = 2;
    Source.DataEnded = true;
  }
  Source.Pub.next_input_byte = Source.Buffer;
  Source.Pub.bytes_in_buffer = static_cast<std::size_t>(Got);
  Source.StartOfFile = false;
  return TRUE;
}

void JpegSourceSkip(j_decompress_ptr Info, long Count) {
  if (Count <= 0) return;
  jpeg_source_mgr& Source = *Info->src;
  while (static_cast<unsigned long>(Count) > Source.bytes_in_buffer) {
    Count -= static_cast<long>(Source.bytes_in_buffer);
    (*Source.fill_input_buffer)(Info);
  }
  Source.next_input_byte += Count;
  Source.bytes_in_buffer -= static_cast<std::size_t>(Count);
}

void JpegSourceTerm(j_decompress_ptr /*Info*/) {}

// Ours when its start routine is ours; another manager may stand in its place.
bool HasStreamSource(j_decompress_ptr Info) { return Info->src != nullptr && Info->src->init_source == JpegSourceInit; }

// Writes Count bytes of the buffer. A short write sets the abort flag and the
// encoder goes on until its caller looks; with no flag to tell, it is an error.
void WriteBuffered(j_compress_ptr Info, std::int32_t Count) {
  TJpegStreamDest& Dest = DestOf(Info);
  std::int32_t Written = -1;
  // The stream's exception must not unwind the library's frames; it counts as
  // a short write.
  try {
    Written = Dest.Stream->Write(Dest.Buffer, Count);
  } catch (...) {
  }
  if (Written == Count) return;
  if (Dest.AbortFlag == nullptr) ERREXIT(Info, JERR_FILE_WRITE);
  *Dest.AbortFlag = true;
}

void JpegDestInit(j_compress_ptr Info) {
  TJpegStreamDest& Dest = DestOf(Info);
  // A manager that wrote one image before keeps its buffer.
  if (Dest.Buffer == nullptr) Dest.Buffer = static_cast<JOCTET*>(JpegGetMem(StreamBufferSize));
  if (Dest.Buffer == nullptr) ERREXIT1(Info, JERR_OUT_OF_MEMORY, 0);
  Dest.Pub.next_output_byte = Dest.Buffer;
  Dest.Pub.free_in_buffer = StreamBufferSize;
}

boolean JpegDestEmpty(j_compress_ptr Info) {
  TJpegStreamDest& Dest = DestOf(Info);
  WriteBuffered(Info, StreamBufferSize);
  Dest.Pub.next_output_byte = Dest.Buffer;
  Dest.Pub.free_in_buffer = StreamBufferSize;
  return TRUE;
}

void JpegDestTerm(j_compress_ptr Info) {
  const auto Used = static_cast<std::int32_t>(StreamBufferSize - DestOf(Info).Pub.free_in_buffer);
  if (Used > 0) WriteBuffered(Info, Used);
}

bool HasStreamDest(j_compress_ptr Info) {
  return Info->dest != nullptr && Info->dest->init_destination == JpegDestInit;
}

TJpegStreamSource& EnsureStreamSource(j_decompress_ptr Info) {
  if (!HasStreamSource(Info)) {
    auto* const Source = static_cast<TJpegStreamSource*>(JpegNewMem(sizeof(TJpegStreamSource)));
    Source->Buffer = static_cast<JOCTET*>(JpegGetMem(StreamBufferSize));
    if (Source->Buffer == nullptr) {
      JpegFreeMem(Source);
      throw EOutOfMemory("Out of memory");
    }
    Source->Pub.next_input_byte = nullptr;
    Source->Pub.bytes_in_buffer = 0;
    Source->Pub.init_source = JpegSourceInit;
    Source->Pub.fill_input_buffer = JpegSourceFill;
    Source->Pub.skip_input_data = JpegSourceSkip;
    Source->Pub.resync_to_restart = jpeg_resync_to_restart;
    Source->Pub.term_source = JpegSourceTerm;
    Source->Stream = nullptr;
    Source->StartOfFile = true;
    Source->DataEnded = false;
    Source->AbortFlag = nullptr;
    Info->src = &Source->Pub;
  }
  return SourceOf(Info);
}

}  // namespace

void JpegSetStreamSource(j_decompress_ptr Info, TStream& Stream, TIEAbortFlag* AbortFlag) {
  TJpegStreamSource& Source = EnsureStreamSource(Info);
  Source.Pub.fill_input_buffer = JpegSourceFill;
  Source.Pub.next_input_byte = nullptr;
  Source.Pub.bytes_in_buffer = 0;
  Source.Stream = &Stream;
  Source.StartOfFile = true;
  Source.DataEnded = false;
  Source.AbortFlag = AbortFlag;
}

bool JpegStreamSourceEnded(j_decompress_ptr Info) { return Info->src != nullptr && SourceOf(Info).DataEnded; }

void JpegFreeStreamSource(j_decompress_ptr Info) {
  if (!HasStreamSource(Info)) return;
  TJpegStreamSource& Source = SourceOf(Info);
  JpegFreeMem(Source.Buffer);
  JpegFreeMem(&Source);
  Info->src = nullptr;
}

void JpegSetSourceBuffer(j_decompress_ptr Info, const JOCTET* Data, std::size_t Length) {
  // Without a stream, the end of the block reads as an end-of-image marker.
  TJpegStreamSource& Source = EnsureStreamSource(Info);
  Source.Pub.next_input_byte = Data;
  Source.Pub.bytes_in_buffer = Length;
}

void JpegSetFillHook(j_decompress_ptr Info, boolean (*Routine)(j_decompress_ptr)) {
  EnsureStreamSource(Info).Pub.fill_input_buffer = Routine;
}

void JpegSetStreamDest(j_compress_ptr Info, TStream& Stream, TIEAbortFlag* AbortFlag) {
  if (!HasStreamDest(Info)) {
    auto* const Dest = static_cast<TJpegStreamDest*>(JpegNewMem(sizeof(TJpegStreamDest)));
    Dest->Pub.next_output_byte = nullptr;
    Dest->Pub.free_in_buffer = 0;
    Dest->Pub.init_destination = JpegDestInit;
    Dest->Pub.empty_output_buffer = JpegDestEmpty;
    Dest->Pub.term_destination = JpegDestTerm;
    Dest->Buffer = nullptr;
    Info->dest = &Dest->Pub;
  }
  TJpegStreamDest& Dest = DestOf(Info);
  Dest.Stream = &Stream;
  Dest.AbortFlag = AbortFlag;
}

void JpegFreeStreamDest(j_compress_ptr Info) {
  if (!HasStreamDest(Info)) return;
  TJpegStreamDest& Dest = DestOf(Info);
  JpegFreeMem(Dest.Buffer);
  JpegFreeMem(&Dest);
  Info->dest = nullptr;
}
