/*
 * Drives a batch one idle step at a time: a step saves the result rendered since the last one,
 * picks the next combination or job that clashes with no file, loads it into the composition and
 * starts a render. Starting a run checks the output folder, the history and the results record,
 * warns of foreseeable clashes, and raises a restart flag that the first step consumes to reset
 * its run state. Folder scans, counts and job numbering go through one recount, which the setters,
 * the planning and the steps share under a lock. Settings are read as snapshots, and writes to the
 * stored settings from a step are posted to the main thread.
 */
#include "workflows/batch/BatchController.h"

#include <QtGlobal>
#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "model/ImageFileType.h"
#include "model/SettingsLock.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "platform/MainThread.h"
#include "platform/OwnFolder.h"
#include "platform/WholeFile.h"
#include "workflows/batch/BatchNaming.h"
#include "workflows/batch/BatchResults.h"
#include "workflows/files/SaveTarget.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {

// The output folder is the user's and used as it is; the folders the naming style puts below it are the
// batch's own.
void makeStyleFolders(const fs::path& result, const fs::path& outputFolder) {
  // Both paths are normalised first, so that "." parts or doubled separators do not hide the
  // common start. A result "/out/Beach/Sea/x" under "/out" leaves "Beach/Sea", which makes
  // "/out/Beach" and then "/out/Beach/Sea".
  const fs::path below =
      result.parent_path().lexically_normal().lexically_relative(outputFolder.lexically_normal());
  fs::path folder = outputFolder;
  for (const fs::path& part : below) {
    // A result directly in the output folder has the relative path ".", and then there is nothing
    // to make.
    if (part.empty() || part == ".") continue;
    folder /= part;
    makeOwnFolder(folder.string());
  }
}

// The files one result is written to: the picture, its project when asked for, its mask preview.
std::vector<std::string> resultFiles(const std::string& base, int32_t outputType, bool withProject) {
  // The picture stays first in the list: callers name a result by files.front(), and replacedFile
  // finds the record's folder from it. The base comes without an extension.
  const std::string picture = base + batchOutputExtension(outputType);
  std::vector<std::string> files{picture, reviewMaskPath(picture)};
  if (withProject) files.push_back(base + ".plv");
  return files;
}

// The first of a result's files that is one of the sources, with that source.
std::optional<std::pair<std::string, std::string>> overwrittenSource(const std::vector<std::string>& files,
                                                                     const FileIdentities& sources) {
  for (const std::string& file : files)
    if (const auto source = sources.find(file)) return std::pair{file, *source};
  // No value means that none of the files is a source, so a caller can test the answer as a
  // condition.
  return std::nullopt;
}

// Claims a result's files for this run unless an earlier result of the run claimed one of them: a
// second result of one name would replace the first.
bool claimOutputs(std::unordered_set<std::string>& claimed, const std::vector<std::string>& files) {
  // Names are gathered here and claimed together at the end, so a refused result leaves none of
  // its names behind to block a later one.
  std::vector<std::string> names;
  for (const std::string& file : files) {
    // Normalised, so that two spellings of one path, such as "/out/./a" and "/out/a", count as the
    // same name.
    names.push_back(fs::path(file).lexically_normal().string());
    if (claimed.contains(names.back())) return false;
  }
  claimed.insert(names.begin(), names.end());
  return true;
}

// Up to ten paths, one a line, and how many more there are.
std::string namedList(const std::vector<std::string>& paths) {
  // With 12 paths the list shows ten and then "... and 2 more"; with exactly ten there is no last
  // line. Each entry begins with a line break, so the list follows directly on a sentence.
  constexpr std::size_t kNamed = 10;
  std::string list;
  for (std::size_t i = 0; i < std::min(paths.size(), kNamed); ++i) list += "\n" + paths[i];
  if (paths.size() > kNamed) list += "\n... and " + std::to_string(paths.size() - kNamed) + " more";
  return list;
}

using Records = std::vector<std::shared_ptr<const BatchResultsRecord>>;

// Drops from names those whose file in folder is a result one of the records holds.
void dropResults(std::vector<std::string>& names, const std::string& folder, const Records& records) {
  // With nothing recorded no name can match, which saves looking up the identity of each file in
  // the folder.
  if (std::all_of(records.begin(), records.end(), [](const auto& record) { return record->empty(); })) return;
  std::erase_if(names, [&](const std::string& name) {
    // Matching goes by file identity rather than by name, and follows links, so a link to an
    // earlier result is dropped too. A name whose identity cannot be had stays in the list.
    const std::optional<FileIdentity> identity = fileIdentityOf(folder + "/" + name, LinkAtName::Follow);
    return identity && std::any_of(records.begin(), records.end(),
                                   [&](const auto& record) { return record->holds(*identity); });
  });
}

// The sources a result is made from, by full path ("UseCurrent" for the composition's own): a result
// may replace only a result of the same sources.
std::string madeFromOf(const BatchSettings& settings, const BatchCombination& next, bool fullPaths) {
  // Full names are those of a job list, which already carry their folder; a scanned name needs its
  // folder put in front.
  const auto source = [&](const std::string& folder, const std::string& name, bool full) {
    return name == kUseCurrent || full ? name : folder + "/" + name;
  };
  // One source a line, in a fixed order, because this text is compared with what the record holds.
  // "a.jpg" from "/in", the current background and "s.plv" from "/p" give the lines "/in/a.jpg",
  // "UseCurrent" and "/p/s.plv". The settings file is taken from its folder even for a job.
  return source(settings.foregroundFolder, next.foreground, fullPaths) + "\n" +
         source(settings.backgroundFolder, next.background, fullPaths) + "\n" +
         source(settings.plvFolder, next.settings, false);
}

