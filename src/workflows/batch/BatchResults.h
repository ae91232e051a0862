#pragma once
// The files a batch saved, recorded in "BatchResults.dat" in the folder of their results beside the
// history, so that no scan of the batch takes one of its own results for a photo or settings file, also
// after a restart, and no result replaces a file the batch did not make from the same sources.
//
// Each result is recorded by its identity (device, inode, size, modification and change times) with its
// name relative to the record's folder and the sources it was made from. A photo is the batch's result
// only when all of them match: a copy the user makes of a result, a new photo saved under a deleted
// result's name, or a result rewritten in place is a photo of its own. Another name for the folder
// changes nothing.
//
// The record is a journal (BatchResultsFile.h). A result is begun, with its names and sources, before the
// first of its files is written, and made, with their identities, once they are all whole: whatever a
// kill interrupts, the files at a begun result's names are the batch's own, made again over at the next
// Start, never skipped as someone else's and never taken for photos. Each entry is one append under the
// lock beside the record (BatchResultsLock.h), so batches in several processes keep each other's
// entries and recording costs the same at any length; a reader reads on from where it stopped.
//
// A Start compacts the record: later entries replace earlier ones, results whose files are gone or were
// replaced are dropped, a begun result whose batch is gone becomes made with the files standing at its
// names, and one still being saved stays begun.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "workflows/batch/BatchResultsFile.h"
#include "workflows/batch/BatchResultsLock.h"
#include "workflows/folders/FileIdentities.h"

namespace plovik {

inline constexpr char kBatchResultsFileName[] = "BatchResults.dat";

// One file a batch saved, or began to save.
struct BatchResult {
  std::string name;  // relative to the record's folder, never leaving it
  // A made result's recorded identity. A begun one's is the file standing at its name when the record
  // was read: none when nothing stood there.
  std::optional<FileIdentity> identity;
  // The sources the result was made from; empty for a result an earlier version recorded by name.
  std::shared_ptr<const std::string> madeFrom;
  bool made = true;         // false: begun, its files not known to be whole
  std::uint64_t token = 0;  // a begun result's (BatchResultsLock.h)
  std::uint64_t order = 0;  // where it was recorded: later entries have higher numbers
};

// One folder's record as read.
class BatchResultsRecord {
 public:
  // Every file the record holds, a later entry of a name in place of earlier ones, in recorded order.
  std::vector<BatchResult> results() const;
  bool empty() const { return segments_.empty(); }
  // Whether a recorded result is this version of a file, or the file standing at a begun result's name.
  bool holds(const FileIdentity& identity) const;
  // The result recorded under name (relative to the folder), if any.
  const BatchResult* named(const std::string& name) const;

  // Why the record could not be read; empty when it was read or there is none. An unreadable record
  // reads as empty.
  std::string problem;
  // Entries of an earlier version, entries left out or replaced by later ones: a compaction would write
  // the record anew.
  bool outdated = false;

 private:
  friend class BatchResultsRecords;
  struct Segment;
  // Adds what was recorded after everything the record holds, in the order it was recorded.
  void add(std::vector<BatchResult> later);

  // Oldest first, each at most half the size of the one before, so that adding costs what is added (and
  // now and then a merge of the newest) and a look-up searches a few sorted tables.
  std::vector<std::shared_ptr<const Segment>> segments_;
  std::uint64_t nextOrder_ = 0;
};

// Whether a recorded identity is the file standing now: a record of an earlier version has no change
// time, and then the other fields decide.
bool sameVersion(const FileIdentity& recorded, const FileIdentity& standing);

class BatchResultsRecords;

// A result begun in a record: from now on the files at its names are the batch's own. complete() records
// them whole; dropped without it, the result stays begun and the next Start takes what stands at its
// names as the batch's own.
class BatchResultSave {
 public:
  // Records the result's files that stand now, each with its identity. False, logging, when the record
  // could not be written.
  bool complete();

 private:
  friend class BatchResultsRecords;
  BatchResultSave(BatchResultsLock lock, std::string folder, std::vector<std::string> names,
                  std::string madeFrom)
      : lock_(std::move(lock)),
        folder_(std::move(folder)),
        names_(std::move(names)),
        madeFrom_(std::move(madeFrom)) {}

  // Holds the result's token until the save is dropped.
  BatchResultsLock lock_;
  std::string folder_;
  std::vector<std::string> names_;
  std::string madeFrom_;
};

// The records of the folders a batch writes into and reads from. A record is read whole once, then read
// on from where the last read ended while only appends changed it. Used by the main thread and the
// worker: the cache has its own lock, never held across a pass; writing takes the lock beside the record.
class BatchResultsRecords {
 public:
  // The record in folder as it stands now.
  std::shared_ptr<const BatchResultsRecord> in(const std::string& folder);
  // Records that the files (full paths inside folder) are about to be written from madeFrom. Nothing,
  // logging, when the record could not be written: the files must not be written then.
  std::optional<BatchResultSave> begin(const std::string& folder, const std::vector<std::string>& files,
                                       const std::string& madeFrom);
  // Begins and completes at once a result whose files are already whole.
  bool record(const std::string& folder, const std::vector<std::string>& files, const std::string& madeFrom);

  // What readying a record for a batch found.
  struct Readied {
    std::string problem;  // why the record could not be read, or locked; empty when it could
    std::string keptAs;   // where an unreadable record was set aside; empty when it was not
    std::string message;  // what the user must know before the start, when anything
    // Whether the batch can record its results there: the record was read, or set aside.
    bool writable = true;
  };
  // Readies the record of the folder a batch is about to write into, under the lock beside it: an
  // unreadable record (whose last entry is cut off, among others) is set aside under a new name, and a
  // readable one is compacted.
  Readied tidy(const std::string& folder);

 private:
  struct Stamp;
  struct Cached;
  static std::optional<Stamp> stampOf(const std::string& path);

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Cached>> cache_;
};

// The folder whose record keeps a result saved at picture by a batch writing into outputFolder: the
// output folder, or for a job's output outside it, the folder of the picture.
std::string batchResultsFolderFor(const std::string& picture, const std::string& outputFolder);
// Whether saving at path (inside folder) a result made from madeFrom would replace a file the batch did
// not make from the same sources: a regular file stands there and the record of folder holds it neither
// as made from madeFrom nor at the name of a result begun from madeFrom. A symbolic link at path is
// replaced by the save, never followed, so it is not such a file.
bool wouldReplaceAnother(const BatchResultsRecord& record, const std::string& folder, const std::string& path,
                         const std::string& madeFrom);

}  // namespace plovik
