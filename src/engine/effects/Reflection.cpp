#include "engine/effects/Reflection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/keying/BackdropEstimate.h"
#include "engine/LayerBuffers.h"
#include "engine/ParallelRows.h"
#include "engine/keying/PixelKeyer.h"
#include "engine/PixelRules.h"
#include "engine/effects/ClipMargins.h"
#include "engine/effects/Texture.h"

namespace plovik {

namespace {

// Reflection pixels at most this opaque are not drawn.
constexpr int kDrawnAlpha = 30;
// Only reflection pixels above this alpha at the row below the axis get a ripple.
constexpr int kRippledAlpha = 99;

// Pass-wide values, computed once before the pixel loops and only read inside them.
struct ReflectionConstants {
  int w = 0, h = 0;
  int depth = 0;  // C: the axis is row h - C
  int axis = 0;
  double scale = 1, skew = 0;
  bool mirrors = true;  // off when the scale is 0: no position is defined
  ClipMargins margins;
  bool blueLogic = false;
  double backR = 0, backG = 0, backB = 0;
  double opacity = 0;  // iSliderReflectionTransparency / 100
  bool preview = false;
  std::vector<int> ripple;
};

// S(n) = sin(1000 i / (n w)); ripple[i] = trunc(S(5) A / 2 + trunc(S(10) A + trunc(S(25) A / 2))).
std::vector<int> rippleTable(int w, double amplitude) {
  std::vector<int> ripple(static_cast<std::size_t>(w));
  const auto wave = [&](int i, double n) { return std::sin(1000.0 * i / (n * w)); };
  for (int i = 0; i < w; ++i) {
    const double inner = std::trunc(wave(i, 25) * amplitude / 2);
    const double middle = std::trunc(wave(i, 10) * amplitude + inner);
    // Bounded only so that an absurd slider from a project file stays an int; the loops stop at the
    // image's edges anyway.
    ripple[std::size_t(i)] = int(std::clamp(std::trunc(wave(i, 5) * amplitude / 2 + middle), -1e9, 1e9));
  }
  return ripple;
}

ReflectionConstants deriveConstants(SystemInfo& si, int w, int h, bool full) {
  ReflectionConstants k;
  k.w = w;
  k.h = h;
  k.margins = raiseClipsAndMeasure(si, w, h);
  // Bounded only so that an absurd slider from a project file leaves room for the row arithmetic.
  constexpr std::int64_t kFar = std::int64_t(1) << 29;
  k.depth = int(std::clamp(std::int64_t(si.iSliderReflectionSkewBase) * h / 100, -kFar, kFar));
  k.axis = h - k.depth;
  k.scale = si.iSliderReflectionScale / 100.0;
  k.mirrors = k.scale != 0;
  k.skew = (si.iSliderReflectionSkew - 50) / 100.0;
  k.blueLogic = si.bUseBlueLogic;
  k.backR = baseRed;
  k.backG = baseGreen;
  k.backB = baseBlue;
  k.opacity = si.iSliderReflectionTransparency / 100.0;
  k.preview = !full;
  k.ripple = rippleTable(w, double(std::int64_t(si.iSliderReflectionRippleHeight) * h * 6 / 35000));
  return k;
}

// Row y of the reflection image: the mirrored foreground, keyed where it is not backdrop.
void reflectRow(const ReflectionConstants& k, const KeyerBinding& keyer, const PixelBuffer& foreground,
                bool textured, PixelBuffer& reflection, int y) {
  const double u = (k.h + 1 - k.depth - y) / k.scale;
  const double fy = (k.h - k.depth - 1) + u;
  const double py = fy + 0.5;
  // Written so that a position that is not a number fails every comparison.
  if (!(py >= 0 && py < k.h && fy >= k.margins.top && fy <= k.h - k.depth)) return;
  const int row = int(py);
  const int keyByte = k.blueLogic ? 2 : 1, otherByte = k.blueLogic ? 1 : 2;
  const std::uint8_t* source = foreground.row(row);
  std::uint8_t* out = reflection.row(y);
  for (int x = 0; x < k.w; ++x) {
    const double fx = x + (u - 2) * k.skew;
    const double px = fx + 0.5;
    if (!(px >= 0 && px < k.w && fx >= k.margins.left && fx <= k.w - k.margins.right)) continue;
    const int column = int(px);
    const std::uint8_t* f = source + 4 * std::size_t(column);
    const double r = f[0], g = f[keyByte], b = f[otherByte];
    const double dr = r - k.backR, dg = g - k.backG, db = b - k.backB;
    if (std::sqrt(dr * dr + dg * dg + db * db) < 4) continue;
    const KeyedColor keyed = keyer.spill(column, row, r, g, b);
    if (!(keyed.amount > 0.1 || !textured)) continue;
    std::uint8_t* p = out + 4 * std::size_t(x);
    p[0] = toByte(keyed.colour.r);
    p[keyByte] = toByte(keyed.colour.k);
    p[otherByte] = toByte(keyed.colour.o);
    p[3] = keyed.amount == 1 ? 255 : 0;
  }
}

// Row y of the composite: the adjusted background below the axis, the reflection blended over it.
void composeRow(const ReflectionConstants& k, const KeyerBinding& keyer, const ImageTexture& settings,
                const TextureMap* texture, PixelBuffer& reflection, PixelBuffer& combined, int y) {
  std::uint8_t* c = combined.row(y);
  std::uint8_t* rp = reflection.row(y);
  const bool below = y > k.axis;
  const bool textureRow = texture != nullptr && y > k.axis + 10;
  for (int x = 0; x < k.w; ++x, c += 4, rp += 4) {
    const bool drawn = rp[3] > kDrawnAlpha;
    if (below || drawn) {
      const Rgba8 adjusted = keyer.colorAdj(x, y).background;
      const std::uint8_t background[3] = {adjusted.red, adjusted.green, adjusted.blue};
      if (below) std::copy(background, background + 3, c);
      if (drawn) {
        const int sum0 = rp[0] + rp[1] + rp[2];
        const std::uint8_t saved[3] = {rp[0], rp[1], rp[2]};
        if (textureRow) SetTextureAtPoint(settings, *texture, reflection, reflection, x, y);
        const int sum = rp[0] + rp[1] + rp[2];
        if (sum > 5 || sum0 < 20) {
          const double q = rp[3] * k.opacity / 255;
          for (int i = 0; i < 3; ++i) c[i] = toByte(rp[i] * q + background[i] * (1 - q));
        }
        std::copy(saved, saved + 3, rp);
      }
    }
    if (k.preview && y == k.axis) {
      c[0] = 255;
      c[1] = 0;
      c[2] = 0;
    }
  }
}

// Blends the composite's colour bytes at row from into row to with weight f for to's own colour.
void blendRow(PixelBuffer& combined, int x, int to, int from, double f) {
  std::uint8_t* a = combined.row(to) + 4 * std::size_t(x);
  const std::uint8_t* b = combined.row(from) + 4 * std::size_t(x);
  for (int i = 0; i < 3; ++i) a[i] = toByte(a[i] * f + b[i] * (1 - f));
}

// The ripple where the reflection meets the axis, column by column.
void addRipple(const ReflectionConstants& k, const PixelBuffer& reflection, PixelBuffer& combined) {
  const int ax = k.axis;
  if (ax + 1 < 0 || ax + 1 >= k.h) return;
  const std::uint8_t* under = reflection.row(ax + 1);
  for (int x = 0; x < k.w; ++x) {
    if (under[4 * std::size_t(x) + 3] <= kRippledAlpha) continue;
    const int r = k.ripple[std::size_t(x)];
    if (r < 0) {
      for (int j = std::max(0, ax + r); j <= ax; ++j) {
        const int d = ax - j;
        if (ax + d < k.h) blendRow(combined, x, ax + d, j, double(d) / (1.0 - r));
      }
    } else {
      // Once a row falls outside the image every later one does too.
      for (int step = 0; step <= r && ax + step + 1 < k.h && ax - step >= 0; ++step)
        blendRow(combined, x, ax - step, ax + 1 + step, double(step) / (r + 1.0));
    }
  }
}

}  // namespace

void AddReflection(PassContext& context, Resolution resolution, int threads) {
  SystemInfo& si = context.composition;
  const bool full = resolution == Resolution::Full;
  const auto buffer = [&](Layer layer) {
    const BitmapInfo& info = layerInfo(si, layer);
    return full ? info.pBitmapData : info.pBitmapDataLowRes;
  };
  const PixelBufferPtr foreground = buffer(Layer::Foreground), background = buffer(Layer::Background);
  PixelBuffer* combined = buffer(Layer::Combined).get();
  if (!foreground || !background || combined == nullptr) return;
  const int w = combined->width(), h = combined->height();
  for (const PixelBuffer* b : {foreground.get(), background.get()})
    if (b->width() != w || b->height() != h) return;

  const ReflectionConstants k = deriveConstants(si, w, h, full);
  // Copied once, so every pixel of the pass sees the same settings; under the settings lock, since the
  // file picker writes the texture's path into this object.
  const ImageTexture settings = [&] {
    std::lock_guard lock(settingsMutex());
    return si.oReflectionTexture ? *si.oReflectionTexture : ImageTexture{};
  }();
  std::optional<TextureMap> texture;
  if (settings.bHaveTexture) {
    texture = setUpTexture(settings.sTextureFileName, w, h);
    if (!texture) return;
  }
  PixelBufferPtr reflection = PixelBuffer::create(w, h);
  if (!reflection) return;

  const KeyerBinding keyer = bindKeyer(si, foreground, background, KeyerUser::Effect);
  const std::function<bool()> stop = [&] { return context.newerRequest(); };
  if (k.mirrors &&
      !parallel_rows(
          h, [&](int y) { reflectRow(k, keyer, *foreground, texture.has_value(), *reflection, y); }, stop,
          threads))
    return;
  const TextureMap* map = texture ? &*texture : nullptr;
  // The texture's jitter comes from the process-wide generator: one thread, raster order.
  if (!parallel_rows(
          h, [&](int y) { composeRow(k, keyer, settings, map, *reflection, *combined, y); }, stop,
          texture ? 1 : threads))
    return;
  addRipple(k, *reflection, *combined);
}

}  // namespace plovik
