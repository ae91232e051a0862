/*
 * Prints the photos of a folder on a template, one after the other, on a thread of its own. start
 * gathers printer, page, copies and folder into a Run, points the scanner nextBatchPrintFile at
 * the folder and launches batchPrintThread, which prints a photo and records it in the history
 * before it looks for the next. During a run the scanner belongs to that thread; setFolder,
 * clearHistory and ShowBatchPrintStatus leave it alone. stop merely asks for the end and join
 * waits for it. Counts and the end of the run are posted through guard_ to the status sink.
 */
#include "workflows/print/BatchPrint.h"

#include <algorithm>

#include "model/SettingsLock.h"
#include "model/composition/SystemInfo.h"
#include "model/settings/PLVInfo.h"
#include "platform/Alerts.h"
#include "workflows/print/TemplateCanvas.h"
#include "workflows/print/TemplatePrint.h"

namespace plovik {
namespace {

constexpr char kStopped[] = "Batch Print Stopped";
constexpr char kUnreadableHistoryTitle[] = "The print history could not be read";
constexpr HistoryWork kPrintWork{"Batch printing", "nothing was printed",
                                 "photos already printed will be printed again"};

std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

BatchPrinter::BatchPrinter(SystemInfo& composition, PrintSink& sink, PrinterList printers)
    : composition_(composition), sink_(sink), printers_(std::move(printers)) {
  // The thread reads this copy in its loop, not the setting.
  watch_ = composition_.oPLVInfo->bWatchPrintFolder;
  // Stop ends a settle wait at once: the photo is left for the next run.
  settleSleep_ = [this] { pause(kSettleInterval); };
}

// Destroying a std::thread that is still joinable ends the program. stop has to come first, or
// join would wait for as long as the thread watches the folder.
BatchPrinter::~BatchPrinter() {
  stop();
  join();
}

// Replaces the wait set up in the constructor, so stop cuts a new sleep short only if that sleep
// sees to it itself. The thread uses both functions without a lock: set them before start.
void BatchPrinter::setSettleWait(SettleSleep sleep, FileClockNow now) {
  settleSleep_ = std::move(sleep);
  settleNow_ = std::move(now);
}

void BatchPrinter::saveSettings() { composition_.oPLVInfo->SavePLVFile(); }

void BatchPrinter::wire() {
  const std::string folder = composition_.oPLVInfo->sBatchPrintFolder;
  nextBatchPrintFile.setFolderToCheck(folder);
  nextBatchPrintFile.setHistoryFileLocation(folder, kBatchPrintHistoryName);
  watch_ = composition_.oPLVInfo->bWatchPrintFolder;
}

void BatchPrinter::setFolder(const std::string& folder) {
  composition_.oPLVInfo->sBatchPrintFolder = folder;
  saveSettings();
  // The thread keeps the scanner while it prints; the new folder is taken at the next Start.
  if (!isPrinting()) wire();
  ShowBatchPrintStatus();
}

// Works during a run too: the thread looks at watch_ when it finds no further photo, so switching
// it off ends the run at the next such look.
void BatchPrinter::setWatch(bool watch) {
  composition_.oPLVInfo->bWatchPrintFolder = watch;
  watch_ = watch;
}

void BatchPrinter::setPrinterName(const std::string& name) {
  setShared(composition_.oPLVInfo->sSelectedBatchPrinterName, name);
  saveSettings();
}

// Searched from the back, so that the last of several equal names counts: for A, B, B and a stored
// B, rend - last is 3, giving index 2. A stored name that is not installed is replaced by the
// first printer and saved; with no printers the result is -1 and the stored name stays.
int BatchPrinter::choosePrinter(const std::vector<std::string>& installed) {
  if (installed.empty()) return -1;
  const std::string stored = sharedCopy(composition_.oPLVInfo->sSelectedBatchPrinterName);
  const auto last = std::find(installed.rbegin(), installed.rend(), stored);
  if (last != installed.rend()) return static_cast<int>(installed.rend() - last) - 1;
  setPrinterName(installed.front());
  return 0;
}

bool BatchPrinter::clearHistory() {
  if (isPrinting()) return false;
  nextBatchPrintFile.ClearHistoryFile();
  ShowBatchPrintStatus();
  return true;
}

// True when an unreadable history was put aside and the user told; false when there was none, and
// then no alert appears.
bool BatchPrinter::keepUnreadableHistoryAside(bool atStart) {
  const std::optional<UnreadableHistory> unreadable = nextBatchPrintFile.keepUnreadableHistoryAside();
  if (!unreadable) return false;
  showAlert(kUnreadableHistoryTitle, unreadableHistoryMessage(*unreadable, kPrintWork, atStart));
  return true;
}

bool BatchPrinter::start() {
  if (isPrinting()) return false;
  const std::vector<std::string> installed = printers_();
  if (installed.empty()) return false;
  join();  // the thread of the last run has ended; reap it

  PLVInfo& settings = *composition_.oPLVInfo;
  Run run;
  const std::string stored = sharedCopy(settings.sSelectedBatchPrinterName);
  // A missing printer is replaced for this run alone; unlike choosePrinter, this leaves the
  // setting as it is.
  run.printer =
      std::find(installed.begin(), installed.end(), stored) != installed.end() ? stored : installed.front();
  // The title goes before the number: the stored index is used when no template bears the stored
  // title. An index out of range leaves run.page as Run creates it, and the thread checks the page
  // before printing.
  const int titled = lastTemplateTitled(composition_, settings.sSelectedBatchPrinterTemplate);
  const int index = titled >= 0 ? titled : settings.iSelectedBatchPrinterTemplate.load();
  if (index >= 0 && index < std::min(composition_.iPrinterPageCount, kMaxPrinterPages))
    run.page = composition_.oPrinterPages[static_cast<std::size_t>(index)];
  run.copies = takePrintCopies(composition_.iEventPrintCount);
  run.folder = settings.sBatchPrintFolder;
  wire();
  // Taken for an empty one, it would have every photo printed again and be written over.
  if (keepUnreadableHistoryAside(true)) return false;

  // Both flags are set before the thread exists. If the thread reset bEndPrinting itself, it could
  // undo a stop called right after start.
  bEndPrinting = false;
  printing_ = true;
  thread_ = std::thread([this, run = std::move(run)] { batchPrintThread(run); });
  return true;
}

void BatchPrinter::stop() {
  {
    // Without the lock the flag could change between the test in pause and its going to sleep, and
    // the notification would be missed until the slice ran out.
    std::lock_guard lock(wakeMutex_);
    bEndPrinting = true;
  }
  wake_.notify_all();
}

void BatchPrinter::join() {
  if (thread_.joinable()) thread_.join();
}

// True when the whole interval has passed, false when stop or the quit cut it short. An interval
// of 250 ms is slept as about 100, 100 and 50.
bool BatchPrinter::pause(std::chrono::milliseconds interval) {
  std::unique_lock lock(wakeMutex_);
  // Sliced, so that the quit, which nobody signals here, ends the sleep soon too.
  const auto until = std::chrono::steady_clock::now() + interval;
  while (!bEndPrinting && !isQuitting()) {
    const auto slice = std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
    wake_.wait_until(lock, slice, [this] { return bEndPrinting.load(); });
    if (std::chrono::steady_clock::now() >= until) break;
  }
  return !bEndPrinting && !isQuitting();
}

void BatchPrinter::postStatus(int32_t files, int32_t printed) {
  // The counts are copied into the closure, so that showing them does not touch the scanner, which
  // the thread may be using by then.
  guard_.post([this, files, printed] {
    if (statusSink_) statusSink_->showBatchPrintStatus(files, printed, kStopped);
  });
}

void BatchPrinter::ShowBatchPrintStatus() {
  if (isPrinting()) return;  // the thread reports its counts itself
  // The name found is dropped; the look is made for the counts read below.
  nextBatchPrintFile.NextFileToProcess();
  if (statusSink_)
    statusSink_->showBatchPrintStatus(nextBatchPrintFile.iFileCount(), nextBatchPrintFile.iProcessedCount(),
                                      kStopped);
}

void BatchPrinter::batchPrintThread(Run run) {
  QImage canvas;
  const auto stopWith = [](const std::string& message) { showAlert("Batch printing stopped", message); };
  if (templateCanvasSize(run.page).isEmpty()) {
    const std::string oversize = templateOversizeRefusal(run.page);
    stopWith(oversize.empty() ? "The batch print template has no page to print on." : oversize);
    // No return here: the flag skips the loop, and the end of the function still clears printing_
    // and reports the stop.
    bEndPrinting = true;
  }
  while (!bEndPrinting && !isQuitting()) {
    const std::optional<std::string> next = nextBatchPrintFile.NextFileToProcess();
    // Asked before next is used, so that no photo is printed on the strength of a history that
    // could not be read.
    if (!nextBatchPrintFile.historyProblem().empty()) {
      if (keepUnreadableHistoryAside(false)) break;
      continue;  // it reads again: look again
    }
    if (!next) {
      // Without watching, an empty queue ends the run; with it, a pause cut short does.
      if (!watch_ || !pause(watchInterval_)) break;
      continue;
    }
    const std::string path = run.folder + "/" + *next;
    // A photo still being copied in would print blank or cut off.
    waitUntilFileSettles(path, settleSleep_, settleNow_);
    if (bEndPrinting || isQuitting()) break;
    const QImage picture = decodePrintPicture(path, run.page);
    if (picture.isNull()) {
      // Recorded all the same, so that the queue moves on past it.
      showAlert("Photo not printed", "\"" + fileNameOf(path) + "\" could not be read and was not printed.");
    } else {
      const PrintOutcome outcome = printOnTemplate(canvas, run.page, picture, run.copies, run.printer, sink_);
      // Both failures leave the loop before the photo is recorded, so the next run meets it again.
      if (outcome == PrintOutcome::Refused) {
        stopWith("The printer \"" + run.printer + "\" did not take the job for \"" + fileNameOf(path) +
                 "\".");
        break;
      }
      if (outcome == PrintOutcome::NoTemplate) {
        stopWith("The batch print template has no page to print on.");
        break;
      }
    }
    // A history that cannot be written would print the same photo again at every look.
    if (!nextBatchPrintFile.AddProcessedFiles(*next)) {
      // One alert for each failure: if the history turned out unreadable, putting it aside has
      // already told the user, and stopWith is skipped. The run ends either way.
      if (nextBatchPrintFile.historyProblem().empty() || !keepUnreadableHistoryAside(false))
        stopWith("\"" + fileNameOf(path) + "\" could not be recorded in " + kBatchPrintHistoryName +
                 " in \"" + run.folder + "\"; the folder may be read-only.");
      break;
    }
    postStatus(nextBatchPrintFile.iFileCount(), nextBatchPrintFile.iProcessedCount());
  }
  postStatus(nextBatchPrintFile.iFileCount(), nextBatchPrintFile.iProcessedCount());
  // Cleared after the thread's last use of the scanner, which the other methods may touch from
  // here on. The stop is posted afterwards, so that a sink answering it with a new start is not
  // refused because of this run.
  printing_ = false;
  guard_.post([this] {
    if (statusSink_) statusSink_->batchPrintStopped();
  });
}

}  // namespace plovik
