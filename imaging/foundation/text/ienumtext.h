// Number texts that do not depend on the user's decimal separator, for file
// formats and fields that write or read numbers with a point.
#pragma once

#include <string>

// Text in the locale's form, else with its first "," read as "." (or, without
// a ",", its first "." read as ","); Default when neither converts.
long double StrToFloatAnySep(const std::string& Text, long double Default);
// The general float text with a point, whatever the locale's separator.
std::string FloatToStrWithPoint(long double Value);
