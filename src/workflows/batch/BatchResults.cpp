#include "workflows/batch/BatchResults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "platform/WholeFile.h"
#include "workflows/batch/BatchNaming.h"

namespace fs = std::filesystem;

namespace plovik {

// What stands at the record's name, as lstat sees it: the record is read again only when this changes.
struct BatchResultsRecords::Stamp {
  mode_t mode = 0;
  FileIdentity identity;
  auto operator<=>(const Stamp&) const = default;
};

struct BatchResultsRecords::Cached {
  std::optional<Stamp> stamp;
  // Where the last read of a journal ended: the next read goes on from there.
  std::optional<BatchResultsMark> mark;
  std::shared_ptr<const BatchResultsRecord> record;
};

struct BatchResultsRecord::Segment {
  std::vector<BatchResult> byName;       // sorted by name, one a name
  std::vector<FileIdentity> identities;  // sorted
};

std::optional<BatchResultsRecords::Stamp> BatchResultsRecords::stampOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return Stamp{info.st_mode, fileIdentityFrom(info)};
}

namespace {

// Files of results made from the same sources share one line of a compacted record, up to this many.
constexpr std::size_t kFilesPerLine = 16;

std::string recordPath(const std::string& folder) {
  return (fs::path(folder) / kBatchResultsFileName).string();
}

std::string joined(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

std::string nameIn(const std::string& folder, const std::string& file) {
  return fs::path(file).lexically_normal().lexically_relative(fs::path(folder).lexically_normal()).string();
}

bool byName(const BatchResult& a, const BatchResult& b) { return a.name < b.name; }

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    bytes.remove_prefix(std::size_t(written));
  }
  return true;
}

// Sets the unreadable record of folder aside, saying what became of it.
BatchResultsRecords::Readied keepAside(const std::string& folder, const std::string& problem) {
  BatchResultsRecords::Readied readied;
  readied.problem = problem;
  const auto [aside, error] = plovik::keepAside(recordPath(folder));
  readied.keptAs = aside;
  readied.writable = !aside.empty();
  readied.message =
      aside.empty()
          ? "The record of the batch's results could not be read (" + problem + ") nor set aside (" + error +
                "). Until it is removed, the batch records none of its results."
          : "The record of the batch's results could not be read (" + problem + "). It was kept as " + aside +
                ", and a new record begins: results of earlier runs among the photos may be taken for new "
                "photos.";
  qWarning("%s", readied.message.c_str());
  return readied;
}

// The record's write lock, held while it lives; where the file system refuses locks (a network share
// without a lock service) the record is written without it, as it was before there was one.
class RecordWriteLock : public SharedFileWriteLock {
 public:
  explicit RecordWriteLock(BatchResultsLock& lock)
      : SharedFileWriteLock(lock.file(), "The batch results record") {}
};

// Appends the files of entry to results; a begun file is known by what stands at its name now.
void addResultsOf(const std::string& folder, BatchResultsEntry&& entry, std::vector<BatchResult>& results) {
  const auto madeFrom = std::make_shared<const std::string>(std::move(entry.madeFrom));
  for (std::size_t i = 0; i < entry.names.size(); ++i) {
    BatchResult result{std::move(entry.names[i]), std::nullopt, madeFrom, entry.made, entry.token, 0};
    result.identity = entry.made ? std::optional(entry.identities[i])
                                 : fileIdentityOf(joined(folder, result.name), LinkAtName::Refuse);
    results.push_back(std::move(result));
  }
}

// The record read whole, its entries handed to take; problem set when it cannot be trusted.
struct WholeRecord {
  BatchResultsReading reading;
  std::string problem;
};

WholeRecord readWhole(const std::string& folder, const RecordWriteLock& lock,
                      const std::function<void(BatchResultsEntry&&)>& take) {
  WholeRecord whole;
  whole.reading = readBatchResults(folder, recordPath(folder), nullptr, take);
  if (whole.reading.status == BatchResultsReading::Status::Unreadable)
    whole.problem = whole.reading.problem;
  else if (whole.reading.cutShort && lock.held())
    // No append is under way while the lock is held: the record was cut short.
    whole.problem = std::string("\"") + recordPath(folder) + "\" ends in an entry cut off";
  return whole;
}

