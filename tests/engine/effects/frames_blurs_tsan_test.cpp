// The feathered oval frame, BlurBitmap and the star filter with every pass given the whole team at
// once: under the race detector the bands and blocks that run side by side must touch nothing in
// common, and at any thread count the bytes are those of one thread.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/effects/Blurs.h"
#include "engine/effects/Frames.h"
#include "engine/effects/StarFilter.h"
#include "platform/RowTeam.h"
#include "support/FrameFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kWidth = 300, kHeight = 375, kDpi = 100;

std::vector<std::uint8_t> framedBlurredStarred(int threads) {
  const QImage scene = testimages::scene(kWidth, kHeight, 3).convertToFormat(QImage::Format_RGBA8888);
  const PixelBufferPtr page = PixelBuffer::create(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(page->row(y), scene.constScanLine(y), std::size_t(kWidth) * 4);
  // Small white lights for the star filter, inside the oval.
  for (int n = 0; n < 6; ++n)
    for (int y = 100 + 30 * n; y < 106 + 30 * n; ++y)
      std::memset(page->row(y) + 4 * std::size_t(90 + 20 * n), 255, 6 * 4);
  StarSettings stars;
  stars.threshold = 200, stars.maxArea = 10, stars.width = 50, stars.size = 100, stars.points = 8;
  const int before = rowThreads();
  setRowThreads(threads);
  AddFrame(test::colouredOval(25), *page, kDpi, {}, nullptr, threads);
  EXPECT_TRUE(starFilter(stars, page->data(), kWidth, kHeight, kDpi));
  BlurBitmap(page->data(), kWidth, kHeight, kDpi, 40, 0.1);
  setRowThreads(before);
  return {page->data(), page->data() + page->byteCount()};
}

TEST(FramesBlursStress, TheWholeTeamGivesTheBytesOfOneThread) {
  setFullRowTeam(true);
  const std::vector<std::uint8_t> one = framedBlurredStarred(1), eight = framedBlurredStarred(8);
  setFullRowTeam(false);
  EXPECT_TRUE(one == eight);
}

}  // namespace
}  // namespace plovik
