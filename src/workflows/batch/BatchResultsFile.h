#pragma once
// The file of a batch's results record, "BatchResults.dat", as it is written and read.
//
// The record is a journal: a result is entered before any of its files is written and completed once
// they are whole, each entry appended to the end of the file in one write, so that a process killed at
// any moment leaves a record that tells the truth, and recording a result costs the same however long
// the record is. It is UTF-8 text in lines that each end in "\n". The first line is
// "Plovik batch results, journal 1"; every other line is one entry, its fields separated by tabs:
//
//   begun  TOKEN  MADE-FROM  NAME [NAME ...]  CHECK
//     The batch is about to write these files, made from these sources. Until a later entry says
//     otherwise, whatever stands at those names is the batch's own, made from those sources: made again
//     over, never skipped as someone else's, never taken for a photo. TOKEN is the byte of
//     "BatchResults.lock" on which the writer holds a read lock while it saves (BatchResultsLock.h).
//   made  MADE-FROM  NAME DEVICE INODE SIZE MODIFIED CHANGED [NAME DEVICE INODE ... CHANGED]  CHECK
//     These files are whole, each with its identity: device, inode, size, and the modification and
//     change times in nanoseconds since the epoch. The file at a name is the batch's only while it is
//     that version.
//
// NAME is relative to the record's folder and never leaves it; MADE-FROM is the sources, one a line
// (foreground, background, settings file). In these two text fields "%", tab, line feed and carriage
// return are written %25, %09, %0A and %0D. Numbers are decimal. CHECK is 8 lowercase hex digits, the
// 32-bit FNV-1a hash of the line's bytes before the tab that precedes it; a line whose check fails is
// left out. A later entry of a name replaces what earlier entries said of it.
//
// An appender starts its entry on a line of its own, so an entry cut short by a killed writer spoils only
// itself, and such an entry never named a file that was written: a begun entry is whole before the first
// file, and a made entry cut short leaves its begun entry standing. A record whose last line has no end
// is being appended to, or was cut short; where no append can be under way (under the record's lock) it
// cannot be told from a record cut in half, and it is unreadable.
//
// Records written before the journal are XML property lists whose root array holds a dictionary per file
// (keys "name", "device", "inode", "size", "modified", "made from") or, older still, a string per name.
// They are read as made entries without a change time: such a file is known by the other four fields
// until the next compaction records its change time; a name alone stands for the file at that name when
// it is read. The first write converts the file into a journal.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "workflows/folders/FileIdentities.h"

namespace plovik {

// One entry: the files of one result (or of several results of the same sources, after a compaction).
struct BatchResultsEntry {
  bool made = false;        // false: begun
  std::uint64_t token = 0;  // a begun entry's
  std::string madeFrom;
  std::vector<std::string> names;        // relative to the record's folder
  std::vector<FileIdentity> identities;  // a made entry's, one for each name
};

// The whole file holding entries, as a compaction or a conversion writes it.
std::string batchResultsJournal(const std::vector<BatchResultsEntry>& entries);
// One entry's line, as an append writes it.
std::string batchResultsLine(const BatchResultsEntry& entry);
// Whether bytes begin with the journal's first line.
bool startsAsBatchResultsJournal(std::string_view bytes);
std::size_t batchResultsHeaderSize();

// Where a read of a journal ended, so that a later read goes on from there in the same file.
struct BatchResultsMark {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t end = 0;  // just after the last whole line read
  std::string lastBytes;  // the bytes before end, to tell that the file was not rewritten in place
};

struct BatchResultsReading {
  enum class Status {
    Missing,     // nothing stands at the name
    Read,        // entries were handed over
    Unreadable,  // problem says why
    Replaced,    // read on from a mark: the file is another, or shorter; read it whole
  };
  Status status = Status::Missing;
  std::string problem;
  bool journal = false;                  // written as a journal, not in an earlier version's form
  bool cutShort = false;                 // its last line has no end
  std::size_t damaged = 0;               // lines or entries left out
  std::size_t outside = 0;               // names left out because they leave the folder
  std::optional<BatchResultsMark> mark;  // a journal's, where this read ended
};

// Reads the record at path (in folder), handing over its entries in the file's order, without following
// a link or waiting on a pipe, and with no limit on its size: a journal is read in pieces. With from, it
// reads on from that mark (entries before it are not handed over again), unless the file is not the one
// read then. Names that would leave the folder are left out, and so are the entries left with none.
BatchResultsReading readBatchResults(const std::string& folder, const std::string& path,
                                     const BatchResultsMark* from,
                                     const std::function<void(BatchResultsEntry&&)>& take);

}  // namespace plovik
