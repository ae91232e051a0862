// Every control of the control window's pages and main options and of the production panels moved in
// bursts while real full-resolution composites run: under ThreadSanitizer a number or flag a control
// writes and a pass reads outside an atomic is reported and ends the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <vector>

#include "engine/passes/IdleSteps.h"
#include "engine/WorkerHarness.h"
#include "production/StressComposition.h"
#include "support/TempHome.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/production/ProFeaturesController.h"

namespace plovik::test {
namespace {

// How many controls of each family a burst moved.
struct Driven {
  int sliders = 0, checkBoxes = 0, radioCells = 0, toggles = 0, choices = 0;
};

// Moves every slider of panel through three values, clicks every enabled check box, radio cell and
// toggle button, and picks an entry of every list. Plain push buttons (pickers, clears) are left to
// the tests of their own panels.
void burst(QWidget* panel, int round, Driven& driven) {
  int k = 0;
  for (QSlider* slider : panel->findChildren<QSlider*>()) {
    const int span = slider->maximum() - slider->minimum() + 1;
    for (int step = 0; step < 3; ++step)
      slider->setValue(slider->minimum() + (round * 37 + k * 11 + step * 5) % span);
    ++k;
    ++driven.sliders;
  }
  for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
    if (!button->isCheckable() || !button->isEnabled()) continue;
    button->click();
    if (qobject_cast<QRadioButton*>(button))
      ++driven.radioCells;
    else if (qobject_cast<QCheckBox*>(button))
      ++driven.checkBoxes;
    else
      ++driven.toggles;
  }
  for (QComboBox* combo : panel->findChildren<QComboBox*>()) {
    if (combo->count() == 0) continue;
    combo->setCurrentIndex(round % combo->count());
    ++driven.choices;
  }
}

TEST_F(TempHomeTest, EveryPanelsControlsDuringPassesRaceOnNothing) {
  auto si = stressComposition(temp_.root());
  addImageSize(*si, "Wide", 3, 2, 30);
  AdjustmentControler controls;
  controls.setSystemInfo(*si);
  IdleSteps idleSteps;
  ProFeaturesController pro(controls, idleSteps);
  pro.setSystemInfo(*si);

  std::vector<QWidget*> windowPanels;
  for (const char* name : {"AdjustmentTabView", "mainOptions", "pageLoad", "pageUtilities"}) {
    windowPanels.push_back(controls.window()->findChild<QWidget*>(name));
    ASSERT_NE(windowPanels.back(), nullptr) << name;
  }
  std::vector<QWidget*> productionPanels = {pro.greenGuardPanel(),
                                            pro.globalSmoothingPanel(),
                                            pro.starFilterPanel(),
                                            pro.selectiveColorPanel(),
                                            pro.selectiveColorSettingsPanel(),
                                            pro.overlayColorPanel(),
                                            pro.textPanel(),
                                            pro.imagePanel()};
  for (std::size_t panel = 0; panel < kEffectPanelCount; ++panel)
    productionPanels.push_back(pro.effectPanel(static_cast<EffectPanel>(panel)));
  for (QWidget* panel : productionPanels) ASSERT_NE(panel, nullptr);
  std::vector<QLineEdit*> typedNumbers;
  for (const char* name : {"editboxNumberOfPoints", "editboxStartingAngle"}) {
    typedNumbers.push_back(pro.starFilterPanel()->findChild<QLineEdit*>(name));
    ASSERT_NE(typedNumbers.back(), nullptr) << name;
  }

  EngineWorker engine(*si);
  // Each burst runs while a full-resolution composite, having read its settings, is held among its
  // rows and the other row threads go on writing: nothing orders the burst's stores after the pass's
  // reads, so a store outside an atomic is a race the detector reports.
  CompositeHold& hold = engine.host.hold;
  const HoldsReleased releaseOnFailure(hold);
  int bursts = 0;
  const auto duringComposite = [&](QWidget* panel, int round, Driven& driven) {
    hold.arm();
    si->StartUpdate();
    if (!hold.waitUntilHeld()) return false;
    burst(panel, round, driven);
    ++bursts;
    hold.release();
    return true;
  };
  Driven window, production;
  for (int round = 0; round < 4; ++round) {
    for (QWidget* panel : windowPanels) ASSERT_TRUE(duringComposite(panel, round, window));
    for (QWidget* panel : productionPanels) ASSERT_TRUE(duringComposite(panel, round, production));
    for (QLineEdit* box : typedNumbers) {
      box->setText(QString::number(3 + round));
      emit box->editingFinished();
    }
    pro.colorChangedFrameColor(QColor(40 * round, 90, 200));
    pro.ClickedOverlayColorAction(QColor(0, 60 * round, 255));
  }
  si->StartUpdate();
  // Caught up: the worker idles with no request left, after a pass that saw every change.
  engine.log.clear();
  ASSERT_TRUE(engine.log.waitFor([&](const Events& events) {
    return count(events, "idle") >= 1 && si->iCurrentThreadCount.load() > si->iNewThreadCount.load();
  }));
  hold.releaseAll();
  engine.worker.stop();
  EXPECT_EQ(hold.holds(), bursts);

  // Every family of both was driven.
  EXPECT_GT(window.sliders, 0);
  EXPECT_GT(window.checkBoxes, 0);
  EXPECT_GT(window.radioCells, 0);
  EXPECT_GT(window.choices, 0);
  EXPECT_GT(production.sliders, 0);
  EXPECT_GT(production.checkBoxes, 0);
  EXPECT_GT(production.radioCells, 0);
  EXPECT_GT(production.choices, 0);
  // The typed numbers and the colour reached the composition.
  EXPECT_EQ(si->iStarFilterNumberOfPoints, 6);
  EXPECT_EQ(si->iStarFilterStartingAngle, 6);
  EXPECT_EQ(si->oFrame->iFrameColorRed, 120);
}

}  // namespace
}  // namespace plovik::test
