#pragma once
// The files a batch saved, recorded in "BatchResults.dat" in its output folder beside the history, so
// that no scan of the batch takes one of its own results for a photo or settings file, also after a
// restart: a watched batch whose output folder is one of its input folders would otherwise key its
// results again and again. Results are known by identity, so another name for the folder changes
// nothing, and a copy the user makes of a result is a new photo.
//
// The record is a property list of strings like the history: each a path relative to the output
// folder, or a full path for a job's output outside it.
#include <string>
#include <vector>

#include "workflows/folders/FileIdentities.h"

namespace plovik {

inline constexpr char kBatchResultsFileName[] = "BatchResults.dat";

// The recorded results of the batch writing into outputFolder that are there now.
FileIdentities batchResultsIn(const std::string& outputFolder);
// Adds files (full paths) to the record in outputFolder, each once; false, logging, when the record
// could not be written.
bool recordBatchResults(const std::string& outputFolder, const std::vector<std::string>& files);

}  // namespace plovik
