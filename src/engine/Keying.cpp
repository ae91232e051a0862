#include "engine/Keying.h"

#include <algorithm>
#include <cmath>

#include "engine/AmountSearch.h"
#include "engine/PackedMath.h"
#include "model/SystemInfo.h"

namespace plovik {

KeyingConstants keyingConstants(const SystemInfo& si) {
  const BitmapInfo& combined = *si.pCombinedBitmapInfo;
  KeyingConstants c;
  c.q = 2 - si.baseGreen / 255;
  c.restoredDark = combined.sliderRestoredDarkAreas;
  c.greenTint = combined.sliderGreenTintAreas;
  c.transparency = (combined.sliderTransparentcyAdjustment - 100) / 100.0;
  const double removeGreen = (combined.sliderRemoveGreenAreas - 100) / 50.0 + 1;
  c.removeGreen = removeGreen >= 1 ? removeGreen : (combined.sliderRemoveGreenAreas + 1) / 100.0;
  c.blueLogic = si.bUseBlueLogic;
  c.showOriginal = si.bShowOrgImage;
  c.showBright = si.bShowBright;
  c.showSelected = combined.bShowSelectedAreas;
  return c;
}

namespace {

double distance(const WorkingColor& a, const WorkingColor& b) {
  const double dr = a.r - b.r, dk = a.k - b.k, d0 = a.o - b.o;
  return std::sqrt(dr * dr + dk * dk + d0 * d0);
}

WorkingColor scaled(const WorkingColor& c, double factor) {
  return {c.r * factor, c.k * factor, c.o * factor};
}

// A channel's share of subject: below the backdrop level by how far it falls short, above it by how
// far it rises towards 255. When the room above has shrunk to nothing the channel is at 255 and counts
// as wholly subject if it rose at all.
double channelAmount(double level, double backdropLevel) {
  if (level < backdropLevel) return 1 - level / backdropLevel;
  const double room = 255 - backdropLevel;
  if (room > 0) return (level - backdropLevel) / room;
  return level > backdropLevel ? 1 : 0;
}

// 50 / (200 - GT), the slope of the slope tests; none when GT has reached 200 (the tests then need only
// the ordering of the two channels).
bool slopeTest(double key, double low, double high, double greenTint) {
  if (!(low < high)) return false;
  const double room = 200 - greenTint;
  if (room <= 0) return true;
  return key <= low + (high - low) * 50 / room;
}

// |trunc(d1)| + |trunc(d2)| < 30. The plain sum of the magnitudes settles it without truncating unless
// it lies in [30, 32), where the whole parts alone may still sum below 30.
bool wholePartsBelow30(double d1, double d2) {
  const double sum = std::fabs(d1) + std::fabs(d2);
  if (sum < 30) return true;
  if (sum >= 32) return false;
  return std::fabs(std::trunc(d1)) + std::fabs(std::trunc(d2)) < 30;
}

class AmountSearch {
 public:
  AmountSearch(const KeyingConstants& c, const WorkingColor& f, const WorkingColor& b, bool redLeaning)
      : c_(c), f_(f), b_(b), red_(redLeaning) {}

  double run() {
    return coarseThenFine([this](double a) { return holds(a); });
  }

 private:
  // The foreground with (1 - a) of the backdrop taken out, scaled up to amount 1, each channel in
  // [0, 255]; red and key divide in one instruction.
  WorkingColor unmixed(double a) const {
    const Pair rk = divide2(f_.r - (1 - a) * b_.r, a, f_.k - (1 - a) * b_.k, a);
    return {std::clamp(rk.first, 0.0, 255.0), std::clamp(rk.second, 0.0, 255.0),
            std::clamp((f_.o - (1 - a) * b_.o) / a, 0.0, 255.0)};
  }

  bool holds(double a) {
    const auto [r, k, o] = unmixed(a);
    const double gt = c_.greenTint;
    const bool colourLogic = !c_.blueLogic;
    if (colourLogic && !grey_ && wholePartsBelow30(k - r, k - o)) grey_ = true;
    if (r > k + 10 && r > o + 10 && grey_) return true;
    if (red_ ? (k < 5 && r < 5) : (k < 5 && o < 5)) return true;
    if (k < (r + o) / 2 + gt - 100) return true;
    if ((colourLogic || !red_) && k < r - 140 + gt && o < r + 20) return true;
    if (red_ ? k < o + 20 + gt - 100 : k < o + gt - 100) return true;
    if (colourLogic && (red_ ? slopeTest(k, o, r, gt) : slopeTest(k, r, o, gt))) return true;
    return false;
  }

