/*
 * Supplies the default copying: Assign hands over to the source's AssignTo, which refuses unless a
 * class overrides it.
 */
#include "object.h"

#include "exceptions.h"

void TPersistent::Assign(const TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign nil to this object");
}

void TPersistent::AssignTo(TPersistent* /*Dest*/) const {
  throw EConvertError("Cannot assign objects of these classes to each other");
}
