// Event mode: the job writer, the small rules, and the event thread end to end with a real SMTP
// server (support/SmtpTestServer.h) and a recording print sink.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "support/FakeCredentialStore.h"
#include "support/Files.h"
#include "support/KilledSave.h"
#include "support/RecordingAlerts.h"
#include "support/SmtpTestServer.h"
#include "workflows/event/EventFixture.h"
#include "workflows/event/EventRules.h"
#include "workflows/mail/SendSomeMail.h"

namespace plovik::test {
namespace {

using Server = SmtpTestServer;

// --- Rules ---

TEST(EventRules, PrintCountStaysBetweenOneAndTen) {
  int count = 1;
  // Nine steps take the count from 1 to 10; the last two of the eleven must leave it there.
  for (int i = 0; i < 11; ++i) count = printCountUp(count);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(printCountDown(1), 1);
  EXPECT_EQ(printCountDown(5), 4);
}

TEST(EventRules, LayoutTwins) {
  // The flag picks the orientation wanted, true for Horz and false for Vert. Whatever follows the
  // orientation word is dropped, so "8x10 Vert 300dpi" gives "8x10 Horz" without the resolution.
  EXPECT_EQ(layoutTwinName("8x10 Vert 300dpi", true), "8x10 Horz");
  EXPECT_EQ(layoutTwinName("8x10 Horz", false), "8x10 Vert");
  // No twin is reported as nullopt, not as an empty or unchanged name. Here that is the answer for
  // a name that already says Horz when Horz is wanted, and for a name with neither word.
  EXPECT_EQ(layoutTwinName("4x6 Horz", true), std::nullopt);
  EXPECT_EQ(layoutTwinName("Square", false), std::nullopt);
}

TEST(EventRules, TheBackgroundLosesItsExtensionButNeverItsFolders) {
  // The cut falls at the first image extension of the file name, so a.tiff.jpg loses both endings.
  // A folder called shots.png or x.jpg stays whole, and raw.nef keeps its ending because that is
  // not one of the extensions cut.
  const std::pair<const char*, const char*> cases[] = {
      {"/bg/beach.JPG", "/bg/beach"},
      {"/bg/a.tiff.jpg", "/bg/a"},
      {"/shots.png/studio/sky.tif", "/shots.png/studio/sky"},
      {"/x.jpg/raw.nef", "/x.jpg/raw.nef"},
      {"plain", "plain"},
  };
  for (const auto& [path, cut] : cases) EXPECT_EQ(backgroundWithoutExtension(path), cut) << path;
}

TEST(EventRules, SamplingTakesTheNearestPixelWithFullAlpha) {
  auto full = PixelBuffer::create(10, 1);
  // Ten pixels of four bytes each: 0 to 4 are red, 5 to 9 are blue. The alpha of 7 is there to
  // show that sampling writes 255 rather than copying the source's alpha.
  for (int x = 0; x < 10; ++x) {
    std::uint8_t* p = full->row(0) + 4 * x;
    p[0] = x < 5 ? 255 : 0;
    p[1] = 0;
    p[2] = x < 5 ? 0 : 255;
    p[3] = 7;
  }
  auto preview = PixelBuffer::create(3, 1);
  // Going from 10 pixels to 3, the step is 10/3, so the target pixels start at source positions 0,
  // 3.3 and 6.7, which are red, red and blue. Sampling at pixel centres would land on 1.7, 5 and
  // 8.3 and turn the middle one blue, so this expectation also fixes where the sample is taken.
  sampleNearest(*full, *preview);
  const std::uint8_t* p = preview->row(0);
  const std::vector<int> got(p, p + 12);
  EXPECT_EQ(got, (std::vector<int>{255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(EventRules, GuestLabelSizesAndDoneJobs) {
  EXPECT_EQ(guestLabelPointSize("X-Large"), 60);
  EXPECT_EQ(guestLabelPointSize("Large"), 40);
  EXPECT_EQ(guestLabelPointSize("Medium"), 25);
  EXPECT_EQ(guestLabelPointSize("Small"), 12);
  // A size name that is not known gives 0 points rather than a default size.
  EXPECT_EQ(guestLabelPointSize("Huge"), 0);
  // A job is done when the folder holds a photo whose name without extension equals the job's
  // name; the case of the extension does not matter. A shared beginning is not enough: a_12.jpg
  // belongs to stamp 12 and must not mark stamp 1 as done, or that guest would get nothing.
  EXPECT_TRUE(eventJobDone("a_1", {"a_1.jpg"}));
  EXPECT_TRUE(eventJobDone("a_1", {"b.png", "a_1.TIF"}));
  EXPECT_FALSE(eventJobDone("a_1", {"a_12.jpg", "a_1x.jpg"}));
  // The folder and the extension are dropped and the stamp is joined on with an underscore. The
  // photo, the attachment and the failure record all use this name.
  EXPECT_EQ(eventJobName("/shots/IMG_0120.JPG", 42), "IMG_0120_42");
}

// --- The job writer ---

class EventJobWriter : public EventFixture {};

TEST_F(EventJobWriter, NamesTheJobAfterTheShotAndTheStamp) {
  RecordingAlerts alerts;
  const std::string shotPath = shot("IMG_7", Qt::red);
  EXPECT_EQ(job(shotPath, 1, "", 123456), "IMG_7_123456");
  // A second request in the same hundredth replaces the first.
  EXPECT_EQ(job(shotPath, 2, "", 123456), "IMG_7_123456");
  // Counting directory entries shows two things at once: the second request overwrote the first
  // job, and no temporary file was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_), {}), 1);
  EXPECT_EQ(main_->iEventPrintCount, 1);
  EXPECT_TRUE(alerts.titles().empty());
}

TEST_F(EventJobWriter, WritesNothingAndSaysSoWhenItCannot) {
  // Each row breaks one condition and leaves the others in order, so the outcome can only come
  // from that condition. An empty folder is a case of its own, which is why nullptr and not ""
  // stands for the fixture's folder.
  struct Case {
    const char* name;
    bool option;
    int mode;
    const char* address;
    const char* folder;  // nullptr: the fixture's
    EventJobOutcome outcome;
    const char* alert;
  };
  const Case cases[] = {
      {"option off", false, 1, "", nullptr, EventJobOutcome::OptionOff, "Job Not Saved"},
      {"no folder", true, 1, "", "", EventJobOutcome::NoFolder, "Job Not Saved"},
      {"unwritable folder", true, 1, "", "/proc/no/such", EventJobOutcome::WriteFailed, "Job Not Saved"},
      {"no @", true, 3, "guest.example.test", nullptr, EventJobOutcome::BadAddress, "Bad Email Address"},
      {"a name with the address", true, 3, "Guest <guest@example.test>", nullptr, EventJobOutcome::BadAddress,
       "Bad Email Address"},
      {"the address in angle brackets", true, 3, " <guest@example.test> ", nullptr,
       EventJobOutcome::BadAddress, "Bad Email Address"},
      {"two addresses", true, 3, "guest@example.test, other@example.test", nullptr,
       EventJobOutcome::BadAddress, "Bad Email Address"},
      {"a blank inside", true, 3, "guest @example.test", nullptr, EventJobOutcome::BadAddress,
       "Bad Email Address"},
  };
  // A valid shot is set once for all the cases, so that a missing picture cannot be the reason for
  // a refusal.
  main_->pForegroundBitmapInfo->setSourceImageFullPath(shot("IMG_1", Qt::red));
  for (const Case& c : cases) {
    // A new recorder for each case, so the titles compared below are those of this case alone.
    RecordingAlerts alerts;
    // Set in each round, because the first case switches the option off and the later ones need it
    // on to reach their own check.
    main_->oPLVInfo->bAutoPLVSave = c.option;
    const EventJobResult result =
        requestEventJob(*main_, c.mode, c.address, c.folder ? c.folder : out_, [] { return 5LL; });
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    EXPECT_EQ(alerts.titles(), std::vector<std::string>{c.alert}) << c.name;
    // The count takes in files of any name, so a half-written job would fail here as well as a
    // finished one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_), {}), 0) << c.name;
  }
}

// Blanks typed around an address are not part of it: the job holds the address alone.
TEST_F(EventJobWriter, BlanksAroundTheAddressAreLeftOut) {
  RecordingAlerts alerts;
  main_->pForegroundBitmapInfo->setSourceImageFullPath(shot("IMG_3", Qt::red));
  const EventJobResult result =
      requestEventJob(*main_, 3, " \tguest@example.test  ", out_, [] { return 7LL; });
  ASSERT_EQ(result.outcome, EventJobOutcome::Written);
  EXPECT_TRUE(alerts.titles().empty());
  // The job is read back into a separate composition, so the values below come from the file and
  // not from what main_ still holds in memory.
  auto reader = sizedComposition(kInches, kInches, kDpi);
  ASSERT_TRUE(reader->LoadImageStateFromXML(result.path, kLoadEverything));
  EXPECT_EQ(reader->sEventEmail, "guest@example.test");
  EXPECT_EQ(reader->iEventSaveMode, 3);
}

// A job written right after a load (a background's project) carries the loaded labels and size,
// which the worker has not adopted yet.
TEST_F(EventJobWriter, AJobCarriesWhatALoadLeftForTheWorker) {
  auto loaded = sizedComposition(kInches, kInches, kDpi);
  loaded->oFontLabelObject[2].sText = "Welcome";
  loaded->sImageSizeName = "Party Vert";
  const std::string project = (temp_.root() / "party.plv").string();
  ASSERT_TRUE(loaded->saveImageStateToXML(project));
  // main_ loads the project but adoptPendingObjects() is not called on it, so the labels are still
  // waiting when job() writes the file. A writer that looked only at the adopted labels would lose
  // "Welcome".
  ASSERT_TRUE(main_->LoadImageStateFromXML(project, kLoadEverything));
  const std::string name = job(shot("IMG_2", Qt::blue), 1, "", 9);
  auto reader = sizedComposition(kInches, kInches, kDpi);
  ASSERT_TRUE(reader->LoadImageStateFromXML(out_ + "/" + name + ".plv", kLoadEverything));
  // The reader has just loaded too, so its labels have to be adopted before they can be checked.
  reader->adoptPendingObjects();
  EXPECT_EQ(reader->oFontLabelObject[2].sText, "Welcome");
  EXPECT_EQ(reader->imageSizeName(), "Party Vert");
}

// --- The event thread ---

class EventThread : public EventFixture {
 protected:
  void SetUp() override {
    // The base comes first because it creates main_, from which mail_ is built.
    EventFixture::SetUp();
    configuration_.sSenderAddress = "photos@example.test";
    mail_ = std::make_unique<SendSomeMail>(*main_, configuration_);
  }
  FakeCredentialStore credentials_;
  DeliveryConfiguration configuration_;
  // A pointer, since main_ does not exist until SetUp has run. Declared after configuration_ so
  // that it is destroyed before it; the base class's main_ goes later still.
  std::unique_ptr<SendSomeMail> mail_;
};

// Decodes the photo as the recipient would get it, from the bytes the server received. Bytes that
// are not an image give a null QImage, whose size is empty, so a comparison of sizes or colours
// then fails.
QImage decodedAttachment(const Server& server, std::size_t index) {
  const std::string bytes = server.attachment(index);
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

TEST_F(EventThread, EachModeSavesItsPhotoAndDeliversIt) {
  Server server(Server::Mode::Plain, "", "");
  ASSERT_TRUE(server.started()) << server.error();
  RecordingAlerts alerts;
  const std::string saved = job(shot("save", QColor(220, 0, 0)), 1, "", 1);
  // The count is set before the print job is written because the job file carries it; the three
  // pages checked below come from the file.
  main_->iEventPrintCount = 3;
  const std::string printed = job(shot("print", QColor(0, 0, 220)), 2, "", 2);
  const std::string mailed = job(shot("mail", QColor(200, 0, 200)), 3, "guest@example.test", 3);
  const std::string texted = job(shot("text", QColor(220, 120, 0)), 4, "5551234567@mms.example.test", 4);
  EventSendAndPrint delivery(*mail_, sink_);
  EventMode mode(*main_, *event_, operations_, delivery, nullptr);
  ASSERT_TRUE(mode.start(settings(server.port())));
  // The text job is last both by stamp and by name, so its photo is a fair sign that the others
  // are through. The messages are waited for as well, since they are what the checks index.
  ASSERT_TRUE(runUntil([&] { return exists(texted + ".jpg") && server.messages().size() == 2; }));
  mode.quit();

  for (const auto& [name, colour] : {std::pair{saved, QColor(220, 0, 0)}, std::pair{printed, QColor(0, 0, 220)},
                                     std::pair{mailed, QColor(200, 0, 200)}}) {
    const QImage photo(QString::fromStdString(out_ + "/" + name + ".jpg"));
    EXPECT_EQ(photo.size(), QSize(32, 32)) << name;
    EXPECT_TRUE(near(middle(photo), colour)) << name;
  }
  // A photo sent to a phone is saved at the low-resolution output size of the event composition,
  // unlike the other three modes, which keep the full 32 x 32.
  const QImage small(QString::fromStdString(out_ + "/" + texted + ".jpg"));
  EXPECT_EQ(small.size(), QSize(event_->iOutputPixelLowResWidth, event_->iOutputPixelLowResHeight));
  // Colours are compared with near() because JPEG does not bring back exact values.
  EXPECT_TRUE(near(middle(small), QColor(220, 120, 0)));

  // Deliveries take no operator's click.
  EXPECT_TRUE(alerts.titles().empty());
  EXPECT_FALSE(exists(kFailedDeliveriesName));
  const auto pages = sink_.pages();
  ASSERT_EQ(pages.size(), 3u);  // the job's count
  EXPECT_EQ(pages[0].page.printerName, "Event printer");
  const auto messages = server.messages();
  // An ASSERT, because the lines after it index both messages.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["rcpt_tos"].toArray()[0].toString(), "guest@example.test");
  EXPECT_EQ(messages[0]["attachment_name"].toString().toStdString(), mailed + ".jpg");
  EXPECT_EQ(messages[0]["subject"].toString(), "Your photo");
  EXPECT_EQ(messages[1]["rcpt_tos"].toArray()[0].toString(), "5551234567@mms.example.test");
  // The attachment has the size of the saved small photo, so what was sent is the reduced picture
  // and not the full one.
  EXPECT_EQ(decodedAttachment(server, 1).size(), small.size());
  // Photos are written under a temporary name containing .plovik~ first; none may remain once the
  // jobs are done.
  for (const auto& entry : std::filesystem::directory_iterator(out_))
    EXPECT_EQ(entry.path().filename().string().find(".plovik~"), std::string::npos) << entry.path();
}

// The photo in the output folder is what marks a job as done. Deleting it while the thread runs is
// therefore a way to ask for the same print again, with no new job and no restart.
TEST_F(EventThread, ADeletedPhotoIsRenderedAgain) {
  RecordingAlerts alerts;
  const std::string name = job(shot("again", QColor(0, 0, 220)), 2, "", 1);
  EventSendAndPrint delivery(*mail_, sink_);
  EventMode mode(*main_, *event_, operations_, delivery, nullptr);
  ASSERT_TRUE(mode.start(settings()));
  // Both conditions are needed: the page reaches the sink before the photo gets its final name, so
  // deleting after the page alone could come too early and remove nothing.
  ASSERT_TRUE(runUntil([&] { return sink_.pages().size() == 1 && exists(name + ".jpg"); }));
  std::filesystem::remove(out_ + "/" + name + ".jpg");
  ASSERT_TRUE(runUntil([&] { return sink_.pages().size() == 2 && exists(name + ".jpg"); }));
}

TEST_F(EventThread, AStartRemovesWhatKilledSavesLeftInTheOutputFolderAndNothingElse) {
  RecordingAlerts alerts;
  const std::filesystem::path leftover = leaveKilledSave(out_ + "/guest01.jpg");
  ASSERT_FALSE(leftover.empty());
  // An age of 0 makes this a save that has only just stopped, which cannot be told from one still
  // being written.
  const std::filesystem::path fresh = leaveKilledSave(out_ + "/guest02.jpg", 0);
  // Another station's photo in flight, and names of the user's own.
  const std::string users[] = {out_ + "/guest01.jpgtmp.notes", out_ + "/guest03.jpg.part",
                               out_ + "/Guest list_tmp.2023.12"};
  // These files are made as old as the leftover, so it must be their names and not their age that
  // keep them.
  for (const std::string& user : users) {
    writeFileBytes(user, "the user's");
    ageFile(user, kLeftoverAge);
  }
  EventSendAndPrint delivery(*mail_, sink_);
  EventMode mode(*main_, *event_, operations_, delivery, nullptr);
  // There is no wait between start() and quit(): the cleaning has to be finished by the time both
  // have returned, whether or not a job is ever found.
  ASSERT_TRUE(mode.start(settings()));
  mode.quit();
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_TRUE(std::filesystem::exists(fresh)) << "a save of under a minute may be a live one";
  for (const std::string& user : users) EXPECT_EQ(readFileBytes(user), "the user's") << user;
}

// A job that cannot be read, or whose shot is gone, must not deliver the previous guest's picture;
// the next job is rendered right, and the failed one is told once and tried again at the next start.
TEST_F(EventThread, ABrokenJobDeliversNothingAndTheNextIsRight) {
  Server server(Server::Mode::Plain, "", "");
  ASSERT_TRUE(server.started()) << server.error();
  RecordingAlerts alerts;
  const std::string first = job(shot("a", QColor(220, 0, 0)), 3, "a@example.test", 1);
  const std::string goneShot = shot("b", QColor(0, 0, 220));
  // The shot is deleted only after the job is written, so the job file itself is valid and names a
  // picture that is no longer there. The c_3 job below fails earlier, when its XML is read.
  const std::string gone = job(goneShot, 3, "b@example.test", 2);
  std::filesystem::remove(goneShot);
  writeFileBytes(out_ + "/c_3.plv", "<?xml version=\"1.0\"?><not a project");
  const std::string last = job(shot("d", QColor(200, 0, 200)), 3, "d@example.test", 4);

  EventSendAndPrint delivery(*mail_, sink_);
  {
    // The scope ends this event mode before the second one starts on the same folder and
    // compositions.
    EventMode mode(*main_, *event_, operations_, delivery, nullptr);
    ASSERT_TRUE(mode.start(settings(server.port())));
    // Two alerts are expected, one for the missing shot and one for the unreadable file. The good
    // job after them must come through as well, which shows that a failure does not stop the
    // thread.
    ASSERT_TRUE(runUntil([&] { return exists(last + ".jpg") && alerts.titles().size() >= 2; }));
    // Another scan passes without a second report.
    const auto shown = alerts.titles().size();
    // This job is added while the thread runs, so its photo proves that another scan took place.
    // That scan passed the two broken jobs again, and the alert count must not have moved.
    const std::string later = job(shot("e", QColor(220, 0, 0)), 1, "", 5);
    ASSERT_TRUE(runUntil([&] { return exists(later + ".jpg"); }));
    EXPECT_EQ(alerts.titles().size(), shown);
  }
  // A failed render leaves no photo, so the job still counts as open and can be tried again.
  EXPECT_FALSE(exists(gone + ".jpg"));
  EXPECT_FALSE(exists("c_3.jpg"));
  const auto messages = server.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["rcpt_tos"].toArray()[0].toString(), "a@example.test");
  EXPECT_EQ(messages[1]["rcpt_tos"].toArray()[0].toString(), "d@example.test");
  // The picture is checked and not just the address: the job after the failures must carry its own
  // shot, not one left in the event composition from the first guest.
  EXPECT_TRUE(near(middle(decodedAttachment(server, 1)), QColor(200, 0, 200)));
  int told = 0;
  // Each comparison adds 0 or 1, so this counts the alerts with that title; other alerts do not
  // matter.
  for (const AlertRequest& alert : alerts.shown()) told += alert.title == "Event Job Not Done";
  EXPECT_EQ(told, 2);

  // The shot is back: the next start renders the job.
  shot("b", QColor(0, 0, 220));
  // The shot was written again to the same path, which is the path the job holds. A new event mode
  // starts without the memory of what was already reported, so it tries the job once more.
  EventMode again(*main_, *event_, operations_, delivery, nullptr);
  ASSERT_TRUE(again.start(settings(server.port())));
  // The third message is the repaired job's. The first and last guests' photos exist, so their
  // jobs are done and send nothing again.
  ASSERT_TRUE(runUntil([&] { return exists(gone + ".jpg") && server.messages().size() == 3; }));
  EXPECT_TRUE(near(middle(decodedAttachment(server, 2)), QColor(0, 0, 220)));
}

// A job file's address is checked again before the send: anyone may drop a job into the folder. The
// refusal is recorded, without the address, and shows no box.
TEST_F(EventThread, AJobWithAnAddressThatAddsRecipientsIsNotSent) {
  Server server(Server::Mode::Plain, "", "");
  ASSERT_TRUE(server.started()) << server.error();
  RecordingAlerts alerts;
  main_->pForegroundBitmapInfo->setSourceImageFullPath(shot("x", QColor(220, 0, 0)));
  main_->iEventSaveMode = 3;
  // If the line break reached the server as it stands, the second line would be read as an SMTP
  // command and add a recipient.
  main_->sEventEmail = "guest@example.test\r\nRCPT TO:<other@example.test>";
  // eventModeSaveNow() writes the address it finds in the composition, where requestEventJob()
  // would refuse it. That gives a job file like one dropped into the folder by hand.
  ASSERT_EQ(eventModeSaveNow(*main_, out_, [] { return 1LL; }).outcome, EventJobOutcome::Written);
  EventSendAndPrint delivery(*mail_, sink_);
  EventMode mode(*main_, *event_, operations_, delivery, nullptr);
  ASSERT_TRUE(mode.start(settings(server.port())));
  // The photo is still saved: a refused delivery finishes the job, so it is not tried again at
  // each scan.
  ASSERT_TRUE(runUntil([&] { return exists("x_1.jpg"); }));
  mode.quit();
  EXPECT_TRUE(server.messages().empty());
  EXPECT_TRUE(alerts.titles().empty());
  const std::vector<std::vector<std::string>> record = failedDeliveries();
  ASSERT_EQ(record.size(), 1u);
  // A record line holds the time, the photo and the reason, separated by tabs.
  EXPECT_EQ(record[0][1], "x_1.jpg");
  EXPECT_EQ(record[0][2], "the job's address is not a mail address");
  // The search is for the domain, which both addresses share, so either one in the file would be
  // found.
  EXPECT_EQ(readFileBytes(out_ + "/" + kFailedDeliveriesName).find("example.test"), std::string::npos);
}

// However a server repeats the guest's address or number in its reply (forms that slip past any
// pattern that cuts addresses out), the record of failed deliveries holds the time, the photo, the
// reply code and enhanced status code and our own words for the kind of failure: nothing of the text.
TEST_F(EventThread, TheFailureRecordHoldsTheCodesAndOurWordsAndNothingOfTheReply) {
  // The recorded words follow from the codes alone. 552 with 5.2.2 is a full mailbox, while 552
  // with 5.3.4 is a message too large. An enhanced code is kept only if it is well formed and its
  // first digit fits the reply: 4.1.1 after a 550 and 5.1.1234 are both dropped, leaving "550
  // mailbox unavailable". Replies in the 400s end in "for now".
  const struct Form {
    const char* what;
    int mode;
    std::string address, reply, recorded;
  } forms[] = {
      {"the address in another case", 3, "John.Smith@Example.com",
       "550 5.1.1 <john.smith@example.com>: Recipient address rejected", "550 5.1.1 mailbox unknown"},
      {"a plus tag the server strips", 3, "john+wedding@example.com",
       "550 5.1.1 <john@example.com>: User unknown", "550 5.1.1 mailbox unknown"},
      {"a quoted local part unquoted", 3, "\"ann.lee\"@example.com", "550 5.1.1 ann.lee@example.com unknown",
       "550 5.1.1 mailbox unknown"},
      {"blanks around the address", 3, "bo@example.com", "550 5.1.1 < bo@example.com > no such user",
       "550 5.1.1 mailbox unknown"},
      {"the display-name form", 3, "cara.diaz@example.com",
       "554 5.7.1 Cara Diaz <cara.diaz@example.com>: refused as spam",
       "554 5.7.1 refused as spam or by policy"},
      {"a non-ASCII local part in another case", 3, "J\xc3\xb6rg@example.com",
       "552 5.2.2 J\xc3\x96RG@EXAMPLE.COM over quota", "552 5.2.2 mailbox full"},
      {"the local part alone", 3, "dana77@example.com", "550 5.7.1 dana77: relaying denied",
       "550 5.7.1 refused as spam or by policy"},
      {"base64", 3, "eve@example.com", "550 5.1.1 ZXZlQGV4YW1wbGUuY29t unknown", "550 5.1.1 mailbox unknown"},
      {"percent-encoded", 3, "fay@example.com", "550 5.1.1 fay%40example.com unknown",
       "550 5.1.1 mailbox unknown"},
      {"dots dropped", 3, "g.r.a.y@example.com", "550 5.1.1 gray@example.com unknown",
       "550 5.1.1 mailbox unknown"},
      {"too large, named in the text", 3, "hal@example.com", "552 5.3.4 Message for hal@example.com too big",
       "552 5.3.4 message too large"},
      {"no enhanced code", 3, "ivy@example.com", "550 mailbox ivy@example.com unavailable",
       "550 mailbox unavailable"},
      {"a temporary refusal", 3, "jo@example.com", "450 4.2.1 jo@example.com receives too fast",
       "450 4.2.1 mailbox unavailable, for now"},
      {"an enhanced code of another class", 3, "kit@example.com", "550 4.1.1 kit@example.com",
       "550 mailbox unavailable"},
      {"digits that are no enhanced code", 3, "lu@example.com", "550 5.1.1234 lu@example.com",
       "550 mailbox unavailable"},
      {"a number without its area code", 4, "5551234567@mms.example.test", "550 5.1.1 123-4567 not reachable",
       "550 5.1.1 mailbox unknown"},
      {"a number with en dashes", 4, "5551234568@mms.example.test",
       "550 5.1.1 555\xe2\x80\x93"
       "123\xe2\x80\x93"
       "4568 unknown",
       "550 5.1.1 mailbox unknown"},
      {"a number with underscores", 4, "5551234569@mms.example.test", "550 5.1.1 555_123_4569 unknown",
       "550 5.1.1 mailbox unknown"},
      {"a country code answered without it", 4, "15551234570@mms.example.test",
       "550 5.1.1 555-123-4570 unknown", "550 5.1.1 mailbox unknown"},
      {"a number spaced", 4, "5551234571@mms.example.test", "452 4.2.2 +1 (555) 123 4571 over quota",
       "452 4.2.2 mailbox full, for now"},
  };
  std::map<std::string, std::string> refusals;
  // The server picks its reply by recipient, so each form needs an address of its own; with a
  // repeated one the later reply would replace the earlier.
  for (const Form& form : forms) refusals[form.address] = form.reply;
  Server server(Server::Mode::Plain, "", "", refusals);
  ASSERT_TRUE(server.started()) << server.error();
  RecordingAlerts alerts;
  const std::string guest = shot("guest", QColor(220, 0, 0));
  // Leads from a photo name in the record back to its form. The pointers go into forms, which
  // outlives the map.
  std::map<std::string, const Form*> byPhoto;
  long long stamp = 100;
  // All the jobs use the same shot, so only the growing stamp keeps their names apart: guest_101,
  // guest_102 and so on.
  for (const Form& form : forms) byPhoto[job(guest, form.mode, form.address, ++stamp) + ".jpg"] = &form;
  EventSendAndPrint delivery(*mail_, sink_);
  EventMode mode(*main_, *event_, operations_, delivery, nullptr);
  ASSERT_TRUE(mode.start(settings(server.port())));
  // Waiting for the photos is enough, because a job whose delivery is refused still gets its
  // photo.
  ASSERT_TRUE(runUntil([&] {
    return std::all_of(byPhoto.begin(), byPhoto.end(),
                       [&](const auto& entry) { return exists(entry.first); });
  }));
  mode.quit();

  EXPECT_TRUE(server.messages().empty());
  EXPECT_TRUE(alerts.titles().empty());
  const std::vector<std::vector<std::string>> record = failedDeliveries();
  // One line for each form: a refusal, even a temporary one, is recorded once and not tried again.
  ASSERT_EQ(record.size(), std::size(forms));
  for (const std::vector<std::string>& line : record) {
    ASSERT_EQ(line.size(), 3u);
    // The lines are looked up by photo, so their order does not matter. Each match is erased
    // below, so a photo recorded twice would fail the lookup the second time; together with the
    // count above, each form must appear exactly once.
    const auto found = byPhoto.find(line[1]);
    ASSERT_NE(found, byPhoto.end()) << line[1];
    SCOPED_TRACE(found->second->what);
    EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(line[0]), "yyyy-MM-dd HH:mm:ss").isValid())
        << line[0];
    EXPECT_EQ(line[2], found->second->recorded);
    byPhoto.erase(found);
  }
  // None of our own words contains an @, so one anywhere in the file would have come from an
  // address.
  EXPECT_EQ(readFileBytes(failedDeliveriesPath(out_)).find('@'), std::string::npos);
}

// A failure of the account rather than of a guest is recorded as its kind too.
TEST_F(EventThread, AnAccountThatFailsIsRecordedAsItsKind) {
  // A server is started only to be given a port and is gone when the scope ends, which leaves a
  // port number at which nothing listens.
  int closedPort = 0;
  {
    Server gone(Server::Mode::Plain, "", "");
    ASSERT_TRUE(gone.started()) << gone.error();
    closedPort = gone.port();
  }
  Server tls(Server::Mode::StartTls, "studio@example.test", "s3cret");
  ASSERT_TRUE(tls.started()) << tls.error();
  const struct {
    const char* what;
    int port;
    bool login;
    const char* recorded;
  } cases[] = {
      {"no server at the port", closedPort, false, "server unreachable"},
      {"a wrong password", tls.port(), true, "535 5.7.8 login refused"},
  };
  // The stamp grows from case to case. The first case's job stays in the folder with its photo, so
  // it counts as done and the second case delivers only its own.
  long long stamp = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is added to across runs, so it is removed to make the single line expected below
    // this case's. In the first round there is no file yet, and remove() accepts that.
    std::filesystem::remove(failedDeliveriesPath(out_));
    RecordingAlerts alerts;
    const std::string name = job(shot("guest", QColor(0, 0, 220)), 3, "guest@example.test", ++stamp);
    EventSettings account = settings(c.port);
    if (c.login) {
      account.mail.account.userName = "studio@example.test";
      account.mail.account.password = "wrong";
      account.mail.account.startTls = true;
      // The test server's certificate is given as the authority, so the connection gets through
      // TLS and fails at the login, the step this case is about.
      account.mail.account.caFile = Server::certificateFile();
    }
    EventSendAndPrint delivery(*mail_, sink_);
    EventMode mode(*main_, *event_, operations_, delivery, nullptr);
    ASSERT_TRUE(mode.start(account));
    ASSERT_TRUE(runUntil([&] { return exists(name + ".jpg"); }));
    mode.quit();
    const std::vector<std::vector<std::string>> record = failedDeliveries();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0][1], name + ".jpg");
    // With no server there is no reply, so the record has words and no codes; the refused login
    // has both.
    EXPECT_EQ(record[0][2], c.recorded);
    EXPECT_TRUE(alerts.titles().empty());
  }
}

// The counts the event thread reports, as the event tab shows them.
class RecordingStatus final : public EventStatusSink {
 public:
  void showEventCounts(int, int) override {}
  void showPhotoCount(int) override {}
  // Each call replaces the values instead of adding to them: the counts handed over are totals so
  // far, so the last call holds the final result.
  void showDeliveries(const DeliveryCounts& deliveries) override {
    sent = deliveries.sent;
    failed = deliveries.failed;
    std::lock_guard lock(mutex);
    record = deliveries.record;
  }
  void eventThreadEnded() override {}

