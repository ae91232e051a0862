#include "workflows/batch/BatchResults.h"

#include <algorithm>
#include <filesystem>

#include "workflows/batch/BatchNaming.h"
#include "workflows/folders/PropertyList.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {

std::string recordPath(const std::string& outputFolder) {
  return (fs::path(outputFolder) / kBatchResultsFileName).string();
}

}  // namespace

FileIdentities batchResultsIn(const std::string& outputFolder) {
  FileIdentities results;
  if (outputFolder.empty()) return results;
  for (const std::string& entry :
       readStringArrayPropertyList(recordPath(outputFolder)).value_or(std::vector<std::string>{}))
    results.add(fs::path(entry).is_absolute() ? entry : (fs::path(outputFolder) / entry).string());
  return results;
}

bool recordBatchResults(const std::string& outputFolder, const std::vector<std::string>& files) {
  if (outputFolder.empty()) return false;
  const std::string path = recordPath(outputFolder);
  std::vector<std::string> entries = readStringArrayPropertyList(path).value_or(std::vector<std::string>{});
  const std::size_t before = entries.size();
  for (const std::string& file : files) {
    const std::string entry = liesInsideFolder(file, outputFolder)
                                  ? fs::path(file)
                                        .lexically_normal()
                                        .lexically_relative(fs::path(outputFolder).lexically_normal())
                                        .string()
                                  : file;
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
  }
  return entries.size() == before || writeStringArrayPropertyList(path, entries);
}

}  // namespace plovik
