#include "engine/effects/Lighting.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/LayerBuffers.h"
#include "engine/ParallelRows.h"
#include "engine/effects/Blurs.h"
#include "engine/effects/LargePages.h"
#include "engine/keying/BackdropEstimate.h"
#include "engine/keying/PixelKeyer.h"
#include "platform/RowTeam.h"

namespace plovik {

namespace {

// Stop when a newer request is pending, unless the compositing pass forces the map to its end.
bool stopLighting(const PassContext& context) {
  return !context.composition.bLightingForceCompute.load() && context.newerRequest();
}

double startLight(const LightingSettings& light) { return light.start * 30.0 - 1500; }
double endLight(const LightingSettings& light) { return light.end * 30.0 - 1500; }

void put(std::vector<int>& map, int w, int h, int x, int y, int value) {
  if (x >= 0 && x < w && y >= 0 && y < h) map[std::size_t(y) * std::size_t(w) + std::size_t(x)] = value;
}

void blurMap(PassContext& context, std::vector<int>& map, int w, int h, int radius) {
  if (radius < 1 || map.empty()) return;
  const LargePageArray<int> scratch = largePageArray<int>(map.size());
  if (!scratch) {
    std::fputs("Memory not allocated!\n", stderr);
    return;
  }
  gaussBlurInPlace_Int(map.data(), scratch.get(), w, h, radius, newerRequestUnlessForced(context));
}

int resolutionDpi(SystemInfo& si, Resolution resolution) {
  return layerBuffer(si, Layer::Combined, resolution).dpi;
}

// The line of direction d through p, clipped to [0, w] x [0, h]; false when it misses the box.
bool clipLine(double px, double py, double dx, double dy, int w, int h, double out[4]) {
  double t0 = -1e300, t1 = 1e300;
  const double starts[2] = {px, py}, dirs[2] = {dx, dy}, ends[2] = {double(w), double(h)};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(dirs[axis]) < 1e-12) {
      if (starts[axis] < 0 || starts[axis] > ends[axis]) return false;
      continue;
    }
    double a = (0 - starts[axis]) / dirs[axis], b = (ends[axis] - starts[axis]) / dirs[axis];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  if (t0 > t1) return false;
  out[0] = px + t0 * dx;
  out[1] = py + t0 * dy;
  out[2] = px + t1 * dx;
  out[3] = py + t1 * dy;
  return true;
}

// A map cut into bands of rows, one band per call of draw(top, bottom), on the row team. Each band's
// draw goes through every line or ring in order but writes only rows [top, bottom): a later write still
// overwrites an earlier one wherever they meet, so every band holds what drawing everything in order on
// one thread leaves there. False when a band's draw was stopped.
bool drawInBands(int h, int threads, const std::function<bool(int top, int bottom)>& draw) {
  const int team = threads > 0 ? threads : rowThreads();
  // Several bands a thread, so that threads whose bands hold little take more of them.
  const int bands = team <= 1 ? 1 : std::min(h, 4 * team);
  std::atomic<bool> stopped{false};
  shareRows(
      bands, 1,
      [&](int begin, int end, int) {
        for (int band = begin; band < end && !stopped.load(std::memory_order_relaxed); ++band) {
          const int top = int(std::int64_t(h) * band / bands),
                    bottom = int(std::int64_t(h) * (band + 1) / bands);
          if (!draw(top, bottom)) stopped.store(true, std::memory_order_relaxed);
        }
      },
      threads);
  return !stopped.load();
}

// The first i in [first, last] where test(i) holds, for a test that once true stays true; last + 1 when
// none.
template <class Test>
int firstWhere(int first, int last, const Test& test) {
  int end = last + 1;
  while (first < end) {
    const int middle = first + (end - first) / 2;
    if (test(middle)) {
      end = middle;
    } else {
      first = middle + 1;
    }
  }
  return first;
}

// Calls step(i) for i in [first, last] in order, leaving out the runs of steps that touches(first, last)
// shows to write no cell of the band: a run is halved until it is short or writes nothing there.
constexpr int kShortRun = 32;

template <class Touches, class Step>
void visitSteps(int first, int last, const Touches& touches, const Step& step) {
  if (first > last || !touches(first, last)) return;
  if (last - first < kShortRun) {
    for (int i = first; i <= last; ++i) step(i);
    return;
  }
  const int middle = first + (last - first) / 2;
  visitSteps(first, middle, touches, step);
  visitSteps(middle + 1, last, touches, step);
}

// Whether [lo, hi] meets [from, to).
bool meets(int lo, int hi, int from, int to) { return lo < to && hi >= from; }

// DrawLightingLine's cells in rows [top, bottom) only.
void drawLineInRows(double x0, double y0, double x1, double y1, std::vector<int>& map, int w, int h,
                    int value, int top, int bottom) {
  // The whole rows and columns the segment spans, only those inside the map: a long segment costs no
  // more than the map's size.
  const int yFrom = std::max({int(std::ceil(std::min(y0, y1))), 0, top});
  const int yTo = std::min({int(std::floor(std::max(y0, y1))), h - 1, bottom - 1});
  const int xFrom = std::max(int(std::ceil(std::min(x0, x1))), 0);
  const int xTo = std::min(int(std::floor(std::max(x0, x1))), w - 1);
  if (x0 == x1) {
    for (int y = yFrom; y <= yTo; ++y) put(map, w, h, int(x0), y, value);
    return;
  }
  if (y0 == y1) {
    if (meets(int(y0), int(y0), top, bottom))
      for (int x = xFrom; x <= xTo; ++x) put(map, w, h, x, int(y0), value);
    return;
  }
  const double q = (y0 - y1) / (x0 - x1), intercept = y1 - x1 * q;
  for (int y = yFrom; y <= yTo; ++y) put(map, w, h, int((y - intercept) / q), y, value);
  // A column's row rises or falls with x, so the columns whose row lies in the band are one run.
  const auto row = [&](int x) { return int(q * x + intercept); };
  const bool rising = q > 0;
  const int first = firstWhere(xFrom, xTo, [&](int x) { return rising ? row(x) >= top : row(x) < bottom; });
  const int end = firstWhere(first, xTo, [&](int x) { return rising ? row(x) >= bottom : row(x) < top; });
  for (int x = first; x < end; ++x) put(map, w, h, x, row(x), value);
}

// The steps of a ring of radius l (a multiple of a half): step i, for t = i / 4 below l, has the
// offset trunc(sqrt(l^2 - t^2)), which falls as i rises. l^2 - t^2 is a whole number of sixteenths,
// exact in a double, and its rounded square root never reaches the next whole number, so the offset is
// the largest o with o^2 <= l^2 - t^2: walking the steps in order, it is found by stepping down.
struct RingSteps {
  explicit RingSteps(double radius) : l2(radius * radius), last(int(4 * radius) - 1) {}
  int offset(int i) const {
    const double t = i * 0.25;
    return int(std::sqrt(l2 - t * t));
  }
  // The offset of step i from that of an earlier step.
  int stepDown(int o, int i) const {
    const double t = i * 0.25, square = l2 - t * t;
    while (double(o) * o > square) --o;
    return o;
  }
  // The first step whose offset is below bound; last + 1 when none is. The offset is below bound
  // exactly when t^2 > l^2 - bound^2.
  int firstBelow(int bound) const {
    if (bound <= 0) return last + 1;
    const double square = l2 - double(bound) * bound;
    if (square < 0) return 0;
    const auto below = [&](int i) { return i * 0.25 * (i * 0.25) > square; };
    int i = std::min(int(std::sqrt(16 * square)), last + 1);
    while (i > 0 && below(i - 1)) --i;
    while (i <= last && !below(i)) ++i;
    return i;
  }
  const double l2;
  const int last;
};

}  // namespace

