/*
 * Holds the plug-in list and frees a record's lock unless it is borrowed.
 */
#include "ioplugins.h"

std::unique_ptr<TIEIOPluginList> IEIOPlugins;

TIEIOPlugin::~TIEIOPlugin() {
  if ((Flags & iepfNoLockToDelete) == 0) delete Lock;
}
