#include "engine/passes/IdleSteps.h"

#include <algorithm>

#include "model/composition/SystemInfo.h"

namespace plovik {

void IdleSteps::add(Kind kind, Step step) {
  std::lock_guard lock(mutex_);
  const auto after = std::upper_bound(steps_.begin(), steps_.end(), kind,
                                      [](Kind k, const auto& entry) { return k < entry.first; });
  steps_.emplace(after, kind, std::move(step));
}

void IdleSteps::run(SystemInfo& composition) {
  std::vector<std::pair<Kind, Step>> steps;
  {
    // Copied, so that a step may take as long as it needs while another one registers.
    std::lock_guard lock(mutex_);
    steps = steps_;
  }
  for (const auto& [kind, step] : steps) {
    if (kind == Kind::EventBrowser && !composition.bEventModeShowing.load()) continue;
    step(composition);
  }
}

}  // namespace plovik
