#include "formattable.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace {

struct TPublishedTable {
  // Readers share it only for the moment of taking the pointer; a change
  // holds it alone from its copy to its publication, so that no change is lost.
  std::shared_mutex Lock;
  std::shared_ptr<const TIEFormatTable> Current = std::make_shared<const TIEFormatTable>();
};

TPublishedTable& Published() {
  static TPublishedTable Instance;
  return Instance;
}

}  // namespace

std::shared_ptr<const TIEFormatTable> FormatTableSnapshot() {
  std::shared_lock Guard(Published().Lock);
  return Published().Current;
}

void ChangeFormatTable(const std::function<void(TIEFormatTable& Table)>& Change) {
  std::unique_lock Guard(Published().Lock);
  auto Next = std::make_shared<TIEFormatTable>(*Published().Current);
  Change(*Next);
  Published().Current = std::move(Next);
}