// A result named with the photo it would be made from, for an alert.
std::string withPhoto(const std::string& result, const std::string& photo) {
  return result + " (from " + photo + ")";
}

// Whether two paths name one folder.
bool sameFolder(const std::string& a, const std::string& b) {
  // Asks the file system, so two spellings of one folder or a link to it match. The error code
  // keeps a missing folder from throwing; the answer is then false.
  std::error_code error;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, error);
}

// Whether the batch saves its results in a folder it reads photos or settings files from.
bool outputAmongPhotos(const BatchSettings& settings) {
  // A job list names its own files, so no folder is read for photos. Subfolder mode takes
  // precedence when both are switched on.
  if (settings.jobList && !settings.subfolders) return false;
  for (const std::string* folder :
       {&settings.foregroundFolder, &settings.backgroundFolder, &settings.plvFolder})
    if (sameFolder(settings.outputFolder, *folder)) return true;
  return false;
}

// The highest number of the numbered style that a file of the output folder, or a mask preview in its
// Thumbs folder, carries; 0 when none does.
int32_t highestBatchFileNumber(const std::string& outputFolder) {
  // "<output folder>/Thumbs/TQTQ": where mask previews lie, and what their names begin with.
  const fs::path masks = reviewMaskPath(outputFolder + "/");
  int32_t highest = 0;
  const auto scan = [&](const fs::path& folder, const std::string& prefix) {
    // A folder that is missing or cannot be read ends the scan without throwing, and the highest
    // number found so far stands.
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
      const std::string name = entry->path().filename().string();
      // Names without the prefix are passed over, and the prefix is cut off before the number is
      // read. The empty prefix of the output folder itself lets each name through.
      if (name.rfind(prefix, 0) != 0) continue;
      if (const auto number = batchFileNumberOf(std::string_view(name).substr(prefix.size())))
        highest = std::max(highest, *number);
    }
  };
  // Previews are scanned as well as pictures: a preview left without its picture still holds its
  // number, and a new result of that number would meet it.
  scan(outputFolder, "");
  scan(masks.parent_path(), masks.filename().string());
  return highest;
}

// The number each source's picture of this output type holds in the output folder, by its sources.
std::unordered_map<std::string, int32_t> ownBatchFileNumbers(const BatchResultsRecord& record,
                                                             int32_t outputType) {
  std::unordered_map<std::string, int32_t> own;
  const std::string extension = batchOutputExtension(outputType);
  for (const BatchResult& result : record.results()) {
    const auto number = batchFileNumberOf(result.name);
    // The name is built again from its number and compared whole, so a result of another output
    // type, or one that merely contains a number, gives its sources no number here. Where two
    // results share their sources, the later one in the record wins.
    if (number && result.name == kNumberedBaseName + std::to_string(*number) + extension)
      own[*result.madeFrom] = *number;
  }
  return own;
}

// Wording for the alert that keepUnreadableHistoryAside shows, both at the start and in the middle
// of a run.
constexpr char kUnreadableHistoryTitle[] = "The batch history could not be read";
constexpr HistoryWork kBatchWork{"The batch", "no result was made",
                                 "results already made will be made again"};

// Whether the batch reads and adds to its history: not while it works through a job list.
bool keepsHistory(const BatchSettings& settings) { return settings.subfolders || !settings.jobList; }

// Copies the entries the scanner last read into a set, since the combination search looks up a key
// for each candidate. It reads no file itself, so ReadHistoryFile has to come first.
BatchHistory historySet(const NextFileInFolder& scanner) {
  const std::optional<std::vector<std::string>> entries = scanner.oProcessedFiles();
  if (!entries) return {};
  return BatchHistory(entries->begin(), entries->end());
}

}  // namespace

// Points the scanners at the stored folders without scanning them; recount does that. The history
// belongs to the output folder but is kept by the foreground scanner, so that scanner gets both
// locations.
BatchController::BatchController(SystemInfo& composition, SettleSleep settleSleep)
    : composition_(composition), settleSleep_(std::move(settleSleep)) {
  settings_ = batchSettingsFrom(*composition_.oPLVInfo);
  nextBatchForegroundFile_.setHistoryFileLocation(settings_.outputFolder, kBatchHistoryFileName);
  nextBatchForegroundFile_.setFolderToCheck(settings_.foregroundFolder);
  nextBatchBackgroundFile_.setFolderToCheck(settings_.backgroundFolder);
  nextBatchPLVFile_.setFolderToCheck(settings_.plvFolder);
}

// Takes the same lock that tellSink holds during a call, so once this returns no call to the
// previous sink is still running and it may be destroyed.
void BatchController::attachStatusSink(BatchStatusSink* sink) {
  std::lock_guard lock(sinkMutex_);
  sink_ = sink;
}

// The sink is called with the lock held, and without a sink the message is dropped.
void BatchController::tellSink(const std::function<void(BatchStatusSink&)>& tell) {
  std::lock_guard lock(sinkMutex_);
  if (sink_ != nullptr) tell(*sink_);
}

// Returns a copy, so that a caller works from one consistent set of values while the settings
// change elsewhere.
BatchSettings BatchController::settings() const {
  std::lock_guard lock(settingsMutex());
  return settings_;
}

