// Puts other limits in force for the life of a test and the ones that were in
// force back afterwards, so that a test can shrink the gate without leaking
// its settings into the next.
#pragma once

#include "ielimits.h"

class TLimitsScope {
 public:
  explicit TLimitsScope(const TIELimits& Limits) : FSaved(IELimits()) { SetIELimits(Limits); }
  ~TLimitsScope() { SetIELimits(FSaved); }
  TLimitsScope(const TLimitsScope&) = delete;
  TLimitsScope& operator=(const TLimitsScope&) = delete;

 private:
  TIELimits FSaved;
};
