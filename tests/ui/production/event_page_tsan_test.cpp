// The event tab while its event thread renders the jobs the operator saves: the thread's counts and
// its end reach the tab through posts. Under ThreadSanitizer a post whose hand-over the detector
// cannot see, or any value the threads share outside their mechanisms, is reported and ends the
// program.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <string>

#include "ui/production/EventPage.h"
#include "workflows/event/EventFixture.h"
#include "workflows/event/TapeDeckFileSelector.h"
#include "workflows/mail/DeliveryConfiguration.h"

namespace plovik::test {
namespace {

class EventTabRace : public EventFixture {};

TEST_F(EventTabRace, TheTabFollowsItsEventThreadWhileGuestsAreSaved) {
  constexpr int kGuests = 20;
  main_->oPLVInfo->sEventModeOutputFolder = out_;
  NoDelivery delivery;
  EventMode mode(*main_, *event_, operations_, delivery, nullptr);
  TapeDeckFileSelector foreground, background;
  DeliveryConfiguration configuration;
  EventPage page(*main_, mode, foreground, background, configuration, {});
  long long stamp = 0;
  page.setClock([&stamp] { return ++stamp; });
  mode.setStatus(&page);
  const auto button = [&](const char* name) { return page.findChild<QPushButton*>(name); };
  const auto shown = [&](const char* name) { return page.findChild<QLabel*>(name)->text(); };

  button("eventModeStart")->click();
  ASSERT_TRUE(button("eventModeSave")->isEnabled());
  for (int guest = 0; guest < kGuests; ++guest) {
    main_->pForegroundBitmapInfo->setSourceImageFullPath(
        shot("guest" + std::to_string(guest), QColor(12 * guest, 40, 220)));
    button("eventModeSave")->click();
    QCoreApplication::processEvents();
  }
  // Every job rendered and counted, and a later scan counted the photos and the jobs.
  const QString all = QString::number(kGuests);
  ASSERT_TRUE(runUntil([&] { return shown("textImageCount") == all && shown("textPLVCount") == all; }))
      << shown("textImageCount").toStdString() << " photos, " << shown("textPLVCount").toStdString() << " jobs";

  button("eventModeStop")->click();
  // Start comes back once the thread has ended.
  ASSERT_TRUE(runUntil([&] { return button("eventModeStart")->isEnabled(); }));
  EXPECT_TRUE(mode.ended());
  mode.quit();
}

}  // namespace
}  // namespace plovik::test
