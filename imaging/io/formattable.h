// The one table of the file formats that the I/O component knows: the format
// registry's rows in lookup order and the codecs by file type. The I/O
// start-up and plug-ins change it; loads and saves on any thread read it.
//
// One rule covers both halves: a change copies the table, edits the copy and
// publishes it under the table's lock; a reader takes the published table,
// which never changes afterwards, and reads it without a lock. A snapshot, and
// every row or codec taken from it, stays whole and valid however long it is
// held, whatever other threads register or remove meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "codectable.h"
#include "formatregistry.h"

struct TIEFormatTable {
  // None: there is no registry (before the I/O start-up builds it and after
  // its shut-down frees it), which is not the same as a registry without rows.
  std::optional<TIEFormatRows> Rows;
  std::map<std::int32_t, std::shared_ptr<const TIECodec>> Codecs;
};

// The table as published last.
std::shared_ptr<const TIEFormatTable> FormatTableSnapshot();
// Runs Change on a copy of the table and publishes the copy. Changes run one
// at a time; Change must not reach the table itself.
void ChangeFormatTable(const std::function<void(TIEFormatTable& Table)>& Change);
