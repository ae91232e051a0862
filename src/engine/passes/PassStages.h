#pragma once
// The stages of a pass that the worker calls between its test points. The default does nothing.
//
// Every stage may assume that the three layers have their full-resolution and preview buffers and
// that the output size is not empty: the worker runs no stage otherwise. A stage returns early when
// context.newerRequest() turns true; the worker notices at its next test point.
#include "engine/PassContext.h"

namespace plovik {

class PassStages {
 public:
  virtual ~PassStages() = default;
  // The foreground's source was just decoded: estimate its backdrop from the decoded pixels.
  virtual void foregroundDecoded(PassContext& context) {}
  // Shadow, blur, labels and overlay added to the background's freshly redrawn preview.
  virtual void previewBackgroundSteps(PassContext& context) {}
  // Smooths the foreground's freshly redrawn preview, then its full-resolution buffer.
  virtual void smoothForeground(PassContext& context) {}
  // The preview pass up to and including its smoothing of the composite. The worker then shows the
  // preview (bShowLowRes and a redraw).
  virtual void previewPass(PassContext& context) {}
  // The full-resolution pass up to its last stage. Its background steps run through
  // serveFullResolutionBackground. The worker then ends the pass when no newer request arrived.
  virtual void fullResolutionPass(PassContext& context) {}
};

}  // namespace plovik
