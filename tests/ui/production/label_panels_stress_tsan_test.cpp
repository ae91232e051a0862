// The real passes draw text and image labels, laid out by the label panels, while the main thread
// edits them through the label tab and its dialogs. Under ThreadSanitizer any label value both threads
// touch outside the rule of model/SettingsLock.h is reported and ends the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSlider>
#include <QTableWidget>
#include <QTextEdit>

#include "LabelHost.h"
#include "ProFeaturesRenderFixture.h"
#include "model/looks/FontObjectList.h"
#include "ui/panels/ColorPanel.h"

namespace plovik::test {
namespace {

class LabelPanelsStress : public ProFeaturesRenderTest {
 protected:
  void SetUp() override {
    QImage scene(kWidth, kHeight, QImage::Format_RGBX8888);
    scene.fill(QColor(40, 40, 40));
    setUpScene(testimages::portrait(kWidth, kHeight, 5).image, scene);
    logo_ = (temp_.root() / "logo.png").string();
    QImage logo(12, 8, QImage::Format_RGB32);
    logo.fill(Qt::yellow);
    ASSERT_TRUE(testimages::writeImageFile(logo, QString::fromStdString(logo_)));
  }
  template <class T>
  T* find(const char* name) const {
    for (QWidget* root : {controls->window(), pro->textPanel(), pro->imagePanel()})
      if (T* control = root->findChild<T*>(name)) return control;
    ADD_FAILURE() << "no outlet " << name;
    return nullptr;
  }
  void click(const char* name) { find<QAbstractButton>(name)->click(); }
  void editRow(int row) {
    find<QTableWidget>("myTableView")->selectRow(row);
    click("buttonEditLabel");
  }
  // Serves the main queue (the worker's text hand-offs among it) for a moment.
  static void serve() { QCoreApplication::processEvents(QEventLoop::AllEvents, 2); }

  std::string logo_;
};

TEST_F(LabelPanelsStress, EditingLabelsDuringRealPassesRacesOnNothing) {
  click("buttonAddTextLabel");
  find<QTextEdit>("myTextView")->setPlainText("Ag <<filenumber>>");
  click("buttonTextOK");
  click("buttonAddImageLabel");
  const auto added = fontObjectAt(*si, 1);
  auto chosen = std::make_shared<FontObject>(*added);
  chosen->sText = logo_;
  ASSERT_EQ(replaceFontObject(*si, added, chosen), 1);
  pro->labelImageChosen(*chosen);
  click("buttonImageOK");

  LabelWorker engine(*si, *pro);
  for (int i = 0; i < 40; ++i) {
    find<QTableWidget>("myTableView")->selectRow(i % 2);
    find<QSlider>("sliderTextScaleX")->setValue(60 + i % 50);
    QLineEdit* title = find<QLineEdit>("titleText");
    title->setText(title->text() + "t");
    emit title->textEdited(title->text());
    if (i % 5 == 0) {
      editRow(0);
      serve();
      click("buttonTextFillColor");
      colorPanel().setCurrentColor(QColor::fromHsv(i * 9 % 360, 255, 255));
      find<QSlider>("sliderFontDropShadowHorz")->setValue(i % 7);
      click(i % 10 == 0 ? "buttonTextOK" : "buttonTextCancel");
    }
    if (i % 8 == 3) {
      editRow(1);
      find<QSlider>("sliderImageTransparency")->setValue(50 + i);
      click("buttonImageOK");
    }
    if (i % 13 == 6) {
      click("buttonAddTextLabel");
      find<QTextEdit>("myTextView")->setPlainText("x");
      click("buttonTextOK");
      pro->deleteTextItemRow(si->iFontObjectCount - 1);
    }
    serve();
  }
  // Caught up: a pass that saw every change has ended and the worker idles.
  QElapsedTimer guard;
  guard.start();
  engine.log.clear();
  while (guard.elapsed() < 60000 &&
         !(count(engine.log.snapshot(), "idle") > 0 && si->iCurrentThreadCount.load() > si->iNewThreadCount.load()))
    serve();
  EXPECT_GT(si->iCurrentThreadCount.load(), si->iNewThreadCount.load());
  EXPECT_EQ(si->iFontObjectCount, 2);
  EXPECT_FALSE(si->bTextPanelOpen);
  EXPECT_EQ(fontObjectAt(*si, 0)->sText, "Ag <<filenumber>>");
  EXPECT_EQ(fontObjectAt(*si, 1)->imageSizeWidth, 12);
}

}  // namespace
}  // namespace plovik::test