void DrawLightingLine(double x0, double y0, double x1, double y1, std::vector<int>& map, int w, int h,
                      int value) {
  drawLineInRows(x0, y0, x1, y1, map, w, h, value, 0, h);
}

int snappedSheetAngle(int angle) {
  if (angle < 5 || angle > 355) return 0;
  for (int axis : {90, 180, 270})
    if (angle >= axis - 4 && angle <= axis + 4) return axis;
  return angle;
}

bool EffectsLightingSheet(PassContext& context, const LightingSettings& light, std::vector<int>& map, int w,
                          int h, int threads) {
  const double S = startLight(light), E = endLight(light);
  const int angle = snappedSheetAngle(light.angle);
  auto fill = [&](int count, bool rows, bool reversed, int top, int bottom) {
    for (int i = rows ? top : 0; i < (rows ? bottom : count); ++i) {
      if (stopLighting(context)) return false;
      const int value = int(S + (E - S) * (reversed ? count - i : i) / count);
      if (rows) {
        std::fill_n(map.begin() + std::ptrdiff_t(i) * w, w, value);
      } else {
        for (int y = top; y < bottom; ++y) map[std::size_t(y) * std::size_t(w) + std::size_t(i)] = value;
      }
    }
    return true;
  };
  const bool axis = angle == 0 || angle == 90 || angle == 180 || angle == 270;
  const bool rows = angle == 0 || angle == 180;
  if (axis)
    return drawInBands(h, threads, [&](int top, int bottom) {
      return fill(rows ? h : w, rows, angle == 180 || angle == 270, top, bottom);
    });
  const double D = std::sqrt(double(w) * w + double(h) * h);
  const double steps = std::trunc(D);
  if (steps < 1) return true;
  // The start corner, and the diagonal from it to the opposite corner.
  double cx = 0, cy = 0;
  if (angle > 90 && angle < 180) cy = h;
  if (angle > 180 && angle < 270) cx = w, cy = h;
  if (angle > 270) cx = w;
  const double ux = (w - 2 * cx) / D, uy = (h - 2 * cy) / D;
  const double a = angle * M_PI / 180, dx = std::cos(a), dy = -std::sin(a);
  return drawInBands(h, threads, [&](int top, int bottom) {
    for (double s = 0; s <= D; s += 0.25) {
      if (stopLighting(context)) return false;
      double ends[4];
      if (!clipLine(cx + ux * s, cy + uy * s, dx, dy, w, h, ends)) continue;
      drawLineInRows(ends[0], ends[1], ends[2], ends[3], map, w, h, int(S + (E - S) * s / steps), top,
                     bottom);
    }
    return true;
  });
}

