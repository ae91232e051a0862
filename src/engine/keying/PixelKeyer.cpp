#include "engine/keying/PixelKeyer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/Color.h"
#include "engine/PixelRules.h"
#include "engine/keying/AmountSearch.h"
#include "engine/keying/WhiteBalance.h"

namespace plovik {

namespace {

constexpr int kGrid = 20;

// A level clamped to 0-255, NaN as 0, so that no extreme setting carries a NaN out of a call.
double level(double value) {
  if (!(value > 0)) return 0;
  return std::min(value, 255.0);
}

// A position's index into a buffer side: truncated, then clamped to the side (NaN as 0).
int clampIndex(double position, int size) {
  const double t = std::trunc(position);
  if (!(t > 0)) return 0;
  return t >= size - 1 ? size - 1 : static_cast<int>(t);
}

double distance(const WorkingColor& a, const WorkingColor& b) {
  const double dr = a.r - b.r, dk = a.k - b.k, d0 = a.o - b.o;
  return std::sqrt(dr * dr + dk * dk + d0 * d0);
}

WorkingColor scaled(const WorkingColor& c, double factor) {
  return {c.r * factor, c.k * factor, c.o * factor};
}

WorkingColor shifted(const WorkingColor& c, double by) { return {c.r - by, c.k - by, c.o - by}; }

WorkingColor readPixel(const PixelBuffer& buffer, int x, int y, bool swap) {
  const std::uint8_t* p = buffer.row(y) + 4 * static_cast<std::size_t>(x);
  return swap ? WorkingColor{double(p[0]), double(p[2]), double(p[1])}
              : WorkingColor{double(p[0]), double(p[1]), double(p[2])};
}

// The mean colour of the neighbours of (x, y) in its 5 x 5 window that lie inside the buffer (24, or
// fewer at an edge); the pixel's own colour in a buffer of one pixel.
WorkingColor neighbourMean(const PixelBuffer& buffer, int x, int y, bool swap) {
  WorkingColor sum;
  int count = 0;
  for (int ny = std::max(y - 2, 0); ny <= std::min(y + 2, buffer.height() - 1); ++ny)
    for (int nx = std::max(x - 2, 0); nx <= std::min(x + 2, buffer.width() - 1); ++nx) {
      if (nx == x && ny == y) continue;
      const WorkingColor c = readPixel(buffer, nx, ny, swap);
      sum = {sum.r + c.r, sum.k + c.k, sum.o + c.o};
      ++count;
    }
  return count > 0 ? scaled(sum, 1.0 / count) : readPixel(buffer, x, y, swap);
}

// The level steps for a colour whose largest channel is p: its channels become c x stretch + floor. At
// a largest channel of 0 (or below) every channel becomes the target level, the floor with no stretch.
LevelStretch levelStretch(double p, const KeyerAdjustment& adj, double factor) {
  // At rate 0 the shadow curve's limit is the level itself; the formula would give 0 / 0.
  double l = p;
  if (p < 128 && adj.shadowRate != 0) l = (1 - std::exp(adj.shadowRate * p)) * 128 / adj.shadowDenominator;
  double t = (l + adj.brightness - 128) * factor + 128;
  if (t > 160) t = (t - 160) * adj.highlightScale + 160;
  if (t > 192) t = (t - 192) * adj.highlightScale + 192;
  t = std::clamp(t, 0.0, 300.0);
  if (!(p > 0)) return {0, t};
  double floor = (adj.brightness - 128) * factor + 128 - adj.saturation;
  if (p < t) floor += (t - p) * 0.6;
  if (floor > t) floor = t;
  return {(t - floor) / p, floor};
}

// After the hue or vibrance step, the colour is scaled back to the spread (largest plus smallest) it
// came in with. A colour that has become black keeps its level: there is nothing to scale.
WorkingColor keepSpread(const WorkingColor& c, double spread) {
  const double now = std::max({c.r, c.k, c.o}) + std::min({c.r, c.k, c.o});
  return now > 0 ? scaled(c, spread / now) : c;
}

// The keyer's common adjustment of one colour, in place, with one layer's settings. The slots are named red,
// green (k) and blue (o) in whatever order the caller holds the colour; sharpening reads the
// neighbours from the layer's buffer in the same order. factor is the contrast factor of the caller's
// variant; light is the light factor of colorAdj, which alone reads its level steps from the table at
// whole levels and ends with the light step, and null in spill.
void commonAdjustment(WorkingColor& c, const KeyerAdjustment& adj, double factor, const PixelBuffer& buffer,
                      int x, int y, bool swap, const double* light) {
  const double spread = std::max({c.r, c.k, c.o}) + std::min({c.r, c.k, c.o});
  if (adj.hue != 0) {
    const double a = adj.hue;
    c.k = c.k * (1 - a) + 181 * c.k * a / 255;
    c.r = std::min(255.0, c.r * (1 - a));
    c = keepSpread(c, spread);
  }
  if (adj.vibrance != 0) {
    const double a = adj.vibrance;
    c.k = c.k * (1 - a) + 181 * c.k * a / 255;
    c.o = c.o * (1 - a);
    c.r = std::min(255.0, c.r);
    c = keepSpread(c, spread);
  }
  if (adj.sharpen > 0) {
    const WorkingColor m = neighbourMean(buffer, x, y, swap);
    const WorkingColor s{level(c.r + (c.r - m.r) * adj.sharpen / 50),
                         level(c.k + (c.k - m.k) * adj.sharpen / 50),
                         level(c.o + (c.o - m.o) * adj.sharpen / 50)};
    const bool sharpenedGreen = s.k > s.r && s.k > s.o;
    const bool wasGreen = c.k > c.r && c.k > c.o;
    if (s.r + s.k + s.o > 80 && (sharpenedGreen || !wasGreen)) c = s;
  }

  const double p = std::max({c.r, c.k, c.o});
  const int whole = p >= 0 && p <= 255 ? static_cast<int>(p) : -1;
  const LevelStretch ls =
      light != nullptr && whole == p ? adj.wholeLevels[std::size_t(whole)] : levelStretch(p, adj, factor);
  if (!(p > 0)) {
    c = {ls.floor, ls.floor, ls.floor};
    return;
  }
  c = {c.r * ls.stretch + ls.floor, c.k * ls.stretch + ls.floor, c.o * ls.stretch + ls.floor};

  if (light != nullptr) {
    if (*light != 1) c = {(c.r + 40) * *light - 40, (c.k + 40) * *light - 40, (c.o + 40) * *light - 40};
    // Capping one channel after another, each scaling the other two, ends where the colour cap does.
    capColor(c.r, c.k, c.o);
  }
}

KeyerAdjustment deriveAdjustment(const BitmapInfo& layer, const SystemInfo& composition, bool foreground) {
  KeyerAdjustment a;
  a.inColorAdj = layer.bHaveColorChange || layer.iVibrance != 0 || layer.iHueSlider != 0 ||
                 composition.iLightingMode != 0;
  const int levels = std::abs(layer.iBrightness) + std::abs(layer.iBrightnessSat) +
                     std::abs(layer.iContrast - 50) + layer.iEnhanseShadows + layer.iReduceHighlights +
                     layer.iBrightnessSharpen;
  a.inSpill = foreground && (levels != 0 || layer.iVibrance != 0 || layer.iHueSlider != 0);
  a.hue = layer.iHueSlider / 255.0;
  a.vibrance = layer.iVibrance / 255.0;
  a.sharpen = layer.iBrightnessSharpen;
  a.shadowRate = (layer.iEnhanseShadows + 1) / -2000.0;
  if (a.shadowRate != 0) a.shadowDenominator = 1 - std::exp(128 * a.shadowRate);
  a.brightness = layer.iBrightness;
  a.saturation = layer.iBrightnessSat;
  a.factorSpill = (layer.iContrast + 0.25 * layer.iBrightness) / 50;
  a.factorColorAdj = (layer.iContrast + layer.iBrightness / 4) / 50.0;
  a.highlightScale = 1 - layer.iReduceHighlights / 100.0;
  for (std::size_t level = 0; level < a.wholeLevels.size(); ++level)
    a.wholeLevels[level] = levelStretch(double(level), a, a.factorColorAdj);
  a.redDelta = layer.iRedDelta;
  a.greenDelta = layer.iGreenDelta;
  a.blueDelta = layer.iBlueDelta;
  return a;
}

// A clip margin in pixels: percent x side / 100 in integer arithmetic, kept within int.
int margin(int percent, int side) {
  return static_cast<int>(
      std::clamp<long long>(static_cast<long long>(percent) * side / 100, INT_MIN, INT_MAX));
}

// A channel's lower bound of the amount: below the backdrop level by how far it falls short, above
// it by how far it rises towards 255. scale multiplies the backdrop level (k for red and blue, 1 for
// the key). At a level and a scaled backdrop of 255 both the rise and the room are 0: any amount
// keeps the channel within 255, so the bound is 0.
double channelFloor(double f, double backdrop, double scale) {
  const double raised = scale * backdrop;
  if (f >= raised) {
    const double room = 255 - raised;
    return room > 0 ? (f - raised) / room : 0;
  }
  return 1 - scale * f / backdrop;
}

// The stop tests of the amount search for one side; went-neutral is kept across both runs.
class KeyerSearch {
 public:
  KeyerSearch(const KeyerBinding& binding, const WorkingColor& f, const WorkingColor& k, bool redSide)
      : f_(f),
        k_(k),
        gt_(binding.greenTintAreas),
        ba_(binding.blueAreas),
        blueLogic_(binding.blueLogic),
        red_(redSide) {}

