/*
 * Fixes the drawing order of the stages that several passes share, so each pass layers its
 * additions alike. The functions read the composition's settings to decide which stages run and
 * leave the pixels to the operations object.
 */
#include "engine/passes/PassSteps.h"

namespace plovik {

void runBackgroundSteps(PassOperations& operations, PassContext& context, Resolution resolution) {
  const SystemInfo& si = context.composition;
  // A value of 1 skips the shadow stage; any other value runs it. The shadow comes before the blur
  // and is softened with it, whereas the labels and overlay come after and stay sharp.
  if (si.iHaveShadow != 1) operations.addShadow(context, resolution);
  if (si.dSliderBlur > 0)
    operations.blurBitmap(context, Layer::Background, resolution, 10000, si.dSliderBlur);
  operations.drawLabels(context, Layer::Background, resolution, label_level::kBackground);
  if (si.bHaveBackgroundOverlay) {
    operations.drawOverlay(context, Layer::Background, resolution, sharedCopy(si.sBackgroundOverlay));
  }
  operations.drawLabels(context, Layer::Background, resolution, label_level::kBackgroundLayer);
}

void drawForegroundLevels(PassOperations& operations, PassContext& context, Resolution resolution) {
  const SystemInfo& si = context.composition;
  operations.drawLabels(context, Layer::Combined, resolution, label_level::kForeground);
  if (si.bHaveForegroundOverlay) {
    operations.drawOverlay(context, Layer::Combined, resolution, sharedCopy(si.sForegroundOverlay));
  }
  operations.drawLabels(context, Layer::Combined, resolution, label_level::kForegroundLayer);
  if (si.bHaveFrameOverlay)
    operations.drawOverlay(context, Layer::Combined, resolution, sharedCopy(si.sFrameOverlay));
}

// Doesn't test the blur factor itself: loadAndCombineFiles calls it only when the factor is above
// 0.
void blurComposite(PassOperations& operations, PassContext& context, Resolution resolution) {
  const SystemInfo& si = context.composition;
  operations.blurBitmap(context, Layer::Combined, resolution, si.iSliderForegroundThreshold,
                        si.dSliderForegroundBlur);
}

void addFrames(PassOperations& operations, PassContext& context, Resolution resolution) {
  // The braced list copies both pointers, so the loop works on the pair as read at its start; a
  // null one is skipped.
  for (const auto& frame : {context.composition.oFrame, context.composition.oFrameOverlay}) {
    if (frame && frame->iFrameType != 0) operations.addFrame(context, *frame, resolution);
  }
}

}  // namespace plovik
