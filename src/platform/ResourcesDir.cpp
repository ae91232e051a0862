/*
 * Lists candidate folders in order of preference, then probes them on disk; an unset or empty
 * variable and an empty path add none.
 */
#include "platform/ResourcesDir.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace plovik {

std::string findResourcesDir(const std::string& executablePath) {
  std::vector<fs::path> candidates;
  if (const char* fromEnvironment = std::getenv("PLOVIK_RESOURCES_DIR"); fromEnvironment && *fromEnvironment)
    candidates.emplace_back(fromEnvironment);
  // For example, /opt/app/bin/plovik gives /opt/app/resources.
  if (!executablePath.empty())
    candidates.push_back(fs::path(executablePath).parent_path().parent_path() / "resources");
  candidates.emplace_back(PLOVIK_SOURCE_RESOURCES_DIR);
  for (const fs::path& candidate : candidates) {
    // With an error code, a failed probe counts as no folder instead of throwing.
    std::error_code error;
    if (fs::is_directory(candidate, error)) return candidate.lexically_normal().string();
  }
  return candidates.back().string();
}

}  // namespace plovik