  double run() {
    return coarseThenFine([this](double t) { return holds(t); });
  }

 private:
  double unmix(double level, double backdrop, double t) const {
    return std::clamp((level - (1 - t) * backdrop) / t, 0.0, 255.0);
  }

  // G at or below the line from the lower to the higher of the other two, at slope 50 / (200 - GT);
  // an infinite slope at GT 200 leaves only the ordering.
  bool underSlope(double g, double low, double high) const {
    const double room = 200 - gt_;
    return room == 0 || g <= (high - low) * 50 / room + low;
  }

  bool holds(double t) {
    const double r = unmix(f_.r, k_.r, t), g = unmix(f_.k, k_.k, t), b = unmix(f_.o, k_.o, t);
    if (!blueLogic_ && std::fabs(std::trunc(g - r)) + std::fabs(std::trunc(g - b)) < 30) wentNeutral_ = true;
    if (r > g + 10 && r > b + 10 && wentNeutral_) return true;
    if (g < (r + b) / 2 + gt_ - 100) return true;
    if (red_) {
      if (g < 5 && r < 5) return true;
      if (b < r + 20 && g < r - 40 + gt_ - 100) return true;
      if (g < b + 20 + ba_ - 100) return true;
      return !blueLogic_ && r > b && underSlope(g, b, r);
    }
    if (g < 5 && b < 5) return true;
    if (b < r + 20 && g < r - 40 + ba_ - 100) return true;
    if (g < b + gt_ - 100) return true;
    return !blueLogic_ && b > r && underSlope(g, r, b);
  }

