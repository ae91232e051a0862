/*
 * Runs event mode on a thread of its own that scans the output folder for job files, renders each
 * one that has no photo yet, delivers it by mail or printer, and then gives the photo its final
 * name. Settings cross to the thread as a copy guarded by mutex_. Two flags end the loop: stop
 * clears the active flag and returns at once, quit sets quit_ and waits for the thread. Jobs that
 * fail are remembered in failed_ until the next start.
 */
#include "workflows/event/EventMode.h"

#include <QtGlobal>
#include <chrono>
#include <filesystem>

#include "engine/passes/EventRender.h"
#include "engine/passes/TextHandOff.h"
#include "model/ImageFileType.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "platform/MailTransport.h"
#include "platform/WholeFile.h"
#include "workflows/event/EventRules.h"
#include "workflows/event/FailedDeliveries.h"
#include "workflows/print/TemplatePrint.h"

namespace plovik {

namespace {

// The mode travels inside the job file, so 2 and 3 must agree with the numbers requestEventJob
// uses.
constexpr int kSaveAndPrint = 2, kSaveAndMail = 3, kSaveAndText = 4;
constexpr auto kScanPause = std::chrono::milliseconds(500);

}  // namespace

EventSettings eventSettingsFrom(const PLVInfo& settings, MailSetup mail) {
  EventSettings copy;
  copy.outputFolder = settings.sEventModeOutputFolder;
  copy.mailTitle = settings.sEventModeEmailTitle;
  copy.mailBody = settings.sEventModeEmailBody;
  copy.templateTitle = settings.sEventModeSelectedTemplate;
  copy.templateIndex = settings.iEventModeSelectedTemplate;
  copy.printerName = settings.sEventModePrinterName;
  copy.mail = std::move(mail);
  return copy;
}

MailOutcome EventSendAndPrint::mail(const std::string& path, const std::string& attachmentName,
                                    const std::string& address, const EventSettings& settings) {
  const MailRequest request{address, settings.mailTitle, settings.mailBody, path, attachmentName};
  return mail_.sendWithoutAlerts(request, settings.mail);
}

bool EventSendAndPrint::print(SystemInfo& eventComposition, const std::string& path) {
  return printEventFile(eventComposition, path, canvas_, sink_) == PrintOutcome::Printed;
}

void EventRenderHost::layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) {
  postTextLayout(composition, std::move(label));
}

void EventRenderHost::alert(const std::string& title, const std::string& message) { showAlert(title, message); }

EventMode::EventMode(SystemInfo& mainComposition, SystemInfo& eventComposition, PassOperations& operations,
                     EventDelivery& delivery, EventStatusSink* status)
    : main_(mainComposition), event_(eventComposition), operations_(operations), delivery_(delivery),
      status_(status) {}

EventMode::~EventMode() { quit(); }

// Refuses while a run has not ended, and for good once quit has been called, since nothing here
// clears quit_.
bool EventMode::start(const EventSettings& settings) {
  if (!ended_.load() || quit_.load()) return false;
  // A run that ended by itself leaves a joinable thread, and assigning a new one over it would
  // terminate the program. After the join no other thread of this object uses failed_, deliveries_
  // or the two scanners, so they can be reset without a lock.
  if (thread_.joinable()) thread_.join();
  removeLeftoversIn(settings.outputFolder);
  failed_.clear();
  deliveries_ = DeliveryCounts{};
  deliveries_.record = failedDeliveriesPath(settings.outputFolder);
  nextEventJPG_.setFolderToCheck(settings.outputFolder);
  nextEventPLV_.setFolderToCheck(settings.outputFolder);
  // Must come before ended_ is cleared: updateSettings accepts a new output folder only while no
  // run is going on.
  updateSettings(settings);
  // Set before the thread is created, which would otherwise find active() false and leave its loop
  // at once.
  main_.bEventModeAcvtive = true;
  ended_ = false;
  thread_ = std::thread([this] { eventModeThread(); });
  return true;
}

// Does not wait: the thread finishes the job in hand and leaves at its next test of active(). A
// notify that comes just before the wait begins costs at most one scan pause.
void EventMode::stop() {
  main_.bEventModeAcvtive = false;
  wake_.notify_all();
}

void EventMode::updateSettings(const EventSettings& settings) {
  std::lock_guard lock(mutex_);
  // The output folder is the one the thread scans: it stays as the run started.
  const std::string folder = ended_.load() ? settings.outputFolder : settings_.outputFolder;
  settings_ = settings;
  settings_.outputFolder = folder;
}

