#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/WorkerHarness.h"
#include "support/CompositeFixture.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace plovik::test {
namespace {

// A 4 x 5 inch page at 64 dpi.
constexpr int kPageWidth = 256, kPageHeight = 320;
// Page pixels kept clear of the subject's true outline on either side: soft edges, hair strands,
// spill and compression noise live there.
constexpr int kMargin = 3;

struct EndToEndCase {
  const char* name;
  const char* foregroundFile;
  const char* backgroundFile;
  int sourceScale;  // source pixels a page pixel along each side
};

void PrintTo(const EndToEndCase& c, std::ostream* os) { *os << c.name; }

const EndToEndCase kCases[] = {
    {"JpegSubjectOverPngScene", "subject.jpg", "scene.png", 2},
    {"PngSubjectOverJpegScene", "subject.png", "scene.jpg", 1},
};

class EndToEnd : public ::testing::TestWithParam<EndToEndCase> {};

// Both sources go through the real import as files; the worker decodes them, estimates the backdrop,
// places the layers and composites with the engine's own stages, as on the application's first pass.
TEST_P(EndToEnd, TheMatteKeysTheBackdropOutAndTheSceneShowsThrough) {
  const EndToEndCase& c = GetParam();
  TempHome home;
  const int sourceWidth = kPageWidth * c.sourceScale, sourceHeight = kPageHeight * c.sourceScale;
  const testimages::Portrait portrait = testimages::portrait(sourceWidth, sourceHeight, 5);
  const QImage scene = testimages::scene(sourceWidth, sourceHeight, 5);
  const std::string foregroundPath = (home.root() / c.foregroundFile).string();
  const std::string backgroundPath = (home.root() / c.backgroundFile).string();
  ASSERT_TRUE(testimages::writeImageFile(portrait.image, QString::fromStdString(foregroundPath)));
  ASSERT_TRUE(testimages::writeImageFile(scene, QString::fromStdString(backgroundPath)));

  auto si = sizedComposition(4, 5, 64);
  ASSERT_EQ(si->iOutputPixelWidth, kPageWidth);
  ASSERT_EQ(si->iOutputPixelHeight, kPageHeight);
  si->pForegroundBitmapInfo->setSourceImageFullPath(foregroundPath);
  si->pBackgroundBitmapInfo->setSourceImageFullPath(backgroundPath);
  si->pForegroundBitmapInfo->bOrgFileChange = true;
  si->pBackgroundBitmapInfo->bOrgFileChange = true;
  si->StartUpdate();

  const Events stretch = runEngineStretch(*si);
  ASSERT_EQ(count(stretch, "end:Save"), 1u) << "the full-resolution pass did not finish";
  ASSERT_GT(si->iCurrentThreadCount.load(), si->iNewThreadCount.load());

  const PixelBuffer& background = *si->pBackgroundBitmapInfo->pBitmapData;
  const PixelBuffer& composite = *si->pCombinedBitmapInfo->pBitmapData;
  // The scene covers the page whole; at two source pixels a page pixel, smoothing averages each 2 x 2
  // block, as a smooth scaling does.
  const QImage placedScene =
      scene.scaled(kPageWidth, kPageHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
          .convertToFormat(QImage::Format_RGBA8888);
  int backdrop = 0, subject = 0, wrongBackdrop = 0, wrongSubject = 0, hiddenScene = 0;
  long long placementError = 0;
  for (int y = 0; y < kPageHeight; ++y) {
    const std::uint8_t* bg = background.row(y);
    const std::uint8_t* out = composite.row(y);
    const std::uint8_t* expected = placedScene.constScanLine(y);
    for (int x = 0; x < kPageWidth; ++x) {
      for (int ch = 0; ch < 3; ++ch) placementError += std::abs(bg[4 * x + ch] - expected[4 * x + ch]);
      if (maskUniformAround(portrait.mask, c.sourceScale, x, y, kMargin, 0)) {
        ++backdrop;
        wrongBackdrop += bg[4 * x + 3] != 0;
        for (int ch = 0; ch < 3; ++ch) hiddenScene += std::abs(out[4 * x + ch] - bg[4 * x + ch]) > 1;
      } else if (maskUniformAround(portrait.mask, c.sourceScale, x, y, kMargin, 255)) {
        ++subject;
        wrongSubject += bg[4 * x + 3] != 255;
      }
    }
  }
  EXPECT_GT(backdrop, kPageWidth * kPageHeight / 10);
  EXPECT_GT(subject, kPageWidth * kPageHeight / 10);
  EXPECT_EQ(wrongBackdrop, 0) << "of " << backdrop << " clear backdrop pixels have a matte above 0";
  EXPECT_EQ(wrongSubject, 0) << "of " << subject << " subject pixels have a matte below 255";
  EXPECT_EQ(hiddenScene, 0) << "channels of the clear backdrop differ from the placed scene";
  // The background layer holds the scene placed over the whole page (mean error per channel < 2).
  EXPECT_LT(placementError, 2LL * 3 * kPageWidth * kPageHeight);
}

INSTANTIATE_TEST_SUITE_P(Files, EndToEnd, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plovik::test
