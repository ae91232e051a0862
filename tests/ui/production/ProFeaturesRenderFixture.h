#pragma once
// A subject photo and a scene written as files, composed on a 4 x 5 inch page at 32 dpi, with the
// control window and the production controller built on the composition, and the composite a worker
// with the engine's own stages renders.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/WorkerHarness.h"
#include "support/CompositeFixture.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "ui/control/AdjustmentControler.h"
#include "engine/passes/IdleSteps.h"
#include "ui/production/ProFeaturesController.h"

namespace plovik::test {

struct Pixel {
  int r, g, b, a;
  // Each colour channel within 1 of the given one.
  bool near(int red, int green, int blue) const {
    return std::abs(r - red) <= 1 && std::abs(g - green) <= 1 && std::abs(b - blue) <= 1;
  }
  bool near(const Pixel& other) const { return near(other.r, other.g, other.b); }
};

class ProFeaturesRenderTest : public TempHomeTest {
 protected:
  static constexpr int kWidth = 128, kHeight = 160;
  // How far around a point the subject mask must be uniform for it to count as subject or backdrop.
  static constexpr int kMargin = 3;

  // A generated portrait over a uniform grey scene; subject and backdrop become the points well inside
  // the subject and well outside it.
  void setUpPortrait(std::uint32_t seed, int grey) {
    const testimages::Portrait portrait = testimages::portrait(kWidth, kHeight, seed);
    QImage scene(kWidth, kHeight, QImage::Format_RGBX8888);
    scene.fill(QColor(grey, grey, grey));
    setUpScene(portrait.image, scene);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (maskUniformAround(portrait.mask, 1, x, y, kMargin, 255)) subject.push_back({x, y});
        if (maskUniformAround(portrait.mask, 1, x, y, kMargin, 0)) backdrop.push_back({x, y});
      }
    ASSERT_GT(subject.size(), std::size_t(kWidth * kHeight / 10));
    ASSERT_GT(backdrop.size(), std::size_t(kWidth * kHeight / 10));
  }
  // Renders what the controls asked for and returns the full-resolution composite.
  std::vector<Pixel> render() {
    const Events stretch = runEngineStretch(*si);
    EXPECT_EQ(count(stretch, "end:Save"), 1u) << "the full-resolution pass did not finish";
    const PixelBuffer& composite = *si->pCombinedBitmapInfo->pBitmapData;
    std::vector<Pixel> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* p = composite.row(y) + 4 * x;
        pixels.push_back({p[0], p[1], p[2], p[3]});
      }
    return pixels;
  }
  static const Pixel& at(const std::vector<Pixel>& image, QPoint point) {
    return image[static_cast<std::size_t>(point.y() * kWidth + point.x())];
  }

  void setUpScene(const QImage& subject, const QImage& scene) {
    const std::string foregroundPath = (temp_.root() / "subject.png").string();
    const std::string backgroundPath = (temp_.root() / "scene.png").string();
    ASSERT_TRUE(testimages::writeImageFile(subject, QString::fromStdString(foregroundPath)));
    ASSERT_TRUE(testimages::writeImageFile(scene, QString::fromStdString(backgroundPath)));
    si = sizedComposition(4, 5, 32);
    ASSERT_EQ(si->iOutputPixelWidth, kWidth);
    si->pForegroundBitmapInfo->setSourceImageFullPath(foregroundPath);
    si->pBackgroundBitmapInfo->setSourceImageFullPath(backgroundPath);
    si->pForegroundBitmapInfo->bOrgFileChange = true;
    si->pBackgroundBitmapInfo->bOrgFileChange = true;
    controls = std::make_unique<AdjustmentControler>();
    controls->setSystemInfo(*si);
    pro = std::make_unique<ProFeaturesController>(*controls, idleSteps);
    pro->setSystemInfo(*si);
  }
  void TearDown() override {
    pro.reset();
    controls.reset();
  }

  std::unique_ptr<SystemInfo> si;
  std::unique_ptr<AdjustmentControler> controls;
  IdleSteps idleSteps;
  std::unique_ptr<ProFeaturesController> pro;
  std::vector<QPoint> subject, backdrop;
};

}  // namespace plovik::test