bool EffectsLightingCircle(PassContext& context, const LightingSettings& light, std::vector<int>& map, int w,
                           int h, int threads) {
  const double S = startLight(light), E = endLight(light);
  const double size = double(h) * light.size;
  const int R = std::abs(size) < 200 ? 1 : int(size / 200);
  const int cx = int(double(w) * light.x / 400), cy = int(double(h) * light.y / 400);
  int* const cells = map.data();
  return drawInBands(h, threads, [&, w, cx, cy, cells](int top, int bottom) {
    // Row y's cells x and the mirrored one, those inside the map.
    const auto putPair = [w, cells](int y, int left, int right, int value) {
      int* row = cells + std::size_t(y) * std::size_t(w);
      if (left >= 0 && left < w) row[left] = value;
      if (right >= 0 && right < w) row[right] = value;
    };
    for (double l = 1; l <= R; l += 0.5) {
      if (stopLighting(context)) return false;
      const int value = int(S + (E - S) * l / R);
      const RingSteps ring(l);
      // A ring has one value, so the order of its cells does not matter: the band takes the steps
      // whose cells (cx +- o, cy + sign x trunc(t)) lie in its rows, then those whose cells
      // (cx +- trunc(t), cy + sign x o) do. The same offsets again would write the same cells.
      for (int sign : {-1, 1}) {
        // The offsets from the centre whose rows cy + sign x offset lie in the band.
        const int low = sign > 0 ? top - cy : cy - (bottom - 1);
        const int high = sign > 0 ? bottom - 1 - cy : cy - top;
        const int from = std::max(4 * low, 0), to = std::min(4 * high + 3, ring.last);
        if (from <= to) {
          int o = ring.offset(from), lastO = -1;
          for (int i = from;; o = ring.stepDown(o, ++i)) {
            if (o != lastO || i % 4 == 0) {
              lastO = o;
              putPair(cy + sign * (i / 4), cx - o, cx + o, value);
            }
            if (i == to) break;
          }
        }
        const int first = ring.firstBelow(high + 1), end = std::max(first, ring.firstBelow(low));
        if (first < end) {
          int o = ring.offset(first), lastO = -1, lastT = -1;
          for (int i = first;; o = ring.stepDown(o, ++i)) {
            const int ti = i / 4;
            if (o != lastO || ti != lastT) {
              lastO = o, lastT = ti;
              putPair(cy + sign * o, cx - ti, cx + ti, value);
            }
            if (i + 1 == end) break;
          }
        }
      }
    }
    return true;
  });
}

