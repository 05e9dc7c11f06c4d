// The flag through which a codec reports failure and a caller asks it to stop.
// Codecs read it on worker threads while other threads set it, so it is atomic.
#pragma once

#include <atomic>

using TIEAbortFlag = std::atomic<bool>;