// Changes the stored settings, writes them to disk and only then renews the snapshot that
// settings() hands out. The lock is taken after the file is written, so a step reading the
// snapshot does not wait for the disk.
void BatchController::changeSettings(const std::function<void(PLVInfo&)>& change) {
  PLVInfo& info = *composition_.oPLVInfo;
  change(info);
  info.SavePLVFile();
  std::lock_guard lock(settingsMutex());
  settings_ = batchSettingsFrom(info);
}

void BatchController::setForegroundFolder(const std::string& folder) {
  changeSettings([&](PLVInfo& info) { info.sLastBatchForeground = folder; });
  // The scanner keeps its own copy of the folder and recount scans through it, so it must be told
  // as well, and before the counts are shown again.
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
  // The history follows the output folder: in a new folder the same photos count as not yet done,
  // and going back to the old one finds its history again.
  nextBatchForegroundFile_.setHistoryFileLocation(folder, kBatchHistoryFileName);
  ShowBatchStatus();
}

void BatchController::setOutputType(int32_t type) {
  // A value outside the range is ignored and the earlier type stays. The counts do not depend on
  // the type, so no recount is needed.
  if (type < kImageFileJpeg || type > kImageFileTiff) return;
  changeSettings([&](PLVInfo& info) { info.iLastBatchLastOutputFileType = type; });
}

void BatchController::setOutputStyle(int32_t style) {
  // As with the type, an unknown style leaves the earlier one in force.
  if (style < kBatchStyleCombined || style > kBatchStyleFolders) return;
  changeSettings([&](PLVInfo& info) { info.iLastBatchLastOutputStyle = style; });
}

void BatchController::setWatchAndLowResolution(bool watch, bool lowResolution) {
  changeSettings([&](PLVInfo& info) {
    info.bLastBatchCheckForNewFiles = watch;
    info.bLastBatchOutputLowResolution = lowResolution;
  });
}

// Switches how foregrounds are found and counted. While it is on, a job list that is also switched
// on is not used.
void BatchController::setUseSubfolders(bool on) {
  changeSettings([&](PLVInfo& info) { info.bUseBackgroundSubfolders = on; });
  ShowBatchStatus();
}

void BatchController::setUseJobList(bool on) {
  changeSettings([&](PLVInfo& info) { info.bUseBatchXMLFile = on; });
  ShowBatchStatus();
}

// With the history gone, combinations already made are due again, which the counts then show.
void BatchController::clearHistory() {
  nextBatchForegroundFile_.ClearHistoryFile();
  ShowBatchStatus();
}

// Answers whether a batch is under way. A refused start returns before the stopped flag is
// cleared, so no step runs. The first step may come as soon as that flag falls, which is why it is
// cleared last.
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
  // The batch is still running, so a stop that has not taken effect yet is withdrawn and the run
  // goes on with its own counters and numbers. Nothing below may be reset under it.
  if (!bBatchProcessingStopped.load()) {
    bStopBatchProcessing = false;
    return true;
  }
  // The check that follows reads the history through this scanner, so it has to point at this
  // run's output folder first.
  nextBatchForegroundFile_.setHistoryFileLocation(current.outputFolder, kBatchHistoryFileName);
  // Taken for an empty one, it would have every result made again and be written over.
  if (keepsHistory(current) && keepUnreadableHistoryAside(true)) return false;
  // Saves a killed run left half done are never finished: their files would stay for good. The sweep
  // reaches the thumbnails' and the naming style's subfolders too.
  removeLeftoversIn(current.outputFolder);
  // Comes before the clash planning, which looks results up in the record; its message joins the
  // alert about the clashes.
  const BatchResultsRecords::Readied record = records_.tidy(current.outputFolder);
  if (!refuseWithoutRecord(current, record)) return false;
  // Numbered results go on past the last one standing, so that a stopped batch finishes and a later one
  // adds after it; a result made again keeps its own number, and replaces its own file.
  std::unordered_map<std::string, int32_t> ownNumbers;
  if (current.outputStyle == kBatchStyleNumbered) {
    // With 7 as the highest number standing, the next new result gets 8; an output folder without
    // numbered files gives 1.
    iNextFileNumber_ = highestBatchFileNumber(current.outputFolder) + 1;
    ownNumbers = ownBatchFileNumbers(*records_.in(current.outputFolder), batchOutputType(current.outputType));
  } else {
    iNextFileNumber_ = 1;
  }
  // Needs the file numbers set above, since it works out the names the run would give. What it
  // finds is told to the user but does not hold up the start.
  PlannedClashes clashes = plannedClashes(current, ownNumbers);
  clashes.record = record.message;
  tellPlannedClashes(clashes);
  {
    std::lock_guard lock(settingsMutex());
    // Handed over under the lock: the first step moves these into ownNumbers_, which the steps
    // then read without locking.
    startNumbers_ = std::move(ownNumbers);
  }
  bStopBatchProcessing = false;
  bSaveNextImage = false;
  iSkippedInBatch_ = 0;
  tellSink([](BatchStatusSink& sink) { sink.showSkippedResults(0); });
  // Has the first step forget the files, keys and claimed names of the previous run. It is raised
  // before the stopped flag falls, so no step can run with the old state.
  restartRequested_ = true;
  bBatchProcessingStopped = false;
  return true;
}

// Raises a request only. The next step still saves a result that is waiting, and then finishes the
// batch.
void BatchController::stop() { bStopBatchProcessing = true; }

// Answers true when the history was unreadable, after the user has been told; the caller must then
// not go on with the run. The flag chooses the wording for a start or for a run already going.
bool BatchController::keepUnreadableHistoryAside(bool atStart) {
  const std::optional<UnreadableHistory> unreadable = nextBatchForegroundFile_.keepUnreadableHistoryAside();
  if (!unreadable) return false;
  showAlert(kUnreadableHistoryTitle, unreadableHistoryMessage(*unreadable, kBatchWork, atStart));
  return true;
}