  const KeyingConstants& c_;
  const WorkingColor& f_;
  const WorkingColor& b_;
  const bool red_;
  bool grey_ = false;  // kept across both runs
};

struct Decided {
  double amount = 0;
  double unmixing = 1;  // u
  WorkingColor colour;
  WorkingColor unmixFrom;  // (R3, K3, O3)
  Decision decision = Decision::Searched;
  bool nearBackdrop = false;
};

Decided searched(const KeyingConstants& c, const WorkingColor& f, const WorkingColor& b, bool redLeaning) {
  const double found = std::max(searchAmount(c, f, b, redLeaning), 0.0);
  const double aR = f.r < c.q * b.r ? 1 - (f.r / b.r) * c.q : channelAmount(f.r, c.q * b.r);
  const double aO = f.o < c.q * b.o ? 1 - (f.o / b.o) * c.q : channelAmount(f.o, c.q * b.o);
  const double aK = channelAmount(f.k, b.k);
  double a;
  if (redLeaning) {
    a = std::max({found, aR, aK});
    if (b.o > 30 && f.o > b.o) a = std::max(a, aO);
    a = std::clamp(a, 0.0, 1.0);
  } else {
    double v = found;
    if (b.o > 30) v = std::max(v, aO);
    v = std::max(v, aK);
    if (f.r > b.r) v = std::max(v, aR);
    a = std::clamp(v, 0.001, 1.0);
  }
  // Spill: lift the three channels together until none falls below what the backdrop alone gives.
  WorkingColor s = f;
  const double m1 = std::min(0.0, s.r - (1 - a) * b.r);
  s = {s.r - m1, s.k - m1, s.o - m1};
  if (s.k < 0) {
    const double m2 = s.k - (1 - a) * b.k;
    s = {s.r - m2, s.k - m2, s.o - m2};
  }
  const double m3 = std::min(0.0, s.o - (1 - a) * b.o);
  s = {s.r - m3, s.k - m3, s.o - m3};
  return {a, a, f, s, Decision::Searched, false};
}

// The projection test: D (1 - S / 100) < 80, where D = d1 + d2 + d3 measures how far the colour lies
// from the line of the backdrop's colour through black, seen along the key, the red and the other
// channel, and S is the key's lead over the larger of red and other.
bool backdropByProjection(const WorkingColor& f, const WorkingColor& b) {
  const double surplus = f.k - std::max(f.r, f.o);
  const double lead = 100 - surplus;  // 100 (1 - S / 100)
  if (lead < -1) return true;         // a negative weight: D is finite and at least 0
  if (lead > 1) {
    // With (x, y, z) = f x b, exact arithmetic gives b.k d1 = |(x, y)| and b.k d <= |(x, y, z)| for each
    // d, so |(x, y)| <= b.k D <= 3 |(x, y, z)|. Where these bounds settle the test by a margin far wider
    // than any rounding, its divisions and square roots are spared; near the threshold it runs exactly.
    const double x = f.r * b.k - f.k * b.r, y = f.k * b.o - f.o * b.k, z = f.o * b.r - f.r * b.o;
    // D (1 - S / 100) < 80, squared and times 1e4 b.k^2: (b.k D)^2 lead^2 < 64e6 b.k^2.
    const double bar = 64e6 * b.k * b.k, weight = lead * lead;
    if (9 * (x * x + y * y + z * z) * weight < bar * (1 - 1e-6)) return true;
    if ((x * x + y * y) * weight > bar * (1 + 1e-6)) return false;
    // Exactly, b.k d1 = |(x, y)|, b.k d2 = |(x, z)| and b.k d3 = |(y, z)| (|(x, y)| where d1 stands in),
    // so their sum is b.k D to within rounding, and only a sum within a hair of the threshold needs the
    // test as written: D (1 - S / 100) < 80, times 100 b.k.
    const double xy = std::sqrt(x * x + y * y);
    const double scaledD =
        xy + (b.r < 20 ? xy : std::sqrt(x * x + z * z)) + (b.o < 20 ? xy : std::sqrt(y * y + z * z));
    const double limit = 8000 * b.k;
    if (scaledD * lead < limit * (1 - 1e-6)) return true;
    if (scaledD * lead > limit * (1 + 1e-6)) return false;
  }
  const double d1 = distance(f, scaled(b, f.k / b.k));
  const double d2 = b.r < 20 ? d1 : distance(f, scaled(b, f.r / b.r)) * b.r / b.k;
  const double d3 = b.o < 20 ? d1 : distance(f, scaled(b, f.o / b.o)) * b.o / b.k;
  return (d1 + d2 + d3) * (1 - surplus / 100) < 80;
}

Decided decide(const KeyingConstants& c, const KeyInput& in, const KeyedPixel& measures) {
  const WorkingColor& f = in.foreground;
  const WorkingColor& b = in.backdrop;
  if (c.showOriginal) return {in.insideClip ? in.foregroundAlpha : 0, 1, f, f, Decision::Original, false};

  if (measures.chroma < 0.15 * c.restoredDark && b.k - b.r > measures.brightest)
    return {1, 1, {f.r, std::min(f.k, std::max(f.r, f.o)), f.o}, f, Decision::DarkNeutral, false};

  // The cheap half of the projection test first.
  if (measures.edge > 2 * c.restoredDark && backdropByProjection(f, b))
    return {0, 1, {255, 255, 255}, f, Decision::BackdropByProjection, false};

  if (distance(f, b) < 8) return {0, 1, f, f, Decision::NearBackdrop, true};
  if (!in.insideClip) return {0, 1, f, f, Decision::OutsideClip, true};

  const bool redLeaning = f.r >= f.o;
  const double leading = redLeaning ? f.r : f.o;
  if (!c.blueLogic && leading > f.k + 40) return {1, 1, f, f, Decision::Subject, false};
  return searched(c, f, b, redLeaning);
}

}  // namespace

double searchAmount(const KeyingConstants& constants, const WorkingColor& foreground,
                    const WorkingColor& backdrop, bool redLeaning) {
  return AmountSearch(constants, foreground, backdrop, redLeaning).run();
}

KeyedPixel keyPixel(const KeyingConstants& c, const KeyInput& in) {
  const WorkingColor& f = in.foreground;
  const WorkingColor& b = in.backdrop;
  KeyedPixel out;
  out.chroma = std::sqrt((f.r - f.k) * (f.r - f.k) + (f.k - f.o) * (f.k - f.o));
  out.edge = 0.2 * f.k + out.chroma;
  out.brightest = std::max({f.r, f.k, f.o});

  const Decided d = decide(c, in, out);
  out.decision = d.decision;
  out.nearBackdrop = d.nearBackdrop;
  WorkingColor col = d.colour;
  double a = d.amount;
  double u = d.unmixing;

  if (!c.showOriginal && col.k > col.r + 10 && col.k > col.o + 10 && a < 0.8) {
    if (col.r > col.o)
      col.r = col.k;
    else
      col.o = col.k;
  }

  double shaped = a;
  if (!in.insideClip)
    shaped = 0;
  else if (!c.showOriginal && a > 0.01 && a < 1)
    shaped = (a - 0.5) * 1.4 + 0.5 + c.transparency;

  if (c.showBright && std::fabs(std::trunc(col.k - col.r)) < 30 &&
      std::fabs(std::trunc(col.k - col.o)) < 30 && col.k > 127 && u > 0.97)
    u = 0.97;

  if (u > 0.005 && u < 0.98) {
    const WorkingColor& s = d.unmixFrom;
    const Pair rk = divide2(s.r - (1 - u) * b.r, u, s.k - (1 - u) * b.k, u);
    col = {std::max(0.0, rk.first), std::max(0.0, rk.second), std::max(0.0, (s.o - (1 - u) * b.o) / u)};
    if (c.showBright) {
      capColor(col.r, col.k, col.o);
    } else {
      // The unmixed colour may not be brighter in key and red than the photo's own pixel. The photo's
      // sum is never negative, so a factor below 1 needs the unmixed sum above it (and so above 0).
      const double own = in.raw.k + in.raw.r, unmixedSum = col.k + col.r;
      if (own < unmixedSum) {
        const double factor = own / unmixedSum;
        if (factor < 1) col = scaled(col, factor);
      }
    }
  }
  if (u == 0) col = {0, 0, 0};

  out.amount = std::clamp(shaped, 0.0, 1.0);
  const bool showSelected = c.showSelected && !d.nearBackdrop;
  if (showSelected) {
    out.amount = 1;
    col = b;
  }
  out.colour = col;
  return out;
}

}  // namespace plovik
