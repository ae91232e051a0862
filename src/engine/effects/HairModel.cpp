#include "engine/effects/HairModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Color.h"
#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "engine/effects/HairSpiral.h"

namespace plovik {

namespace {

constexpr int kLevels = 256;
// A run is committed at skin once it has met this many hair samples.
constexpr int kRunLength = 6;
// Colours nearer than this to the backdrop are no samples at all.
constexpr double kBackdropDistance = 30;
// Two colours nearer than this make one bin.
constexpr double kSameBin = 15;

// Sums of red, key and other and the count of samples, indexed by the samples' red level.
struct LevelSums {
  std::array<std::int64_t, kLevels> red{}, key{}, other{}, count{};
};

// What a pixel is as a sample of the scans, which depends on the pixel alone: kIgnored near the
// backdrop, else its red, key and other (greys with K and O replaced by R) in the low 24 bits, with
// kHairLike for a hair-like colour.
constexpr std::int32_t kIgnored = -1;
constexpr std::int32_t kHairLike = 1 << 24;

bool classifySamples(const HairModelInput& in, std::int32_t* samples, const StopTest& stop) {
  const std::size_t key = in.blueLogic ? 2 : 1, other = 3 - key;
  const WorkingColor& b = in.backdrop;
  return parallel_rows(
      in.height,
      [&](int y) {
        const std::size_t start = std::size_t(y) * std::size_t(in.width);
        const std::uint8_t* p = in.foreground + start * 4;
        for (int x = 0; x < in.width; ++x, p += 4) {
          int r = p[0], k = p[key], o = p[other];
          std::int32_t& sample = samples[start + std::size_t(x)];
          if (std::sqrt((r - b.r) * (r - b.r) + (k - b.k) * (k - b.k) + (o - b.o) * (o - b.o)) <
              kBackdropDistance) {
            sample = kIgnored;
            continue;
          }
          const bool pale = rgb_to_hsv(r, k, o).saturation < 0.3;
          const bool hairLike = (r >= k + 10 && k >= o + 5) || r + k + o < 60 || pale;
          if (hairLike && pale && (k > r || k > o)) k = o = r;
          sample = (hairLike ? kHairLike : 0) | r << 16 | k << 8 | o;
        }
      },
      stop);
}

// The three scans for hair just before skin. A scan walks bands of rows (P = h / 10 rows starting every
// P / 2 rows) and stops after the first band at whose end more than P / 2 samples were committed.
class HairScans {
 public:
  HairScans(const HairModelInput& input, const std::int32_t* samples, const std::int32_t* skinWeights,
            const StopTest& stop)
      : in_(input), samples_(samples), weights_(skinWeights), stop_(stop) {}

  // False when stop ended it early.
  bool run() {
    const int w = in_.width;
    const bool top = scan([&](int start, int end) {
      if (stopped()) return false;
      histograms = {};
      runCount_ = 0;
      for (int x = 0; x < w; ++x) {
        if (stopped()) return false;
        clearRun();
        for (int y = start; y < end; ++y)
          if (visit(x, y)) break;
      }
      return true;
    });
    if (!top) return false;
    const bool left = scan([&](int start, int end) {
      runCount_ = 0;
      for (int y = start; y < end; ++y) {
        if (stopped()) return false;
        clearRun();
        for (int x = 0; x < w; ++x)
          if (visit(x, y)) break;
      }
      return true;
    });
    if (!left) return false;
    return scan([&](int start, int end) {
      for (int y = start; y < end; ++y) {
        if (stopped()) return false;
        clearRun();
        runCount_ = 0;
        for (int x = w - 1; x >= 0; --x)
          if (visit(x, y)) break;
      }
      return true;
    });
  }

  LevelSums histograms;

 private:
  bool stopped() const { return stop_ && stop_(); }

  template <typename Band>
  bool scan(Band&& band) {
    const int h = in_.height, period = h / 10;
    total_ = 0;
    for (int k = 0; k < 20; ++k) {
      const int start = k * period / 2;
      if (start >= h) break;
      if (!band(start, std::min(start + period, h))) return false;
      if (total_ > period / 2) break;
    }
    return true;
  }

  void clearRun() {
    for (const int level : touched_) {
      run_.red[std::size_t(level)] = run_.key[std::size_t(level)] = run_.other[std::size_t(level)] = 0;
      run_.count[std::size_t(level)] = 0;
    }
    touched_.clear();
  }

  // One sample at (x, y); true when the run was committed and the scan leaves the line.
  bool visit(int x, int y) {
    const std::size_t i = std::size_t(y) * std::size_t(in_.width) + std::size_t(x);
    const std::int32_t sample = samples_[i];
    if (sample == kIgnored) return false;
    if (sample & kHairLike) {
      const int r = sample >> 16 & 255, k = sample >> 8 & 255, o = sample & 255;
      const std::size_t level = std::size_t(r);
      if (run_.count[level] == 0) touched_.push_back(r);
      run_.red[level] += r, run_.key[level] += k, run_.other[level] += o, run_.count[level] += 1;
      ++runCount_;
    }
    // The skin map is the low byte of the skin weights as the weight blur leaves them.
    if (std::uint8_t(weights_[i]) < 128 || runCount_ < kRunLength) return false;
    for (const int level : touched_) {
      const std::size_t l = std::size_t(level);
      histograms.red[l] += run_.red[l], histograms.key[l] += run_.key[l],
          histograms.other[l] += run_.other[l];
      histograms.count[l] += run_.count[l];
      total_ += run_.count[l];
    }
    return true;
  }

