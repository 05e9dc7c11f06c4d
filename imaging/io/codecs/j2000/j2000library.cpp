/*
 * Lets OpenJPEG read and write through one of our streams and gathers its error reports in a flag.
 * The two stream constructors record the stream's current position as the library's offset 0, then
 * install callbacks that find their state through the user data pointer. No exception leaves a
 * transfer, skip or seek callback: each catches it, sets the shared error flag if there is one,
 * and answers with the library's failure value. Running past the end while reading is answered as
 * a failure too, but leaves the flag alone.
 */
#include "j2000library.h"

#include <algorithm>
#include <vector>

#include "stream.h"

namespace {

// The most one call moves: our streams count in 32 bits.
constexpr OPJ_SIZE_T LargestTransfer = OPJ_SIZE_T{1} << 30;
// The library's failure answers.
constexpr auto NoBytes = static_cast<OPJ_SIZE_T>(-1);
constexpr OPJ_OFF_T NoSkip = -1;

TJ2kStreamState& StateOf(void* UserData) { return *static_cast<TJ2kStreamState*>(UserData); }

void NoteFailure(TJ2kStreamState& State) {
  if (State.Reports != nullptr) State.Reports->Error = true;
}

// The message text is dropped; only the fact that an error occurred is kept.
void OnError(const char*, void* UserData) { static_cast<TJ2kReports*>(UserData)->Error = true; }
void Ignore(const char*, void*) {}

OPJ_SIZE_T ReadFromStream(void* Buffer, OPJ_SIZE_T Count, void* UserData) {
  TJ2kStreamState& State = StateOf(UserData);
  try {
    const auto Got = State.Stream->Read(Buffer, static_cast<std::int32_t>(std::min(Count, LargestTransfer)));
    // Zero bytes must become the failure value, since the library takes that as the end of the
    // data. A short read is passed on as its own count.
    return Got > 0 ? static_cast<OPJ_SIZE_T>(Got) : NoBytes;
  } catch (...) {
    NoteFailure(State);
    return NoBytes;
  }
}

OPJ_SIZE_T WriteBytes(void* Buffer, OPJ_SIZE_T Count, void* UserData) {
  TJ2kStreamState& State = StateOf(UserData);
  try {
    const auto Wanted = static_cast<std::int32_t>(std::min(Count, LargestTransfer));
    if (State.Stream->Write(Buffer, Wanted) == Wanted) return static_cast<OPJ_SIZE_T>(Wanted);
  } catch (...) {
  }
  // Reached by a short write as well as by an exception, so a full disk is noted either way.
  NoteFailure(State);
  return NoBytes;
}

// Moves a reading stream to Target (absolute); a place behind the end is the
// end of the data, which the library must learn of.
bool MoveWithin(TStream& Stream, std::int64_t Target) {
  const std::int64_t Size = Stream.Size();
  if (Target < 0 || Target > Size) {
    // The stream is left at its end, so a read that follows finds no data.
    Stream.Seek(Size, soBeginning);
    return false;
  }
  return Stream.Seek(Target, soBeginning) == Target;
}

// Moves a writing stream to Target (absolute); a place behind the end is
// reached by writing zeros, so that every stream grows the same way.
bool MoveWriting(TStream& Stream, std::int64_t Target) {
  if (Target < 0) return false;
  const std::int64_t Size = Stream.Size();
  if (Target <= Size) return Stream.Seek(Target, soBeginning) == Target;
  Stream.Seek(Size, soBeginning);
  // One block of at most 64 KB is reused: a gap of 100000 bytes is written as 65536 and then
  // 34464.
  const std::vector<std::uint8_t> Zeros(static_cast<std::size_t>(std::min<std::int64_t>(Target - Size, 65536)));
  for (std::int64_t Left = Target - Size; Left > 0;) {
    const auto Part = static_cast<std::int32_t>(std::min<std::int64_t>(Left, static_cast<std::int64_t>(Zeros.size())));
    if (Stream.Write(Zeros.data(), Part) != Part) return false;
    Left -= Part;
  }
  return true;
}

// Count is relative to the current position and may be negative, but the target may not fall
// before Start, where data that isn't the library's may lie.
template <bool Writing>
OPJ_OFF_T SkipBytes(OPJ_OFF_T Count, void* UserData) {
  TJ2kStreamState& State = StateOf(UserData);
  try {
    const std::int64_t Target = State.Stream->Position() + Count;
    if (Target >= State.Start && (Writing ? MoveWriting(*State.Stream, Target) : MoveWithin(*State.Stream, Target))) {
      return Count;
    }
  } catch (...) {
    NoteFailure(State);
  }
  return NoSkip;
}

// Offset is absolute in the library's terms: with Start at 100, offset 20 seeks to 120.
template <bool Writing>
OPJ_BOOL SeekTo(OPJ_OFF_T Offset, void* UserData) {
  TJ2kStreamState& State = StateOf(UserData);
  try {
    const std::int64_t Target = State.Start + Offset;
    if (Offset >= 0 && (Writing ? MoveWriting(*State.Stream, Target) : MoveWithin(*State.Stream, Target))) {
      return OPJ_TRUE;
    }
  } catch (...) {
    NoteFailure(State);
  }
  return OPJ_FALSE;
}

TJ2kLibraryStream NewStream(TJ2kStreamState& State, bool Input) {
  TJ2kLibraryStream Stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, Input ? OPJ_TRUE : OPJ_FALSE));
  if (!Stream) return Stream;
  // The null release function leaves State with its owner.
  opj_stream_set_user_data(Stream.get(), &State, nullptr);
  return Stream;
}

}  // namespace

