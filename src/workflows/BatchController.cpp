/*
 * Runs a batch over folders of photos and settings files, or over a job list, one result per idle
 * step. A step recounts the input, saves the result rendered since the step before, chooses the
 * next combination, loads what differs and requests a pass; the following step saves that pass.
 * The setters write the composition's PLVInfo and refresh a locked copy, from which steps take
 * their settings. Starting and stopping only set flags that the next step acts on. The status sink
 * hears of new counts, a changed output size and the end.
 */
#include "workflows/BatchController.h"

#include <QtGlobal>
#include <algorithm>
#include <filesystem>

#include "engine/MaskPreview.h"
#include "model/ImageFileType.h"
#include "model/SystemInfo.h"
#include "platform/Alerts.h"
#include "platform/MainThread.h"
#include "platform/OwnFolder.h"
#include "workflows/BatchNaming.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {

// The output folder is the user's and used as it is; the folders the naming style puts below it are the
// batch's own.
void makeStyleFolders(const fs::path& result, const fs::path& outputFolder) {
  // Purely lexical, without asking the file system: for the result /out/red/a in /out this leaves
  // "red". The last component of the result is a file name and gets no folder.
  const fs::path below =
      result.parent_path().lexically_normal().lexically_relative(outputFolder.lexically_normal());
  fs::path folder = outputFolder;
  for (const fs::path& part : below) {
    // A result directly in the output folder gives ".", which needs no folder.
    if (part.empty() || part == ".") continue;
    folder /= part;
    makeOwnFolder(folder.string());
  }
}

BatchHistory historySet(const NextFileInFolder& scanner) {
  const std::optional<std::vector<std::string>> entries = scanner.oProcessedFiles();
  // Without a list of processed files nothing counts as done, so each combination is still open.
  if (!entries) return {};
  return BatchHistory(entries->begin(), entries->end());
}

}  // namespace

BatchController::BatchController(SystemInfo& composition, SettleSleep settleSleep)
    : composition_(composition), settleSleep_(std::move(settleSleep)) {
  settings_ = batchSettingsFrom(*composition_.oPLVInfo);
  // Only the foreground scanner gets a history location; it keeps the history for whole
  // combinations, not just for foregrounds.
  nextBatchForegroundFile_.setHistoryFileLocation(settings_.outputFolder, kBatchHistoryFileName);
  nextBatchForegroundFile_.setFolderToCheck(settings_.foregroundFolder);
  nextBatchBackgroundFile_.setFolderToCheck(settings_.backgroundFolder);
  nextBatchPLVFile_.setFolderToCheck(settings_.plvFolder);
}

void BatchController::attachStatusSink(BatchStatusSink* sink) {
  // The same lock is held while a sink is being called, so once this returns no call to the
  // previous sink is still running.
  std::lock_guard lock(sinkMutex_);
  sink_ = sink;
}

void BatchController::tellSink(const std::function<void(BatchStatusSink&)>& tell) {
  std::lock_guard lock(sinkMutex_);
  // Called with the lock held: a slow sink holds up attachStatusSink and other notifications.
  if (sink_ != nullptr) tell(*sink_);
}

// Returns a copy, so a step works with one consistent set even if the user changes a setting
// meanwhile.
BatchSettings BatchController::settings() const {
  std::lock_guard lock(settingsMutex_);
  return settings_;
}

void BatchController::changeSettings(const std::function<void(PLVInfo&)>& change) {
  PLVInfo& info = *composition_.oPLVInfo;
  change(info);
  info.SavePLVFile();
  // The lock covers only the copy, so a step asking for settings() does not wait for the file to
  // be written.
  std::lock_guard lock(settingsMutex_);
  settings_ = batchSettingsFrom(info);
}

void BatchController::setForegroundFolder(const std::string& folder) {
  changeSettings([&](PLVInfo& info) { info.sLastBatchForeground = folder; });
  nextBatchForegroundFile_.setFolderToCheck(folder);
  ShowBatchStatus();
}

