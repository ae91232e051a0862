// One dab: the disc around the centre, each pixel's strength, the brush kinds' targets and the write.
#include "engine/brushes/BrushDab.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "engine/brushes/BrushTargets.h"

namespace plovik {

namespace {

constexpr int kGrid = 20;
constexpr int kLastGridCell = kGrid - 2;  // the interpolation reads this cell and the next
// Under transparency output the snapshot holds no colour under a matte this low, and only pixels
// above kOpaqueNeighbour count as neighbours of the blur, smooth and edge brushes.
constexpr int kClearMatte = 4;
constexpr int kOpaqueNeighbour = 199;
constexpr int kEdgeReach = 3;
constexpr double kNearBackdrop = 0.9;
// Erasing only green keeps pixels whose hue is further than this from the backdrop's.
constexpr int kEraseHueSpan = 29;
constexpr double kSpillAmount = 0.1;
// Blocks of columns summed down at a time when the neighbour sums are built.
constexpr int kColumnBlock = 64;

bool swapsAdjusted(int slot) {
  return slot == kEraseForeground || slot == kFilterColor || slot == kRestoreHair;
}

Rgb rgbOf(const Rgba8& c) { return {double(c.red), double(c.green), double(c.blue)}; }

struct StraightColor {
  int red = 0, green = 0, blue = 0;
};

// The snapshot's colour as brushes read it: straight under transparency output (none under a matte of
// 4 or less), else as stored. The colour bytes under such a low matte are never read, since a dab may
// be clearing them on another row.
StraightColor straight(const PLVPixel& p, bool transparency) {
  if (!transparency) return {p.red, p.green, p.blue};
  if (p.matte <= kClearMatte) return {};
  const auto up = [m = int(p.matte)](int c) { return std::min(255, (c * 255 + m - 1) / m); };
  return {up(p.red), up(p.green), up(p.blue)};
}

Rgb rgbOf(const StraightColor& c) { return {double(c.red), double(c.green), double(c.blue)}; }

double largest(const Rgb& c) { return std::max({c.red, c.green, c.blue}); }

// Distance in hue, saturation and value of colour c from the backdrop colour k.
double hsvFrom(const HsvDelta& k, const HsvDelta& c) {
  return hsvDistance(k.hue - c.hue, std::trunc(100 * k.saturation - 100 * c.saturation), k.value - c.value);
}

// Sums of the usable neighbours over a region of the output, as a summed-area table, so that every
// box costs four reads whatever its size.
struct NeighbourSums {
  // greenish: neighbours whose adjusted foreground is plainly green (edge brush only).
  std::int64_t count = 0, red = 0, green = 0, blue = 0, largest = 0, greenish = 0;
  NeighbourSums& operator+=(const NeighbourSums& o) {
    count += o.count, red += o.red, green += o.green, blue += o.blue, largest += o.largest;
    greenish += o.greenish;
    return *this;
  }
  NeighbourSums& operator-=(const NeighbourSums& o) {
    count -= o.count, red -= o.red, green -= o.green, blue -= o.blue, largest -= o.largest;
    greenish -= o.greenish;
    return *this;
  }
};

bool plainlyGreen(const Rgba8& c) { return c.green > c.red + 5 && c.green > c.blue + 5; }

// The output region the neighbour brushes read: the disc's bounding box widened by their reach.
struct Region {
  int x0 = 0, y0 = 0, width = 0, height = 0;
  int index(int x, int y) const { return (y - y0) * width + (x - x0); }
};

// Everything a dab computes once before its pixel loop.
struct Dab {
  Dab(const BrushCanvas& c, const KeyerBinding& k, const BrushSettings& b) : canvas(c), keyer(k), brush(b) {}
  const BrushCanvas& canvas;
  const KeyerBinding& keyer;
  BrushSettings brush;
  DabColor f;
  HsvDelta fHsv;
  int cx = 0, cy = 0, radius = 0;
  double hardRadius = 0, softSpan = 0;
  bool swapAdjusted = false;
  int reach = 0;  // neighbourhood of the blur, smooth and edge brushes
  Region region;
  std::vector<StraightColor> colours;    // per region pixel, straight
  std::vector<std::uint8_t> usable;      // per region pixel: counts as a neighbour
  std::vector<AdjustedColors> adjusted;  // per region pixel (edge brush only)
  std::vector<NeighbourSums> sums;       // (width + 1) x (height + 1)
  // What the brush reads besides the snapshot: the local backdrop, the adjusted colours.
  bool needsBackdrop = false, needsAdjusted = false;