void RouteJ2kMessages(opj_codec_t* Codec, TJ2kReports& Reports) {
  opj_set_error_handler(Codec, OnError, &Reports);
  opj_set_warning_handler(Codec, Ignore, nullptr);
  opj_set_info_handler(Codec, Ignore, nullptr);
}

std::int32_t J2kThreadsFor(std::int64_t Samples) {
  constexpr std::int64_t SamplesPerThread = std::int64_t{1} << 21;
  // Five million samples give 2 threads, given two processors; fewer than 2097152 give 0, raised
  // to 1. The inner max keeps the upper bound from falling below the lower one, which clamp
  // requires.
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(Samples / SamplesPerThread, 1, std::max(opj_get_num_cpus(), 1)));
}

void ShareJ2kWork(opj_codec_t* Codec, std::int32_t Threads) {
  // One thread would only move the work off the caller's thread.
  if (Threads > 1) opj_codec_set_threads(Codec, Threads);
}

TJ2kLibraryStream NewJ2kInputStream(TJ2kStreamState& State) {
  State.Start = State.Stream->Position();
  // A position behind the end counts as no data; a negative length would turn huge in the unsigned
  // cast below.
  const std::int64_t Length = std::max<std::int64_t>(State.Stream->Size() - State.Start, 0);
  TJ2kLibraryStream Stream = NewStream(State, true);
  if (!Stream) return Stream;
  opj_stream_set_user_data_length(Stream.get(), static_cast<OPJ_UINT64>(Length));
  opj_stream_set_read_function(Stream.get(), ReadFromStream);
  opj_stream_set_skip_function(Stream.get(), SkipBytes<false>);
  opj_stream_set_seek_function(Stream.get(), SeekTo<false>);
  return Stream;
}

TJ2kLibraryStream NewJ2kOutputStream(TJ2kStreamState& State) {
  State.Start = State.Stream->Position();
  TJ2kLibraryStream Stream = NewStream(State, false);
  if (!Stream) return Stream;
  opj_stream_set_write_function(Stream.get(), WriteBytes);
  opj_stream_set_skip_function(Stream.get(), SkipBytes<true>);
  opj_stream_set_seek_function(Stream.get(), SeekTo<true>);
  return Stream;
}
