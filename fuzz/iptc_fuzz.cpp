// Feeds arbitrary bytes to the IPTC block parser as a whole block. Whatever it
// reads must stay inside the bytes, and the block built from what it read, in
// either form, must read back to the same datasets (a block leaves out the
// record version and empty items).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <vector>

#include "ieiptc.h"

namespace {

using TDataset = std::tuple<std::int32_t, std::int32_t, std::vector<std::uint8_t>>;

std::vector<TDataset> DatasetsOfABlock(const TIEIPTCInfoList& List) {
  std::vector<TDataset> Result;
  for (std::int32_t I = 0; I < List.Count(); ++I) {
    const bool IsRecordVersion = List.RecordNumber(I) == 2 && List.DatasetNumber(I) == 0;
    if (IsRecordVersion || List.DataLength(I) == 0) continue;
    const std::uint8_t* Data = List.ItemData(I);
    Result.emplace_back(List.RecordNumber(I), List.DatasetNumber(I),
                        std::vector<std::uint8_t>(Data, Data + List.DataLength(I)));
  }
  return Result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
  TIEIPTCInfoList List;
  List.LoadFromBuffer(Data, static_cast<std::int32_t>(Size));
  const std::vector<TDataset> Read = DatasetsOfABlock(List);
  for (const bool Photoshop : {false, true}) {
    const std::vector<std::uint8_t> Block = List.SaveToBuffer(Photoshop);
    TIEIPTCInfoList Again;
    Again.LoadFromBuffer(Block.data(), static_cast<std::int32_t>(Block.size()));
    if (DatasetsOfABlock(Again) != Read) std::abort();
  }
  return 0;
}
