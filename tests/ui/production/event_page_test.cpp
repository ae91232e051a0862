// The event tab through its real form: print count, layouts, requests, Start and Stop.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/passes/EngineOperations.h"
#include "support/FakeCredentialStore.h"
#include "support/Files.h"
#include "support/PumpEvents.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/SmtpTestServer.h"
#include "support/TempHome.h"
#include "ui/mail/CarrierPanel.h"
#include "ui/production/EventPage.h"
#include "ui/production/TapeDeckStrip.h"
#include "workflows/event/EventBackground.h"
#include "workflows/event/EventFixture.h"
#include "workflows/event/FailedDeliveries.h"
#include "workflows/event/TapeDeckFileSelector.h"
#include "workflows/mail/DeliveryConfiguration.h"
#include "workflows/mail/SendSomeMail.h"
#include "workflows/print/PrintFixtures.h"

namespace plovik::test {
namespace {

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

// The event tab with a live event thread that mails through a real SMTP server, which refuses every
// third message with a reply quoting the recipient, as a busy event with a full mailbox or two sees.
class EventTabDelivering : public EventTab {
 protected:
  static constexpr int kGuests = 9;

  void SetUp() override {
    EventTab::SetUp();
    ASSERT_TRUE(server_.started()) << server_.error();
    configuration_.sSenderAddress = "photos@example.test";
    configuration_.carrierGateways["Verizon"] = "pix.example.test";
    mail_ = std::make_unique<SendSomeMail>(*si_, configuration_);
    delivery_ = std::make_unique<EventSendAndPrint>(*mail_, sink_);
    page_.reset();
    mode_ = std::make_unique<EventMode>(*si_, *event_, operations_, *delivery_, nullptr);
    EventPage::Hooks hooks;
    hooks.mailSetup = [port = server_.port()] {
      MailSetup setup;
      setup.account.host = "127.0.0.1";
      setup.account.port = port;
      setup.from = "photos@example.test";
      return setup;
    };
    page_ = std::make_unique<EventPage>(*si_, *mode_, foreground_, background_, configuration_, hooks);
    mode_->setStatus(page_.get());
    page_->setClock([stamp = 0LL]() mutable { return ++stamp; });
    std::filesystem::create_directories(temp_.root() / "shots");
    shots_ = pictures("shots", "guest0", kGuests);
    si_->pBackgroundBitmapInfo->setSourceImageFullPath(pictures("vert", "bg", 1)[0]);
  }

  // Guest i's request, typed and clicked as the operator does: the even ones by mail, the odd ones as
  // a text message.
  void request(int guest) {
    si_->pForegroundBitmapInfo->setSourceImageFullPath(shots_[static_cast<std::size_t>(guest)]);
    if (guest % 2 == 0) {
      field("textFieledEventEmail")->setText(QString::fromStdString(address(guest)));
      button("eventModeSaveEmail")->click();
    } else {
      field("textFieledEventEmail")->setText(QString("(555) 010-%1").arg(1000 + guest));
      button("eventModeSendText")->click();
      ASSERT_TRUE(page_->carrierPanel().isVisible());
      page_->carrierPanel().findChild<QPushButton*>("textMessageVerizon")->click();
    }
  }
  static std::string address(int guest) { return "guest" + std::to_string(guest) + "@example.test"; }
  static std::string phone(int guest) { return "555010" + std::to_string(1000 + guest); }
  int photos() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp_.root() / "out"))
      count += entry.path().extension() == ".jpg";
    return count;
  }

  SmtpTestServer server_{SmtpTestServer::Mode::Plain, "", "", 3,
                         "550 5.1.1 <{to}> rejected: {local} over quota"};
  FakeCredentialStore credentials_;
  std::unique_ptr<SendSomeMail> mail_;
  RecordingSink sink_;
  std::unique_ptr<EventSendAndPrint> delivery_;
  std::vector<std::string> shots_;
};

