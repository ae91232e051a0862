/*
 * Lets a test drive the production controller over real image files. A test calls setUpScene
 * first, because si, controls and pro are null until then. It gives both layers their paths and
 * marks them as changed before the controllers receive the composition.
 */
#pragma once
// A subject photo and a scene written as files, composed on a 4 x 5 inch page at 32 dpi, with the
// control window and the production controller built on the composition.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "ui/AdjustmentControler.h"
#include "engine/IdleSteps.h"
#include "ui/ProFeaturesController.h"

namespace plovik::test {

class ProFeaturesRenderTest : public TempHomeTest {
 protected:
  // 4 inches x 32 dpi = 128 and 5 x 32 = 160, so these change together with the sizedComposition
  // arguments.
  static constexpr int kWidth = 128, kHeight = 160;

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
    // This comes before pro gets the composition: the production controller refuses one the
    // adjustment panel does not have yet.
    controls->setSystemInfo(*si);
    pro = std::make_unique<ProFeaturesController>(*controls, idleSteps);
    pro->setSystemInfo(*si);
  }
  void TearDown() override {
    // pro was built on a reference to controls, so it goes first.
    pro.reset();
    controls.reset();
  }

  std::unique_ptr<SystemInfo> si;
  std::unique_ptr<AdjustmentControler> controls;
  IdleSteps idleSteps;
  std::unique_ptr<ProFeaturesController> pro;
};

}  // namespace plovik::test
