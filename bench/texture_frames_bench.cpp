#include "BenchMain.h"
// The texture and the frames on an 8 x 10 inch page at 300 dpi (2400 x 3000), a scene, at one thread,
// two, four and every core: AddTexture with a 1000 x 800 texture and the default settings (offset 10
// %, so displacements are jittered from the generator); AddFrame as an oval filled with a colour,
// feather 0 and 25; and the feather's blur alone, for its share of the feathered frame: BlurBitmap of
// the whole mask (case 0), as the frame once blurred it, and the blur of the mask's coverage plane
// (case 1), as it blurs it now. Reports milliseconds per call, megapixels per second and the speed-up
// over one thread with the core count. Each call starts from the scene again; the copy is not timed.
// Last, a whole request (EffectRequest.h) with the feathered oval on.
//
// Two runs on an 8-core machine shared with other builds (load average 3.5 to 6), each beside the
// frame as it was before in the same run: the oval without feather takes 89-102 ms on one thread and
// 32-54 ms on eight (before: 205-254 and 72-85 ms), with feather 25 114-141 and 41-76 ms (170-200 and
// 62-79 ms), the coverage plane's blur 28-34 and 7-9 ms (24 and 16 ms). The oval's steps are painted
// by bands of rows, each finding its points on its rows by a search; what is left on one thread is the
// handing out of each round of steps. On a busy machine the eight-thread figures spread widely.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EffectRequest.h"
#include "PixelRate.h"
#include "engine/effects/Blurs.h"
#include "engine/effects/Frames.h"
#include "engine/effects/Texture.h"
#include "platform/RowTeam.h"
#include "support/FrameFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kDpi = 300;

struct Fixture {
  PixelBufferPtr scene = PixelBuffer::create(kWidth, kHeight);
  QTemporaryDir dir;
  std::string textureFile = dir.filePath("texture.png").toStdString();
  Fixture() {
    const QImage image = testimages::scene(kWidth, kHeight, 11).convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(scene->row(y), image.constScanLine(y), std::size_t(kWidth) * 4);
    testimages::scene(1000, 800, 5).save(QString::fromStdString(textureFile));
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Runs body on a fresh copy of source (the scene unless given) per iteration at the run's thread count
// and reports the rate.
template <typename Body>
void measure(benchmark::State& state, int caseKey, Body&& body, const PixelBuffer* source = nullptr) {
  if (source == nullptr) source = fixture().scene.get();
  const int threads = bench::threadsOf(state.range(1));
  const PixelBufferPtr page = PixelBuffer::create(kWidth, kHeight);
  const int before = rowThreads();
  setRowThreads(threads);
  double seconds = 0;
  for (auto _ : state) {
    std::memcpy(page->data(), source->data(), page->byteCount());
    const auto start = std::chrono::steady_clock::now();
    body(*page, threads);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  setRowThreads(before);
  bench::reportPixelRate(state, caseKey, threads, double(kWidth) * kHeight,
                         seconds * 1e3 / double(state.iterations()));
}

void BM_AddTexture(benchmark::State& state) {
  ImageTexture settings;
  settings.bHaveTexture = true;
  settings.sTextureFileName = fixture().textureFile;
  measure(state, 0, [&](PixelBuffer& page, int threads) { AddTexture(settings, page, {}, threads); });
}

void BM_AddFrameOval(benchmark::State& state) {
  const ImageFrame frame = test::colouredOval(int(state.range(0)));
  measure(state, 100 + int(state.range(0)),
          [&](PixelBuffer& page, int threads) { AddFrame(frame, page, kDpi, {}, nullptr, threads); });
}

// The feather's blur of the oval's mask.
void BM_FeatherBlur(benchmark::State& state) {
  const PixelBufferPtr mask = PixelBuffer::create(kWidth, kHeight);
  DrawOvalFrame(test::colouredOval(25), *mask);
  const bool plane = state.range(0) != 0;
  std::vector<std::uint8_t> coverage(std::size_t(kWidth) * kHeight);
  measure(
      state, 200 + int(state.range(0)),
      [&](PixelBuffer& work, int) {
        if (!plane) {
          BlurBitmap(work.data(), kWidth, kHeight, kDpi, 1000, 25 / 500.0);
          return;
        }
        // On the row team, as the frame takes it.
        shareRows(kHeight, kRowChunk, [&](int begin, int end, int) {
          for (std::size_t i = std::size_t(begin) * kWidth; i < std::size_t(end) * kWidth; ++i)
            coverage[i] = work.data()[4 * i + 2];
        });
        weightedBlurPlane(coverage.data(), kWidth, kHeight, kDpi, 25 / 500.0);
      },
      mask.get());
}

void BM_RequestWithFrame(benchmark::State& state) {
  bench::measureRequests(
      state, [](SystemInfo& si) { si.oFrame = std::make_shared<ImageFrame>(test::colouredOval(25)); });
}

BENCHMARK(BM_AddTexture)->Apply([](benchmark::internal::Benchmark* b) { bench::threadRuns(b, "case", {0}); });
BENCHMARK(BM_AddFrameOval)->Apply([](benchmark::internal::Benchmark* b) {
  bench::threadRuns(b, "feather", {0, 25});
});
BENCHMARK(BM_FeatherBlur)->Apply([](benchmark::internal::Benchmark* b) {
  bench::threadRuns(b, "case", {0, 1});
});
BENCHMARK(BM_RequestWithFrame)->Apply(bench::requestRuns);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) {
  return plovik::bench::runBenchmarks(argc, argv, [] { plovik::fixture(); });
}