bool EffectsLightingCone(PassContext& context, const LightingSettings& light, std::vector<int>& map, int w,
                         int h, int threads) {
  const double S = startLight(light), E = endLight(light);
  const double size = double(h) * light.size;
  const int L = std::abs(size) < 100 ? 1 : int(size / 100);
  const int bx = int(double(w) * (light.x - 50) / 200);
  const int by = int(double(h) * (light.y - 50) / 200);
  const double direction = light.angle * 0.0174532925;
  const double c = std::cos(direction), sn = std::sin(direction);
  const int F = int(L * std::sqrt(0.4 * 0.4 + 1));
  if (F == 0) return true;
  // The cell of the point (u, vv) of the cone's own frame. The column rises with u when c is positive
  // and with vv when sn is negative, the row with u when sn is positive and with vv when c is, whatever
  // the other coordinate: a box of points has its extremes at two of its corners.
  const auto column = [&](int u, double vv) { return int(bx + u * c - vv * sn); };
  const auto row = [&](int u, double vv) { return int(by + u * sn + vv * c); };
  const bool cRises = c >= 0, snRises = sn >= 0;
  return drawInBands(h, threads, [&](int top, int bottom) {
    const auto inBand = [&](int x, int y) { return x >= 0 && x < w && y >= top && y < bottom; };
    // A point's cells and value follow from (o, v) alone: the same point again, with nothing drawn in
    // the band between, changes nothing.
    int lastO = -1, lastV = -1;
    const auto point = [&](int o, int v) {
      if (o == lastO && v == lastV) return;
      lastO = o, lastV = v;
      const int u = L - o;
      int x[2], y[2];
      bool any = false;
      for (int side = 0; side < 2; ++side) {
        const double vv = (side == 0 ? -1 : 1) * v;
        x[side] = column(u, vv);
        y[side] = row(u, vv);
        any = any || inBand(x[side], y[side]);
      }
      if (!any) return;
      const int value = int(E + (S - E) * std::sqrt(double(o) * o + double(v) * v) / F);
      for (int side = 0; side < 2; ++side)
        if (inBand(x[side], y[side]))
          map[std::size_t(y[side]) * std::size_t(w) + std::size_t(x[side])] = value;
    };
    // Whether points with o in [oLow, oHigh] and v in [vLow, vHigh] may reach the band.
    const auto reaches = [&](int oLow, int oHigh, int vLow, int vHigh) {
      const int uLow = L - oHigh, uHigh = L - oLow;
      for (int side : {-1, 1}) {
        const double vvLow = side < 0 ? -vHigh : vLow, vvHigh = side < 0 ? -vLow : vHigh;
        const int yLow = row(snRises ? uLow : uHigh, cRises ? vvLow : vvHigh);
        const int yHigh = row(snRises ? uHigh : uLow, cRises ? vvHigh : vvLow);
        if (!meets(yLow, yHigh, top, bottom)) continue;
        const int xLow = column(cRises ? uLow : uHigh, snRises ? vvHigh : vvLow);
        const int xHigh = column(cRises ? uHigh : uLow, snRises ? vvLow : vvHigh);
        if (meets(xLow, xHigh, 0, w)) return true;
      }
      return false;
    };
    for (double k = 1; k <= L; k += 0.5) {
      if (stopLighting(context)) return false;
      // Step i is t = i / 4, below k; the arc's o falls and the truncated t rises with it.
      const auto arc = [&](int i) {
        const double t = i * 0.25;
        return int(std::sqrt(k * k - t * t));
      };
      const auto across = [](int n) { return int(0.3 * n); };
      const int last = int(4 * k) - 1;
      visitSteps(
          0, last,
          [&](int from, int to) { return reaches(arc(to), arc(from), across(from / 4), across(to / 4)); },
          [&](int i) { point(arc(i), across(i / 4)); });
      visitSteps(
          0, last,
          [&](int from, int to) { return reaches(from / 4, to / 4, across(arc(to)), across(arc(from))); },
          [&](int i) { point(i / 4, across(arc(i))); });
    }
    return true;
  });
}

