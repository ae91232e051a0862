// The texture, frame, silhouette, reflection, lighting and colour panels used while real passes run:
// under ThreadSanitizer a texture, frame or path written outside the rule of model/SettingsLock.h is
// reported and ends the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QSlider>
#include <thread>

#include "StressComposition.h"
#include "engine/passes/IdleSteps.h"
#include "engine/WorkerHarness.h"
#include "support/TempHome.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/production/ProFeaturesController.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"

namespace plovik::test {
namespace {

// Thirty rounds of panel actions run on this thread while the engine worker renders the same
// composition. The final field checks only confirm that the last round's actions arrived; the
// races themselves are left to the sanitizer.
TEST_F(TempHomeTest, EffectPanelsDuringPassesRaceOnNothing) {
  const std::string texture = (temp_.root() / "texture.png").string();
  ASSERT_TRUE(testimages::writeImageFile(testimages::scene(24, 24, 5), QString::fromStdString(texture)));
  auto si = stressComposition(temp_.root());
  AdjustmentControler controls;
  controls.setSystemInfo(*si);
  // Declared before the controller that takes it by reference, so it is destroyed after it. The
  // same holds for the composition and the controls.
  IdleSteps idleSteps;
  ProFeaturesController pro(controls, idleSteps);
  pro.setSystemInfo(*si);
  FakeDialogs dialogs;
  RecordingPanels panels;
  FileActions actions(*si, dialogs, panels);
  // The file actions store the path; the panel loads what they chose.
  const auto choose = [&](EffectImage image) {
    // One answer is queued for each load, so the queue is used up in step with the calls.
    dialogs.answers.push_back(texture);
    actions.loadEffectImage(image);
    pro.effectImageChosen(image);
  };
  const auto control = [&](EffectPanel panel, const char* name) {
    auto* found = pro.effectPanel(panel)->findChild<QWidget*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  };
  // The cast is unchecked: the name must belong to a button here, and to a slider in the helper
  // below.
  const auto click = [&](EffectPanel panel, const char* name) {
    static_cast<QAbstractButton*>(control(panel, name))->click();
  };
  const auto slide = [&](EffectPanel panel, const char* name, int value) {
    static_cast<QSlider*>(control(panel, name))->setValue(value);
  };

  // The worker is created last, so the setup above is finished before it exists, and it is
  // destroyed before the objects it works on.
  EngineWorker engine(*si);
  // Each of the five groups of actions runs six times, and round 29 ends on the default group,
  // which decides the final state checked below.
  for (int i = 0; i < 30; ++i) {
    switch (i % 5) {
      case 0:
        choose(EffectImage::Texture);
        choose(EffectImage::ReflectionTexture);
        click(EffectPanel::Reflections, "buttonReflectionCheckbox");
        break;
      case 1:
        slide(EffectPanel::Texture, "sliderTexturePercentDistort", i);
        // The group's rounds are 1, 6, 11 and so on, so the parity alternates and both tones are
        // used.
        click(EffectPanel::Texture, i % 2 ? "buttonTextureWhite" : "buttonTextureBlack");
        click(EffectPanel::Frame1, "radioButtonFrameSquare");
        pro.colorChangedFrameColor(QColor(i, 90, 200));
        break;
      case 2:
        choose(EffectImage::FrameTexture);
        choose(EffectImage::Silhouette);
        click(EffectPanel::Silhouette, "buttonSilhouetteCheckbox");
        click(EffectPanel::Frame2, "radioButtonFrameOvalOverlay");
        // Rounds 2, 7, 12 and so on give 7 and 12 in turn, so the thickness really changes each
        // time.
        slide(EffectPanel::Frame2, "sliderFrameFrameThicknessOverlay", 5 + i % 10);
        break;
      case 3:
        click(EffectPanel::Lighting, i % 2 ? "buttonLightingModeCircle" : "buttonLightingModeGlow");
        click(EffectPanel::TextureFrame, "buttonClearTextureFrame");
        click(EffectPanel::Silhouette, "buttonClearSilhouetteImage");
        pro.UpdateAllUI();
        break;
      default:
        click(EffectPanel::Texture, "buttonClearTexture");
        click(EffectPanel::Frame1, "radioButtonFrameNone");
        pro.ClickedOverlayColorAction(QColor(0, 0, 255));
        break;
    }
    // A short pause lets passes start and overlap the next actions, instead of all requests piling
    // up before the worker gets a turn.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A last request guarantees a pass after the final action, so the wait below has something to
  // finish.
  si->StartUpdate();
  // Caught up: the worker idles with no request left, after a pass that saw every change.
  engine.log.clear();
  ASSERT_TRUE(engine.log.waitFor([&](const Events& events) {
    return count(events, "idle") >= 1 && si->iCurrentThreadCount.load() > si->iNewThreadCount.load();
  }));
  // The worker is stopped before the fields are read, so these reads cannot race with a pass.
  engine.worker.stop();
  EXPECT_FALSE(si->oImageTexture->bHaveTexture);
  EXPECT_EQ(si->oImageTexture->sTextureFileName, "");
  EXPECT_EQ(si->oFrame->iFrameType, 0);
  // Round 27 chose the oval overlay and no later round touches that choice, while round 29 cleared
  // the texture and switched the main frame off.
  EXPECT_EQ(si->oFrameOverlay->iFrameType, 2);
}

}  // namespace
}  // namespace plovik::test
