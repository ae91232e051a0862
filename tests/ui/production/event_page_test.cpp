// The event tab through its real form: print count, layouts, requests, Start and Stop.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "engine/EngineOperations.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "ui/production/EventPage.h"
#include "ui/production/TapeDeckStrip.h"
#include "workflows/event/TapeDeckFileSelector.h"
#include "workflows/event/EventBackground.h"
#include "workflows/mail/DeliveryConfiguration.h"

namespace plovik::test {
namespace {

class NoDelivery final : public EventDelivery {
 public:
  bool mail(const std::string&, const std::string&, const std::string&, const EventSettings&) override {
    return true;
  }
  bool print(SystemInfo&, const std::string&) override { return true; }
};

class EventTab : public TempHomeTest {
 protected:
  void SetUp() override {
    si_ = sizedComposition(8, 10, 20);
    si_->oImageSize[0].sName = "8x10 Vert 300dpi";
    si_->sImageSizeName = "8x10 Vert 300dpi";
    addImageSize(*si_, "5x7 Horz", 7, 5, 20);
    addImageSize(*si_, "5x7 Vert", 5, 7, 20);
    event_ = sizedComposition(8, 10, 20);
    PLVInfo& settings = *si_->oPLVInfo;
    settings.bAutoPLVSave = true;
    for (const char* folder : {"vert", "horz", "out"}) std::filesystem::create_directories(temp_.root() / folder);
    settings.sEventModeBackgroundVertFolder = (temp_.root() / "vert").string();
    settings.sEventModeBackgroundHorzFolder = (temp_.root() / "horz").string();
    settings.sEventModeOutputFolder = (temp_.root() / "out").string();
    mode_ = std::make_unique<EventMode>(*si_, *event_, operations_, delivery_, nullptr);
    EventPage::Hooks hooks;
    hooks.applyOutputSize = [this](int index) { applied_.push_back(index); };
    hooks.enterEventMode = [this](bool event) { titles_.push_back(event); };
    page_ = std::make_unique<EventPage>(*si_, *mode_, foreground_, background_, configuration_, hooks);
    page_->setClock([] { return 42LL; });
  }
  void TearDown() override { mode_->quit(); }

  QPushButton* button(const char* name) const { return page_->findChild<QPushButton*>(name); }
  QLineEdit* field(const char* name) const { return page_->findChild<QLineEdit*>(name); }
  QLabel* label(const char* name) const { return page_->findChild<QLabel*>(name); }
  TapeDeckStrip* strip(const char* container) const {
    return page_->findChild<QWidget*>(container)->findChild<TapeDeckStrip*>();
  }
  // Writes count small JPEGs named <stem>1.jpg ... into folder and answers their paths.
  std::vector<std::string> pictures(const char* folder, const std::string& stem, int count) const {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
      const auto path = temp_.root() / folder / (stem + std::to_string(i) + ".jpg");
      QImage image(24, 16, QImage::Format_RGB32);
      image.fill(QColor(40 * i, 80, 160));
      EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
      paths.push_back(path.string());
    }
    return paths;
  }
  int jobFiles() const {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(temp_.root() / "out"), {}));
  }

  std::unique_ptr<SystemInfo> si_, event_;
  EngineOperations operations_;
  NoDelivery delivery_;
  DeliveryConfiguration configuration_;
  TapeDeckFileSelector foreground_, background_;
  std::unique_ptr<EventMode> mode_;
  std::vector<int> applied_;
  std::vector<bool> titles_;
  std::unique_ptr<EventPage> page_;
};

TEST_F(EventTab, ThePrintCountStaysBetweenOneAndTen) {
  field("textEventPrintCount")->setText("1");
  for (int i = 0; i < 11; ++i) button("eventModePrintCountUp")->click();
  EXPECT_EQ(field("textEventPrintCount")->text(), "10");
  EXPECT_EQ(si_->iEventPrintCount, 10);
  field("textEventPrintCount")->setText("1");
  button("eventModePrintCountDown")->click();
  EXPECT_EQ(field("textEventPrintCount")->text(), "1");
  // A typed count of any size steps from within the range, never past the largest int.
  for (const char* typed : {"2147483647", "99999999999999999999"}) {
    SCOPED_TRACE(typed);
    field("textEventPrintCount")->setText(typed);
    button("eventModePrintCountUp")->click();
    EXPECT_EQ(si_->iEventPrintCount, 10);
    field("textEventPrintCount")->setText(typed);
    button("eventModePrintCountDown")->click();
    EXPECT_EQ(si_->iEventPrintCount, 10);
  }
}

TEST_F(EventTab, EnteringWithALandscapeSizeShowsTheLandscapeBackgroundsAndKeepsTheSize) {
  si_->sImageSizeName = "5x7 Horz";
  page_->batchButtonClicked();
  EXPECT_EQ(button("buttonEventLayout")->text(), "Go to Portrait Layout");
  EXPECT_EQ(background_.folder(), (temp_.root() / "horz").string());
  EXPECT_TRUE(applied_.empty() || applied_ == std::vector<int>{1});
  EXPECT_TRUE(std::filesystem::exists(defaultEventProject()));
}