void EffectsLightingGlow(PassContext& context, const LightingSettings& light, std::vector<int>& map, int w,
                         int h, Resolution resolution, int threads) {
  SystemInfo& si = context.composition;
  // The mode is left as the user set it: the map is the glow's own, nobody needs to see mode 0.
  const bool full = resolution == Resolution::Full;
  const BitmapInfo& fgLayer = layerInfo(si, Layer::Foreground);
  const BitmapInfo& bgLayer = layerInfo(si, Layer::Background);
  const KeyerBinding keyer =
      bindKeyer(si, full ? fgLayer.pBitmapData : fgLayer.pBitmapDataLowRes,
                full ? bgLayer.pBitmapData : bgLayer.pBitmapDataLowRes, KeyerUser::Effect, light.keying);
  const int G = light.end * 50 - 2500;
  const PixelBuffer* fg = keyer.foreground.get();
  const bool blue = light.keying.blueLogic;
  const double br = baseRed, bg = baseGreen, bb = baseBlue;
  const bool keyed = fg != nullptr && keyer.width == w && keyer.height == h;
  parallel_rows(
      h,
      [&](int y) {
        int* out = map.data() + std::size_t(y) * std::size_t(w);
        std::fill_n(out, w, 0);
        if (!keyed || G == 0) return;
        const std::uint8_t* p = fg->row(y);
        for (int x = 0; x < w; ++x, p += 4) {
          const double r = p[0], k = blue ? p[2] : p[1], o = blue ? p[1] : p[2];
          const double dr = r - br, dk = k - bg, d0 = o - bb;
          if (dr * dr + dk * dk + d0 * d0 < 16) continue;
          if (keyer.spill(x, y, r, k, o).amount > 0.9) out[x] = G;
        }
      },
      {}, threads);
  if (si.bLightingForceCompute.load()) {
    blurMap(context, map, w, h, int(double(h) * light.size / 800));
    si.bLightingForceCompute = false;
  }
}

void EffectsLighting(PassContext& context, const LightingSettings& light, std::vector<int>& map, int w, int h,
                     Resolution resolution) {
  if (map.size() != std::size_t(w) * std::size_t(h) || w <= 0 || h <= 0) return;
  const int ringBlur = std::max(1, resolutionDpi(context.composition, resolution) / 10);
  switch (light.mode) {
    case 1:
      EffectsLightingSheet(context, light, map, w, h);
      break;
    case 2:
      if (EffectsLightingCircle(context, light, map, w, h)) blurMap(context, map, w, h, ringBlur);
      break;
    case 3:
      if (EffectsLightingCone(context, light, map, w, h)) blurMap(context, map, w, h, ringBlur);
      break;
    case 4:
      EffectsLightingGlow(context, light, map, w, h, resolution);
      break;
    default:
      break;
  }
}

}  // namespace plovik
