/*
 * Prepares and runs one compositing pass. Combine picks the buffers of the wanted resolution,
 * collects every setting and lookup the pixels need in one CombinePass, then spreads combineRow
 * over threads. During the rows loop the pass is only read, so rows share it without locking,
 * while Progress guards what finished rows change together. The pass points into the composition's
 * backdrop arrays, the buffers and locals of Combine, so these must stay alive and in place until
 * the loop has ended.
 */
#include "engine/compositing/Combine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/compositing/CombinePass.h"
#include "engine/compositing/PassLightMap.h"
#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

namespace {

// The mean colour of the hair model's bins, black without the model.
WorkingColor hairMeanColor(const SystemInfo& si) {
  WorkingColor mean;
  // The clamp keeps the loop inside the bins, and a count of 0 leaves before the division below.
  const int count = std::clamp(si.iHairColorCount, 0, kHairColorBins);
  if (!si.bAdvancedHairDetectionON || count == 0) return mean;
  for (int i = 0; i < count; ++i) {
    mean.r += si.iHairColorBinRed[i];
    mean.k += si.iHairColorBinGreen[i];
    mean.o += si.iHairColorBinBlue[i];
  }
  const double share = 1.0 / count;
  return {mean.r * share, mean.k * share, mean.o * share};
}

// Finds each column's left grid cell and the weight of the cell to its right, measured between
// cell centres, hence the - 0.5. With w = 200, x = 47 gives 4.7 - 0.5 = 4.2: cell 4, weight 0.2.
// The clamp gives the outer half cells the border cell's plain colour: x = 0 gives cell 0 and x =
// 199 cell 19, both with weight 0.
void prepareGrid(CombinePass& pc, const SystemInfo& si) {
  pc.grid[0] = &si.iBaseRedArray;
  pc.grid[1] = &si.iBaseGreenArray;
  pc.grid[2] = &si.iBaseBlueArray;
  pc.gridColumn.resize(std::size_t(pc.w));
  pc.gridColumnWeight.resize(std::size_t(pc.w));
  for (int x = 0; x < pc.w; ++x) {
    const double fx = std::clamp(double(kBackdropGrid) * x / pc.w - 0.5, 0.0, double(kBackdropGrid - 1));
    const int column = int(fx);
    pc.gridColumn[std::size_t(x)] = column;
    pc.gridColumnWeight[std::size_t(x)] = fx - column;
  }
}

// Everything but the scratch maps and the looks.
CombinePass passConstants(SystemInfo& si, const PixelBuffer& foreground, PixelBuffer& background,
                          PixelBuffer& combined) {
  CombinePass pc;
  pc.foreground = &foreground;
  pc.background = &background;
  pc.combined = &combined;
  const int w = pc.w = background.width();
  const int h = pc.h = background.height();
  // Percentages of the size, truncated to whole pixels; right and bottom count from the far edge.
  // With w = 1920, 10 on both sides gives 192 and 1728. The row code includes both ends, so 0 on
  // the right gives w and cuts nothing.
  pc.clipLeft = si.iSliderClipLeft * w / 100;
  pc.clipTop = si.iSliderClipTop * h / 100;
  pc.clipRight = w - si.iSliderClipRight * w / 100;
  pc.clipBottom = h - si.iSliderClipBottom * h / 100;
  const BitmapInfo& combinedLayer = *si.pCombinedBitmapInfo;
  pc.whiteBalance = combinedLayer.sliderWhiteBalance - 100;
  pc.backdropScale = combinedLayer.sliderAdjustBaseGreen / 100.0;
  pc.adaptive = si.bUseAdaptiveBackgroundGreen;
  pc.globalBackdrop = {si.baseRed, si.baseGreen, si.baseBlue};
  prepareGrid(pc, si);
  pc.blueLogic = si.bUseBlueLogic;
  pc.showOriginal = si.bShowOrgImage;
  pc.transparent = si.bOutputTransparency || si.iForegroundOutputMode == 4;
  pc.keying = keyingConstants(si);
  pc.hair = hairConstants(si);
  pc.protectionMode = si.iGreenProtectMode;
  pc.removeInsideBackdrop = si.bRemoveInsideBaseGreen;
  pc.lightApplyTo = si.iLightingApplyTo;
  pc.lightMode = si.iLightingMode;
  pc.backgroundMode = si.iBackgroundOutputMode;
  return pc;
}

// Clears bShowLowRes and asks for a redraw each time another tenth of the rows has been written. Rows
// finish out of order on several threads, so the redraw is told how many rows from the top are all
// written: the view may read those while the rows below are still being written, until the rows loop
// ends with this object.
class Progress {
 public:
  Progress(PassContext& context, int h)
      : context_(context),
        interval_(h / 10),
        h_(h),
        written_(std::make_unique<std::atomic<bool>[]>(std::size_t(std::max(h, 0)))) {
    if (context_.host != nullptr) context_.host->writtenRowsStarted();
  }
  ~Progress() {
    if (context_.host != nullptr) context_.host->writtenRowsEnded();
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // Called after row y is composited: the release store pairs with the acquire load below, so
  // whoever sees the flag also sees the row's pixels.
  void rowDone(int y) {
    written_[std::size_t(y)].store(true, std::memory_order_release);
    // Fewer than 10 rows give an interval of 0, which asks for no redraws and must be caught
    // before the remainder is taken.
    if (interval_ <= 0 || (done_.fetch_add(1) + 1) % interval_ != 0) return;
    // The lock keeps top_ consistent and the redraw calls one at a time. With rows 0, 1 and 3
    // written, top_ stops at 2 and moves on only once row 2 is done.
    std::lock_guard<std::mutex> lock(mutex_);
    while (top_ < h_ && written_[std::size_t(top_)].load(std::memory_order_acquire)) ++top_;
    context_.composition.bShowLowRes = false;
    if (context_.host != nullptr) context_.host->redrawWrittenRows(top_);
  }

 private:
  PassContext& context_;
  const int interval_, h_;
  std::unique_ptr<std::atomic<bool>[]> written_;
  std::atomic<int> done_{0};
  std::mutex mutex_;
  int top_ = 0;  // rows from the top all written; under mutex_
};

}  // namespace

// Blends down the columns only; localBackdrop blends across with the weights of prepareGrid. With
// h = 100, y = 50 gives 9.5, so rows 9 and 10 count half each.
std::array<WorkingColor, kBackdropGrid> backdropGridRow(const CombinePass& pc, int y) {
  const double fy = std::clamp(double(kBackdropGrid) * y / pc.h - 0.5, 0.0, double(kBackdropGrid - 1));
  const int row = int(fy);
  // At the bottom fy reaches 19, whose next row would lie outside the grid; the last row is then
  // blended with itself.
  const int next = std::min(row + 1, kBackdropGrid - 1);
  const double wy = fy - row;
  std::array<WorkingColor, kBackdropGrid> out;
  for (int c = 0; c < kBackdropGrid; ++c) {
    double level[3];
    for (int channel = 0; channel < 3; ++channel) {
      const auto& g = *pc.grid[channel];
      level[channel] =
          g[std::size_t(kBackdropGrid * row + c)] * (1 - wy) + g[std::size_t(kBackdropGrid * next + c)] * wy;
    }
    out[std::size_t(c)] = {level[0], level[1], level[2]};
  }
  return out;
}

bool Combine(PassContext& context, Resolution resolution, const CombineOptions& options) {
  SystemInfo& si = context.composition;
  const bool full = resolution == Resolution::Full;
  BitmapInfo& fgLayer = *si.pForegroundBitmapInfo;
  BitmapInfo& bgLayer = *si.pBackgroundBitmapInfo;
  const int w = full ? si.iOutputPixelWidth : si.iOutputPixelLowResWidth;
  const int h = full ? si.iOutputPixelHeight : si.iOutputPixelLowResHeight;
  const PixelBufferPtr fg = full ? fgLayer.pBitmapData : fgLayer.pBitmapDataLowRes;
  const PixelBufferPtr bg = full ? bgLayer.pBitmapData : bgLayer.pBitmapDataLowRes;
  const PixelBufferPtr out =
      full ? si.pCombinedBitmapInfo->pBitmapData : si.pCombinedBitmapInfo->pBitmapDataLowRes;
  // The row code uses one column index and width for all three buffers, so their sizes must match
  // exactly.
  for (const PixelBufferPtr& b : {fg, bg, out})
    if (b == nullptr || b->width() != w || b->height() != h || w <= 0 || h <= 0) return false;

  fgLayer.bApplySelectiveColor = selectiveColorInUse(fgLayer) ? 1 : 0;
  bgLayer.bApplySelectiveColor = selectiveColorInUse(bgLayer) ? 1 : 0;
  CombinePass pc = passConstants(si, *fg, *bg, *out);

  std::optional<ProtectionMap> protection;
  if (si.iGreenProtectMode != 0 && options.hooks.protectionMap) {
    // Rows read the codes at y * w + x without a bounds check, so a map of another size is dropped
    // and the pass runs without protection.
    protection = options.hooks.protectionMap(context, *fg, w, h);
    if (protection && protection->codes.size() != std::size_t(w) * std::size_t(h)) protection.reset();
  }
  if (protection) {
    // Points into the local optional, which must not be reset before the rows loop ends.
    pc.protection = &*protection;
    pc.showProtection = si.bShowGreenProtection;
    pc.protectionBanner = si.iGreenProtectMode == 2 ? protection->shirt : hairMeanColor(si);
  }

  // An empty result ends the pass before any row is composited or Progress reaches the host.
  std::optional<Silhouette> silhouette = prepareSilhouette(si, w, h);
  if (!silhouette) return false;

  // Must precede the adjustments, because whether the light applies to a layer depends on a map
  // being there.
  pc.light = lightMapOfPass(si, resolution, w, h, options.hooks);

  const bool lightMapExists = pc.light != nullptr;
  pc.backgroundAdjustment = deriveBackgroundAdjustment(bgLayer, lightAppliesToBackground(si, lightMapExists));
  // Lets the rows skip the background's adjustment and its sharpening lookup.
  pc.backgroundUnchanged = pc.backgroundAdjustment.leavesBytesUnchanged();
  pc.foregroundAdjustment = deriveForegroundAdjustment(fgLayer, lightAppliesToForeground(si, lightMapExists));
  pc.looks = deriveForegroundLooks(si, fgLayer, *si.pCombinedBitmapInfo, std::move(*silhouette));

  std::optional<Progress> progress;
  if (full) progress.emplace(context, h);
  const bool finished = full ? parallel_rows(
                                   h,
                                   [&](int y) {
                                     // Composite first, then report: rowDone publishes the row to
                                     // the view.
                                     combineRow(pc, y);
                                     progress->rowDone(y);
                                   },
                                   [&] { return context.newerRequest(); }, options.threads)
                             : parallel_rows(
                                   h, [&](int y) { combineRow(pc, y); }, {}, options.threads);
  // Tells the host that the rows loop is over, after a stopped pass as well as a finished one; the
  // preview has nothing to reset.
  progress.reset();
  return finished;
}

}  // namespace plovik
