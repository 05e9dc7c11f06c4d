#include "thread.h"

#include <exception>

#include "exceptions.h"
#include "fpu.h"

TThread::~TThread() {
  if (FThread.joinable()) {
    Terminate();
    FThread.join();
  }
}

void TThread::Start() {
  if (FThread.joinable() || FFinished) throw EThread("Thread already started");
  FThread = std::thread(&TThread::Run, this);
}

void TThread::Run() {
  SetX87ExtendedPrecision();
  try {
    Execute();
  } catch (const std::exception& E) {
    FFatalMessage = E.what();
  } catch (...) {
    FFatalMessage = "Unknown exception";
  }
  FFinished = true;
}

std::int32_t TThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
  return FReturnValue;
}
