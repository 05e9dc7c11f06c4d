/*
 * Turns a unit into a string literal, which lives for the whole run and must not be freed.
 */
#include "ievectunits.h"

const wchar_t* IEUnitName(TIEUnits Unit) {
  // Higher bits are masked off first: 0x80 combined with a unit gives that unit's name.
  switch (Unit & 0x7F) {
    case ieuINCHES: return L"inches";
    case ieuKM: return L"km";
    case ieuMETERS: return L"mt";
    case ieuCENTIMETERS: return L"cm";
    case ieuMILLIMETERS: return L"mm";
    case ieuMICRONS: return L"microns";
    case ieuNANOMETERS: return L"nanometers";
    default: return L"pixels";
  }
}