void BatchController::setBackgroundFolder(const std::string& folder) {
  changeSettings([&](PLVInfo& info) { info.sLastBatchBackground = folder; });
  nextBatchBackgroundFile_.setFolderToCheck(folder);
  ShowBatchStatus();
}

void BatchController::setPLVFolder(const std::string& folder) {
  changeSettings([&](PLVInfo& info) { info.sLastBatchPLV = folder; });
  nextBatchPLVFile_.setFolderToCheck(folder);
  ShowBatchStatus();
}

void BatchController::setOutputFolder(const std::string& folder) {
  changeSettings([&](PLVInfo& info) { info.sLastBatchOutput = folder; });
  // The history lives in the output folder, so a new folder also changes what counts as processed;
  // the count that follows must come after this.
  nextBatchForegroundFile_.setHistoryFileLocation(folder, kBatchHistoryFileName);
  ShowBatchStatus();
}

void BatchController::setOutputType(int32_t type) {
  // Relies on the file types being numbered without gaps from JPEG to TIFF. A value outside leaves
  // the setting as it was.
  if (type < kImageFileJpeg || type > kImageFileTiff) return;
  changeSettings([&](PLVInfo& info) { info.iLastBatchLastOutputFileType = type; });
}

void BatchController::setOutputStyle(int32_t style) {
  if (style < kBatchStyleCombined || style > kBatchStyleFolders) return;
  changeSettings([&](PLVInfo& info) { info.iLastBatchLastOutputStyle = style; });
}

void BatchController::setWatchAndLowResolution(bool watch, bool lowResolution) {
  changeSettings([&](PLVInfo& info) {
    info.bLastBatchCheckForNewFiles = watch;
    info.bLastBatchOutputLowResolution = lowResolution;
  });
}

void BatchController::setUseSubfolders(bool on) {
  changeSettings([&](PLVInfo& info) { info.bUseBackgroundSubfolders = on; });
  ShowBatchStatus();
}

void BatchController::setUseJobList(bool on) {
  changeSettings([&](PLVInfo& info) { info.bUseBatchXMLFile = on; });
  ShowBatchStatus();
}

void BatchController::clearHistory() {
  nextBatchForegroundFile_.ClearHistoryFile();
  ShowBatchStatus();
}

// Returns true when the batch is running or will begin with the next idle step, false after an
// alert has told the user why it cannot.
bool BatchController::start() {
  // A gallery drives the same composition in the same idle cycles.
  if (composition_.bProcessingGallery.load() || composition_.bProcessingAdjGallery.load()) {
    showAlert("A gallery is being made", "Start the batch when the gallery is shown.");
    return false;
  }
  const BatchSettings current = settings();
  if (current.outputFolder.empty()) {
    showAlert("The batch needs an output folder",
              "Choose an output folder for the results before starting the batch.");
    return false;
  }
  // A relative folder would be taken from wherever Plovik happened to start.
  if (!fs::path(current.outputFolder).is_absolute()) {
    qWarning("The batch output folder %s is not an absolute path: the batch does not start",
             current.outputFolder.c_str());
    showAlert("The batch needs an output folder",
              "The output folder " + current.outputFolder + " is not a full path; choose the folder again.");
    return false;
  }
  // Still running, perhaps with a stop requested: withdrawing the request is enough. The resets
  // below would drop a result waiting to be saved and begin the numbering again.
  if (!bBatchProcessingStopped.load()) {
    bStopBatchProcessing = false;
    return true;
  }
  nextBatchForegroundFile_.setHistoryFileLocation(current.outputFolder, kBatchHistoryFileName);
  bStopBatchProcessing = false;
  bSaveNextImage = false;
  iNextFileNumber_ = 1;
  // The names loaded last and the pending key are used by the idle step, so the step resets them
  // itself instead of having them changed under it from here.
  restartRequested_ = true;
  // Must come last: steps do nothing while this flag is set, so the first one to run finds the
  // resets above complete.
  bBatchProcessingStopped = false;
  return true;
}

