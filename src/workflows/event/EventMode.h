#pragma once
// The event thread: it renders every job of the event output folder that has no photo yet with the
// event composition, saves the photo beside the job and delivers it (print, mail or text message),
// while the operator goes on with the main composition.
//
// A photo is written under a temporary name of this process (temporaryPathFor "<job>.jpg"), delivered
// from there under the name "<job>.jpg" and renamed only then, so a job interrupted between saving and
// delivering is rendered and delivered again at the next start, whose sweep removes such leftovers
// once their process is gone (and only ours: another station's photo in flight stays). A job that cannot be read or whose
// sources do not decode delivers nothing: it is told once and tried again at the next start.
// Deliveries show no alert, which would take the operator's clicks at a busy event: their outcome goes
// to the status sink as counts, and each failure to the log and to the record of failed deliveries, or,
// where the record refuses it, to the status sink.
//
// Threads: start, stop, updateSettings and quit belong to the main thread and never wait on the event
// thread or the engine. The thread reads the settings only as the copy given to start or
// updateSettings, and the main composition only for its bEventModeAcvtive.
#include <QImage>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "engine/PassOperations.h"
#include "engine/passes/RenderHost.h"
#include "platform/PrintSink.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/mail/SendSomeMail.h"

namespace plovik {

class SystemInfo;

// What the event thread uses of the settings, copied on the main thread.
struct EventSettings {
  std::string outputFolder;
  std::string mailTitle, mailBody;
  std::string templateTitle;
  int templateIndex = 0;
  std::string printerName;
  MailSetup mail;
};

// The event settings of settings, with mail as the account to send with.
EventSettings eventSettingsFrom(const PLVInfo& settings, MailSetup mail);

// Delivery of a rendered job; called on the event thread.
class EventDelivery {
 public:
  virtual ~EventDelivery() = default;
  // Mails the photo at path, named attachmentName, to address, without an alert.
  virtual MailOutcome mail(const std::string& path, const std::string& attachmentName,
                           const std::string& address, const EventSettings& settings) = 0;
  // Prints the photo at path with the event composition (its event template, printer and count).
  virtual bool print(SystemInfo& eventComposition, const std::string& path) = 0;
};

// The application's delivery: mail through SendSomeMail, prints through a sink.
class EventSendAndPrint final : public EventDelivery {
 public:
  EventSendAndPrint(SendSomeMail& mail, PrintSink& sink) : mail_(mail), sink_(sink) {}
  MailOutcome mail(const std::string& path, const std::string& attachmentName, const std::string& address,
                   const EventSettings& settings) override;
  bool print(SystemInfo& eventComposition, const std::string& path) override;

 private:
  SendSomeMail& mail_;
  PrintSink& sink_;
  QImage canvas_;  // the event thread's template canvas
};

// The deliveries of a run, as the event tab shows them.
struct DeliveryCounts {
  int sent = 0, failed = 0;
  std::string record;  // the record that lists the failures
  // Failures the record could not take (full, unwritable), and of the last: the photo, its cause and
  // why the record refused it.
  int unrecorded = 0;
  std::string lastUnrecorded;
};

// What the event tab shows of the thread's work; called on the event thread, so implementations post.
class EventStatusSink {
 public:
  virtual ~EventStatusSink() = default;
  // A scan found photos and jobs in the output folder.
  virtual void showEventCounts(int photos, int jobs) = 0;
  // A job's photo was written.
  virtual void showPhotoCount(int photos) = 0;
  // A delivery (mail, text message or print) was made or failed.
  virtual void showDeliveries(const DeliveryCounts& deliveries) = 0;
  // The thread ended after a stop: Start may be enabled.
  virtual void eventThreadEnded() = 0;
};

// The event thread's host: text labels are laid out on the main thread for the event composition,
// alerts are shown; nothing of the main window is touched.
class EventRenderHost final : public RenderHost {
 public:
  void redraw() override {}
  void passStarted(const std::string&) override {}
  void passEnded(const std::string&) override {}
  void resizeMainWindow(const WindowFrame&) override {}
  void refreshScalePanel() override {}
  void exitEditorMode() override {}
  void layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) override;
  void alert(const std::string& title, const std::string& message) override;
};

class EventMode {
 public:
  // Nothing is owned; all outlive this object. status may be null.
  EventMode(SystemInfo& mainComposition, SystemInfo& eventComposition, PassOperations& operations,
            EventDelivery& delivery, EventStatusSink* status);
  // Stops the thread and joins it.
  ~EventMode();
  EventMode(const EventMode&) = delete;
  EventMode& operator=(const EventMode&) = delete;

  // Main thread. Sweeps the leftovers of gone processes from the output folder, forgets the jobs that failed in earlier runs and the
  // delivery counts, sets the main composition's bEventModeAcvtive and starts the thread. False, and nothing
  // done, while the thread of the previous run is still finishing its job.
  bool start(const EventSettings& settings);
  // Main thread: clears bEventModeAcvtive; the thread ends after the job in progress.
  void stop();
  // Main thread: the settings the next job uses.
  void updateSettings(const EventSettings& settings);
  // Main thread, before any start: where the thread reports (may be null).
  void setStatus(EventStatusSink* status) { status_ = status; }
  // Whether the thread of the last start has ended (true before any start).
  bool ended() const { return ended_.load(); }
  // Stops the thread, giving up any render or text layout in progress, and joins it.
  void quit();

  // The event composition; only the event thread touches it while a run is going.
  SystemInfo& eventComposition() { return event_; }

 private:
  void eventModeThread();
  // Renders and delivers one job of folder; false when it failed and must wait for the next start.
  bool renderJob(const std::string& job, const EventSettings& settings);
  void tell(const std::string& job, const std::string& what);
  // Counts a delivery of photo; failure, when set, says why it failed in our own words and codes.
  void report(const std::string& folder, const std::string& photo, const std::optional<std::string>& failure);
  EventSettings settings() const;
  bool active() const;

  SystemInfo& main_;
  SystemInfo& event_;
  PassOperations& operations_;
  EventDelivery& delivery_;
  EventStatusSink* status_;
  EventRenderHost host_;
  NextFileInFolder nextEventJPG_, nextEventPLV_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  EventSettings settings_;
  // Jobs that failed in this run; touched only by the event thread (and by start, with no thread).
  std::set<std::string> failed_;
  // This run's deliveries; touched like failed_.
  DeliveryCounts deliveries_;
  std::atomic<bool> quit_{false};
  std::atomic<bool> ended_{true};
  std::thread thread_;
};

}  // namespace plovik