  // The counts are atomic and can be read without the lock while the event runs; record is a
  // string and is written under the mutex.
  std::atomic<int> sent{0}, failed{0};
  std::mutex mutex;
  std::string record;
};

// A hundred guests, each with a colour and an address of their own; the server refuses every third
// message with a reply that repeats the address. Every photo reaches its own guest, and every job is
// received or on record, once, without a box and without the guest's address.
TEST_F(EventThread, EveryGuestGetsTheirOwnPhotoOrIsReported) {
  constexpr int kGuests = 100;
  // Of 100 messages, every third is refused, which makes 33 refusals and 67 received. In the reply
  // {to} becomes the recipient, so a copied reply would put an address in the record.
  Server server(Server::Mode::Plain, "", "", 3, "451 4.3.0 {to} over quota, try later");
  ASSERT_TRUE(server.started()) << server.error();
  RecordingAlerts alerts;
  RecordingStatus status;
  // Red carries the units digit and blue the tens digit, in steps of 22. Guest 47 gets red 30 + 22
  // * 7 = 184 and blue 30 + 22 * 4 = 118, and guest 99 reaches 228, still within a byte. Any two
  // guests are at least 22 apart, so JPEG losses below 11 in total cannot make another guest's
  // colour the nearest.
  const auto colour = [](int i) { return QColor(30 + 22 * (i % 10), 0, 30 + 22 * (i / 10)); };
  const auto address = [](int i) { return "guest" + std::to_string(i) + "@example.test"; };
  std::vector<std::string> names;
  for (int i = 0; i < kGuests; ++i)
    names.push_back(job(shot("guest" + std::to_string(i), colour(i)), 3, address(i), 1000 + i));
  EventSendAndPrint delivery(*mail_, sink_);
  EventMode mode(*main_, *event_, operations_, delivery, &status);
  ASSERT_TRUE(mode.start(settings(server.port())));
  // The photos of refused guests are waited for too, as they are saved like the rest.
  ASSERT_TRUE(runUntil([&] {
    return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return exists(n + ".jpg"); });
  }));
  mode.quit();

  const auto messages = server.messages();
  std::set<int> received;
  for (std::size_t m = 0; m < messages.size(); ++m) {
    const std::string to = messages[m]["rcpt_tos"].toArray()[0].toString().toStdString();
    // Skips the five letters of "guest"; stoi then stops at the @, so guest47 gives 47, which is
    // also the index into names.
    const int guest = std::stoi(to.substr(5));
    EXPECT_EQ(messages[m]["attachment_name"].toString().toStdString(), names[guest] + ".jpg");
    // The nearest of the hundred colours is the recipient's own.
    const QColor got = middle(decodedAttachment(server, m));
    // The starting distance is far above the largest possible one, 2 * 255 = 510, so the first
    // colour tried always replaces it.
    int nearest = -1, best = 1 << 30;
    for (int i = 0; i < kGuests; ++i) {
      const int d = std::abs(got.red() - colour(i).red()) + std::abs(got.blue() - colour(i).blue());
      if (d < best) best = d, nearest = i;
    }
    EXPECT_EQ(nearest, guest) << to;
    received.insert(guest);
  }
  // A multiset, so that a job recorded twice counts as 2 and breaks the sum of 1 checked for each
  // guest below.
  std::multiset<int> reported;
  for (const std::vector<std::string>& line : failedDeliveries()) {
    ASSERT_EQ(line.size(), 3u);
    EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(line[0]), "yyyy-MM-dd HH:mm:ss").isValid())
        << line[0];
    // The reply's text speaks of a quota but the codes do not, and the record follows the codes.
    EXPECT_EQ(line[2], "451 4.3.0 server problem, for now");
    for (int i = 0; i < kGuests; ++i)
      if (line[1] == names[i] + ".jpg") reported.insert(i);
  }
  EXPECT_EQ(received.size(), static_cast<std::size_t>(kGuests - kGuests / 3));
  EXPECT_EQ(reported.size(), static_cast<std::size_t>(kGuests / 3));
  // For each guest exactly one of the two holds: the photo was received, or the failure is on
  // record. Neither gives 0 and both give 2.
  for (int i = 0; i < kGuests; ++i) EXPECT_EQ(received.count(i) + reported.count(i), 1u) << i;
  EXPECT_EQ(readFileBytes(failedDeliveriesPath(out_)).find("@"), std::string::npos);
  EXPECT_TRUE(alerts.titles().empty());
  EXPECT_EQ(status.sent.load(), kGuests - kGuests / 3);
  EXPECT_EQ(status.failed.load(), kGuests / 3);
  EXPECT_EQ(status.record, failedDeliveriesPath(out_));
}