// Only a request. The next step still saves the pending result before it ends the batch.
void BatchController::stop() { bStopBatchProcessing = true; }

int32_t BatchController::ShowBatchStatus() { return recount(settings()).total; }

// Read afresh for each count, so the job list is given the composition's values of that moment.
BatchJobDefaults BatchController::jobDefaults(const BatchSettings& settings) {
  const SystemInfo& si = composition_;
  return BatchJobDefaults{si.pForegroundBitmapInfo->sourceImageFullPath(),
                          si.pBackgroundBitmapInfo->sourceImageFullPath(),
                          si.bOutputTransparency,
                          si.bShowOrgImage,
                          si.bUseBlueLogic,
                          settings.outputType,
                          settings.outputStyle,
                          settings.outputFolder};
}

BatchController::Scan BatchController::recount(const BatchSettings& settings) {
  // Setters count through ShowBatchStatus while a step may be counting too; the lock keeps the two
  // from mixing their use of the scanners and the job list.
  std::lock_guard lock(recountMutex_);
  Scan scan;
  // Subfolders win over the job list when both are switched on; choose tests them in the same
  // order and must keep doing so, or the counts would describe another batch.
  if (settings.subfolders || !settings.jobList) {
    if (settings.subfolders) {
      nextBatchForegroundFile_.FindPhotosInSubfolders();
    } else {
      nextBatchForegroundFile_.FindPhotosInFolder();
    }
    nextBatchForegroundFile_.ReadHistoryFile();
    nextBatchBackgroundFile_.FindPhotosInFolder();
    scan.foregrounds = nextBatchForegroundFile_.oFilesInFolder();
    scan.backgrounds = nextBatchBackgroundFile_.oFilesInFolder();
    scan.history = historySet(nextBatchForegroundFile_);
    // The second number shown is the count of processed combinations here, but the job list's
    // position in the other branch.
    scan.second = int32_t(scan.history.size());
    if (settings.subfolders) {
      // A foreground is paired with one background at most, so the folders are not multiplied as
      // in a plain batch.
      scan.total = int32_t(scan.foregrounds.size());
    } else {
      nextBatchPLVFile_.FindPLVInFolder();
      scan.plvFiles = nextBatchPLVFile_.oFilesInFolder();
      scan.total = plainBatchTotal(scan.foregrounds.size(), scan.backgrounds.size(), scan.plvFiles.size());
    }
  } else {
    scan.total = jobList_.ComputeNumberOfFilesInBatchUsingXMLFile(settings.foregroundFolder,
                                                                  jobDefaults(settings), iNextFileNumber_);
    scan.second = jobList_.iNextXMLBatchElement();
  }
  iTotalInBatch_ = scan.total;
  tellSink([&](BatchStatusSink& sink) { sink.showBatchCounts(scan.total, scan.second); });
  return scan;
}

void BatchController::registerIdleStep(IdleSteps& steps) {
  // The step captures this, so the controller must outlive the registered steps.
  steps.add(IdleSteps::Kind::Batch, [this](SystemInfo& si) { nextBatchImageToProcess(si); });
}