  const WorkingColor& f_;
  const WorkingColor& k_;
  const double gt_, ba_;
  const bool blueLogic_, red_;
  bool wentNeutral_ = false;
};

}  // namespace

KeyerBinding bindKeyer(const SystemInfo& composition, PixelBufferPtr foreground, PixelBufferPtr background,
                       KeyerUser user) {
  return bindKeyer(composition, std::move(foreground), std::move(background), user,
                   subjectKeying(composition));
}

KeyerBinding bindKeyer(const SystemInfo& composition, PixelBufferPtr foreground, PixelBufferPtr background,
                       KeyerUser user, const SubjectKeying& keying) {
  KeyerBinding kb;
  if (foreground != nullptr && background != nullptr && foreground->width() == background->width() &&
      foreground->height() == background->height() && foreground->width() > 0 && foreground->height() > 0) {
    kb.foreground = std::move(foreground);
    kb.background = std::move(background);
    kb.width = kb.foreground->width();
    kb.height = kb.foreground->height();
  }
  const int w = kb.width, h = kb.height;
  kb.blueLogic = keying.blueLogic;
  kb.foregroundAdjustment = deriveAdjustment(*composition.pForegroundBitmapInfo, composition, true);
  kb.backgroundAdjustment = deriveAdjustment(*composition.pBackgroundBitmapInfo, composition, false);
  kb.backgroundOutputMode = composition.iBackgroundOutputMode;
  kb.lightApplyTo = composition.iLightingApplyTo;
  kb.lightMode = composition.iLightingMode;
  // A map of another size belongs to another resolution's pass: it is not this binding's.
  if (composition.iLightingMode != 0 && w > 0 &&
      composition.oLightingMap.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    kb.light = std::make_shared<const std::vector<int>>(composition.oLightingMap);
  if (user == KeyerUser::FrameFill) return kb;

  kb.gridRed = keying.gridRed;
  kb.gridKey = keying.gridGreen;
  kb.gridOther = keying.gridBlue;
  kb.baseGreen = keying.baseGreen;
  const BitmapInfo& combined = *composition.pCombinedBitmapInfo;
  kb.adjustBaseGreen = keying.adjustBaseGreen;
  kb.removeGreenAreas = user == KeyerUser::Editor ? 40 : keying.removeGreenAreas;
  kb.protectHair = keying.removeGreenAreas;
  kb.restoredDarkAreas = keying.restoredDarkAreas;
  kb.whiteAdjust = combined.sliderWhiteAdjust;
  kb.greenTintAreas = keying.greenTintAreas;
  kb.blueAreas = keying.greenTintAreas;
  kb.transparencyAdjust = keying.transparencyAdjustment;
  kb.transparencyScaling = 70;
  kb.vMult = keying.whiteBalance - 100;
  kb.clipTop = margin(keying.clipTop, h);
  kb.clipBottom = margin(keying.clipBottom, h);
  kb.clipRight = margin(keying.clipRight, w);
  kb.clipLeft = margin(keying.clipLeft, w);
  kb.showOriginal = keying.showOriginal;
  kb.showBright = composition.bShowBright;
  kb.showColors = combined.bShowSelectedAreas;
  kb.foregroundOutputMode = composition.iForegroundOutputMode;
  kb.silhouette = loadSilhouette(composition);
  const QImage& image = kb.silhouette.image;
  if (!image.isNull() && w > 0)
    kb.silhouette.scale = std::min(double(image.width()) / w, double(image.height()) / h);
  return kb;
}

KeyedColor KeyerBinding::spill(double x, double y, double r, double g, double b) const {
  KeyedColor out;
  if (width <= 0) return out;

  double da = restoredDarkAreas;
  if (g < 127 && protectHair > 5) {
    // Dark, textured surroundings (hair) count as subject: the dark test widens for this call. The
    // variance of the 25 sums over 24 is (25 x sum of squares - square of the sum) / 600, exact in
    // integers.
    int columns[5], rows[5];
    for (int d = -2; d <= 2; ++d) {
      columns[d + 2] = clampIndex(x + d, width);
      rows[d + 2] = clampIndex(y + d, height);
    }
    long long sum = 0, squares = 0;
    for (int row : rows) {
      const std::uint8_t* line = foreground->row(row);
      for (int column : columns) {
        const std::uint8_t* p = line + 4 * static_cast<std::size_t>(column);
        const int s = p[0] + p[1] + p[2];
        sum += s;
        squares += s * s;
      }
    }
    if (double(25 * squares - sum * sum) > 600 * (4000 - 20 * protectHair)) da = 120;
  }

  // The local backdrop colour, interpolated in the grid and white-balanced.
  const auto gridPosition = [](double position, int side) {
    const double v = position * kGrid / side - 0.5;
    return !(v > 0) ? 0.0 : std::min(v, double(kGrid - 1));
  };
  const double gx = gridPosition(x, width), gy = gridPosition(y, height);
  const int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
  const double fx = gx - ix, fy = gy - iy;
  const int ix1 = std::min(ix + 1, kGrid - 1), iy1 = std::min(iy + 1, kGrid - 1);
  const auto cell = [&](const std::array<double, kBackdropGridCells>& grid) {
    const double v = grid[std::size_t(kGrid * iy + ix)] * (1 - fx) * (1 - fy) +
                     grid[std::size_t(kGrid * iy + ix1)] * fx * (1 - fy) +
                     grid[std::size_t(kGrid * iy1 + ix)] * (1 - fx) * fy +
                     grid[std::size_t(kGrid * iy1 + ix1)] * fx * fy;
    return std::min(v * adjustBaseGreen / 100, 255.0);
  };
  WorkingColor k = whiteBalanceYuv({cell(gridRed), cell(gridKey), cell(gridOther)}, vMult);
  k = {std::max(k.r, 1.0), std::max(k.k, 1.0), std::max(k.o, 1.0)};
  WorkingColor f = whiteBalanceYuv({r, g, b}, vMult);
  f = {std::clamp(f.r, 1.0, 255.0), std::clamp(f.k, 1.0, 255.0), std::clamp(f.o, 1.0, 255.0)};
  out.backdrop = k;

  const double kScale = 2 - baseGreen / 255;
  const double tR = channelFloor(f.r, k.r, kScale);
  const double tG = channelFloor(f.k, k.k, 1);
  const double tB = channelFloor(f.o, k.o, kScale);
  const bool clipped = x < clipLeft || width - x < clipRight || y < clipTop || height - y < clipBottom;

  WorkingColor colour = f;
  double a = 1;
  // The tests in order; the first that decides skips the search and the unmixing.
  const bool decided = [&] {
    if (showOriginal) {
      a = clipped ? 0 : 1;
      return true;
    }
    const double chroma = std::sqrt((f.r - f.k) * (f.r - f.k) + (f.k - f.o) * (f.k - f.o));
    if (chroma < 0.15 * da && k.k - k.r > std::max({f.r, f.k, f.o})) {
      colour.k = std::min(f.k, std::max(f.r, f.o));
      return true;
    }
    if (chroma > 2 * da) {
      const double d0 = distance(f, scaled(k, f.k / k.k));
      const double dB = k.o < 20 ? d0 : distance(f, scaled(k, f.o / k.o)) * k.o / k.k;
      const double dR = k.r < 20 ? d0 : distance(f, scaled(k, f.r / k.r)) * k.r / k.k;
      const double surplus = f.k - std::max(f.r, f.o);
      if ((d0 + dB + dR) * (1 - surplus / 100) < 2 * removeGreenAreas) {
        a = 0;
        colour = {255, 255, 255};
        return true;
      }
    }
    if (removeGreenAreas > 5 && (distance(f, k) < 8 || clipped)) {
      a = 0;
      return true;
    }
    return false;
  }();

  if (!decided) {
    const bool redSide = f.o <= f.r;
    const bool greenerTwo = k.r + f.r < k.k + f.k;
    if (redSide ? f.r > f.k + 40 : f.o > f.k + 40) {
      // Strongly coloured: subject without a search.
      if (showColors)
        colour = redSide ? WorkingColor{255, 0, greenerTwo ? 255.0 : 0.0}
                         : WorkingColor{100, greenerTwo ? 255.0 : 0.0, 255};
    } else {
      const double s = std::max(0.0, KeyerSearch(*this, f, k, redSide).run());
      double found;
      if (redSide) {
        found = std::max({s, tR, tG});
        if (k.o < f.o && k.o > 30) found = std::max(found, tB);
        a = std::clamp(found, 0.0, 1.0);
      } else {
        found = k.o > 30 ? std::max(s, tB) : s;
        found = std::max(found, tG);
        if (f.r > k.r) found = std::max(found, tR);
        a = std::clamp(found, 0.001, 1.0);
      }
      // Shift the colour up until neither red nor blue falls below what the backdrop alone leaves.
      const double u = redSide ? 1 - found : 1 - a;
      colour = shifted(colour, std::min(0.0, colour.r - u * k.r));
      colour = shifted(colour, std::min(0.0, colour.o - u * k.o));
      if (showColors && redSide) colour.r = colour.k = a > 0.98 ? 255 : 200 * a;
    }

    double w = a;
    if (showBright && w > 0.97 && std::fabs(std::trunc(f.k - f.r)) < 30 &&
        std::fabs(std::trunc(f.k - f.o)) < 30 && f.k > 127)
      w = 0.97;
    if (w > 0.005 && w < 0.98) {
      colour = {std::max(0.0, (colour.r - (1 - w) * k.r) / w), std::max(0.0, (colour.k - (1 - w) * k.k) / w),
                std::max(0.0, (colour.o - (1 - w) * k.o) / w)};
      if (showBright) {
        capColor(colour.r, colour.k, colour.o);
      } else if (colour.r + colour.k > 0) {
        // The unmixed colour may not be brighter in red and green than the colour it came from.
        const double q = (f.r + f.k) / (colour.r + colour.k);
        if (q < 1) colour = scaled(colour, q);
      }
    }
    if (a == 0) colour = {0, 0, 0};
  }

  const KeyerAdjustment& adj = foregroundAdjustment;
  if (adj.inSpill)
    commonAdjustment(colour, adj, adj.factorSpill, *foreground, clampIndex(x, width), clampIndex(y, height),
                     blueLogic, nullptr);
  capColor(colour.r, colour.k, colour.o);

  if (!showOriginal) {
    colour = whiteAreas(colour, whiteAdjust, f);
    if (colour.k > colour.r + 10 && colour.k > colour.o + 10 && a < 0.8) {
      if (colour.o < colour.r)
        colour.r = colour.k;
      else
        colour.o = colour.k;
    }
  }

  if (clipped)
    a = 0;
  else
    a = showOriginal ? std::clamp(a, 0.0, 1.0)
                     : keyerShapedAmount(a, transparencyScaling, transparencyAdjust);

  // Looks and colour shifts act on the true channels, as in the composite.
  Rgb rgb = toTrueOrder(colour, blueLogic);
  rgb = silhouette.active ? silhouetteColor(silhouette, x, y) : outputLook(rgb, foregroundOutputMode);
  rgb = {level(rgb.red + adj.redDelta), level(rgb.green + adj.greenDelta), level(rgb.blue + adj.blueDelta)};
  out.colour = toWorkingOrder(outputLook(rgb, foregroundOutputMode), blueLogic);
  out.amount = a;
  return out;
}

AdjustedColors KeyerBinding::colorAdj(int x, int y) const {
  AdjustedColors out{{0, 0, 0, 255}, {0, 0, 0, 255}};
  if (width <= 0) return out;
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const double mapValue =
      light ? (*light)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] : 0;

  WorkingColor fg = readPixel(*foreground, x, y, false);
  const KeyerAdjustment& fa = foregroundAdjustment;
  if (fa.inColorAdj) {
    const double factor = !light || lightApplyTo == 2 || lightMode == 4 ? 1 : 1 + mapValue / 1000;
    commonAdjustment(fg, fa, fa.factorColorAdj, *foreground, x, y, false, &factor);
  }
  out.foreground = {toByte(fg.r), toByte(fg.k), toByte(fg.o), 255};

  const KeyerAdjustment& ba = backgroundAdjustment;
  WorkingColor bg = readPixel(*background, x, y, false);
  bg = {level(bg.r + ba.redDelta), level(bg.k + ba.greenDelta), level(bg.o + ba.blueDelta)};
  if (ba.inColorAdj) {
    const double factor = !light || lightApplyTo == 1 ? 1 : 1 + mapValue / 1000;
    commonAdjustment(bg, ba, ba.factorColorAdj, *background, x, y, false, &factor);
  }
  // The background is in true order whatever the key: its look takes the true weights.
  const Rgb looked = outputLook({level(bg.r), level(bg.k), level(bg.o)}, backgroundOutputMode);
  out.background = {toByte(looked.red), toByte(looked.green), toByte(looked.blue), 255};
  return out;
}

}  // namespace plovik
