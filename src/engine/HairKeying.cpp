/*
 * Refines the keyer's amount and colour for pixels that read as hair mixed with backdrop.
 * hairConstants gathers the settings and sampled hair colours from SystemInfo, hairTexture looks a
 * pixel up in the low-resolution detection map, and applyHair searches for the hair colour and
 * backdrop share that best explain the raw pixel. Keying must run first: applyHair reads its
 * KeyedPixel and overwrites the amount and colour in place, and a pixel that fits no case keeps
 * the keyer's values.
 */
#include "engine/HairKeying.h"

#include <algorithm>
#include <cmath>

#include "model/SystemInfo.h"

namespace plovik {

HairConstants hairConstants(const SystemInfo& si) {
  HairConstants hair;
  hair.on = si.bAdvancedHairDetectionON && si.bFoundHair;
  hair.backdrop = {si.baseRed, si.baseGreen, si.baseBlue};
  hair.backdropHsv = rgb_to_hsv(si.baseRed, si.baseGreen, si.baseBlue);
  // The stored count is clamped so that the loop cannot read past the fixed bin arrays.
  const int count = std::clamp(si.iHairColorCount, 0, kHairColorBins);
  for (int i = 0; i < count; ++i) {
    const WorkingColor c{double(si.iHairColorBinRed[i]), double(si.iHairColorBinGreen[i]),
                         double(si.iHairColorBinBlue[i])};
    hair.bins.push_back({c, rgb_to_hsv(c.r, c.k, c.o)});
  }
  hair.shadowRemoval = si.bAVPShadowRemoval;
  const int pw = si.iOutputPixelLowResWidth, ph = si.iOutputPixelLowResHeight;
  // detect is set only when the map holds four bytes for each pixel. It points into si, so si must
  // outlive the constants and its bitmap must not be resized meanwhile.
  if (pw > 0 && ph > 0 && si.pHairDetectBitmap.size() >= std::size_t(pw) * std::size_t(ph) * 4) {
    hair.detect = &si.pHairDetectBitmap;
    hair.detectWidth = pw;
    hair.detectHeight = ph;
  }
  return hair;
}

std::uint8_t hairTexture(const HairConstants& hair, int x, int y, int w, int h) {
  if (hair.detect == nullptr) return 0;
  // With a map 160 wide and w 640, x 639 gives 159.75 and so column 159; the min keeps x at or
  // past w inside the row.
  const int column = std::min(int(double(x) * hair.detectWidth / w), hair.detectWidth - 1);
  const int row = std::min(int(double(y) * hair.detectHeight / h), hair.detectHeight - 1);
  return (*hair.detect)[(std::size_t(row) * std::size_t(hair.detectWidth) + std::size_t(column)) * 4];
}

namespace {

// The hair's own level from a mix with t parts of backdrop. At t = 1 the mix holds no hair at all and
// says nothing of its colour: the bin's level stands then.
double unmixHair(double raw, double backdrop, double t, double binLevel) {
  if (!(1 - t > 0)) return binLevel;
  return std::clamp((raw - t * backdrop) / (1 - t), 0.0, 255.0);
}

}  // namespace

void applyHair(const HairConstants& hair, const KeyingConstants& keying, const HairInput& in, double& amount,
               WorkingColor& colour) {
  const WorkingColor& raw = in.raw;
  const WorkingColor& back = hair.backdrop;
  const HsvDelta px = rgb_to_hsv(raw.r, raw.k, raw.o);
  const HsvDelta& bh = hair.backdropHsv;
  if (hsvDistance(bh.hue - px.hue, std::fabs(std::trunc(100 * bh.saturation - 100 * px.saturation)),
                  std::fabs(std::trunc(bh.value - px.value))) < 5) {
    amount = 0;
    return;
  }
  const bool candidate =
      raw.o < raw.k + 15 && raw.r < raw.k + 15 && (amount <= 0.99 || px.value * px.saturation >= 20) &&
      (raw.k <= 1.05 * back.k || px.saturation >= 0.3) && (raw.k <= 200 || px.saturation >= 0.2);
  if (!candidate) return;

  // Levels are taken relative to the backdrop: raw.k 180 on back.k 180 gives 126. A pixel in the
  // middle range with little texture, where k holds up at least as well as r, counts as shadow and
  // is removed.
  const double gK = std::min(255.0, raw.k * 140 / (back.k + 20));
  const double gR = std::min(255.0, raw.r * 140 / (back.r + 20));
  if (gK >= gR && gK > 8 && gK < 150 && in.texture <= 99 && hair.shadowRemoval) {
    amount = 0;
    return;
  }
  if (hair.bins.empty()) return;

  double t0 = 0.1;
  if (colour.k >= 40) {
    // For hair with r equal to k, the mix's r - k is t times the backdrop's. With back.r 60,
    // back.k 180, raw.r 100 and raw.k 160 that is about 0.5; less 0.2 of slack, the search starts
    // near 0.3.
    t0 = back.o < back.r ? (raw.r - raw.k) / (back.r - back.k + 0.001) - 0.2
                         : (raw.o - raw.k) / (back.o - back.k + 0.001) - 0.2;
    if (!(t0 >= 0.1)) t0 = 0.1;
    if (t0 > 1) t0 = 1;
  }

  double best = 99999999;
  bool found = false, previousRedLed = true;
  double foundT = 0;
  const HairBin* foundBin = nullptr;
  WorkingColor hairOut;
  for (const HairBin& bin : hair.bins) {
    const WorkingColor& c = bin.colour;
    if (c.k > c.r && c.k > c.o) continue;
    for (double t = t0; t <= 1; t += 0.02) {
      const WorkingColor mix{(1 - t) * c.r + t * back.r, (1 - t) * c.k + t * back.k,
                             (1 - t) * c.o + t * back.o};
      const HsvDelta mh = rgb_to_hsv(mix.r, mix.k, mix.o);
      const double d =
          hsvDistance(mh.hue - px.hue, std::trunc(100 * px.saturation) - std::trunc(100 * mh.saturation),
                      std::trunc(px.value) - std::trunc(mh.value));
      if (!(d < best && t > 0.1 && d < 40 && previousRedLed)) continue;
      const double kh = unmixHair(raw.k, back.k, t, c.k);
      const double rh = unmixHair(raw.r, back.r, t, c.r);
      const double oh = unmixHair(raw.o, back.o, t, c.o);
      // The stored best is truncated, so a later mix must beat the whole number: after 12.7, a
      // 12.3 is refused and an 11.9 accepted.
      best = std::trunc(d);
      found = true;
      foundT = t;
      foundBin = &bin;
      // Once an accepted mix has k or o above r, no further mix is accepted, in this bin or later
      // ones.
      previousRedLed = !(kh > rh || oh > rh);
      hairOut.r = std::max(kh, rh);
      if (!keying.blueLogic) {
        hairOut.o = std::min(kh, rh) < oh ? std::trunc(oh) : oh;
        // k is rebuilt midway between r and o, which drops the backdrop's excess: kh 90, rh 120,
        // oh 60 give r 120, o 60, k 90.
        hairOut.k = (hairOut.r + hairOut.o) / 2;
      } else {
        const double m = std::max(oh, rh < kh ? std::trunc(rh) : std::min(kh, rh));
        hairOut.o = (hairOut.r + m) / 2;
        hairOut.k = m;
      }
    }
  }
  if (!found) return;

  double a = 1 - foundT;
  if (foundBin->hsv.saturation > 0.6 && foundBin->hsv.value > 75) a = std::min(1.0, 1.2 * a);
  if (hairOut.k > hairOut.r) hairOut.k = 0.9 * hairOut.k;
  const KeyedPixel& keyed = *in.keyed;
  const double darkness = keyed.decision == Decision::DarkNeutral ? keyed.chroma : keyed.edge;
  if (darkness < 0.15 * keying.restoredDark && back.k - back.r > keyed.brightest) {
    a = 1;
    hairOut.k = std::min(hairOut.k, std::max(hairOut.r, hairOut.o));
  } else if (a > 0.01 && a < 1) {
    // The stretch pivots on 0.5: with removeGreen 1.5 and transparency 0, 0.8 becomes 0.95 and 0.2
    // becomes 0.05.
    a = (a - 0.5) * keying.removeGreen + 0.5 + keying.transparency;
  }
  amount = std::clamp(a, 0.0, 1.0);
  colour = hairOut;
}

}  // namespace plovik
