#include "engine/effects/ProtectionMap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Color.h"
#include "engine/ParallelRows.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

namespace {

// A pending seed is dropped past this top index; the shirt fill gives up past kShirtSeedLimit.
constexpr int kLastPushIndex = kFloodSeedCapacity - 2;
constexpr int kShirtSeedLimit = 6000;

// Distance of two colours by the green guard's measure: the value difference counts a quarter, in
// whole steps.
double guardDistance(const HsvDelta& a, const HsvDelta& b) {
  const int valueSteps = int(std::fabs(std::trunc(a.value - b.value))) / 4;
  return hsvDistance(a.hue - b.hue, std::fabs(std::trunc(100 * a.saturation - 100 * b.saturation)),
                     valueSteps);
}

struct Working {
  int r, k, o;
};

Working readWorking(const std::uint8_t* p, bool blueLogic) {
  return blueLogic ? Working{p[0], p[2], p[1]} : Working{p[0], p[1], p[2]};
}

HsvDelta hsvOf(const Working& c) { return rgb_to_hsv(c.r, c.k, c.o); }

// The guard distance of a pixel from a reference colour, where the caller only asks whether it is below
// limits up to `enough`: when value and saturation alone already put it at `enough` or beyond, their
// part of the distance is given instead and the hue, a second division, is never worked out. Value and
// saturation are those of rgb_to_hsv, bit for bit.
double guardDistanceUpTo(const Working& c, const HsvDelta& reference, double enough) {
  const int value = std::max({c.r, c.k, c.o});
  const int delta = value - std::min({c.r, c.k, c.o});
  const double saturation = delta == 0 || value <= 0 ? 0 : double(delta) / double(value);
  const double valueSteps = int(std::fabs(std::trunc(value - reference.value))) / 4;
  const double saturationSteps = std::fabs(std::trunc(100 * saturation - 100 * reference.saturation));
  const double part = valueSteps * valueSteps + saturationSteps * saturationSteps;
  if (part >= enough * enough) return std::sqrt(part);
  return guardDistance(hsvOf(c), reference);
}

void push(FloodState& s, int x, int y) {
  if (s.iNextSeed > kLastPushIndex) return;
  ++s.iNextSeed;
  s.xSeedList[std::size_t(s.iNextSeed)] = x;
  s.ySeedList[std::size_t(s.iNextSeed)] = y;
}

// One run of a scanline fill along row y from column x in direction dx, setting matching pixels and
// pushing the first matching pixel of each run above and below. False when a newer request stopped it.
template <class Matches>
bool fillRun(FloodState& s, int x, int y, int dx, std::uint8_t newCode, const Matches& matches) {
  bool above = false, below = false;
  for (; x >= 0 && x < s.w && matches(x, y); x += dx) {
    if (s.context != nullptr && s.context->newerRequest()) return false;
    s.codes[std::size_t(y) * std::size_t(s.w) + std::size_t(x)] = newCode;
    if (y > 0) {
      const bool m = matches(x, y - 1);
      if (m && !above) push(s, x, y - 1);
      above = m;
    }
    if (y < s.h - 1) {
      const bool m = matches(x, y + 1);
      if (m && !below) push(s, x, y + 1);
      below = m;
    }
  }
  return true;
}

// The scanline fill both fills share: the right run from the seed, the left run from the column before
// it, then the next seed from the stack.
template <class Matches>
void scanlineFill(FloodState& s, int x, int y, std::uint8_t newCode, int pendingLimit,
                  const Matches& matches) {
  s.iNextSeed = -1;
  for (;;) {
    if (!fillRun(s, x, y, 1, newCode, matches) || !fillRun(s, x - 1, y, -1, newCode, matches)) return;
    if (s.iNextSeed < 0 || s.iNextSeed > pendingLimit) return;
    x = s.xSeedList[std::size_t(s.iNextSeed)];
    y = std::max(s.ySeedList[std::size_t(s.iNextSeed)], 0);
    --s.iNextSeed;
  }
}

std::uint8_t& codeAt(FloodState& s, int x, int y) {
  return s.codes[std::size_t(y) * std::size_t(s.w) + std::size_t(x)];
}

void classify(FloodState& s, const SystemInfo& si, const PixelBuffer& fg, int threads) {
  const HsvDelta backdrop = rgb_to_hsv(si.baseRed, si.baseGreen, si.baseBlue);
  const double threshold = si.iSliderBackgroundGreen;
  const bool blueLogic = si.bUseBlueLogic;
  parallel_rows(
      s.h,
      [&](int y) {
        const std::uint8_t* p = fg.row(y);
        std::uint8_t* out = &codeAt(s, 0, y);
        for (int x = 0; x < s.w; ++x) {
          const Working c = readWorking(p + 4 * x, blueLogic);
          const bool bright = std::max({c.r, c.k, c.o}) > 20;
          out[x] = bright && guardDistanceUpTo(c, backdrop, threshold) < threshold ? kProtectInsideBackdrop
                                                                                   : kProtectSubject;
        }
      },
      {}, threads);
}

void floodFromBorder(FloodState& s) {
  const auto flood = [&](int x, int y) {
    if (codeAt(s, x, y) == kProtectInsideBackdrop)
      floodFillScanline(s, x, y, kProtectBorderBackdrop, kProtectInsideBackdrop);
  };
  for (int y = 0; y < s.h; ++y) {
    flood(0, y);
    flood(s.w - 1, y);
  }
  for (int x = 0; x < s.w; ++x) {
    flood(x, 0);
    flood(x, s.h - 1);
  }
}

// Every pixel not reached from the border that touches one that was becomes the boundary. Flooded
// pixels never change here, so the order of the tests does not matter and rows can run in parallel.
void markBoundary(FloodState& s, int threads) {
  std::vector<std::uint8_t> next(s.codes.size());
  const auto flooded = [&](int x, int y) {
    return x >= 0 && x < s.w && y >= 0 && y < s.h && codeAt(s, x, y) == kProtectBorderBackdrop;
  };
  parallel_rows(
      s.h,
      [&](int y) {
        for (int x = 0; x < s.w; ++x) {
          const std::uint8_t code = codeAt(s, x, y);
          const bool edge = code != kProtectBorderBackdrop && (flooded(x - 1, y) || flooded(x + 1, y) ||
                                                               flooded(x, y - 1) || flooded(x, y + 1));
          next[std::size_t(y) * std::size_t(s.w) + std::size_t(x)] = edge ? std::uint8_t(kProtectEdge) : code;
        }
      },
      {}, threads);
  s.codes.swap(next);
}

void paintSpan(std::uint8_t* row, int w, int x, int half) {
  const int to = std::min(w - 1, x + half);
  for (int i = std::max(0, x - half); i <= to; ++i)
    if (row[i] != kProtectBorderBackdrop) row[i] = kProtectRing;
}

struct Centre {
  int x, y;
};

// Discs of the protection radius around the boundary pixels of every step-th row, in scan order; a disc
// turns the boundary pixels it covers into ring, so they are no centres of their own. Only the scanned
// rows decide which pixels are centres: they are painted as the scan goes, the other rows afterwards in
// parallel (a disc only turns pixels other than 70 into 200, so the order of the discs does not matter).
void paintRing(FloodState& s, long long radius, int threads) {
  if (radius < 0) return;
  const long long step = radius >= 5 ? radius / 5 : 1;
  // A disc wider than the picture paints whole rows: a radius of w + h paints the same as any larger
  // one, and keeps a radius from a project file within memory.
  const int r = int(std::min<long long>(radius, s.w + s.h));
  std::vector<int> half(std::size_t(2 * r + 1));
  for (int dy = -r; dy <= r; ++dy)
    half[std::size_t(dy + r)] = int(std::sqrt(double(r) * r - double(dy) * dy));

  std::vector<Centre> centres;
  for (long long y = 0; y < s.h; y += step) {
    for (int x = 0; x < s.w; ++x) {
      if (codeAt(s, x, int(y)) != kProtectEdge) continue;
      centres.push_back({x, int(y)});
      const long long first = std::max<long long>(0, y - r);
      for (long long row = (first + step - 1) / step * step; row <= std::min<long long>(s.h - 1, y + r);
           row += step)
        paintSpan(&codeAt(s, 0, int(row)), s.w, x, half[std::size_t(row - y + r)]);
    }
  }
  if (step == 1 || centres.empty()) return;
  parallel_rows(
      s.h,
      [&](int row) {
        if (row % step == 0) return;
        const auto from = std::lower_bound(centres.begin(), centres.end(), row - r,
                                           [](const Centre& c, int y) { return c.y < y; });
        for (auto c = from; c != centres.end() && c->y <= row + r; ++c)
          paintSpan(&codeAt(s, 0, row), s.w, c->x, half[std::size_t(row - c->y + r)]);
      },
      {}, threads);
}

// The mean of the pixels that look like a green garment: subject or enclosed backdrop, key above the
// other two, neither dark nor grey. Whole-number sums, so the mean is the same at any thread count.
WorkingColor shirtMean(const FloodState& s, const PixelBuffer& fg, bool blueLogic, int threads) {
  std::vector<std::array<long long, 4>> rows(std::size_t(s.h));
  parallel_rows(
      s.h,
      [&](int y) {
        std::array<long long, 4> sum{};
        const std::uint8_t* p = fg.row(y);
        const std::uint8_t* codes = &s.codes[std::size_t(y) * std::size_t(s.w)];
        for (int x = 0; x < s.w; ++x) {
          if (codes[x] != kProtectSubject && codes[x] != kProtectInsideBackdrop) continue;
          const Working c = readWorking(p + 4 * x, blueLogic);
          if (!(c.k > c.r + 5 && c.k > c.o + 5)) continue;
          const HsvDelta hsv = hsvOf(c);
          if (!(hsv.value > 30 && hsv.saturation > 0.15)) continue;
          sum[0] += c.r, sum[1] += c.k, sum[2] += c.o, ++sum[3];
        }
        rows[std::size_t(y)] = sum;
      },
      {}, threads);
  std::array<long long, 4> total{};
  for (const auto& r : rows)
    for (std::size_t i = 0; i < 4; ++i) total[i] += r[i];
  const double n = double(std::max(total[3], 1LL));
  return {double(total[0]) / n, double(total[1]) / n, double(total[2]) / n};
}

// Border backdrop never joins the shirt (nor does the enclosed one while it is keyed after all), and no
// fill turns a pixel into either: their likeness is never asked for.
void markShirtLikeness(FloodState& s, const PixelBuffer& fg, bool blueLogic, const HsvDelta& shirt,
                       double threshold, int threads) {
  s.shirtLikeness.assign(s.codes.size(), 0);
  parallel_rows(
      s.h,
      [&](int y) {
        const std::uint8_t* p = fg.row(y);
        const std::size_t rowStart = std::size_t(y) * std::size_t(s.w);
        std::uint8_t* out = &s.shirtLikeness[rowStart];
        for (int x = 0; x < s.w; ++x) {
          const std::uint8_t code = s.codes[rowStart + std::size_t(x)];
          if (code == kProtectBorderBackdrop || (code == kProtectInsideBackdrop && s.removeInsideBackdrop))
            continue;
          const double d = guardDistanceUpTo(readWorking(p + 4 * x, blueLogic), shirt, 1.5 * threshold);
          out[x] = std::uint8_t((d < threshold ? kShirtSeed : 0) | (d < 1.5 * threshold ? kShirtNear : 0) |
                                (d < 0.75 * threshold ? kShirtVeryNear : 0));
        }
      },
      {}, threads);
}

}  // namespace

