#include "engine/passes/Worker.h"

#include <QtGlobal>

#include "engine/passes/DragPreview.h"
#include "engine/passes/EngineMutex.h"
#include "engine/passes/MainWindowFrame.h"

namespace plovik {

const char* saveButtonTitle(const SystemInfo& composition) {
  return composition.bLightroomActive ? "Return To Lightroom" : "Save";
}

bool hasLayerBuffers(const SystemInfo& composition) {
  if (composition.iOutputPixelWidth <= 0 || composition.iOutputPixelHeight <= 0 ||
      composition.iOutputPixelLowResWidth <= 0 || composition.iOutputPixelLowResHeight <= 0) {
    return false;
  }
  // Buffers are indexed only with the size they were allocated with.
  return composition.buffersMatchOutputSize();
}

Worker::Worker(SystemInfo& composition, const ViewInput& view, PassStages& stages,
               std::chrono::microseconds idleSleep, WaitClock& clock)
    : composition_(composition), view_(view), stages_(stages), idleSleep_(idleSleep), clock_(clock) {
  composition_.pViewMouseDown = &view_.bMouseDown;
}

Worker::~Worker() {
  stop();
  composition_.pViewMouseDown = nullptr;
}

void Worker::StartMainThread() {
  if (thread_.joinable()) return;
  stopRequested_ = false;
  thread_ = std::thread(&Worker::combineThread, this);
}

void Worker::stop() {
  stopRequested_ = true;
  composition_.idleWake.notify();
  if (thread_.joinable()) thread_.join();
}

void Worker::combineThread() {
  qInfo("Starting Main Thread");
  while (!stopRequested_.load()) cycle();
}

void Worker::cycle() {
  if (composition_.adoptPendingObjects()) {
    if (RenderHost* host = host_.load()) host->objectsAdopted();
  }
  if (composition_.iCurrentThreadCount.load() == composition_.iNewThreadCount.load()) {
    std::lock_guard lock(engineMutex());
    if (serveAndRender() == CycleEnd::Dragging) return;
  }
  if (composition_.iCurrentThreadCount.load() <= composition_.iNewThreadCount.load()) {
    composition_.iCurrentThreadCount.fetch_add(1);
    return;
  }
  runIdleSteps();
  waitWhileIdle();
}

Worker::CycleEnd Worker::serveAndRender() {
  SystemInfo& si = composition_;
  BitmapInfo& foreground = *si.pForegroundBitmapInfo;
  BitmapInfo& background = *si.pBackgroundBitmapInfo;
  BitmapInfo& combined = *si.pCombinedBitmapInfo;
  RenderHost* host = host_.load();
  PassContext context{si, host, &stopRequested_};

  if (host != nullptr && view_.bShowCursor.load()) host->exitEditorMode();
  if (host != nullptr) host->passStarted(saveButtonTitle(si));

  if (si.bChangeImageSize.exchange(false)) {
    si.ChangeImageSize();
    foreground.bOrgFileChange = true;
    background.bOrgFileChange = true;
    combined.bHaveBaseGreen = false;
  }

  if (!serveSource(foreground, context)) return CycleEnd::Counted;

  if (si.bNewOutputSize.exchange(false)) {
    // Without an output size there is no aspect and nothing to resize; the next size raises the flag
    // again.
    const auto frame = mainWindowFrame(view_.screenWidth.load(), view_.screenHeight.load(),
                                       si.iOutputPixelWidth, si.iOutputPixelHeight);
    if (frame && host != nullptr) host->resizeMainWindow(*frame);
  }

  if (!serveSource(background, context)) return CycleEnd::Counted;

  const bool buffers = hasLayerBuffers(si);
  if (foreground.bScaleChange.exchange(false)) {
    combined.bHaveBaseGreen = false;
    // The cast shadow follows the subject.
    if (si.iHaveShadow != 1) background.bScaleChange = true;
    si.ChangeBitmapScale(foreground);
    if (host != nullptr) host->refreshScalePanel();
    if (buffers && si.iGlobalSmoothingMode == 1) stages_.smoothForeground(context);
    if (context.newerRequest()) return CycleEnd::Counted;
  }

  if (!si.bBackgroundFrozen.load() && background.bScaleChange.exchange(false)) {
    background.bHiResScaleChange = true;
    si.ChangeBitmapScale(background);
    if (host != nullptr) host->refreshScalePanel();
    if (buffers) stages_.previewBackgroundSteps(context);
    if (context.newerRequest()) {
      // The preview background may lack its shadow, blur or labels: redraw it next time.
      background.bScaleChange = true;
      return CycleEnd::Counted;
    }
  }

  // A freeze asked for meanwhile waits for the pass that follows the drag.
  if (host != nullptr && view_.bMouseDown.load()) {
    blendDragPreview(si, view_.iEventMouseMode.load());
    si.bShowLowRes = true;
    host->redraw();
    return CycleEnd::Dragging;
  }

  if (buffers)
    renderPasses(context);
  else if (si.iOutputPixelWidth > 0)
    qWarning("Memory not allocated!");
  return CycleEnd::Counted;
}

bool Worker::serveSource(BitmapInfo& layer, PassContext& context) {
  if (!layer.bOrgFileChange.exchange(false)) return true;
  layer.bScaleChange = true;
  composition_.pCombinedBitmapInfo->bHaveBaseGreen = false;
  const bool decoded = composition_.ChangeOrgBitmap(layer);
  if (decoded && &layer == composition_.pForegroundBitmapInfo.get()) stages_.foregroundDecoded(context);
  return !context.newerRequest();
}

void Worker::renderPasses(PassContext& context) {
  SystemInfo& si = composition_;
  if (context.newerRequest()) return;
  stages_.previewPass(context);
  si.bShowLowRes = true;
  if (context.host != nullptr) context.host->redraw();
  // A freeze takes a preview and a full-resolution picture.
  if (context.newerRequest() || (si.bSkipHiRes.load() && !si.bFreezeRequested.load())) return;

  stages_.fullResolutionPass(context);
  if (context.newerRequest()) return;
  // Only a pass no change interrupted is frozen: its preview and full-resolution picture were rendered
  // with the settings of one moment. A change during it leaves the request for the pass it causes.
  const bool frozen = si.freezeIfRequested();
  si.bShowLowRes = false;
  if (context.host != nullptr) {
    context.host->passEnded(saveButtonTitle(si));
    context.host->redraw();
  }
  if (frozen) switchOffFrozenEffects(context.host);
}

void Worker::switchOffFrozenEffects(RenderHost* host) {
  SystemInfo& si = composition_;
  si.switchOffFrozenEffects();
  if (host != nullptr) host->backgroundFrozen();
  // The next pass composites the frozen picture with the effects off.
  si.StartUpdate();
}

void Worker::runIdleSteps() {
  if (IdleSteps* steps = idleSteps_.load()) steps->run(composition_);
}

void Worker::waitWhileIdle() {
  composition_.idleWake.waitFor(
      idleSleep_,
      [this] {
        return stopRequested_.load() ||
               composition_.iCurrentThreadCount.load() <= composition_.iNewThreadCount.load();
      },
      clock_);
}

}  // namespace plovik
