// What the looks and cast-shadow controls draw: the panels' real controls set the composition, a
// worker with the engine's own stages renders it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <cstdlib>
#include <vector>

#include "engine/WorkerHarness.h"
#include "ProFeaturesRenderFixture.h"
#include "support/CompositeFixture.h"

namespace plovik::test {
namespace {

// Sampled pixels keep this distance from a change in the mask, so blended edge pixels stay out of
// the near-exact comparisons.
constexpr int kMargin = 3;
// All three channels are equal and far from 0 and 255, so one channel is enough to see the
// backdrop darken or brighten.
constexpr int kSceneGrey = 140;

// The channels are ints so that failure messages print numbers; streamed bytes would come out as
// characters.
struct Pixel {
  int r, g, b, a;
};

// A generated portrait lies over a plain grey scene, and its mask tells the test which pixels
// belong to which layer. A test clicks a control, calls render and compares the copied pixels with
// an earlier render at the same points.
class LooksRenderTest : public ProFeaturesRenderTest {
 protected:
  void SetUp() override {
    portrait = testimages::portrait(kWidth, kHeight, 11);
    QImage scene(kWidth, kHeight, QImage::Format_RGBX8888);
    scene.fill(QColor(kSceneGrey, kSceneGrey, kSceneGrey));
    setUpScene(portrait.image, scene);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Pixels near the outline have a mixed neighbourhood and join neither list.
        if (maskUniformAround(portrait.mask, 1, x, y, kMargin, 255)) subject.push_back({x, y});
        if (maskUniformAround(portrait.mask, 1, x, y, kMargin, 0)) backdrop.push_back({x, y});
      }
    // Most checks loop over these lists and would pass unnoticed if they were empty, so each must
    // hold more than a tenth of the picture.
    ASSERT_GT(subject.size(), std::size_t(kWidth * kHeight / 10));
    ASSERT_GT(backdrop.size(), std::size_t(kWidth * kHeight / 10));
  }
  // Renders what the controls asked for and returns the full-resolution composite.
  std::vector<Pixel> render() {
    const Events stretch = runEngineStretch(*si);
    // EXPECT is used because the fatal ASSERT macros cannot return from a function with a result.
    EXPECT_EQ(count(stretch, "end:Save"), 1u) << "the full-resolution pass did not finish";
    const PixelBuffer& composite = *si->pCombinedBitmapInfo->pBitmapData;
    std::vector<Pixel> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* p = composite.row(y) + 4 * x;
        // The pixels are copied out, so an earlier picture stays comparable after the next pass
        // has redrawn the buffer.
        pixels.push_back({p[0], p[1], p[2], p[3]});
      }
    return pixels;
  }
  static const Pixel& at(const std::vector<Pixel>& image, QPoint point) {
    // Row by row, the same order in which render appends the pixels.
    return image[static_cast<std::size_t>(point.y() * kWidth + point.x())];
  }
  void click(const char* name) {
    QAbstractButton* button = nullptr;
    // The buttons are spread over three separate widget trees; the first tree that has the name
    // wins.
    for (QWidget* root : {controls->window(), pro->effectsBWPanel(), pro->effectsCartoonPanel()})
      if (!button) button = root->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }

  testimages::Portrait portrait;
  std::vector<QPoint> subject, backdrop;
};

TEST_F(LooksRenderTest, GreyAndSilhouetteLooksAndTheFloorShadow) {
  si->StartUpdate();
  const std::vector<Pixel> colour = render();
  int coloured = 0;
  // Each comparison adds 0 or 1, counting subject pixels whose red and blue differ by more than
  // 10. Without any, the grey check below would prove nothing.
  for (QPoint p : subject) coloured += std::abs(at(colour, p).r - at(colour, p).b) > 10;
  ASSERT_GT(coloured, 0) << "the subject has colour to lose";

  click("buttonFGBW");
  const std::vector<Pixel> grey = render();
  for (QPoint p : subject) {
    const Pixel& px = at(grey, p);
    // The two differences share one allowance: 100, 101, 100 sums to 2 and passes, while 100, 102,
    // 101 sums to 3 and fails.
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
    // The backdrop is held against the first composite, so a look that spills from the subject
    // onto the background fails here.
    ASSERT_TRUE(std::abs(px.r - before.r) <= 1 && std::abs(px.g - before.g) <= 1 &&
                std::abs(px.b - before.b) <= 1)
        << p.x() << "," << p.y();
    ASSERT_EQ(px.a, 255);
  }

  // A floor shadow darkens the grey backdrop behind the subject and brightens nothing; removing it
  // gives the first composite back.
  click("buttonFGColor");
  // The subject is back in colour before the shadow is added, which leaves the shadow as the only
  // intended difference from the first composite.
  click("buttonShadowFloor");
  const std::vector<Pixel> shadowed = render();
  int darker = 0;
  for (QPoint p : backdrop) {
    const Pixel& px = at(shadowed, p);
    ASSERT_LE(px.g, at(colour, p).g + 1) << p.x() << "," << p.y();
    // Counts only a clear drop: from 140, a green of 119 counts and 120 does not.
    darker += px.g < at(colour, p).g - 20;
  }
  EXPECT_GT(darker, 50);

  click("buttonShadowRemove");
  const std::vector<Pixel> removed = render();
  for (QPoint p : backdrop)
    ASSERT_LE(std::abs(at(removed, p).g - at(colour, p).g), 1) << p.x() << "," << p.y();
  // The subject must match too, which also shows that the earlier grey and silhouette looks left
  // nothing behind.
  for (QPoint p : subject)
    ASSERT_LE(std::abs(at(removed, p).r - at(colour, p).r), 1) << p.x() << "," << p.y();
}

}  // namespace
}  // namespace plovik::test
