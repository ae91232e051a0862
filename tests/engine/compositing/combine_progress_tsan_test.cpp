// The full pass's progressive redraws read the composite while other row threads still write it. The
// rows a redraw is told are written must be final: here the host reads exactly those, as the view's
// capture does, and under ThreadSanitizer a row still being written is reported.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "engine/WorkerHarness.h"
#include "engine/compositing/Combine.h"
#include "model/composition/SystemInfo.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

struct Snapshot {
  int rows = 0;
  std::vector<std::uint8_t> composite, matte;
};

class ReadingHost : public test::RecordingHost {
 public:
  ReadingHost(test::EventLog& log, SystemInfo& si) : RecordingHost(log), si_(si) {}
  void redrawWrittenRows(int rows) override {
    Snapshot s{rows, topRows(*si_.pCombinedBitmapInfo->pBitmapData, rows),
               topRows(*si_.pBackgroundBitmapInfo->pBitmapData, rows)};
    std::lock_guard<std::mutex> lock(mutex_);
    snapshots_.push_back(std::move(s));
  }
  std::vector<Snapshot> snapshots() {
    std::lock_guard<std::mutex> lock(mutex_);
    return snapshots_;
  }

 private:
  static std::vector<std::uint8_t> topRows(const PixelBuffer& b, int rows) {
    return {b.data(), b.data() + b.stride() * std::size_t(rows)};
  }
  SystemInfo& si_;
  std::mutex mutex_;
  std::vector<Snapshot> snapshots_;
};

TEST(CombineProgress, RedrawsReadOnlyRowsThatAreFinal) {
  constexpr int w = 160, h = 640;
  auto si = test::compositeComposition(w, h, w / 4, h / 4);
  const testimages::Portrait p = testimages::portrait(w, h, 5);
  test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, p.image);
  test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, testimages::scene(w, h, 5));
  test::setBackdropFromMask(*si, p.image, p.mask);
  // What the pass has not written yet is recognisable.
  PixelBuffer& composite = *si->pCombinedBitmapInfo->pBitmapData;
  std::memset(composite.data(), 7, composite.byteCount());

  test::EventLog log;
  ReadingHost host(log, *si);
  PassContext context{*si, &host};
  CombineOptions options;
  options.threads = std::max(4, processorCount());
  ASSERT_TRUE(Combine(context, Resolution::Full, options));

  const std::vector<Snapshot> snapshots = host.snapshots();
  ASSERT_EQ(snapshots.size(), 10u);
  int previous = 0;
  for (const Snapshot& s : snapshots) {
    EXPECT_GE(s.rows, previous);
    previous = s.rows;
    const std::size_t n = composite.stride() * std::size_t(s.rows);
    EXPECT_EQ(0, std::memcmp(s.composite.data(), composite.data(), n)) << s.rows;
    EXPECT_EQ(0, std::memcmp(s.matte.data(), si->pBackgroundBitmapInfo->pBitmapData->data(), n)) << s.rows;
  }
  EXPECT_EQ(snapshots.back().rows, h);
}

}  // namespace
}  // namespace plovik