// Answers true when the batch may start, and false once an alert has told the user why not.
bool BatchController::refuseWithoutRecord(const BatchSettings& settings,
                                          const BatchResultsRecords::Readied& record) {
  // savePendingResult enters each result in the record before writing it, so with a record that
  // cannot be written no result could be saved.
  if (!record.writable) {
    showAlert("The record of the batch's results cannot be written",
              record.message +
                  " The batch did not start: remove that file, or choose another output folder, and "
                  "start the batch again.");
    return false;
  }
  // A record that could not be read matters here only if the batch reads the folder it saves in.
  // Elsewhere the start goes on, and the message is shown with the planned clashes.
  if (record.problem.empty() || !outputAmongPhotos(settings)) return true;
  // Without the record, the results of earlier runs among the photos would be taken for new photos.
  const std::string message =
      "The record of the batch's results in " + settings.outputFolder + " could not be read (" +
      record.problem + "). It was kept as " + record.keptAs +
      ". The results are saved among the photos the batch reads, and without the record the batch would take "
      "the results of earlier runs for new photos and key them again, so it did not start. Move the earlier "
      "results out of " +
      settings.outputFolder + " (or choose another output folder), then start the batch again.";
  qWarning("%s", message.c_str());
  showAlert("The record of the batch's results could not be read", message);
  return false;
}

// Gathers what the planning found into a single alert, so that the user does not click through one
// for each kind of clash.
void BatchController::tellPlannedClashes(const PlannedClashes& clashes) {
  std::vector<std::string> paragraphs;
  // One paragraph, logged too, for each way a result is skipped: how many, why, and the first named.
  const auto skipped = [&](const std::vector<std::string>& results, const char* one, const char* many,
                           const char* rest) {
    // A kind with no results adds no paragraph. With one result the singular wording is used, as
    // in "1 result would replace a photo or settings file the batch reads from."
    if (results.empty()) return;
    paragraphs.push_back(std::to_string(results.size()) + (results.size() == 1 ? one : many) + rest +
                         namedList(results));
    qWarning("%s", paragraphs.back().c_str());
  };
  skipped(clashes.overSources, " result would replace a photo or settings file",
          " results would replace photos or settings files",
          " the batch reads from. They are skipped; the other results are made.");
  skipped(clashes.overEachOther, " result would have", " results would have",
          " the name of an earlier result of the batch (photos of one name in two file types, or jobs with "
          "one output). Only the first of each name is made; the others are skipped.");
  skipped(clashes.overOthers, " result would replace a file standing at its name",
          " results would replace files standing at their names",
          " that the batch did not make from the same photo (a result of another photo, or a file of yours). "
          "They are skipped; the files stay as they are.");
  if (!clashes.record.empty()) paragraphs.push_back(clashes.record);
  if (clashes.amongPhotos)
    paragraphs.push_back(
        "The results are saved among the photos or settings files the batch reads from. The "
        "batch never takes its own results as new photos.");
  if (paragraphs.empty()) return;
  std::string message = paragraphs.front();
  for (std::size_t i = 1; i < paragraphs.size(); ++i) message += "\n\n" + paragraphs[i];
  const bool overwrites =
      !clashes.overSources.empty() || !clashes.overEachOther.empty() || !clashes.overOthers.empty();
  // The title goes by the gravest finding: results that will be skipped first, then the unreadable
  // record, then the mere notice about the folder.
  showAlert(overwrites                ? "The batch would write over its own files"
            : !clashes.record.empty() ? "The record of the batch's results could not be read"
                                      : "The results land among the photos",
            message);
}

// Scans the folders anew, shows the counts to the sink and answers the total.
int32_t BatchController::ShowBatchStatus() { return recount(settings()).total; }

BatchJobDefaults BatchController::jobDefaults(const BatchSettings& settings) {
  const SystemInfo& si = composition_;
  // These values are positional and must follow the order of the fields in BatchJobDefaults; the
  // three flags in a row could trade places without a compile error.
  return BatchJobDefaults{si.pForegroundBitmapInfo->sourceImageFullPath(),
                          si.pBackgroundBitmapInfo->sourceImageFullPath(),
                          si.bOutputTransparency,
                          si.bShowOrgImage,
                          si.bUseBlueLogic,
                          settings.outputType,
                          settings.outputStyle,
                          settings.outputFolder};
}

