/*
 * Clears the request before running the steps, so one raised meanwhile survives; an interrupted
 * run asks for a fresh background instead.
 */
#include "engine/passes/FullResolutionBackground.h"

namespace plovik {

bool serveFullResolutionBackground(PassContext& context, const std::function<void()>& steps) {
  BitmapInfo& background = *context.composition.pBackgroundBitmapInfo;
  if (!background.bHiResScaleChange.exchange(false)) return true;
  steps();
  if (!context.newerRequest()) return true;
  background.bScaleChange = true;
  return false;
}

}  // namespace plovik
