/*
 * Composites a keyed foreground over a background, at preview or full size. Combine checks the
 * buffers, gathers the settings into one PassConstants, lets the hooks build the protection and
 * light maps, and runs combineRow over the rows in parallel. For each pixel combineRow adjusts the
 * background, keys the foreground into an amount and a colour, lets hair, protection map and clip
 * change them in that order, adjusts the colour, and writes either a blend or a transparent pixel.
 * PassConstants is shared by the row workers and must be complete before they start; it points
 * into SystemInfo and Combine's locals, which must outlive them.
 */
#include "engine/Combine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/HairKeying.h"
#include "engine/Keying.h"
#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "engine/WhiteBalance.h"
#include "model/SystemInfo.h"

namespace plovik {

namespace {

constexpr int kGrid = 20;

// Pointers borrowed from the locals of Combine. The background is writable because combineRow
// stores the matte in its fourth byte.
struct Buffers {
  const PixelBuffer* foreground = nullptr;
  PixelBuffer* background = nullptr;
  PixelBuffer* combined = nullptr;
  int w = 0, h = 0;
};

// Pass-wide values, computed once before the pixel loop and only read inside it.
struct PassConstants {
  int w = 0, h = 0;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  double whiteBalance = 0;   // sliderWhiteBalance - 100
  double backdropScale = 1;  // sliderAdjustBaseGreen / 100
  bool adaptive = false;     // key against the local grid
  WorkingColor globalBackdrop;
  WorkingColor balancedGlobalBackdrop;  // white-balanced: every pixel's backdrop when not adaptive
  const std::array<double, kBackdropGridCells>* grid[3] = {};
  std::vector<int> gridColumn, gridNextColumn;  // per output column
  std::vector<double> gridColumnWeight;
  bool blueLogic = false;
  bool showOriginal = false;
  bool transparent = false;
  KeyingConstants keying;
  HairConstants hair;
  const ProtectionMap* protection = nullptr;
  int protectionMode = 0;
  bool removeInsideBackdrop = false;
  bool showProtection = false;
  WorkingColor protectionBanner;  // rows 0 to 99 of the protection display
  const std::vector<int>* light = nullptr;
  int lightApplyTo = 0;
  int lightMode = 0;
  LayerAdjustment backgroundAdjustment, foregroundAdjustment;
  bool backgroundUnchanged = false;  // the background adjustment leaves the bytes as they are
  ForegroundLooks looks;
  int backgroundMode = 0;
};

// With blueLogic k takes byte 2 and o byte 1, so later steps find the blue level where they
// otherwise find the green one; writeWorking undoes the swap.
WorkingColor readWorking(const std::uint8_t* p, bool blueLogic) {
  return blueLogic ? WorkingColor{double(p[0]), double(p[2]), double(p[1])}
                   : WorkingColor{double(p[0]), double(p[1]), double(p[2])};
}

void writeWorking(std::uint8_t* p, const WorkingColor& c, bool blueLogic) {
  p[0] = toByte(c.r);
  p[blueLogic ? 2 : 1] = toByte(c.k);
  p[blueLogic ? 1 : 2] = toByte(c.o);
}

WorkingColor scaledColor(const WorkingColor& c, double factor) {
  return {c.r * factor, c.k * factor, c.o * factor};
}

// The mean colour of the hair model's bins, black without the model.
WorkingColor hairMeanColor(const SystemInfo& si) {
  WorkingColor mean;
  // Keeps the loop inside the bin arrays; a count of 0 returns early and so never reaches 1.0 /
  // count.
  const int count = std::clamp(si.iHairColorCount, 0, kHairColorBins);
  if (!si.bAdvancedHairDetectionON || count == 0) return mean;
  for (int i = 0; i < count; ++i) {
    mean.r += si.iHairColorBinRed[i];
    mean.k += si.iHairColorBinGreen[i];
    mean.o += si.iHairColorBinBlue[i];
  }
  return scaledColor(mean, 1.0 / count);
}

void prepareGrid(PassConstants& pc, const SystemInfo& si) {
  pc.grid[0] = &si.iBaseRedArray;
  pc.grid[1] = &si.iBaseGreenArray;
  pc.grid[2] = &si.iBaseBlueArray;
  pc.gridColumn.resize(std::size_t(pc.w));
  pc.gridNextColumn.resize(std::size_t(pc.w));
  pc.gridColumnWeight.resize(std::size_t(pc.w));
  for (int x = 0; x < pc.w; ++x) {
    // The half-cell shift places each grid colour at the centre of its cell. At width 1920, column
    // 960 gives 10 - 0.5 = 9.5: cells 9 and 10, half each. Column 0 gives -0.5, clamped to 0, so
    // the outer half cells take one flat colour.
    const double fx = std::clamp(double(kGrid) * x / pc.w - 0.5, 0.0, double(kGrid - 1));
    const int column = int(fx);
    pc.gridColumn[std::size_t(x)] = column;
    pc.gridNextColumn[std::size_t(x)] = std::min(column + 1, kGrid - 1);
    pc.gridColumnWeight[std::size_t(x)] = fx - column;
  }
}

// The grid interpolated between its two nearest rows of cells for output row y: 20 colours.
std::array<WorkingColor, kGrid> gridRow(const PassConstants& pc, int y) {
  // Same placement as the columns in prepareGrid: at height 1080, row 270 gives 5 - 0.5 = 4.5,
  // half each of grid rows 4 and 5. Blending vertically once per row leaves only the horizontal
  // blend for each pixel.
  const double fy = std::clamp(double(kGrid) * y / pc.h - 0.5, 0.0, double(kGrid - 1));
  const int row = int(fy);
  const int next = std::min(row + 1, kGrid - 1);
  const double wy = fy - row;
  std::array<WorkingColor, kGrid> out;
  for (int c = 0; c < kGrid; ++c) {
    double level[3];
    for (int channel = 0; channel < 3; ++channel) {
      const auto& g = *pc.grid[channel];
      level[channel] = g[std::size_t(kGrid * row + c)] * (1 - wy) + g[std::size_t(kGrid * next + c)] * wy;
    }
    out[std::size_t(c)] = {level[0], level[1], level[2]};
  }
  return out;
}

// row and x are read only when adaptive, so passConstants may call this with an empty row to get
// the global colour.
WorkingColor localBackdrop(const PassConstants& pc, const std::array<WorkingColor, kGrid>& row, int x) {
  WorkingColor b = pc.globalBackdrop;
  if (pc.adaptive) {
    const WorkingColor& left = row[std::size_t(pc.gridColumn[std::size_t(x)])];
    const WorkingColor& right = row[std::size_t(pc.gridNextColumn[std::size_t(x)])];
    const double wx = pc.gridColumnWeight[std::size_t(x)];
    b = {left.r * (1 - wx) + right.r * wx, left.k * (1 - wx) + right.k * wx,
         left.o * (1 - wx) + right.o * wx};
  }
  // Scaling comes after the interpolation, and the cap limits the result: 200 at scale 1.5 gives
  // 255, not 300.
  const double s = pc.backdropScale;
  return {std::min(b.r * s, 255.0), std::min(b.k * s, 255.0), std::min(b.o * s, 255.0)};
}

bool overridesByProtection(const PassConstants& pc, std::uint8_t code) {
  if (pc.protectionMode == 2) return code == kProtectShirt;
  if (pc.protectionMode == 1)
    return code == kProtectSubject || (code == kProtectInsideBackdrop && !pc.removeInsideBackdrop);
  return false;
}

struct CodeColour {
  std::uint8_t code;
  WorkingColor colour;
};

// The protection display's colour of each code; other codes keep the pixel's colour.
constexpr CodeColour kProtectionColours[] = {
    {kProtectBorderBackdrop, {0, 255, 0}}, {kProtectInsideBackdrop, {0, 125, 0}},
    {kProtectShirt, {255, 0, 0}},          {kProtectRing, {0, 0, 255}},
    {kProtectEdge, {255, 255, 255}},       {kProtectSubject, {255, 200, 200}},
};

// The table is in working order: with blueLogic, writeWorking puts the middle number in byte 2, so
// the two backdrop codes show as blue.
void showProtectionCode(std::uint8_t code, WorkingColor& colour) {
  for (const CodeColour& c : kProtectionColours)
    if (c.code == code) colour = c.colour;
}

// A light value of 500 gives 1.5; with lightApplyTo 1 and amount 0.4 it gives 1 + 0.5 * 0.4 = 1.2,
// so the light fades with the foreground. A value of 0 gives 1.
double lightFactor(const PassConstants& pc, double lightValue, double amount) {
  if (pc.light == nullptr || pc.lightApplyTo == 2 || pc.lightMode == 4) return 1;
  const double part = lightValue / 1000;
  return 1 + (pc.lightApplyTo == 1 ? part * amount : part);
}

WorkingColor lit(WorkingColor c, double factor) {
  c = scaledColor(c, factor);
  capColor(c.r, c.k, c.o);
  return c;
}

// Light, edge brightening and light again on the composite of one pixel.
WorkingColor blend(const PassConstants& pc, const WorkingColor& fg, const Rgb& bgTrue, double a,
                   double lightValue) {
  const WorkingColor bg = toWorkingOrder(bgTrue, pc.blueLogic);
  WorkingColor c{fg.r * a + bg.r * (1 - a), fg.k * a + bg.k * (1 - a), fg.o * a + bg.o * (1 - a)};
  const double factor = lightFactor(pc, lightValue, a);
  if (pc.light != nullptr) c = lit(c, factor);
  if (a > 0.2 && a < 0.9) {
    // A half-transparent edge over a dark background is brightened, over a bright one left alone.
    const double luminance = 0.299 * bgTrue.red + 0.587 * bgTrue.green + 0.114 * bgTrue.blue;
    // n is 0 up to luminance 130 and then falls to -130 at the lowest, which keeps the divisor
    // below positive. At amount 0.5, luminance 230.5 gives n = -100 and d = (0.5 / 0.405 - 1) *
    // 100 * 0.5, about 11.7; with n = 0, d is about -0.5.
    double n = std::trunc(130 - luminance);
    n = n < 0 ? std::max(n, -130.0) : 0;
    const double d = (a / (0.75 * a + (n + 130) * a * 0.25 / 125) - 1) * 100 * (1 - a);
    c = {c.r + d, c.k + d, c.o + d};
    capColor(c.r, c.k, c.o);
  }
  if (pc.light != nullptr) c = lit(c, factor);
  return c;
}

// Runs at the same time as other rows, so it writes only row y of the combined buffer and the
// fourth bytes of background row y. The background's colour bytes must stay untouched:
// sharpenReference is given the whole buffer, not just this row.
void combineRow(const PassConstants& pc, const Buffers& buffers, int y) {
  const std::uint8_t* fgRow = buffers.foreground->row(y);
  std::uint8_t* bgRow = buffers.background->row(y);
  std::uint8_t* outRow = buffers.combined->row(y);
  const std::array<WorkingColor, kGrid> grid =
      pc.adaptive ? gridRow(pc, y) : std::array<WorkingColor, kGrid>{};
  const bool rowInsideClip = y >= pc.clipTop && y <= pc.clipBottom;
  const std::size_t rowStart = std::size_t(y) * std::size_t(pc.w);

  for (int x = 0; x < pc.w; ++x) {
    const std::uint8_t* fp = fgRow + 4 * x;
    std::uint8_t* bp = bgRow + 4 * x;
    std::uint8_t* op = outRow + 4 * x;
    const bool inside = rowInsideClip && x >= pc.clipLeft && x <= pc.clipRight;
    const double lightValue = pc.light != nullptr ? double((*pc.light)[rowStart + std::size_t(x)]) : 0;

    // Built whole, field by field: a default-built input would be zeroed first, on every pixel.
    const WorkingColor raw = readWorking(fp, pc.blueLogic);
    const KeyInput in{.raw = raw,
                      .foreground = whiteBalanceForeground(raw, pc.whiteBalance),
                      .backdrop = pc.adaptive ? whiteBalanceBackdrop(localBackdrop(pc, grid, x), pc.whiteBalance)
                                              : pc.balancedGlobalBackdrop,
                      .insideClip = inside,
                      // read only with showOriginal: spare the division otherwise
                      .foregroundAlpha = pc.showOriginal ? fp[3] / 255.0 : 0};

    const LayerAdjustment& bgAdjust = pc.backgroundAdjustment;
    const Rgb backgroundBytes{double(bp[0]), double(bp[1]), double(bp[2])};
    const Rgb background =
        pc.backgroundUnchanged
            ? backgroundBytes
            : adjustBackground(
                  backgroundBytes, bgAdjust, lightValue,
                  bgAdjust.needsSharpenReference() ? sharpenReference(*buffers.background, x, y) : 0);

    const KeyedPixel keyed = keyPixel(pc.keying, in);
    double a = keyed.amount;
    WorkingColor colour = keyed.colour;
    // Hair may change a and colour, so it comes before the protection map, whose choice replaces
    // both.
    if (pc.hair.on && !keyed.nearBackdrop && !pc.showOriginal)
      applyHair(pc.hair, pc.keying, {in.raw, &keyed, hairTexture(pc.hair, x, y, pc.w, pc.h)}, a, colour);
    const std::uint8_t code = pc.protection != nullptr ? pc.protection->codes[rowStart + std::size_t(x)] : 0;
    if (pc.protection != nullptr && overridesByProtection(pc, code)) {
      colour = in.raw;
      a = 1;
    }
    // Comes after the protection map so that the clip wins: a protected pixel outside it still
    // gets amount 0.
    if (!inside) a = 0;

    // A pixel of no foreground at all takes the background alone, whatever its colour: fg x 0 + bg x 1
    // is bg, and transparent output multiplies by 0. Every keyed colour is finite, so its colour work
    // can be skipped, unless the protection display paints the pixel.
    if (a != 0 || pc.showProtection) {
      const LayerAdjustment& fgAdjust = pc.foregroundAdjustment;
      // adjustForeground takes true order and the looks take working order, hence the swap there
      // and back. The adjustment also receives a, so hair, protection and clip must have settled
      // it by now.
      colour = toWorkingOrder(
          adjustForeground(
              toTrueOrder(colour, pc.blueLogic), fgAdjust, lightValue, a,
              fgAdjust.needsSharpenReference() ? sharpenReference(*buffers.foreground, x, y) : 0),
          pc.blueLogic);
      colour = applyForegroundLooks(colour, pc.looks, x, y);
    } else {
      colour = {};
    }
    const Rgb looked = outputLook(background, pc.backgroundMode);

    if (pc.showProtection) {
      // Amount 1 hides the background, replaces the clip's 0 and fills the matte written below
      // with 255. Painting after the looks keeps them from altering the code colours.
      a = 1;
      if (y < 100)
        colour = pc.protectionBanner;
      else
        showProtectionCode(code, colour);
    }

    if (pc.transparent) {
      // Transparent output uses neither the background nor the light of blend. The colour is
      // stored multiplied by a: 200 at 0.5 is written as 100, so the lower bound of 1 holds only
      // before that step.
      WorkingColor t{std::clamp(colour.r, 1.0, 255.0), std::clamp(colour.k, 1.0, 255.0),
                     std::clamp(colour.o, 1.0, 255.0)};
      // Nearly transparent pixels get a neutral colour, so that no backdrop tint shows at their edges.
      if (a * 255 < 15) t = {155, 155, 155};
      writeWorking(op, scaledColor(t, a), pc.blueLogic);
      op[3] = pc.showOriginal ? 255 : toByte(a * 255);
    } else {
      writeWorking(op, blend(pc, colour, looked, a, lightValue), pc.blueLogic);
      op[3] = 255;
    }
    // The matte is stored in both output modes, even where the output's own alpha is 255.
    bp[3] = toByte(a * 255);
  }
}

// Fills what the settings alone decide. Combine adds the maps, adjustments and looks afterwards,
// because they depend on the hooks and the silhouette.
PassConstants passConstants(SystemInfo& si, int w, int h) {
  PassConstants pc;
  pc.w = w;
  pc.h = h;
  // Sliders are percentages per side, truncated to whole pixels. At width 1920, left and right at
  // 10 give 192 and 1728, both still inside. At 0 the right limit is w, one past the last column,
  // so nothing is cut.
  pc.clipLeft = si.iSliderClipLeft * w / 100;
  pc.clipTop = si.iSliderClipTop * h / 100;
  pc.clipRight = w - si.iSliderClipRight * w / 100;
  pc.clipBottom = h - si.iSliderClipBottom * h / 100;
  const BitmapInfo& combined = *si.pCombinedBitmapInfo;
  pc.whiteBalance = combined.sliderWhiteBalance - 100;
  pc.backdropScale = combined.sliderAdjustBaseGreen / 100.0;
  pc.adaptive = si.bUseAdaptiveBackgroundGreen;
  pc.globalBackdrop = {si.baseRed, si.baseGreen, si.baseBlue};
  prepareGrid(pc, si);
  // Must follow the lines that set adaptive, whiteBalance, backdropScale and globalBackdrop, as
  // all four are read here.
  if (!pc.adaptive) pc.balancedGlobalBackdrop = whiteBalanceBackdrop(localBackdrop(pc, {}, 0), pc.whiteBalance);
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

// Clears bShowLowRes and asks for a redraw each time another tenth of the rows has been written.
class Progress {
 public:
  Progress(PassContext& context, int h) : context_(context), interval_(h / 10) {}
  void rowDone() {
    // Below ten rows the interval is 0 and the early return avoids a modulo by zero. fetch_add
    // gives each finished row its own count, so exactly one thread sees each multiple: for 1080
    // rows at 108, 216 and so on, in whatever order the rows finish.
    if (interval_ <= 0 || (done_.fetch_add(1) + 1) % interval_ != 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    context_.composition.bShowLowRes = false;
    if (context_.host != nullptr) context_.host->redraw();
  }

 private:
  PassContext& context_;
  const int interval_;
  std::atomic<int> done_{0};
  std::mutex mutex_;
};

// Swapping with an empty temporary gives up the storage, where clear() would keep the capacity.
void freeLightMap(SystemInfo& si) { std::vector<int>().swap(si.oLightingMap); }

}  // namespace

// Returns false when a buffer is missing, empty or of the wrong size, when the silhouette cannot
// be prepared, or when parallel_rows returns false.
bool Combine(PassContext& context, Resolution resolution, const CombineOptions& options) {
  SystemInfo& si = context.composition;
  const bool full = resolution == Resolution::Full;
  BitmapInfo& fgLayer = *si.pForegroundBitmapInfo;
  BitmapInfo& bgLayer = *si.pBackgroundBitmapInfo;
  Buffers buffers;
  buffers.w = full ? si.iOutputPixelWidth : si.iOutputPixelLowResWidth;
  buffers.h = full ? si.iOutputPixelHeight : si.iOutputPixelLowResHeight;
  const PixelBufferPtr fg = full ? fgLayer.pBitmapData : fgLayer.pBitmapDataLowRes;
  const PixelBufferPtr bg = full ? bgLayer.pBitmapData : bgLayer.pBitmapDataLowRes;
  const PixelBufferPtr out =
      full ? si.pCombinedBitmapInfo->pBitmapData : si.pCombinedBitmapInfo->pBitmapDataLowRes;
  for (const PixelBufferPtr& b : {fg, bg, out})
    if (b == nullptr || b->width() != buffers.w || b->height() != buffers.h || buffers.w <= 0 ||
        buffers.h <= 0)
      return false;
  buffers.foreground = fg.get();
  buffers.background = bg.get();
  buffers.combined = out.get();
  const int w = buffers.w, h = buffers.h;

  fgLayer.bApplySelectiveColor = selectiveColorInUse(fgLayer) ? 1 : 0;
  bgLayer.bApplySelectiveColor = selectiveColorInUse(bgLayer) ? 1 : 0;
  PassConstants pc = passConstants(si, w, h);

  std::optional<ProtectionMap> protection;
  if (si.iGreenProtectMode != 0 && options.hooks.protectionMap) {
    protection = options.hooks.protectionMap(context, *fg, w, h);
    // combineRow indexes codes up to w * h - 1 without a check, so a map of another size is
    // dropped and the pass runs without protection.
    if (protection && protection->codes.size() != std::size_t(w) * std::size_t(h)) protection.reset();
  }
  if (protection) {
    pc.protection = &*protection;
    pc.showProtection = si.bShowGreenProtection;
    pc.protectionBanner = si.iGreenProtectMode == 2 ? protection->shirt : hairMeanColor(si);
  }

  std::optional<Silhouette> silhouette = prepareSilhouette(si, w, h);
  if (!silhouette) return false;

  freeLightMap(si);
  if (si.iLightingMode != 0 && options.hooks.lightMap) {
    // Zero means no change of light, so pixels the hook leaves alone get factor 1. The vector must
    // not be resized once pc.light points to it.
    si.oLightingMap.assign(std::size_t(w) * std::size_t(h), 0);
    si.bLightingForceCompute = true;
    options.hooks.lightMap(si, si.oLightingMap, w, h, resolution);
    si.bLightingForceCompute = false;
    pc.light = &si.oLightingMap;
  }

  // The adjustments depend on whether a map was really built, so they are derived after the hook
  // has run.
  const bool lightMapExists = pc.light != nullptr;
  pc.backgroundAdjustment = deriveBackgroundAdjustment(bgLayer, lightAppliesToBackground(si, lightMapExists));
  pc.backgroundUnchanged = pc.backgroundAdjustment.leavesBytesUnchanged();
  pc.foregroundAdjustment = deriveForegroundAdjustment(fgLayer, lightAppliesToForeground(si, lightMapExists));
  pc.looks = deriveForegroundLooks(si, fgLayer, *si.pCombinedBitmapInfo, std::move(*silhouette));

  Progress progress(context, h);
  // A full pass hands over a stop test for newer requests and reports its progress; a preview
  // passes an empty test and reports nothing.
  const bool finished = full ? parallel_rows(
                                   h,
                                   [&](int y) {
                                     combineRow(pc, buffers, y);
                                     progress.rowDone();
                                   },
                                   [&] { return context.newerRequest(); }, options.threads)
                             : parallel_rows(
                                   h, [&](int y) { combineRow(pc, buffers, y); }, {}, options.threads);
  // Runs whether or not the rows finished. From here on pc.light points to an emptied vector, so
  // no row may run after it.
  freeLightMap(si);
  return finished;
}

}  // namespace plovik