// Scans what the current mode needs, publishes the counts and returns the lists they came from, so
// that the choice works on what was counted. The lock is there because the setters and the idle
// step share the same scanners and job list.
BatchController::Scan BatchController::recount(const BatchSettings& settings) {
  std::lock_guard lock(recountMutex_);
  Scan scan;
  if (keepsHistory(settings)) {
    if (settings.subfolders) {
      nextBatchForegroundFile_.FindPhotosInSubfolders();
    } else {
      nextBatchForegroundFile_.FindPhotosInFolder();
    }
    nextBatchForegroundFile_.ReadHistoryFile();
    nextBatchBackgroundFile_.FindPhotosInFolder();
    scan.foregrounds = nextBatchForegroundFile_.oFilesInFolder();
    scan.backgrounds = nextBatchBackgroundFile_.oFilesInFolder();
    // Results of this batch, and of earlier batches whose output folder it now reads from.
    Records results;
    // One folder may serve in several roles; its record is then asked for once.
    std::unordered_set<std::string> recordFolders;
    for (const std::string& folder :
         {settings.outputFolder, settings.foregroundFolder, settings.backgroundFolder, settings.plvFolder})
      if (!folder.empty() && recordFolders.insert(folder).second) results.push_back(records_.in(folder));
    // Earlier results are taken out before anything is counted, so the total and the later choice
    // agree.
    dropResults(scan.foregrounds, settings.foregroundFolder, results);
    dropResults(scan.backgrounds, settings.backgroundFolder, results);
    scan.history = historySet(nextBatchForegroundFile_);
    // The second count is the number of history entries here, and the position of the next job
    // when a job list is used.
    scan.second = int32_t(scan.history.size());
    if (settings.subfolders) {
      // Each foreground makes at most one result in this mode, and settings files are not scanned
      // because the current settings are used.
      scan.total = int32_t(scan.foregrounds.size());
    } else {
      nextBatchPLVFile_.FindPLVInFolder();
      scan.plvFiles = nextBatchPLVFile_.oFilesInFolder();
      dropResults(scan.plvFiles, settings.plvFolder, results);
      // An empty list counts as one entry, so 3 foregrounds, no background and 2 settings files
      // make 3 x 1 x 2 = 6.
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
  // The step holds a bare pointer to this controller, so the controller must outlive the
  // registered steps.
  steps.add(IdleSteps::Kind::Batch, [this](SystemInfo& si) { nextBatchImageToProcess(si); });
}

// One step of the run. It saves what was rendered since the previous step, then prepares the next
// result and asks for its render, so each result takes two steps.
void BatchController::nextBatchImageToProcess(SystemInfo& si) {
  if (bBatchProcessingStopped.load()) return;
  // Reading and clearing the flag in one operation makes the reset happen once for each start, on
  // the thread that uses this state.
  if (restartRequested_.exchange(false)) {
    // "UseCurrent" stands for nothing loaded by this run yet, so the first combination loads each
    // file it names, even one the previous run had loaded last.
    sLastForegroundFile = sLastBackgroundFile = sLastPLVFile = kUseCurrent;
    pendingKey_.reset();
    skippedKeys_.clear();
    runOutputs_.clear();
    std::lock_guard lock(settingsMutex());
    ownNumbers_ = std::move(startNumbers_);
  }
  // One snapshot serves the whole step, so a folder changed meanwhile takes effect from the next
  // step.
  const BatchSettings settings = this->settings();
  Scan scan = recount(settings);
  // Asked again after the save below, because adding to the history can itself find that it cannot
  // be read.
  const auto historyUnreadable = [&] {
    return keepsHistory(settings) && !nextBatchForegroundFile_.historyProblem().empty();
  };
  if (scan.total == 0 && !bStopBatchProcessing.load() && !historyUnreadable()) {
    // While watching, an empty batch waits for files to arrive. Otherwise a stop is requested
    // rather than carried out, so that a waiting result is still saved before the batch finishes.
    if (settings.watch) return;
    bStopBatchProcessing = true;
  }
  // A result that cannot be saved stops the batch: the next ones would fail the same way.
  if (bSaveNextImage.load() && !savePendingResult(si, settings, scan.history)) bStopBatchProcessing = true;
  // Found by the recount or by the addition: a history that cannot be read any more is never written
  // over, nor taken for an empty one. One that reads again by now is scanned again at the next step.
  if (historyUnreadable()) {
    if (keepUnreadableHistoryAside(false)) return finishBatch();
    return;
  }
  // Tested after the save, so a stop does not lose the result already rendered.
  if (bStopBatchProcessing.load()) return finishBatch();

  const FileIdentities sources = sourcesOf(settings, scan);
  std::optional<Choice> choice;
  std::optional<std::string> output;
  int32_t outputType = 0;
  std::string madeFrom;
  // Goes on until a result is found that clashes with nothing. It ends because each turn either
  // adds the refused key to the skipped ones or uses up a job from the list.
  for (;;) {
    // Added to this step's copy of the history and not to the file, so a later run considers the
    // skipped combinations again.
    scan.history.insert(skippedKeys_.begin(), skippedKeys_.end());
    choice = choose(si, settings, scan);
    // Nothing is left to make. While watching, the batch stays on and the next step scans again.
    if (!choice) {
      if (!settings.watch) finishBatch();
      return;
    }
    madeFrom = madeFromOf(settings, choice->combination, choice->job.has_value());
    output = choice->job ? std::optional(choice->job->sOutputFile)
                         : outputPathFor(si, settings, *choice, madeFrom);
    // outputPathFor has already told the user why there is no path.
    if (!output) return finishBatch();
    outputType = batchOutputType(choice->job ? choice->job->iOutputFileType : settings.outputType);
    const std::vector<std::string> files = resultFiles(*output, outputType, si.oPLVInfo->bAutoPLVSave);
    const auto clash = overwrittenSource(files, sources);
    // Only looked up when no source is hit. The names are claimed last, after both checks, so that
    // a result skipped for another reason does not keep its names from a later one.
    const std::optional<std::string> replaced =
        clash ? std::nullopt : replacedFile(settings, files, madeFrom);
    if (!clash && !replaced && claimOutputs(runOutputs_, files)) break;
    // Never rendered, so never in the history: it is passed over for the rest of this run.
    if (!choice->job) skippedKeys_.insert(choice->combination.key);
    if (clash)
      qWarning("The batch result %s would replace its source %s: skipped (%d so far)", clash->first.c_str(),
               clash->second.c_str(), int(countSkipped()));
    else if (replaced)
      qWarning(
          "The batch result %s of %s would replace %s, which the batch did not make from it: skipped "
          "(%d so far)",
          files.front().c_str(), choice->combination.foreground.c_str(), replaced->c_str(),
          int(countSkipped()));
    else
      qWarning("The batch result %s has the name of an earlier result of this run: skipped (%d so far)",
               files.front().c_str(), int(countSkipped()));
  }
  if (settings.outputStyle == kBatchStyleFolders && !choice->job)
    makeStyleFolders(*output, settings.outputFolder);
  // Comes after the checks, so that no photo or settings file of a skipped result is loaded.
  loadChanges(si, settings, *choice);
  // From here on the fields describe the result being rendered; the next step saves from them, not
  // from the settings, which may have changed by then. The save flag is raised once they are all
  // set.
  sSaveFileName = *output;
  pendingOutputType_ = outputType;
  pendingMadeFrom_ = madeFrom;
  // A job has no key: the job list keeps its own position, and no history is written for it.
  pendingKey_ = choice->job ? std::nullopt : std::optional(choice->combination.key);
  bSaveNextImage = true;
  si.StartUpdate();
}

// Picks the next candidate in the current mode, or nothing when none is left. With folders it
// changes nothing and gives the same answer until the history grows; with a job list each call
// uses up a job.
std::optional<BatchController::Choice> BatchController::choose(SystemInfo& si, const BatchSettings& settings,
                                                               const Scan& scan) {
  // A list that found nothing becomes "UseCurrent" alone, as the combination functions need at
  // least one entry.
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
    std::lock_guard lock(settingsMutex());
    // The snapshot gets the job's type at once, while the stored settings are changed on the main
    // thread by the posted call below.
    settings_.outputType = job->iOutputFileType;
  }
  const int32_t type = job->iOutputFileType;
  mainThread_.post([this, type] { composition_.oPLVInfo->iLastBatchLastOutputFileType = type; });
  // Set before the job's settings file loads, so that a file brings its own values of them.
  si.bOutputTransparency = job->OutputTransparency;
  si.bShowOrgImage = job->NoGreenScreenProcessing;
  si.bUseBlueLogic = job->BlueScreenProcessing;
  // The key stays empty, since jobs are not looked up in a history.
  BatchCombination combination{job->sForegroundFile, job->sBackgroundFile, job->sPLVFile, std::string()};
  return Choice{std::move(combination), std::move(job)};
}

// Loads only what differs from the previous combination: a background shared by a hundred
// foregrounds in a row is set once. Settings come first and the photos after them.
void BatchController::loadChanges(SystemInfo& si, const BatchSettings& settings, const Choice& choice) {
  const BatchCombination& next = choice.combination;
  const bool fullPaths = choice.job.has_value();
  if (next.settings != sLastPLVFile) {
    if (next.settings != kUseCurrent) loadSettingsFile(si, settings.plvFolder + "/" + next.settings);
    // New settings have to be applied to both layers, even when their photos stay the same.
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
      // A photo may still be on its way into a watched folder, so the step waits before handing it
      // to the layer.
      waitUntilFileSettles(path, settleSleep_);
      setLayerSource(si, true, path);
    }
    sLastForegroundFile = next.foreground;
  }
}

