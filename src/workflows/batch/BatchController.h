#pragma once
// Batch compositing: renders every foreground x background x settings combination of three folders,
// or every job of a job list, through the main composition, and saves each result with its
// subject-mask preview (and, on request, its project file) into the output folder.
//
// The batch has no thread of its own. The tab's actions run on the main thread; the work is the batch
// step, which the worker runs in its idle cycles: it saves the result rendered since the previous
// step, chooses the next combination not in the history, loads only what changed and requests a pass.
//
// The history ("ForegroundHistory.dat") lives in the output folder only, and a combination enters it
// once its result has been saved. A history that cannot be read stops the Start, or the run, and is
// kept aside: taken for an empty one, every result would be made again.
//
// Beside the history the batch keeps a journal of the files it saves
// (BatchResults.h): each result is entered before its first file and completed when they are whole, so
// that its scans never take its own results for photos, whatever stopped an earlier run. A result is
// skipped rather than written over one of the batch's sources, a file an earlier result of the same run
// took, or a file standing at its name that the batch did not make from the same sources: an earlier
// run's result of another photo or the user's own file. Where the results land among the photos the
// batch reads, a record that cannot be read stops the Start.
//
// The numbered style numbers on past the last number standing in the output folder (not from 1 at each
// Start), so that a stopped batch finishes and a later one adds after it; a result made again from the
// same sources keeps its own number.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/passes/IdleSteps.h"
#include "platform/MainThread.h"
#include "workflows/batch/BatchCombination.h"
#include "workflows/batch/BatchJobList.h"
#include "workflows/batch/BatchResults.h"
#include "workflows/batch/BatchSettings.h"
#include "workflows/batch/BatchStatusSink.h"
#include "workflows/folders/FileIdentities.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/folders/SettleWait.h"

namespace plovik {

struct PLVInfo;
class SystemInfo;

inline constexpr char kBatchHistoryFileName[] = "ForegroundHistory.dat";

class BatchController {
 public:
  // Wires the scanners from the composition's settings; the batch starts stopped. settleSleep is one
  // pause of the wait for a new foreground that may still be growing.
  explicit BatchController(SystemInfo& composition, SettleSleep settleSleep = defaultSettleSleep());
  BatchController(const BatchController&) = delete;
  BatchController& operator=(const BatchController&) = delete;

  // The tab; nullptr (the start) drops the status. Once this returns, the previous sink is called no
  // more, so a tab detaches itself in its destructor.
  void attachStatusSink(BatchStatusSink* sink);

  // --- Panel actions (main thread). Each saves the settings file at once. ---
  // A folder; the empty string clears it. Folders that count recount.
  void setForegroundFolder(const std::string& folder);
  void setBackgroundFolder(const std::string& folder);
  void setPLVFolder(const std::string& folder);
  // Also moves the history into the new output folder.
  void setOutputFolder(const std::string& folder);
  // 1 JPEG, 2 PNG, 3 TIFF; any other value leaves the type.
  void setOutputType(int32_t type);
  // 1 combined names, 2 numbered, 3 folders; any other value leaves the style.
  void setOutputStyle(int32_t style);
  void setWatchAndLowResolution(bool watch, bool lowResolution);
  void setUseSubfolders(bool on);
  void setUseJobList(bool on);
  // Deletes the history file and recounts.
  void clearHistory();
  // Starts a batch from the next idle cycle of the worker. Refused, with an alert that says why, while
  // there is no output folder or it is not an absolute path, and when the history stands but cannot be
  // read: it is then kept aside, and the next Start begins a new one. Answers whether the batch runs.
  bool start();
  // The next step saves the pending result and stops.
  void stop();

  // Recounts the batch in its mode, posts the counts to the tab and returns the total.
  int32_t ShowBatchStatus();

  // --- State, for the tab and tests ---
  BatchSettings settings() const;
  bool isStopped() const { return bBatchProcessingStopped.load(); }
  int32_t iTotalInBatch() const { return iTotalInBatch_.load(); }
  int32_t iNextFileNumber() const { return iNextFileNumber_.load(); }
  // Results of this run passed over because they would have replaced one of the batch's sources, an
  // earlier result of the run or a file the batch did not make from the same sources.
  int32_t skippedResults() const { return iSkippedInBatch_.load(); }
  const NextFileInFolder& foregroundScanner() const { return nextBatchForegroundFile_; }

  // The batch step, run by the worker in each idle cycle once registered.
  void nextBatchImageToProcess(SystemInfo& composition);
  // Registers the batch step; the batch must outlive the worker's use of steps.
  void registerIdleStep(IdleSteps& steps);

 private:
  // What a recount found: the total, the second number the tab shows, and the lists and history the
  // step chooses from.
  struct Scan {
    int32_t total = 0;
    int32_t second = 0;
    std::vector<std::string> foregrounds, backgrounds, plvFiles;
    BatchHistory history;
  };
  // The combination the step works on, with the names its loads and its output use.
  struct Choice {
    BatchCombination combination;
    std::optional<BatchElement> job;  // set in job-list mode
  };

