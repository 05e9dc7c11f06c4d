// The format table's rule: worker threads look formats and codecs up while
// the GUI thread registers and removes a plug-in's row and codec. The
// ThreadSanitizer build runs these tests too.
#include "formattable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "codectable.h"
#include "formatdetection.h"
#include "formatregistryscope.h"
#include "iestreams.h"

namespace {

constexpr std::int32_t TablePluginType = 100;
constexpr char PluginMagic[] = "PLUG";

void IgnoringPluginRead(TStream&, TIEBitmap&, TIOParamsVals&, TCodecProgress&, bool) {}

// A stream shorter than four bytes fails the count, so memcmp never sees a partly filled buffer.
// The closing zero byte of PluginMagic is not compared.
bool IsPluginStream(TStream& Stream, std::int32_t /*FileType*/) {
  char Magic[4] = {};
  return Stream.Read(Magic, 4) == 4 && std::memcmp(Magic, PluginMagic, 4) == 0;
}

std::unique_ptr<TIEFileFormatInfo> EmptyPluginRow() {
  auto Row = std::make_unique<TIEFileFormatInfo>();
  Row->FileType = TablePluginType;
  Row->Description = L"Plug-in format";
  Row->Extensions = L"PLG;PLUG";
  Row->ReadHook = IgnoringPluginRead;
  Row->TryHook = IsPluginStream;
  return Row;
}

// Sets two fields that a reader checks together, so a copy with one but not the other gives away a
// half-published codec.
TIECodec PluginCodec() {
  TIECodec Codec;
  Codec.Read = [](TStream&, TIEBitmap&, TIOParamsVals&, TCodecProgress&, bool, std::unique_ptr<TIEMask>&) {};
  Codec.PassesDpiToView = true;
  return Codec;
}

// One reader's lookups until Stop, counted in Lookups; answers what it saw
// that no published table holds, empty when nothing.
std::string LookUpUntil(const std::atomic<bool>& Stop, std::atomic<int>& Lookups) {
  // Starts with the plug-in's signature, so detection may answer the plug-in's type while its row
  // is registered and unknown otherwise.
  const std::string Data = std::string(PluginMagic) + std::string(60, ' ');
  while (!Stop) {
    const TIEFormatRow Jpeg = FindFormatInfo(ioJPEG);
    if (Jpeg == nullptr || Jpeg->Extensions != L"JPG;JPEG;JPE;JIF") return "the JPEG row went astray";
    // Null is a valid answer here, as the writer keeps removing the row; the JPEG row above must
    // be found each time.
    const TIEFormatRow Plugin = FindFormatInfoByExtension(L".plug");
    if (Plugin != nullptr && (Plugin->FileType != TablePluginType || Plugin->Description != L"Plug-in format" ||
                              Plugin->ReadHook != IgnoringPluginRead)) {
      return "a torn plug-in row";
    }
    const std::optional<TIECodec> Codec = FindCodec(TablePluginType);
    if (Codec && (!Codec->Read || !Codec->PassesDpiToView)) return "a torn plug-in codec";
    // A missing registry counts as 0 rows and is reported; 24 are the built-in rows, 25 those with
    // the plug-in's.
    const std::size_t RowCount = FormatRegistryRows().value_or(TIEFormatRows{}).size();
    if (RowCount != 24 && RowCount != 25) return "a registry of " + std::to_string(RowCount) + " rows";
    TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
    const std::int32_t Detected = DetectStreamFormat(Stream);
    if (Detected != ioUnknown && Detected != TablePluginType) return "detected as " + std::to_string(Detected);
    ++Lookups;
  }
  return {};
}

}  // namespace

TEST(FormatTable, LookupsFromWorkersWhileAPluginRegistersSeeWholeTables) {
  constexpr int Readers = 4;
  constexpr int LeastRounds = 200;
  TFormatRegistryScope Registry;
  std::atomic<bool> Stop = false;
  std::atomic<int> Lookups = 0;
  // Sized before the threads start, so each reader writes its own element without a lock; the test
  // reads them after the joins.
  std::vector<std::string> Problems(Readers);
  std::vector<std::thread> Threads;
  for (int Index = 0; Index < Readers; ++Index) {
    // Index is captured by value because the loop goes on changing it while the thread runs.
    Threads.emplace_back([&, Index] { Problems[static_cast<std::size_t>(Index)] = LookUpUntil(Stop, Lookups); });
  }
  // Changes go on until the readers have looked up plenty meanwhile.
  for (int Round = 0; Round < LeastRounds || Lookups < Readers * LeastRounds; ++Round) {
    RegisterFormatInfo(EmptyPluginRow());
    RegisterCodec(TablePluginType, PluginCodec());
    // Replaces another row while the plug-in's is registered, a further kind of change for the
    // readers to meet.
    UpdateGifFormatHooks();
    UnregisterCodec(TablePluginType);
    UnregisterFormat(TablePluginType);
  }
  Stop = true;
  for (std::thread& Thread : Threads) Thread.join();
  for (const std::string& Problem : Problems) EXPECT_EQ(Problem, "");
  EXPECT_EQ(FindFormatInfo(TablePluginType), nullptr);
  EXPECT_FALSE(FindCodec(TablePluginType));
}

TEST(FormatTable, ASnapshotStaysAsItWasTaken) {
  TFormatRegistryScope Registry;
  const std::shared_ptr<const TIEFormatTable> Before = FormatTableSnapshot();
  RegisterFormatInfo(EmptyPluginRow());
  RegisterCodec(TablePluginType, PluginCodec());
  // Drops the rows but not the codecs, as the checks on After show; Before still holds its 24 rows
  // and no plug-in codec.
  FreeFormatRegistry();
  ASSERT_TRUE(Before->Rows);
  EXPECT_EQ(Before->Rows->size(), 24u);
  EXPECT_EQ(Before->Codecs.count(TablePluginType), 0u);
  const std::shared_ptr<const TIEFormatTable> After = FormatTableSnapshot();
  EXPECT_FALSE(After->Rows);
  EXPECT_EQ(After->Codecs.count(TablePluginType), 1u);
  // The registry scope puts back rows only, so the codec must be taken out here or it would stay
  // for later tests.
  UnregisterCodec(TablePluginType);
}