  const HairModelInput& in_;
  const std::int32_t* samples_;
  const std::int32_t* weights_;
  const StopTest& stop_;
  LevelSums run_;
  std::vector<int> touched_;  // the levels the run holds
  int runCount_ = 0;
  std::int64_t total_ = 0;
};

// The bins from the histograms: the mean colour of each level counted at least twice, the most counted
// first; a colour near a bin already found replaces it when it is redder, and costs no try.
HairBins hairBins(LevelSums& sums) {
  for (int level = 0; level < kLevels; ++level) {
    const std::size_t l = std::size_t(level);
    if (sums.count[l] < 2) {
      sums.count[l] = 0;
      continue;
    }
    sums.red[l] /= sums.count[l], sums.key[l] /= sums.count[l], sums.other[l] /= sums.count[l];
  }
  HairBins bins;
  bins.found = true;
  for (int tries = 0; tries < kHairModelBins;) {
    std::size_t best = 0;
    for (std::size_t l = 1; l < kLevels; ++l)
      if (sums.count[l] > sums.count[best]) best = l;
    if (sums.count[best] == 0) {
      if (bins.count == 0) bins.found = false;
      break;
    }
    sums.count[best] = 0;
    const HairColor colour{int(sums.red[best]), int(sums.key[best]), int(sums.other[best])};
    const auto near =
        std::find_if(bins.colours.begin(), bins.colours.begin() + bins.count, [&](const HairColor& c) {
          const double dr = colour.red - c.red, dk = colour.green - c.green, dOther = colour.blue - c.blue;
          return std::sqrt(dr * dr + dk * dk + dOther * dOther) < kSameBin;
        });
    if (near != bins.colours.begin() + bins.count) {
      if (colour.red > near->red) *near = colour;
      continue;
    }
    bins.colours[std::size_t(bins.count++)] = colour;
    ++tries;
  }
  return bins;
}

struct SpiralStep {
  int dx, dy;
};
constexpr int kSpiralRings = 4;
constexpr int kSpiralSteps = kHairSpiralSteps;

// The 80 neighbours of the 9 x 9 square as a square spiral: ring r starts r rows below and r - 1
// columns left of the pixel and runs right, up, left and down again to r rows below, r columns left.
const std::array<SpiralStep, kSpiralSteps>& spiral() {
  static const std::array<SpiralStep, kSpiralSteps> steps = [] {
    std::array<SpiralStep, kSpiralSteps> s{};
    std::size_t n = 0;
    for (int r = 1; r <= kSpiralRings; ++r) {
      for (int x = -(r - 1); x <= r; ++x) s[n++] = {x, r};
      for (int y = r - 1; y >= -r; --y) s[n++] = {r, y};
      for (int x = r - 1; x >= -r; --x) s[n++] = {x, -r};
      for (int y = -r + 1; y <= r; ++y) s[n++] = {-r, y};
    }
    return s;
  }();
  return steps;
}

}  // namespace

SkinTolerance hairSkinTolerance() {
  SkinTolerance tolerance = SkinTolerance::fromRedRequired(60);
  tolerance.wholeRatioDifference = true;
  return tolerance;
}

bool hairDetectBitmap(const HairModelInput& in, std::int32_t* levels, std::uint8_t* detect,
                      const StopTest& stop) {
  const int w = in.width, h = in.height;
  const std::size_t key = in.blueLogic ? 2 : 1, other = 3 - key;
  const double backdrop = in.backdrop.k;
  // What each pixel offers as a neighbour: a level when it is backdrop-like or dark, else -1 (it is
  // only counted). It depends on the pixel alone.
  const bool offered = parallel_rows(
      h,
      [&](int y) {
        const std::uint8_t* p = in.foreground + std::size_t(y) * std::size_t(w) * 4;
        std::int32_t* out = levels + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x, p += 4) {
          const int r = p[0], k = p[key], o = p[other];
          if ((k > r && k > o && k < 1.1 * backdrop) || r + k + o <= 119) {
            const double v = backdrop - (k - backdrop) / 0.501;
            out[x] = v > 0 ? std::int32_t(v) : 0;
          } else {
            out[x] = -1;
          }
        }
      },
      stop);
  if (!offered) return false;

