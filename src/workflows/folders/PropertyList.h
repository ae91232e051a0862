#pragma once
// Property lists whose root is an array of strings (version 1.0, XML form): the processed-file
// histories of the folder scanners.
#include <optional>
#include <string>
#include <vector>

namespace plovik {

// The whole document for entries, in their order, with &, <, >, " and ' escaped.
std::string stringArrayPropertyList(const std::vector<std::string>& entries);

// A history file as read.
struct StringArrayFile {
  // Unreadable: something stands at the name that is no such list, or that the guarded reader refuses
  // (a link, a pipe, a device, a folder, a file over its cap): never to be taken for an empty list.
  enum class Status { Read, Missing, Unreadable };
  Status status = Status::Missing;
  // The strings of the root array; elements that are not strings are skipped. Empty unless Read.
  std::vector<std::string> entries;
  // Why an unreadable file cannot be trusted, naming it, as a sentence; empty otherwise.
  std::string problem;
};

// Reads the file at path through readGuardedFile; an unreadable one is logged.
StringArrayFile readStringArrayFile(const std::string& path);

// The entries of the file at path; none when it is missing or unreadable.
std::optional<std::vector<std::string>> readStringArrayPropertyList(const std::string& path);

// Writes the document for entries to path through a temporary file in the same folder that is flushed
// to disk and then renamed over path, so the old file stays whole when anything fails. Returns false
// (and logs why) when it did not replace the file.
bool writeStringArrayPropertyList(const std::string& path, const std::vector<std::string>& entries);

}  // namespace plovik
