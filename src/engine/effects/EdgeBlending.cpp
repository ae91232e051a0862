#include "engine/effects/EdgeBlending.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"

namespace plovik {

namespace {

// Columns of one task of the column pass: a strip wide enough that each of its rows is a few cache
// lines, narrow enough to give every thread work.
constexpr int kStripWidth = 32;

// Where the subject lies seen from an edge centre: after it (right, below) or before it (left, above).
enum class Subject { None, After, Before };

// The matte two and one pixels before the centre and one and two after it, along the line.
struct Around {
  int before2, before1, after1, after2;
};

// A neighbour whose matte is exactly 200 decides nothing.
Subject alongRow(const Around& m) {
  if ((m.before1 < 200 && m.after1 > 200) || (m.before2 < 200 && m.after2 > 200)) return Subject::After;
  if ((m.before1 > 200 && m.after1 < 200) || (m.before2 > 200 && m.after2 < 200)) return Subject::Before;
  return Subject::None;
}

// Not the row test turned on its side: the wider tests pair two before with one after, and one before
// with two after.
Subject alongColumn(const Around& m) {
  if ((m.before1 < 200 && m.after1 > 200) || (m.before2 <= 199 && m.after1 > 200)) return Subject::After;
  if ((m.before1 > 200 && m.after1 < 200) || (m.before1 > 200 && m.after2 < 200)) return Subject::Before;
  return Subject::None;
}

// One row or column: the composite's pixels as they were before the pass (source), the composite
// (target) and the matte (alpha of the background pixels), each with its own step between neighbours.
struct Line {
  const std::uint8_t* source;
  std::uint8_t* target;
  const std::uint8_t* matte;
  std::ptrdiff_t sourceStep, targetStep, matteStep;
  int length;

  int matteAt(int i) const { return matte[i * matteStep + 3]; }
  const std::uint8_t* sourceAt(int i) const { return source + i * sourceStep; }
  std::uint8_t* targetAt(int i) const { return target + i * targetStep; }
};

// The ramp of 2c + 1 pixels across the edge centre j, from the mean of the 2c pixels before it to the
// mean of the 2c after it, each weighted by its distance from the centre. A crossing whose subject
// side holds a pixel with matte below 127 is left alone: the subject is too thin there. Only pixels
// inside the line take part, so a half width from a project file costs no more than the line.
void blendAcross(const Line& line, int j, Subject subject, long long c) {
  long long before[3] = {}, after[3] = {};
  long long beforeWeight = 0, afterWeight = 0;
  const int reach = int(std::min<long long>(2 * c, line.length));
  for (int d = 1; d <= reach; ++d) {
    if (j - d >= 0) {
      if (subject == Subject::Before && line.matteAt(j - d) < 127) return;
      const std::uint8_t* p = line.sourceAt(j - d);
      for (int ch = 0; ch < 3; ++ch) before[ch] += d * p[ch];
      beforeWeight += d;
    }
    if (j + d < line.length) {
      if (subject == Subject::After && line.matteAt(j + d) < 127) return;
      const std::uint8_t* p = line.sourceAt(j + d);
      for (int ch = 0; ch < 3; ++ch) after[ch] += d * p[ch];
      afterWeight += d;
    }
  }
  // Centres lie two pixels inside the line, so both sides have pixels.
  double from[3], to[3];
  for (int ch = 0; ch < 3; ++ch) {
    from[ch] = double(before[ch]) / double(beforeWeight);
    to[ch] = double(after[ch]) / double(afterWeight);
  }
  const int first = int(std::max<long long>(0, j - c)), last = int(std::min<long long>(line.length - 1, j + c));
  for (int x = first; x <= last; ++x) {
    const double f = double(x - j + c) / double(2 * c);
    std::uint8_t* p = line.targetAt(x);
    for (int ch = 0; ch < 3; ++ch) p[ch] = toByte(from[ch] * (1 - f) + to[ch] * f);
  }
}

void blendRows(PixelBuffer& composite, const PixelBuffer& background, long long c, int threads) {
  const int w = composite.width();
  parallel_rows(
      composite.height(),
      [&](int y) {
        const std::uint8_t* m = background.row(y);
        std::uint8_t* out = composite.row(y);
        // Taken at the first edge: nothing of the row has changed before it.
        std::vector<std::uint8_t> copy;
        for (int j = 2; j <= w - 3; ++j) {
          const Subject subject =
              alongRow({m[4 * (j - 2) + 3], m[4 * (j - 1) + 3], m[4 * (j + 1) + 3], m[4 * (j + 2) + 3]});
          if (subject == Subject::None) continue;
          if (copy.empty()) copy.assign(out, out + composite.stride());
          blendAcross({copy.data(), out, m, 4, 4, 4, w}, j, subject, c);
        }
      },
      {}, threads);
}

void blendColumns(PixelBuffer& composite, const PixelBuffer& background, long long c, int threads) {
  const int w = composite.width(), h = composite.height();
  const std::ptrdiff_t stride = std::ptrdiff_t(composite.stride());
  parallel_rows(
      (w + kStripWidth - 1) / kStripWidth,
      [&](int strip) {
        const int x0 = strip * kStripWidth, x1 = std::min(w, x0 + kStripWidth);
        const std::ptrdiff_t copyStride = std::ptrdiff_t(x1 - x0) * 4;
        // The strip as it was before the pass, taken at its first edge.
        std::vector<std::uint8_t> copy;
        for (int j = 2; j <= h - 3; ++j) {
          const std::uint8_t* m[5] = {background.row(j - 2), background.row(j - 1), nullptr,
                                      background.row(j + 1), background.row(j + 2)};
          for (int x = x0; x < x1; ++x) {
            const int a = 4 * x + 3;
            const Subject subject = alongColumn({m[0][a], m[1][a], m[3][a], m[4][a]});
            if (subject == Subject::None) continue;
            if (copy.empty()) {
              copy.resize(std::size_t(copyStride) * std::size_t(h));
              for (int y = 0; y < h; ++y)
                std::copy_n(composite.row(y) + 4 * x0, copyStride, copy.data() + y * copyStride);
            }
            blendAcross({copy.data() + 4 * (x - x0), composite.data() + 4 * x, background.data() + 4 * x,
                         copyStride, stride, stride, h},
                        j, subject, c);
          }
        }
      },
      {}, threads);
}

}  // namespace

long long edgeBlendHalfWidth(int dpi, int blendEdges) {
  return std::max(2LL, static_cast<long long>(dpi / 100) * blendEdges / 30);
}

void SmoothHiResEdges(SystemInfo& composition, int threads) {
  SystemInfo& si = composition;
  if (si.bOutputTransparency || si.iForegroundOutputMode == 4) return;
  const PixelBufferPtr composite = si.pCombinedBitmapInfo->pBitmapData;
  const PixelBufferPtr background = si.pBackgroundBitmapInfo->pBitmapData;
  const int w = si.iOutputPixelWidth, h = si.iOutputPixelHeight;
  for (const PixelBufferPtr& b : {composite, background})
    if (b == nullptr || b->width() != w || b->height() != h) return;
  const long long c = edgeBlendHalfWidth(si.iOutputImageDPI, si.iBlendEdges);
  if (w > 4) blendRows(*composite, *background, c, threads);
  if (h > 4) blendColumns(*composite, *background, c, threads);
}

}  // namespace plovik