void BatchController::setLayerSource(SystemInfo& si, bool foreground, const std::string& path) {
  BitmapInfo& layer = foreground ? *si.pForegroundBitmapInfo : *si.pBackgroundBitmapInfo;
  // The path is set before the change flag is raised, so the flag does not announce a photo that
  // is not in place yet.
  layer.setSourceImageFullPath(path);
  layer.bOrgFileChange = true;
}

void BatchController::loadSettingsFile(SystemInfo& si, const std::string& path) {
  // Taken before the load, which may change the size, so that adoptOutputSizeChange can tell
  // whether it did.
  const int previousSizeIndex = si.iSelecteImageSize;
  // The batch chose the photos; a settings file brings only its settings.
  const std::string foreground = si.pForegroundBitmapInfo->sourceImageFullPath();
  const std::string background = si.pBackgroundBitmapInfo->sourceImageFullPath();
  if (!si.LoadImageStateFromXML(path, kLoadEverything)) return;
  // Puts back the photo paths that the load may have replaced. The change flags are not touched
  // here; loadChanges raises both after this call.
  setShared(si.pForegroundBitmapInfo->sSourceImageFullPath, foreground);
  setShared(si.pBackgroundBitmapInfo->sSourceImageFullPath, background);
  // The step runs on the rendering thread between passes, so it adopts what the load left at once.
  si.adoptPendingObjects();
  adoptOutputSizeChange(si, previousSizeIndex);
}

void BatchController::adoptOutputSizeChange(SystemInfo& si, int previousSizeIndex) {
  // Taking the request clears it, so the buffers are not allocated a second time for the same
  // change.
  const bool reallocate = si.bChangeImageSize.exchange(false);
  if (reallocate) si.ChangeImageSize();
  // The same size and no new allocation leave the template and the display as they are.
  if (!reallocate && si.iSelecteImageSize == previousSizeIndex) return;
  std::string title;
  int templateIndex = 0;
  {
    // The size and template editors change both tables on the main thread.
    const std::lock_guard lock(settingsMutex());
    // Keeps the index within the table: 7 with 5 sizes becomes 4, and an empty table gives 0.
    const int sizeIndex = std::clamp<int>(si.iSelecteImageSize, 0, std::max(0, si.iImageSizeCount - 1));
    title = si.oImageSize[size_t(sizeIndex)].sDefaultPrinterPage;
    // The first template whose title is the size's default page is used; if none matches, index 0
    // stays.
    for (int index = 0; index < std::min(si.iPrinterPageCount, kMaxPrinterPages); ++index) {
      if (si.oPrinterPages[size_t(index)].sPageTitle == title) {
        templateIndex = index;
        break;
      }
    }
  }
  si.iCurrentTemplateIndex = templateIndex;
  // The call runs later, so it carries copies of the index and the title rather than references to
  // these locals.
  mainThread_.post([this, templateIndex, title] {
    composition_.oPLVInfo->iSelectedPrinterTemplate = templateIndex;
    composition_.oPLVInfo->sSelectedPrinterTemplate = title;
  });
  tellSink([](BatchStatusSink& sink) { sink.outputSizeChanged(); });
}

