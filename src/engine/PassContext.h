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
  // Set for the pass a freeze copies: it runs to its end whatever is requested meanwhile, so the
  // frozen preview and full-resolution picture are one pass's pair.
  bool uninterrupted = false;

  // True when the pass must be abandoned: a newer request arrived (unless the pass is uninterrupted)
  // or the thread is stopping.
  bool newerRequest() const {
    return (!uninterrupted && composition.iCurrentThreadCount.load() != composition.iNewThreadCount.load()) ||
           (stopRequested != nullptr && stopRequested->load());
  }
};

}  // namespace plovik