FloodState floodState(int w, int h) {
  FloodState s;
  s.w = w;
  s.h = h;
  s.codes.assign(std::size_t(w) * std::size_t(h), kProtectSubject);
  return s;
}

void floodFillScanline(FloodState& state, int x, int y, std::uint8_t newCode, std::uint8_t oldCode) {
  const std::uint8_t* codes = state.codes.data();
  const std::size_t w = std::size_t(state.w);
  // The stack never holds more than its capacity: this fill stops only when it is empty.
  scanlineFill(state, x, y, newCode, kFloodSeedCapacity,
               [&](int px, int py) { return codes[std::size_t(py) * w + std::size_t(px)] == oldCode; });
}

void floodFillScanlineShirtColor(FloodState& state, int x, int y, std::uint8_t newCode) {
  scanlineFill(state, x, y, newCode, kShirtSeedLimit, [&](int px, int py) {
    return codeAt(state, px, py) != newCode && isShirtColor(state, px, py);
  });
}

bool isShirtColor(const FloodState& state, int x, int y) {
  const std::size_t i = std::size_t(y) * std::size_t(state.w) + std::size_t(x);
  const std::uint8_t code = state.codes[i];
  if (code == kProtectBorderBackdrop || (code == kProtectInsideBackdrop && state.removeInsideBackdrop))
    return false;
  if (state.shirtLikeness.empty()) return false;
  return (state.shirtLikeness[i] & (code == kProtectRing ? kShirtVeryNear : kShirtNear)) != 0;
}

