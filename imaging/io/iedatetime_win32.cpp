/*
 * Reads the local clock; SYSTEMTIME already holds full years and months from 1.
 */
#include <windows.h>

#include "iedatetime.h"

TIEDateTime IELocalNow() {
  SYSTEMTIME Local{};
  GetLocalTime(&Local);
  return {Local.wYear, Local.wMonth, Local.wDay, Local.wHour, Local.wMinute, Local.wSecond};
}
