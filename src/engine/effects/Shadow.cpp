#include "engine/effects/Shadow.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "engine/LayerBuffers.h"
#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "engine/effects/ShadowPass.h"
#include "engine/keying/BackdropEstimate.h"

namespace plovik {

namespace {

// trunc((value - 500) x size / 500): the shifts and the base line, in whole pixels.
double shift(int value, int size) { return double((std::int64_t(value) - 500) * size / 500); }

ShadowPass deriveConstants(SystemInfo& si, int w, int h, bool full) {
  ShadowPass k;
  k.w = w;
  k.h = h;
  k.hw = w / 2;
  k.hh = h / 2;
  k.margins = raiseClipsAndMeasure(si, w, h);
  k.dx = shift(si.iSliderShadowRightLeft, w);
  k.dy = shift(si.iSliderShadowUpDown, h);
  k.base = shift(si.iSliderShadowBase, h);
  k.scale = si.iSliderShadowScale / 500.0;
  k.casts = k.scale != 0;
  k.skew = (si.iSliderFloorSkew - 500) / 100.0;
  const double angle = (si.iSliderFloorBaseAngle - 500) / 1000.0;
  k.sine = std::sin(angle);
  k.cosine = std::cos(angle);
  k.behind = si.iCheckShadowBehind != 0;
  k.floorLine = si.iSliderVRoomLeft != 0 || si.iSliderVRoomRight != 0;

  const double left = double(h - std::int64_t(si.iSliderVRoomLeft) * h / 1000);
  const double right = double(h - std::int64_t(si.iSliderVRoomRight) * h / 1000);
  const double slope = (right - left) / w;
  k.floorRow.resize(std::size_t(w));
  for (int x = 0; x < w; ++x) k.floorRow[std::size_t(x)] = std::trunc(slope * x + left);
  if (k.floorLine && k.casts) shadowFloorPoints(k);

  k.blueLogic = si.bUseBlueLogic;
  k.neutral = 2.0 * si.iSliderShadowBlack;
  k.backdropThreshold = 2.0 * si.pCombinedBitmapInfo->sliderRemoveGreenAreas;
  // A pure key-coloured estimate has a 0 channel; the rules divide by each.
  k.backR = std::max(1.0, baseRed);
  k.backG = std::max(1.0, baseGreen);
  k.backB = std::max(1.0, baseBlue);

  // A negative blur (from a project file) would leave an empty window.
  const std::int64_t radius = std::int64_t(si.iSliderShadowBlur) * h / 50000 + 1;
  k.radius = int(std::clamp<std::int64_t>(radius, 1, std::max(w, h)));
  k.transparency = si.iSliderShadowTransparency;
  if (!full) {
    k.tint = si.iSliderVRoomTransparency / 1000.0;
    k.baseLineRow.assign(std::size_t(w), -1);
    for (int x = 0; x < w; ++x) {
      const double row = h - std::trunc(k.base - x * angle);
      if (row >= 0 && row < h) k.baseLineRow[std::size_t(x)] = row;
    }
  }
  return k;
}

// Rows of the background that one thread darkens in turn: its window's column counts are set up
// once for the first row and then slide down a row at a time.
constexpr int kBandRows = 32;

// The coverage mask, kept with the composition from pass to pass: a fresh block of its size would
// cost a page fault for every page on first touch, and the threads of a pass would queue for them.
// Replaced when the size changes; nullptr when the memory cannot be had.
std::uint8_t* maskMemory(std::vector<std::uint8_t>& memory, std::size_t bytes) {
  if (memory.size() != bytes) {
    // The old block goes first, so that blocks of both sizes are never held at once.
    std::vector<std::uint8_t>().swap(memory);
    try {
      memory.resize(bytes);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return memory.data();
}

// Darkens the rows of band by the coverage of their windows, each row wholly or, from the first row at
// which stop answers true, not at all.
void darkenBand(const ShadowPass& k, const std::uint8_t* mask, PixelBuffer& background, int band,
                const std::function<bool()>& stop) {
  const int first = band * kBandRows, end = std::min(k.h, first + kBandRows), r = k.radius;
  const std::size_t w = std::size_t(k.w);
  // counts[x]: the mask's 1s in column x over the window's rows; prefix: their running sum.
  std::vector<std::uint32_t> counts(w, 0), prefix(w + 1, 0);
  const auto addRow = [&](int y, bool add) {
    const std::uint8_t* m = mask + std::size_t(y) * w;
    for (std::size_t x = 0; x < w; ++x) counts[x] = add ? counts[x] + m[x] : counts[x] - m[x];
  };
  for (int y = std::max(0, first - r); y <= std::min(k.h - 1, first + r); ++y) addRow(y, true);
  for (int y = first; y < end; ++y) {
    if (stop && stop()) return;
    for (std::size_t x = 0; x < w; ++x) prefix[x + 1] = prefix[x] + counts[x];
    const int windowRows = std::min(k.h - 1, y + r) - std::max(0, y - r) + 1;
    shadowDarkenRow(k, prefix.data(), windowRows, background, y);
    if (y + r + 1 < k.h) addRow(y + r + 1, true);
    if (y - r >= 0) addRow(y - r, false);
  }
}

}  // namespace

void AddShadow(PassContext& context, Resolution resolution, int threads) {
  SystemInfo& si = context.composition;
  const bool full = resolution == Resolution::Full;
  const PixelBuffer* foreground = layerBuffer(si, Layer::Foreground, resolution).pixels;
  PixelBuffer* background = layerBuffer(si, Layer::Background, resolution).pixels;
  if (foreground == nullptr || background == nullptr) return;
  const int w = background->width(), h = background->height();
  if (foreground->width() != w || foreground->height() != h) return;

  // The preview's mask and darkening are two loops of a millisecond or two: helpers brought in for them
  // take a tenth of a millisecond off on an idle machine and, on a busy one, come after the rows are
  // done and cost the thread that called them more than that.
  if (!full && threads == 0) threads = 1;
  const ShadowPass k = deriveConstants(si, w, h, full);
  std::function<bool()> stop;
  if (full) stop = [&] { return context.newerRequest(); };
  if (stop && stop()) return;

  std::uint8_t* mask = maskMemory(si.oShadowMask[std::size_t(resolution)], std::size_t(w) * std::size_t(h));
  if (mask == nullptr) {
    qWarning("Memory not allocated!");
    return;
  }
  if (!parallel_rows(
          h, [&](int y) { shadowMaskRow(k, *foreground, mask, y); }, stop, threads))
    return;
  parallel_rows((h + kBandRows - 1) / kBandRows,
                [&](int band) { darkenBand(k, mask, *background, band, stop); }, stop, threads);
}

}  // namespace plovik
