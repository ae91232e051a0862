#pragma once
// The brush editor's undo files. Each holds rows of the snapshot: per row, ascending, the row index
// (signed 32-bit, little-endian) and then the row's width x 5 bytes; no header, no width, so files are
// read with the width of the snapshot they were written from. "Snapshot%i.bin" holds step n's rows
// as they were before its stroke, "RestoreSnapshot%i.bin" as they were after it.
//
// They live in a folder of their own, made when the editor opens inside the temporary folder (which
// leaving the editor empties); files are created 0600, never through a symbolic link and never over a file
// with a second hard link.
#include <cstdint>
#include <string>

#include "engine/brushes/PLVPixel.h"

namespace plovik {

// A new folder for the undo files inside parent, 0700 with an unpredictable name; "" on failure.
std::string makeUndoFolder(const std::string& parent);

std::string undoFilePath(const std::string& folder, int step);
std::string redoFilePath(const std::string& folder, int step);

constexpr int kUndoFileNotCreated = -1, kUndoFileCut = -2;

// Writes the rows of snapshot (width x height) whose flag has bit `which` set, ascending, replacing
// the file. Returns the number of rows written, or kUndoFileNotCreated or kUndoFileCut when the file
// could not be created or not fully written; no file is left under that name then.
int writeSnapshotRows(const std::string& path, const PLVPixel* snapshot, int width, int height,
                      const std::uint8_t* rowFlags, std::uint8_t which);

// Reads every record of the file into its snapshot row. Reading ends at the first record that is cut
// short or names a row outside 0 to height - 1; nothing outside the snapshot is written. A file that
// cannot be opened reads nothing.
void readSnapshotRows(const std::string& path, PLVPixel* snapshot, int width, int height);

// Undoing a step: for each record of the undo file, the snapshot's current row goes to the redo file
// (created anew) and the record's row into the snapshot. False, with the snapshot unchanged, when the
// redo file could not be created or fully written (a full disk): the undo would lose the step for good.
// The redo file is then removed, so no stale or partial redo file survives.
bool swapSnapshotRows(const std::string& undoPath, const std::string& redoPath, PLVPixel* snapshot, int width,
                      int height);

}  // namespace plovik
