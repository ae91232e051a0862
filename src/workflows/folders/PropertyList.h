#pragma once
// Property lists whose root is an array of strings (version 1.0, XML form): the processed-file
// histories of the folder scanners.
#include <optional>
#include <string>
#include <vector>

namespace plovik {

// The whole document for entries, in their order, with &, <, >, " and ' escaped.
std::string stringArrayPropertyList(const std::vector<std::string>& entries);

// The strings of the root array of the file at path, read through readGuardedFile. None when the file
// is missing, refused by that reader (logged), not XML, or its root is not an array; elements of the
// array that are not strings are skipped.
std::optional<std::vector<std::string>> readStringArrayPropertyList(const std::string& path);

// Writes the document for entries to path through a temporary file in the same folder that is flushed
// to disk and then renamed over path, so the old file stays whole when anything fails. Returns false
// (and logs why) when it did not replace the file.
bool writeStringArrayPropertyList(const std::string& path, const std::vector<std::string>& entries);

}  // namespace plovik
