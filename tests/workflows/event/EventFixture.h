#pragma once
// Event jobs on tiny pictures: a main composition that writes jobs and an event composition that
// renders them, both 32 x 32 pixels, a white background and shots that are a coloured square on a
// green backdrop, so each photo's middle shows the shot's colour.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QThread>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/passes/EngineOperations.h"
#include "model/composition/SystemInfo.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "workflows/event/EventJobWriter.h"
#include "workflows/event/EventMode.h"
#include "workflows/event/FailedDeliveries.h"
#include "workflows/print/PrintFixtures.h"

namespace plovik::test {

// Delivers nothing and reports success: jobs that only save.
class NoDelivery final : public EventDelivery {
 public:
  MailOutcome mail(const std::string&, const std::string&, const std::string&,
                   const EventSettings&) override {
    return {true, false, {}, {}};
  }
  bool print(SystemInfo&, const std::string&) override { return true; }
};

class EventFixture : public TempHomeTest {
 protected:
  static constexpr double kInches = 0.64;
  static constexpr int kDpi = 50;

  void SetUp() override {
    out_ = (temp_.root() / "out").string();
    std::filesystem::create_directories(out_);
    main_ = sizedComposition(kInches, kInches, kDpi);
    event_ = sizedComposition(kInches, kInches, kDpi);
    main_->oPLVInfo->bAutoPLVSave = true;
    QImage scene(32, 32, QImage::Format_RGBX8888);
    scene.fill(Qt::white);
    const std::string background = (temp_.root() / "scene.png").string();
    ASSERT_TRUE(testimages::writeImageFile(scene, QString::fromStdString(background)));
    main_->pBackgroundBitmapInfo->setSourceImageFullPath(background);
    event_->oPrinterPages[0] = page("Event", 400, 600, {slot(0, 0, 400, 600)});
    event_->iPrinterPageCount = 1;
  }

  // A shot: a square of colour on a green backdrop, as name.png.
  std::string shot(const std::string& name, const QColor& colour) {
    QImage image(64, 64, QImage::Format_RGBX8888);
    image.fill(QColor(30, 210, 40));
    for (int y = 16; y < 48; ++y)
      for (int x = 16; x < 48; ++x) image.setPixelColor(x, y, colour);
    const std::string path = (temp_.root() / (name + ".png")).string();
    EXPECT_TRUE(testimages::writeImageFile(image, QString::fromStdString(path)));
    return path;
  }

  // The job of a request for shotPath in mode with address, stamped stamp; its name.
  std::string job(const std::string& shotPath, int mode, const std::string& address, long long stamp) {
    main_->pForegroundBitmapInfo->setSourceImageFullPath(shotPath);
    EventJobResult written;
    if (mode == 4) {
      main_->iEventSaveMode = 4;
      main_->sEventEmail = address;
      written = eventModeSaveNow(*main_, out_, [stamp] { return stamp; });
    } else {
      written = requestEventJob(*main_, mode, address, out_, [stamp] { return stamp; });
    }
    EXPECT_EQ(written.outcome, EventJobOutcome::Written);
    return std::filesystem::path(written.path).stem().string();
  }

  EventSettings settings(int smtpPort = 0) const {
    EventSettings made;
    made.outputFolder = out_;
    made.mailTitle = "Your photo";
    made.mailBody = "From the party.";
    made.templateTitle = "Event";
    made.printerName = "Event printer";
    made.mail.account.host = "127.0.0.1";
    made.mail.account.port = smtpPort;
    made.mail.account.timeout = std::chrono::seconds(60);
    made.mail.from = "photos@example.test";
    return made;
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(out_ + "/" + name); }

  // Runs the main thread's queue until done() holds; false only if it never does (a hang).
  template <typename Pred>
  static bool runUntil(Pred done) {
    for (int round = 0; round < 60000 && !done(); ++round) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(5);
    }
    return done();
  }

  // The record of failed deliveries in the output folder, a line a failure split at its tabs.
  std::vector<std::vector<std::string>> failedDeliveries() const {
    std::vector<std::vector<std::string>> lines;
    QFile file(QString::fromStdString(failedDeliveriesPath(out_)));
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      std::vector<std::string>& fields = lines.emplace_back();
      for (const QByteArray& field : line.split('\t')) fields.push_back(field.toStdString());
    }
    return lines;
  }

  static QColor middle(const QImage& photo) { return photo.pixelColor(photo.width() / 2, photo.height() / 2); }

  std::string out_;
  std::unique_ptr<SystemInfo> main_, event_;
  EngineOperations operations_;
  RecordingSink sink_;
};

}  // namespace plovik::test