void BatchController::nextBatchImageToProcess(SystemInfo& si) {
  if (bBatchProcessingStopped.load()) return;
  // The exchange consumes the request, so the reset happens once per start. After it, a
  // combination naming kUseCurrent loads nothing, while the first real file name differs and is
  // loaded.
  if (restartRequested_.exchange(false)) {
    sLastForegroundFile = sLastBackgroundFile = sLastPLVFile = kUseCurrent;
    pendingKey_.reset();
  }
  const BatchSettings settings = this->settings();
  Scan scan = recount(settings);
  // An empty batch ends, unless it watches for new files; then the next step simply counts again.
  if (scan.total == 0 && !bStopBatchProcessing.load()) {
    if (settings.watch) return;
    bStopBatchProcessing = true;
  }
  // A result that cannot be saved stops the batch: the next ones would fail the same way.
  if (bSaveNextImage.load() && !savePendingResult(si, scan.history)) bStopBatchProcessing = true;
  if (bStopBatchProcessing.load()) return finishBatch();

  const std::optional<Choice> choice = choose(si, settings, scan);
  // Nothing is left to do. A watching batch stays active and looks again in the next step.
  if (!choice) {
    if (!settings.watch) finishBatch();
    return;
  }
  // Settled before anything is loaded, so a refused path ends the batch with the composition
  // unchanged. A job brings its own path and uses up no file number.
  const std::optional<std::string> output =
      choice->job ? std::optional(choice->job->sOutputFile) : outputPathFor(si, settings, *choice);
  if (!output) return finishBatch();
  loadChanges(si, settings, *choice);
  sSaveFileName = *output;
  // Kept with the file name, because the settings or the next job may change the type before this
  // result is saved.
  pendingOutputType_ = batchOutputType(choice->job ? choice->job->iOutputFileType : settings.outputType);
  // Jobs have no key and never enter the history; the job list keeps its own position.
  pendingKey_ = choice->job ? std::nullopt : std::optional(choice->combination.key);
  bSaveNextImage = true;
  si.StartUpdate();
}

std::optional<BatchController::Choice> BatchController::choose(SystemInfo& si, const BatchSettings& settings,
                                                               const Scan& scan) {
  // An empty folder becomes a single kUseCurrent entry, so the other folders are still combined
  // with what is already loaded.
  const std::vector<std::string> foregrounds = orUseCurrent(scan.foregrounds);
  const std::vector<std::string> backgrounds = orUseCurrent(scan.backgrounds);
  if (settings.subfolders) {
    auto combination = nextSubfolderCombination(foregrounds, backgrounds, scan.history);
    if (!combination) return std::nullopt;
    return Choice{std::move(*combination), std::nullopt};
  }
  if (!settings.jobList) {
    auto combination =
        nextPlainCombination(foregrounds, backgrounds, orUseCurrent(scan.plvFiles), scan.history);
    if (!combination) return std::nullopt;
    return Choice{std::move(*combination), std::nullopt};
  }
  std::optional<BatchElement> job = jobList_.takeNextJob();
  if (!job) return std::nullopt;
  {
    std::lock_guard lock(settingsMutex_);
    // Keeps the shared copy in line with the job, while the caller goes on with the copy it took
    // at the start of its step.
    settings_.outputType = job->iOutputFileType;
  }
  const int32_t type = job->iOutputFileType;
  // PLVInfo is changed on the main thread, so the change is posted there; the type is captured by
  // value because the call runs later.
  mainThread_.post([this, type] { composition_.oPLVInfo->iLastBatchLastOutputFileType = type; });
  // Set before the job's settings file loads, so that a file brings its own values of them.
  si.bOutputTransparency = job->OutputTransparency;
  si.bShowOrgImage = job->NoGreenScreenProcessing;
  si.bUseBlueLogic = job->BlueScreenProcessing;
  // The key stays empty, since a job is not recorded in the history. The names are copied here,
  // before the job itself is moved into the choice.
  BatchCombination combination{job->sForegroundFile, job->sBackgroundFile, job->sPLVFile, std::string()};
  return Choice{std::move(combination), std::move(job)};
}

