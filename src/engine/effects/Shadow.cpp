#include "engine/effects/Shadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/BackdropEstimate.h"
#include "engine/LayerBuffers.h"
#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "engine/effects/ClipMargins.h"

namespace plovik {

namespace {

constexpr double kWallGrey = 200, kFloorGrey = 150;

struct Position {
  double x = 0, y = 0;
};

// Pass-wide values, computed once before the pixel loops and only read inside them.
struct ShadowConstants {
  int w = 0, h = 0, hw = 0, hh = 0;
  double dx = 0, dy = 0, base = 0;  // whole pixels
  double scale = 1, skew = 0, sine = 0, cosine = 1;
  bool behind = false;
  bool floorLine = false;            // off: a shifted, scaled copy of the silhouette
  bool casts = true;                 // off when the scale is 0: no position is defined
  std::vector<double> floorRow;      // yF(x), a whole number
  std::vector<Position> floorPoint;  // P(x): where the floor line's point maps to
  ClipMargins margins;
  bool blueLogic = false;
  double neutral = 0;            // 2 x iSliderShadowBlack
  double backdropThreshold = 0;  // 2 x sliderRemoveGreenAreas
  double backR = 1, backG = 1, backB = 1;
  int radius = 1;
  double transparency = 0;       // per mille
  double tint = 0;               // 0 at full resolution
  std::vector<int> baseLineRow;  // preview: the red row of each column, -1 for none
};

// trunc((value - 500) x size / 500): the shifts and the base line, in whole pixels.
double shift(int value, int size) { return double((std::int64_t(value) - 500) * size / 500); }

// The floor mapping of a background position (column x, row y) to a foreground position.
Position floorMapping(const ShadowConstants& k, double x, double y) {
  const double X = x - k.hw;
  const double Y = (k.h - 1 - y) - k.hh;
  const double yr = k.hh + k.cosine * Y + k.sine * X;
  double Z = (k.h - 1 - k.base) - (yr + 2 - k.dy - k.base) / k.scale;
  // Not behind: the mapping is mirrored, the shadow falls towards the viewer.
  if (!k.behind) Z = 2.0 * k.h - 2 - 2 * k.dy - 2 * k.base - Z;
  const double xs = (k.cosine * X - k.sine * Y) - k.skew * (k.h - Z + 1 - k.base) - k.dx;
  const double Yb = k.h - Z - 1 - k.hh;
  return {k.hw + k.sine * Yb + k.cosine * xs, k.h - 1 - k.hh - k.cosine * Yb + k.sine * xs};
}

ShadowConstants deriveConstants(SystemInfo& si, int w, int h, bool full) {
  ShadowConstants k;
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
  k.floorPoint.resize(std::size_t(w));
  for (int x = 0; x < w; ++x) {
    k.floorRow[std::size_t(x)] = std::trunc(slope * x + left);
    if (k.floorLine && k.casts) k.floorPoint[std::size_t(x)] = floorMapping(k, x, k.floorRow[std::size_t(x)]);
  }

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
      if (row >= 0 && row < h) k.baseLineRow[std::size_t(x)] = int(row);
    }
  }
  return k;
}

// The foreground position whose subject casts the shadow onto background pixel (x, y).
Position castFrom(const ShadowConstants& k, int x, int y) {
  if (!k.floorLine) return {(x - k.dx) / k.scale, (y + k.dy) / k.scale};
  const double floorRow = k.floorRow[std::size_t(x)];
  if (y <= floorRow) {
    // The wall: straight up from where the shadow meets the floor line.
    const Position& p = k.floorPoint[std::size_t(x)];
    return {p.x, p.y + (y - floorRow)};
  }
  return floorMapping(k, x, y);
}

// Whether a foreground colour (key-channel order) is subject for the shadow.
bool isSubject(const ShadowConstants& k, double r, double g, double b) {
  if (std::sqrt((r - g) * (r - g) + (g - b) * (g - b)) < k.neutral) return true;
  const auto distanceToBackdrop = [&](double s) {
    const double dr = r - s * k.backR, dg = g - s * k.backG, db = b - s * k.backB;
    return std::sqrt(dr * dr + dg * dg + db * db);
  };
  const double d0 = distanceToBackdrop(g / k.backG);
  const double dR = distanceToBackdrop(r / k.backR);
  const double dB = distanceToBackdrop(b / k.backB);
  const double q = d0 + dR * k.backR / k.backG + dB * k.backB / k.backG;
  const double m = g - std::max(r, b);
  if (q * (1 - m / 255) > k.backdropThreshold) return true;
  return r + g + b < k.neutral && g < k.backG && b <= g + 10 && r <= g + 10;
}

