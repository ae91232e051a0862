// The event tab through its real form: print count, layouts, requests, Start and Stop.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "engine/EngineOperations.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "ui/EventPage.h"
#include "workflows/TapeDeckFileSelector.h"
#include "workflows/event/EventBackground.h"
#include "workflows/mail/DeliveryConfiguration.h"

namespace plovik::test {
namespace {

// Clicks the named widgets of an EventPage and checks what follows in the shared SystemInfo, the
// button and label texts, the background selector's folder and the output folder. The fixture
// gives two compositions to an EventMode whose delivery stub reports success without mailing or
// printing, then builds the page over them. The page's hooks only append to vectors, so a test
// sees which size index or mode change was requested, but no size is applied.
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
    // The order of the sizes fixes the indexes the tests expect: the renamed entry is 0, "5x7
    // Horz" is 1 and "5x7 Vert" is 2.
    si_ = sizedComposition(8, 10, 20);
    si_->oImageSize[0].sName = "8x10 Vert 300dpi";
    si_->sImageSizeName = "8x10 Vert 300dpi";
    addImageSize(*si_, "5x7 Horz", 7, 5, 20);
    addImageSize(*si_, "5x7 Vert", 5, 7, 20);
    event_ = sizedComposition(8, 10, 20);
    PLVInfo& settings = *si_->oPLVInfo;
    settings.bAutoPLVSave = true;
    // The folders must exist beforehand: jobFiles() iterates "out" even when no job was written,
    // and directory_iterator throws on a missing folder.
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
  int jobFiles() const {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(temp_.root() / "out"), {}));
  }

  // Members are destroyed in reverse order, so page_ goes before the vectors its hooks write to
  // and before mode_, and mode_ before the delivery, operations and compositions it was built
  // with.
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
  // Nine clicks take 1 to 10; the other two must leave it there.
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
    // Typed again so that Down starts from the oversized text, not from the 10 that Up left. The
    // result is again 10, not 9.
    field("textEventPrintCount")->setText(typed);
    button("eventModePrintCountDown")->click();
    EXPECT_EQ(si_->iEventPrintCount, 10);
  }
}

TEST_F(EventTab, EnteringWithALandscapeSizeShowsTheLandscapeBackgroundsAndKeepsTheSize) {
  si_->sImageSizeName = "5x7 Horz";
  page_->batchButtonClicked();
  // The button names the layout it would switch to, so this text means landscape is showing.
  EXPECT_EQ(button("buttonEventLayout")->text(), "Go to Portrait Layout");
  EXPECT_EQ(background_.folder(), (temp_.root() / "horz").string());
  // Applying index 1, the size already selected, is allowed; any other index would mean the size
  // was changed.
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

  // The first click turned the layout to landscape although no size matched, so the next one turns
  // back. The name is set by hand because the hook only records.
  si_->sImageSizeName = "5x7 Horz";
  button("buttonEventLayout")->click();  // back to portrait: "5x7 Vert"
  EXPECT_EQ(applied_, std::vector<int>{2});
  EXPECT_EQ(background_.folder(), (temp_.root() / "vert").string());
}

TEST_F(EventTab, RequestsWriteJobsOnlyWhileRunningAndOnlyWithAnAddress) {
  RecordingAlerts alerts;
  EXPECT_FALSE(button("eventModeSave")->isEnabled());
  button("eventModeStart")->click();
  EXPECT_EQ(titles_, std::vector<bool>{true});
  EXPECT_TRUE(si_->bSkipHiRes.load());
  EXPECT_FALSE(button("eventModeStart")->isEnabled());
  // An assertion, because click() does nothing on a disabled button and the checks below would
  // mislead.
  ASSERT_TRUE(button("eventModeSaveEmail")->isEnabled());

  // Without an "@" the address must be refused before a job is written or counted.
  field("textFieledEventEmail")->setText("guest.example.test");
  button("eventModeSaveEmail")->click();
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Bad Email Address"});
  EXPECT_EQ(jobFiles(), 0);
  EXPECT_NE(label("textPLVCount")->text(), "add");

  // The bad address is still in the field, yet a plain save succeeds: only the email request
  // depends on it.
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