// Appends entry to the record of folder under the record's write lock, flushed to disk when durable. A
// record that is not a journal yet is converted; one that cannot be read is set aside and a new record
// begins with entry.
bool appendTo(BatchResultsLock& lock, const std::string& folder, const BatchResultsEntry& entry,
              bool durable) {
  const RecordWriteLock held(lock);
  const std::string path = recordPath(folder);
  const std::string line = batchResultsLine(entry);
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return writeWholeFile(path, batchResultsJournal({entry}));
  if (fd >= 0) {
    struct stat info {};
    std::string header(batchResultsHeaderSize(), '\0');
    char last = '\n';
    const bool journal = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                         ::pread(fd, header.data(), header.size(), 0) == ssize_t(header.size()) &&
                         startsAsBatchResultsJournal(header) && ::pread(fd, &last, 1, info.st_size - 1) == 1;
    if (journal) {
      // After an entry a killed writer cut short, the new one starts on a line of its own.
      const bool written =
          writeAll(fd, last == '\n' ? line : "\n" + line) && (!durable || ::fdatasync(fd) == 0);
      const int error = errno;
      ::close(fd);
      if (!written) qWarning("Could not append to %s: %s", path.c_str(), std::strerror(error));
      return written;
    }
    ::close(fd);
  }
  std::vector<BatchResultsEntry> entries;
  const WholeRecord whole =
      readWhole(folder, held, [&](BatchResultsEntry&& earlier) { entries.push_back(std::move(earlier)); });
  if (!whole.problem.empty()) {
    if (!keepAside(folder, whole.problem).writable) return false;
    entries.clear();
  }
  entries.push_back(entry);
  return writeWholeFile(path, batchResultsJournal(entries));
}

}  // namespace

bool sameVersion(const FileIdentity& recorded, const FileIdentity& standing) {
  if (recorded.changedNanoseconds != 0) return recorded == standing;
  FileIdentity unchanged = standing;
  unchanged.changedNanoseconds = 0;
  return recorded == unchanged;
}

void BatchResultsRecord::add(std::vector<BatchResult> later) {
  if (later.empty()) return;
  auto segment = std::make_shared<Segment>();
  segment->byName = std::move(later);
  for (BatchResult& result : segment->byName) result.order = nextOrder_++;
  // Of each name, the one recorded last.
  std::vector<BatchResult>& results = segment->byName;
  std::stable_sort(results.begin(), results.end(), byName);
  auto out = results.begin();
  for (auto run = results.begin(); run != results.end();) {
    const auto end =
        std::find_if(run, results.end(), [&](const BatchResult& r) { return r.name != run->name; });
    if (out != end - 1) *out = std::move(*(end - 1));
    ++out;
    run = end;
  }
  outdated = outdated || out != results.end();
  results.erase(out, results.end());
  const auto index = [](Segment& table) {
    table.identities.clear();
    for (const BatchResult& result : table.byName)
      if (result.identity) table.identities.push_back(*result.identity);
    std::sort(table.identities.begin(), table.identities.end());
  };
  index(*segment);
  std::shared_ptr<const Segment> newest = std::move(segment);
  while (!segments_.empty() && segments_.back()->byName.size() <= 2 * newest->byName.size()) {
    auto merged = std::make_shared<Segment>();
    const std::vector<BatchResult>& older = segments_.back()->byName;
    const std::vector<BatchResult>& newer = newest->byName;
    merged->byName.reserve(older.size() + newer.size());
    auto a = older.begin(), b = newer.begin();
    while (a != older.end() || b != newer.end()) {
      if (b == newer.end() || (a != older.end() && a->name < b->name)) {
        merged->byName.push_back(*a++);
      } else {
        if (a != older.end() && a->name == b->name) {
          ++a;
          outdated = true;
        }
        merged->byName.push_back(*b++);
      }
    }
    index(*merged);
    segments_.pop_back();
    newest = std::move(merged);
  }
  segments_.push_back(std::move(newest));
}

std::vector<BatchResult> BatchResultsRecord::results() const {
  std::vector<BatchResult> all;
  if (segments_.size() == 1) {
    all = segments_.front()->byName;
  } else {
    std::unordered_set<std::string_view> seen;
    for (auto segment = segments_.rbegin(); segment != segments_.rend(); ++segment)
      for (const BatchResult& result : (*segment)->byName)
        if (seen.insert(result.name).second) all.push_back(result);
  }
  std::sort(all.begin(), all.end(),
            [](const BatchResult& a, const BatchResult& b) { return a.order < b.order; });
  return all;
}

bool BatchResultsRecord::holds(const FileIdentity& identity) const {
  FileIdentity unchanged = identity;
  unchanged.changedNanoseconds = 0;
  for (const auto& segment : segments_)
    if (std::binary_search(segment->identities.begin(), segment->identities.end(), identity) ||
        std::binary_search(segment->identities.begin(), segment->identities.end(), unchanged))
      return true;
  return false;
}

