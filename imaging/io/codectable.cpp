#include "codectable.h"

#include <map>
#include <mutex>

namespace {

// Workers look codecs up while the GUI thread may register others.
struct TCodecTable {
  std::mutex Lock;
  std::map<std::int32_t, TIECodec> Codecs;
};

TCodecTable& Table() {
  static TCodecTable Instance;
  return Instance;
}

}  // namespace

void RegisterCodec(std::int32_t FileType, TIECodec Codec) {
  std::lock_guard Guard(Table().Lock);
  Table().Codecs[FileType] = std::move(Codec);
}

void UnregisterCodec(std::int32_t FileType) {
  std::lock_guard Guard(Table().Lock);
  Table().Codecs.erase(FileType);
}

std::optional<TIECodec> FindCodec(std::int32_t FileType) {
  std::lock_guard Guard(Table().Lock);
  auto Found = Table().Codecs.find(FileType);
  if (Found == Table().Codecs.end()) return std::nullopt;
  return Found->second;
}
