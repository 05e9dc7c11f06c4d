// The WIA unit's start-up and shut-down, a row of the library's start-up: the
// shut-down uninitialises OLE when a TIEWia initialised it.
#pragma once

void WiaUnitInit();
void WiaUnitDone();