const BatchResult* BatchResultsRecord::named(const std::string& name) const {
  for (auto segment = segments_.rbegin(); segment != segments_.rend(); ++segment) {
    const std::vector<BatchResult>& table = (*segment)->byName;
    const auto found =
        std::lower_bound(table.begin(), table.end(), name,
                         [](const BatchResult& result, const std::string& key) { return result.name < key; });
    if (found != table.end() && found->name == name) return &*found;
  }
  return nullptr;
}

std::shared_ptr<const BatchResultsRecord> BatchResultsRecords::in(const std::string& folder) {
  std::lock_guard lock(mutex_);
  if (folder.empty()) return std::make_shared<const BatchResultsRecord>();
  const std::string path = recordPath(folder);
  const std::optional<Stamp> stamp = stampOf(path);
  const auto cached = cache_.find(folder);
  if (cached != cache_.end() && cached->second->stamp == stamp) return cached->second->record;

  const auto warnAbout = [&](const BatchResultsReading& reading) {
    if (reading.outside > 0)
      qWarning(
          "The batch results record %s names %zu files outside its folder; they are not taken as results",
          path.c_str(), reading.outside);
    if (reading.damaged > 0)
      qWarning("The batch results record %s holds %zu damaged entries; they are left out", path.c_str(),
               reading.damaged);
  };
  std::vector<BatchResult> results;
  const auto take = [&](BatchResultsEntry&& entry) { addResultsOf(folder, std::move(entry), results); };
  // Only appends since the last read: read on from where it ended.
  if (cached != cache_.end() && cached->second->mark) {
    const BatchResultsReading reading = readBatchResults(folder, path, &*cached->second->mark, take);
    if (reading.status == BatchResultsReading::Status::Read) {
      warnAbout(reading);
      auto record = std::make_shared<BatchResultsRecord>(*cached->second->record);
      record->outdated = record->outdated || reading.damaged > 0 || reading.outside > 0;
      record->add(std::move(results));
      auto entry = std::make_shared<const Cached>(Cached{stamp, reading.mark, std::move(record)});
      cache_[folder] = entry;
      return entry->record;
    }
    results.clear();
  }

  auto record = std::make_shared<BatchResultsRecord>();
  const BatchResultsReading reading = readBatchResults(folder, path, nullptr, take);
  if (reading.status == BatchResultsReading::Status::Unreadable) {
    record->problem = reading.problem;
    qWarning("The batch results record cannot be used: %s", record->problem.c_str());
  } else {
    warnAbout(reading);
    record->outdated = !reading.journal || reading.damaged > 0 || reading.outside > 0;
    record->add(std::move(results));
  }
  auto entry = std::make_shared<const Cached>(Cached{stamp, reading.mark, std::move(record)});
  cache_[folder] = entry;
  return entry->record;
}

std::optional<BatchResultSave> BatchResultsRecords::begin(const std::string& folder,
                                                          const std::vector<std::string>& files,
                                                          const std::string& madeFrom) {
  if (folder.empty()) return std::nullopt;
  std::string why;
  std::optional<BatchResultsLock> lock = BatchResultsLock::open(folder, why);
  if (!lock) {
    qWarning("The batch results record in %s cannot be written: %s", folder.c_str(), why.c_str());
    return std::nullopt;
  }
  BatchResultsEntry entry;
  entry.token = BatchResultsLock::newToken();
  entry.madeFrom = madeFrom;
  for (const std::string& file : files)
    if (liesInsideFolder(file, folder)) entry.names.push_back(nameIn(folder, file));
  if (!lock->holdToken(entry.token))
    qWarning("The batch results record in %s cannot mark a save under way: %s", folder.c_str(),
             std::strerror(errno));
  // Made durable before the first file is written, so that no crash leaves a file the record does not name.
  if (!appendTo(*lock, folder, entry, true)) return std::nullopt;
  return BatchResultSave(std::move(*lock), folder, std::move(entry.names), madeFrom);
}

bool BatchResultSave::complete() {
  BatchResultsEntry entry;
  entry.made = true;
  entry.madeFrom = madeFrom_;
  for (const std::string& name : names_) {
    if (const auto identity = fileIdentityOf(joined(folder_, name), LinkAtName::Refuse)) {
      entry.names.push_back(name);
      entry.identities.push_back(*identity);
    }
  }
  // Nothing stands: the begun entry stays, and a compaction drops it.
  if (entry.names.empty()) return true;
  // Not made durable: lost in a crash, it leaves the begun entry, which the next Start completes.
  if (appendTo(lock_, folder_, entry, false)) return true;
  qWarning("Could not record the batch result %s/%s as whole", folder_.c_str(), names_.front().c_str());
  return false;
}

