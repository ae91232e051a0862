/*
 * Renders a composition from its source files to a finished composite in one call, driving the
 * stages in a fixed order under the engine mutex. Sources are decoded and placed first, then the
 * background receives its additions, and only then are the layers combined and labelled. Stop
 * requests are checked between groups of stages.
 */
#include "engine/passes/EventRender.h"

#include <mutex>

#include "engine/passes/EngineMutex.h"
#include "engine/passes/PassSteps.h"
#include "engine/passes/Worker.h"

namespace plovik {

bool loadAndCombineFiles(SystemInfo& composition, PassOperations& operations, RenderHost* host,
                         const std::atomic<bool>* stopRequested) {
  std::lock_guard lock(engineMutex());
  SystemInfo& si = composition;
  si.iCurrentThreadCount = 1;
  si.iNewThreadCount = 1;
  PassContext context{si, host, stopRequested};
  PassOperations& ops = operations;
  constexpr Resolution full = Resolution::Full;
  const auto stopped = [&] { return context.newerRequest(); };

  // A source that does not decode would leave the previous job's picture in the layer.
  if (!ops.decodeSource(context, Layer::Foreground)) return false;
  ops.computeBaseGreen(context, 2);
  ops.placeLayer(context, Layer::Foreground);
  // A job may have no background; one whose background does not decode fails.
  const bool hasBackground = !si.pBackgroundBitmapInfo->sourceImageFullPath().empty();
  // Decoding is tried even without a path, and its failure then counts for nothing.
  if (!ops.decodeSource(context, Layer::Background) && hasBackground) return false;
  ops.placeLayer(context, Layer::Background);
  if (!hasLayerBuffers(si) || stopped()) return false;

  runBackgroundSteps(ops, context, Resolution::Preview);
  ops.computeBaseGreen(context, 0);
  if (stopped()) return false;
  runBackgroundSteps(ops, context, full);
  if (stopped()) return false;
  ops.combine(context, full);
  if (stopped()) return false;
  drawForegroundLevels(ops, context, full);
  // Blurring here softens the foreground labels and overlays already drawn, while the frame-layer
  // labels that follow stay sharp.
  if (si.dSliderForegroundBlur > 0) blurComposite(ops, context, full);
  ops.drawLabels(context, Layer::Combined, full, label_level::kFrameLayer);
  return !stopped();
}

}  // namespace plovik
