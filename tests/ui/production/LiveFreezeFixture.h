#pragma once
// The launched application with its own worker, showing a subject over a scene at the default output
// size, with a frame on: the freeze and clear buttons are clicked as a user clicks them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/FixtureFiles.h"
#include "support/PumpEvents.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "ui/PlovikAppDelegate.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/production/ProFeaturesController.h"
#include "ui/view/MainViewController.h"
#include "ui/view/PLVView.h"

namespace plovik::test {

// The colour bytes of a buffer, alpha left out.
inline std::vector<std::uint8_t> colours(const PixelBuffer& buffer) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < buffer.height(); ++y)
    for (int x = 0; x < buffer.width(); ++x) {
      const std::uint8_t* p = buffer.row(y) + 4 * x;
      rgb.insert(rgb.end(), p, p + 3);
    }
  return rgb;
}

// A preview and a full-resolution picture, colours only.
using Pair = std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>;

class LiveFreezeTest : public TempHomeTest {
 protected:
  // A few passes at the output size take minutes under the race detector on a busy machine.
  static constexpr qint64 kHangGuardMs = 300000;

  void SetUp() override {
    installStandardLists();
    const std::string subject = (temp_.root() / "subject.png").string();
    const std::string scene = (temp_.root() / "scene.png").string();
    ASSERT_TRUE(testimages::writeImageFile(testimages::portrait(600, 840, 11).image,
                                           QString::fromStdString(subject)));
    QImage picture(600, 840, QImage::Format_RGBX8888);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixelColor(x, y, QColor(x % 256, y % 256, 120));
    ASSERT_TRUE(testimages::writeImageFile(picture, QString::fromStdString(scene)));

    delegate = std::make_unique<PlovikAppDelegate>(std::chrono::milliseconds(2));
    delegate->applicationDidFinishLaunching();
    si = delegate->pMySystemInfo;
    pro = delegate->proFeaturesController;
    si->pForegroundBitmapInfo->setSourceImageFullPath(subject);
    si->pBackgroundBitmapInfo->setSourceImageFullPath(scene);
    si->pForegroundBitmapInfo->bOrgFileChange = true;
    si->pBackgroundBitmapInfo->bOrgFileChange = true;
    ASSERT_NO_FATAL_FAILURE(frameOn("radioButtonFrameSquare", Qt::red));
  }
  void TearDown() override { delegate.reset(); }

  // A frame of that shape filled with colour, through the frame panel, and the result shown.
  void frameOn(const char* shape, QColor colour) {
    QWidget* frame = pro->effectPanel(EffectPanel::Frame1);
    for (const char* cell : {shape, "radioButtonColorFrame"})
      frame->findChild<QAbstractButton*>(cell)->click();
    pro->colorChangedFrameColor(colour);
    settle();
  }
  // Waits until the worker idles and the end of its last pass has reached the controls.
  void settle() {
    ASSERT_TRUE(pumpUntil(
        [&] {
          return si->iCurrentThreadCount.load() > si->iNewThreadCount.load() &&
                 button("mainButtonSave")->isEnabled();
        },
        kHangGuardMs));
    QCoreApplication::processEvents();
    ASSERT_GT(si->iCurrentThreadCount.load(), si->iNewThreadCount.load());
  }
  // The pair the view shows once a pass has ended.
  Pair shownPair() const {
    const ViewFrame shown = delegate->mainViewController->mainView()->frame();
    EXPECT_TRUE(shown.preview && shown.full && !shown.lowRes) << "no full-resolution composite is on screen";
    if (!shown.preview || !shown.full) return {};
    return {colours(*shown.preview), colours(*shown.full)};
  }
  // The pair the background holds.
  Pair backgroundPair() const {
    const BitmapInfo& background = *si->pBackgroundBitmapInfo;
    return {colours(*background.pBitmapDataLowRes), colours(*background.pBitmapData)};
  }
  // Released, and both layers drawn from their sources again.
  void clearAndReload() {
    si->pForegroundBitmapInfo->bOrgFileChange = true;
    si->pBackgroundBitmapInfo->bOrgFileChange = true;
    button("mainButtonFreezeClear")->click();
    settle();
  }
  QAbstractButton* button(const char* name) const {
    return delegate->pMyAdjustmetnControler->window()->findChild<QAbstractButton*>(name);
  }
  QLabel* notice() const { return delegate->pMyAdjustmetnControler->window()->findChild<QLabel*>("textFreeze"); }

  std::unique_ptr<PlovikAppDelegate> delegate;
  SystemInfo* si = nullptr;
  ProFeaturesController* pro = nullptr;
};

}  // namespace plovik::test