// Loads only what differs from the step before. Plain combinations vary the foreground fastest, so
// 3 foregrounds with 2 backgrounds load a background twice, not six times. Settings come first,
// and the photos chosen for this step are set after them.
void BatchController::loadChanges(SystemInfo& si, const BatchSettings& settings, const Choice& choice) {
  const BatchCombination& next = choice.combination;
  // Jobs name their photos by full path, folder scans by a name below the folder. Settings files
  // are looked up in the PLV folder in both cases.
  const bool fullPaths = choice.job.has_value();
  if (next.settings != sLastPLVFile) {
    if (next.settings != kUseCurrent) loadSettingsFile(si, settings.plvFolder + "/" + next.settings);
    // New settings mark both layers as changed, even if their photos stay the same.
    si.pForegroundBitmapInfo->bOrgFileChange = true;
    si.pBackgroundBitmapInfo->bOrgFileChange = true;
    sLastPLVFile = next.settings;
  }
  if (next.background != sLastBackgroundFile) {
    if (next.background != kUseCurrent)
      setLayerSource(si, false,
                     fullPaths ? next.background : settings.backgroundFolder + "/" + next.background);
    sLastBackgroundFile = next.background;
  }
  if (next.foreground != sLastForegroundFile) {
    if (next.foreground != kUseCurrent) {
      const std::string path =
          fullPaths ? next.foreground : settings.foregroundFolder + "/" + next.foreground;
      // The photo may still be arriving in a watched folder. This blocks the step for at least one
      // sleep per new foreground.
      waitUntilFileSettles(path, settleSleep_);
      setLayerSource(si, true, path);
    }
    sLastForegroundFile = next.foreground;
  }
}

void BatchController::setLayerSource(SystemInfo& si, bool foreground, const std::string& path) {
  BitmapInfo& layer = foreground ? *si.pForegroundBitmapInfo : *si.pBackgroundBitmapInfo;
  layer.setSourceImageFullPath(path);
  layer.bOrgFileChange = true;
}

void BatchController::loadSettingsFile(SystemInfo& si, const std::string& path) {
  // Remembered before the load, which may select another size; adoptOutputSizeChange compares the
  // two.
  const int previousSizeIndex = si.iSelecteImageSize;
  // The batch chose the photos; a settings file brings only its settings.
  const std::string foreground = si.pForegroundBitmapInfo->sourceImageFullPath();
  const std::string background = si.pBackgroundBitmapInfo->sourceImageFullPath();
  if (!si.LoadImageStateFromXML(path, kLoadEverything)) return;
  setShared(si.pForegroundBitmapInfo->sSourceImageFullPath, foreground);
  setShared(si.pBackgroundBitmapInfo->sSourceImageFullPath, background);
  // The step runs on the rendering thread between passes, so it adopts what the load left at once.
  si.adoptPendingObjects();
  adoptOutputSizeChange(si, previousSizeIndex);
}

void BatchController::adoptOutputSizeChange(SystemInfo& si, int previousSizeIndex) {
  // Reading and clearing in one go makes sure that one request leads to one reallocation.
  const bool reallocate = si.bChangeImageSize.exchange(false);
  if (reallocate) si.ChangeImageSize();
  if (!reallocate && si.iSelecteImageSize == previousSizeIndex) return;
  std::string title;
  int templateIndex = 0;
  {
    // The size and template editors change both tables on the main thread.
    const std::lock_guard lock(settingsMutex());
    // Keeps the index inside the table: with 10 sizes, 12 becomes 9 and -1 becomes 0; with none it
    // is 0. The lock here is the shared settingsMutex(), not this class's settingsMutex_.
    const int sizeIndex = std::clamp(si.iSelecteImageSize, 0, std::max(0, si.iImageSizeCount - 1));
    title = si.oImageSize[size_t(sizeIndex)].sDefaultPrinterPage;
    for (int index = 0; index < std::min(si.iPrinterPageCount, kMaxPrinterPages); ++index) {
      // The first page with the size's title wins; without a match template 0 is used.
      if (si.oPrinterPages[size_t(index)].sPageTitle == title) {
        templateIndex = index;
        break;
      }
    }
  }
  si.iCurrentTemplateIndex = templateIndex;
  // Captures copies, since the call runs after this function and its lock are gone.
  mainThread_.post([this, templateIndex, title] {
    composition_.oPLVInfo->iSelectedPrinterTemplate = templateIndex;
    composition_.oPLVInfo->sSelectedPrinterTemplate = title;
  });
  tellSink([](BatchStatusSink& sink) { sink.outputSizeChanged(); });
}

