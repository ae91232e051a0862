#pragma once
// Batch printing: every photo of a watched folder that has not been printed yet, each on a page of
// its own laid out with the batch print template, on a printer chosen by name, without any panel.
// Printed photos are recorded in "History.dat" in the folder, so a restart does not print them again.
// A history that cannot be read stops the printing (or its Start) rather than have every photo
// printed again.
// A thread of its own works through the folder and, with watch on, waits for new photos.
//
// The thread works from copies taken at Start (template, printer, copies) and never touches the
// composition; everything it shows goes to the main thread. While it runs, the main thread leaves the
// scanner to it: the status shows the counts the thread last reported, and the history cannot be
// cleared.
#include <QImage>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/catalogues/ImageSize.h"
#include "platform/MainThread.h"
#include "platform/PrintSink.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/folders/SettleWait.h"

namespace plovik {

class SystemInfo;

inline constexpr char kBatchPrintHistoryName[] = "History.dat";

// What the batch-print tab shows; every call comes on the main thread.
class BatchPrintStatusSink {
 public:
  virtual ~BatchPrintStatusSink() = default;
  // The photo count of the folder, the count of printed photos and the status line.
  virtual void showBatchPrintStatus(int32_t fileCount, int32_t printedCount, const std::string& status) = 0;
  // The print thread ended: Start enabled, Stop disabled.
  virtual void batchPrintStopped() = 0;
};

class BatchPrinter {
 public:
  using PrinterList = std::function<std::vector<std::string>()>;

  // The settings live in composition's PLVInfo; pages go to sink (not owned).
  BatchPrinter(SystemInfo& composition, PrintSink& sink, PrinterList printers = installedPrinterNames);
  // Stops the thread after the photo it prints and joins it.
  ~BatchPrinter();
  BatchPrinter(const BatchPrinter&) = delete;
  BatchPrinter& operator=(const BatchPrinter&) = delete;

  void attachStatusSink(BatchPrintStatusSink* sink) { statusSink_ = sink; }
  // The pause while a new photo settles; kSettleInterval, ended by Stop, unless tests and benchmarks
  // inject their own.
  void setSettleWait(SettleSleep sleep, FileClockNow now = fileClockNow());
  // The pause between two looks at a watched folder with nothing new.
  void setWatchInterval(std::chrono::milliseconds interval) { watchInterval_ = interval; }

  std::vector<std::string> printerNames() const { return printers_(); }
  SystemInfo& composition() { return composition_; }

  // The scanner follows the batch print folder, its history "History.dat" in it. Main thread.
  void wire();
  // A new folder: stored, settings saved, the scanner pointed at it, status refreshed.
  void setFolder(const std::string& folder);
  // With watch on the thread waits for new photos instead of ending when the folder is done.
  void setWatch(bool watch);
  // The printer to use from now on: stored, settings saved.
  void setPrinterName(const std::string& name);
  // The printer list's choice: the last installed printer of the stored name, else the first (stored,
  // settings saved). -1 with no printer installed.
  int choosePrinter(const std::vector<std::string>& installed);
  // Deletes the history; refused (false) while printing, when the thread rewrites it at every photo.
  bool clearHistory();
  // Starts the print thread; false (nothing happens) with no printer installed or while printing. A
  // history that stands but cannot be read is kept aside and named in an alert, and nothing starts:
  // the next Start begins a new history.
  bool start();
  // The thread stops after the photo it prints.
  void stop();
  bool isPrinting() const { return printing_.load(); }
  // Waits for the thread to end (quit, tests).
  void join();
  // Shows the counts: rescanned when stopped, the thread's last report while printing.
  void ShowBatchPrintStatus();

  NextFileInFolder nextBatchPrintFile;
  std::atomic<bool> bEndPrinting{false};

 private:
  struct Run {
    PrinterPage page;
    std::string printer;
    std::string folder;
    int copies = 1;
  };
  void batchPrintThread(Run run);
  // Keeps an unreadable history aside and tells the user that printing did not start (atStart) or
  // stopped. False when the history reads (or is missing) after all.
  bool keepUnreadableHistoryAside(bool atStart);
  // Posts the counts and status to the sink; any thread.
  void postStatus(int32_t files, int32_t printed);
  // Sleeps up to interval; false when a stop or the quit ended the sleep.
  bool pause(std::chrono::milliseconds interval);
  void saveSettings();

  SystemInfo& composition_;
  PrintSink& sink_;
  PrinterList printers_;
  BatchPrintStatusSink* statusSink_ = nullptr;
  SettleSleep settleSleep_;
  FileClockNow settleNow_ = fileClockNow();
  std::chrono::milliseconds watchInterval_{500};
  std::atomic<bool> watch_{true};
  std::atomic<bool> printing_{false};
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  std::thread thread_;
  PostGuard guard_;  // last: blocks still queued never run once the printer is gone
};

}  // namespace plovik
