#include "engine/effects/EdgeBlending.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"

namespace plovik {

namespace {

// Columns of one task of the column pass: each row of a strip is a cache line of pixels, and a picture
// has enough strips to keep every thread busy to the end.
constexpr int kStripWidth = 16;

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
  const int first = int(std::max<long long>(0, j - c)),
            last = int(std::min<long long>(line.length - 1, j + c));
  for (int x = first; x <= last; ++x) {
    const double f = double(x - j + c) / double(2 * c);
    std::uint8_t* p = line.targetAt(x);
    for (int ch = 0; ch < 3; ++ch) p[ch] = toByte(from[ch] * (1 - f) + to[ch] * f);
  }
}

// Which side of 200 each matte value lies on: bit 0 below, bit 1 above, neither at 200. Every edge test
// pairs a neighbour below 200 with one above, so a centre whose four neighbours' sides do not make 3
// is no edge; this byte plane lets the passes skip such centres many at a time.
std::vector<std::uint8_t> matteSides(const PixelBuffer& background, int threads) {
  const int w = background.width();
  std::vector<std::uint8_t> sides(std::size_t(w) * std::size_t(background.height()));
  parallel_rows(
      background.height(),
      [&](int y) {
        const std::uint8_t* m = background.row(y);
        std::uint8_t* out = &sides[std::size_t(y) * std::size_t(w)];
        for (int x = 0; x < w; ++x) out[x] = std::uint8_t((m[4 * x + 3] < 200) | (m[4 * x + 3] > 200) << 1);
      },
      {}, threads);
  return sides;
}

// Marks in candidates[i] (i in [0, n)) whether the four sides around i make both.
void markCandidates(const std::uint8_t* before2, const std::uint8_t* before1, const std::uint8_t* after1,
                    const std::uint8_t* after2, int n, std::uint8_t* candidates) {
  for (int i = 0; i < n; ++i) candidates[i] = (before2[i] | before1[i] | after1[i] | after2[i]) == 3;
}

// Calls visit(i) for every marked i, passing over unmarked stretches eight at a time.
template <class Visit>
void forEachCandidate(const std::vector<std::uint8_t>& candidates, int n, const Visit& visit) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, candidates.data() + i, 8);
    if (word == 0) continue;
    for (int k = i; k < i + 8; ++k)
      if (candidates[std::size_t(k)] != 0) visit(k);
  }
  for (; i < n; ++i)
    if (candidates[std::size_t(i)] != 0) visit(i);
}

void blendRows(PixelBuffer& composite, const PixelBuffer& background, const std::vector<std::uint8_t>& sides,
               long long c, int threads) {
  const int w = composite.width();
  parallel_rows(
      composite.height(),
      [&](int y) {
        const std::uint8_t* m = background.row(y);
        const std::uint8_t* side = &sides[std::size_t(y) * std::size_t(w)];
        std::uint8_t* out = composite.row(y);
        // Centres 2 to w - 3, at index j - 2.
        const int n = w - 4;
        std::vector<std::uint8_t> candidates(static_cast<std::size_t>(n));
        markCandidates(side, side + 1, side + 3, side + 4, n, candidates.data());
        // Taken at the first edge: nothing of the row has changed before it.
        std::vector<std::uint8_t> copy;
        forEachCandidate(candidates, n, [&](int i) {
          const int j = i + 2;
          const Subject subject =
              alongRow({m[4 * (j - 2) + 3], m[4 * (j - 1) + 3], m[4 * (j + 1) + 3], m[4 * (j + 2) + 3]});
          if (subject == Subject::None) return;
          if (copy.empty()) copy.assign(out, out + composite.stride());
          blendAcross({copy.data(), out, m, 4, 4, 4, w}, j, subject, c);
        });
      },
      {}, threads);
}

void blendColumns(PixelBuffer& composite, const PixelBuffer& background,
                  const std::vector<std::uint8_t>& sides, long long c, int threads) {
  const int w = composite.width(), h = composite.height();
  const std::ptrdiff_t stride = std::ptrdiff_t(composite.stride());
  parallel_rows((w + kStripWidth - 1) / kStripWidth,
                [&](int strip) {
                  const int x0 = strip * kStripWidth, x1 = std::min(w, x0 + kStripWidth), n = x1 - x0;
                  const std::ptrdiff_t copyStride = std::ptrdiff_t(n) * 4;
                  const auto sideRow = [&](int y) {
                    return &sides[std::size_t(y) * std::size_t(w) + std::size_t(x0)];
                  };
                  std::vector<std::uint8_t> candidates(static_cast<std::size_t>(n));
                  // The strip as it was before the pass, taken at its first edge.
                  std::vector<std::uint8_t> copy;
                  for (int j = 2; j <= h - 3; ++j) {
                    markCandidates(sideRow(j - 2), sideRow(j - 1), sideRow(j + 1), sideRow(j + 2), n,
                                   candidates.data());
                    const std::uint8_t* m[4] = {background.row(j - 2), background.row(j - 1),
                                                background.row(j + 1), background.row(j + 2)};
                    forEachCandidate(candidates, n, [&](int i) {
                      const int x = x0 + i, a = 4 * x + 3;
                      const Subject subject = alongColumn({m[0][a], m[1][a], m[2][a], m[3][a]});
                      if (subject == Subject::None) return;
                      if (copy.empty()) {
                        copy.resize(std::size_t(copyStride) * std::size_t(h));
                        for (int y = 0; y < h; ++y)
                          std::copy_n(composite.row(y) + 4 * x0, copyStride, copy.data() + y * copyStride);
                      }
                      blendAcross({copy.data() + 4 * i, composite.data() + 4 * x, background.data() + 4 * x,
                                   copyStride, stride, stride, h},
                                  j, subject, c);
                    });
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
  const std::vector<std::uint8_t> sides = matteSides(*background, threads);
  if (w > 4) blendRows(*composite, *background, sides, c, threads);
  if (h > 4) blendColumns(*composite, *background, sides, c, threads);
}

}  // namespace plovik
