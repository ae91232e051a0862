#include "workflows/batch/BatchJobReader.h"

#include <QStringDecoder>
#include <QtGlobal>
#include <filesystem>
#include <optional>
#include <utility>

#include "workflows/batch/BatchNaming.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {

// A job while its lines are read: the fields, how it is named, which names came from its own lines
// (the others stand for the current ones and stay out of combined names), and whether it is refused.
struct OpenJob {
  BatchElement job;
  BatchOutputNaming naming = BatchOutputNaming::Combined;
  bool namesForeground = false;
  bool namesBackground = false;
  bool namesSettings = false;
  bool refused = false;
};

BatchOutputNaming namingFromStyle(int32_t style) {
  if (style == 2) return BatchOutputNaming::Numbered;
  if (style == 3) return BatchOutputNaming::Subfolders;
  return BatchOutputNaming::Combined;
}

OpenJob openJob(const BatchJobDefaults& defaults) {
  OpenJob open;
  open.job.sPLVFile = std::string(kUseCurrent);
  open.job.sForegroundFile = defaults.foregroundFile;
  open.job.sBackgroundFile = defaults.backgroundFile;
  open.job.sOutputFolder = defaults.sLastBatchOutput;
  open.job.iOutputFileType = defaults.iLastBatchLastOutputFileType;
  open.job.OutputTransparency = defaults.bOutputTransparency;
  open.job.NoGreenScreenProcessing = defaults.bShowOrgImage;
  open.job.BlueScreenProcessing = defaults.bUseBlueLogic;
  open.naming = namingFromStyle(defaults.iLastBatchLastOutputStyle);
  return open;
}

bool climbs(const std::string& path) {
  for (const fs::path& component : fs::path(path)) {
    if (component == "..") return true;
  }
  return false;
}

bool isYes(std::string_view value) { return value == "YES" || value == "yes"; }

// Sets a named path field; true when the line names something other than the current one.
bool setName(std::string& field, std::string_view value) {
  field = std::string(value);
  return value != kUseCurrent;
}

void applyValue(OpenJob& open, std::string_view tag, std::string_view value) {
  BatchElement& job = open.job;
  if (tag == "plvfile") {
    open.namesSettings = setName(job.sPLVFile, value);
  } else if (tag == "foreground") {
    open.namesForeground = setName(job.sForegroundFile, value);
  } else if (tag == "background") {
    open.namesBackground = setName(job.sBackgroundFile, value);
  } else if (tag == "outputtransparency") {
    job.OutputTransparency = isYes(value);
  } else if (tag == "nogreenscreenprocessing") {
    job.NoGreenScreenProcessing = isYes(value);
  } else if (tag == "bluescreenprocessing") {
    job.BlueScreenProcessing = isYes(value);
  } else if (tag == "outputnamestyle") {
    open.naming = value == "numberfiles"           ? BatchOutputNaming::Numbered
                  : value == "createsubfolders"    ? BatchOutputNaming::Subfolders
                  : value == "outputfolderhasname" ? BatchOutputNaming::FolderHasName
                                                   : BatchOutputNaming::Combined;
  } else if (tag == "outputfiletype") {
    job.iOutputFileType = (value == "outputtif" || value == "outputtiff") ? 3 : value == "outputpng" ? 2 : 1;
  } else if (tag == "outputfolder") {
    job.sOutputFolder = std::string(value);
  } else {
    return;
  }
  if (tag == "plvfile" || tag == "foreground" || tag == "background" || tag == "outputfolder") {
    open.refused = open.refused || climbs(std::string(value));
  }
}

// "<tag>value</tag>": the tag runs from the first "<" to the first ">", the value from there to the
// first "</tag>". Anything else is no value line.
std::optional<std::pair<std::string_view, std::string_view>> valueLine(std::string_view line) {
  const size_t open = line.find('<');
  const size_t close = line.find('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  const std::string_view tag = line.substr(open + 1, close - open - 1);
  const size_t end = line.find("</" + std::string(tag), close + 1);
  if (end == std::string_view::npos) return std::nullopt;
  return std::pair{tag, line.substr(close + 1, end - close - 1)};
}

void createFolder(const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) qWarning("Could not create the output folder %s: %s", folder.c_str(), error.message().c_str());
}

// A value whose last component holds a "." names the output file: its folder is the parent.
bool namesAFile(const std::string& outputFolder) {
  return fs::path(outputFolder).filename().string().find('.') != std::string::npos;
}