// Used both by the planning and by the run, so that the warned names and the written names come
// from the same rule. The path has no extension; resultFiles adds it.
std::string BatchController::plannedOutputPath(const BatchSettings& settings, const BatchCombination& next,
                                               const std::string& currentForeground, int32_t fileNumber) {
  BatchOutputParts parts;
  parts.outputFolder = settings.outputFolder;
  // In subfolder mode the entry "Beach/IMG_1.JPG" goes into the name as "IMG_1.JPG" alone.
  parts.foreground = settings.subfolders ? subfolderFileName(next.foreground) : next.foreground;
  parts.background = next.background;
  parts.settings = next.settings;
  parts.currentForeground = currentForeground;
  parts.fileNumber = fileNumber;
  return batchOutputPath(settings.outputStyle, parts);
}

std::optional<std::string> BatchController::outputPathFor(SystemInfo& si, const BatchSettings& settings,
                                                          const Choice& choice, const std::string& madeFrom) {
  const auto own = ownNumbers_.find(madeFrom);
  // The counter moves on only for sources without a number of their own. If a photo holds 4 and
  // the counter stands at 8, making that photo again gives 4, and the next new photo gets 8. Other
  // styles are passed 1.
  const int32_t number = settings.outputStyle != kBatchStyleNumbered ? 1
                         : own != ownNumbers_.end()                  ? own->second
                                                                     : iNextFileNumber_.fetch_add(1);
  std::string path = plannedOutputPath(settings, choice.combination,
                                       si.pForegroundBitmapInfo->sourceImageFullPath(), number);
  // Parts of the path come from file names, so the finished path is checked before anything is
  // made or written there.
  if (!liesInsideFolder(path, settings.outputFolder)) {
    qWarning("The batch output %s would not lie inside the output folder %s: the batch stops", path.c_str(),
             settings.outputFolder.c_str());
    showAlert("The batch output folder", "The batch output " + path +
                                             " would not lie inside the output folder " +
                                             settings.outputFolder + "; the batch stopped.");
    return std::nullopt;
  }
  return path;
}

// Collects the files the batch reads, by identity, for the check that no result is written over
// one of them.
FileIdentities BatchController::sourcesOf(const BatchSettings& settings, const Scan& scan) {
  FileIdentities sources;
  const auto addAll = [&](const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) sources.add(folder + "/" + name);
  };
  if (settings.jobList && !settings.subfolders) {
    // Takes in the whole list, jobs already done included, so a result cannot replace a photo that
    // another job names.
    for (const BatchElement& job : jobList_.myBatchElements()) {
      sources.add(job.sForegroundFile);
      sources.add(job.sBackgroundFile);
      // "UseCurrent" names no file in the settings folder, so there is nothing to protect for it.
      if (job.sPLVFile != kUseCurrent) sources.add(settings.plvFolder + "/" + job.sPLVFile);
    }
    return sources;
  }
  addAll(settings.foregroundFolder, scan.foregrounds);
  addAll(settings.backgroundFolder, scan.backgrounds);
  addAll(settings.plvFolder, scan.plvFiles);
  // A list that found nothing stands for the composition's own photo.
  if (scan.foregrounds.empty()) sources.add(composition_.pForegroundBitmapInfo->sourceImageFullPath());
  // The same holds for the background: the result would then be made from the composition's own.
  if (scan.backgrounds.empty()) sources.add(composition_.pBackgroundBitmapInfo->sourceImageFullPath());
  return sources;
}

