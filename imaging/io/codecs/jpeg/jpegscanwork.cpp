// The work of a JPEG file's scans and its charge against their data.
#include "jpegscanwork.h"

#include <algorithm>
#include <array>

namespace {

// The blocks that a scan of Count components codes; an interleaved scan codes
// whole MCUs.
std::uint64_t ScanBlocks(const jpeg_component_info* const* Components, int Count) {
  const bool Interleaved = Count > 1;
  const auto Covered = [Interleaved](JDIMENSION Blocks, int Sampling) {
    const auto Step = Interleaved ? static_cast<std::uint64_t>(std::max(Sampling, 1)) : 1;
    // Rounds up to whole MCUs: 7 blocks with sampling 2 count as 8 in an interleaved scan, but
    // stay 7 in a scan of one component, where Step is 1.
    return (std::uint64_t{Blocks} + Step - 1) / Step * Step;
  };
  std::uint64_t Blocks = 0;
  for (int Index = 0; Index < Count; ++Index) {
    const jpeg_component_info* const Component = Components[Index];
    if (Component == nullptr) continue;
    Blocks += Covered(Component->width_in_blocks, Component->h_samp_factor) *
              Covered(Component->height_in_blocks, Component->v_samp_factor);
  }
  return Blocks;
}

}  // namespace

std::uint64_t JpegScanWork(j_decompress_ptr Info, const jpeg_component_info* const* Components, int Count, int Ss,
                           int Se, int Ah) {
  const auto Band = static_cast<std::uint64_t>(std::max(Se - Ss + 1, 1));
  std::uint64_t PerBlock = 1;
  // Tested before Ah, so an arithmetic refinement of the band 1 to 63 costs 63 a block, where a
  // Huffman one costs 64.
  if (Info->arith_code) {
    PerBlock = Band;
  } else if (Ah != 0) {
    PerBlock = Band + 1;
  }
  return ScanBlocks(Components, Count) * PerBlock;
}

bool JpegWorkPaidFor(std::uint64_t Work, std::uint64_t Data) {
  // The free part is compared before it is subtracted, so the unsigned difference can't wrap. For
  // 1,000 bytes of data the limit is 16,777,216 + 2,048,000 = 18,825,216.
  return Work <= JpegWorkFreeOfCharge || Work - JpegWorkFreeOfCharge <= Data * JpegWorkPerScanByte;
}

bool JpegScansPaidFor(j_decompress_ptr Info, const std::vector<TJpegScanRecord>& Scans) {
  std::uint64_t Work = 0;
  std::uint64_t Data = 0;
  for (std::size_t Index = 0; Index < Scans.size(); ++Index) {
    const TJpegScanRecord& Scan = Scans[Index];
    Data += Scan.CodedBytes;
    if (Index == 0) {
      // The first record carries no header fields, so this scan's values come from Info.
      Work += JpegScanWork(Info, Info->cur_comp_info, Info->comps_in_scan, Info->Ss, Info->Se, Info->Ah);
    } else {
      // The scans before this one have already passed the check below; nothing from here on is
      // charged.
      if (!Scan.HeaderRead) return true;
      std::array<const jpeg_component_info*, 4> Components{};
      for (int Component = 0; Component < Scan.Components; ++Component) {
        const auto Found =
            std::find_if(Info->comp_info, Info->comp_info + Info->num_components,
                         [&Scan, Component](const jpeg_component_info& Frame) {
                           return Frame.component_id == Scan.ComponentIds[static_cast<std::size_t>(Component)];
                         });
        if (Found == Info->comp_info + Info->num_components) return true;
        Components[static_cast<std::size_t>(Component)] = Found;
      }
      Work += JpegScanWork(Info, Components.data(), Scan.Components, Scan.Ss, Scan.Se, Scan.Ah);
    }
    // Both totals run on from scan to scan: data left over from earlier scans can pay for a later
    // one, but later data can't make up for an earlier shortfall.
    if (!JpegWorkPaidFor(Work, Data)) return false;
  }
  return true;
}
