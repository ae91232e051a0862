// What the looks and cast-shadow controls draw: the panels' real controls set the composition, a
// worker with the engine's own stages renders it.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "ProFeaturesRenderFixture.h"

namespace plovik::test {
namespace {

constexpr int kSceneGrey = 140;

class LooksRenderTest : public ProFeaturesRenderTest {
 protected:
  void SetUp() override { setUpPortrait(11, kSceneGrey); }
  void click(const char* name) {
    QAbstractButton* button = nullptr;
    for (QWidget* root : {controls->window(), pro->effectsBWPanel(), pro->effectsCartoonPanel()})
      if (!button) button = root->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
};

TEST_F(LooksRenderTest, GreyAndSilhouetteLooksAndTheFloorShadow) {
  si->StartUpdate();
  const std::vector<Pixel> colour = render();
  int coloured = 0;
  for (QPoint p : subject) coloured += std::abs(at(colour, p).r - at(colour, p).b) > 10;
  ASSERT_GT(coloured, 0) << "the subject has colour to lose";

  click("buttonFGBW");
  const std::vector<Pixel> grey = render();
  for (QPoint p : subject) {
    const Pixel& px = at(grey, p);
    ASSERT_LE(std::abs(px.r - px.g) + std::abs(px.g - px.b), 2) << p.x() << "," << p.y();
  }

  // The silhouette cell: the subject in the silhouette colour over the background, which stays opaque.
  si->iSilhouetteRed = 200, si->iSilhouetteGreen = 30, si->iSilhouetteBlue = 160;
  click("buttonFGSIL");
  const std::vector<Pixel> silhouette = render();
  for (QPoint p : subject) {
    const Pixel& px = at(silhouette, p);
    ASSERT_TRUE(std::abs(px.r - 200) <= 1 && std::abs(px.g - 30) <= 1 && std::abs(px.b - 160) <= 1)
        << p.x() << "," << p.y() << ": " << px.r << " " << px.g << " " << px.b;
    ASSERT_EQ(px.a, 255);
  }
  for (QPoint p : backdrop) {
    const Pixel& px = at(silhouette, p);
    const Pixel& before = at(colour, p);
    ASSERT_TRUE(std::abs(px.r - before.r) <= 1 && std::abs(px.g - before.g) <= 1 &&
                std::abs(px.b - before.b) <= 1)
        << p.x() << "," << p.y();
    ASSERT_EQ(px.a, 255);
  }

  // A floor shadow darkens the grey backdrop behind the subject and brightens nothing; removing it
  // gives the first composite back.
  click("buttonFGColor");
  click("buttonShadowFloor");
  const std::vector<Pixel> shadowed = render();
  int darker = 0;
  for (QPoint p : backdrop) {
    const Pixel& px = at(shadowed, p);
    ASSERT_LE(px.g, at(colour, p).g + 1) << p.x() << "," << p.y();
    darker += px.g < at(colour, p).g - 20;
  }
  EXPECT_GT(darker, 50);

  click("buttonShadowRemove");
  const std::vector<Pixel> removed = render();
  for (QPoint p : backdrop)
    ASSERT_LE(std::abs(at(removed, p).g - at(colour, p).g), 1) << p.x() << "," << p.y();
  for (QPoint p : subject)
    ASSERT_LE(std::abs(at(removed, p).r - at(colour, p).r), 1) << p.x() << "," << p.y();
}

}  // namespace
}  // namespace plovik::test
