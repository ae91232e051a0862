#pragma once
// The files a batch saved, recorded in "BatchResults.dat" in the folder of their results beside the
// history, so that no scan of the batch takes one of its own results for a photo or settings file, also
// after a restart, and no result replaces a file the batch did not make from the same sources.
//
// Each result is recorded by its identity (device, inode, size and modification time) with its name
// relative to the record's folder and the sources it was made from. A photo is the batch's result only
// when all four match: a copy the user makes of a result, or a new photo saved under a deleted
// result's name, is a photo of its own. Another name for the folder changes nothing.
//
// The record is a property list whose root array holds one dictionary per file. Records of earlier
// versions hold names alone (strings); those names are resolved to the files standing there once, when
// the record is read, and the record is written in the new form at the next write.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "workflows/folders/FileIdentities.h"

namespace plovik {

inline constexpr char kBatchResultsFileName[] = "BatchResults.dat";

// One file a batch saved.
struct BatchResult {
  std::string name;  // relative to the record's folder, never leaving it
  FileIdentity identity;
  // The sources the result was made from; empty for a result an earlier version recorded by name.
  std::string madeFrom;
};

// One folder's record as read.
class BatchResultsRecord {
 public:
  BatchResultsRecord() = default;
  explicit BatchResultsRecord(std::vector<BatchResult> results);

  const std::vector<BatchResult>& results() const { return results_; }
  // Whether a recorded result is this version of a file.
  bool holds(const FileIdentity& identity) const { return identities_.contains(identity); }
  // The result recorded under name (relative to the folder), if any.
  const BatchResult* named(const std::string& name) const;

  // Why the record could not be read; empty when it was read or there is none. An unreadable record
  // reads as empty.
  std::string problem;
  // Entries of an earlier version (resolved by name) or entries left out: the record is due to be
  // written anew.
  bool outdated = false;

 private:
  std::vector<BatchResult> results_;
  std::set<FileIdentity> identities_;
  std::map<std::string, std::size_t> byName_;
};

// The records of the folders a batch writes into and reads from, each read again only when its file
// changed (a write replaces the file, so its own identity tells). Used by the main thread and the
// worker: every operation takes the object's own lock, never held across a pass.
class BatchResultsRecords {
 public:
  // The record in folder as it stands now.
  std::shared_ptr<const BatchResultsRecord> in(const std::string& folder);
  // Adds the files of one result (full paths inside folder) made from madeFrom, each replacing what
  // was recorded under its name. An unreadable record is first set aside. False, logging, when the
  // record could not be written.
  bool record(const std::string& folder, const std::vector<std::string>& files, const std::string& madeFrom);
  // Readies the record of the folder a batch is about to write into: an unreadable record is set aside
  // under a new name, entries whose file is gone or was replaced are dropped, and a record of names
  // alone is written in the new form. Answers what the user must know before the start: empty when
  // the record was read.
  std::string tidy(const std::string& folder);

 private:
  struct Stamp;
  struct Cached;
  static std::optional<Stamp> stampOf(const std::string& path);
  std::shared_ptr<const BatchResultsRecord> readLocked(const std::string& folder);
  bool writeLocked(const std::string& folder, std::vector<BatchResult> results);

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Cached>> cache_;
};

// The folder whose record keeps a result saved at picture by a batch writing into outputFolder: the
// output folder, or for a job's output outside it, the folder of the picture.
std::string batchResultsFolderFor(const std::string& picture, const std::string& outputFolder);
// Whether saving at path (inside folder) a result made from madeFrom would replace a file the batch did
// not make from the same sources: a regular file stands there and the record of folder does not hold
// it as made from madeFrom. A symbolic link at path is replaced by the save, never followed, so it is
// not such a file.
bool wouldReplaceAnother(const BatchResultsRecord& record, const std::string& folder, const std::string& path,
                         const std::string& madeFrom);

}  // namespace plovik