// The job's output path, without creating anything; nothing when it would not lie inside the job's
// output folder (or, for a folder value that names the file, inside that file's folder).
std::optional<std::string> outputPath(const OpenJob& open, std::atomic<int32_t>& nextFileNumber) {
  const BatchElement& job = open.job;
  const std::string& folder = job.sOutputFolder;
  // A file name that would be empty (nothing named and no current foreground) is numbered instead,
  // never written as a bare, hidden extension.
  const auto orNumbered = [&](std::string name) {
    return name.empty() ? "BatchFile" + std::to_string(nextFileNumber.fetch_add(1)) : name;
  };
  std::string path;
  std::string container = folder;
  switch (open.naming) {
    case BatchOutputNaming::Numbered:
      path = folder + "/" + orNumbered("");
      break;
    case BatchOutputNaming::Subfolders: {
      const std::string subfolder = baseName(job.sBackgroundFile);
      path = folder + "/" + (subfolder.empty() ? "" : subfolder + "/") +
             orNumbered(baseName(job.sForegroundFile));
      break;
    }
    case BatchOutputNaming::FolderHasName:
      container = fs::path(folder).parent_path().string();
      path = container + "/" + orNumbered(baseName(folder));
      break;
    case BatchOutputNaming::Combined: {
      std::string name;
      if (open.namesForeground) name += baseName(job.sForegroundFile);
      if (open.namesBackground) name += baseName(job.sBackgroundFile);
      if (open.namesSettings) name += baseName(job.sPLVFile);
      // As in a folder batch, a job that names nothing is named after its foreground.
      path = folder + "/" + orNumbered(name.empty() ? baseName(job.sForegroundFile) : name);
      break;
    }
  }
  if (!liesInsideFolder(path, container)) return std::nullopt;
  return path;
}

// Computes the output path and creates its folders; false, creating nothing, when the path is refused.
bool closeJob(OpenJob& open, std::atomic<int32_t>& nextFileNumber) {
  std::optional<std::string> path = outputPath(open, nextFileNumber);
  if (!path) return false;
  BatchElement& job = open.job;
  createFolder(namesAFile(job.sOutputFolder) ? fs::path(job.sOutputFolder).parent_path()
                                             : fs::path(job.sOutputFolder));
  if (open.naming == BatchOutputNaming::Subfolders) createFolder(fs::path(*path).parent_path());
  job.sOutputFile = std::move(*path);
  return true;
}

bool isUtf8(std::string_view text) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  (void)QString(decoder(QByteArrayView(text.data(), qsizetype(text.size()))));
  return !decoder.hasError();
}

}  // namespace

std::vector<BatchElement> readBatchJobs(std::string_view text, const BatchJobDefaults& defaults,
                                        std::atomic<int32_t>& iNextFileNumber, size_t capacity) {
  std::vector<BatchElement> jobs;
  if (!isUtf8(text)) {
    qWarning("The job list is not UTF-8 text: no job is read from it");
    return jobs;
  }
  OpenJob open = openJob(defaults);
  int closed = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const bool opens = line.find("<image>") != std::string_view::npos;
    const bool closes = !opens && line.find("</image>") != std::string_view::npos;
    if ((opens || closes) && jobs.size() == capacity) {
      qWarning("The job list holds more than %zu jobs: only the first %zu are read", capacity, capacity);
      break;
    }
    if (opens) {
      open = openJob(defaults);
    } else if (closes) {
      ++closed;
      if (open.refused) {
        qWarning("Job %d of the job list names a path with \"..\" and is skipped", closed);
      } else if (!fs::path(open.job.sOutputFolder).is_absolute()) {
        // "~/x" or "x" would be taken from wherever Plovik happened to start.
        qWarning(
            "Job %d of the job list has the output folder \"%s\", which is not a full path, and is skipped",
            closed, open.job.sOutputFolder.c_str());
      } else if (!closeJob(open, iNextFileNumber)) {
        qWarning("Job %d of the job list would write outside its output folder %s and is skipped", closed,
                 open.job.sOutputFolder.c_str());
      } else {
        jobs.push_back(std::move(open.job));
      }
      open = openJob(defaults);
    } else if (const auto value = valueLine(line)) {
      applyValue(open, value->first, value->second);
    }
  }
  return jobs;
}

}  // namespace plovik