std::optional<ProtectionMap> buildProtectionMap(PassContext& context, const PixelBuffer& foreground, int w,
                                                int h, int threads) {
  if (w <= 0 || h <= 0 || foreground.width() != w || foreground.height() != h) return std::nullopt;
  const SystemInfo& si = context.composition;
  FloodState s = floodState(w, h);
  s.context = &context;
  s.removeInsideBackdrop = si.bRemoveInsideBaseGreen;

  classify(s, si, foreground, threads);
  floodFromBorder(s);
  markBoundary(s, threads);
  paintRing(s, static_cast<long long>(si.iSliderProtectionRadius) * w / 200, threads);

  ProtectionMap map;
  if (si.iGreenProtectMode == 2) {
    map.shirt = shirtMean(s, foreground, si.bUseBlueLogic, threads);
    const HsvDelta shirt = rgb_to_hsv(map.shirt.r, map.shirt.k, map.shirt.o);
    if (shirt.value > 30) {
      markShirtLikeness(s, foreground, si.bUseBlueLogic, shirt, si.iSliderShirtProtection, threads);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
          if (s.codes[i] != kProtectSubject || (s.shirtLikeness[i] & kShirtSeed) == 0) continue;
          floodFillScanlineShirtColor(s, x, y, kProtectShirt);
          s.codes[i] = kProtectShirt;
        }
    }
  }
  map.codes = std::move(s.codes);
  return map;
}

}  // namespace plovik
