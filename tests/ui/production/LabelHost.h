#pragma once
// A worker whose text labels the label panels lay out.
#include <memory>

#include "engine/WorkerHarness.h"
#include "ui/production/ProFeaturesController.h"

namespace plovik::test {

// A worker with the engine's own stages over the composition (EngineWorker) that hands its text labels
// to labels as a rendering thread does; the main thread must serve its posts while it waits for it.
struct LabelWorker : EngineWorker {
  LabelWorker(SystemInfo& composition, ProFeaturesController& labels)
      : EngineWorker(composition, [&labels](SystemInfo& asking, std::shared_ptr<FontObject> label) {
          labels.updateAttributsForSelectedFontObject(std::move(label), asking,
                                                      ProFeaturesController::LabelRequest::Rendering);
        }) {}
};

}  // namespace plovik::test