  // What region pixel i adds to its neighbours' sums when it is usable.
  NeighbourSums own(std::size_t i) const {
    const StraightColor& s = colours[i];
    const bool green = !adjusted.empty() && plainlyGreen(adjusted[i].foreground);
    return {1, s.red, s.green, s.blue, std::max({s.red, s.green, s.blue}), green};
  }
  bool usableAt(const PLVPixel& p) const { return !canvas.outputTransparency || p.matte > kOpaqueNeighbour; }
  const PLVPixel& snapshotAt(int x, int y) const {
    return canvas.snapshot[std::size_t(y) * std::size_t(canvas.width) + std::size_t(x)];
  }

  // The box [xa, xb] x [ya, yb], inside the region.
  NeighbourSums box(int xa, int ya, int xb, int yb) const {
    const int w = region.width + 1;
    const auto at = [&](int x, int y) {
      return sums[std::size_t(y - region.y0) * w + std::size_t(x - region.x0)];
    };
    NeighbourSums s = at(xb + 1, yb + 1);
    s -= at(xa, yb + 1);
    s -= at(xb + 1, ya);
    s += at(xa, ya);
    return s;
  }
};

void prepareNeighbours(Dab& d, int threads) {
  const BrushCanvas& c = d.canvas;
  const int r = d.radius + d.reach;
  const int x0 = std::max(0, d.cx - r), x1 = std::min(c.width - 1, d.cx + r);
  const int y0 = std::max(0, d.cy - r), y1 = std::min(c.height - 1, d.cy + r);
  d.region = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  const Region& g = d.region;
  const std::size_t cells = std::size_t(g.width) * std::size_t(g.height);
  d.colours.resize(cells);
  d.usable.resize(cells);
  const bool edge = d.brush.slot == kBlendEdge;
  if (edge) d.adjusted.resize(cells);
  // Summed-area table: each row's colours and running sums along it, then sums down each block of
  // columns.
  const std::size_t w = std::size_t(g.width) + 1;
  d.sums.assign(w * (std::size_t(g.height) + 1), NeighbourSums{});
  parallel_rows(
      g.height,
      [&](int row) {
        const int y = g.y0 + row;
        NeighbourSums run;
        NeighbourSums* out = &d.sums[(std::size_t(row) + 1) * w];
        for (int x = g.x0; x < g.x0 + g.width; ++x) {
          const std::size_t i = std::size_t(g.index(x, y));
          const PLVPixel& p = d.snapshotAt(x, y);
          d.usable[i] = d.usableAt(p);
          d.colours[i] = straight(p, c.outputTransparency);
          if (edge) d.adjusted[i] = d.keyer.colorAdj(x, y);
          if (d.usable[i]) run += d.own(i);
          out[x - g.x0 + 1] = run;
        }
      },
      {}, threads);
  const int blocks = (g.width + kColumnBlock) / kColumnBlock;
  parallel_rows(
      blocks,
      [&](int block) {
        const std::size_t first = std::size_t(block) * kColumnBlock;
        const std::size_t end = std::min(w, first + kColumnBlock);
        for (std::size_t row = 2; row <= std::size_t(g.height); ++row)
          for (std::size_t col = first; col < end; ++col)
            d.sums[row * w + col] += d.sums[(row - 1) * w + col];
      },
      {}, threads);
}

// The local backdrop colour at (x, y), bilinear in the composition's grid (key-channel order).
Rgb backdropAt(const Dab& d, int x, int y) {
  const auto cell = [](double g) { return std::clamp(g, 0.0, double(kLastGridCell)); };
  const double gx = cell(x * double(kGrid) / d.canvas.width - 0.5);
  const double gy = cell(y * double(kGrid) / d.canvas.height - 0.5);
  const int ix = int(gx), iy = int(gy);
  const double fx = gx - ix, fy = gy - iy;
  const std::size_t c00 = std::size_t(ix + kGrid * iy), c10 = c00 + 1, c01 = c00 + kGrid, c11 = c01 + 1;
  const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
  const auto mix = [&](const std::array<double, kBackdropGridCells>& a) {
    return a[c00] * w00 + a[c10] * w10 + a[c01] * w01 + a[c11] * w11;
  };
  return {mix(d.keyer.gridRed), mix(d.keyer.gridKey), mix(d.keyer.gridOther)};
}

// The keyer's spill on the foreground pixel at (x, y), colour in red, green, blue order.
KeyedColor spillAt(const Dab& d, int x, int y, Rgb& colour) {
  const std::uint8_t* p = d.canvas.foreground->row(y) + 4 * std::size_t(x);
  const WorkingColor in = toWorkingOrder({double(p[0]), double(p[1]), double(p[2])}, d.canvas.blueLogic);
  const KeyedColor keyed = d.keyer.spill(x, y, in.r, in.k, in.o);
  colour = toTrueOrder(keyed.colour, d.canvas.blueLogic);
  return keyed;
}

struct Pixel {
  int x = 0, y = 0;
  PLVPixel* p = nullptr;
  Rgb P;     // its snapshot colour, straight
  Rgb K;     // local backdrop
  Rgb A, G;  // adjusted foreground (key order for the erase, filter and hair brushes) and background
};

double closeness(const Dab& d, const Pixel& px) {
  const HsvDelta k = rgb_to_hsv(px.K.red, px.K.green, px.K.blue);
  const double e1 = hsvFrom(k, rgb_to_hsv(px.A.red, px.A.green, px.A.blue));
  const double e2 = hsvFrom(k, d.fHsv);
  return 1 - 1.2 * e1 / (e2 + 1);
}

Rgb scale(const Rgb& c, double k) { return {c.red * k, c.green * k, c.blue * k}; }
Rgb add(const Rgb& a, const Rgb& b) { return {a.red + b.red, a.green + b.green, a.blue + b.blue}; }
Rgb mixOf(const Rgb& a, const Rgb& b, double k) { return add(scale(a, k), scale(b, 1 - k)); }
Rgb capEach(const Rgb& c) {
  return {std::min(c.red, 255.0), std::min(c.green, 255.0), std::min(c.blue, 255.0)};
}

bool neighbourTarget(const Dab& d, const Pixel& px, BrushTarget& t) {
  const int n = d.reach;
  const int xa = std::max(0, px.x - n), xb = std::min(d.canvas.width - 1, px.x + n);
  const int ya = std::max(0, px.y - n), yb = std::min(d.canvas.height - 1, px.y + n);
  const std::size_t self = std::size_t(d.region.index(px.x, px.y));
  NeighbourSums s = d.box(xa, ya, xb, yb);
  if (d.usable[self]) s -= d.own(self);
  if (s.count == 0) return false;
  const double count = double(s.count);
  const Rgb mean{s.red / count, s.green / count, s.blue / count};
  switch (d.brush.slot) {
    case kBlendEdge: {
      // Without green nearby the edge keeps its colour, whatever the spread.
      double v = 0;
      if (s.greenish > 0) {
        const Rgba8 a = d.adjusted[self].foreground;
        std::int64_t spread = 0;
        for (int y = ya; y <= yb; ++y) {
          const std::size_t first = std::size_t(d.region.index(xa, y)),
                            end = first + std::size_t(xb - xa) + 1;
          for (std::size_t i = first; i < end; ++i) {
            const Rgba8 an = d.adjusted[i].foreground;
            const int diff =
                std::abs(an.red - a.red) + std::abs(an.green - a.green) + std::abs(an.blue - a.blue);
            spread += d.usable[i] ? diff : 0;
          }
        }
        v = std::min(1.0, 4 * (double(spread) / count) / 255);
      }
      t.colour = mixOf(mean, px.P, v);
      return true;
    }
    case kBlur:
      t.colour = mean;
      return true;
    default: {
      const double c = largest(px.P);
      if (c == 0) return false;
      const double ratio = s.largest / count / c;
      if (ratio > 1) {
        t.colour = scale(px.P, ratio);
        return largest(t.colour) <= 255;
      }
      t.colour = scale(px.P, (ratio + 1) / 2);
      return true;
    }
  }
}

bool copyTarget(const Dab& d, const Pixel& px, CopyAnchor& anchor, BrushTarget& t) {
  if (anchor.orgX == -1) return false;
  if (anchor.firstTime) {
    anchor.offsetX = anchor.orgX - d.cx;
    anchor.offsetY = anchor.orgY - d.cy;
    anchor.firstTime = false;
  }
  anchor.shown = true;
  const double sx = std::trunc(px.x + anchor.offsetX), sy = std::trunc(px.y + anchor.offsetY);
  if (!(sx >= 0 && sy >= 0 && sx < d.canvas.width && sy < d.canvas.height)) return false;
  const PLVPixel& source = d.snapshotAt(int(sx), int(sy));
  t.colour = rgbOf(straight(source, d.canvas.outputTransparency));
  t.matte = source.matte;
  return true;
}

// The brush's target for one pixel; false when the brush leaves it.
bool brushTarget(const Dab& d, const Pixel& px, CopyAnchor& anchor, BrushTarget& t) {
  const BrushSettings& b = d.brush;
  const bool transparency = d.canvas.outputTransparency;
  t.matte = px.p->matte;
  switch (b.slot) {
    case kBlendForeground: {
      if (closeness(d, px) > kNearBackdrop) return false;
      const double k = b.slider;
      Rgb subject = px.A;
      if (px.A.green > px.A.red && px.A.green > px.A.blue) {
        Rgb c;
        const double a = spillAt(d, px.x, px.y, c).amount;
        subject = mixOf(c, px.G, a);
      }
      t.colour = mixOf(subject, px.G, k);
      return true;
    }
    case kPaint: {
      t.colour = {double(b.red), double(b.green), double(b.blue)};
      if (b.checkbox) {
        const double brushLargest = largest(t.colour);
        t.colour = capEach(scale(t.colour, brushLargest == 0 ? 1 : largest(px.P) / brushLargest));
      }
      t.matte = 255;
      return true;
    }
    case kEraseForeground: {
      if (b.checkbox) {
        const double hk = rgb_to_hsv(px.K.red, px.K.green, px.K.blue).hue;
        const double ha = rgb_to_hsv(px.A.red, px.A.green, px.A.blue).hue;
        if (std::fabs(std::trunc(hk - ha)) > kEraseHueSpan) return false;
      }
      t.colour = transparency ? px.P : px.G;
      t.matte = 0;
      return true;
    }
    case kRestoreForeground: {
      t.matte = 255;
      if (b.checkbox) {
        t.colour = px.A;
        return true;
      }
      if (closeness(d, px) > kNearBackdrop) return false;
      Rgb c;
      const double a = spillAt(d, px.x, px.y, c).amount;
      t.colour = mixOf(c, px.G, a);
      return true;
    }
    case kBrightness: {
      const double k = 2 * b.slider;
      t.colour = capEach(scale(px.P, k > 1 ? 1 + (k - 1) / 2 : 0.5 + k / 2));
      return true;
    }
    case kContrast: {
      const double k = 2 * b.slider;
      const auto stretch = [k](double c) { return clampByte((c - 127) * k + 127); };
      t.colour = {stretch(px.P.red), stretch(px.P.green), stretch(px.P.blue)};
      return true;
    }
    case kRemoveGreenSpill: {
      Rgb c;
      if (spillAt(d, px.x, px.y, c).amount < kSpillAmount) return false;
      t.colour = c;
      return true;
    }
    case kRestoreBlack: {
      const double l = (px.A.green + px.A.red) / 2;
      if (l > 100 * b.slider) return false;
      t.colour = {l, l, l};
      return true;
    }
    case kMakeWhiter: {
      if (rgb_to_hsv(px.A.red, px.A.green, px.A.blue).saturation > 0.5 * b.slider) return false;
      const double m = 2 * largest(px.A);
      t.colour = {(px.A.red + m) / 3, (px.A.green + m) / 3, (px.A.blue + m) / 3};
      return true;
    }
    case kBlendEdge:
    case kBlur:
    case kSmooth:
      return neighbourTarget(d, px, t);
    case kCopy:
      return copyTarget(d, px, anchor, t);
    case kFilterColor:
    case kRestoreHair: {
      const UnmixInputs in{px.A, px.K, px.G, closeness(d, px)};
      return unmixTarget(b.slot, d.f, d.keyer.baseGreen, in, d.canvas.blueLogic, transparency, t);
    }
    default:
      return false;
  }
}

// Mixes the snapshot pixel towards the target by strength w into the composite.
void writePixel(const Dab& d, const Pixel& px, const BrushTarget& t, double w) {
  const BrushCanvas& c = d.canvas;
  PLVPixel& p = *px.p;
  const double u = 1 - w;
  if (c.outputTransparency && p.matte <= kClearMatte) p.red = p.green = p.blue = 0;
  std::uint8_t* out = c.combined->row(px.y) + 4 * std::size_t(px.x);
  out[0] = toByte(px.P.red * u + t.colour.red * w);
  out[1] = toByte(px.P.green * u + t.colour.green * w);
  out[2] = toByte(px.P.blue * u + t.colour.blue * w);
  if (c.outputTransparency) {
    const int alpha = toByte(p.matte * u + w * t.matte);
    out[3] = std::uint8_t(alpha);
    for (int i = 0; i < 3; ++i) out[i] = std::uint8_t(out[i] * alpha / 255);
  }
  c.background->row(px.y)[4 * std::size_t(px.x) + 3] = toByte(w * t.matte + p.matte * u);
}

// One pixel of the disc at offset (i, j); returns the row flags it raises.
std::uint8_t dabPixel(const Dab& d, int i, int j, CopyAnchor& anchor) {
  const BrushCanvas& c = d.canvas;
  Pixel px;
  px.x = d.cx + i;
  px.y = d.cy + j;
  const std::size_t index = std::size_t(px.y) * std::size_t(c.width) + std::size_t(px.x);
  if (c.mask[index] == 0) return 0;

  const double dist = std::trunc(std::sqrt(double(i * i + j * j))) - d.hardRadius;
  const double f = std::trunc(dist) <= 0 || !(d.softSpan > 0) ? 1 : 1 - dist / d.softSpan;
  const double w = f * d.brush.transparency;
  const int s = toByte(w * 255);
  px.p = &c.snapshot[index];
  if (s < px.p->stroke) return 0;
  px.p->stroke = std::uint8_t(s);

  px.P = rgbOf(straight(*px.p, c.outputTransparency));
  if (d.needsBackdrop) px.K = backdropAt(d, px.x, px.y);
  if (d.needsAdjusted) {
    const AdjustedColors adjusted = d.brush.slot == kBlendEdge
                                        ? d.adjusted[std::size_t(d.region.index(px.x, px.y))]
                                        : d.keyer.colorAdj(px.x, px.y);
    px.A = rgbOf(adjusted.foreground);
    if (d.swapAdjusted) std::swap(px.A.green, px.A.blue);
    px.G = rgbOf(adjusted.background);
  }

  BrushTarget t;
  if (!brushTarget(d, px, anchor, t)) return kRowStrength;
  writePixel(d, px, t, w);
  return kRowStrength | kRowWritten;
}

}  // namespace

DabColor dabColor(const BrushSettings& brush, bool blueLogic) {
  DabColor f{double(brush.red), double(brush.green), double(brush.blue)};
  if (blueLogic && swapsAdjusted(brush.slot)) std::swap(f.green, f.blue);
  const HsvDelta hsv = rgb_to_hsv(f.red, f.green, f.blue);
  f.hue = hsv.hue;
  f.saturation = hsv.saturation;
  f.value = hsv.value;
  return f;
}

void brushDab(const BrushCanvas& canvas, const KeyerBinding& keyer, const BrushSettings& brush, int cx,
              int cy, CopyAnchor& anchor, int threads) {
  if (brush.slot == kSelectionBrush || cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height) return;
  Dab d(canvas, keyer, brush);
  d.f = dabColor(brush, canvas.blueLogic);
  d.fHsv = rgb_to_hsv(d.f.red, d.f.green, d.f.blue);
  d.cx = cx;
  d.cy = cy;
  d.radius = std::max(0, brush.radius);
  d.hardRadius = brush.hardness * d.radius;
  d.softSpan = d.radius - d.hardRadius;
  d.swapAdjusted = canvas.blueLogic && swapsAdjusted(brush.slot);
  // Both have no side effects, so a brush that does not read them skips them.
  switch (brush.slot) {
    case kBlendForeground:
    case kFilterColor:
    case kRestoreHair:
      d.needsBackdrop = d.needsAdjusted = true;
      break;
    case kEraseForeground:
      d.needsAdjusted = true;
      d.needsBackdrop = brush.checkbox;
      break;
    case kRestoreForeground:
      d.needsAdjusted = true;
      d.needsBackdrop = !brush.checkbox;
      break;
    case kRestoreBlack:
    case kMakeWhiter:
    case kBlendEdge:
      d.needsAdjusted = true;
      break;
    default:
      break;
  }
  if (brush.slot == kBlendEdge || brush.slot == kBlur || brush.slot == kSmooth) {
    d.reach = brush.slot == kBlendEdge ? kEdgeReach : int(brush.slider * 9 + 1);
    prepareNeighbours(d, threads);
  }

  // The disc: column offset i reaches rows |j| <= trunc(sqrt((R + i)(R - i))); so row offset j covers
  // the columns |i| <= reach[|j|].
  const int r = d.radius;
  std::vector<int> reach(std::size_t(r) + 1, -1);
  for (int i = 0; i <= r; ++i) {
    const int h = int(std::sqrt(double((r + i) * (r - i))));
    for (int j = 0; j <= h; ++j) reach[std::size_t(j)] = std::max(reach[std::size_t(j)], i);
  }
  const int top = std::max(-r, -cy), bottom = std::min(r, canvas.height - 1 - cy);
  const int left = -cx, right = canvas.width - 1 - cx;
  parallel_rows(
      bottom - top + 1,
      [&](int row) {
        const int j = top + row;
        const int span = reach[std::size_t(std::abs(j))];
        // Flags of neighbouring rows share a cache line: each row raises its own once.
        std::uint8_t flags = 0;
        for (int i = std::max(-span, left); i <= std::min(span, right); ++i)
          flags |= dabPixel(d, i, j, anchor);
        canvas.rowFlags[cy + j] |= flags;
      },
      {}, brush.slot == kCopy ? 1 : threads);
}

void refreshSnapshot(const BrushCanvas& canvas, int threads) {
  parallel_rows(
      canvas.height,
      [&](int y) {
        const std::uint8_t flags = canvas.rowFlags[y];
        if (flags == 0) return;
        canvas.rowFlags[y] = 0;
        PLVPixel* s = canvas.snapshot + std::size_t(y) * std::size_t(canvas.width);
        const std::uint8_t* mask = canvas.mask + std::size_t(y) * std::size_t(canvas.width);
        const std::uint8_t* colour = canvas.combined->row(y);
        const std::uint8_t* matte = canvas.background->row(y);
        for (int x = 0; x < canvas.width; ++x) {
          if ((flags & kRowWritten) && mask[x] == 1) {
            const std::size_t b = 4 * std::size_t(x);
            s[x] = {colour[b], colour[b + 1], colour[b + 2], matte[b + 3], 0};
          }
          s[x].stroke = 0;
        }
      },
      {}, threads);
}

void rebuildFromSnapshot(const BrushCanvas& canvas, int threads) {
  parallel_rows(
      canvas.height,
      [&](int y) {
        PLVPixel* s = canvas.snapshot + std::size_t(y) * std::size_t(canvas.width);
        std::uint8_t* colour = canvas.combined->row(y);
        std::uint8_t* matte = canvas.background->row(y);
        for (int x = 0; x < canvas.width; ++x) {
          const std::size_t b = 4 * std::size_t(x);
          colour[b] = s[x].red;
          colour[b + 1] = s[x].green;
          colour[b + 2] = s[x].blue;
          colour[b + 3] = canvas.outputTransparency ? s[x].matte : 255;
          matte[b + 3] = s[x].matte;
          s[x].stroke = 0;
        }
      },
      {}, threads);
}

}  // namespace plovik
