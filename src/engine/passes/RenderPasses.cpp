/*
 * Decides which rendering stages run on the main composition and in what order, leaving the pixel
 * work to PassOperations. The hooks for a decoded foreground, the preview background and
 * foreground smoothing prepare the layers; the preview pass and then the full-resolution pass
 * build the combined picture from them. The stages share the composition held by the context, and
 * later ones work on what earlier ones left, so moving a call changes the image.
 */
#include "engine/passes/RenderPasses.h"

#include "engine/passes/FullResolutionBackground.h"
#include "engine/keying/HairPresets.h"
#include "engine/passes/PassSteps.h"

namespace plovik {

namespace {

// oImageTexture can be null, so it is tested before its flag is read.
bool textureOn(const SystemInfo& si) { return si.oImageTexture && si.oImageTexture->bHaveTexture; }

}  // namespace

void buildHairModel(PassOperations& operations, PassContext& context) {
  SystemInfo& si = context.composition;
  si.bFoundHair = false;
  if (si.bAdvancedHairDetectionON) operations.computeHairColor(context);
  // Comes after the rebuild, so that a preset colour has the last word on the bins.
  seedMacroHairColor(si);
}

void RenderPasses::foregroundDecoded(PassContext& context) { operations_.computeBaseGreen(context, 2); }

void RenderPasses::previewBackgroundSteps(PassContext& context) {
  runBackgroundSteps(operations_, context, Resolution::Preview);
}

void RenderPasses::smoothForeground(PassContext& context) {
  operations_.smoothGlobally(context, Layer::Foreground, Resolution::Preview);
  operations_.smoothGlobally(context, Layer::Foreground, Resolution::Full);
  // The foreground's redraw request was taken before the smoothing: one cut short would leave a half
  // smoothed photo for every later pass to key, so the foreground is redrawn and smoothed anew.
  if (context.newerRequest()) context.composition.pForegroundBitmapInfo->bScaleChange = true;
}

void RenderPasses::previewPass(PassContext& context) {
  SystemInfo& si = context.composition;
  PassOperations& ops = operations_;
  constexpr Resolution preview = Resolution::Preview;

  buildHairModel(ops, context);
  // The exchange computes the base green once, until the worker clears the flag for a new size,
  // source or foreground scale.
  if (!si.pCombinedBitmapInfo->bHaveBaseGreen.exchange(true)) ops.computeBaseGreen(context, 0);
  ops.combine(context, preview);
  if (si.bStarFilerTurnOn) ops.starFilter(context, preview);
  if (si.bHaveReflection) ops.addReflection(context, preview);
  if (textureOn(si)) ops.addTexture(context, preview);
  if (si.dSliderForegroundBlur > 0) blurComposite(ops, context, preview);
  drawForegroundLevels(ops, context, preview);
  ops.drawLabels(context, Layer::Combined, preview, label_level::kFrameLayer);
  addFrames(ops, context, preview);
  // Mode 2 smooths the composite, here with its labels and frames; mode 1 is served earlier,
  // through smoothForeground.
  if (si.iGlobalSmoothingMode == 2) ops.smoothGlobally(context, Layer::Combined, preview);
}

void RenderPasses::fullResolutionPass(PassContext& context) {
  SystemInfo& si = context.composition;
  PassOperations& ops = operations_;
  constexpr Resolution full = Resolution::Full;
  // A stage runs when its setting asks for it (read as the stage is reached) and no newer request
  // arrived.
  const auto stage = [&](bool wanted, auto&& run) {
    if (wanted && !context.newerRequest()) run();
  };

  ops.drawPreviewOverFull(context);
  if (context.newerRequest()) return;
  // The background steps are handed over as a callable; a false result ends the pass before
  // anything is combined.
  if (!serveFullResolutionBackground(context, [&] { runBackgroundSteps(ops, context, full); })) return;
  stage(true, [&] { ops.combine(context, full); });
  stage(si.bHaveReflection, [&] { ops.addReflection(context, full); });
  stage(si.iBlendEdges != 0, [&] { ops.smoothHiResEdges(context); });
  stage(si.bStarFilerTurnOn, [&] { ops.starFilter(context, full); });
  stage(true, [&] { drawForegroundLevels(ops, context, full); });
  stage(si.iSmoothMode != 0, [&] { ops.softenSkin(context); });
  // Unlike in the preview, texture, labels and frames are added after this smoothing and stay
  // untouched by it.
  stage(si.iGlobalSmoothingMode == 2, [&] { ops.smoothGlobally(context, Layer::Combined, full); });
  stage(textureOn(si), [&] { ops.addTexture(context, full); });
  stage(si.iCartoonEffectType > 0, [&] { ops.sketch(context); });
  stage(si.dSliderForegroundBlur > 0, [&] { blurComposite(ops, context, full); });
  stage(true, [&] { ops.drawLabels(context, Layer::Combined, full, label_level::kFrameLayer); });
  stage(true, [&] { addFrames(ops, context, full); });
}

}  // namespace plovik
