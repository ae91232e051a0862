#pragma once
// The worker's passes over the main composition: which stages run, on which condition and in which
// order. The preview and the full-resolution pass order some effects differently on purpose: the
// full-resolution pass blurs the composite after its labels and sketch look, so "Foreground" and
// "Foreground Layer" labels are sharp in the preview and blurred in the final image.
#include "engine/PassOperations.h"
#include "engine/passes/PassStages.h"

namespace plovik {

class RenderPasses : public PassStages {
 public:
  explicit RenderPasses(PassOperations& operations) : operations_(operations) {}

  void foregroundDecoded(PassContext& context) override;
  void previewBackgroundSteps(PassContext& context) override;
  // Raises the foreground's bScaleChange again when a newer request arrived meanwhile, so that a
  // smoothing cut short is redone from a fresh drawing.
  void smoothForeground(PassContext& context) override;
  // Runs every stage even when a newer request arrives meanwhile: the worker shows the preview at
  // once, and a half-made one would show the hair model's scratch picture or miss its labels.
  void previewPass(PassContext& context) override;
  // Stops before the next stage once a newer request arrived: the rest would only work on a
  // composite about to be redone.
  void fullResolutionPass(PassContext& context) override;

 private:
  PassOperations& operations_;
};

// The hair model of a preview pass: found hair is forgotten, the model is rebuilt when it is on, and a
// preset macro colour replaces its bins.
void buildHairModel(PassOperations& operations, PassContext& context);

}  // namespace plovik