TEST_F(EventTab, ThePortraitSizeLooksForItsLandscapeTwin) {
  RecordingAlerts alerts;
  page_->batchButtonClicked();  // portrait, "8x10 Vert 300dpi"
  EXPECT_EQ(button("buttonEventLayout")->text(), "Go to Landscape Layout");
  button("buttonEventLayout")->click();  // looks for "8x10 Horz": none
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Cound not find  image size"});
  EXPECT_TRUE(applied_.empty());
  EXPECT_EQ(si_->imageSizeName(), "8x10 Vert 300dpi");

  si_->sImageSizeName = "5x7 Horz";
  button("buttonEventLayout")->click();  // back to portrait: "5x7 Vert"
  EXPECT_EQ(applied_, std::vector<int>{2});
  EXPECT_EQ(background_.folder(), (temp_.root() / "vert").string());
}

// Navigation and search browse the strips; the composition changes only when a picture is clicked.
TEST_F(EventTab, StripsBrowseAndOnlyAClickOnAPictureLoadsIt) {
  std::filesystem::create_directories(temp_.root() / "shots");
  const std::vector<std::string> shots = pictures("shots", "IMG_", 3);
  const std::vector<std::string> backgrounds = pictures("vert", "bg", 3);
  page_->show();
  foreground_.updateFolder((temp_.root() / "shots").string());
  background_.updateFolder((temp_.root() / "vert").string());
  const std::string shotBefore = si_->pForegroundBitmapInfo->sourceImageFullPath();
  const std::string backgroundBefore = si_->pBackgroundBitmapInfo->sourceImageFullPath();
  const int requests = si_->iNewThreadCount.load();

  for (const char* name : {"eventForegroundStrip", "eventBackgroundStrip"}) {
    TapeDeckStrip* deck = strip(name);
    for (int button = 1; button <= 5; ++button) QTest::mouseClick(deck->deckButton(button), Qt::LeftButton);
    deck->searchField()->setText("2");
    QTest::keyClick(deck->searchField(), Qt::Key_Return);
  }
  button("buttonEventSearch")->click();
  EXPECT_EQ(si_->pForegroundBitmapInfo->sourceImageFullPath(), shotBefore);
  EXPECT_EQ(si_->pBackgroundBitmapInfo->sourceImageFullPath(), backgroundBefore);
  EXPECT_EQ(page_->sEventLastPLVFile, "") << "no project was loaded";
  EXPECT_EQ(si_->iNewThreadCount.load(), requests);

  QTest::mouseClick(strip("eventForegroundStrip")->imageButton(2), Qt::LeftButton);
  EXPECT_EQ(si_->pForegroundBitmapInfo->sourceImageFullPath(), shots[2]);
  QTest::mouseClick(strip("eventBackgroundStrip")->deckButton(1), Qt::LeftButton);
  EXPECT_EQ(si_->pBackgroundBitmapInfo->sourceImageFullPath(), backgroundBefore);
  QTest::mouseClick(strip("eventBackgroundStrip")->imageButton(0), Qt::LeftButton);
  EXPECT_EQ(si_->pBackgroundBitmapInfo->sourceImageFullPath(), backgrounds[0]);
  EXPECT_EQ(si_->pForegroundBitmapInfo->sourceImageFullPath(), shots[2]);
  EXPECT_EQ(page_->sEventLastPLVFile, defaultEventProject());
}

TEST_F(EventTab, RequestsWriteJobsOnlyWhileRunningAndOnlyWithAnAddress) {
  RecordingAlerts alerts;
  EXPECT_FALSE(button("eventModeSave")->isEnabled());
  button("eventModeStart")->click();
  EXPECT_EQ(titles_, std::vector<bool>{true});
  EXPECT_TRUE(si_->bSkipHiRes.load());
  EXPECT_FALSE(button("eventModeStart")->isEnabled());
  ASSERT_TRUE(button("eventModeSaveEmail")->isEnabled());

  field("textFieledEventEmail")->setText("guest.example.test");
  button("eventModeSaveEmail")->click();
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Bad Email Address"});
  EXPECT_EQ(jobFiles(), 0);
  EXPECT_NE(label("textPLVCount")->text(), "add");

  button("eventModeSave")->click();
  EXPECT_EQ(label("textPLVCount")->text(), "add");
  EXPECT_EQ(jobFiles(), 1);

  button("eventModeStop")->click();
  EXPECT_EQ(titles_, (std::vector<bool>{true, false}));
  EXPECT_FALSE(si_->bSkipHiRes.load());
  EXPECT_FALSE(si_->bEventModeAcvtive.load());
  EXPECT_FALSE(button("eventModeSave")->isEnabled());
}

}  // namespace
}  // namespace plovik::test
