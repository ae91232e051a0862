#pragma once
// The folder scanner of the production workflows: lists the photos, project files or XML files of one
// folder and keeps a processed-file history (a property list of strings, one per handled entry), so a
// watched folder can be worked through one new entry at a time across restarts. What the entries
// mean is up to the user of the scanner: file names or combination keys.
//
// The main thread and a rendering thread share scanners, so every operation takes the scanner's own
// lock, and the fields are read through accessors that return copies.
//
// Other processes write the same history too (a second instance, another station on a shared hot
// folder), so every change of the file is made under the write lock of a lock file beside it, named
// after the history with ".lock" added ("History.dat.lock"; platform/SharedFileLock.h): an addition
// reads the file again under the lock, adds its entry to what it finds and writes the file whole, so
// no writer's entries are lost; a clearing removes the file under the same lock. The lock file stays:
// no scan takes it for a photo, a project or a job list, and no sweep removes it. On one machine this
// holds between all processes; on a network share only where the share supports byte-range locks
// across clients (NFS with its lock service, SMB without "nobrl"): where locks stay local to each
// client, two stations adding at the same moment can lose one of the two entries, and a photo is then
// printed or made again.
//
// A history that stands but cannot be read (cut off, overwritten, a link, a pipe, a file over the
// reader's cap) reads as empty in memory but is never written over: an addition leaves it as it is and
// fails, and historyProblem() says why. Its users keep it aside (keepUnreadableHistoryAside) and tell
// the user rather than start as if nothing had been done.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plovik {

// Added to a history's file name to name its lock file.
inline constexpr char kHistoryLockSuffix[] = ".lock";

// A history file found standing but unreadable, and what became of it.
struct UnreadableHistory {
  std::string path;     // the history
  std::string problem;  // why it cannot be read, naming it, as a sentence
  std::string keptAs;   // where it was kept aside; empty when it could not be moved
  std::string error;    // why it could not be moved
};

// How the work that keeps a history speaks of itself in an alert.
struct HistoryWork {
  const char* name;       // "Batch printing"
  const char* notDone;    // "nothing was printed"
  const char* doneAgain;  // "photos already printed will be printed again"
};

// What the user is told about an unreadable history that stopped the work: found at its Start, which
// did not start, or while it ran, which stopped.
std::string unreadableHistoryMessage(const UnreadableHistory& history, const HistoryWork& work, bool atStart);

class NextFileInFolder {
 public:
  NextFileInFolder();
  NextFileInFolder(const NextFileInFolder&) = delete;
  NextFileInFolder& operator=(const NextFileInFolder&) = delete;

  std::string sFolderToCheck() const;
  int32_t iFileCount() const;
  int32_t iProcessedCount() const;
  // Full path of the history file; none when the scanner keeps no history file.
  std::optional<std::string> sHistoryFileName() const;
  // The history in memory; none until the first read.
  std::optional<std::vector<std::string>> oProcessedFiles() const;
  // Names found by the last scan, relative to the folder.
  std::vector<std::string> oFilesInFolder() const;

  // The history file becomes folder + "/" + name. With no folder, or an empty one, the scanner keeps
  // no history file: it would otherwise land in whatever the working folder happens to be. Nothing is
  // read or written.
  void setHistoryFileLocation(const std::optional<std::string>& folder, const std::string& name);
  void setFolderToCheck(const std::string& path);

  // Replaces the history in memory by the file's entries (empty when the file is missing or cannot be
  // read). Does nothing without a history file.
  void ReadHistoryFile();
  // Why the history file could not be read at the last read or addition, as a sentence; empty when it
  // was read or is missing (a first run).
  std::string historyProblem() const;
  // Reads the history; when it stands but cannot be read, moves it aside under the history's lock to
  // "<name> (unreadable).dat" (then "... 2" and on, never replacing) and answers what became of it, so
  // that the next read finds none and a new history begins. None when the file reads or is missing.
  std::optional<UnreadableHistory> keepUnreadableHistoryAside();
  // Deletes the history file, under its lock; the history in memory stays until the next read.
  void ClearHistoryFile();
  // Under the history's lock, reads the file again, appends entry and rewrites the whole file safely;
  // the history in memory becomes what was written. When the file cannot be read or written, the
  // history in memory keeps the entry and the file stays as it was. Nothing happens before the first
  // read. Returns true when the file now holds the entry.
  bool AddProcessedFiles(const std::string& entry);

  // Reads the history, scans the photos and returns the first photo whose name (compared exactly) is
  // not in the history; none when there is no such photo.
  std::optional<std::string> NextFileToProcess();

  // Rescans the folder for photos, sorted in photo order.
  void FindPhotosInFolder();
  // Rescans for photos one level down, each listed as "subfolder/name", in photo order.
  void FindPhotosInSubfolders();
  // Rescans for project files (".plv" in any case), sorted by name.
  void FindPLVInFolder();
  // Rescans for XML files (".xml" in any case), sorted by name.
  void FindXMLFilesInFolder();

 private:
  void readHistoryLocked();
  void setListingLocked(std::vector<std::string> names);

  mutable std::mutex mutex_;
  std::string folderToCheck_;
  int32_t fileCount_ = 0;
  int32_t processedCount_ = 0;
  std::optional<std::string> historyFileName_;
  std::string historyProblem_;
  std::optional<std::vector<std::string>> processedFiles_;
  std::vector<std::string> filesInFolder_;
};

}  // namespace plovik