bool BatchResultsRecords::record(const std::string& folder, const std::vector<std::string>& files,
                                 const std::string& madeFrom) {
  std::optional<BatchResultSave> save = begin(folder, files, madeFrom);
  return save && save->complete();
}

BatchResultsRecords::Readied BatchResultsRecords::tidy(const std::string& folder) {
  // A folder without a record (perhaps without the folder itself) is left as it is.
  if (folder.empty() || !stampOf(recordPath(folder))) return {};
  std::string why;
  std::optional<BatchResultsLock> lock = BatchResultsLock::open(folder, why);
  if (!lock) {
    Readied readied;
    readied.problem = why;
    readied.writable = false;
    readied.message = "The record of the batch's results cannot be written (" + why +
                      "), so the batch could not tell its results from other files.";
    qWarning("%s", readied.message.c_str());
    return readied;
  }
  const RecordWriteLock held(*lock);
  std::vector<BatchResult> read;
  const WholeRecord whole = readWhole(
      folder, held, [&](BatchResultsEntry&& entry) { addResultsOf(folder, std::move(entry), read); });
  if (whole.reading.status == BatchResultsReading::Status::Missing) return {};
  if (!whole.problem.empty()) return keepAside(folder, whole.problem);
  // Without the lock another batch may be appending: the record is left as it is.
  if (!held.held()) return {};

  BatchResultsRecord record;
  record.outdated = !whole.reading.journal || whole.reading.damaged > 0 || whole.reading.outside > 0;
  record.add(std::move(read));
  const std::vector<BatchResult> results = record.results();
  bool changed = record.outdated;
  // Files made from the same sources share lines; a begun result keeps its own line with its token.
  std::vector<BatchResultsEntry> kept;
  std::unordered_map<std::string, std::size_t> lineOf;
  const auto keepMade = [&](const BatchResult& result, const FileIdentity& identity) {
    const auto line = lineOf.find(*result.madeFrom);
    if (line == lineOf.end() || kept[line->second].names.size() >= kFilesPerLine) {
      lineOf[*result.madeFrom] = kept.size();
      kept.push_back(BatchResultsEntry{true, 0, *result.madeFrom, {}, {}});
    }
    BatchResultsEntry& entry = kept[lineOf[*result.madeFrom]];
    entry.names.push_back(result.name);
    entry.identities.push_back(identity);
  };
  std::unordered_map<std::uint64_t, std::size_t> begunLine;
  for (const BatchResult& result : results) {
    const std::optional<FileIdentity> standing =
        fileIdentityOf(joined(folder, result.name), LinkAtName::Refuse);
    if (!result.made && lock->tokenHeldElsewhere(result.token)) {
      // Still being saved by a batch that runs.
      const auto [line, added] = begunLine.try_emplace(result.token, kept.size());
      if (added) kept.push_back(BatchResultsEntry{false, result.token, *result.madeFrom, {}, {}});
      kept[line->second].names.push_back(result.name);
    } else if (standing && (!result.made || sameVersion(*result.identity, *standing))) {
      // A begun result whose batch is gone: what stands at its names is what it saved.
      keepMade(result, *standing);
      changed = changed || !result.made || result.identity->changedNanoseconds == 0;
    } else {
      changed = true;
    }
  }
  if (changed && !writeWholeFile(recordPath(folder), batchResultsJournal(kept)))
    qWarning("Could not write the batch results record %s", recordPath(folder).c_str());
  return {};
}

std::string batchResultsFolderFor(const std::string& picture, const std::string& outputFolder) {
  if (liesInsideFolder(picture, outputFolder)) return outputFolder;
  return fs::path(picture).lexically_normal().parent_path().string();
}

bool wouldReplaceAnother(const BatchResultsRecord& record, const std::string& folder, const std::string& path,
                         const std::string& madeFrom) {
  const std::optional<FileIdentity> standing = fileIdentityOf(path, LinkAtName::Refuse);
  if (!standing) return false;
  if (!liesInsideFolder(path, folder)) return true;
  const BatchResult* ours = record.named(nameIn(folder, path));
  if (ours == nullptr || *ours->madeFrom != madeFrom) return true;
  return ours->made && !sameVersion(*ours->identity, *standing);
}

}  // namespace plovik
