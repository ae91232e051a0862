// What the texture, silhouette, colour-overlay and frame panels draw: their real controls set the
// composition, a worker with the engine's own stages renders a generated portrait.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QLineEdit>
#include <QSlider>

#include "ProFeaturesRenderFixture.h"
#include "ui/panels/ColorPanel.h"
#include "ui/view/MainViewController.h"
#include "ui/menus/WindowFileActionPanels.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"

namespace plovik::test {
namespace {

// The grey level of the generated backdrop. The expected colours below are worked out from it, so
// a new value also changes the overlay test's 50, 50, 177.
constexpr int kSceneGrey = 100;

// Drives the real controls of a portrait composition and compares rendered pixels with a baseline
// taken before the test touches an effect.
class EffectSettingsRenderTest : public ProFeaturesRenderTest {
 protected:
  void SetUp() override {
    setUpPortrait(5, kSceneGrey);
    // The baseline needs a requested pass of its own. It must be rendered before a control is
    // used, or later comparisons would measure against an altered picture.
    si->StartUpdate();
    plain = render();
  }
  template <class T>
  T* control(const char* name) {
    // Roots are searched in this order and the first match on type and name wins. A test that uses
    // a control on another effect panel has to add that panel here.
    std::vector<QWidget*> roots{controls->window(), pro->overlayColorPanel()};
    for (EffectPanel panel : {EffectPanel::Texture, EffectPanel::Silhouette, EffectPanel::Frame1})
      roots.push_back(pro->effectPanel(panel));
    for (QWidget* root : roots)
      if (T* found = root->findChild<T*>(name)) return found;
    ADD_FAILURE() << "no outlet " << name;
    return nullptr;
  }
  void click(const char* name) { control<QAbstractButton>(name)->click(); }
  // The colour well brings the shared colour panel forward; the user picks colour in it.
  void pickInWell(const char* well, const QColor& colour) {
    // The click comes first because it ties the shared panel to this well; a colour set earlier
    // would not be meant for it. Hiding the panel leaves it closed for the next pick.
    click(well);
    colorPanel().setCurrentColor(colour);
    colorPanel().hide();
  }

