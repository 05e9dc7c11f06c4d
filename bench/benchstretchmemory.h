// The memory of a stretch of work, on either platform, as the lines
//   memory  GROUP  NAME  MEGABYTES
// that scripts/bench lists: on Windows the private bytes (NAME ends in
// "private"), as TMemoryPeakWatch follows them; elsewhere the peak resident
// memory (NAME ends in "resident"), the only figure the kernel keeps, which
// counts whatever came before the stretch too.
#pragma once

#include <cstdio>
#include <string>

#ifdef _WIN32
#include "benchmemory_win32.h"
#else
#include <sys/resource.h>
#endif

class TStretchMemory {
 public:
  // The stretch starts.
  TStretchMemory() {
#ifdef _WIN32
    FWatch.Start();
#endif
  }

  // The memory now, as NAME Prefix + "private" or "resident".
  void ReportNow(const std::string& Group, const std::string& Prefix) {
#ifdef _WIN32
    ReportMemory(Group, Prefix + "private", ProcessMemorySnapshot().Current.Pagefile);
#else
    ReportPeakResident(Group, Prefix);
#endif
  }

  // The highest the memory went since the stretch started, named as ReportNow names it.
  void ReportPeak(const std::string& Group, const std::string& Prefix) {
#ifdef _WIN32
    ReportMemory(Group, Prefix + "private", FWatch.Peak().Pagefile);
#else
    ReportPeakResident(Group, Prefix);
#endif
  }

 private:
#ifdef _WIN32
  TMemoryPeakWatch FWatch;
#else
  static void ReportPeakResident(const std::string& Group, const std::string& Prefix) {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    std::printf("memory\t%s\t%sresident\t%.1f\n", Group.c_str(), Prefix.c_str(),
                static_cast<double>(Usage.ru_maxrss) / 1024.0);
  }
#endif
};