void EventMode::quit() {
  {
    // quit_ changes under the mutex of the wait, so the wake-up cannot slip in between the
    // thread's test and its sleep. The lock must be released before the join, because the thread
    // needs the same mutex to finish.
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

EventSettings EventMode::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

bool EventMode::active() const { return main_.bEventModeAcvtive.load() && !quit_.load(); }

void EventMode::eventModeThread() {
  while (active()) {
    const std::string folder = settings().outputFolder;
    nextEventJPG_.FindPhotosInFolder();
    nextEventPLV_.FindPLVInFolder();
    const std::vector<std::string> photos = nextEventJPG_.oFilesInFolder();
    const std::vector<std::string> jobs = nextEventPLV_.oFilesInFolder();
    if (status_) status_->showEventCounts(static_cast<int>(photos.size()), static_cast<int>(jobs.size()));
    int photoCount = static_cast<int>(photos.size());
    for (const std::string& file : jobs) {
      if (!active()) break;
      // Cuts the four characters of ".plv": "shot_123.plv" becomes "shot_123", the name the photo
      // and failed_ go by.
      const std::string job = file.substr(0, file.size() - 4);
      if (eventJobDone(job, photos) || failed_.count(job) != 0) continue;
      // The settings are fetched anew for each job, so a change made during a scan applies from
      // the next job on, not to the one being rendered.
      if (renderJob(file, settings())) {
        if (status_) status_->showPhotoCount(++photoCount);
      } else if (!quit_.load()) {
        // A failed job is skipped for the rest of this run instead of raising its alert on every
        // scan. One cut short by quit is not a failure and is not entered.
        failed_.insert(job);
      }
    }
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, kScanPause, [this] { return !active(); });
  }
  // Set before the sink is told, so that a start made in answer to the message is not refused.
  // After quit the sink hears nothing.
  ended_ = true;
  if (status_ && !quit_.load()) status_->eventThreadEnded();
}

void EventMode::tell(const std::string& job, const std::string& what) {
  qWarning("Event job %s: %s", job.c_str(), what.c_str());
  host_.alert("Event Job Not Done", job + ": " + what);
}

// An empty failure means delivered. A failure is also entered in the folder's record; if that
// entry cannot be made, the returned reason is kept in the counts so the sink can still show it.
void EventMode::report(const std::string& folder, const std::string& photo,
                       const std::optional<std::string>& failure) {
  if (failure) {
    ++deliveries_.failed;
    qWarning("Delivery of %s failed: %s", photo.c_str(), failure->c_str());
    if (const std::optional<std::string> refused = recordFailedDelivery(folder, photo, *failure)) {
      ++deliveries_.unrecorded;
      deliveries_.lastUnrecorded = photo + ", " + *failure + ": " + *refused;
    }
  } else {
    ++deliveries_.sent;
  }
  if (status_) status_->showDeliveries(deliveries_);
}

// Answers true once the photo has its final name, even if the delivery failed: that is counted and
// recorded by report, and the job is not repeated for it.
bool EventMode::renderJob(const std::string& file, const EventSettings& settings) {
  const std::string job = file.substr(0, file.size() - 4);
  const std::string folder = settings.outputFolder;
  SystemInfo& ev = event_;
  {
    std::lock_guard lock(settingsMutex());
    PLVInfo& own = *ev.oPLVInfo;
    own.sEventModeSelectedTemplate = settings.templateTitle;
    own.iEventModeSelectedTemplate = settings.templateIndex;
    own.sEventModePrinterName = settings.printerName;
    own.sEventModeEmailTitle = settings.mailTitle;
    own.sEventModeEmailBody = settings.mailBody;
  }
  // Remembered before the load, which may bring another output size; the comparison afterwards
  // decides whether the size has to be applied.
  const std::string sizeBefore = ev.imageSizeName();
  if (!ev.LoadImageStateFromXML(folder + "/" + file, kLoadEverything)) {
    tell(job, "the job file cannot be read; it is tried again at the next start.");
    return false;
  }
  ev.adoptPendingObjects();
  // The exchange stands first so that the flag is always consumed; placed after the comparison it
  // could be skipped and trigger a needless size change on a later job.
  if (ev.bChangeImageSize.exchange(false) || ev.imageSizeName() != sizeBefore) ev.ChangeImageSize();
  if (!loadAndCombineFiles(ev, operations_, &host_, &quit_)) {
    if (!quit_.load()) tell(job, "its pictures could not be read; it is tried again at the next start.");
    return false;
  }

  const int mode = ev.iEventSaveMode;
  const std::string address = ev.sEventEmail;
  const std::string photo = job + ".jpg";
  // A temporary name of this process: the sweeps remove it once the process is gone, and never touch
  // another station's photo in flight.
  const std::string part = temporaryPathFor(folder + "/" + photo);
  bool saved = false;
  // For a text message the small preview is sampled from the full picture and saved. If either
  // buffer is absent, saved stays false and the job ends with the alert below.
  if (mode == kSaveAndText) {
    const PixelBufferPtr full = ev.pCombinedBitmapInfo->pBitmapData;
    const PixelBufferPtr preview = ev.pCombinedBitmapInfo->pBitmapDataLowRes;
    if (full && preview) {
      sampleNearest(*full, *preview);
      saved = ev.saveImageToDisk(part, kImageFileJpeg, 0);
    }
  } else {
    saved = ev.saveImageToDisk(part, kImageFileJpeg, kExportFullResolution);
  }
  if (!saved) {
    tell(job, "the photo could not be saved; it is tried again at the next start.");
    return false;
  }

  if (mode == kSaveAndMail || mode == kSaveAndText) {
    // The address comes from a file anyone may drop into the folder.
    if (!isPlainMailAddress(address)) {
      report(folder, photo, "the job's address is not a mail address");
    } else {
      // The file still has its temporary name here, so the photo's name is passed separately for
      // the attachment.
      const MailOutcome sent = delivery_.mail(part, photo, address, settings);
      report(folder, photo, sent.sent ? std::nullopt : std::optional(sent.failure.summary()));
    }
  } else if (mode == kSaveAndPrint) {
    const bool printed = delivery_.print(ev, part);
    report(folder, photo, printed ? std::nullopt : std::optional<std::string>("the printer did not take it"));
  }
  std::error_code error;
  // Both names lie in the same folder, so the rename moves no data and nobody sees a half-written
  // photo under the final name. It follows the delivery attempt because later scans recognise a
  // finished job by its photo.
  std::filesystem::rename(part, folder + "/" + photo, error);
  if (error) {
    tell(job, "the photo could not be named " + photo + ": " + error.message());
    return false;
  }
  return true;
}

}  // namespace plovik
