#include "workflows/batch/BatchResults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>

#include "platform/GuardedRead.h"
#include "platform/WholeFile.h"
#include "workflows/batch/BatchNaming.h"
#include "workflows/pages/MarkupEscape.h"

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
  std::shared_ptr<const BatchResultsRecord> record;
};

std::optional<BatchResultsRecords::Stamp> BatchResultsRecords::stampOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return Stamp{info.st_mode, fileIdentityFrom(info)};
}

namespace {

std::string recordPath(const std::string& folder) {
  return (fs::path(folder) / kBatchResultsFileName).string();
}

std::string joined(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

// The entry's name made plain, or none when it would leave the record's folder: an absolute name or
// one that climbs out of it names a file of some other folder, which the record must never hide.
std::optional<std::string> nameInside(const std::string& name) {
  const fs::path path = fs::path(name).lexically_normal();
  if (name.empty() || path.is_absolute() || path.empty() || path == ".") return std::nullopt;
  for (const fs::path& part : path)
    if (part == "..") return std::nullopt;
  return path.string();
}

std::optional<long long> integerOf(const pugi::xml_node& node) {
  if (std::string_view(node.name()) != "integer") return std::nullopt;
  const char* text = node.child_value();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return std::nullopt;
  return value;
}

// One dictionary of the record; none when a field is missing.
std::optional<BatchResult> resultOf(const pugi::xml_node& dict) {
  BatchResult result;
  std::optional<long long> device, inode, size, modified;
  bool named = false;
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    const pugi::xml_node value = key.next_sibling();
    const std::string_view field = key.child_value();
    if (field == "name" && std::string_view(value.name()) == "string") {
      result.name = value.child_value();
      named = true;
    } else if (field == "made from" && std::string_view(value.name()) == "string") {
      result.madeFrom = value.child_value();
    } else if (field == "device") {
      device = integerOf(value);
    } else if (field == "inode") {
      inode = integerOf(value);
    } else if (field == "size") {
      size = integerOf(value);
    } else if (field == "modified") {
      modified = integerOf(value);
    }
  }
  if (!named || !device || !inode || !size || !modified) return std::nullopt;
  result.identity = FileIdentity{dev_t(*device), ino_t(*inode), off_t(*size), std::int64_t(*modified)};
  return result;
}

// The record's bytes as results; problem set when they are not a record.
BatchResultsRecord parseRecord(const std::string& folder, const std::string& bytes) {
  pugi::xml_document document;
  // Whitespace inside a name is part of it; the DOCTYPE is skipped, never fetched.
  const pugi::xml_node array =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata)
          ? document.child("plist").find_child(
                [](const pugi::xml_node& node) { return node.type() == pugi::node_element; })
          : pugi::xml_node();
  if (!array || std::string_view(array.name()) != "array") {
    BatchResultsRecord unreadable;
    unreadable.problem = std::string("\"") + recordPath(folder) + "\" is not a record of batch results";
    return unreadable;
  }
  std::vector<BatchResult> results;
  std::size_t outside = 0, damaged = 0;
  bool namesOnly = false;
  for (const pugi::xml_node& entry : array.children()) {
    if (entry.type() != pugi::node_element) continue;
    std::optional<BatchResult> result;
    if (std::string_view(entry.name()) == "string") {
      // An earlier version's entry: the file standing at the name now is taken for that result.
      namesOnly = true;
      const std::string name = entry.child_value();
      if (const auto inside = nameInside(name)) {
        if (const auto identity = fileIdentityOf(joined(folder, *inside), LinkAtName::Refuse))
          results.push_back(BatchResult{*inside, *identity, std::string()});
      } else {
        ++outside;
      }
      continue;
    }
    if (std::string_view(entry.name()) == "dict") result = resultOf(entry);
    if (!result) {
      ++damaged;
    } else if (const auto inside = nameInside(result->name)) {
      result->name = *inside;
      results.push_back(std::move(*result));
    } else {
      ++outside;
    }
  }
  if (outside > 0)
    qWarning("The batch results record %s names %zu files outside its folder; they are not taken as results",
             recordPath(folder).c_str(), outside);
  if (damaged > 0)
    qWarning("The batch results record %s holds %zu damaged entries; they are left out",
             recordPath(folder).c_str(), damaged);
  BatchResultsRecord record(std::move(results));
  record.outdated = namesOnly || outside > 0 || damaged > 0;
  return record;
}

std::string recordDocument(const std::vector<BatchResult>& results) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<array>\n";
  for (const BatchResult& result : results) {
    const FileIdentity& id = result.identity;
    out += "\t<dict><key>name</key><string>";
    out += escapeMarkup(result.name);
    out += "</string><key>device</key><integer>";
    out += std::to_string(static_cast<long long>(id.device));
    out += "</integer><key>inode</key><integer>";
    out += std::to_string(static_cast<long long>(id.inode));
    out += "</integer><key>size</key><integer>";
    out += std::to_string(static_cast<long long>(id.size));
    out += "</integer><key>modified</key><integer>";
    out += std::to_string(id.modifiedNanoseconds);
    out += "</integer><key>made from</key><string>";
    out += escapeMarkup(result.madeFrom);
    out += "</string></dict>\n";
  }
  out += "</array>\n</plist>\n";
  return out;
}