// Goes through the coming run without rendering or writing, with the same checks in the same order
// as the step's loop, and sorts the results that would be skipped by their reason.
BatchController::PlannedClashes BatchController::plannedClashes(
    const BatchSettings& settings, const std::unordered_map<std::string, int32_t>& ownNumbers) {
  const Scan scan = recount(settings);
  const FileIdentities sources = sourcesOf(settings, scan);
  const bool withProject = composition_.oPLVInfo->bAutoPLVSave;
  PlannedClashes clashes;
  // The planning has its own set of claimed names and leaves the one of the run alone.
  std::unordered_set<std::string> claimed;
  const auto check = [&](const std::string& base, int32_t type, const BatchCombination& next,
                         bool fullPaths) {
    const std::vector<std::string> files = resultFiles(base, type, withProject);
    if (const auto clash = overwrittenSource(files, sources))
      clashes.overSources.push_back(clash->first);
    else if (replacedFile(settings, files, madeFromOf(settings, next, fullPaths)))
      clashes.overOthers.push_back(withPhoto(files.front(), next.foreground));
    else if (!claimOutputs(claimed, files))
      clashes.overEachOther.push_back(files.front());
  };
  if (settings.jobList && !settings.subfolders) {
    const std::vector<BatchElement> jobs = jobList_.myBatchElements();
    // Begins at the job that comes next. The lower bound of 0 matters because a negative position
    // turned into an unsigned index would become huge.
    for (std::size_t i = std::size_t(std::max(0, jobList_.iNextXMLBatchElement())); i < jobs.size(); ++i)
      check(
          jobs[i].sOutputFile, batchOutputType(jobs[i].iOutputFileType),
          BatchCombination{jobs[i].sForegroundFile, jobs[i].sBackgroundFile, jobs[i].sPLVFile, std::string()},
          true);
    return clashes;
  }
  clashes.amongPhotos = outputAmongPhotos(settings);
  const std::string currentForeground = composition_.pForegroundBitmapInfo->sourceImageFullPath();
  const int32_t type = batchOutputType(settings.outputType);
  // A local copy, so that planning does not use up numbers the run is going to give out.
  int32_t number = iNextFileNumber_.load();
  const CombinationVisitor visit = [&](BatchCombination next) {
    // Mirrors outputPathFor: sources with a number of their own keep it, and the others count on
    // from the copy.
    const auto own = ownNumbers.find(madeFromOf(settings, next, false));
    check(plannedOutputPath(settings, next, currentForeground,
                            own != ownNumbers.end() ? own->second : number++),
          type, next, false);
    // Goes on to the end, since the alert needs each clash and not just the first.
    return true;
  };
  const std::vector<std::string> foregrounds = orUseCurrent(scan.foregrounds);
  const std::vector<std::string> backgrounds = orUseCurrent(scan.backgrounds);
  if (settings.subfolders)
    forEachSubfolderCombination(foregrounds, backgrounds, scan.history, visit);
  else
    forEachPlainCombination(foregrounds, backgrounds, orUseCurrent(scan.plvFiles), scan.history, visit);
  return clashes;
}

// The first of the result's files that would replace something not made from the same sources, or
// nothing.
std::optional<std::string> BatchController::replacedFile(const BatchSettings& settings,
                                                         const std::vector<std::string>& files,
                                                         const std::string& madeFrom) {
  // savePendingResult finds the folder by the same call, so what is looked up here is the record
  // in which results are entered.
  const std::string folder = batchResultsFolderFor(files.front(), settings.outputFolder);
  const std::shared_ptr<const BatchResultsRecord> record = records_.in(folder);
  for (const std::string& file : files)
    if (wouldReplaceAnother(*record, folder, file, madeFrom)) return file;
  return std::nullopt;
}

// Counts one skipped result and shows the new count. The step calls it inside the arguments of its
// warnings, one for each skip, so dropping a warning would lose the count as well.
int32_t BatchController::countSkipped() {
  const int32_t skipped = ++iSkippedInBatch_;
  tellSink([&](BatchStatusSink& sink) { sink.showSkippedResults(skipped); });
  return skipped;
}

// Writes the rendered result and answers whether all its files were saved. The key goes into the
// caller's history too, so the choice made later in the same step does not take this combination
// again.
bool BatchController::savePendingResult(SystemInfo& si, const BatchSettings& settings,
                                        BatchHistory& history) {
  const bool withProject = si.oPLVInfo->bAutoPLVSave;
  const fs::path path = sSaveFileName + batchOutputExtension(pendingOutputType_);
  // Entered in the record before its first file is written, and completed once they are all whole: a
  // kill at any moment leaves files the record names as the batch's own.
  std::optional<BatchResultSave> entry =
      records_.begin(batchResultsFolderFor(path.string(), settings.outputFolder),
                     resultFiles(sSaveFileName, pendingOutputType_, withProject), pendingMadeFrom_);
  // Without an entry in the record nothing is written, as the files could not be told from the
  // user's own later.
  bool saved = entry.has_value();
  if (entry) {
    if (withProject) saved = si.saveImageStateToXML(sSaveFileName + ".plv");
    // The call stands before "&& saved", so the remaining files are still written after an earlier
    // one failed, while one failure is enough to make the answer false.
    saved = saveReviewMask(si, path.string(), pendingOutputType_) && saved;
    saved = si.saveImageToDisk(path.string(), pendingOutputType_, kExportFullResolution) && saved;
    // Completed only when each file was written. Failing to complete the entry is logged but does
    // not count as a failed save.
    if (saved && !entry->complete()) qWarning("Could not record %s as a whole batch result", path.c_str());
  } else {
    qWarning("The batch result %s could not be entered in the record of results, so it is not saved",
             path.c_str());
  }
  // Cleared after a failure too: the result is not tried again, and the caller stops the batch.
  bSaveNextImage = false;
  // A result that was not saved keeps out of the history, so a later run makes it again. Jobs have
  // no key and pass this by.
  if (saved && pendingKey_) {
    history.insert(*pendingKey_);
    if (!nextBatchForegroundFile_.AddProcessedFiles(*pendingKey_))
      qWarning("Could not record %s in the batch history", pendingKey_->c_str());
  }
  if (!saved) qWarning("The batch result %s was not saved; it stays out of the history", path.c_str());
  pendingKey_.reset();
  return saved;
}

// Ends the run from within a step, whether it was stopped, ran out of combinations or failed.
void BatchController::finishBatch() {
  // The counts shown last were taken before this step saved its result: the processed count must
  // end equal to the results written.
  recount(settings());
  bBatchProcessingStopped = true;
  bStopBatchProcessing = false;
  // Told last, so a sink that asks about the batch or starts it again finds it already stopped.
  tellSink([](BatchStatusSink& sink) { sink.batchStopped(); });
}

}  // namespace plovik