  const auto& steps = spiral();
  std::array<std::ptrdiff_t, kSpiralSteps> offsets{};
  for (std::size_t s = 0; s < steps.size(); ++s) offsets[s] = std::ptrdiff_t(steps[s].dy) * w + steps[s].dx;
  return parallel_rows(
      h,
      [&](int y) {
        const std::size_t rowStart = std::size_t(y) * std::size_t(w);
        std::vector<std::int32_t> references(std::size_t(w), 0), sums(std::size_t(w), 0);
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* p = in.foreground + (rowStart + std::size_t(x)) * 4;
          references[std::size_t(x)] = int(0.3 * p[0] + 0.3 * p[key] + 0.3 * p[other]);
        }
        // The pixels whose whole square lies on the plane walk it side by side.
        const bool insideRow = y >= kSpiralRings && y < h - kSpiralRings && w > 2 * kSpiralRings;
        if (insideRow)
          hairSpiralSums(levels + rowStart + kSpiralRings, offsets.data(), references.data() + kSpiralRings,
                         sums.data() + kSpiralRings, w - 2 * kSpiralRings);
        for (int x = 0; x < w; ++x) {
          const std::size_t i = rowStart + std::size_t(x);
          int sum = sums[std::size_t(x)], count = kSpiralSteps;
          if (!insideRow || x < kSpiralRings || x >= w - kSpiralRings) {
            // Near the edge only the neighbours on the plane count.
            int reference = references[std::size_t(x)];
            sum = 0, count = 0;
            for (const SpiralStep& step : steps) {
              const int nx = x + step.dx, ny = y + step.dy;
              if (nx < 0 || nx >= w || ny < 0 || ny >= h) continue;
              const std::int32_t v = levels[std::size_t(ny) * std::size_t(w) + std::size_t(nx)];
              ++count;
              if (v < 0) continue;
              const int d = std::abs(v - reference);
              if (d >= 11)
                sum += std::min(2 * d, 80);
              else if (d >= 6)
                sum += d;
              reference = v;
            }
          }
          const int level = count >= 3 ? sum / count : 0;
          const std::uint8_t out = std::uint8_t(std::min(255, 8 * std::min(level, 255)));
          std::uint8_t* q = detect + i * 4;
          q[0] = q[1] = q[2] = out;
        }
      },
      stop);
}

HairModelResult hairColorModel(SkinModel& model, const HairModelInput& in, std::uint8_t* detect,
                               const StopTest& stop) {
  HairModelResult result;
  const int w = in.width, h = in.height;
  if (in.foreground == nullptr || detect == nullptr || w <= 0 || h <= 0) return result;
  const std::size_t pixels = std::size_t(w) * std::size_t(h);
  auto weights = scratchArray<std::int32_t>(pixels);
  auto second = scratchArray<std::int32_t>(pixels);
  if (!weights || !second) {
    std::fputs("Memory not allocated!\n", stderr);
    return result;
  }

  // The face colour always comes from this image, whatever the user's setting says.
  estimateSkinColor(model, true, in.foreground, w, h);
  const SkinWeightConstants weighing = skinWeightConstants(model, in.computeSkinColor, hairSkinTolerance());
  if (!weighSkin(weighing, in.foreground, w, h, weights.get(), stop)) return result;
  // The weights plane ends as the skin map; the blurred weights themselves are not used.
  if (!blurSkinWeights(weights.get(), second.get(), w, h, stop)) return result;
  if (in.automatic) {
    // The second plane is free until the bitmap: it holds the samples meanwhile.
    if (!classifySamples(in, second.get(), stop)) return result;
    HairScans scans(in, second.get(), weights.get(), stop);
    if (!scans.run()) return result;
    result.bins = hairBins(scans.histograms);
  }
  result.complete = hairDetectBitmap(in, second.get(), detect, stop);
  return result;
}

void ComputeHairColor(SystemInfo& si, const StopTest& stop) {
  const PixelBuffer* preview = si.pForegroundBitmapInfo->pBitmapDataLowRes.get();
  HairModelInput in;
  in.width = si.iOutputPixelLowResWidth;
  in.height = si.iOutputPixelLowResHeight;
  if (preview == nullptr || preview->width() != in.width || preview->height() != in.height ||
      si.pHairDetectBitmap.size() < std::size_t(in.width) * std::size_t(in.height) * 4)
    return;
  in.foreground = preview->data();
  in.blueLogic = si.bUseBlueLogic;
  in.backdrop = {si.baseRed, si.baseGreen, si.baseBlue};
  in.computeSkinColor = si.bComputeSkinColor;
  in.automatic = si.iMacroHairColor == 6;
  const HairModelResult result = hairColorModel(engineSkinModel(), in, si.pHairDetectBitmap.data(), stop);
  if (!result.bins) return;
  const HairBins& bins = *result.bins;
  si.bFoundHair = bins.found;
  si.iHairColorCount = bins.count;
  for (std::size_t i = 0; i < std::size_t(bins.count); ++i) {
    si.iHairColorBinRed[i] = bins.colours[i].red;
    si.iHairColorBinGreen[i] = bins.colours[i].green;
    si.iHairColorBinBlue[i] = bins.colours[i].blue;
  }
}

}  // namespace plovik
