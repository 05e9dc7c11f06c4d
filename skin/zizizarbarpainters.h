// Which skin control serves the framework's status bars, date pickers, tree
// views, up-downs, hot-key boxes, progress bars, track bars, page controls
// and scroll bars. None of these framework classes derives from another of
// them, so the pairs may stand anywhere in the registration after the
// classes they derive from.
#pragma once

#include <vector>

#include "zizizarregistry.h"

std::vector<TSkinControlClass> BarPainterClasses();
