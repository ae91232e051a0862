// The shot strip's widgets, offscreen, over real JPEG files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "support/Files.h"
#include "support/TempHome.h"
#include "ui/production/TapeDeckStrip.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// Exercises the shot strip together with its TapeDeckFileSelector over image files in a temporary
// home. The selector is given the folders and answers which shot is selected; the strip shows five
// shots at a time with position captions and turns clicks and searches into calls on it. Counting
// selectionChanged separates choosing a picture from browsing or searching. The second test
// repeats the basics with slot widgets supplied by a page.
TEST(TapeDeckStripTest, ButtonsSlotsAndSearchDriveTheStrip) {
  test::TempHome home;
  const fs::path shots = home.root() / "shots";
  fs::create_directories(shots);
  for (int i = 1; i <= 7; ++i) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(i * 30, 90, 200));
    ASSERT_TRUE(image.save(QString::fromStdString((shots / ("IMG_010" + std::to_string(i) + ".jpg")).string())));
  }
  // An output file whose name starts with the shot's name marks IMG_0103 as used, which gives slot
  // 2 the used caption colour below.
  test::writeFileBytes(home.root() / "out" / "IMG_0103_77.plv", "x");
  TapeDeckFileSelector selector;
  selector.setOutputFolder((home.root() / "out").string());
  TapeDeckStrip strip(selector);
  strip.show();
  int changes = 0;
  // Connected before the folder is loaded, so a signal sent by the first selection would be
  // counted too.
  QObject::connect(&strip, &TapeDeckStrip::selectionChanged, [&] { ++changes; });
  selector.updateFolder(shots.string());

  auto captions = [&] {
    QStringList out;
    for (int i = 0; i < 5; ++i) out << strip.captionField(i)->text();
    return out.join(' ');
  };
  EXPECT_EQ(captions(), "1/7 2/7 3/7 4/7 5/7");
  EXPECT_TRUE(strip.imageButton(0)->isChecked());
  EXPECT_FALSE(strip.imageButton(0)->icon().isNull());
  EXPECT_EQ(strip.captionField(2)->palette().color(QPalette::WindowText), TapeDeckStrip::usedCaptionColor());
  EXPECT_EQ(strip.captionField(1)->palette().color(QPalette::WindowText), TapeDeckStrip::normalCaptionColor());

  // Jumps to the end: with seven shots and five slots the view starts at 7 - 5 + 1 = 3, and the
  // last shot is checked in slot 4. The used colour moves along with IMG_0103 to slot 0.
  QTest::mouseClick(strip.deckButton(5), Qt::LeftButton);
  EXPECT_EQ(captions(), "3/7 4/7 5/7 6/7 7/7");
  EXPECT_TRUE(strip.imageButton(4)->isChecked());
  EXPECT_FALSE(strip.imageButton(0)->isChecked());
  EXPECT_EQ(strip.captionField(0)->palette().color(QPalette::WindowText), TapeDeckStrip::usedCaptionColor());
  EXPECT_EQ(changes, 0) << "navigation only browses";

  // Slot 1 now shows 4/7, so the click must choose IMG_0104 and not the second file of the folder.
  QTest::mouseClick(strip.imageButton(1), Qt::LeftButton);
  EXPECT_EQ(selector.getSelectedImageName(), (shots / "IMG_0104.jpg").string());
  EXPECT_TRUE(strip.imageButton(1)->isChecked());
  EXPECT_FALSE(strip.imageButton(4)->isChecked());

  strip.searchField()->setText("0102");
  QTest::keyClick(strip.searchField(), Qt::Key_Return);
  EXPECT_EQ(strip.searchResult()->text(), "IMG_0102.jpg");
  EXPECT_EQ(selector.getSelectedImageName(), (shots / "IMG_0102.jpg").string());
  // Only the click on a picture chose one; the search found a shot without loading it.
  EXPECT_EQ(changes, 1);
}

// A page with its own slot widgets registers them; the strip draws there and takes their clicks.
TEST(TapeDeckStripTest, RegisteredWidgetsAreDrawnAndWired) {
  test::TempHome home;
  const fs::path shots = home.root() / "shots";
  fs::create_directories(shots);
  for (int i = 1; i <= 2; ++i) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString((shots / ("p" + std::to_string(i) + ".png")).string())));
  }
  TapeDeckFileSelector selector;
  QWidget page;
  TapeDeckStrip strip(selector, &page);
  std::array<QAbstractButton*, 5> buttons{};
  std::array<QLabel*, 5> labels{};
  for (int i = 0; i < 5; ++i) {
    buttons[static_cast<std::size_t>(i)] = new QToolButton(&page);
    labels[static_cast<std::size_t>(i)] = new QLabel(&page);
  }
  // Registered before updateFolder(), so the first drawing already goes to the page's widgets.
  strip.setImageButtons(buttons[0], buttons[1], buttons[2], buttons[3], buttons[4]);
  strip.setImageText(labels[0], labels[1], labels[2], labels[3], labels[4]);
  page.show();
  selector.updateFolder(shots.string());
  EXPECT_EQ(labels[1]->text(), "2/2");
  // A QToolButton is not checkable by default and isChecked() stays false until it is, so the
  // strip has to make registered buttons checkable.
  EXPECT_TRUE(buttons[0]->isChecked());
  QTest::mouseClick(buttons[1], Qt::LeftButton);
  EXPECT_TRUE(buttons[1]->isChecked());
  EXPECT_FALSE(buttons[0]->isChecked());
  QTest::mouseClick(buttons[3], Qt::LeftButton);  // an empty slot changes nothing
  EXPECT_FALSE(buttons[3]->isChecked());
  EXPECT_TRUE(buttons[1]->isChecked());
  EXPECT_EQ(selector.getSelectedImageName(), (shots / "p2.png").string());
}

}  // namespace
}  // namespace plovik
