// There is no WIA service on this platform: the unit holds no state to set up
// or release.
#include "iewia.h"

void WiaUnitInit() {}
void WiaUnitDone() {}