// Row y of the mask, stored as its running sum into row y + 1 of the summed-area table.
void maskRow(const ShadowConstants& k, const PixelBuffer& foreground, std::uint32_t* table, int y) {
  std::uint32_t* out = table + std::size_t(y + 1) * std::size_t(k.w + 1);
  const int keyByte = k.blueLogic ? 2 : 1, otherByte = k.blueLogic ? 1 : 2;
  std::uint32_t run = 0;
  out[0] = 0;
  for (int x = 0; x < k.w; ++x) {
    if (k.casts) {
      const Position p = castFrom(k, x, y);
      const double px = p.x + 0.5, py = p.y + 0.5;
      // Written so that a position that is not a number fails every comparison.
      if (px >= 0 && px < k.w && py >= 0 && py < k.h && p.y >= k.margins.top &&
          p.y <= k.h - k.margins.bottom && p.x >= k.margins.left && p.x <= k.w - k.margins.right) {
        const std::uint8_t* f = foreground.row(int(py)) + 4 * std::size_t(px);
        run += isSubject(k, f[0], f[keyByte], f[otherByte]) ? 1 : 0;
      }
    }
    out[x + 1] = run;
  }
}

void darkenRow(const ShadowConstants& k, const std::uint32_t* table, PixelBuffer& background, int y) {
  const std::size_t stride = std::size_t(k.w + 1);
  const int y0 = std::max(0, y - k.radius), y1 = std::min(k.h - 1, y + k.radius);
  const std::uint32_t* above = table + std::size_t(y0) * stride;
  const std::uint32_t* below = table + std::size_t(y1 + 1) * stride;
  const std::int64_t rows = y1 - y0 + 1;
  std::uint8_t* p = background.row(y);
  for (int x = 0; x < k.w; ++x, p += 4) {
    const int x0 = std::max(0, x - k.radius), x1 = std::min(k.w - 1, x + k.radius);
    // Unsigned wrap-around cancels: the window's count is exact however large the table's sums grow.
    const std::uint32_t covered = below[x1 + 1] - above[x1 + 1] - below[x0] + above[x0];
    const double coverage = double(covered) / double(rows * (x1 - x0 + 1));
    const double shade = std::clamp(1 - coverage * k.transparency / 1000, 0.0, 1.0);
    const double grey = y <= k.floorRow[std::size_t(x)] ? kWallGrey : kFloorGrey;
    for (int c = 0; c < 3; ++c) p[c] = toByte((p[c] * (1 - k.tint) + grey * k.tint) * shade);
    if (!k.baseLineRow.empty() && k.baseLineRow[std::size_t(x)] == y) {
      p[0] = 255;
      p[1] = 0;
      p[2] = 0;
    }
  }
}

// Columns per strip of the summed-area table's downward accumulation.
constexpr int kStripColumns = 128;

}  // namespace

void AddShadow(PassContext& context, Resolution resolution, int threads) {
  SystemInfo& si = context.composition;
  const bool full = resolution == Resolution::Full;
  const PixelBuffer* foreground = layerBuffer(si, Layer::Foreground, resolution).pixels;
  PixelBuffer* background = layerBuffer(si, Layer::Background, resolution).pixels;
  if (foreground == nullptr || background == nullptr) return;
  const int w = background->width(), h = background->height();
  if (foreground->width() != w || foreground->height() != h) return;

  const ShadowConstants k = deriveConstants(si, w, h, full);
  std::function<bool()> stop;
  if (full) stop = [&] { return context.newerRequest(); };
  if (stop && stop()) return;

  // The mask's summed-area table, (w + 1) x (h + 1) with a zero first row and column: every box sum
  // costs four reads, so the blur's cost does not grow with its radius.
  const std::size_t stride = std::size_t(w) + 1;
  const std::unique_ptr<std::uint32_t[]> table(new std::uint32_t[stride * (std::size_t(h) + 1)]);
  std::fill_n(table.get(), stride, 0u);
  if (!parallel_rows(
          h, [&](int y) { maskRow(k, *foreground, table.get(), y); }, stop, threads))
    return;
  // The downward accumulation runs column by column: strips of columns are shared out as rows are.
  const int strips = (w + kStripColumns) / kStripColumns;
  parallel_rows(
      strips,
      [&](int strip) {
        const std::size_t first = std::size_t(strip) * kStripColumns;
        const std::size_t last = std::min(stride, first + kStripColumns);
        for (int y = 2; y <= h; ++y) {
          std::uint32_t* row = table.get() + std::size_t(y) * stride;
          const std::uint32_t* previous = row - stride;
          for (std::size_t x = first; x < last; ++x) row[x] += previous[x];
        }
      },
      {}, threads);
  parallel_rows(
      h, [&](int y) { darkenRow(k, table.get(), *background, y); }, stop, threads);
}

}  // namespace plovik
