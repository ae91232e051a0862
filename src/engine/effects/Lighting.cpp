#include "engine/effects/Lighting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/keying/BackdropEstimate.h"
#include "engine/LayerBuffers.h"
#include "engine/ParallelRows.h"
#include "engine/keying/PixelKeyer.h"
#include "engine/effects/Blurs.h"

namespace plovik {

namespace {

// Stop when a newer request is pending, unless the compositing pass forces the map to its end.
bool stopLighting(const PassContext& context) {
  return !context.composition.bLightingForceCompute.load() && context.newerRequest();
}

double startLight(const SystemInfo& si) { return si.iLightingSliderStartLight * 30.0 - 1500; }
double endLight(const SystemInfo& si) { return si.iLightingSliderEndLight * 30.0 - 1500; }

void put(std::vector<int>& map, int w, int h, int x, int y, int value) {
  if (x >= 0 && x < w && y >= 0 && y < h) map[std::size_t(y) * std::size_t(w) + std::size_t(x)] = value;
}

void blurMap(PassContext& context, std::vector<int>& map, int w, int h, int radius) {
  if (radius < 1 || map.empty()) return;
  std::vector<int> blurred(map.size());
  gaussBlur_Int(map.data(), blurred.data(), w, h, radius, newerRequestUnlessForced(context));
  map.swap(blurred);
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

}  // namespace

void DrawLightingLine(double x0, double y0, double x1, double y1, std::vector<int>& map, int w, int h,
                      int value) {
  // The whole rows and columns the segment spans, only those inside the map: a long segment costs no
  // more than the map's size.
  const int yFrom = std::max(int(std::ceil(std::min(y0, y1))), 0);
  const int yTo = std::min(int(std::floor(std::max(y0, y1))), h - 1);
  const int xFrom = std::max(int(std::ceil(std::min(x0, x1))), 0);
  const int xTo = std::min(int(std::floor(std::max(x0, x1))), w - 1);
  if (x0 == x1) {
    for (int y = yFrom; y <= yTo; ++y) put(map, w, h, int(x0), y, value);
    return;
  }
  if (y0 == y1) {
    for (int x = xFrom; x <= xTo; ++x) put(map, w, h, x, int(y0), value);
    return;
  }
  const double q = (y0 - y1) / (x0 - x1), intercept = y1 - x1 * q;
  for (int y = yFrom; y <= yTo; ++y) put(map, w, h, int((y - intercept) / q), y, value);
  for (int x = xFrom; x <= xTo; ++x) put(map, w, h, x, int(q * x + intercept), value);
}

int snappedSheetAngle(int angle) {
  if (angle < 5 || angle > 355) return 0;
  for (int axis : {90, 180, 270})
    if (angle >= axis - 4 && angle <= axis + 4) return axis;
  return angle;
}

bool EffectsLightingSheet(PassContext& context, std::vector<int>& map, int w, int h) {
  SystemInfo& si = context.composition;
  const double S = startLight(si), E = endLight(si);
  const int angle = snappedSheetAngle(si.iLightingSliderAngle);
  auto fill = [&](int count, bool rows, bool reversed) {
    for (int i = 0; i < count; ++i) {
      if (stopLighting(context)) return false;
      const int value = int(S + (E - S) * (reversed ? count - i : i) / count);
      if (rows) {
        std::fill_n(map.begin() + std::ptrdiff_t(i) * w, w, value);
      } else {
        for (int y = 0; y < h; ++y) map[std::size_t(y) * std::size_t(w) + std::size_t(i)] = value;
      }
    }
    return true;
  };
  switch (angle) {
    case 0: return fill(h, true, false);
    case 180: return fill(h, true, true);
    case 90: return fill(w, false, false);
    case 270: return fill(w, false, true);
    default: break;
  }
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
  for (double s = 0; s <= D; s += 0.25) {
    if (stopLighting(context)) return false;
    double ends[4];
    if (!clipLine(cx + ux * s, cy + uy * s, dx, dy, w, h, ends)) continue;
    DrawLightingLine(ends[0], ends[1], ends[2], ends[3], map, w, h, int(S + (E - S) * s / steps));
  }
  return true;
}

bool EffectsLightingCircle(PassContext& context, std::vector<int>& map, int w, int h) {
  SystemInfo& si = context.composition;
  const double S = startLight(si), E = endLight(si);
  const double size = double(h) * si.iLightingSliderSize;
  const int R = std::abs(size) < 200 ? 1 : int(size / 200);
  const int cx = int(double(w) * si.iLightingSliderXLoc / 400), cy = int(double(h) * si.iLightingSliderYLoc / 400);
  for (double l = 1; l <= R; l += 0.5) {
    if (stopLighting(context)) return false;
    const int value = int(S + (E - S) * l / R);
    for (double t = 0; t < l; t += 0.25) {
      const int o = int(std::sqrt(l * l - t * t)), ti = int(t);
      for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
          put(map, w, h, cx + sx * o, cy + sy * ti, value);
          put(map, w, h, cx + sx * ti, cy + sy * o, value);
        }
    }
  }
  return true;
}

bool EffectsLightingCone(PassContext& context, std::vector<int>& map, int w, int h) {
  SystemInfo& si = context.composition;
  const double S = startLight(si), E = endLight(si);
  const double size = double(h) * si.iLightingSliderSize;
  const int L = std::abs(size) < 100 ? 1 : int(size / 100);
  const int bx = int(double(w) * (si.iLightingSliderXLoc - 50) / 200);
  const int by = int(double(h) * (si.iLightingSliderYLoc - 50) / 200);
  const double direction = si.iLightingSliderAngle * 0.0174532925;
  const double c = std::cos(direction), sn = std::sin(direction);
  const int F = int(L * std::sqrt(0.4 * 0.4 + 1));
  if (F == 0) return true;
  auto point = [&](int o, int v) {
    const int value = int(E + (S - E) * std::sqrt(double(o) * o + double(v) * v) / F);
    const int u = L - o;
    for (int side : {-1, 1}) {
      const double vv = side * v;
      put(map, w, h, int(bx + u * c - vv * sn), int(by + u * sn + vv * c), value);
    }
  };
  for (double k = 1; k <= L; k += 0.5) {
    if (stopLighting(context)) return false;
    for (double t = 0; t < k; t += 0.25) point(int(std::sqrt(k * k - t * t)), int(0.3 * int(t)));
    for (double t = 0; t < k; t += 0.25) point(int(t), int(0.3 * int(std::sqrt(k * k - t * t))));
  }
  return true;
}

void EffectsLightingGlow(PassContext& context, std::vector<int>& map, int w, int h, Resolution resolution,
                         int threads) {
  SystemInfo& si = context.composition;
  // The mode is left as the user set it: the map is the glow's own, nobody needs to see mode 0.
  const bool full = resolution == Resolution::Full;
  const BitmapInfo& fgLayer = layerInfo(si, Layer::Foreground);
  const BitmapInfo& bgLayer = layerInfo(si, Layer::Background);
  const KeyerBinding keyer = bindKeyer(si, full ? fgLayer.pBitmapData : fgLayer.pBitmapDataLowRes,
                                       full ? bgLayer.pBitmapData : bgLayer.pBitmapDataLowRes, KeyerUser::Effect);
  const int G = si.iLightingSliderEndLight * 50 - 2500;
  const PixelBuffer* fg = keyer.foreground.get();
  const bool blue = si.bUseBlueLogic;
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
    blurMap(context, map, w, h, int(double(h) * si.iLightingSliderSize / 800));
    si.bLightingForceCompute = false;
  }
}

void EffectsLighting(PassContext& context, std::vector<int>& map, int w, int h, Resolution resolution) {
  SystemInfo& si = context.composition;
  if (map.size() != std::size_t(w) * std::size_t(h) || w <= 0 || h <= 0) return;
  const int ringBlur = std::max(1, resolutionDpi(si, resolution) / 10);
  switch (si.iLightingMode) {
    case 1:
      EffectsLightingSheet(context, map, w, h);
      break;
    case 2:
      if (EffectsLightingCircle(context, map, w, h)) blurMap(context, map, w, h, ringBlur);
      break;
    case 3:
      if (EffectsLightingCone(context, map, w, h)) blurMap(context, map, w, h, ringBlur);
      break;
    case 4:
      EffectsLightingGlow(context, map, w, h, resolution);
      break;
    default:
      break;
  }
}

}  // namespace plovik