// Moves what stands at the record's name to a name of its own that nothing holds yet, and answers that
// name; an error message (and no name) when it could not.
std::pair<std::string, std::string> setAside(const std::string& folder) {
  const std::string from = recordPath(folder);
  for (int number = 1; number < 1000; ++number) {
    std::string name = "BatchResults (unreadable";
    if (number > 1) name += ' ' + std::to_string(number);
    const std::string to = joined(folder, name + ").dat");
    const int error = moveWithoutReplacing(from, to);
    if (error == 0) return {to, {}};
    if (error != EEXIST) return {{}, std::strerror(error)};
  }
  return {{}, "every name for it is taken"};
}

// Sets the unreadable record of folder aside. Answers whether a new record may begin there, and what
// the user must know.
std::pair<bool, std::string> keepAside(const std::string& folder, const std::string& problem) {
  const auto [aside, error] = setAside(folder);
  if (aside.empty())
    return {false, "The record of the batch's results could not be read (" + problem + ") nor set aside (" +
                       error + "). Until it is removed, the batch records none of its results."};
  return {true,
          "The record of the batch's results could not be read (" + problem + "). It was kept as " + aside +
              ", and a new record begins: results of earlier runs among the photos may be taken for new "
              "photos."};
}

}  // namespace

BatchResultsRecord::BatchResultsRecord(std::vector<BatchResult> results) : results_(std::move(results)) {
  for (std::size_t i = 0; i < results_.size(); ++i) {
    identities_.insert(results_[i].identity);
    byName_[results_[i].name] = i;
  }
}

const BatchResult* BatchResultsRecord::named(const std::string& name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : &results_[found->second];
}

std::shared_ptr<const BatchResultsRecord> BatchResultsRecords::in(const std::string& folder) {
  std::lock_guard lock(mutex_);
  return readLocked(folder);
}

std::shared_ptr<const BatchResultsRecord> BatchResultsRecords::readLocked(const std::string& folder) {
  if (folder.empty()) return std::make_shared<const BatchResultsRecord>();
  const std::string path = recordPath(folder);
  const std::optional<Stamp> stamp = stampOf(path);
  const auto cached = cache_.find(folder);
  if (cached != cache_.end() && cached->second->stamp == stamp) return cached->second->record;

  BatchResultsRecord record;
  const GuardedRead read = readGuardedFile(path);
  if (read.ok()) {
    record = parseRecord(folder, read.bytes);
  } else if (!read.missing()) {
    record.problem = read.message;
  }
  if (!record.problem.empty())
    qWarning("The batch results record cannot be used: %s", record.problem.c_str());
  auto entry = std::make_shared<const Cached>(
      Cached{stamp, std::make_shared<const BatchResultsRecord>(std::move(record))});
  cache_[folder] = entry;
  return entry->record;
}

bool BatchResultsRecords::writeLocked(const std::string& folder, std::vector<BatchResult> results) {
  const std::string path = recordPath(folder);
  if (!writeWholeFile(path, recordDocument(results))) return false;
  // What was just written is what the next read would find: it is kept under the new file's stamp.
  cache_[folder] = std::make_shared<const Cached>(
      Cached{stampOf(path), std::make_shared<const BatchResultsRecord>(std::move(results))});
  return true;
}

bool BatchResultsRecords::record(const std::string& folder, const std::vector<std::string>& files,
                                 const std::string& madeFrom) {
  if (folder.empty()) return false;
  std::lock_guard lock(mutex_);
  std::shared_ptr<const BatchResultsRecord> current = readLocked(folder);
  if (!current->problem.empty()) {
    const auto [begun, message] = keepAside(folder, current->problem);
    qWarning("%s", message.c_str());
    if (!begun) return false;
    current = std::make_shared<const BatchResultsRecord>();
  }
  std::vector<BatchResult> added;
  for (const std::string& file : files) {
    if (!liesInsideFolder(file, folder)) continue;
    const std::string name =
        fs::path(file).lexically_normal().lexically_relative(fs::path(folder).lexically_normal()).string();
    if (const auto identity = fileIdentityOf(file, LinkAtName::Refuse))
      added.push_back(BatchResult{name, *identity, madeFrom});
  }
  std::vector<BatchResult> results;
  results.reserve(current->results().size() + added.size());
  for (const BatchResult& result : current->results()) {
    const bool replaced = std::any_of(added.begin(), added.end(),
                                      [&](const BatchResult& other) { return other.name == result.name; });
    if (!replaced) results.push_back(result);
  }
  results.insert(results.end(), added.begin(), added.end());
  return writeLocked(folder, std::move(results));
}

std::string BatchResultsRecords::tidy(const std::string& folder) {
  if (folder.empty()) return {};
  std::lock_guard lock(mutex_);
  const std::shared_ptr<const BatchResultsRecord> current = readLocked(folder);
  if (!current->problem.empty()) {
    const std::string message = keepAside(folder, current->problem).second;
    qWarning("%s", message.c_str());
    return message;
  }
  std::vector<BatchResult> standing;
  for (const BatchResult& result : current->results())
    if (fileIdentityOf(joined(folder, result.name), LinkAtName::Refuse) == result.identity)
      standing.push_back(result);
  if (standing.size() != current->results().size() || current->outdated)
    if (!writeLocked(folder, std::move(standing)))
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
  const BatchResult* ours = record.named(
      fs::path(path).lexically_normal().lexically_relative(fs::path(folder).lexically_normal()).string());
  return ours == nullptr || ours->identity != *standing || ours->madeFrom != madeFrom;
}

}  // namespace plovik
