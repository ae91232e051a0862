/*
 * Passes a free text label from the rendering thread to the main thread and waits for its layout.
 * The two halves meet in the composition's bWaitForTextupdate: one raises it and polls, the other
 * stores the text and then clears it.
 */
#include "engine/passes/TextHandOff.h"

#include <chrono>
#include <thread>

#include "engine/effects/LabelLayout.h"
#include "platform/MainThread.h"

namespace plovik {

bool handOffTextLabel(PassContext& context, std::shared_ptr<FontObject> label) {
  SystemInfo& si = context.composition;
  if (context.host == nullptr) return false;
  // Raised before the request, or an early answer's clear would be overwritten and the wait would
  // not end.
  si.bWaitForTextupdate = true;
  context.host->layOutTextLabel(si, std::move(label));
  while (si.bWaitForTextupdate.load()) {
    if (isQuitting() || (context.stopRequested != nullptr && context.stopRequested->load())) {
      si.bWaitForTextupdate = false;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void postTextLayout(SystemInfo& composition, std::shared_ptr<FontObject> label,
                    std::function<QDateTime()> clock) {
  postToMain([&composition, label = std::move(label), clock = std::move(clock)] {
    if (label) {
      const std::string path = composition.pForegroundBitmapInfo
                                   ? composition.pForegroundBitmapInfo->sSourceImageFullPath
                                   : std::string();
      composition.myTextStorage.store(layOutLabel(*label, path, clock ? clock() : QDateTime::currentDateTime()));
    }
    // Cleared after the store, so the waiting thread finds the new text.
    composition.bWaitForTextupdate = false;
  });
}

}  // namespace plovik