TEST_F(EventTabDelivering, EachGuestIsAskedAfreshAndEveryDeliveryIsCountedAndRefusalsRecorded) {
  // Every alert raised is counted, not only the box on screen: those raised behind it wait their turn.
  RecordingAlerts alerts;
  page_->show();
  button("eventModeStart")->click();
  for (int guest = 0; guest < kGuests; ++guest) {
    request(guest);
    EXPECT_TRUE(field("textFieledEventEmail")->text().isEmpty()) << "guest " << guest;
  }
  // Without typing, a request by mail is refused and a text message never reaches the carriers.
  button("eventModeSaveEmail")->click();
  button("eventModeSendText")->click();
  EXPECT_FALSE(page_->carrierPanel().isVisible());
  // Every guest's delivery, made or refused, is on the status line before the operator stops: a
  // photo is in the folder before its delivery ends.
  ASSERT_TRUE(pumpUntil([&] {
    const int sent = static_cast<int>(server_.messages().size());
    return label("textEventDeliveries")
        ->text()
        .startsWith(QString("Sent: %1   Failed: %2").arg(sent).arg(kGuests - sent));
  }));
  EXPECT_EQ(photos(), kGuests);
  button("eventModeStop")->click();
  // The thread's last post gives Start back; what it posted before has run by then, in order.
  ASSERT_TRUE(pumpUntil([&] { return button("eventModeStart")->isEnabled(); }));
  EXPECT_TRUE(mode_->ended());

  // The two refused requests above are the only alerts: none for a delivery, made or refused.
  EXPECT_EQ(alerts.titles(), (std::vector<std::string>{"Bad Email Address", "Bad Phone Number"}));

  const auto messages = server_.messages();
  std::set<std::string> received;
  for (const QJsonObject& message : messages) {
    const std::string attachment = message["attachment_name"].toString().toStdString();
    received.insert(attachment);
    // Each guest gets the photo of their own shot.
    const std::string to = message["rcpt_tos"].toArray().at(0).toString().toStdString();
    int guest = -1;
    for (int g = 0; g < kGuests; ++g)
      if (to == address(g) || to == phone(g) + "@pix.example.test") guest = g;
    ASSERT_GE(guest, 0) << to;
    EXPECT_EQ(attachment.rfind("guest0" + std::to_string(guest + 1) + "_", 0), 0u) << to << ": " << attachment;
  }
  const int refused = kGuests - static_cast<int>(messages.size());
  EXPECT_EQ(refused, kGuests / 3);
  const QString status = label("textEventDeliveries")->text();
  EXPECT_EQ(status,
            QString("Sent: %1   Failed: %2, listed in \"Failed Deliveries.txt\" in the event output folder")
                .arg(messages.size())
                .arg(refused));

  const std::string record = readFileBytes(failedDeliveriesPath((temp_.root() / "out").string()));
  std::multiset<std::string> listed;
  for (QByteArray line : QByteArray::fromStdString(record).split('\n')) {
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.split('\t');
    ASSERT_EQ(fields.size(), 3) << line.toStdString();
    EXPECT_EQ(fields[2].toStdString(), "550 5.1.1 mailbox unknown");
    listed.insert(fields[1].toStdString());
  }
  EXPECT_EQ(listed.size(), static_cast<std::size_t>(refused));
  for (const std::string& photo : listed) {
    EXPECT_EQ(listed.count(photo), 1u) << photo;
    EXPECT_EQ(received.count(photo), 0u) << photo;
  }
  for (int guest = 0; guest < kGuests; ++guest) {
    for (const std::string& personal : {address(guest), phone(guest)}) {
      EXPECT_EQ(record.find(personal), std::string::npos) << personal;
      EXPECT_FALSE(status.contains(QString::fromStdString(personal))) << personal;
    }
  }

  // The counts stay until event mode starts again.
  EXPECT_EQ(label("textEventDeliveries")->text(), status);
  button("eventModeStart")->click();
  EXPECT_TRUE(label("textEventDeliveries")->text().isEmpty());
}

// A failure the record cannot take (it is full, or a folder stands at its name) is never lost without
// a word: the status line names the photo, the failure and why the record refused it.
TEST_F(EventTabDelivering, AFailureTheRecordCannotTakeIsToldOnTheStatusLine) {
  const std::filesystem::path out = temp_.root() / "out";
  const std::filesystem::path record = failedDeliveriesPath(out.string());
  const struct {
    const char* refusal;
    std::function<void()> plant;
    const char* why;
    std::function<bool()> untouched;
  } cases[] = {
      {"the record is full", [&] { writeFileBytes(record, std::string(kFailedDeliveriesCap, 'x')); },
       "it is full (16777216 bytes); move it aside to start a new one",
       [&] { return std::filesystem::file_size(record) == kFailedDeliveriesCap; }},
      {"a folder at its name", [&] { std::filesystem::create_directory(record); }, std::strerror(EISDIR),
       [&] { return std::filesystem::is_empty(record); }},
  };
  RecordingAlerts alerts;
  page_->show();
  int guest = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    c.plant();
    button("eventModeStart")->click();
    // The server refuses every third message: the third guest's.
    for (int n = 0; n < 3; ++n) request(guest++);
    const QString prefix =
        "Sent: 2   Failed: 1. 1 not listed in \"Failed Deliveries.txt\", the last: guest0" +
        QString::number(guest) + "_";
    ASSERT_TRUE(pumpUntil([&] { return label("textEventDeliveries")->text().startsWith(prefix); }))
        << label("textEventDeliveries")->text().toStdString();
    EXPECT_TRUE(
        label("textEventDeliveries")->text().endsWith(QString(".jpg, 550 5.1.1 mailbox unknown: ") + c.why))
        << label("textEventDeliveries")->text().toStdString();
    EXPECT_TRUE(c.untouched());
    button("eventModeStop")->click();
    ASSERT_TRUE(pumpUntil([&] { return button("eventModeStart")->isEnabled(); }));
  }
  EXPECT_TRUE(alerts.titles().empty());
}