// Returns the path without its extension, which savePendingResult adds, or nullopt after an alert
// when the path would leave the output folder.
std::optional<std::string> BatchController::outputPathFor(SystemInfo& si, const BatchSettings& settings,
                                                          const Choice& choice) {
  const BatchCombination& next = choice.combination;
  BatchOutputParts parts;
  parts.outputFolder = settings.outputFolder;
  // In subfolder mode the entry red/a.jpg contributes only a.jpg to the name.
  parts.foreground = settings.subfolders ? subfolderFileName(next.foreground) : next.foreground;
  parts.background = next.background;
  parts.settings = next.settings;
  parts.currentForeground = si.pForegroundBitmapInfo->sourceImageFullPath();
  // Takes the number and advances in one step: the first result after a start gets 1, the next 2.
  // Other styles use up no numbers.
  if (settings.outputStyle == kBatchStyleNumbered) parts.fileNumber = iNextFileNumber_.fetch_add(1);
  std::string path = batchOutputPath(settings.outputStyle, parts);
  // Checked before makeStyleFolders runs, so that no folder is created for a refused path.
  if (!liesInsideFolder(path, settings.outputFolder)) {
    qWarning("The batch output %s would not lie inside the output folder %s: the batch stops", path.c_str(),
             settings.outputFolder.c_str());
    showAlert("The batch output folder", "The batch output " + path +
                                             " would not lie inside the output folder " +
                                             settings.outputFolder + "; the batch stopped.");
    return std::nullopt;
  }
  if (settings.outputStyle == kBatchStyleFolders) makeStyleFolders(path, settings.outputFolder);
  return path;
}

bool BatchController::savePendingResult(SystemInfo& si, BatchHistory& history) {
  bool saved = true;
  if (si.oPLVInfo->bAutoPLVSave) saved = si.saveImageStateToXML(sSaveFileName + ".plv");
  const fs::path path = sSaveFileName + batchOutputExtension(pendingOutputType_);
  // The mask preview goes beside the result: with the extension .jpg, /out/a gets
  // /out/Thumbs/TQTQa.jpg.
  const fs::path thumbs = path.parent_path() / "Thumbs";
  makeOwnFolder(thumbs.string());
  const std::string maskPath = (thumbs / ("TQTQ" + path.filename().string())).string();
  // The call stands before "&& saved" here and in the next line so that it runs even after an
  // earlier failure; one failed file does not keep the others from being written.
  saved = saveSubjectMaskPreview(si, maskPath, pendingOutputType_) && saved;
  saved = si.saveImageToDisk(path.string(), pendingOutputType_, kExportFullResolution) && saved;
  // Cleared on failure too, so a result is tried once.
  bSaveNextImage = false;
  // Recorded only when all parts were saved, so a failed combination comes up again in a later
  // batch. The set in memory serves the choice in this step, the file serves later counts.
  if (saved && pendingKey_) {
    history.insert(*pendingKey_);
    if (!nextBatchForegroundFile_.AddProcessedFiles(*pendingKey_))
      qWarning("Could not record %s in the batch history", pendingKey_->c_str());
  }
  if (!saved) qWarning("The batch result %s was not saved; it stays out of the history", path.c_str());
  pendingKey_.reset();
  return saved;
}

void BatchController::finishBatch() {
  // The counts shown last were taken before this step saved its result: the processed count must
  // end equal to the results written.
  recount(settings());
  bBatchProcessingStopped = true;
  bStopBatchProcessing = false;
  // Told last, when the flags already show the batch as stopped.
  tellSink([](BatchStatusSink& sink) { sink.batchStopped(); });
}

}  // namespace plovik