  void changeSettings(const std::function<void(PLVInfo&)>& change);
  Scan recount(const BatchSettings& settings);
  BatchJobDefaults jobDefaults(const BatchSettings& settings);
  std::optional<Choice> choose(SystemInfo& si, const BatchSettings& settings, const Scan& scan);
  void loadChanges(SystemInfo& si, const BatchSettings& settings, const Choice& choice);
  void loadSettingsFile(SystemInfo& si, const std::string& path);
  void adoptOutputSizeChange(SystemInfo& si, int previousSizeIndex);
  void setLayerSource(SystemInfo& si, bool foreground, const std::string& path);
  // The output path of a combination, without extension, as the naming style makes it.
  static std::string plannedOutputPath(const BatchSettings& settings, const BatchCombination& next,
                                       const std::string& currentForeground, int32_t fileNumber);
  // The output path of a combination; nothing, with a message, when it would leave the output folder.
  std::optional<std::string> outputPathFor(SystemInfo& si, const BatchSettings& settings,
                                           const Choice& choice, const std::string& madeFrom);
  // The photos and settings files the scanned batch reads.
  FileIdentities sourcesOf(const BatchSettings& settings, const Scan& scan);
  // What the batch still to run would do to files, found before it starts.
  struct PlannedClashes {
    std::vector<std::string> overSources;    // results that would be one of the batch's sources
    std::vector<std::string> overEachOther;  // results whose name an earlier result takes
    // Results, each with its photo, whose name a file not made from the same sources holds.
    std::vector<std::string> overOthers;
    bool amongPhotos = false;  // the output folder is one the batch reads from
    std::string record;        // what became of a results record that could not be read
  };
  // The first of a result's files that would replace a file the batch did not make from madeFrom.
  std::optional<std::string> replacedFile(const BatchSettings& settings,
                                          const std::vector<std::string>& files, const std::string& madeFrom);
  // Counts one result passed over and shows the count.
  int32_t countSkipped();
  // Recounts, then plans the results of the batch still to run; ownNumbers as the numbered style keeps them.
  PlannedClashes plannedClashes(const BatchSettings& settings,
                                const std::unordered_map<std::string, int32_t>& ownNumbers);
  // Refuses the start, with an alert, when the batch could not record its results, or when the record of
  // an output folder it reads photos from could not be read. Answers whether the batch may start.
  bool refuseWithoutRecord(const BatchSettings& settings, const BatchResultsRecords::Readied& record);
  // One alert that says all of it, when there is anything to say.
  void tellPlannedClashes(const PlannedClashes& clashes);
  // Saves the result of the last pass; only a saved result enters the history (and history) and the
  // record of results.
  bool savePendingResult(SystemInfo& si, const BatchSettings& settings, BatchHistory& history);
  void finishBatch();
  // Keeps an unreadable history aside and tells the user that the batch did not start (atStart) or
  // stopped. False when the history reads (or is missing) after all.
  bool keepUnreadableHistoryAside(bool atStart);
  // Calls tell with the attached sink, if any, under the lock that detaching takes.
  void tellSink(const std::function<void(BatchStatusSink&)>& tell);

  SystemInfo& composition_;
  const SettleSleep settleSleep_;
  std::mutex sinkMutex_;
  BatchStatusSink* sink_ = nullptr;

  // Under the settings lock: the tab writes it, the batch step reads it.
  BatchSettings settings_;
  // Serializes recounts, which the main thread and the worker both run over the same scanners.
  std::mutex recountMutex_;

  NextFileInFolder nextBatchForegroundFile_;
  NextFileInFolder nextBatchBackgroundFile_;
  NextFileInFolder nextBatchPLVFile_;
  BatchJobList jobList_;

  std::atomic<bool> bBatchProcessingStopped{true};
  std::atomic<bool> bStopBatchProcessing{false};
  std::atomic<bool> bSaveNextImage{false};
  std::atomic<bool> restartRequested_{false};
  std::atomic<int32_t> iTotalInBatch_{0};
  std::atomic<int32_t> iNextFileNumber_{1};
  std::atomic<int32_t> iSkippedInBatch_{0};

  // Worker only.
  std::string sLastForegroundFile = kUseCurrent;
  std::string sLastBackgroundFile = kUseCurrent;
  std::string sLastPLVFile = kUseCurrent;
  std::string sSaveFileName;
  int32_t pendingOutputType_ = 1;
  std::string pendingMadeFrom_;
  std::optional<std::string> pendingKey_;
  // Combinations passed over in this run, kept out of the choice as the history is.
  BatchHistory skippedKeys_;
  // The files this run's results were given, by name.
  std::unordered_set<std::string> runOutputs_;
  // The numbered style's numbers of results standing, by their sources: a result made again keeps its own.
  std::unordered_map<std::string, int32_t> ownNumbers_;
  // Under the settings lock: those numbers as the Start found them, for the run's first step.
  std::unordered_map<std::string, int32_t> startNumbers_;
  // The records of the output folder and of the folders the batch reads; shared by both threads.
  BatchResultsRecords records_;

  // Last, so that it closes first.
  PostGuard mainThread_;
};

}  // namespace plovik
