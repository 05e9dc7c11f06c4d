// The container readers of camera raw identification. Offsets found in a file
// count from Base; each reader bounds its walk, so that chains and heaps that
// point back into themselves end.
#pragma once

#include <cstdint>

#include "ieraw.h"

// Real Canon heaps nest three deep and hold a few hundred records; both
// walks of a heap (identification and metadata) stop well beyond that.
constexpr int MaxCanonHeapDepth = 16;
constexpr std::int32_t MaxCanonHeapRecords = 65536;
// Bytes of a record in a heap's table: type, length and offset.
constexpr std::int64_t CanonHeapRecordSize = 10;

void parse_tiff_ifds(TCameraRawContext& Context, std::int64_t Base);
void parse_tiff_subifd(TCameraRawContext& Context, std::int64_t Base);
void parse_exif_ifd(TCameraRawContext& Context, std::int64_t Base);
void parse_maker_note(TCameraRawContext& Context);
void parse_ciff_heap(TCameraRawContext& Context, std::int64_t Offset, std::int64_t Length);
void parse_rollei_text(TCameraRawContext& Context);
void parse_foveon(TCameraRawContext& Context);

// A NUL-terminated text of at most 63 characters at the stream position.
std::string ReadRawText(TCameraRawContext& Context);