// A search finds a shot without loading it. While the Shot field names a shot other than the loaded
// one, no request writes a job (it would carry the shot loaded before to the next guest); the status
// line says which shot is loaded and how to load the found one, whose slot one click then loads.
TEST_F(EventTabDelivering, AFoundShotIsSentOnlyOnceItsSlotIsClicked) {
  RecordingAlerts alerts;
  page_->show();
  foreground_.updateFolder((temp_.root() / "shots").string());
  button("eventModeStart")->click();
  TapeDeckStrip* shots = strip("eventForegroundStrip");
  QTest::mouseClick(shots->imageButton(0), Qt::LeftButton);
  ASSERT_EQ(si_->pForegroundBitmapInfo->sourceImageFullPath(), shots_[0]);
  EXPECT_EQ(field("textFieledSearch")->text(), "guest01.jpg");

  field("textFieledSearch")->setText("guest02");
  button("buttonEventSearch")->click();
  EXPECT_EQ(field("textFieledSearch")->text(), "guest02.jpg");
  EXPECT_EQ(si_->pForegroundBitmapInfo->sourceImageFullPath(), shots_[0]);
  for (const char* request : {"eventModeSaveEmail", "eventModeSave", "eventModeSavePrint", "eventModeSendText"}) {
    SCOPED_TRACE(request);
    label("textEventShotStatus")->clear();
    field("textFieledEventEmail")->setText(QString::fromStdString(address(2)));
    button(request)->click();
    EXPECT_EQ(jobFiles(), 0);
    EXPECT_FALSE(page_->carrierPanel().isVisible());
    const QString status = label("textEventShotStatus")->text();
    EXPECT_TRUE(status.contains("No job written: the loaded shot is guest01.jpg, not guest02.jpg") &&
                status.contains("Click guest02.jpg, selected in the New shots strip, to load it"))
        << status.toStdString();
    // The address stays for the request after the click.
    EXPECT_EQ(field("textFieledEventEmail")->text().toStdString(), address(2));
  }
  EXPECT_TRUE(alerts.titles().empty());
  // Nor while the field tells of a search that found nothing.
  field("textFieledSearch")->setText("guest99");
  button("buttonEventSearch")->click();
  EXPECT_EQ(field("textFieledSearch")->text(), "File Not Found");
  button("eventModeSave")->click();
  EXPECT_EQ(jobFiles(), 0);
  EXPECT_TRUE(label("textEventShotStatus")->text().contains("the Shot field names another"))
      << label("textEventShotStatus")->text().toStdString();

  ASSERT_TRUE(shots->imageButton(0)->isChecked()) << "the found shot's slot is selected";
  QTest::mouseClick(shots->imageButton(0), Qt::LeftButton);
  EXPECT_EQ(si_->pForegroundBitmapInfo->sourceImageFullPath(), shots_[1]);
  EXPECT_EQ(field("textFieledSearch")->text(), "guest02.jpg");
  EXPECT_TRUE(label("textEventShotStatus")->text().isEmpty());
  button("eventModeSaveEmail")->click();
  EXPECT_EQ(jobFiles(), 1);
  EXPECT_TRUE(field("textFieledEventEmail")->text().isEmpty());
  ASSERT_TRUE(pumpUntil([&] { return !server_.messages().empty(); }));
  const QJsonObject message = server_.messages()[0];
  EXPECT_EQ(message["rcpt_tos"].toArray().at(0).toString().toStdString(), address(2));
  EXPECT_TRUE(message["attachment_name"].toString().startsWith("guest02_"))
      << message["attachment_name"].toString().toStdString();
  button("eventModeStop")->click();
  EXPECT_TRUE(alerts.titles().empty());
}

}  // namespace
}  // namespace plovik::test
