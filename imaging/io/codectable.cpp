/*
 * Stores each codec as a shared constant object in the format table; changes go through
 * ChangeFormatTable, while lookups use a snapshot.
 */
#include "codectable.h"

#include <memory>
#include <utility>

#include "formattable.h"

void RegisterCodec(std::int32_t FileType, TIECodec Codec) {
  auto Shared = std::make_shared<const TIECodec>(std::move(Codec));
  ChangeFormatTable([&](TIEFormatTable& Table) { Table.Codecs[FileType] = Shared; });
}

void UnregisterCodec(std::int32_t FileType) {
  ChangeFormatTable([FileType](TIEFormatTable& Table) { Table.Codecs.erase(FileType); });
}

std::optional<TIECodec> FindCodec(std::int32_t FileType) {
  // Holding the snapshot keeps the found codec alive until it is copied.
  const std::shared_ptr<const TIEFormatTable> Table = FormatTableSnapshot();
  const auto Found = Table->Codecs.find(FileType);
  if (Found == Table->Codecs.end()) return std::nullopt;
  return *Found->second;
}
