#pragma once
// What a pass stage works with: the composition, the windows (nullptr before they exist) and the
// test for a newer request that every stage and long loop checks as it goes.
#include <atomic>

#include "engine/passes/RenderHost.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

struct PassContext {
  SystemInfo& composition;
  RenderHost* host = nullptr;
  // Set when the rendering thread must stop (the application quits).
  const std::atomic<bool>* stopRequested = nullptr;

  // True when the pass must be abandoned: a newer request arrived or the thread is stopping.
  bool newerRequest() const {
    return composition.iCurrentThreadCount.load() != composition.iNewThreadCount.load() ||
           (stopRequested != nullptr && stopRequested->load());
  }
};

}  // namespace plovik