// --- A crash while a delivery is held ---

// Records deliveries; with hold set, the first one writes a marker and never returns.
class HeldDelivery final : public EventDelivery {
 public:
  // Empty means that deliveries return at once. It has to be set before the event mode starts,
  // since mail() reads it without the lock.
  std::string holdMarker;
  // One entry for each delivery: the attachment name, the address and the size in bytes, with
  // blanks between them.
  std::vector<std::string> mailed;
  std::mutex mutex;
  MailOutcome mail(const std::string& path, const std::string& attachmentName, const std::string& address,
                   const EventSettings&) override {
    if (!holdMarker.empty()) {
      // The marker is written once the delivery has begun and before the endless wait, so a test
      // that sees it knows that this process is in the middle of a delivery.
      writeFileBytes(holdMarker, readFileBytes(path));
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::lock_guard lock(mutex);
    mailed.push_back(attachmentName + " " + address + " " + std::to_string(readFileBytes(path).size()));
    return {true, false, {}, {}};
  }
  bool print(SystemInfo&, const std::string&) override { return true; }
};

// Hands the parent's output folder to the child process; its absence tells an ordinary run of all
// the tests to skip the child's part.
constexpr char kCrashFolder[] = "PLOVIK_EVENT_CRASH_FOLDER";

// Run only as the child of the test below, which kills it while its delivery is held.
TEST_F(EventFixture, CrashChildHoldsItsDelivery) {
  const char* folder = std::getenv(kCrashFolder);
  if (folder == nullptr) GTEST_SKIP() << "run by EventThread.ACrashWhileDeliveringIsMadeGoodAfterRestart";
  HeldDelivery delivery;
  // The marker goes beside the output folder, not into it, so it cannot be taken for one of the
  // event's files. The parent waits for the same path as "held" in its temporary root.
  delivery.holdMarker = std::string(folder) + "/../held";
  EventMode mode(*main_, *event_, operations_, delivery, nullptr);
  EventSettings own = settings();
  // settings() names the output folder of this process's own fixture, which has no job in it; the
  // job to hold is in the parent's folder.
  own.outputFolder = folder;
  ASSERT_TRUE(mode.start(own));
  // The condition never holds, so this keeps the main thread's events running while the delivery
  // is held. The 60000 rounds of at least 5 ms give the parent five minutes or more to end the
  // process.
  runUntil([] { return false; });
}

TEST_F(EventThread, ACrashWhileDeliveringIsMadeGoodAfterRestart) {
  const std::string name = job(shot("crash", QColor(220, 0, 0)), 3, "guest@example.test", 77);
  QProcess child;
  // The system's environment is kept and one variable added, so the child runs under the same
  // conditions as this process.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kCrashFolder, QString::fromStdString(out_));
  child.setProcessEnvironment(environment);
  // The child is this same test program, limited by the filter to the one test that holds its
  // delivery.
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=EventFixture.CrashChildHoldsItsDelivery"});
  ASSERT_TRUE(child.waitForStarted());
  const std::string held = (temp_.root() / "held").string();
  // The wait also ends if the child stops early, for instance on a failed assertion; its output is
  // then shown at once instead of after the full time limit.
  ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(held) || child.state() == QProcess::NotRunning; }))
      << child.readAllStandardOutput().toStdString();
  ASSERT_TRUE(std::filesystem::exists(held)) << child.readAllStandardOutput().toStdString();
  // kill() ends the process without running destructors or any clean-up, as a crash would, so the
  // temporary photo stays behind.
  child.kill();
  // The folder is looked at only after the child has ended, when nothing writes to it any more.
  child.waitForFinished();
  std::filesystem::path part;
  // The photo under its temporary name starts with the final name followed by .plovik~; rfind with
  // position 0 tests for that beginning.
  for (const auto& entry : std::filesystem::directory_iterator(out_))
    if (entry.path().filename().string().rfind(name + ".jpg.plovik~", 0) == 0) part = entry.path();
  ASSERT_FALSE(part.empty());
  // The photo gets its final name only after the delivery returns. A crash in between leaves the
  // job open, and that is what makes the restart deliver it.
  EXPECT_FALSE(exists(name + ".jpg"));
  // The crash happened a while before the restart.
  ageFile(part, kLeftoverAge);

  // No marker is set, so this delivery returns at once and records what it was given.
  HeldDelivery delivery;
  EventMode mode(*main_, *event_, operations_, delivery, nullptr);
  ASSERT_TRUE(mode.start(settings()));
  ASSERT_TRUE(runUntil([&] { return exists(name + ".jpg"); }));
  mode.quit();
  // Exactly one delivery: the interrupted job is sent again after the restart, and only once.
  ASSERT_EQ(delivery.mailed.size(), 1u);
  // Only the beginning is compared, because the entry ends with the photo's size in bytes, which
  // depends on the JPEG encoder.
  EXPECT_EQ(delivery.mailed[0].rfind(name + ".jpg guest@example.test ", 0), 0u) << delivery.mailed[0];
  // The restart also clears away the crashed save, which it may do because the file was made old
  // enough above.
  EXPECT_FALSE(std::filesystem::exists(part));
}

}  // namespace
}  // namespace plovik::test