  std::vector<Pixel> plain;
};

TEST_F(EffectSettingsRenderTest, ATextureChosenThroughTheFileActionsChangesTheComposite) {
  QImage texture(32, 32, QImage::Format_RGB32);
  // Squares of 4 pixels alternate between dark and light: x = 3, y = 0 gives 0 and is dark, x = 4,
  // y = 0 gives 1 and is light. The strong contrast makes the texture visible on a flat backdrop.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) texture.setPixel(x, y, ((x / 4 + y / 4) % 2) ? qRgb(230, 230, 230) : qRgb(20, 20, 20));
  const std::string path = (temp_.root() / "canvas.png").string();
  ASSERT_TRUE(texture.save(QString::fromStdString(path)));
  MainViewController mainWindow;
  FakeDialogs dialogs;
  WindowFileActionPanels panels(*controls, mainWindow, pro.get());
  FileActions actions(*si, dialogs, panels);
  pro->pickEffectImage = [&](EffectImage image) { actions.loadEffectImage(image); };
  // The answer is queued before the click, since the click runs through pickEffectImage into the
  // file action that asks for a path.
  dialogs.answers.push_back(path);
  click("buttonLoadTexture");
  ASSERT_TRUE(si->oImageTexture->bHaveTexture);

  const std::vector<Pixel> textured = render();
  // Counts pixels whose green moved by more than 8 levels in either direction, so small rendering
  // differences do not pass for a texture.
  std::size_t changed = 0;
  for (std::size_t i = 0; i < plain.size(); ++i)
    changed += std::abs(textured[i].g - plain[i].g) > 8;
  EXPECT_GT(changed, plain.size() / 4);

  // Clearing must bring back the baseline at each pixel, which shows that nothing of the texture
  // stays in the composition.
  click("buttonClearTexture");
  const std::vector<Pixel> cleared = render();
  for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_TRUE(cleared[i].near(plain[i])) << i;
}

// A star point count typed far beyond any star is held to what a project may hold, so the worker's
// pass builds its rays and ends instead of asking for gigabytes.
TEST_F(EffectSettingsRenderTest, AHugeTypedStarPointCountIsHeldAndThePassEnds) {
  si->bStarFilerTurnOn = true;
  auto* points = pro->starFilterPanel()->findChild<QLineEdit*>("editboxNumberOfPoints");
  ASSERT_NE(points, nullptr);
  // The number still fits a 32-bit int, so the 10000 below comes from a limit and not from a
  // failed conversion. setText does not emit editingFinished, hence the explicit emit.
  points->setText("2000000000");
  emit points->editingFinished();
  EXPECT_EQ(si->iStarFilterNumberOfPoints, 10000);
  // No pixels are checked; the point is that the pass returns.
  render();
}

TEST_F(EffectSettingsRenderTest, TheSilhouettePaintsTheSubjectInItsColour) {
  click("buttonSilhouetteCheckbox");
  pickInWell("colorWellSilhouette", QColor(10, 20, 30));
  const std::vector<Pixel> silhouette = render();
  for (QPoint p : subject) {
    const Pixel& px = at(silhouette, p);
    ASSERT_TRUE(px.near(10, 20, 30)) << p.x() << "," << p.y() << ": " << px.r << " " << px.g << " " << px.b;
  }
  // The silhouette replaces the subject alone, so the backdrop keeps its grey.
  for (QPoint p : backdrop) ASSERT_TRUE(at(silhouette, p).near(kSceneGrey, kSceneGrey, kSceneGrey));
}

TEST_F(EffectSettingsRenderTest, AHalfBlueOverlayOnTheBackground) {
  click("bColorBackgroundRadiobutton");
  ASSERT_EQ(si->iActiveBitmap, 1);
  // A leftover red that the pick must overwrite with 0. If it stayed at 200, the half blend would
  // give a red of 150 instead of 50.
  si->pBackgroundBitmapInfo->iOverlayColorRed = 200;
  click("buttonOpenOverlayColorDialog");
  pickInWell("OverlayColorWell", QColor(0, 0, 255));
  // Half overlay and half backdrop: red and green are (100 + 0) / 2 = 50, and blue is (100 + 255)
  // / 2 = 177.5, checked as 177.
  control<QSlider>("SliderOvelayColorPercent")->setValue(50);
  const std::vector<Pixel> overlaid = render();
  for (QPoint p : backdrop) {
    const Pixel& px = at(overlaid, p);
    ASSERT_TRUE(px.near(50, 50, 177)) << p.x() << "," << p.y() << ": " << px.r << " " << px.g << " " << px.b;
  }
  // The subject is a layer of its own and keeps its colours.
  for (QPoint p : subject) ASSERT_TRUE(at(overlaid, p).near(at(plain, p)));
}

TEST_F(EffectSettingsRenderTest, ARectangleFrameColoursTheBorder) {
  click("radioButtonFrameSquare");
  click("radioButtonColorFrame");
  // With no feathering and no transparency the frame is opaque with a hard edge, so the exact
  // frame colour can be expected across the band.
  control<QSlider>("sliderFrameAmountofFeathering")->setValue(0);
  control<QSlider>("sliderFrameTransparency")->setValue(0);
  control<QSlider>("sliderFrameFrameThickness")->setValue(10);
  pickInWell("colorWellFrame", QColor(200, 30, 60));
  const std::vector<Pixel> framed = render();
  // The band is a tenth of the shorter side wide: 12 pixels.
  const int band = kWidth / 10;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool border = x < band || y < band || x >= kWidth - band || y >= kHeight - band;
      // Leaves a ring one pixel wide unchecked between band and picture, where the edge may blend:
      // with a band of 12, x = 11 is border, x = 12 is neither and x = 13 is inside.
      const bool inside = x >= band + 1 && y >= band + 1 && x < kWidth - band - 1 && y < kHeight - band - 1;
      const Pixel& px = at(framed, {x, y});
      if (border) {
        ASSERT_TRUE(px.near(200, 30, 60)) << x << "," << y << ": " << px.r << " " << px.g << " " << px.b;
      }
      if (inside) {
        ASSERT_TRUE(px.near(at(plain, {x, y}))) << x << "," << y;
      }
    }
}

}  // namespace
}  // namespace plovik::test
